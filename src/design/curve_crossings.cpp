#include "design/curve_crossings.h"

#include <acb_poly.h>
#include <arb_calc.h>

#include <cmath>
#include <limits>
#include <optional>

#include "analysis/certified_roots.h"
#include "analysis/float_balls.h"

namespace tarq {

namespace {

// The isolation's work bound: depth of the subdivision, evaluations of g
// and blocks kept.
constexpr slong kMaxDepth = 48;
constexpr slong kMaxEvaluations = 20000;
constexpr slong kMaxFound = 400;
// Bisection steps per round of the refinement, and rounds at most.
constexpr slong kBisectSteps = 16;
constexpr int kRefineRounds = 12;
// An uncertified zero counts as a crossing when its gain is this close to
// real, relative to its size.
const Float kRealGain = 1e-4;

// D and N, the curve and the working precision: what g needs to be
// evaluated over a ball of the parameter.
class CurveFunction {
 public:
  CurveFunction(const RealPoly& num, const RealPoly& den, const BoundaryCurve& curve)
      : curve_(curve), prec_(WorkingPrecisions().front()) {
    acb_poly_init(d_);
    acb_poly_init(n_);
    arb_init(a_);
    arb_init(period_);
    acb_init(dir_);
    SetPoly(d_, den);
    SetPoly(n_, num);
    SetBall(a_, curve.A);
    SetBall(period_, curve.Period);
    // -zeta + j sqrt(1 - zeta^2)
    arb_neg(acb_realref(dir_), a_);
    arb_mul(acb_imagref(dir_), a_, a_, prec_);
    arb_sub_ui(acb_imagref(dir_), acb_imagref(dir_), 1, prec_);
    arb_neg(acb_imagref(dir_), acb_imagref(dir_));
    arb_sqrt(acb_imagref(dir_), acb_imagref(dir_), prec_);
  }
  ~CurveFunction() {
    acb_poly_clear(d_);
    acb_poly_clear(n_);
    arb_clear(a_);
    arb_clear(period_);
    acb_clear(dir_);
  }
  CurveFunction(const CurveFunction&) = delete;
  CurveFunction& operator=(const CurveFunction&) = delete;

  slong Precision() const { return prec_; }
  const arb_struct* A() const { return a_; }
  const arb_struct* Period() const { return period_; }
  const acb_struct* Direction() const { return dir_; }

  // The Taylor coefficients of g at t (a ball), `order` of them.
  void G(arb_ptr out, const arb_t t, slong order) const {
    if (order <= 2) {
      GAndSlope(out, t, order);
      return;
    }
    acb_poly_t p, dp, np, prod;
    acb_poly_init(p);
    acb_poly_init(dp);
    acb_poly_init(np);
    acb_poly_init(prod);
    PointSeries(p, t, order);
    Horner(dp, d_, p, order);
    Horner(np, n_, p, order);
    for (slong i = 0; i < acb_poly_length(np); ++i)
      acb_conj(acb_poly_get_coeff_ptr(np, i), acb_poly_get_coeff_ptr(np, i));
    acb_poly_mullow(prod, dp, np, order, prec_);
    for (slong i = 0; i < order; ++i) {
      if (i < acb_poly_length(prod))
        arb_set(out + i, acb_imagref(acb_poly_get_coeff_ptr(prod, i)));
      else
        arb_zero(out + i);
    }
    acb_poly_clear(p);
    acb_poly_clear(dp);
    acb_poly_clear(np);
    acb_poly_clear(prod);
  }

  // g and (order 2) g' at t, from the curve's point and slope and from
  // D, N and their derivatives there, without series.
  void GAndSlope(arb_ptr out, const arb_t t, slong order) const {
    acb_t p, dp, dv, dd, nv, nd, x;
    acb_init(p);
    acb_init(dp);
    acb_init(dv);
    acb_init(dd);
    acb_init(nv);
    acb_init(nd);
    acb_init(x);
    PointAndSlope(p, dp, t);
    acb_poly_evaluate2(dv, dd, d_, p, prec_);
    acb_poly_evaluate2(nv, nd, n_, p, prec_);
    // g = Im(D conj N)
    acb_conj(x, nv);
    acb_mul(x, dv, x, prec_);
    arb_set(out, acb_imagref(x));
    if (order > 1) {
      // g' = Im(D' p' conj N + D conj(N' p'))
      acb_mul(dd, dd, dp, prec_);
      acb_mul(nd, nd, dp, prec_);
      acb_conj(x, nv);
      acb_mul(dd, dd, x, prec_);
      acb_conj(nd, nd);
      acb_mul(nd, dv, nd, prec_);
      acb_add(dd, dd, nd, prec_);
      arb_set(out + 1, acb_imagref(dd));
    }
    acb_clear(p);
    acb_clear(dp);
    acb_clear(dv);
    acb_clear(dd);
    acb_clear(nv);
    acb_clear(nd);
    acb_clear(x);
  }

  // The curve's point p(t) and its slope p'(t).
  void PointAndSlope(acb_t p, acb_t slope, const arb_t t) const {
    acb_t c;
    acb_init(c);
    switch (curve_.Kind) {
      case BoundaryCurve::Shape::Ray:
        acb_mul_arb(p, dir_, t, prec_);
        acb_set(slope, dir_);
        break;
      case BoundaryCurve::Shape::Line:
        arb_set(acb_realref(p), a_);
        arb_set(acb_imagref(p), t);
        acb_onei(slope);
        break;
      case BoundaryCurve::Shape::Circle:
        // radius (1 + jt) / (1 - jt), slope 2j radius / (1 - jt)^2
        arb_one(acb_realref(c));
        arb_neg(acb_imagref(c), t);
        acb_conj(p, c);
        acb_inv(c, c, prec_);
        acb_mul(p, p, c, prec_);
        acb_mul_arb(p, p, a_, prec_);
        acb_mul(slope, c, c, prec_);
        acb_mul_onei(slope, slope);
        acb_mul_2exp_si(slope, slope, 1);
        acb_mul_arb(slope, slope, a_, prec_);
        break;
      case BoundaryCurve::Shape::Spiral:
        // e^{T dir t}, slope T dir p
        acb_mul_arb(c, dir_, period_, prec_);
        acb_mul_arb(p, c, t, prec_);
        acb_exp(p, p, prec_);
        acb_mul(slope, c, p, prec_);
        break;
      case BoundaryCurve::Shape::WnCurve:
        // e^{T wn e^{jt}}, slope j T wn e^{jt} p
        arb_sin_cos(acb_imagref(c), acb_realref(c), t, prec_);
        acb_mul_arb(c, c, a_, prec_);
        acb_mul_arb(c, c, period_, prec_);
        acb_exp(p, c, prec_);
        acb_mul(slope, c, p, prec_);
        acb_mul_onei(slope, slope);
        break;
    }
    acb_clear(c);
  }

  // The point of the curve at t.
  void Point(acb_t out, const arb_t t) const {
    acb_poly_t p;
    acb_poly_init(p);
    PointSeries(p, t, 1);
    acb_poly_get_coeff_acb(out, p, 0);
    acb_poly_clear(p);
  }

  // -D(p)/N(p).
  void Gain(acb_t out, const acb_t p) const {
    acb_t d, n;
    acb_init(d);
    acb_init(n);
    Parts(d, n, p);
    acb_div(out, d, n, prec_);
    acb_neg(out, out);
    acb_clear(d);
    acb_clear(n);
  }

  // D(p) and N(p).
  void Parts(acb_t d, acb_t n, const acb_t p) const {
    acb_poly_evaluate(d, d_, p, prec_);
    acb_poly_evaluate(n, n_, p, prec_);
  }

 private:
  static void SetPoly(acb_poly_t out, const RealPoly& p) {
    acb_t c;
    acb_init(c);
    for (std::size_t i = 0; i < p.size(); ++i) {
      SetBall(acb_realref(c), p[i]);
      acb_poly_set_coeff_acb(out, static_cast<slong>(i), c);
    }
    acb_clear(c);
  }

  // p(q) truncated to `order` terms.
  void Horner(acb_poly_t out, const acb_poly_t p, const acb_poly_t q, slong order) const {
    acb_poly_zero(out);
    for (slong i = acb_poly_degree(p); i >= 0; --i) {
      acb_poly_mullow(out, out, q, order, prec_);
      acb_t c;
      acb_init(c);
      acb_poly_get_coeff_acb(c, out, 0);
      acb_add(c, c, acb_poly_get_coeff_ptr(p, i), prec_);
      acb_poly_set_coeff_acb(out, 0, c);
      acb_clear(c);
    }
  }

  // The curve's point as a series in x at t + x.
  void PointSeries(acb_poly_t out, const arb_t t, slong order) const {
    acb_poly_t x, w;
    acb_poly_init(x);
    acb_poly_init(w);
    acb_t c;
    acb_init(c);
    acb_set_arb(c, t);
    acb_poly_set_coeff_acb(x, 0, c);
    if (order > 1) acb_poly_set_coeff_si(x, 1, 1);
    switch (curve_.Kind) {
      case BoundaryCurve::Shape::Ray:
        acb_poly_scalar_mul(out, x, dir_, prec_);
        break;
      case BoundaryCurve::Shape::Line:
        acb_poly_set(out, x);
        for (slong i = 0; i < acb_poly_length(out); ++i)
          acb_mul_onei(acb_poly_get_coeff_ptr(out, i), acb_poly_get_coeff_ptr(out, i));
        acb_poly_get_coeff_acb(c, out, 0);
        arb_add(acb_realref(c), acb_realref(c), a_, prec_);
        acb_poly_set_coeff_acb(out, 0, c);
        break;
      case BoundaryCurve::Shape::Circle: {
        // radius (1 + jx) / (1 - jx)
        acb_poly_t plus, minus;
        acb_poly_init(plus);
        acb_poly_init(minus);
        acb_poly_set(plus, x);
        for (slong i = 0; i < acb_poly_length(plus); ++i)
          acb_mul_onei(acb_poly_get_coeff_ptr(plus, i), acb_poly_get_coeff_ptr(plus, i));
        acb_poly_neg(minus, plus);
        acb_poly_get_coeff_acb(c, plus, 0);
        acb_add_ui(c, c, 1, prec_);
        acb_poly_set_coeff_acb(plus, 0, c);
        acb_poly_get_coeff_acb(c, minus, 0);
        acb_add_ui(c, c, 1, prec_);
        acb_poly_set_coeff_acb(minus, 0, c);
        acb_poly_div_series(w, plus, minus, order, prec_);
        acb_set_arb(c, a_);
        acb_poly_scalar_mul(out, w, c, prec_);
        acb_poly_clear(plus);
        acb_poly_clear(minus);
        break;
      }
      case BoundaryCurve::Shape::Spiral:
        acb_mul_arb(c, dir_, period_, prec_);
        acb_poly_scalar_mul(w, x, c, prec_);
        acb_poly_exp_series(out, w, order, prec_);
        break;
      case BoundaryCurve::Shape::WnCurve:
        for (slong i = 0; i < acb_poly_length(x); ++i)
          acb_mul_onei(acb_poly_get_coeff_ptr(x, i), acb_poly_get_coeff_ptr(x, i));
        acb_poly_exp_series(w, x, order, prec_);
        arb_mul(acb_realref(c), a_, period_, prec_);
        arb_zero(acb_imagref(c));
        acb_poly_scalar_mul(w, w, c, prec_);
        acb_poly_exp_series(out, w, order, prec_);
        break;
    }
    acb_clear(c);
    acb_poly_clear(x);
    acb_poly_clear(w);
  }

  acb_poly_t d_, n_;
  BoundaryCurve curve_;
  slong prec_;
  arb_t a_, period_;
  acb_t dir_;
};

int GOf(arb_ptr out, const arb_t t, void* param, slong order, slong) {
  static_cast<const CurveFunction*>(param)->G(out, t, order);
  return 0;
}

// Whether x < 1 is proved.
bool BelowOne(const arb_t x) {
  arb_t one;
  arb_init(one);
  arb_one(one);
  const bool below = arb_lt(x, one);
  arb_clear(one);
  return below;
}

// The Float nearest a ball, and whether it is narrow enough to stand for it.
CFloat ValueOf(const acb_t z, bool& certified) {
  const RoundedComplex r = Rounded(z);
  certified = certified && r.Certified;
  return r.Value;
}

// Whether no gain up to the limit puts a root at p: at a zero of N (where
// D is not 0) the gain is infinite, and near one |D| / |N| exceeds the limit.
bool BeyondAnyGain(const CurveFunction& f, const acb_t p, Float limit) {
  acb_t d, n;
  acb_init(d);
  acb_init(n);
  f.Parts(d, n, p);
  bool beyond = false;
  if (!acb_contains_zero(d)) {
    if (acb_is_zero(n)) {
      beyond = true;
    } else if (std::isfinite(limit)) {
      // |D| from below against limit |N| from above.
      mag_t low, high, lim;
      mag_init(low);
      mag_init(high);
      mag_init(lim);
      acb_get_mag_lower(low, d);
      acb_get_mag(high, n);
      arb_t x;
      arb_init(x);
      SetBall(x, std::fabs(limit));
      arb_get_mag(lim, x);
      mag_mul(high, high, lim);
      beyond = mag_cmp(low, high) > 0;
      arb_clear(x);
      mag_clear(low);
      mag_clear(high);
      mag_clear(lim);
    }
  }
  acb_clear(d);
  acb_clear(n);
  return beyond;
}

// The verdict on the gain at the point p.
ProvedCrossing Judge(const CurveFunction& f, const acb_t p, Float limit, bool isolated) {
  ProvedCrossing c;
  c.Certified = isolated;
  c.At = ValueOf(p, c.Certified);
  acb_t k;
  acb_init(k);
  f.Gain(k, p);
  arb_t bound;
  arb_init(bound);
  SetBall(bound, limit);
  const arb_struct* re = acb_realref(k);
  if (!arb_is_finite(re)) {
    c.Verdict = BeyondAnyGain(f, p, limit) ? GainVerdict::None : GainVerdict::Unknown;
  } else if (arb_is_positive(re) && (std::isinf(limit) || arb_le(re, bound))) {
    c.Verdict = GainVerdict::Crossing;
  } else if (arb_is_nonpositive(re) || (!std::isinf(limit) && arb_gt(re, bound))) {
    c.Verdict = GainVerdict::None;
  }
  const RoundedReal g = Rounded(re);
  c.Gain = g.Value;
  c.Certified = c.Certified && g.Certified;
  if (c.Verdict == GainVerdict::Unknown) {
    // Decided from the approximate gain, uncertified.
    c.Certified = false;
    c.Decided = false;
    const Float im = FloatOf(arb_midref(acb_imagref(k)));
    const bool real = std::fabs(im) <= kRealGain * std::fabs(c.Gain);
    c.Verdict =
        real && c.Gain > 0 && c.Gain <= limit * (1 + 1000 * std::numeric_limits<Float>::epsilon())
            ? GainVerdict::Crossing
            : GainVerdict::None;
  }
  arb_clear(bound);
  acb_clear(k);
  return c;
}

// Interval Newton steps on t, a ball holding exactly one zero of g where
// g' keeps one sign: t := t ∩ (m - g(m) / g'(t)), m its midpoint. Each
// step keeps the zero and about doubles the digits once t is narrow.
// False when g' holds 0 over t.
bool NewtonStep(const CurveFunction& f, arb_t t) {
  const slong prec = f.Precision();
  arb_ptr d = _arb_vec_init(2);
  arb_t m, g;
  arb_init(m);
  arb_init(g);
  f.G(d, t, 2);
  bool ok = arb_is_nonzero(d + 1);
  if (ok) {
    arb_get_mid_arb(m, t);
    f.G(g, m, 1);
    arb_div(g, g, d + 1, prec);
    arb_sub(m, m, g, prec);
    ok = arb_intersection(t, t, m, prec) != 0;
  }
  arb_clear(m);
  arb_clear(g);
  _arb_vec_clear(d, 2);
  return ok;
}

// The crossing in a block holding exactly one zero of g with a sign change:
// bisected until g' keeps one sign across it, then narrowed by interval
// Newton steps (by bisection where they stall) until the point and the
// gain are narrow enough, or the precision gives out.
ProvedCrossing Refined(const CurveFunction& f, const arf_interval_t block, Float limit,
                       bool monotone = false) {
  arf_interval_t r, cur;
  arf_interval_init(r);
  arf_interval_init(cur);
  arf_interval_set(cur, block);
  arb_t t, before;
  arb_init(t);
  arb_init(before);
  acb_t p;
  acb_init(p);
  ProvedCrossing c;
  arf_interval_get_arb(t, cur, f.Precision());
  bool newton = monotone;
  for (int round = 0; round < kRefineRounds && !c.Certified; ++round) {
    if (!newton) {
      const int status = arb_calc_refine_root_bisect(r, GOf, const_cast<CurveFunction*>(&f), cur,
                                                     kBisectSteps, f.Precision());
      arf_interval_set(cur, r);
      arf_interval_get_arb(t, cur, f.Precision());
      newton = true;
      if (status != ARB_CALC_SUCCESS) round = kRefineRounds;
    } else {
      bool judged = false;
      for (int step = 0; step < 8 && newton; ++step) {
        arb_set(before, t);
        if (!NewtonStep(f, t)) {
          newton = false;
          break;
        }
        const bool stalled = arb_equal(before, t);  // as narrow as the precision allows
        if (stalled || arb_rel_accuracy_bits(t) > kFloatDigits + 4) {
          f.Point(p, t);
          c = Judge(f, p, limit, true);
          judged = true;
          if (stalled || c.Certified) break;
        }
      }
      if (!newton) {
        // Back to bisection from the enclosure reached.
        arb_get_lbound_arf(&cur->a, t, f.Precision());
        arb_get_ubound_arf(&cur->b, t, f.Precision());
      } else {
        round = kRefineRounds;  // converged, or no narrower within the steps
      }
      if (judged && newton) continue;
    }
    f.Point(p, t);
    c = Judge(f, p, limit, true);
  }
  acb_clear(p);
  arb_clear(t);
  arb_clear(before);
  arf_interval_clear(r);
  arf_interval_clear(cur);
  return c;
}

// The sign of g at the exact point t: +1, -1, or 0 when the ball holds 0.
int SignOfG(const CurveFunction& f, const arf_t t) {
  arb_t x, g;
  arb_init(x);
  arb_init(g);
  arb_set_arf(x, t);
  f.G(g, x, 1);
  const int sign = arb_is_positive(g) ? 1 : arb_is_negative(g) ? -1 : 0;
  arb_clear(x);
  arb_clear(g);
  return sign;
}

// Whether g' keeps one sign over [lo, hi], so that g has at most one zero there.
bool Monotone(const CurveFunction& f, const arf_t lo, const arf_t hi) {
  arf_interval_t v;
  arf_interval_init(v);
  arf_set(&v->a, lo);
  arf_set(&v->b, hi);
  arb_t x;
  arb_init(x);
  arf_interval_get_arb(x, v, f.Precision());
  arb_ptr out = _arb_vec_init(2);
  f.G(out, x, 2);
  const bool one = arb_is_nonzero(out + 1);
  _arb_vec_clear(out, 2);
  arb_clear(x);
  arf_interval_clear(v);
  return one;
}

// Moves the end `at` (a ball of the parameter where g is 0) inward until g
// is proved monotone between it and the new end, written to `end`.
// `inward` is +1 when the interior lies above.
bool CutOffEnd(const CurveFunction& f, const arb_t at, Float width, int inward, arf_t end) {
  arf_t lo, hi, step;
  arf_init(lo);
  arf_init(hi);
  arf_init(step);
  bool done = false;
  for (int j = 4; j <= 60 && !done; j += 4) {
    arf_set_d(step, 1);
    arf_mul_2exp_si(step, step, -j);
    arb_t w;
    arb_init(w);
    SetBall(w, width);
    arf_mul(step, step, arb_midref(w), f.Precision(), ARF_RND_DOWN);
    arb_clear(w);
    if (inward > 0) {
      arb_get_lbound_arf(lo, at, f.Precision());
      arb_get_ubound_arf(hi, at, f.Precision());
      arf_add(hi, hi, step, f.Precision(), ARF_RND_UP);
      arf_set(end, hi);
    } else {
      arb_get_lbound_arf(lo, at, f.Precision());
      arb_get_ubound_arf(hi, at, f.Precision());
      arf_sub(lo, lo, step, f.Precision(), ARF_RND_DOWN);
      arf_set(end, lo);
    }
    done = Monotone(f, lo, hi);
  }
  arf_clear(lo);
  arf_clear(hi);
  arf_clear(step);
  return done;
}

}  // namespace

std::vector<ProvedCrossing> CrossingsAlong(const RealPoly& num, const RealPoly& den,
                                           const BoundaryCurve& curve, Float limit,
                                           bool& certified) {
  std::vector<ProvedCrossing> found;
  const CurveFunction f(num, den, curve);
  const slong prec = f.Precision();
  // The parameter's ends as balls, and whether the curve meets the real
  // axis there.
  arb_t lo, hi, top;
  arb_init(lo);
  arb_init(hi);
  arb_init(top);
  bool loZero = true;
  if (curve.Kind == BoundaryCurve::Shape::Spiral) {
    // t from 0 to pi / (T sqrt(1 - zeta^2)), where Im s = pi / T.
    arb_zero(lo);
    arb_const_pi(hi, prec);
    arb_div(hi, hi, f.Period(), prec);
    arb_div(hi, hi, acb_imagref(f.Direction()), prec);
  } else {
    // theta from the top (Im s = pi / T, or pi / 2) up to pi.
    arb_const_pi(hi, prec);
    arb_mul(top, f.A(), f.Period(), prec);
    arb_div(top, hi, top, prec);  // pi / (wn T)
    if (BelowOne(top)) {
      arb_asin(lo, top, prec);
      arb_sub(lo, hi, lo, prec);
    } else {
      arb_mul_2exp_si(lo, hi, -1);
      loZero = false;
    }
  }
  const Float width = FloatOf(arb_midref(hi)) - FloatOf(arb_midref(lo));
  arf_interval_t block;
  arf_interval_init(block);
  if (loZero) {
    if (!CutOffEnd(f, lo, width, 1, &block->a)) certified = false;
  } else {
    arb_get_lbound_arf(&block->a, lo, prec);
  }
  if (!CutOffEnd(f, hi, width, -1, &block->b)) certified = false;

  arf_interval_ptr blocks = nullptr;
  int* flags = nullptr;
  const slong count =
      arf_cmp(&block->a, &block->b) < 0
          ? arb_calc_isolate_roots(&blocks, &flags, GOf, const_cast<CurveFunction*>(&f), block,
                                   kMaxDepth, kMaxEvaluations, kMaxFound, prec)
          : 0;
  arb_t t;
  arb_init(t);
  acb_t p;
  acb_init(p);
  for (slong i = 0; i < count; ++i) {
    if (flags[i] == 1) {
      found.push_back(Refined(f, blocks + i, limit));
      continue;
    }
    // Not decided: a zero of g that does not cross (a branch touching
    // the curve) or several close together. Its middle stands for it.
    certified = false;
    arf_interval_get_arb(t, blocks + i, prec);
    arb_get_mid_arb(t, t);
    f.Point(p, t);
    ProvedCrossing c = Judge(f, p, limit, false);
    c.Decided = false;
    found.push_back(c);
  }
  acb_clear(p);
  arb_clear(t);
  if (blocks) _arf_interval_vec_clear(blocks, count);
  flint_free(flags);
  arf_interval_clear(block);
  arb_clear(lo);
  arb_clear(hi);
  arb_clear(top);
  return found;
}

ProvedCrossing CrossingNear(const RealPoly& num, const RealPoly& den, const BoundaryCurve& curve,
                            Float t, Float limit) {
  const CurveFunction f(num, den, curve);
  arf_interval_t block;
  arf_interval_init(block);
  arb_t x;
  arb_init(x);
  const Float ulp = std::fabs(t) * std::numeric_limits<Float>::epsilon();
  ProvedCrossing c;
  bool done = false;
  // The polynomial's coefficients were rounded as they were formed, so its
  // root can lie some way from g's. One Newton step on g from t guesses
  // where (t - g/g'); the bracket about the guess widens until g changes
  // sign across it and is monotone within it.
  arb_ptr slope = _arb_vec_init(2);
  SetBall(x, t);
  f.G(slope, x, 2);
  Float centre = t, step = 0;
  if (arb_is_nonzero(slope + 1)) {
    step = FloatOf(arb_midref(slope)) / FloatOf(arb_midref(slope + 1));
    if (std::isfinite(step) && std::fabs(step) < std::fabs(t)) centre = t - step;
  }
  _arb_vec_clear(slope, 2);
  for (Float units : {Float(4), Float(1 << 8), Float(1 << 16), Float(1 << 24), Float(1LL << 32)}) {
    const Float half = units * ulp + (units == 4 ? 2 * std::fabs(step) : 0);
    SetBall(x, centre - half);
    arf_set(&block->a, arb_midref(x));
    SetBall(x, centre + half);
    arf_set(&block->b, arb_midref(x));
    const int a = SignOfG(f, &block->a), b = SignOfG(f, &block->b);
    if (a != 0 && b != 0 && a != b && Monotone(f, &block->a, &block->b)) {
      c = Refined(f, block, limit, true);
      done = true;
      break;
    }
  }
  if (!done) {
    acb_t p;
    acb_init(p);
    SetBall(x, t);
    f.Point(p, x);
    c = Judge(f, p, limit, false);
    c.Decided = false;
    acb_clear(p);
  }
  arb_clear(x);
  arf_interval_clear(block);
  return c;
}

std::vector<ProvedCrossing> CrossingsOnRealAxis(const RealPoly& num, const RealPoly& den,
                                                const BoundaryCurve& curve, Float limit) {
  const CurveFunction f(num, den, curve);
  const slong prec = f.Precision();
  std::vector<ProvedCrossing> found;
  arb_t t;
  arb_init(t);
  acb_t p;
  acb_init(p);
  // The curve's point at t, which lies on the real axis: its imaginary
  // part is 0 exactly.
  auto at = [&] {
    f.Point(p, t);
    arb_zero(acb_imagref(p));
    found.push_back(Judge(f, p, limit, true));
  };
  arb_zero(t);
  at();
  switch (curve.Kind) {
    case BoundaryCurve::Shape::Ray:
    case BoundaryCurve::Shape::Line:
      break;
    case BoundaryCurve::Shape::Circle:
      acb_zero(p);
      arb_neg(acb_realref(p), f.A());
      found.push_back(Judge(f, p, limit, true));
      break;
    case BoundaryCurve::Shape::Spiral:
      arb_const_pi(t, prec);
      arb_div(t, t, f.Period(), prec);
      arb_div(t, t, acb_imagref(f.Direction()), prec);
      at();
      break;
    case BoundaryCurve::Shape::WnCurve: {
      found.clear();  // t = 0 is not on this curve
      arb_const_pi(t, prec);
      at();
      arb_t top;
      arb_init(top);
      arb_mul(top, f.A(), f.Period(), prec);
      arb_div(top, t, top, prec);
      if (BelowOne(top)) {
        arb_asin(top, top, prec);
        arb_sub(t, t, top, prec);
        at();
      }
      arb_clear(top);
      break;
    }
  }
  acb_clear(p);
  arb_clear(t);
  return found;
}

}  // namespace tarq
