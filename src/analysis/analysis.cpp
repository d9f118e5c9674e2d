#include "analysis/analysis.h"

#include <acb_poly.h>
#include <arb_fmpz_poly.h>
#include <flint/fmpz_mpoly.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>
#include <type_traits>

#include "analysis/certified_roots.h"
#include "analysis/exact_poly.h"
#include "analysis/float_balls.h"

// The analysis works on N and D held exactly (analysis/exact_poly.h): the
// polynomials it derives are formed without rounding, the roots it
// reports come from certified enclosures (analysis/certified_roots.h), and
// gains are evaluated in ball arithmetic at those enclosures, the working
// precision doubled until each is narrower than one unit in the last place
// of the Float it is reported as. Whether a gain is real, inside the gain
// range or equal to its end is decided on the balls and, where they cannot
// tell, exactly (a common root of two integer polynomials, a resultant).
// Stability on each piece of the gain range is decided by the Routh array
// at a rational gain inside it.

namespace tarq {

namespace {

constexpr Float kDegreesPerRadian = 180 / std::numbers::pi_v<Float>;

Complex ToComplex(CFloat z) { return {z.real(), z.imag()}; }

// RAII for the few Arb values kept on the stack.
struct Real {
  Real() { arb_init(v); }
  ~Real() { arb_clear(v); }
  Real(const Real&) = delete;
  Real& operator=(const Real&) = delete;
  arb_t v;
};
struct Cplx {
  Cplx() { acb_init(v); }
  ~Cplx() { acb_clear(v); }
  Cplx(const Cplx&) = delete;
  Cplx& operator=(const Cplx&) = delete;
  acb_t v;
};

enum class Verdict { Yes, No, Unsure };

void FreeCachesAtThreadEnd();

// The threads of the analysis. Each hands over its result as soon as it
// has it, and then ends on its own (freeing its caches, giving back its
// stack): the analysis waiting for the result never waits for that. A
// thread that has ended its work is joined when the next thread starts, or
// at exit.
class AnalysisThreads {
 public:
  AnalysisThreads() = default;
  AnalysisThreads(const AnalysisThreads&) = delete;
  AnalysisThreads& operator=(const AnalysisThreads&) = delete;
  // At exit an analysis may still be at work, and start threads of its
  // own until it is done: each round joins the threads started so far.
  ~AnalysisThreads() {
    for (;;) {
      std::vector<Entry> started;
      {
        const std::lock_guard<std::mutex> lock(m_);
        started.swap(threads_);
      }
      if (started.empty()) return;
      for (Entry& e : started) e.Thread.join();
    }
  }
  // A thread running f; throws std::system_error where none can start.
  template <class F>
  void Start(F f) {
    const std::lock_guard<std::mutex> lock(m_);
    // Joining a thread whose work is done waits for nothing but its end.
    std::erase_if(threads_, [](Entry& e) {
      if (!e.Ended->load()) return false;
      e.Thread.join();
      return true;
    });
    auto ended = std::make_shared<std::atomic<bool>>(false);
    threads_.reserve(threads_.size() + 1);
    threads_.push_back({std::thread([f = std::move(f), ended]() mutable {
                          f();
                          ended->store(true);
                        }),
                        ended});
  }

 private:
  struct Entry {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Ended;
  };
  std::mutex m_;
  std::vector<Entry> threads_;
};
AnalysisThreads& Threads() {
  static AnalysisThreads threads;
  return threads;
}

// Work on a thread of its own, or when asked for where none can be
// started; the work reads only what it holds.
template <class Work>
std::future<std::invoke_result_t<Work>> HandedOver(Work work) {
  using Result = std::invoke_result_t<Work>;
  std::promise<Result> promise;
  std::future<Result> done = promise.get_future();
  try {
    Threads().Start([work, promise = std::move(promise)]() mutable {
      FreeCachesAtThreadEnd();
      try {
        if constexpr (std::is_void_v<Result>) {
          work();
          promise.set_value();
        } else {
          promise.set_value(work());
        }
      } catch (...) {
        promise.set_exception(std::current_exception());
      }
    });
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, work);
  }
  return done;
}

// The result of work done beside, on what the caller holds: waited for
// when it goes out of scope, so that the work never outlives what it reads.
class Beside {
 public:
  explicit Beside(std::future<void> done) : done_(std::move(done)) {}
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  ~Beside() {
    if (done_.valid() && done_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
      done_.wait();
  }
  void Get() { done_.get(); }

 private:
  std::future<void> done_;
};

template <class Work>
Beside Concurrently(Work work) {
  return Beside(HandedOver(std::move(work)));
}

// FLINT and Arb keep caches per thread (small integers, constants such as
// pi); they are freed when the thread that used them ends.
struct ThreadCaches {
  ThreadCaches() = default;
  ThreadCaches(const ThreadCaches&) = delete;
  ThreadCaches& operator=(const ThreadCaches&) = delete;
  ~ThreadCaches() { flint_cleanup(); }
};
void FreeCachesAtThreadEnd() {
  thread_local ThreadCaches caches;
  (void)caches;
}

// The gain range of the locus: 0..K for K >= 0, K..0 for K < 0.
struct Range {
  int Sign = 1;
  Float Limit = 0;
  Rational Exact;
};

// x (an exact dyadic number) as a rational.
Rational RationalOf(const arf_t x) {
  Rational q;
  fmpz_t m, e;
  fmpz_init(m);
  fmpz_init(e);
  arf_get_fmpz_2exp(m, e, x);
  fmpz_t one;
  fmpz_init_set_ui(one, 1);
  if (fmpz_sgn(e) >= 0) {
    fmpz_mul_2exp(m, m, fmpz_get_ui(e));
  } else {
    fmpz_neg(e, e);
    fmpz_mul_2exp(one, one, fmpz_get_ui(e));
  }
  fmpq_set_fmpz_frac(q.Raw(), m, one);
  fmpz_clear(one);
  fmpz_clear(m);
  fmpz_clear(e);
  return q;
}

// A rational strictly between the balls a < b (their bounds' midpoint).
Rational Between(const arb_t a, const arb_t b) {
  arf_t hi, lo, mid;
  arf_init(hi);
  arf_init(lo);
  arf_init(mid);
  arb_get_ubound_arf(hi, a, ARF_PREC_EXACT);
  arb_get_lbound_arf(lo, b, ARF_PREC_EXACT);
  arf_add(mid, hi, lo, ARF_PREC_EXACT, ARF_RND_DOWN);
  arf_mul_2exp_si(mid, mid, -1);
  Rational q = RationalOf(mid);
  arf_clear(hi);
  arf_clear(lo);
  arf_clear(mid);
  return q;
}

// Whether the root `index` of `roots` is a root of g too: g's roots are
// among those of roots' polynomial, each in one of its enclosures.
Verdict SharedRoot(const RootEnclosures& roots, int index, const IntegerPoly& g) {
  const IntegerPoly common = Gcd(roots.Polynomial(), g);
  if (common.Degree() < 1) return Verdict::No;
  const RootEnclosures shared(common, roots.Precision());
  if (!shared.Isolated()) return Verdict::Unsure;
  bool unsure = false;
  for (int i = 0; i < shared.Count(); ++i) {
    int meets = 0;
    bool meetsIndex = false;
    for (int j = 0; j < roots.Count(); ++j)
      if (acb_overlaps(shared.At(i), roots.At(j))) {
        ++meets;
        meetsIndex = meetsIndex || j == index;
      }
    if (meetsIndex && meets == 1) return Verdict::Yes;
    if (meetsIndex) unsure = true;
  }
  return unsure ? Verdict::Unsure : Verdict::No;
}

// Whether the real gain k lies in the gain range, 0 left out; `equalsEnd`
// says exactly whether k is the limit itself.
template <class EqualsEnd>
Verdict InRange(const arb_t k, const Range& range, long precision, EqualsEnd equalsEnd) {
  Real signedK, end, gap;
  arb_set(signedK.v, k);
  if (range.Sign < 0) arb_neg(signedK.v, signedK.v);
  if (arb_is_nonpositive(signedK.v)) return Verdict::No;
  if (!arb_is_positive(signedK.v)) return Verdict::Unsure;
  arb_set_fmpq(end.v, range.Exact.Raw(), precision);
  arb_sub(gap.v, end.v, k, precision);
  if (range.Sign < 0) arb_neg(gap.v, gap.v);
  if (arb_is_positive(gap.v)) return Verdict::Yes;
  if (arb_is_negative(gap.v)) return Verdict::No;
  return equalsEnd();
}

// A point of the locus with its gain, from the enclosure of a root.
struct Found {
  CFloat At;
  Float Gain = 0;
};

void SortByPoint(std::vector<Found>& found) {
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.At.real() != b.At.real()) return a.At.real() < b.At.real();
    return a.At.imag() < b.At.imag();
  });
}

// The parts of the system the analysis reads, exact.
struct System {
  IntegerPoly Num, Den;    // N and D, one power of two apart from the given
  IntegerPoly Num1, Den1;  // without their common factor
  IntegerPoly Common;      // gcd(N, D), primitive
  // The squarefree factors of N, D, N1 and D1 with their roots isolated.
  std::vector<IsolatedFactor> NumFactors, DenFactors, Num1Factors, Den1Factors;
  Range Gains;
  bool Certified = true;
  // The work bound: past it, what is not proved yet is reported unproved.
  Deadline WorkBound = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  bool OutOfTime() const { return std::chrono::steady_clock::now() > WorkBound; }
};

// ---- Poles, zeros and the angles at them -------------------------------

std::vector<PoleOrZero> RootList(const std::vector<IsolatedFactor>& factors, bool& certified) {
  std::vector<PoleOrZero> list;
  for (const CertifiedRoot& r : RootsOf(factors)) {
    certified = certified && r.Certified;
    list.push_back({ToComplex(r.Value), r.Multiplicity});
  }
  std::sort(list.begin(), list.end(), [](const PoleOrZero& a, const PoleOrZero& b) {
    if (a.S.Re != b.S.Re) return a.S.Re < b.S.Re;
    return a.S.Im < b.S.Im;
  });
  return list;
}

// p differentiated q times.
IntegerPoly NthDerivative(IntegerPoly p, int q) {
  for (int i = 0; i < q; ++i) p = Derivative(p);
  return p;
}

// The angles of the q branches at each q-fold complex root of `own` (the
// departures from D's poles, or the arrivals at N's zeros). Near such a
// root r, own(s) ~ own^(q)(r)/q! (s - r)^q, and own + k other = 0 gives
// q angle = (180 for k > 0, 0 for k < 0) + angle other(r) - angle own^(q)(r).
template <class OutOfTime>
std::vector<BranchAngles> EndAngles(const std::vector<IsolatedFactor>& factors,
                                    const IntegerPoly& own, const IntegerPoly& other, int sign,
                                    bool& certified, OutOfTime outOfTime) {
  std::vector<BranchAngles> list;
  for (const IsolatedFactor& factor : factors) {
    const SquarefreeFactor& f = factor.Factor;
    const IntegerPoly slope = NthDerivative(own, f.Multiplicity);
    // The enclosures found for the roots serve first; more precision only
    // where the angles need it.
    std::shared_ptr<const RootEnclosures> enc = factor.Roots;
    std::vector<BranchAngles> here;
    bool done = false;
    for (long precision : WorkingPrecisions()) {
      if (precision < enc->Precision()) continue;
      if (precision > enc->Precision() && outOfTime()) break;
      if (precision > enc->Precision())
        enc = std::make_shared<RootEnclosures>(f.Factor, precision, enc.get());
      here.clear();
      done = enc->Isolated();
      for (int i = 0; i < enc->Count() && done; ++i) {
        if (enc->IsReal(i)) continue;
        if (arb_contains_zero(acb_imagref(enc->At(i)))) {
          done = false;
          break;
        }
        // The angle of c = -other(r)/own^(q)(r) (of +other/own^(q) for
        // k < 0), taken from -c where c is near the negative real axis, so
        // that the ball never straddles the cut of arg at 180 degrees.
        Cplx a, b, c;
        Real base, pi;
        arb_fmpz_poly_evaluate_acb(a.v, other.Raw(), enc->At(i), precision);
        arb_fmpz_poly_evaluate_acb(b.v, slope.Raw(), enc->At(i), precision);
        acb_div(c.v, a.v, b.v, precision);
        if (sign > 0) acb_neg(c.v, c.v);
        arb_const_pi(pi.v, precision);
        if (arb_is_negative(acb_realref(c.v))) {
          acb_neg(c.v, c.v);
          acb_arg(base.v, c.v, precision);
          arb_add(base.v, base.v, pi.v, precision);
        } else {
          acb_arg(base.v, c.v, precision);
        }
        BranchAngles angles{ToComplex(Rounded(enc->At(i)).Value), {}};
        for (int l = 0; l < f.Multiplicity; ++l) {
          Real t;
          arb_mul_ui(t.v, pi.v, static_cast<ulong>(2 * l), precision);
          arb_add(t.v, t.v, base.v, precision);
          arb_div_ui(t.v, t.v, static_cast<ulong>(f.Multiplicity), precision);
          arb_div(t.v, t.v, pi.v, precision);
          arb_mul_ui(t.v, t.v, 180, precision);
          // Brought near (-180, 180] before rounding, so the one rounding
          // is the last.
          const Float guess = FloatOf(arb_midref(t.v));
          const Float turns = std::floor((guess + 180) / 360);
          Real shift;
          arb_set_si(shift.v, static_cast<slong>(turns) * 360);
          arb_sub(t.v, t.v, shift.v, precision);
          const RoundedReal r = Rounded(t.v);
          // An angle of exactly 0 is measured against a degree, not
          // against itself.
          mag_t unit;
          mag_init(unit);
          mag_one(unit);
          mag_mul_2exp_si(unit, unit, -(kFloatDigits + 1));
          const bool zero = arb_contains_zero(t.v) && mag_cmp(arb_radref(t.v), unit) < 0;
          mag_clear(unit);
          done = done && (r.Certified || zero);
          angles.AnglesDeg.push_back(NormalDegrees(r.Value));
        }
        std::sort(angles.AnglesDeg.begin(), angles.AnglesDeg.end());
        here.push_back(angles);
      }
      if (done) break;
    }
    certified = certified && done;
    list.insert(list.end(), here.begin(), here.end());
  }
  std::sort(list.begin(), list.end(), [](const BranchAngles& a, const BranchAngles& b) {
    if (a.At.Re != b.At.Re) return a.At.Re < b.At.Re;
    return a.At.Im < b.At.Im;
  });
  return list;
}

// ---- Asymptotes and real-axis segments ---------------------------------

Rational CoefficientRatio(const IntegerPoly& p, int i, int j) {
  Rational q;
  fmpq_set_fmpz_frac(q.Raw(), p.Raw()->coeffs + i, p.Raw()->coeffs + j);
  return q;
}

Asymptotes AsymptotesOf(const System& s) {
  const int n = s.Den.Degree(), m = s.Num.Degree();
  // The centroid is (sum of poles - sum of zeros)/(n - m), exactly.
  Rational centroid = CoefficientRatio(s.Den, n - 1, n);
  fmpq_neg(centroid.Raw(), centroid.Raw());
  if (m >= 1) {
    const Rational zeros = CoefficientRatio(s.Num, m - 1, m);
    fmpq_add(centroid.Raw(), centroid.Raw(), zeros.Raw());
  }
  const Rational count(n - m, 1);
  fmpq_div(centroid.Raw(), centroid.Raw(), count.Raw());
  Asymptotes a;
  a.Centroid = NearestFloat(centroid) + 0;
  // For large s, N/D ~ (a/b) s^(m - n) = -1/k: the angles are those of
  // the (n - m)-th roots of -b/(a k).
  const bool sameSign = s.Num.LeadSign() == s.Den.LeadSign();
  const bool odd = sameSign == (s.Gains.Sign > 0);
  for (int q = 0; q < n - m; ++q)
    a.AnglesDeg.push_back(static_cast<Float>(odd ? 2 * q + 1 : 2 * q) * 180 /
                          static_cast<Float>(n - m));
  return a;
}

std::vector<RealSegment> RealAxisSegments(const System& s, bool& certified) {
  // A point x of the real axis is on the locus of k > 0 where D(x)/N(x) <
  // 0, of k < 0 where it is > 0: where the sign of D N is -sign(k). The
  // sign changes only at the real roots of D N of odd multiplicity, and is
  // read at a rational point between each two.
  // The ends are the real roots of D and N as already isolated; where two
  // of their enclosures meet (a pole and a zero closer than those), the
  // roots of D N are isolated together instead.
  const IntegerPoly product = s.Den1 * s.Num1;
  std::vector<const acb_struct*> real;
  auto collect = [&](const std::vector<IsolatedFactor>& factors) {
    for (const IsolatedFactor& f : factors) {
      if (!f.Roots->Isolated()) certified = false;
      for (int i = 0; i < f.Roots->Count(); ++i)
        if (f.Roots->IsReal(i)) real.push_back(f.Roots->At(i));
    }
  };
  auto sortEnds = [&] {
    std::sort(real.begin(), real.end(), [](const acb_struct* a, const acb_struct* b) {
      return arf_cmp(arb_midref(acb_realref(a)), arb_midref(acb_realref(b))) < 0;
    });
    for (std::size_t i = 1; i < real.size(); ++i)
      if (!arb_lt(acb_realref(real[i - 1]), acb_realref(real[i]))) return false;
    return true;
  };
  collect(s.Den1Factors);
  collect(s.Num1Factors);
  std::vector<IsolatedFactor> together;
  if (!sortEnds()) {
    real.clear();
    together = IsolatedFactors(SquarefreePart(product), s.WorkBound);
    collect(together);
    sortEnds();
  }

  auto onLocus = [&](const Rational& x) { return SignAt(product, x) == -s.Gains.Sign; };
  std::vector<RealSegment> segments;
  const std::size_t pieces = real.size() + 1;
  bool open = false;
  Real below;
  for (std::size_t i = 0; i < pieces; ++i) {
    Rational probe;
    if (real.empty()) {
      probe = Rational(0, 1);
    } else if (i == 0 || i == real.size()) {
      // Beyond the first or the last end, by more than its size.
      const acb_struct* e = i == 0 ? real.front() : real.back();
      const Float x = Rounded(acb_realref(e)).Value;
      const Float beyond = i == 0 ? x - (1 + std::fabs(x)) : x + (1 + std::fabs(x));
      probe = ExactOf(beyond);
      arb_set_fmpq(below.v, probe.Raw(), 2 * kFloatDigits);
      if (i == 0 ? !arb_lt(below.v, acb_realref(e)) : !arb_gt(below.v, acb_realref(e)))
        certified = false;
    } else {
      probe = Between(acb_realref(real[i - 1]), acb_realref(real[i]));
    }
    const bool on = onLocus(probe);
    auto end = [&](std::size_t k) { return Rounded(acb_realref(real[k])).Value; };
    if (on && !open) {
      segments.push_back({});
      if (i > 0) segments.back().From = end(i - 1);
      open = true;
    } else if (!on && open) {
      segments.back().To = end(i - 1);
      open = false;
    }
  }
  return segments;
}

// ---- Gains at the roots of a polynomial --------------------------------

// k(t) = -A(t)/B(t) at the roots t of a polynomial, and the exact test of
// k(t) = K: A + K B has the root t too.
struct GainRatio {
  IntegerPoly A, B;
};

void GainBall(acb_t k, const GainRatio& ratio, const acb_t t, long precision) {
  Cplx a, b;
  arb_fmpz_poly_evaluate_acb(a.v, ratio.A.Raw(), t, precision);
  arb_fmpz_poly_evaluate_acb(b.v, ratio.B.Raw(), t, precision);
  acb_div(k, a.v, b.v, precision);
  acb_neg(k, k);
}

Verdict GainInRange(const arb_t k, const System& s, const GainRatio& ratio,
                    const RootEnclosures& enc, int index, long precision) {
  return InRange(k, s.Gains, precision, [&] {
    return SharedRoot(enc, index, PlusMultiple(ratio.A, s.Gains.Exact, ratio.B));
  });
}

// The polynomial in k whose roots are the gains -D(t)/N(t) at the roots t
// of r: the resultant in s of r(s) and D(s) + k N(s).
IntegerPoly GainsAtRootsOf(const IntegerPoly& r, const IntegerPoly& den, const IntegerPoly& num) {
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_ctx_init(ctx, 2, ORD_LEX);
  fmpz_mpoly_t a, b, res;
  fmpz_mpoly_init(a, ctx);
  fmpz_mpoly_init(b, ctx);
  fmpz_mpoly_init(res, ctx);
  ulong exps[2];
  for (int i = 0; i <= r.Degree(); ++i) {
    exps[0] = static_cast<ulong>(i);
    exps[1] = 0;
    fmpz_mpoly_set_coeff_fmpz_ui(a, r.Raw()->coeffs + i, exps, ctx);
  }
  for (int i = 0; i <= std::max(den.Degree(), num.Degree()); ++i) {
    exps[0] = static_cast<ulong>(i);
    if (i <= den.Degree()) {
      exps[1] = 0;
      fmpz_mpoly_set_coeff_fmpz_ui(b, den.Raw()->coeffs + i, exps, ctx);
    }
    if (i <= num.Degree()) {
      exps[1] = 1;
      fmpz_mpoly_set_coeff_fmpz_ui(b, num.Raw()->coeffs + i, exps, ctx);
    }
  }
  IntegerPoly out;
  if (fmpz_mpoly_resultant(res, a, b, 0, ctx)) {
    fmpz_t c;
    fmpz_init(c);
    for (slong t = 0; t < fmpz_mpoly_length(res, ctx); ++t) {
      fmpz_mpoly_get_term_coeff_fmpz(c, res, t, ctx);
      fmpz_mpoly_get_term_exp_ui(exps, res, t, ctx);
      fmpz_poly_set_coeff_fmpz(out.Raw(), static_cast<slong>(exps[1]), c);
    }
    fmpz_clear(c);
  }
  fmpz_mpoly_clear(a, ctx);
  fmpz_mpoly_clear(b, ctx);
  fmpz_mpoly_clear(res, ctx);
  fmpz_mpoly_ctx_clear(ctx);
  return out;
}

// sum |p_i| x^i.
void AbsoluteValueBound(arb_t out, const IntegerPoly& p, const arb_t x, long precision) {
  Real term, power, c;
  arb_zero(out);
  arb_one(power.v);
  for (int i = 0; i <= p.Degree(); ++i) {
    arb_set_fmpz(c.v, p.Raw()->coeffs + i);
    arb_abs(c.v, c.v);
    arb_mul(term.v, c.v, power.v, precision);
    arb_add(out, out, term.v, precision);
    arb_mul(power.v, power.v, x, precision);
  }
}

// Whether |Im k| at the point t is no more than the rounding of the
// coefficients can make it: 8 (n + m) units of roundoff of (sum |d_i|
// |t|^i + |k| sum |n_i| |t|^i) / |N(t)|, the first-order change of
// -D(t)/N(t) under relative changes of that size in the coefficients.
Verdict RealWithinRounding(const acb_t k, const System& s, const acb_t t, long precision) {
  Real modulus, bound, other, magnitude, tol, im;
  Cplx n;
  acb_abs(modulus.v, t, precision);
  AbsoluteValueBound(bound.v, s.Den1, modulus.v, precision);
  AbsoluteValueBound(other.v, s.Num1, modulus.v, precision);
  acb_abs(magnitude.v, k, precision);
  arb_mul(other.v, other.v, magnitude.v, precision);
  arb_add(bound.v, bound.v, other.v, precision);
  arb_fmpz_poly_evaluate_acb(n.v, s.Num1.Raw(), t, precision);
  acb_abs(other.v, n.v, precision);
  arb_div(tol.v, bound.v, other.v, precision);
  arb_mul_ui(tol.v, tol.v, static_cast<ulong>(8 * (s.Den1.Degree() + s.Num1.Degree())), precision);
  arb_mul_2exp_si(tol.v, tol.v, 1 - kFloatDigits);
  arb_abs(im.v, acb_imagref(k));
  if (arb_le(im.v, tol.v)) return Verdict::Yes;
  if (arb_gt(im.v, tol.v)) return Verdict::No;
  return Verdict::Unsure;
}

// The resultant's coefficients grow as the degrees times the bits of the
// inputs; beyond about a million bit-products it costs more than the
// whole analysis may.
bool ResultantWithinBound(const IntegerPoly& r, const System& s) {
  const long bits =
      std::max({std::labs(fmpz_poly_max_bits(r.Raw())), std::labs(fmpz_poly_max_bits(s.Den1.Raw())),
                std::labs(fmpz_poly_max_bits(s.Num1.Raw()))});
  const long degrees = r.Degree() + std::max(s.Den1.Degree(), s.Num1.Degree());
  return bits * degrees * degrees <= 1000000;
}

// The breakaway points: the roots of N D' - N' D (of the reduced system)
// that are neither poles nor zeros and whose gain is real and in range.
std::vector<Found> Breakaways(const System& s, bool& certified) {
  const IntegerPoly r = WithoutRootsOf(
      SquarefreePart(s.Num1 * Derivative(s.Den1) - Derivative(s.Num1) * s.Den1), s.Den1 * s.Num1);
  if (r.Degree() < 1) return {};
  const GainRatio ratio{s.Den1, s.Num1};
  std::unique_ptr<RootEnclosures> gains;  // the roots of the resultant, made when needed
  std::unique_ptr<RootEnclosures> enc;
  std::vector<Found> found;
  bool done = false;
  for (long precision : WorkingPrecisions()) {
    if (enc && s.OutOfTime()) break;
    enc = std::make_unique<RootEnclosures>(r, precision, enc.get());
    found.clear();
    done = enc->Isolated();
    for (int i = 0; i < enc->Count() && done; ++i) {
      if (s.OutOfTime()) {
        done = false;
        break;
      }
      Cplx k;
      GainBall(k.v, ratio, enc->At(i), precision);
      Real realGain;
      arb_set(realGain.v, acb_realref(k.v));
      if (!enc->IsReal(i) && !arb_contains_zero(acb_imagref(k.v))) {
        // A complex breakaway's gain is real only by a symmetry of the
        // system, which rounding its coefficients breaks: a gain whose
        // imaginary part is within that rounding counts as real.
        const Verdict v = RealWithinRounding(k.v, s, enc->At(i), precision);
        if (v == Verdict::No) continue;
        if (v == Verdict::Unsure) {
          done = false;
          break;
        }
      } else if (!enc->IsReal(i)) {
        // A wide gain ball first needs more precision; a narrow one that
        // still holds a real gain is decided by the resultant, when its
        // size is within the work bound.
        if (!NarrowEnough(k.v) || !ResultantWithinBound(r, s)) {
          done = false;
          break;
        }
        // The gain may be real: it is one of the resultant's roots, and
        // real when the one root its ball meets is real.
        if (!gains || gains->Precision() < precision) {
          gains = std::make_unique<RootEnclosures>(
              SquarefreePart(GainsAtRootsOf(r, s.Den1, s.Num1)), precision, gains.get());
        }
        int meets = 0, which = -1;
        for (int j = 0; j < gains->Count(); ++j)
          if (acb_overlaps(gains->At(j), k.v)) {
            ++meets;
            which = j;
          }
        if (!gains->Isolated() || meets > 1) {
          done = false;
          break;
        }
        if (meets == 0 || !gains->IsReal(which)) continue;
        arb_set(realGain.v, acb_realref(gains->At(which)));
      }
      const Verdict v = GainInRange(realGain.v, s, ratio, *enc, i, precision);
      if (v == Verdict::Unsure) {
        done = false;
        break;
      }
      if (v == Verdict::No) continue;
      const RoundedComplex at = Rounded(enc->At(i));
      const RoundedReal gain = Rounded(realGain.v);
      if (!at.Certified || !gain.Certified) done = false;
      found.push_back({enc->IsReal(i) ? CFloat(at.Value.real(), 0) : at.Value, gain.Value});
    }
    if (done) break;
  }
  if (!done) certified = false;
  SortByPoint(found);
  return found;
}

// ---- Boundary crossings ------------------------------------------------

Rational GainAtPoint(const IntegerPoly& den, const IntegerPoly& num, const Rational& x,
                     bool& defined) {
  const Rational d = ValueAt(den, x), n = ValueAt(num, x);
  defined = n.Sign() != 0 && d.Sign() != 0;
  Rational k;
  if (defined) {
    fmpq_div(k.Raw(), d.Raw(), n.Raw());
    fmpq_neg(k.Raw(), k.Raw());
  }
  return k;
}

bool RationalInRange(const Rational& k, const Range& range) {
  const int sign = k.Sign();
  if (sign != range.Sign) return false;
  return range.Sign > 0 ? !(range.Exact < k) : !(k < range.Exact);
}

// A gain that splits the gain range for the stability test: exact, or the
// enclosure of an algebraic gain.
struct Break {
  std::unique_ptr<Real> Ball;
  bool Exact = false;
  Rational Value;
};

// The crossings w > 0 of den + k num with the imaginary axis, as (w, gain),
// and their gain enclosures as stability breaks. num(jw)/den(jw) is real
// there: with p(jw) = pe(u) + jw po(u), u = w^2, Im den(jw) conj(num(jw))
// = w (do ne - de no)(u). Each positive real root u gives w = sqrt(u) at
// the gain -(de ne + u do no)/(ne^2 + u no^2).
void PositiveAxisCrossings(const System& s, const IntegerPoly& den, const IntegerPoly& num,
                           std::vector<std::pair<Float, Float>>& points, std::vector<Break>& breaks,
                           bool& certified) {
  const IntegerPoly de = EvenPart(den), dn = OddPart(den), ne = EvenPart(num), no = OddPart(num);
  const IntegerPoly u{0, 1};
  const IntegerPoly numSquare = ne * ne + u * no * no, denSquare = de * de + u * dn * dn;
  IntegerPoly e = dn * ne - de * no;
  if (e.IsZero()) return;  // num/den real on the whole axis: a constant ratio
  e = WithoutRootsOf(WithoutRootsOf(e, numSquare), denSquare);
  TakeOutPowersOfS(e);
  e = SquarefreePart(e);
  if (e.Degree() < 1) return;
  const GainRatio ratio{de * ne + u * dn * no, numSquare};
  std::unique_ptr<RootEnclosures> enc;
  bool done = false;
  std::vector<std::pair<Float, Float>> here;
  std::vector<Break> hereBreaks;
  for (long precision : WorkingPrecisions()) {
    if (enc && s.OutOfTime()) break;
    enc = std::make_unique<RootEnclosures>(e, precision, enc.get());
    here.clear();
    hereBreaks.clear();
    done = enc->Isolated();
    for (int i = 0; i < enc->Count() && done; ++i) {
      if (s.OutOfTime()) {
        done = false;
        break;
      }
      if (!enc->IsReal(i)) {
        if (arb_contains_zero(acb_imagref(enc->At(i)))) done = false;
        continue;
      }
      const arb_struct* root = acb_realref(enc->At(i));
      if (arb_is_negative(root)) continue;
      if (!arb_is_positive(root)) {
        done = false;
        continue;
      }
      Cplx k;
      GainBall(k.v, ratio, enc->At(i), precision);
      const Verdict v = GainInRange(acb_realref(k.v), s, ratio, *enc, i, precision);
      if (v == Verdict::Unsure) {
        done = false;
        break;
      }
      if (v == Verdict::No) continue;
      Real w;
      arb_sqrt(w.v, root, precision);
      const RoundedReal omega = Rounded(w.v), gain = Rounded(acb_realref(k.v));
      if (!omega.Certified || !gain.Certified) done = false;
      here.emplace_back(omega.Value, gain.Value);
      Break b;
      b.Ball = std::make_unique<Real>();
      arb_set(b.Ball->v, acb_realref(k.v));
      hereBreaks.push_back(std::move(b));
    }
    if (done) break;
  }
  if (!done) certified = false;
  points.insert(points.end(), here.begin(), here.end());
  for (Break& b : hereBreaks) breaks.push_back(std::move(b));
}

void AddExactBreak(std::vector<Break>& breaks, const Rational& k) {
  Break b;
  b.Exact = true;
  b.Value = k;
  breaks.push_back(std::move(b));
}

// ---- Stable gains ------------------------------------------------------

// The gain intervals of the range on which `stable` holds at a rational
// gain. The breaks split the range into pieces, each decided at a rational
// gain inside it; two stable neighbours are joined where the exact break
// between them is stable too (a break from a crossing never is: a root is
// on the boundary there).
template <class Stable>
std::vector<GainInterval> StableIntervals(std::vector<Break>& breaks, const Range& range,
                                          Stable stable) {
  std::vector<GainInterval> intervals;
  const long precision = WorkingPrecisions().back();
  if (range.Limit == 0) {
    if (stable(Rational(0, 1))) intervals.push_back({0, 0});
    return intervals;
  }
  // The ends 0 and K, then the breaks strictly inside.
  std::vector<Break> points;
  AddExactBreak(points, Rational(0, 1));
  AddExactBreak(points, range.Exact);
  for (Break& b : breaks) {
    if (b.Exact && (b.Value.Sign() != range.Sign || !RationalInRange(b.Value, range) ||
                    b.Value == range.Exact))
      continue;
    points.push_back(std::move(b));
  }
  for (Break& b : points)
    if (b.Exact) {
      b.Ball = std::make_unique<Real>();
      arb_set_fmpq(b.Ball->v, b.Value.Raw(), precision);
    }
  std::stable_sort(points.begin(), points.end(), [](const Break& a, const Break& b) {
    return arf_cmp(arb_midref(a.Ball->v), arb_midref(b.Ball->v)) < 0;
  });
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Break &lo = points[i], &hi = points[i + 1];
    if (!arb_lt(lo.Ball->v, hi.Ball->v)) continue;  // narrower than the enclosures
    if (!stable(Between(lo.Ball->v, hi.Ball->v))) continue;
    const Float from = lo.Exact ? NearestFloat(lo.Value) : Rounded(lo.Ball->v).Value;
    const Float to = hi.Exact ? NearestFloat(hi.Value) : Rounded(hi.Ball->v).Value;
    if (!intervals.empty() && intervals.back().To == from && lo.Exact && stable(lo.Value))
      intervals.back().To = to;
    else
      intervals.push_back({from + 0, to + 0});
  }
  return intervals;
}

// ---- The whole analysis ------------------------------------------------

void AnalyseS(const System& s, LocusAnalysis& a, std::vector<Break>& breaks, bool& certified) {
  std::vector<std::pair<Float, Float>> points;
  PositiveAxisCrossings(s, s.Den1, s.Num1, points, breaks, certified);
  bool defined = false;
  const Rational atZero = GainAtPoint(s.Den1, s.Num1, Rational(0, 1), defined);
  if (defined && RationalInRange(atZero, s.Gains)) {
    points.emplace_back(0, NearestFloat(atZero));
    AddExactBreak(breaks, atZero);
  }
  std::sort(points.begin(), points.end());
  for (const auto& [w, k] : points) a.ImaginaryAxisCrossings.push_back({w, k});
}

void AnalyseZ(const System& s, LocusAnalysis& a, std::vector<Break>& breaks, bool& certified) {
  // |z| = 1 is the imaginary axis of s = (z - 1)/(z + 1): z = (1 + jw)/(1 - jw).
  const int n = s.Den1.Degree();
  std::vector<std::pair<Float, Float>> points;
  PositiveAxisCrossings(s, Bilinear(s.Den1, n), Bilinear(s.Num1, n), points, breaks, certified);
  std::vector<GainPoint> list;
  const long precision = 4 * kFloatDigits;
  for (const auto& [w, k] : points) {
    // z = (1 - w^2 + 2jw)/(1 + w^2), from the Float w: its own rounding
    // is below an ulp of z's parts.
    Real ww, one, re, im;
    SetBall(ww.v, w);
    arb_sqr(one.v, ww.v, precision);
    arb_add_ui(one.v, one.v, 1, precision);
    arb_sqr(re.v, ww.v, precision);
    arb_neg(re.v, re.v);
    arb_add_ui(re.v, re.v, 1, precision);
    arb_div(re.v, re.v, one.v, precision);
    arb_mul_2exp_si(im.v, ww.v, 1);
    arb_div(im.v, im.v, one.v, precision);
    const Float x = Rounded(re.v).Value, y = Rounded(im.v).Value;
    list.push_back({{x, -y}, k});
    list.push_back({{x, y}, k});
  }
  for (long at : {1L, -1L}) {
    bool defined = false;
    const Rational k = GainAtPoint(s.Den1, s.Num1, Rational(at, 1), defined);
    if (defined && RationalInRange(k, s.Gains)) {
      list.push_back({{static_cast<Float>(at), 0}, NearestFloat(k)});
      AddExactBreak(breaks, k);
    }
  }
  std::sort(list.begin(), list.end(), [](const GainPoint& x, const GainPoint& y) {
    return std::atan2(x.S.Im, x.S.Re) < std::atan2(y.S.Im, y.S.Re);
  });
  a.UnitCircleCrossings = list;
}

}  // namespace

Float NormalDegrees(Float deg) {
  Float a = std::fmod(deg, Float(360));
  if (a <= -180) a += 360;
  if (a > 180) a -= 360;
  return a + 0;  // no -0
}

std::optional<Float> DampingRatio(Complex s) {
  const Float r = std::hypot(s.Re, s.Im);
  if (r == 0) return std::nullopt;
  return -s.Re / r;
}

std::optional<Float> NaturalFrequency(Complex s) {
  const Float r = std::hypot(s.Re, s.Im);
  if (r == 0) return std::nullopt;
  return r;
}

std::future<LocusAnalysis> AnalyseBeside(const RealPoly& num, const RealPoly& den,
                                         Float gainLimit) {
  return HandedOver([num, den, gainLimit] { return Analyse(num, den, gainLimit); });
}

PointGain GainAt(const RealPoly& num, const RealPoly& den, Complex s) {
  FreeCachesAtThreadEnd();
  PointGain g{
      s, PointKind::Point, std::nullopt, std::nullopt, DampingRatio(s), NaturalFrequency(s)};
  if (!std::isfinite(s.Re) || !std::isfinite(s.Im)) return g;
  const ExactPair exact = ExactOf(num, den);
  // D(s) and N(s) exactly: s, like every coefficient, is a dyadic number.
  Cplx at, d, n;
  SetBall(acb_realref(at.v), s.Re);
  SetBall(acb_imagref(at.v), s.Im);
  arb_fmpz_poly_evaluate_acb(d.v, exact.Den.Raw(), at.v, ARF_PREC_EXACT);
  arb_fmpz_poly_evaluate_acb(n.v, exact.Num.Raw(), at.v, ARF_PREC_EXACT);
  // A pole or zero is also a point where p(s) is no larger than the
  // rounding of p's coefficients can make it (a relative backward error of
  // a few units of roundoff): s is then a root of the system as entered,
  // and the angle of -D/N there is noise.
  auto isRoot = [&](const IntegerPoly& p, const acb_t value) {
    if (acb_is_zero(value)) return true;
    const long precision = 4 * kFloatDigits;
    Real size, bound, term, power, modulus, c;
    acb_abs(modulus.v, at.v, precision);
    arb_one(power.v);
    for (int i = 0; i <= p.Degree(); ++i) {
      arb_set_fmpz(c.v, p.Raw()->coeffs + i);
      arb_abs(c.v, c.v);
      arb_mul(term.v, c.v, power.v, precision);
      arb_add(bound.v, bound.v, term.v, precision);
      arb_mul(power.v, power.v, modulus.v, precision);
    }
    arb_mul_ui(bound.v, bound.v, 4, precision);
    arb_mul_2exp_si(bound.v, bound.v, 1 - kFloatDigits);
    acb_abs(size.v, value, precision);
    return arb_le(size.v, bound.v) != 0;
  };
  const bool pole = isRoot(exact.Den, d.v), zero = isRoot(exact.Num, n.v);
  if (pole || zero) {
    g.Kind = pole && zero ? PointKind::PoleAndZero : pole ? PointKind::Pole : PointKind::Zero;
    if (pole && !zero) g.Gain = 0;
    return g;
  }
  const long precision = 4 * kFloatDigits;
  Cplx c;
  acb_div(c.v, d.v, n.v, precision);
  acb_neg(c.v, c.v);
  Real magnitude, angle;
  acb_abs(magnitude.v, c.v, precision);
  acb_arg(angle.v, c.v, precision);
  g.Gain = Rounded(magnitude.v).Value;
  g.MissDeg = NormalDegrees(Rounded(angle.v).Value * kDegreesPerRadian);
  return g;
}

LocusAnalysis Analyse(const RealPoly& numIn, const RealPoly& denIn, Float gainLimit) {
  FreeCachesAtThreadEnd();
  LocusAnalysis a;
  a.GainSign = gainLimit < 0 ? -1 : 1;
  const RealPoly numT = Trimmed(numIn), denT = Trimmed(denIn);
  const int n = Degree(denT), m = Degree(numT);
  if (n < 1 || m > n || !std::isfinite(gainLimit)) return a;
  for (const RealPoly* p : {&numT, &denT})
    for (Float c : *p)
      if (!std::isfinite(c)) return a;

  ExactPair exact = ExactOf(numT, denT);
  System s;
  s.Num = exact.Num;
  s.Den = exact.Den;
  s.Gains = {a.GainSign, gainLimit, ExactOf(gainLimit)};
  if (m < 0) {
    // N = 0: no locus; the loop is D at every gain.
    s.DenFactors = IsolatedFactors(s.Den, s.WorkBound);
    a.Poles = RootList(s.DenFactors, a.Certified);
    const bool stable = HurwitzStable(s.Den), stableZ = SchurStable(s.Den);
    const Float lo = std::min(Float(0), gainLimit) + 0, hi = std::max(Float(0), gainLimit) + 0;
    if (stable) a.StableGains.push_back({lo, hi});
    if (stableZ) a.StableGainsZ.push_back({lo, hi});
    return a;
  }
  s.Common = Gcd(s.Num, s.Den);
  s.Num1 = Quotient(s.Num, s.Common);
  s.Den1 = Quotient(s.Den, s.Common);
  a.Branches = n;
  a.BranchesToZeros = m;
  a.BranchesToInfinity = n - m;

  // A root passes through infinity where the leading coefficient of
  // D + k N vanishes: a break of both stability tests.
  std::vector<Break> sBreaks, zBreaks;
  if (m == n) {
    Rational through;
    fmpq_set_fmpz_frac(through.Raw(), s.Den.Raw()->coeffs + n, s.Num.Raw()->coeffs + n);
    fmpq_neg(through.Raw(), through.Raw());
    AddExactBreak(sBreaks, through);
    AddExactBreak(zBreaks, through);
  }

  // The breakaways, the s-plane and the z-plane read N, D and their
  // reduced forms only, and each fills items of its own: they run side by
  // side from here, while this thread isolates the poles and zeros and
  // does the asymptotes, the segments and the angles.
  bool breakawaysCertified = true, sCertified = true, zCertified = true;
  Beside breakaways = Concurrently([&] {
    for (const Found& f : Breakaways(s, breakawaysCertified))
      a.Breakaway.push_back({ToComplex(f.At), f.Gain});
  });
  Beside sPlane = Concurrently([&] {
    AnalyseS(s, a, sBreaks, sCertified);
    a.StableGains = StableIntervals(sBreaks, s.Gains, [&](const Rational& k) {
      return HurwitzStable(PlusMultiple(s.Den, k, s.Num));
    });
  });
  Beside zPlane = Concurrently([&] {
    AnalyseZ(s, a, zBreaks, zCertified);
    a.StableGainsZ = StableIntervals(zBreaks, s.Gains, [&](const Rational& k) {
      return SchurStable(PlusMultiple(s.Den, k, s.Num));
    });
  });

  s.DenFactors = IsolatedFactors(s.Den, s.WorkBound);
  a.Poles = RootList(s.DenFactors, a.Certified);
  s.NumFactors = IsolatedFactors(s.Num, s.WorkBound);
  a.Zeros = RootList(s.NumFactors, a.Certified);
  if (s.Common.Degree() > 0) {
    a.Cancelled = RootList(IsolatedFactors(s.Common, s.WorkBound), a.Certified);
    s.Num1Factors = IsolatedFactors(s.Num1, s.WorkBound);
    s.Den1Factors = IsolatedFactors(s.Den1, s.WorkBound);
  } else {
    s.Num1Factors = s.NumFactors;
    s.Den1Factors = s.DenFactors;
  }
  if (n > m) a.Asymptote = AsymptotesOf(s);
  a.RealAxisSegments = RealAxisSegments(s, s.Certified);
  auto outOfTime = [&] { return s.OutOfTime(); };
  a.Departure = EndAngles(s.Den1Factors, s.Den1, s.Num1, a.GainSign, s.Certified, outOfTime);
  a.Arrival = EndAngles(s.Num1Factors, s.Num1, s.Den1, a.GainSign, s.Certified, outOfTime);
  breakaways.Get();
  sPlane.Get();
  zPlane.Get();
  s.Certified = s.Certified && breakawaysCertified && sCertified && zCertified;
  a.Certified = a.Certified && s.Certified;
  return a;
}

}  // namespace tarq
