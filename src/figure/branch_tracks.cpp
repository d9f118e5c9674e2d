#include "figure/branch_tracks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <limits>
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

bool Doubtful(const LocusSample& a, const LocusSample& b, const TrackingRule& rule) {
  return Doubt(a, b, MinimumCostPairing(a.Roots, b.Roots), rule.MaxMove, true) > 1;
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

// Each original interval refined on its own, on several threads. Where
// all of them together need fewer samples than the budget, the budget
// never decided which interval came first, and every doubtful interval is
// halved whatever the order: the samples are those of one queue over all
// of them, and an interval's doubt only needs to be known above 1 or not.
// False (the pieces as given) where the budget ran out.
bool RefinedApart(const RealPoly& num, const RealPoly& den, Pieces& pieces,
                  const TrackingRule& rule, unsigned threads) {
  const std::size_t intervals = pieces.Ends.size() - 1;
  std::atomic<std::size_t> next{0};
  std::atomic<int> made{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < intervals;) {
      std::vector<std::pair<Float, Float>> doubtful;
      if (Doubtful(pieces.Ends[i], pieces.Ends[i + 1], rule))
        doubtful.emplace_back(pieces.Ends[i].Gain, pieces.Ends[i + 1].Gain);
      while (!doubtful.empty()) {
        if (made.load(std::memory_order_relaxed) >= rule.Budget) return;
        const auto [from, to] = doubtful.back();
        doubtful.pop_back();
        const std::optional<Float> mid = Halfway(from, to);
        if (!mid) continue;
        LocusSample middle = Solved(num, den, *mid, pieces.Find(i, from));
        if (Doubtful(pieces.Find(i, from), middle, rule)) doubtful.emplace_back(from, *mid);
        if (Doubtful(middle, pieces.Find(i, to), rule)) doubtful.emplace_back(*mid, to);
        pieces.Between[i].push_back(std::move(middle));
        made.fetch_add(1, std::memory_order_relaxed);
      }
    }
  };
  std::vector<std::future<void>> helpers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.push_back(std::async(std::launch::async, work));
    } catch (const std::system_error&) {
      break;  // no more threads: the ones started and this one do the rest
    }
  }
  work();
  for (std::future<void>& h : helpers) h.get();
  if (made.load() < rule.Budget) return true;
  for (std::vector<LocusSample>& piece : pieces.Between) piece.resize(1);
  return false;
}

// Gains between the samples where the rule asks for them, the most doubtful
// interval first, within the budget.
std::vector<LocusSample> Refined(const RealPoly& num, const RealPoly& den,
                                 std::vector<LocusSample> samples, const TrackingRule& rule) {
  Pieces pieces;
  pieces.Ends = samples;
  for (LocusSample& s : samples) pieces.Between.push_back({std::move(s)});
  // A locus of many samples is refined on a few threads where the machine
  // has the cores; one queue over every interval does the same work.
  const unsigned threads = std::min(std::thread::hardware_concurrency(), 4u);
  const bool apart =
      threads > 1 && pieces.Ends.size() > 8 && RefinedApart(num, den, pieces, rule, threads);
  if (!apart && pieces.Ends.size() > 1) {
    std::priority_queue<Interval> queue;
    for (std::size_t i = 0; i + 1 < pieces.Ends.size(); ++i) {
      const LocusSample &a = pieces.Ends[i], &b = pieces.Ends[i + 1];
      queue.push({DoubtOf(a, b, rule), a.Gain, b.Gain, i});
    }
    RefineQueue(num, den, pieces, std::move(queue), rule.Budget, rule);
  }
  std::vector<LocusSample> all;
  for (auto& piece : pieces.Between) {
    std::sort(piece.begin(), piece.end(),
              [](const LocusSample& x, const LocusSample& y) { return x.Gain < y.Gain; });
    for (LocusSample& s : piece) all.push_back(std::move(s));
  }
  return all;
}

}  // namespace

std::vector<int> MinimumCostPairing(const std::vector<std::optional<Complex>>& from,
                                    const std::vector<std::optional<Complex>>& to) {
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
  if (columnOf.empty()) columnOf = Assign(cost, n);
  columnOf.resize(from.size());
  for (std::size_t j = 0; j < from.size(); ++j)
    if (columnOf[j] >= static_cast<int>(to.size()) || !from[j] || !to[columnOf[j]])
      columnOf[j] = -1;
  return columnOf;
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

std::vector<LocusSample> TrackBranches(const RealPoly& num, const RealPoly& den,
                                       std::vector<LocusSample> given, const TrackingRule& rule) {
  for (LocusSample& s : given) s.Given = true;
  std::vector<LocusSample> all = Refined(num, den, std::move(given), rule);
  for (std::size_t i = 1; i < all.size(); ++i) Reorder(all[i - 1], all[i]);
  return all;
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
