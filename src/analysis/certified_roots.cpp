#include "analysis/certified_roots.h"

#include <acb_poly.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

#include "analysis/float_balls.h"

namespace tarq {

namespace {

// Coefficients of p as Floats, all scaled by one power of two so that the
// largest is near 1 (the roots are the same); the tiny ones may become 0.
template <class T>
std::vector<T> ScaledFloats(const IntegerPoly& p) {
  const slong top = fmpz_poly_max_bits(p.Raw());
  const slong bits = top < 0 ? -top : top;
  std::vector<T> r;
  for (int i = 0; i <= p.Degree(); ++i) {
    slong exponent = 0;
    const double m = fmpz_get_d_2exp(&exponent, p.Raw()->coeffs + i);
    const slong shift = exponent - bits;
    r.push_back(shift < -100000 ? T(0) : std::ldexp(static_cast<T>(m), static_cast<int>(shift)));
  }
  return r;
}

// Whether every point of the ball x rounds to the same Float, and that
// Float is not 0 (a part that may be 0 is reported as 0 whatever the rest
// of the ball says).
bool OneFloat(const arb_t x) {
  if (arb_contains_zero(x)) return false;
  arf_t lo, hi;
  arf_init(lo);
  arf_init(hi);
  arb_get_lbound_arf(lo, x, 2 * kFloatDigits + 20);
  arb_get_ubound_arf(hi, x, 2 * kFloatDigits + 20);
  const bool same = FloatOf(lo) == FloatOf(hi);
  arf_clear(lo);
  arf_clear(hi);
  return same;
}

// Whether an enclosure names its root's Float beyond doubt: narrow enough,
// and each part (the imaginary one of a proved real root is exactly 0)
// clear of 0 and of the midpoints between Floats, so that any narrower
// enclosure of the same root rounds to the same Float.
bool Unambiguous(const acb_t z, bool real) {
  return NarrowEnough(z) && Rounded(z).Certified && OneFloat(acb_realref(z)) &&
         (real || OneFloat(acb_imagref(z)));
}

// Float approximations of the roots of p into balls; false when the
// solver gave fewer than p's degree or one that is not finite.
template <class T>
bool Starts(acb_ptr out, const std::vector<std::complex<T>>& guesses, int count) {
  if (static_cast<int>(guesses.size()) != count) return false;
  for (int i = 0; i < count; ++i) {
    const std::complex<T> g = guesses[static_cast<std::size_t>(i)];
    if (!std::isfinite(g.real()) || !std::isfinite(g.imag())) return false;
    if constexpr (std::is_same_v<T, double>) {
      arb_set_d(acb_realref(out + i), g.real());
      arb_set_d(acb_imagref(out + i), g.imag());
    } else {
      SetBall(acb_realref(out + i), g.real());
      SetBall(acb_imagref(out + i), g.imag());
    }
  }
  return true;
}

bool RealLess(const CertifiedRoot& a, const CertifiedRoot& b) {
  if (a.Real != b.Real) return a.Real;
  if (a.Value.real() != b.Value.real()) return a.Value.real() < b.Value.real();
  return a.Value.imag() < b.Value.imag();
}

}  // namespace

std::vector<long> WorkingPrecisions(Deadline deadline) {
  const long first = 2 * kFloatDigits + 20;
  if (std::chrono::steady_clock::now() > deadline) return {first};
  return {first, 2 * first, 4 * first, 8 * first, 16 * first};
}

RootEnclosures::RootEnclosures(const IntegerPoly& squarefree, long precision,
                               const RootEnclosures* start, bool realOnly)
    : poly_(Primitive(squarefree)), precision_(precision), realOnly_(realOnly) {
  const int degree = poly_.Degree();
  if (degree < 1) {
    isolated_ = true;
    return;
  }
  count_ = degree;
  roots_ = _acb_vec_init(degree);
  real_.assign(static_cast<std::size_t>(degree), false);

  // A root at 0 (simple, as p is squarefree) is exact; the search is for
  // the others.
  IntegerPoly rest = poly_;
  const int atZero = TakeOutPowersOfS(rest);
  const int others = rest.Degree();
  if (atZero > 0) real_[static_cast<std::size_t>(others)] = true;  // the last entry: 0
  if (others < 1) {
    isolated_ = true;
    return;
  }

  acb_ptr initial = _acb_vec_init(others);
  bool haveStart = false;
  if (start != nullptr && start->count_ == degree) {
    int k = 0;
    for (int i = 0; i < degree && k < others; ++i) {
      if (atZero > 0 && acb_is_zero(start->roots_ + i)) continue;
      acb_get_mid(initial + k++, start->roots_ + i);
    }
    haveStart = k == others;
  }
  acb_poly_t a;
  acb_poly_init(a);
  acb_poly_set_fmpz_poly(a, rest.Raw(), precision);
  // From the enclosures of a lower precision, or else from double
  // approximations, two refinement steps and Arb's inclusion test usually
  // settle every root at once; the full iteration below, from the Float
  // approximations, is for the rest.
  bool settled = haveStart && QuickEnclosures(a->coeffs, initial, others);
  if (!haveStart) {
    const std::vector<double> scaled = ScaledFloats<double>(rest);
    const bool doubles = Starts(initial, DoubleRoots(scaled), others);
    settled = doubles && QuickEnclosures(a->coeffs, initial, others);
    if (!settled) {
      if constexpr (std::is_same_v<Float, double>)
        haveStart = doubles;
      else
        haveStart = Starts(initial, Roots(ScaledFloats<Float>(rest)), others);
    }
  }
  if (settled) {
    acb_poly_clear(a);
    _acb_vec_clear(initial, others);
    isolated_ = true;
    return;
  }
  // From the enclosures of a lower precision the iteration converges in a
  // few steps where it converges at all; from the Float approximations or
  // from nothing it may need many.
  const slong steps = start != nullptr ? 24 : 4 * others + 60;
  const slong found = _acb_poly_find_roots(roots_, a->coeffs, haveStart ? initial : nullptr,
                                           others + 1, steps, precision);
  acb_poly_clear(a);
  _acb_vec_clear(initial, others);
  isolated_ = found == others;
  if (isolated_) ProveReal();
}

bool RootEnclosures::QuickEnclosures(acb_srcptr poly, acb_srcptr initial, int others) {
  acb_ptr trial = _acb_vec_init(others);
  _acb_vec_set(trial, initial, others);
  for (int step = 0; step < kQuickSteps; ++step)
    _acb_poly_refine_roots_durand_kerner(trial, poly, others + 1, precision_);
  bool settled = _acb_poly_validate_roots(trial, poly, others + 1, precision_) == others;
  if (settled) {
    _acb_vec_set(roots_, trial, others);
    ProveReal();
    for (int i = 0; i < others && settled; ++i) {
      const bool real = real_[static_cast<std::size_t>(i)];
      const bool notReal = !real && !arb_contains_zero(acb_imagref(roots_ + i));
      settled = (realOnly_ && notReal && NarrowEnough(roots_ + i)) || Unambiguous(roots_ + i, real);
    }
    if (!settled) std::fill(real_.begin(), real_.end() - (count_ - others), false);
  }
  _acb_vec_clear(trial, others);
  return settled;
}

RootEnclosures::~RootEnclosures() {
  if (roots_ != nullptr) _acb_vec_clear(roots_, count_);
}

void RootEnclosures::ProveReal() {
  // The enclosures that meet the real axis, made symmetric about it; when
  // these still meet no other enclosure, each holds exactly its one root,
  // and that root's conjugate too: it is real.
  acb_ptr symmetric = _acb_vec_init(count_);
  std::vector<bool> candidate(static_cast<std::size_t>(count_), false);
  for (int i = 0; i < count_; ++i) {
    acb_set(symmetric + i, roots_ + i);
    if (real_[static_cast<std::size_t>(i)] || !arb_contains_zero(acb_imagref(roots_ + i))) continue;
    candidate[static_cast<std::size_t>(i)] = true;
    mag_t r;
    mag_init(r);
    arb_get_mag(r, acb_imagref(roots_ + i));
    arb_zero(acb_imagref(symmetric + i));
    mag_set(arb_radref(acb_imagref(symmetric + i)), r);
    mag_clear(r);
  }
  for (int i = 0; i < count_; ++i) {
    if (!candidate[static_cast<std::size_t>(i)]) continue;
    bool alone = true;
    for (int j = 0; j < count_ && alone; ++j)
      if (j != i && acb_overlaps(symmetric + i, symmetric + j)) alone = false;
    if (alone) {
      real_[static_cast<std::size_t>(i)] = true;
      arb_zero(acb_imagref(roots_ + i));
    }
  }
  _acb_vec_clear(symmetric, count_);
}

std::vector<IsolatedFactor> IsolatedFactors(const IntegerPoly& p, Deadline deadline,
                                            bool realOnly) {
  std::vector<IsolatedFactor> factors;
  for (const SquarefreeFactor& f : SquarefreeFactors(p)) {
    std::shared_ptr<RootEnclosures> enc;
    bool narrow = false;
    for (long precision : WorkingPrecisions()) {
      if (enc && std::chrono::steady_clock::now() > deadline) break;
      enc = std::make_shared<RootEnclosures>(f.Factor, precision, enc.get(), realOnly);
      if (!enc->Isolated()) continue;
      narrow = true;
      for (int i = 0; i < enc->Count() && narrow; ++i) {
        // A root that meets the real axis but is not proved real needs
        // more precision to be told apart from its conjugate.
        if (!enc->IsReal(i) && arb_contains_zero(acb_imagref(enc->At(i)))) narrow = false;
        if (!NarrowEnough(enc->At(i))) narrow = false;
      }
      if (narrow) break;
    }
    factors.push_back({f, enc, narrow});
  }
  return factors;
}

std::vector<CertifiedRoot> RootsOf(const std::vector<IsolatedFactor>& factors) {
  std::vector<CertifiedRoot> all;
  for (const IsolatedFactor& f : factors) {
    const RootEnclosures& enc = *f.Roots;
    for (int i = 0; i < enc.Count(); ++i) {
      const RoundedComplex r = Rounded(enc.At(i));
      const bool real = enc.IsReal(i);
      all.push_back({real ? CFloat(r.Value.real(), 0) : r.Value, f.Factor.Multiplicity, real,
                     r.Certified && f.Certified});
    }
  }
  std::sort(all.begin(), all.end(), RealLess);
  return all;
}

std::vector<CertifiedRoot> CertifiedRoots(const IntegerPoly& p) {
  return RootsOf(IsolatedFactors(p));
}

std::vector<CertifiedRoot> CertifiedRealRoots(const IntegerPoly& p) {
  std::vector<CertifiedRoot> roots = RootsOf(IsolatedFactors(p, Deadline::max(), true));
  std::erase_if(roots, [](const CertifiedRoot& r) { return !r.Real; });
  return roots;
}

}  // namespace tarq
