#include "figure/branch_tracks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "numeric/complex.h"
#include "numeric/fallback.h"
#include "numeric/roots.h"
#include "numeric/transfer_function.h"

namespace tarq {

namespace {

double Distance(const Complex& a, const Complex& b) {
  return std::hypot(static_cast<double>(a.Re - b.Re), static_cast<double>(a.Im - b.Im));
}

// The assignment problem on an n x n cost matrix (row-major), by the
// Hungarian method with potentials: for each row, its column.
std::vector<int> Assign(const std::vector<double>& cost, int n) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> u(n + 1), v(n + 1);
  std::vector<int> match(n + 1, 0), way(n + 1, 0);  // match[col] = row, 1-based
  for (int row = 1; row <= n; ++row) {
    match[0] = row;
    int col0 = 0;
    std::vector<double> least(n + 1, inf);
    std::vector<bool> used(n + 1, false);
    do {
      used[col0] = true;
      const int r = match[col0];
      double delta = inf;
      int col1 = 0;
      for (int c = 1; c <= n; ++c) {
        if (used[c]) continue;
        const double here = cost[(r - 1) * n + (c - 1)] - u[r] - v[c];
        if (here < least[c]) {
          least[c] = here;
          way[c] = col0;
        }
        if (least[c] < delta) {
          delta = least[c];
          col1 = c;
        }
      }
      for (int c = 0; c <= n; ++c) {
        if (used[c]) {
          u[match[c]] += delta;
          v[c] -= delta;
        } else {
          least[c] -= delta;
        }
      }
      col0 = col1;
    } while (match[col0] != 0);
    do {
      const int col1 = way[col0];
      match[col0] = match[col1];
      col0 = col1;
    } while (col0 != 0);
  }
  std::vector<int> columnOf(n, -1);
  for (int c = 1; c <= n; ++c)
    if (match[c] > 0) columnOf[match[c] - 1] = c - 1;
  return columnOf;
}

// Each row's cheapest column, where those columns are all different and
// each is cheaper than the row's next by a clear margin; empty otherwise.
// Every row then costs its least, so any other pairing costs more by at
// least one margin: this is the one minimum the assignment would find, and
// the margin (far above the rounding of the assignment's sums) keeps it so
// in floating point. Rows far apart against their moves, as most neighbouring
// samples of a locus are, take this path and skip the assignment.
std::vector<int> NearestPairing(const std::vector<double>& cost, int n) {
  double largest = 0;
  for (double c : cost) largest = std::max(largest, c);
  const double margin = 1e-9 * largest;
  std::vector<int> columnOf(n, -1);
  std::vector<bool> taken(n, false);
  for (int row = 0; row < n; ++row) {
    const double* costs = &cost[static_cast<std::size_t>(row) * n];
    int best = 0;
    double least = costs[0], next = std::numeric_limits<double>::infinity();
    for (int c = 1; c < n; ++c) {
      if (costs[c] < least) {
        next = least;
        least = costs[c];
        best = c;
      } else {
        next = std::min(next, costs[c]);
      }
    }
    if (taken[best] || (n > 1 && !(next - least > margin))) return {};
    taken[best] = true;
    columnOf[row] = best;
  }
  return columnOf;
}

// The size of the roots, so that the costs stay finite at any scale.
double ScaleOf(const std::vector<std::optional<Complex>>& a,
               const std::vector<std::optional<Complex>>& b) {
  double scale = 0;
  for (const auto* set : {&a, &b})
    for (const auto& z : *set)
      if (z) scale = std::max(scale, static_cast<double>(CAbs(*z)));
  return scale > 0 && std::isfinite(scale) ? scale : 1;
}

using Row = std::vector<std::optional<Complex>>;

// MinimumCostPairing, and whether each root's nearest gave it: then every
// root of `from` has a clear nearest of its own in `to`, and the pairing
// pairs the same roots whatever the order of `from`.
std::vector<int> PairingOf(const Row& from, const Row& to, bool& nearest) {
  nearest = false;
  const int n = static_cast<int>(std::max(from.size(), to.size()));
  if (n == 0) return {};
  const double scale = ScaleOf(from, to);
  std::vector<double> cost(static_cast<std::size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int l = 0; l < n; ++l) {
      const bool real =
          j < static_cast<int>(from.size()) && l < static_cast<int>(to.size()) && from[j] && to[l];
      if (!real) continue;
      const double d = Distance(*from[j], *to[l]) / scale;
      // Finite and bounded, so that the method's sums stay exact enough:
      // roots within the scale cost at most 4, a root at infinity 1e6.
      cost[j * n + l] = std::isfinite(d) ? std::min(d * d, 1e6) : 1e6;
    }
  std::vector<int> columnOf = NearestPairing(cost, n);
  nearest = !columnOf.empty();
  if (!nearest) columnOf = Assign(cost, n);
  columnOf.resize(from.size());
  for (std::size_t j = 0; j < from.size(); ++j)
    if (columnOf[j] >= static_cast<int>(to.size()) || !from[j] || !to[columnOf[j]])
      columnOf[j] = -1;
  return columnOf;
}

// How far the roots of `b` are from being a sure continuation of those of
// `a` under the pairing: 1 at a move of a third of the way to the nearest
// other root, or at `maxMove`. Roots that coincide (a multiple root) count
// as one. With `aboveOne`, the work stops at the first root that takes the
// doubt above 1, and the doubt returned is only known to be above 1.
double Doubt(const LocusSample& a, const LocusSample& b, const std::vector<int>& pairing,
             Float maxMove, bool aboveOne = false) {
  const double scale = ScaleOf(a.Roots, b.Roots);
  // The distances between b's roots, each worked out once: the distance
  // from x to y is that from y to x to the last bit.
  const std::size_t n = b.Roots.size();
  std::vector<double> between(n * n, -1);
  auto apart = [&](std::size_t l, std::size_t p) {
    double& d = between[l * n + p];
    if (d < 0) d = between[p * n + l] = Distance(*b.Roots[l], *b.Roots[p]);
    return d;
  };
  double doubt = 0;
  for (std::size_t j = 0; j < a.Roots.size(); ++j) {
    if (!a.Roots[j] || pairing[j] < 0 || !b.Roots[pairing[j]]) continue;
    const std::size_t p = static_cast<std::size_t>(pairing[j]);
    const double move = Distance(*a.Roots[j], *b.Roots[p]);
    if (maxMove > 0) doubt = std::max(doubt, move / static_cast<double>(maxMove));
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t l = 0; l < n; ++l) {
      if (l == p || !b.Roots[l]) continue;
      const double d = apart(l, p);
      if (d > 1e-7 * scale) nearest = std::min(nearest, d);
    }
    if (std::isfinite(nearest)) doubt = std::max(doubt, 3 * move / nearest);
    if (aboveOne && doubt > 1) return doubt;
  }
  return doubt;
}

// `b`'s roots put in the order of `a`'s branches.
void Reorder(const LocusSample& a, LocusSample& b) {
  const std::vector<int> pairing = MinimumCostPairing(a.Roots, b.Roots);
  std::vector<std::optional<Complex>> ordered(a.Roots.size());
  std::vector<bool> taken(b.Roots.size(), false);
  for (std::size_t j = 0; j < a.Roots.size(); ++j)
    if (pairing[j] >= 0) {
      ordered[j] = b.Roots[pairing[j]];
      taken[pairing[j]] = true;
    }
  // Roots that continue no branch (a root back from infinity) take the
  // empty places, then new ones.
  for (std::size_t l = 0; l < b.Roots.size(); ++l) {
    if (taken[l] || !b.Roots[l]) continue;
    auto hole = std::find(ordered.begin(), ordered.end(), std::nullopt);
    if (hole != ordered.end())
      *hole = b.Roots[l];
    else
      ordered.push_back(b.Roots[l]);
  }
  b.Roots = std::move(ordered);
}

LocusSample Solved(const RealPoly& num, const RealPoly& den, Float gain, const LocusSample& near) {
  LocusSample s;
  s.Gain = gain;
  for (const Complex& z : RootsAtGain(num, den, gain, near.Roots)) s.Roots.push_back(z);
  return s;
}

// An interval between two samples, by its doubt; `Piece` is the original
// interval it lies in, the list its new samples go to.
struct Interval {
  double Doubt;
  Float From, To;
  std::size_t Piece;
  bool operator<(const Interval& o) const { return Doubt < o.Doubt; }
};

// The samples of a refinement: `Ends` the original ones, `Between[i]` the
// original sample i followed by the new ones between it and sample i + 1.
// An original interval is refined only from its own two ends and the
// samples found inside it, so the pieces can be refined independently.
struct Pieces {
  std::vector<LocusSample> Ends;
  std::vector<std::vector<LocusSample>> Between;

  const LocusSample& Find(std::size_t piece, Float gain) const {
    if (piece + 1 < Ends.size() && gain == Ends[piece + 1].Gain) return Ends[piece + 1];
    for (const LocusSample& s : Between[piece])
      if (s.Gain == gain) return s;
    return Between[piece].front();
  }
};

double DoubtOf(const LocusSample& a, const LocusSample& b, const TrackingRule& rule) {
  return Doubt(a, b, MinimumCostPairing(a.Roots, b.Roots), rule.MaxMove);
}

// The pairing of one sample's roots with the next one's, as found.
struct Link {
  Float From, To;
  std::vector<int> Pairing;
  bool Nearest;
};

// Whether the pairing of `a`'s roots with `b`'s is in doubt (kept in `link`).
bool Doubtful(const LocusSample& a, const LocusSample& b, const TrackingRule& rule, Link& link) {
  link = {a.Gain, b.Gain, {}, false};
  link.Pairing = PairingOf(a.Roots, b.Roots, link.Nearest);
  return Doubt(a, b, link.Pairing, rule.MaxMove, true) > 1;
}

// The gain halfway through an interval, where halving it still narrows the
// gap: a gap that halving no longer narrows is a genuine meeting of roots.
std::optional<Float> Halfway(Float from, Float to) {
  const Float mid = from + (to - from) / 2;
  if (!(mid > from && mid < to) || (to - from) <= std::fabs(to) * Float(1e-9)) return std::nullopt;
  return mid;
}

// Halves the most doubtful interval of `queue` until none is doubtful or
// `budget` new samples are made.
void RefineQueue(const RealPoly& num, const RealPoly& den, Pieces& pieces,
                 std::priority_queue<Interval> queue, int budget, const TrackingRule& rule) {
  int made = 0;
  while (!queue.empty() && made < budget) {
    const Interval top = queue.top();
    if (top.Doubt <= 1) break;
    queue.pop();
    const std::optional<Float> mid = Halfway(top.From, top.To);
    if (!mid) continue;
    const LocusSample& left = pieces.Find(top.Piece, top.From);
    LocusSample middle = Solved(num, den, *mid, left);
    const LocusSample leftCopy = left;
    const LocusSample rightCopy = pieces.Find(top.Piece, top.To);
    queue.push({DoubtOf(leftCopy, middle, rule), top.From, *mid, top.Piece});
    queue.push({DoubtOf(middle, rightCopy, rule), *mid, top.To, top.Piece});
    pieces.Between[top.Piece].push_back(std::move(middle));
    ++made;
  }
}

// The refinement of samples handed over one by one. Where the locus has
// many samples and the machine the cores, each original interval is refined
// on its own on a few threads, begun as soon as both its ends are there,
// and the two halves of a doubtful stretch are taken up by whichever
// threads are free: a stretch is refined from its own two ends alone.
// Where all of them together need fewer samples than the budget, the budget
// never decided which interval came first, and every doubtful interval is
// halved whatever the order: the samples are those of one queue over all
// of them, and an interval's doubt only needs to be known above 1 or not.
// Where the budget runs out, or there are few samples or one core, one
// queue over every interval does the work once all samples are there.
class Refinement {
 public:
  Refinement(const RealPoly& num, const RealPoly& den, const TrackingRule& rule,
             std::size_t samples)
      : num_(num), den_(den), rule_(rule) {
    pieces_.Ends.resize(samples);
    pieces_.Between.resize(samples);
    const unsigned threads = std::min(std::thread::hardware_concurrency(), 4u);
    apart_ = threads > 1 && samples > 8;
    if (!apart_) return;
    // The caller hands over the samples meanwhile, and joins in at the end.
    for (unsigned t = 1; t < threads; ++t) {
      try {
        helpers_.push_back(std::async(std::launch::async, [this] { Work(); }));
      } catch (const std::system_error&) {
        break;  // no more threads: the ones started and the caller do the rest
      }
    }
  }
  Refinement(const Refinement&) = delete;
  Refinement& operator=(const Refinement&) = delete;
  ~Refinement() { Stop(); }

  // The next original sample; beyond the announced ones, none. The caller
  // takes the lock only to wake a thread.
  void Add(LocusSample s) {
    const std::size_t k = added_.load();
    if (k == pieces_.Ends.size()) return;
    pieces_.Ends[k] = s;
    pieces_.Between[k] = {std::move(s)};
    added_.store(k + 1);
    // A waiting thread is woken for the first interval, which may be long,
    // and then for a few intervals at a time: waking one costs the caller
    // more than one short interval takes.
    if (waiting_.load() > 0 && (k == 1 || k - next_.load() >= kIntervalsPerWaking)) {
      std::lock_guard<std::mutex> lock(mutex_);
      changed_.notify_one();
    }
  }

  // The original samples added with the new ones between them, by
  // ascending gain. Where fewer samples came than were announced, the
  // threads stop and one queue refines the ones that came.
  std::vector<LocusSample> Finish() {
    if (added_ < pieces_.Ends.size()) {
      Stop();
      apart_ = false;
      pieces_.Ends.resize(added_);
      pieces_.Between.resize(added_);
      for (std::vector<LocusSample>& piece : pieces_.Between) piece.resize(1);
      links_.clear();
    }
    bool done = false;
    if (apart_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();  // every sample is there: all hands
      }
      Work();
      for (std::future<void>& h : helpers_) h.get();
      helpers_.clear();
      done = made_ < rule_.Budget;
      if (!done) {
        for (std::vector<LocusSample>& piece : pieces_.Between) piece.resize(1);
        links_.clear();
      }
    }
    if (!done && pieces_.Ends.size() > 1) {
      std::priority_queue<Interval> queue;
      for (std::size_t i = 0; i + 1 < pieces_.Ends.size(); ++i) {
        const LocusSample &a = pieces_.Ends[i], &b = pieces_.Ends[i + 1];
        queue.push({DoubtOf(a, b, rule_), a.Gain, b.Gain, i});
      }
      RefineQueue(num_, den_, pieces_, std::move(queue), rule_.Budget, rule_);
    }
    std::vector<LocusSample> all;
    for (auto& piece : pieces_.Between) {
      std::sort(piece.begin(), piece.end(),
                [](const LocusSample& x, const LocusSample& y) { return x.Gain < y.Gain; });
      for (LocusSample& s : piece) all.push_back(std::move(s));
    }
    return all;
  }

  // After Finish: the pairings of the samples' roots as they were found,
  // between neighbours among others; none where one queue did the work.
  const std::vector<Link>& Links() const { return links_; }

  // Ends the threads' work unfinished.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
      changed_.notify_all();
    }
    for (std::future<void>& h : helpers_) h.wait();
    helpers_.clear();
  }

 private:
  // A doubtful stretch of original interval `Piece`, with its two ends.
  struct Stretch {
    std::size_t Piece;
    LocusSample From, To;
  };

  // Takes up doubtful stretches, and the intervals in turn once both their
  // ends are there, until none is left and no thread can make more, the
  // budget is spent or the work is stopped; the lock is held but while
  // working on one.
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    try {
      WorkLocked(lock);
    } catch (...) {
      // A failure (no memory) stops every thread, and Finish passes it on.
      if (!lock.owns_lock()) lock.lock();
      stopped_ = true;
      changed_.notify_all();
      throw;
    }
  }

  void WorkLocked(std::unique_lock<std::mutex>& lock) {
    const std::size_t intervals = pieces_.Ends.size() - 1;
    lock.lock();
    for (;;) {
      const std::size_t added = added_.load();
      if (stopped_ || made_ >= rule_.Budget) break;
      if (!stretches_.empty()) {
        Stretch s = std::move(stretches_.back());
        stretches_.pop_back();
        ++busy_;
        lock.unlock();
        const std::optional<Float> mid = Halfway(s.From.Gain, s.To.Gain);
        std::optional<LocusSample> middle;
        bool left = false, right = false;
        Link toMiddle, fromMiddle;
        if (mid) {
          middle = Solved(num_, den_, *mid, s.From);
          left = Doubtful(s.From, *middle, rule_, toMiddle);
          right = Doubtful(*middle, s.To, rule_, fromMiddle);
        }
        lock.lock();
        --busy_;
        if (middle) {
          links_.push_back(std::move(toMiddle));
          links_.push_back(std::move(fromMiddle));
          if (left) stretches_.push_back({s.Piece, std::move(s.From), *middle});
          if (right) stretches_.push_back({s.Piece, *middle, std::move(s.To)});
          pieces_.Between[s.Piece].push_back(std::move(*middle));
          ++made_;
        }
        // A second stretch for another thread to take up.
        if (left && right && waiting_ > 0) changed_.notify_one();
      } else if (next_ < intervals && added >= next_ + 2) {
        const std::size_t i = next_++;
        ++busy_;
        lock.unlock();
        Link link;
        const bool doubtful = Doubtful(pieces_.Ends[i], pieces_.Ends[i + 1], rule_, link);
        lock.lock();
        --busy_;
        links_.push_back(std::move(link));
        if (doubtful) stretches_.push_back({i, pieces_.Ends[i], pieces_.Ends[i + 1]});
      } else if (next_ >= intervals && busy_ == 0) {
        break;
      } else {
        // Asleep only where no sample came since the look above: the
        // caller sees this thread waiting, or this thread sees the sample.
        ++waiting_;
        if (added_.load() == added) changed_.wait(lock);
        --waiting_;
      }
    }
    // The threads still waiting see the work done, or stopped.
    changed_.notify_all();
  }

  static constexpr std::size_t kIntervalsPerWaking = 8;
  const RealPoly& num_;
  const RealPoly& den_;
  const TrackingRule rule_;
  Pieces pieces_;
  bool apart_ = false;
  // What has come (written by the caller alone), the next interval to
  // take up and the threads asleep (changed under the mutex).
  std::atomic<std::size_t> added_{0}, next_{0};
  std::atomic<int> waiting_{0};
  // Under the mutex: the stretches left to do and who is at them.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Stretch> stretches_;
  std::vector<Link> links_;
  int busy_ = 0, made_ = 0;
  bool stopped_ = false;
  std::vector<std::future<void>> helpers_;
};

// Gains between the samples where the rule asks for them, the most doubtful
// interval first, within the budget.
std::vector<LocusSample> Refined(const RealPoly& num, const RealPoly& den,
                                 std::vector<LocusSample> samples, const TrackingRule& rule) {
  Refinement refinement(num, den, rule, samples.size());
  for (LocusSample& s : samples) refinement.Add(std::move(s));
  return refinement.Finish();
}

}  // namespace

std::vector<int> MinimumCostPairing(const std::vector<std::optional<Complex>>& from,
                                    const std::vector<std::optional<Complex>>& to) {
  bool nearest = false;
  return PairingOf(from, to, nearest);
}

std::vector<Complex> RootsAtGain(const RealPoly& num, const RealPoly& den, Float gain,
                                 const std::vector<std::optional<Complex>>& start) {
  ComplexVector poly{};
  int degree = -1;
  for (int i = 0; i <= MaxOrder; ++i) {
    const Float n = i < static_cast<int>(num.size()) ? num[i] : 0;
    const Float d = i < static_cast<int>(den.size()) ? den[i] : 0;
    poly[i] = {d + gain * n, 0};
    if (poly[i].Re != 0) degree = i;
  }
  if (degree <= 0) return {};
  LiftSmallLeading(degree, poly);
  std::vector<Complex> warm;
  for (const auto& z : start)
    if (z) warm.push_back(*z);
  int count = 0;
  ComplexVector roots{};
  // Starts that coincide (the two halves of a double root) can lead the
  // iteration astray: what it returns is taken only when every root makes
  // the polynomial small, else the roots are found again from no start.
  auto sound = [&] {
    for (int k = 1; k <= count; ++k) {
      const Complex z = roots[k];
      Complex value{};
      Float size = 0;
      const Float r = CAbs(z);
      for (int i = degree; i >= 0; --i) {
        value = CAdd(CMul(value, z), poly[i]);
        size = size * r + std::fabs(poly[i].Re);
      }
      if (!(CAbs(value) <= size * Float(1e-10))) return false;
    }
    return count == degree;
  };
  if ((SolveAllRoots(degree, poly, ZeroTolerance, MaxIterations, count, roots, warm) && sound()) ||
      (SolveAllRoots(degree, poly, ZeroTolerance, MaxIterations, count, roots, {}) && sound()))
    return {roots.begin() + 1, roots.begin() + 1 + count};
  // The polynomial arithmetic of the analysis finds roots of any polynomial.
  RealPoly p(static_cast<std::size_t>(degree) + 1);
  for (int i = 0; i <= degree; ++i) p[i] = poly[i].Re;
  std::vector<Complex> found;
  for (const CFloat& z : Roots(p)) found.push_back({z.real(), z.imag()});
  return found;
}

class BranchTracker::Work : public Refinement {
  using Refinement::Refinement;
};

BranchTracker::BranchTracker(const RealPoly& num, const RealPoly& den, std::size_t samples,
                             const TrackingRule& rule)
    : num_(num), den_(den), work_(std::make_unique<Work>(num_, den_, rule, samples)) {}

BranchTracker::~BranchTracker() = default;

void BranchTracker::Add(LocusSample given) {
  given.Given = true;
  work_->Add(std::move(given));
}

namespace {

// Where `roots` holds every root of `found`, each once, in another order:
// for each entry, the entry of `found` it holds.
std::optional<std::vector<int>> OrderIn(const Row& roots, const Row& found) {
  if (roots.size() != found.size()) return std::nullopt;
  std::vector<int> order;
  std::vector<bool> used(found.size(), false);
  for (const std::optional<Complex>& z : roots) {
    std::size_t l = 0;
    while (l < found.size() && (used[l] || !z || found[l] != z)) ++l;
    if (l == found.size()) return std::nullopt;
    used[l] = true;
    order.push_back(static_cast<int>(l));
  }
  return order;
}

// Each sample's roots put in the order of the one before, as Reorder puts
// them. Where the pairing of two neighbours was found while refining and
// each root's clear nearest gave it, it pairs the same roots in the order
// of the branches as in the order found, and is used as it is: the roots
// of the earlier sample are in branch order a reordering of those found.
void PutInOrder(std::vector<LocusSample>& all, const std::vector<Link>& pairings) {
  if (all.empty()) return;
  std::vector<const Link*> links;
  for (const Link& l : pairings) links.push_back(&l);
  auto before = [](const Link* x, const Link* y) {
    return x->From < y->From || (x->From == y->From && x->To < y->To);
  };
  std::sort(links.begin(), links.end(), before);
  auto linkOf = [&](Float from, Float to) -> const Link* {
    const Link key{from, to, {}, false};
    auto at = std::lower_bound(links.begin(), links.end(), &key, before);
    return at != links.end() && (*at)->From == from && (*at)->To == to ? *at : nullptr;
  };
  // order[j]: the entry of the previous sample as found that its entry j
  // holds, while that is known.
  std::optional<std::vector<int>> order = OrderIn(all[0].Roots, all[0].Roots);
  for (std::size_t i = 1; i < all.size(); ++i) {
    const Row found = all[i].Roots;
    const Link* link = order ? linkOf(all[i - 1].Gain, all[i].Gain) : nullptr;
    const std::size_t n = found.size();
    bool whole = link && link->Nearest && link->Pairing.size() == n && order->size() == n;
    for (std::size_t j = 0; whole && j < n; ++j) whole = found[j] && link->Pairing[j] >= 0;
    if (whole) {
      for (std::size_t j = 0; j < n; ++j) {
        (*order)[j] = link->Pairing[(*order)[j]];
        all[i].Roots[j] = found[(*order)[j]];
      }
    } else {
      Reorder(all[i - 1], all[i]);
      order = OrderIn(all[i].Roots, found);
    }
  }
}

}  // namespace

std::vector<LocusSample> BranchTracker::Finish() {
  std::vector<LocusSample> all = work_->Finish();
  PutInOrder(all, work_->Links());
  return all;
}

std::vector<LocusSample> TrackBranches(const RealPoly& num, const RealPoly& den,
                                       std::vector<LocusSample> given, const TrackingRule& rule) {
  BranchTracker tracker(num, den, given.size(), rule);
  for (LocusSample& s : given) tracker.Add(std::move(s));
  return tracker.Finish();
}

std::vector<LocusSample> RefineTracks(const RealPoly& num, const RealPoly& den,
                                      const std::vector<LocusSample>& tracked,
                                      const std::vector<Float>& extraGains,
                                      const TrackingRule& rule) {
  std::vector<LocusSample> start = tracked;
  for (LocusSample& s : start) s.Given = true;
  for (Float g : extraGains) {
    auto at = std::lower_bound(start.begin(), start.end(), g,
                               [](const LocusSample& s, Float v) { return s.Gain < v; });
    if (at == start.begin() || (at != start.end() && at->Gain == g)) continue;
    if (at == start.end()) continue;
    LocusSample s = Solved(num, den, g, *(at - 1));
    start.insert(at, std::move(s));
  }
  std::vector<LocusSample> all = Refined(num, den, std::move(start), rule);
  // Numbered forward from each given sample to the next; where that
  // numbering reaches the next given sample in another order (two branches
  // met on the way), the samples after their closest approach take the
  // given sample's order.
  std::size_t anchor = 0;
  for (std::size_t i = 1; i < all.size(); ++i) {
    if (!all[i].Given) {
      Reorder(all[i - 1], all[i]);
      continue;
    }
    const std::vector<int> pairing = MinimumCostPairing(all[i - 1].Roots, all[i].Roots);
    std::vector<int> moved;
    for (std::size_t j = 0; j < pairing.size(); ++j)
      if (pairing[j] != static_cast<int>(j)) moved.push_back(static_cast<int>(j));
    if (!moved.empty() && i - anchor > 1) {
      std::size_t closest = anchor + 1;
      double least = std::numeric_limits<double>::infinity();
      for (std::size_t m = anchor + 1; m < i; ++m) {
        const auto& roots = all[m].Roots;
        for (int a : moved)
          for (int b : moved)
            if (a < b && b < static_cast<int>(roots.size()) && roots[a] && roots[b]) {
              const double d = Distance(*roots[a], *roots[b]);
              if (d < least) {
                least = d;
                closest = m;
              }
            }
      }
      for (std::size_t m = closest; m < i; ++m) {
        std::vector<std::optional<Complex>> relabelled = all[m].Roots;
        for (int j : moved)
          if (pairing[j] >= 0 && pairing[j] < static_cast<int>(relabelled.size()) &&
              j < static_cast<int>(relabelled.size()))
            relabelled[pairing[j]] = all[m].Roots[j];
        all[m].Roots = std::move(relabelled);
      }
    }
    anchor = i;
  }
  return all;
}

}  // namespace tarq
