#include "numeric/fallback.h"

#include <algorithm>
#include <atomic>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <type_traits>

namespace tarq {

namespace {

// Long double in both builds: the sizes of the final steps, and a multiple
// root's refinement on its derivative, want more than double's precision
// in the double build.
using Wide = long double;

// A complex number for the iteration: plain operations, no NaN recovery.
template <class T>
struct Z {
  T re = 0, im = 0;
};
template <class T>
Z<T> operator+(Z<T> a, Z<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
Z<T> operator-(Z<T> a, Z<T> b) {
  return {a.re - b.re, a.im - b.im};
}
template <class T>
Z<T> operator*(Z<T> a, Z<T> b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
template <class T>
T Norm(Z<T> a) {
  return a.re * a.re + a.im * a.im;
}
template <class T>
T Abs(Z<T> a) {
  return std::sqrt(Norm(a));
}
template <class T>
bool Finite(Z<T> a) {
  return std::isfinite(a.re) && std::isfinite(a.im);
}
// 1/d through the conjugate; infinite or NaN parts where d is 0.
template <class T>
Z<T> Reciprocal(Z<T> d) {
  const T inverse = 1 / Norm(d);  // one division, not two
  return {d.re * inverse, -d.im * inverse};
}
template <class T>
Z<T> Divide(Z<T> a, Z<T> b) {
  return a * Reciprocal(b);
}

template <class T>
using Coefficients = std::array<Z<T>, MaxOrder + 1>;
template <class T>
using Roots = std::array<Z<T>, MaxOrder + 1>;

template <class T>
struct Horner {
  Z<T> p, dp;
  T bound;  // sum of |a_i| |z|^i: the scale of the rounding error of p
};

template <class T>
using Sizes = std::array<T, MaxOrder + 1>;

// Evaluate at the N points z[0..N-1] side by side, each with the
// operations it has alone (one point's chain of dependent steps leaves
// most of the arithmetic units idle).
template <class T, int N>
void EvaluateAt(const Coefficients<T>& a, const std::array<T, MaxOrder + 1>& size, int m,
                const Z<T>* z, Horner<T>* out) {
  Z<T> p[N], dp[N];
  T r[N], bound[N];
  for (int l = 0; l < N; ++l) p[l] = a[m], dp[l] = {}, r[l] = Abs(z[l]), bound[l] = size[m];
  for (int i = m - 1; i >= 0; --i)
    for (int l = 0; l < N; ++l) {
      dp[l] = dp[l] * z[l] + p[l];
      p[l] = p[l] * z[l] + a[i];
      bound[l] = bound[l] * r[l] + size[i];
    }
  for (int l = 0; l < N; ++l) out[l] = {p[l], dp[l], bound[l]};
}

// Four points in the lanes of one vector register: every lane runs the
// operations of one point alone, in the same order, so each value is the
// bits it has alone (the vector forms are written as the scalar ones, so
// that the compiler fuses their multiply-adds alike). Chosen at run time
// where the machine has AVX2.
#if defined(__x86_64__) || defined(__i386__)
#define TARQ_HAS_LANES 1
using Lanes = double __attribute__((vector_size(32)));
#define TARQ_PLAIN_LANES [[maybe_unused]] __attribute__((target("avx2"), always_inline)) inline
#define TARQ_FUSED_LANES [[maybe_unused]] __attribute__((target("avx2,fma"), always_inline)) inline
std::atomic<bool> lanesAllowed{true};
bool MachineHasLanes() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && lanesAllowed.load(std::memory_order_relaxed);
}
#else
#define TARQ_HAS_LANES 0
std::atomic<bool> lanesAllowed{true};
bool MachineHasLanes() { return false; }
#endif

#if TARQ_HAS_LANES
// A complex number in lanes; its operations those of Z, for the plain
// (AVX2) and the fused (AVX2 with FMA) forms.
struct ZL {
  Lanes re, im;
};
#define TARQ_LANE_OPERATIONS(ATTRIBUTE)                                                            \
  ATTRIBUTE ZL Add(ZL a, ZL b) { return {a.re + b.re, a.im + b.im}; }                              \
  ATTRIBUTE ZL Mul(ZL a, ZL b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }  \
  ATTRIBUTE Lanes Sqrt(Lanes x) { return Lanes(_mm256_sqrt_pd(__m256d(x))); }                      \
  ATTRIBUTE Lanes AbsL(ZL a) { return Sqrt(a.re * a.re + a.im * a.im); }                           \
  ATTRIBUTE ZL Load(const Z<double>* z) {                                                          \
    return {Lanes{z[0].re, z[1].re, z[2].re, z[3].re}, Lanes{z[0].im, z[1].im, z[2].im, z[3].im}}; \
  }                                                                                                \
  ATTRIBUTE ZL Broadcast(Z<double> c) {                                                            \
    return {Lanes{c.re, c.re, c.re, c.re}, Lanes{c.im, c.im, c.im, c.im}};                         \
  }                                                                                                \
  ATTRIBUTE Lanes Broadcast(double c) { return Lanes{c, c, c, c}; }                                \
  ATTRIBUTE void TwoSum(Lanes a, Lanes b, Lanes& s, Lanes& e) {                                    \
    s = a + b;                                                                                     \
    const Lanes bb = s - a;                                                                        \
    e = (a - (s - bb)) + (b - bb);                                                                 \
  }
namespace plain {
TARQ_LANE_OPERATIONS(TARQ_PLAIN_LANES)
}  // namespace plain
namespace fused {
TARQ_LANE_OPERATIONS(TARQ_FUSED_LANES)
TARQ_FUSED_LANES Lanes Fma(Lanes a, Lanes b, Lanes c) {
  return Lanes(_mm256_fmadd_pd(__m256d(a), __m256d(b), __m256d(c)));
}
// FusedMultiplyAdd in lanes.
TARQ_FUSED_LANES ZL MulAdd(ZL a, ZL b, ZL c) {
  return {Fma(a.re, b.re, -(a.im * b.im)) + c.re, Fma(a.re, b.im, a.im * b.re) + c.im};
}
}  // namespace fused
#undef TARQ_LANE_OPERATIONS

// EvaluateAt<double, 4 N> in N vectors of lanes side by side (one vector's
// chain of dependent steps leaves most of the arithmetic units idle).
template <int N>
__attribute__((target("avx2"))) void EvaluateLanes(const Coefficients<double>& a,
                                                   const std::array<double, MaxOrder + 1>& size,
                                                   int m, const Z<double>* z, Horner<double>* out) {
  using namespace plain;
  ZL at[N], p[N], dp[N];
  Lanes r[N], bound[N];
  for (int v = 0; v < N; ++v) {
    at[v] = Load(z + 4 * v);
    p[v] = Broadcast(a[m]), dp[v] = {Broadcast(0.0), Broadcast(0.0)};
    r[v] = AbsL(at[v]);
    bound[v] = Broadcast(size[m]);
  }
  for (int i = m - 1; i >= 0; --i)
    for (int v = 0; v < N; ++v) {
      dp[v] = Add(Mul(dp[v], at[v]), p[v]);
      p[v] = Add(Mul(p[v], at[v]), Broadcast(a[i]));
      bound[v] = bound[v] * r[v] + Broadcast(size[i]);
    }
  for (int v = 0; v < N; ++v)
    for (int l = 0; l < 4; ++l)
      out[4 * v + l] = {{p[v].re[l], p[v].im[l]}, {dp[v].re[l], dp[v].im[l]}, bound[v][l]};
}
#endif

// EvaluateAt<T, 4>, in lanes where the machine has them.
template <class T>
void Evaluate4(const Coefficients<T>& a, const std::array<T, MaxOrder + 1>& size, int m,
               const Z<T>* z, Horner<T>* out) {
#if TARQ_HAS_LANES
  if constexpr (std::is_same_v<T, double>)
    if (MachineHasLanes()) return EvaluateLanes<1>(a, size, m, z, out);
#endif
  EvaluateAt<T, 4>(a, size, m, z, out);
}

// Runs `four` (which evaluates four points) on the last 1..3 points of a
// set, the lanes left over filled with the last point again: each lane's
// value is its own point's alone.
template <class Value, class Point, class Four>
void EvaluateRest(const Point* z, int rest, Value* out, Four four) {
  Point at[4];
  Value found[4];
  for (int l = 0; l < 4; ++l) at[l] = z[std::min(l, rest - 1)];
  four(at, found);
  std::copy(found, found + rest, out);
}

template <class T>
Horner<T> Evaluate(const Coefficients<T>& a, const std::array<T, MaxOrder + 1>& size, int m,
                   Z<T> z) {
  Horner<T> h;
  EvaluateAt<T, 1>(a, size, m, &z, &h);
  return h;
}

// The value and bound of Evaluate alone, computed as it computes them, for
// the callers that need no derivative.
template <class T>
Horner<T> EvaluateValue(const Coefficients<T>& a, const std::array<T, MaxOrder + 1>& size, int m,
                        Z<T> z) {
  Z<T> p = a[m];
  const T r = Abs(z);
  T bound = size[m];
  for (int i = m - 1; i >= 0; --i) {
    p = p * z + a[i];
    bound = bound * r + size[i];
  }
  return {p, {}, bound};
}

// One Aberth update of root k from its value p and derivative dp, the
// correction in w; false when it nudged the root aside instead (two
// iterates met, or the derivative vanished).
template <class T>
bool AberthUpdate(Roots<T>& z, int m, int k, Z<T> p, Z<T> dp, Z<T> nudge, Z<T>& w) {
  Z<T> sum{};
  for (int j = 0; j < m; ++j)
    if (j != k) sum = sum + Reciprocal(z[k] - z[j]);
  const Z<T> denom = dp * Reciprocal(p) - sum;
  const T n = Norm(denom);
  if (n == 0 || !std::isfinite(n) || !Finite(sum)) {
    z[k] = z[k] + nudge;
    return false;
  }
  w = Reciprocal(denom);
  z[k] = z[k] - w;
  return true;
}

// Aberth–Ehrlich iteration on a (degree m, a[0] != 0) from z, updating each
// root in turn; true when every root converged within `iterations` sweeps.
// A root has converged when its value is within the rounding error of the
// evaluation or its correction is below the precision of T. error[k] gets
// |p| plus the rounding error at root k's last evaluation.
template <class T>
bool Aberth(const Coefficients<T>& a, int m, Roots<T>& z, int iterations, Sizes<T>& error) {
  constexpr T eps = std::numeric_limits<T>::epsilon();
  Sizes<T> size{};
  for (int i = 0; i <= m; ++i) size[i] = Abs(a[i]);
  const T scale = std::pow(size[0] / size[m], T(1) / static_cast<T>(m));
  const Z<T> nudge{scale * eps * 1024 + eps, scale * eps * 512 + eps};
  std::array<bool, MaxOrder + 1> done{};
  std::array<Horner<T>, MaxOrder + 1> value;
  for (int iteration = 0; iteration < iterations; ++iteration) {
    // A root's value depends on that root alone, which only its own update
    // moves: the sweep's values are all taken first, four roots at a time.
    std::array<int, MaxOrder + 1> going{};
    std::array<Z<T>, MaxOrder + 1> at{};
    int count = 0;
    for (int k = 0; k < m; ++k)
      if (!done[k]) going[count] = k, at[count++] = z[k];
    std::array<Horner<T>, MaxOrder + 1> found;
    int j = 0;
#if TARQ_HAS_LANES
    if constexpr (std::is_same_v<T, double>)
      if (MachineHasLanes())
        for (; j + 8 <= count; j += 8) EvaluateLanes<2>(a, size, m, &at[j], &found[j]);
#endif
    for (; j + 4 <= count; j += 4) Evaluate4(a, size, m, &at[j], &found[j]);
    if (std::is_same_v<T, double> && MachineHasLanes() && j < count)
      EvaluateRest(&at[j], count - j, &found[j], [&](const Z<T>* four, Horner<T>* values) {
        Evaluate4(a, size, m, four, values);
      });
    else
      for (; j < count; ++j) found[j] = Evaluate(a, size, m, at[j]);
    for (j = 0; j < count; ++j) value[going[j]] = found[j];
    bool all = true;
    for (int k = 0; k < m; ++k) {
      if (done[k]) continue;
      const Horner<T>& h = value[k];
      if (!std::isfinite(h.bound)) return false;
      error[k] = Abs(h.p) + 4 * eps * h.bound;
      const T limit = 8 * eps * h.bound;
      if (Norm(h.p) <= limit * limit) {
        done[k] = true;
        continue;
      }
      all = false;
      Z<T> w;
      if (AberthUpdate(z, m, k, h.p, h.dp, nudge, w) && Norm(w) <= 16 * eps * eps * Norm(z[k]))
        done[k] = true;
    }
    if (all) return true;
  }
  return std::all_of(done.begin(), done.begin() + m, [](bool d) { return d; });
}

// A circle whose radius is the geometric mean of the roots' sizes, turned
// off the axes so that no start is real or symmetric to another.
template <class T>
void ColdStart(const Coefficients<T>& a, int m, Roots<T>& z) {
  const T radius = std::pow(Abs(a[0]) / Abs(a[m]), T(1) / static_cast<T>(m));
  for (int k = 0; k < m; ++k) {
    const T angle = 2 * std::numbers::pi_v<T> * static_cast<T>(k) / static_cast<T>(m) + T(0.7);
    z[k] = {radius * std::cos(angle), radius * std::sin(angle)};
  }
}

// The m starts taken from `start`: the ones nearest 0 are left out when it
// holds more (they became the roots at exactly 0). Real starts, and starts
// that coincide, are moved a little off the axis and apart: with real
// coefficients a real iterate stays real, and Aberth's correction needs
// distinct iterates. False when there are too few finite starts.
template <class T>
bool WarmStart(std::span<const Complex> start, int m, Roots<T>& z) {
  if (static_cast<int>(start.size()) < m) return false;
  std::array<int, MaxOrder + 1> order{};
  const int count = std::min(static_cast<int>(start.size()), MaxOrder);
  for (int k = 0; k < count; ++k) {
    if (IsNoRoot(start[k])) return false;
    order[k] = k;
  }
  // Keep the m largest, in their original order (all of them, as a rule).
  std::array<bool, MaxOrder + 1> keep{};
  if (count == m) {
    std::fill(keep.begin(), keep.begin() + m, true);
  } else {
    std::array<int, MaxOrder + 1> bySize = order;
    std::stable_sort(bySize.begin(), bySize.begin() + count,
                     [&](int x, int y) { return CAbs(start[x]) > CAbs(start[y]); });
    for (int k = 0; k < m; ++k) keep[bySize[k]] = true;
  }
  int j = 0;
  for (int k = 0; k < count; ++k)
    if (keep[k]) z[j++] = {static_cast<T>(start[k].Re), static_cast<T>(start[k].Im)};
  for (int k = 0; k < m; ++k) {
    const T nudge = T(1e-6) * (1 + Abs(z[k]));
    if (std::fabs(z[k].im) < nudge) z[k].im += (k % 2 == 0 ? nudge : -nudge);
    for (int i = 0; i < k; ++i)
      if (Norm(z[k] - z[i]) < nudge * nudge) z[k] = z[k] + Z<T>{nudge, nudge * (k + 1)};
  }
  return true;
}

// Error-free transformations in T: a + b = s + e and a * b = p + e exactly
// (Dekker's product, each factor split in two halves).
template <class T>
struct Pair {
  T hi, lo;
};
template <class T>
Pair<T> TwoSum(T a, T b) {
  const T s = a + b;
  const T bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
template <class T>
Pair<T> Split(T a) {
  constexpr int half = (std::numeric_limits<T>::digits + 1) / 2;
  const T factor = std::ldexp(T(1), half) + 1;
  const T c = factor * a;
  const T hi = c - (c - a);
  return {hi, a - hi};
}
// For factors already split.
template <class T>
Pair<T> TwoProduct(T a, const Pair<T>& x, T b, const Pair<T>& y) {
  const T p = a * b;
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// a b + c with the fused multiply-adds written out: the real part's first
// product and the imaginary part's first product fused, as a compiler
// contracting these forms would fuse them. The fused evaluations spell
// every fused operation out and are compiled without contraction, so that
// their values do not depend on the compiler's choice, and the one-point,
// the several-point and the vector forms agree to the bit.
template <class T>
[[gnu::always_inline]] inline Z<T> FusedMultiplyAdd(Z<T> a, Z<T> b, Z<T> c) {
  return {std::fma(a.re, b.re, -(a.im * b.im)) + c.re, std::fma(a.re, b.im, a.im * b.re) + c.im};
}

// p(z) in Float as accurately as if computed in twice its precision
// (compensated Horner: the rounding errors of each step are found exactly
// and carried through a second Horner scheme), p'(z) and p''(z) / 2, and the
// rounding error bound of p'(z). The derivatives need only the precision of
// double (they scale a step that is already near the rounding of Float), so
// they run in double: in the extended build beside the x87 unit, whose
// registers the compensated scheme fills. They are kept in double too (the
// steps that take them in long double widen them where they use them), so
// that the evaluations store and the polish copies no long doubles.
using Derivative = double;
struct Accurate {
  Z<Float> p;
  Z<Derivative> dp, half2;
  Derivative dpBound;
  Derivative size;  // sum of |a_i| |z|^i, the scale of p's rounding error
};
// `sizes` holds |a_i|. With Fused, the products' rounding errors come from
// fused multiply-adds (exact, and a few instructions instead of Dekker's
// splitting); the caller makes sure the machine has them. The scheme runs
// at N points z[0..N-1] side by side, each with the operations it has
// alone: one point's chain of dependent steps leaves most of the
// machine's arithmetic units idle, N of them fill it.
template <bool Fused, int N>
[[gnu::always_inline]] inline void CompensatedHornerAt(const Coefficients<Float>& a,
                                                       const Sizes<Derivative>& sizes, int m,
                                                       const Z<Float>* z, Accurate* out) {
  using T = Float;
  using D = Derivative;
  Pair<T> zr[N], zi[N];
  Z<D> zd[N];
  D r[N];
  Z<T> p[N], error[N];
  Z<D> dp[N], half2[N];
  D dpBound[N], size[N];
  for (int l = 0; l < N; ++l) {
    zr[l] = Split(z[l].re), zi[l] = Split(z[l].im);
    zd[l] = {static_cast<D>(z[l].re), static_cast<D>(z[l].im)};
    if constexpr (Fused)
      r[l] = std::sqrt(std::fma(zd[l].re, zd[l].re, zd[l].im * zd[l].im));
    else
      r[l] = Abs(zd[l]);
    p[l] = a[m], error[l] = {}, dp[l] = {}, half2[l] = {};
    dpBound[l] = 0, size[l] = sizes[m];
  }
  for (int i = m - 1; i >= 0; --i) {
    for (int l = 0; l < N; ++l) {
      const Z<D> pd{static_cast<D>(p[l].re), static_cast<D>(p[l].im)};
      if constexpr (Fused) {
        half2[l] = FusedMultiplyAdd(half2[l], zd[l], dp[l]);
        dp[l] = FusedMultiplyAdd(dp[l], zd[l], pd);
        dpBound[l] = std::fma(dpBound[l], r[l], size[l]);
        size[l] = std::fma(size[l], r[l], sizes[i]);
      } else {
        half2[l] = half2[l] * zd[l] + dp[l];
        dp[l] = dp[l] * zd[l] + pd;
        dpBound[l] = dpBound[l] * r[l] + size[l];
        size[l] = size[l] * r[l] + sizes[i];
      }
      const Z<T> x = p[l], y = z[l];
      Pair<T> p1, p2, p3, p4;
      if constexpr (Fused) {
        p1 = {x.re * y.re, 0}, p2 = {x.im * y.im, 0}, p3 = {x.re * y.im, 0}, p4 = {x.im * y.re, 0};
        p1.lo = std::fma(x.re, y.re, -p1.hi), p2.lo = std::fma(x.im, y.im, -p2.hi);
        p3.lo = std::fma(x.re, y.im, -p3.hi), p4.lo = std::fma(x.im, y.re, -p4.hi);
      } else {
        const Pair<T> pr = Split(x.re), pi = Split(x.im);
        p1 = TwoProduct(x.re, pr, y.re, zr[l]), p2 = TwoProduct(x.im, pi, y.im, zi[l]);
        p3 = TwoProduct(x.re, pr, y.im, zi[l]), p4 = TwoProduct(x.im, pi, y.re, zr[l]);
      }
      const Pair<T> s1 = TwoSum(p1.hi, -p2.hi), s2 = TwoSum(p3.hi, p4.hi);
      const Pair<T> t1 = TwoSum(s1.hi, a[i].re), t2 = TwoSum(s2.hi, a[i].im);
      const Z<T> local{p1.lo - p2.lo + s1.lo + t1.lo, p3.lo + p4.lo + s2.lo + t2.lo};
      if constexpr (Fused)
        error[l] = FusedMultiplyAdd(error[l], y, local);
      else
        error[l] = error[l] * y + local;
      p[l] = {t1.hi, t2.hi};
    }
  }
  constexpr D eps = std::numeric_limits<D>::epsilon();
  for (int l = 0; l < N; ++l)
    out[l] = {p[l] + error[l],
              {dp[l].re, dp[l].im},
              {half2[l].re, half2[l].im},
              4 * static_cast<D>(m) * eps * dpBound[l],
              size[l]};
}

template <bool Fused>
inline Accurate CompensatedHorner(const Coefficients<Float>& a, const Sizes<Derivative>& sizes,
                                  int m, Z<Float> z) {
  Accurate h;
  CompensatedHornerAt<Fused, 1>(a, sizes, m, &z, &h);
  return h;
}

// The extended build's coefficients and point as pairs of doubles (a long
// double's 64 bits split exactly into two doubles), for DoubleDoubleHorner;
// false where double's range cannot hold them exactly.
struct SplitValue {
  double hi, lo;
};
inline bool SplitExactly(Float x, SplitValue& v) {
  v.hi = static_cast<double>(x);
  v.lo = static_cast<double>(x - static_cast<Float>(v.hi));
  return x == 0 || (std::fabs(x) > Float(0x1p-960) && std::fabs(x) < Float(0x1p960));
}

// A polynomial as the accurate evaluation takes it: the coefficients, their
// moduli in double (for the derivatives' bounds) and, for the double-double
// scheme, each coefficient split into two doubles once rather than at every
// evaluation (`fits` false where one does not fit).
struct AccuratePoly {
  Coefficients<Float> a;
  Sizes<Derivative> sizes;
  std::array<SplitValue, MaxOrder + 1> re, im;
  bool fits = true;
};

AccuratePoly MakeAccuratePoly(const Coefficients<Float>& a, int m) {
  AccuratePoly q{a, {}, {}, {}, !std::is_same_v<Float, double>};  // double needs no split
  for (int i = 0; i <= m; ++i) {
    q.sizes[i] = static_cast<Derivative>(Abs(a[i]));
    if (q.fits) q.fits = SplitExactly(a[i].re, q.re[i]) && SplitExactly(a[i].im, q.im[i]);
  }
  return q;
}

// p(z) in double-double arithmetic (106 bits) on fused multiply-adds: in
// the extended build about twice as fast as the compensated scheme on the
// x87 unit, whose eight registers that scheme overflows. p comes back rounded to
// Float, the derivatives as CompensatedHorner gives them. False where the
// coefficients or the point do not fit.
template <class Fma>
inline bool DoubleDoubleHorner(const AccuratePoly& q, int m, Z<Float> z, Fma fma, Accurate& out) {
  using D = double;
  using Pair = SplitValue;
  const auto twoSum = [](D x, D y) {
    const D s = x + y;
    const D b = s - x;
    return Pair{s, (x - (s - b)) + (y - b)};
  };
  const auto quick = [](D s, D e) {
    const D t = s + e;
    return Pair{t, e - (t - s)};
  };
  const auto mul = [&](Pair x, Pair y) {
    const D p = x.hi * y.hi;
    const D e = fma(x.hi, y.hi, -p) + (x.hi * y.lo + x.lo * y.hi);
    return quick(p, e);
  };
  const auto add = [&](Pair x, Pair y) {
    const Pair s = twoSum(x.hi, y.hi);
    return quick(s.hi, s.lo + (x.lo + y.lo));
  };
  const auto negate = [](Pair x) { return Pair{-x.hi, -x.lo}; };
  Pair zr, zi;
  if (!q.fits || !SplitExactly(z.re, zr) || !SplitExactly(z.im, zi)) return false;
  Pair pr = q.re[m], pi = q.im[m];
  const Z<D> zd{zr.hi, zi.hi};
  const D r = Abs(zd);
  Z<D> dp{}, half2{};
  D dpBound = 0, size = q.sizes[m];
  for (int i = m - 1; i >= 0; --i) {
    half2 = half2 * zd + dp;
    dp = dp * zd + Z<D>{pr.hi, pi.hi};
    dpBound = dpBound * r + size;
    size = size * r + q.sizes[i];
    const Pair nr = add(add(mul(pr, zr), negate(mul(pi, zi))), q.re[i]);
    const Pair ni = add(add(mul(pr, zi), mul(pi, zr)), q.im[i]);
    pr = nr, pi = ni;
  }
  if (!std::isfinite(pr.hi) || !std::isfinite(pi.hi) || !std::isfinite(size)) return false;
  constexpr D eps = std::numeric_limits<D>::epsilon();
  out = {{static_cast<Float>(pr.hi) + static_cast<Float>(pr.lo),
          static_cast<Float>(pi.hi) + static_cast<Float>(pi.lo)},
         {dp.re, dp.im},
         {half2.re, half2.im},
         4 * static_cast<D>(m) * eps * dpBound,
         size};
  return true;
}

// The fused forms of several points at once are not vectorized by GCC: its
// vector forms fuse the multiply-adds otherwise than its one-point code
// does, and each point's value must be the bits it has alone.
#if defined(__clang__)
#define TARQ_FUSED_POINTS __attribute__((target("fma")))
#define TARQ_NO_CONTRACTION
#else
#define TARQ_FUSED_POINTS \
  __attribute__((target("fma"), optimize("no-tree-vectorize", "fp-contract=off")))
#define TARQ_NO_CONTRACTION __attribute__((optimize("fp-contract=off")))
#endif

#if TARQ_HAS_LANES
// CompensatedHornerAt<true, 4> of the double build in lanes.
[[maybe_unused]] TARQ_NO_CONTRACTION __attribute__((target("avx2,fma"))) void
FusedCompensatedHornerLanes(const Coefficients<double>& a, const Sizes<double>& sizes, int m,
                            const Z<double>* z, Accurate* out) {
  using namespace fused;
  const ZL y = Load(z), zd = y;
  const Lanes r = Sqrt(Fma(zd.re, zd.re, zd.im * zd.im));
  const Lanes zero = Broadcast(0.0);
  ZL p = Broadcast(a[m]), error{zero, zero}, dp{zero, zero}, half2{zero, zero};
  Lanes dpBound = zero, size = Broadcast(sizes[m]);
  for (int i = m - 1; i >= 0; --i) {
    half2 = MulAdd(half2, zd, dp);
    dp = MulAdd(dp, zd, ZL{p.re, p.im});
    dpBound = Fma(dpBound, r, size);
    size = Fma(size, r, Broadcast(sizes[i]));
    const ZL x = p;
    const Lanes p1 = x.re * y.re, p2 = x.im * y.im, p3 = x.re * y.im, p4 = x.im * y.re;
    const Lanes p1lo = Fma(x.re, y.re, -p1), p2lo = Fma(x.im, y.im, -p2);
    const Lanes p3lo = Fma(x.re, y.im, -p3), p4lo = Fma(x.im, y.re, -p4);
    Lanes s1, s1lo, s2, s2lo, t1, t1lo, t2, t2lo;
    TwoSum(p1, -p2, s1, s1lo), TwoSum(p3, p4, s2, s2lo);
    TwoSum(s1, Broadcast(a[i].re), t1, t1lo), TwoSum(s2, Broadcast(a[i].im), t2, t2lo);
    const ZL local{p1lo - p2lo + s1lo + t1lo, p3lo + p4lo + s2lo + t2lo};
    error = MulAdd(error, y, local);
    p = {t1, t2};
  }
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const ZL value = Add(p, error);
  for (int l = 0; l < 4; ++l)
    out[l] = {{value.re[l], value.im[l]},
              {dp.re[l], dp.im[l]},
              {half2.re[l], half2.im[l]},
              4 * static_cast<double>(m) * eps * dpBound[l],
              size[l]};
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The fused forms, compiled for machines with FMA; chosen at run time.
TARQ_NO_CONTRACTION __attribute__((target("fma"))) Accurate FusedCompensatedHorner(
    const Coefficients<Float>& a, const Sizes<Derivative>& sizes, int m, Z<Float> z) {
  return CompensatedHorner<true>(a, sizes, m, z);
}
// Four points at once.
TARQ_FUSED_POINTS void FusedCompensatedHorner4(const Coefficients<Float>& a,
                                               const Sizes<Derivative>& sizes, int m,
                                               const Z<Float>* z, Accurate* out) {
  CompensatedHornerAt<true, 4>(a, sizes, m, z, out);
}
__attribute__((target("fma"))) bool FusedDoubleDoubleHorner(const AccuratePoly& q, int m,
                                                            Z<Float> z, Accurate& out) {
  return DoubleDoubleHorner(
      q, m, z, [](double x, double y, double c) { return __builtin_fma(x, y, c); }, out);
}
std::atomic<bool> fusedAllowed{true};
bool MachineHasFma() {
  static const bool has = __builtin_cpu_supports("fma");
  return has && fusedAllowed.load(std::memory_order_relaxed);
}
#else
Accurate FusedCompensatedHorner(const Coefficients<Float>& a, const Sizes<Derivative>& sizes, int m,
                                Z<Float> z) {
  return CompensatedHorner<false>(a, sizes, m, z);
}
void FusedCompensatedHorner4(const Coefficients<Float>& a, const Sizes<Derivative>& sizes, int m,
                             const Z<Float>* z, Accurate* out) {
  CompensatedHornerAt<false, 4>(a, sizes, m, z, out);
}
bool FusedDoubleDoubleHorner(const AccuratePoly&, int, Z<Float>, Accurate&) { return false; }
std::atomic<bool> fusedAllowed{true};
bool MachineHasFma() { return false; }
#endif

// With a hardware fma: in the double build the compensated scheme on it, in
// the extended build double-double arithmetic where the numbers fit.
Accurate EvaluateCompensated(const AccuratePoly& q, int m, Z<Float> z) {
  if (MachineHasFma()) {
    // (A plain if: both forms stay compiled in both builds.)
    if (std::is_same_v<Float, double>) return FusedCompensatedHorner(q.a, q.sizes, m, z);
    Accurate h;
    if (FusedDoubleDoubleHorner(q, m, z, h)) return h;
  }
  return CompensatedHorner<false>(q.a, q.sizes, m, z);
}

// FusedCompensatedHorner4 in lanes, for the double build (the caller makes
// sure the machine has them).
template <class T>
void FusedLanes(const Coefficients<T>& a, const Sizes<Derivative>& sizes, int m, const Z<T>* z,
                Accurate* out) {
#if TARQ_HAS_LANES
  if constexpr (std::is_same_v<T, double>) return FusedCompensatedHornerLanes(a, sizes, m, z, out);
#endif
  FusedCompensatedHorner4(a, sizes, m, z, out);
}

// EvaluateCompensated at z[0..count-1], each value to the bit as alone;
// where the machine's fused scheme serves, four points run side by side.
void EvaluateCompensated(const AccuratePoly& q, int m, const Z<Float>* z, int count,
                         Accurate* out) {
  int k = 0;
  if (std::is_same_v<Float, double> && MachineHasFma()) {
    if (MachineHasLanes()) {
      for (; k + 4 <= count; k += 4) FusedLanes(q.a, q.sizes, m, z + k, out + k);
      if (k < count)
        EvaluateRest(z + k, count - k, out + k, [&](const Z<Float>* four, Accurate* values) {
          FusedLanes(q.a, q.sizes, m, four, values);
        });
      return;
    }
    for (; k + 4 <= count; k += 4) FusedCompensatedHorner4(q.a, q.sizes, m, z + k, out + k);
  }
  for (; k < count; ++k) out[k] = EvaluateCompensated(q, m, z[k]);
}

// True when a step of squared size `size` from the value h is predicted to
// leave an error below the precision of Float at z: the prediction counts
// the quadratic term |p''/2p'| |dz|^2 and the relative error of p' times
// |dz|.
bool StepIsLast(const Accurate& h, Wide size, Z<Float> z) {
  constexpr Wide eps = std::numeric_limits<Float>::epsilon();
  const Z<Wide> half2{h.half2.re, h.half2.im}, dp{h.dp.re, h.dp.im};
  const Wide rate = std::sqrt(Norm(half2) * size / Norm(dp)) + Wide(h.dpBound) / Abs(dp);
  return rate <= Wide(0.1) && rate * rate * size <= eps * eps * Norm(z);
}

// Newton steps in Float on the accurately evaluated polynomial, for each
// root z[k] marked in `which`, each shorter than half the way to its
// nearest other root (nearest[k]), while they make the value smaller: with
// the value good to twice the precision of Float, the root ends within
// rounding of the exact one. A step whose predicted error is below the
// precision of Float (StepIsLast) is the last and taken without a check. A
// root that no step improves keeps its value. The roots' steps are
// independent: each round evaluates all the roots still going together,
// each value to the bit as alone.
void PolishAll(const AccuratePoly& q, int m, Roots<Float>& z, const Sizes<Float>& nearest,
               const std::array<bool, MaxOrder + 1>& which) {
  constexpr int Steps = 6;
  std::array<int, MaxOrder + 1> going{};
  std::array<Z<Float>, MaxOrder + 1> at{};
  std::array<Accurate, MaxOrder + 1> h{}, hn{};
  int count = 0;
  for (int k = 0; k < m; ++k)
    if (which[k]) going[count] = k, at[count++] = z[k];
  EvaluateCompensated(q, m, at.data(), count, h.data());
  for (int step = 0; step < Steps && count > 0; ++step) {
    int stepping = 0;
    for (int j = 0; j < count; ++j) {
      const int k = going[j];
      if (!(Norm(h[j].p) > 0)) continue;
      const Z<Wide> dzw = Divide(Z<Wide>{h[j].p.re, h[j].p.im}, Z<Wide>{h[j].dp.re, h[j].dp.im});
      const Z<Float> dz{static_cast<Float>(dzw.re), static_cast<Float>(dzw.im)};
      const Wide size = Norm(dzw);
      if (!Finite(dz) || 4 * size >= Wide(nearest[k]) * nearest[k]) continue;
      if (StepIsLast(h[j], size, z[k])) {
        z[k] = z[k] - dz;
        continue;
      }
      going[stepping] = k, h[stepping] = h[j], at[stepping++] = z[k] - dz;
    }
    count = stepping;
    EvaluateCompensated(q, m, at.data(), count, hn.data());
    stepping = 0;
    for (int j = 0; j < count; ++j) {
      if (!(Norm(hn[j].p) < Norm(h[j].p))) continue;
      const int k = going[j];
      z[k] = at[j];
      going[stepping] = k, h[stepping++] = hn[j];
    }
    count = stepping;
  }
}

// PolishAll on the one root z.
void Polish(const AccuratePoly& q, int m, Z<Float>& z, Float nearest) {
  Roots<Float> roots{};
  Sizes<Float> reach{};
  std::array<bool, MaxOrder + 1> which{};
  roots[0] = z, reach[0] = nearest, which[0] = true;
  PolishAll(q, m, roots, reach, which);
  z = roots[0];
}

// Aberth sweeps over the roots not marked in `done`, each value computed
// as accurately as if in twice the precision of Float: where the plain
// evaluation's rounding hides the polynomial (ill-conditioned roots, roots
// that rounding has paired off wrongly), the iteration still sees it, and
// its repulsion keeps apart what Newton steps alone would let meet. A root
// ends when its correction falls below the precision of Float (that last
// correction is applied) or its value below the rounding of the compensated
// evaluation. error[k] gets |p| plus that rounding error: at the root's
// final place for a root still moving after the last sweep (a multiple
// root's iterates converge slowly and may step away from it), at its last
// evaluation otherwise.
void AccurateAberth(const AccuratePoly& q, int m, Roots<Float>& z,
                    std::array<bool, MaxOrder + 1> done, Sizes<Float>& error) {
  constexpr Float eps = std::numeric_limits<Float>::epsilon();
  constexpr int Sweeps = 8;
  const Float scale = std::pow(Float(q.sizes[0] / q.sizes[m]), Float(1) / static_cast<Float>(m));
  const Z<Float> nudge{scale * eps * 1024 + eps, scale * eps * 512 + eps};
  const Float gamma = 4 * static_cast<Float>(m) * eps;
  const auto rounding = [&](const Accurate& h) {
    return eps * Abs(h.p) + gamma * gamma * static_cast<Float>(h.size);
  };
  for (int sweep = 0; sweep < Sweeps; ++sweep) {
    bool all = true;
    for (int k = 0; k < m; ++k) {
      if (done[k]) continue;
      const Accurate h = EvaluateCompensated(q, m, z[k]);
      const Float r = rounding(h);
      error[k] = Abs(h.p) + r;
      if (!std::isfinite(error[k]) || Norm(h.p) <= 4 * r * r) {
        done[k] = true;
        continue;
      }
      all = false;
      Z<Float> w;
      const Z<Float> dp{static_cast<Float>(h.dp.re), static_cast<Float>(h.dp.im)};
      if (!AberthUpdate(z, m, k, h.p, dp, nudge, w)) continue;
      // Done when this correction was below Float's precision, or when it
      // leaves an error predicted below it (the quadratic term and the
      // error of p' scale it, as in the polish): no evaluation to confirm.
      const Wide size = Norm(Z<Wide>{w.re, w.im});
      if (size <= 16 * eps * eps * Norm(z[k]) || StepIsLast(h, size, z[k])) done[k] = true;
    }
    if (all) return;
  }
  for (int k = 0; k < m; ++k)
    if (!done[k]) {
      const Accurate h = EvaluateCompensated(q, m, z[k]);
      error[k] = Abs(h.p) + rounding(h);
    }
}

// Newton's iteration on a (degree m) from z; true when it settled.
bool Newton(const Coefficients<Wide>& a, int m, Z<Wide>& z) {
  constexpr Wide eps = std::numeric_limits<Wide>::epsilon();
  std::array<Wide, MaxOrder + 1> size{};
  for (int i = 0; i <= m; ++i) size[i] = Abs(a[i]);
  for (int step = 0; step < 30; ++step) {
    const Horner<Wide> h = Evaluate(a, size, m, z);
    if (Norm(h.p) <= (4 * eps * h.bound) * (4 * eps * h.bound)) return true;
    const Z<Wide> dz = Divide(h.p, h.dp);
    if (!Finite(dz)) return false;
    z = z - dz;
    if (Norm(dz) <= 16 * eps * eps * Norm(z)) return true;
  }
  return false;
}

// Roots that agree to within their error bounds stand for one multiple
// root. Each such cluster of q roots is replaced by q copies of the root
// of the (q-1)th derivative next to the cluster's mean: a simple root of
// that derivative, found to full precision, where the roots themselves
// are only good to the q-th root of it. Returns which roots are in a
// cluster.
// Rounding splits a root of multiplicity q by about eps^(1/q) of its size
// (q at most m); with no two roots that near, there is nothing to merge.
// The spread of each degree is taken once: the power is dear in long double
// and every row of a locus asks for it.
Wide NearPairSpread(int m) {
  static const std::array<Wide, MaxOrder + 1> spread = [] {
    std::array<Wide, MaxOrder + 1> s{};
    for (int q = 1; q <= MaxOrder; ++q)
      s[q] = 16 * std::pow(std::numeric_limits<Wide>::epsilon(), Wide(1) / static_cast<Wide>(q));
    return s;
  }();
  return spread[m];
}

bool HasNearPair(const Roots<Wide>& z, int m) {
  const Wide spread = NearPairSpread(m);
  for (int k = 0; k < m; ++k) {
    const Wide reach = spread * (1 + Abs(z[k]));
    for (int j = k + 1; j < m; ++j)
      if (Norm(z[k] - z[j]) <= reach * reach) return true;
  }
  return false;
}

// The squared distances between the roots z[0..m-1], each pair once.
template <class T>
using Distances = std::array<Sizes<T>, MaxOrder + 1>;
template <class T>
Distances<T> SquaredDistances(int m, const Roots<T>& z) {
  Distances<T> d;
  for (int k = 0; k < m; ++k) {
    d[k][k] = 0;
    for (int j = k + 1; j < m; ++j) d[k][j] = d[j][k] = Norm(z[k] - z[j]);
  }
  return d;
}

// For each root z[k], the radius of a disc about it that holds a root of
// the polynomial (leading coefficient `lead`): the bound of the Weierstrass
// correction, widened by `error` (|p| plus the rounding error of
// evaluating it). `distance` holds the roots' squared distances. Their
// product is taken in double, and again in long double where double's
// range does not hold it.
template <class T>
Sizes<T> InclusionRadii(Wide lead, int m, const Roots<T>& z, const Distances<T>& distance,
                        const Sizes<T>& error) {
  Sizes<T> radius{};
  for (int k = 0; k < m; ++k) {
    double product = static_cast<double>(lead * lead);  // squared
    for (int j = 0; j < m; ++j) {
      const double d = static_cast<double>(distance[k][j]);
      if (j != k && !(d == 0)) product *= d;
    }
    Wide wideProduct = product;
    if (!(product > 0) || !std::isfinite(product)) {
      wideProduct = lead * lead;
      for (int j = 0; j < m; ++j) {
        const Wide d = Norm(Z<Wide>{z[k].re, z[k].im} - Z<Wide>{z[j].re, z[j].im});
        if (j != k && !(d == 0)) wideProduct *= d;
      }
    }
    const T r = static_cast<T>(static_cast<Wide>(m) * error[k] / std::sqrt(wideProduct));
    radius[k] = std::isfinite(r) ? r : T(0);
  }
  return radius;
}
template <class T>
Sizes<T> InclusionRadii(Wide lead, int m, const Roots<T>& z, const Sizes<T>& error) {
  return InclusionRadii(lead, m, z, SquaredDistances(m, z), error);
}

// Roots whose discs (`radius`, from InclusionRadii) overlap are one
// multiple root. The roots come in T (the build's Float, or long double);
// the derivative's root is found in long double.
template <class T>
std::array<bool, MaxOrder + 1> MergeClusters(const Coefficients<Wide>& a, int m, Roots<T>& z,
                                             const Sizes<T>& radius) {
  const bool real =
      std::all_of(a.begin(), a.begin() + m + 1, [](const Z<Wide>& c) { return c.im == 0; });
  std::array<int, MaxOrder + 1> group{};
  for (int k = 0; k < m; ++k) group[k] = k;
  bool overlap = false;
  for (int k = 0; k < m; ++k)
    for (int j = k + 1; j < m; ++j)
      if (Norm(z[k] - z[j]) <= (radius[k] + radius[j]) * (radius[k] + radius[j])) {
        overlap = true;
        const int from = group[j], to = group[k];
        for (int i = 0; i < m; ++i)
          if (group[i] == from) group[i] = to;
      }
  std::array<bool, MaxOrder + 1> clustered{};
  if (!overlap) return clustered;  // every root is a group of its own
  for (int g = 0; g < m; ++g) {
    int q = 0;
    Z<Wide> mean{};
    Wide reach = 0;
    for (int k = 0; k < m; ++k)
      if (group[k] == g) ++q, mean = mean + Z<Wide>{z[k].re, z[k].im};
    if (q < 2) continue;
    mean = {mean.re / q, mean.im / q};
    for (int k = 0; k < m; ++k)
      if (group[k] == g)
        reach = std::max(reach, Abs(Z<Wide>{z[k].re, z[k].im} - mean) + Wide(radius[k]));
    // A real polynomial's multiple root within reach of the axis is real.
    if (real && std::fabs(mean.im) <= reach) mean.im = 0;
    // The (q-1)th derivative, divided by (q-1)!.
    Coefficients<Wide> d{};
    const int n = m - q + 1;
    for (int i = 0; i <= n; ++i) {
      Wide binomial = 1;
      for (int t = 1; t <= q - 1; ++t)
        binomial = binomial * static_cast<Wide>(i + t) / static_cast<Wide>(t);
      d[i] = {a[i + q - 1].re * binomial, a[i + q - 1].im * binomial};
    }
    Z<Wide> c = mean;
    if (!Newton(d, n, c) || !(Abs(c - mean) <= reach)) continue;
    // Then to the rounding of Float, on the accurately evaluated derivative.
    Coefficients<Float> df{};
    for (int i = 0; i <= n; ++i) df[i] = {static_cast<Float>(d[i].re), static_cast<Float>(d[i].im)};
    Z<Float> root{static_cast<Float>(c.re), static_cast<Float>(c.im)};
    Polish(MakeAccuratePoly(df, n), n, root, std::numeric_limits<Float>::infinity());
    for (int k = 0; k < m; ++k)
      if (group[k] == g) z[k] = {root.re, root.im}, clustered[k] = true;
  }
  return clustered;
}

// The polynomial without leading coefficients below 1E-15 and without its
// roots at exactly 0: degree m, how many roots at 0 came out, and the power
// of two that brings its largest coefficient near 1 (an exact scaling, so
// that no evaluation overflows where the roots are of moderate size).
struct Reduced {
  int m = 0, low = 0, shift = 0;
};
// The degree and the roots at 0 alone, shift 0.
Reduced ReduceDegree(int degree, const ComplexVector& poly) {
  int n = degree;
  while (n > 0 && CAbs(poly[n]) < Tiny) --n;
  int low = 0;
  while (low < n && CAbs(poly[low]) == 0) ++low;
  return {n - low, low, 0};
}

Reduced Reduce(int degree, const ComplexVector& poly) {
  Reduced r = ReduceDegree(degree, poly);
  Float largest = 0;
  for (int i = r.low; i <= r.low + r.m; ++i)
    largest = std::max({largest, std::fabs(poly[i].Re), std::fabs(poly[i].Im)});
  r.shift = largest > 0 ? -std::ilogb(largest) : 0;
  return r;
}

template <class T>
Z<T> Scaled(const Complex& c, int shift) {
  return {std::ldexp(T(c.Re), shift), std::ldexp(T(c.Im), shift)};
}

// Scaled<Float>(c, shift) for a whole polynomial: multiplying by the power
// of two gives the same correctly rounded value as ldexp, without a library
// call per part, wherever that power is itself a Float.
void ScaledAll(const ComplexVector& poly, int low, int m, int shift, Coefficients<Float>& a) {
  const Float factor = std::ldexp(Float(1), shift);
  const bool exact = std::isfinite(factor) && factor > 0 && std::ilogb(factor) == shift;
  for (int i = 0; i <= m; ++i)
    a[i] = exact ? Z<Float>{poly[low + i].Re * factor, poly[low + i].Im * factor}
                 : Scaled<Float>(poly[low + i], shift);
}

// Scaled<Wide>(c, shift) from x, Scaled<Float> of it: where x's parts came
// out exactly (normal numbers, or 0 from 0), they are the wider ones too,
// and the long double ldexp, a library call, is not needed.
Z<Wide> Widened(Z<Float> x, const Complex& c, int shift) {
  const auto exact = [](Float scaled, Float part) {
    return std::isnormal(scaled) || (scaled == 0 && part == 0);
  };
  if (exact(x.re, c.Re) && exact(x.im, c.Im)) return {x.re, x.im};
  return Scaled<Wide>(c, shift);
}

// Whether a part lies in [2^-300, 2^300] or is 0. Within that range the
// Horner scheme meets no subnormal and no overflow in long double, scaled
// by a power of two or not, so its values scale exactly with the
// polynomial.
bool InSafeRange(Float x) {
  const Float a = std::fabs(x);
  return a == 0 || (a >= Float(0x1p-300) && a <= Float(0x1p300));
}

// True when the discs that RefineMultipleRoots would draw about the roots
// (degree m, no roots at 0, none dropped) provably do not overlap, shown
// in double from the values the finder computed at the roots: the
// refinement would then leave every root as it is. Where anything is out
// of range or two roots are close, false (the refinement decides).
//
// The finder's value P(z) is Horner's scheme on poly as passed, the same
// operations as the refinement's on the scaled polynomial, so within the
// safe range the two differ by the scale exactly. Every bound below is
// widened by 1 % (the double computation errs by less than 1e-8 where two
// roots are at least 1e-6 of their size apart).
bool DiscsApart(int m, const ComplexVector& poly, const ComplexVector& roots,
                const ComplexVector& values) {
  constexpr double eps = std::numeric_limits<Wide>::epsilon(), widen = 1.01;
  Sizes<double> size{};
  for (int i = 0; i <= m; ++i) {
    if (!InSafeRange(poly[i].Re) || !InSafeRange(poly[i].Im)) return false;
    size[i] = std::sqrt(static_cast<double>(poly[i].Re) * static_cast<double>(poly[i].Re) +
                        static_cast<double>(poly[i].Im) * static_cast<double>(poly[i].Im));
  }
  Roots<double> z{};
  Sizes<double> error{}, modulus{};
  for (int k = 0; k < m; ++k) {
    const Complex& r = roots[k + 1];
    const Complex& v = values[k + 1];
    if (!InSafeRange(r.Re) || !InSafeRange(r.Im) || !InSafeRange(v.Re) || !InSafeRange(v.Im))
      return false;
    z[k] = {static_cast<double>(r.Re), static_cast<double>(r.Im)};
    modulus[k] = Abs(z[k]);
    double bound = size[m];
    for (int i = m - 1; i >= 0; --i) bound = bound * modulus[k] + size[i];
    const Z<double> value{static_cast<double>(v.Re), static_cast<double>(v.Im)};
    error[k] = widen * (Abs(value) + 4 * eps * bound);
  }
  std::array<Sizes<double>, MaxOrder + 1> distance;  // squared
  for (int k = 0; k < m; ++k)
    for (int j = k + 1; j < m; ++j) {
      const double d = Norm(z[k] - z[j]), reach = 1e-6 * (modulus[k] + modulus[j]);
      if (!(d > reach * reach)) return false;
      distance[k][j] = distance[j][k] = d;
    }
  Sizes<double> radius{};
  for (int k = 0; k < m; ++k) {
    double product = size[m] * size[m];
    for (int j = 0; j < m; ++j)
      if (j != k) product *= distance[k][j];
    if (!(product > 0x1p-1000 && product < 0x1p1000)) return false;
    radius[k] = widen * static_cast<double>(m) * error[k] / std::sqrt(product);
  }
  for (int k = 0; k < m; ++k)
    for (int j = k + 1; j < m; ++j)
      if (!(distance[k][j] > widen * (radius[k] + radius[j]) * (radius[k] + radius[j])))
        return false;
  return true;
}

}  // namespace

bool UseFusedMultiplyAdd(bool use) { return fusedAllowed.exchange(use); }

bool UseVectorLanes(bool use) { return lanesAllowed.exchange(use); }

void RefineMultipleRoots(int degree, const ComplexVector& poly, int count, ComplexVector& roots,
                         const ComplexVector* values) {
  if (degree <= 0 || degree > MaxOrder) return;
  // The roots are looked at first: most rows have no near pair, and then
  // the polynomial need not be scaled.
  const Reduced d = ReduceDegree(degree, poly);
  if (d.m < 2 || count != d.low + d.m) return;
  Roots<Wide> z;
  for (int k = 0; k < d.m; ++k) {
    const Complex& root = roots[d.low + k + 1];
    if (IsNoRoot(root)) return;
    z[k] = {root.Re, root.Im};
  }
  if (!HasNearPair(z, d.m)) return;
  // The finder's values are the refinement's own only where both compute
  // in the same precision.
  if (std::is_same_v<Float, Wide> && values != nullptr && d.low == 0 && d.m == degree &&
      DiscsApart(d.m, poly, roots, *values))
    return;
  const Reduced r = Reduce(degree, poly);
  Coefficients<Wide> a{};
  Sizes<Wide> size{};
  for (int i = 0; i <= r.m; ++i) {
    a[i] = Scaled<Wide>(poly[r.low + i], r.shift);
    size[i] = Abs(a[i]);
  }
  Sizes<Wide> error{};
  constexpr Wide eps = std::numeric_limits<Wide>::epsilon();
  for (int k = 0; k < r.m; ++k) {
    const Horner<Wide> h = EvaluateValue(a, size, r.m, z[k]);
    error[k] = Abs(h.p) + 4 * eps * h.bound;
  }
  const std::array<bool, MaxOrder + 1> clustered =
      MergeClusters(a, r.m, z, InclusionRadii(Abs(a[r.m]), r.m, z, error));
  for (int k = 0; k < r.m; ++k)
    if (clustered[k])
      roots[r.low + k + 1] = {static_cast<Float>(z[k].re), static_cast<Float>(z[k].im)};
}

namespace {

// The roots of a (degree m) to the precision of the plain evaluation:
// from the neighbouring roots the iteration settles in a few sweeps; where
// it does not, from the circle. It runs in T.
template <class T>
bool PlainAberthIn(const Coefficients<T>& a, int m, std::span<const Complex> start, Roots<T>& z,
                   Sizes<T>& error) {
  constexpr int WarmIterations = 50, ColdIterations = 500;
  if (WarmStart(start, m, z) && Aberth(a, m, z, WarmIterations, error)) return true;
  ColdStart(a, m, z);
  return Aberth(a, m, z, ColdIterations, error);
}

// The plain iteration in double wherever double holds the coefficients:
// in the extended build its arithmetic is several times faster than the
// x87's, and the accurate iteration and the polish after it carry the
// roots to the precision of Float all the same.
bool PlainAberth(const Coefficients<Float>& a, int m, std::span<const Complex> start,
                 Roots<Float>& z, Sizes<Float>& error) {
  if constexpr (!std::is_same_v<Float, double>) {
    const bool fits = std::all_of(a.begin(), a.begin() + m + 1, [](const Z<Float>& c) {
      SplitValue v;
      return SplitExactly(c.re, v) && SplitExactly(c.im, v);
    });
    if (fits) {
      Coefficients<double> ad{};
      for (int i = 0; i <= m; ++i)
        ad[i] = {static_cast<double>(a[i].re), static_cast<double>(a[i].im)};
      Roots<double> zd{};
      Sizes<double> ed{};
      if (!PlainAberthIn(ad, m, start, zd, ed)) return false;
      for (int k = 0; k < m; ++k) z[k] = {zd[k].re, zd[k].im}, error[k] = ed[k];
      return true;
    }
  }
  return PlainAberthIn(a, m, start, z, error);
}

}  // namespace

bool SolveAllRoots(int degree, const ComplexVector& poly, Float /*tol*/, int /*maxIter*/,
                   int& numRoots, ComplexVector& roots, std::span<const Complex> start) {
  if (degree <= 0 || degree > MaxOrder) return false;
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(poly[i].Re) || !std::isfinite(poly[i].Im)) return false;
  const Reduced reduced = Reduce(degree, poly);
  const int m = reduced.m, low = reduced.low;

  Roots<Float> z{};
  if (m > 0) {
    Coefficients<Float> a{};
    ScaledAll(poly, low, m, reduced.shift, a);
    Sizes<Float> error{};
    if (!PlainAberth(a, m, start, z, error)) return false;
    // A root whose disc (the bound on its distance to a true root) lies
    // well inside the way to its nearest neighbour is isolated: Newton
    // steps on the accurate value take it the rest of the way. Where discs
    // come near each other (ill-conditioned roots, or a multiple root
    // split by rounding), rounding may have paired roots off wrongly: those
    // roots are iterated on together with the accurate value, and the ones
    // whose discs then overlap are merged.
    const AccuratePoly accurate = MakeAccuratePoly(a, m);
    const Wide lead = Abs(Widened(a[m], poly[low + m], reduced.shift));
    const Roots<Float> iterated = z;
    Sizes<Float> nearest{};
    std::array<bool, MaxOrder + 1> isolated{}, clustered{};
    bool crowded = false;
    {
      const Distances<Float> distance = SquaredDistances(m, iterated);
      const Sizes<Float> radius = InclusionRadii(lead, m, z, distance, error);
      for (int k = 0; k < m; ++k) {
        Float near = std::numeric_limits<Float>::infinity();
        for (int j = 0; j < m; ++j)
          if (j != k) near = std::min(near, distance[k][j]);
        nearest[k] = std::sqrt(near);
        isolated[k] = 4 * radius[k] < nearest[k];
        crowded = crowded || !isolated[k];
      }
    }
    if (crowded) {
      AccurateAberth(accurate, m, z, isolated, error);
      if (!std::all_of(z.begin(), z.begin() + m, [](const Z<Float>& r) { return Finite(r); }))
        return false;
      // The polynomial in long double, for the multiple roots' derivatives.
      Coefficients<Wide> aw{};
      for (int i = 0; i <= m; ++i) aw[i] = Widened(a[i], poly[low + i], reduced.shift);
      clustered = MergeClusters(aw, m, z, InclusionRadii(lead, m, z, error));
    }
    std::array<bool, MaxOrder + 1> polished{};
    for (int k = 0; k < m; ++k) polished[k] = isolated[k] && !clustered[k];
    PolishAll(accurate, m, z, nearest, polished);
  }

  ComplexVector found{};
  for (int k = 1; k <= low; ++k) found[k] = {0, 0};
  for (int k = 0; k < m; ++k) {
    const Complex root{z[k].re, z[k].im};
    if (IsNoRoot(root)) return false;
    found[low + k + 1] = root;
  }
  numRoots = low + m;
  for (int k = 1; k <= numRoots; ++k) roots[k] = found[k];
  return true;
}

}  // namespace tarq
