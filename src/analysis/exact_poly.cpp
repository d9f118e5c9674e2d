#include "analysis/exact_poly.h"

#include <flint/fmpz_poly_factor.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/float_balls.h"

namespace tarq {

namespace {

constexpr int kDigits = std::numeric_limits<Float>::digits;

// x = m 2^e with m an integer of at most kDigits bits; false for 0 and
// what is not finite.
bool Split(Float x, fmpz_t m, long& e) {
  if (x == 0 || !std::isfinite(x)) return false;
  int exponent = 0;
  const Float fraction = std::frexp(std::fabs(x), &exponent);
  const auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, kDigits));
  fmpz_set_ui(m, mantissa);
  if (x < 0) fmpz_neg(m, m);
  e = exponent - kDigits;
  return true;
}

class Integer {
 public:
  Integer() { fmpz_init(v_); }
  ~Integer() { fmpz_clear(v_); }
  Integer(const Integer&) = delete;
  Integer& operator=(const Integer&) = delete;
  fmpz* Raw() { return v_; }

 private:
  fmpz_t v_;
};

// A row of the Routh array, entry j the j-th of the row.
using Row = IntegerPoly;

void Entry(fmpz_t out, const Row& row, int j) { fmpz_poly_get_coeff_fmpz(out, row.Raw(), j); }

}  // namespace

IntegerPoly::IntegerPoly(std::initializer_list<long> coefficients) {
  fmpz_poly_init(p_);
  long i = 0;
  for (long c : coefficients) fmpz_poly_set_coeff_si(p_, i++, c);
}

int IntegerPoly::SignOf(int i) const {
  if (i < 0 || i > Degree()) return 0;
  return fmpz_sgn(p_->coeffs + i);
}

Rational ExactOf(Float x) {
  Rational q;
  Integer m, power;
  long e = 0;
  if (!Split(x, m.Raw(), e)) return q;
  fmpz_one(power.Raw());
  if (e >= 0) {
    fmpz_mul_2exp(m.Raw(), m.Raw(), static_cast<ulong>(e));
  } else {
    fmpz_mul_2exp(power.Raw(), power.Raw(), static_cast<ulong>(-e));
  }
  fmpq_set_fmpz_frac(q.Raw(), m.Raw(), power.Raw());
  return q;
}

IntegerPoly ClearedOf(const std::vector<Rational>& coefficients) {
  Integer common, t;
  fmpz_one(common.Raw());
  for (const Rational& q : coefficients) fmpz_lcm(common.Raw(), common.Raw(), fmpq_denref(q.Raw()));
  IntegerPoly p;
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    const fmpq* q = coefficients[i].Raw();
    fmpz_divexact(t.Raw(), common.Raw(), fmpq_denref(q));
    fmpz_mul(t.Raw(), t.Raw(), fmpq_numref(q));
    fmpz_poly_set_coeff_fmpz(p.Raw(), static_cast<slong>(i), t.Raw());
  }
  return p;
}

Float NearestFloat(const Rational& q) {
  arf_t r;
  arf_init(r);
  arf_fmpz_div_fmpz(r, fmpq_numref(q.Raw()), fmpq_denref(q.Raw()), kDigits, ARF_RND_NEAR);
  const Float x = FloatOf(r);
  arf_clear(r);
  return x;
}

ExactPair ExactOf(const RealPoly& num, const RealPoly& den) {
  long lowest = std::numeric_limits<long>::max();
  Integer m;
  for (const RealPoly* p : {&num, &den})
    for (Float c : *p) {
      long e = 0;
      if (Split(c, m.Raw(), e)) lowest = std::min(lowest, e);
    }
  ExactPair pair;
  auto fill = [&](const RealPoly& p, IntegerPoly& out) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      long e = 0;
      if (!Split(p[i], m.Raw(), e)) continue;
      fmpz_mul_2exp(m.Raw(), m.Raw(), static_cast<ulong>(e - lowest));
      fmpz_poly_set_coeff_fmpz(out.Raw(), static_cast<slong>(i), m.Raw());
    }
  };
  fill(num, pair.Num);
  fill(den, pair.Den);
  return pair;
}

IntegerPoly operator+(const IntegerPoly& a, const IntegerPoly& b) {
  IntegerPoly r;
  fmpz_poly_add(r.Raw(), a.Raw(), b.Raw());
  return r;
}

IntegerPoly operator-(const IntegerPoly& a, const IntegerPoly& b) {
  IntegerPoly r;
  fmpz_poly_sub(r.Raw(), a.Raw(), b.Raw());
  return r;
}

IntegerPoly operator*(const IntegerPoly& a, const IntegerPoly& b) {
  IntegerPoly r;
  fmpz_poly_mul(r.Raw(), a.Raw(), b.Raw());
  return r;
}

bool operator==(const IntegerPoly& a, const IntegerPoly& b) {
  return fmpz_poly_equal(a.Raw(), b.Raw()) != 0;
}

IntegerPoly Derivative(const IntegerPoly& p) {
  IntegerPoly r;
  fmpz_poly_derivative(r.Raw(), p.Raw());
  return r;
}

IntegerPoly Primitive(const IntegerPoly& p) {
  IntegerPoly r;
  fmpz_poly_primitive_part(r.Raw(), p.Raw());
  return r;
}

IntegerPoly Gcd(const IntegerPoly& a, const IntegerPoly& b) {
  IntegerPoly r;
  fmpz_poly_gcd(r.Raw(), a.Raw(), b.Raw());
  return r;
}

IntegerPoly Quotient(const IntegerPoly& a, const IntegerPoly& b) {
  IntegerPoly r;
  fmpz_poly_div(r.Raw(), a.Raw(), b.Raw());
  return r;
}

IntegerPoly WithoutRootsOf(IntegerPoly p, const IntegerPoly& of) {
  if (p.IsZero() || of.IsZero()) return p;
  for (IntegerPoly g = Gcd(p, of); g.Degree() > 0; g = Gcd(p, of)) p = Quotient(p, g);
  return p;
}

IntegerPoly PlusMultiple(const IntegerPoly& d, const Rational& q, const IntegerPoly& n) {
  IntegerPoly a, b;
  fmpz_poly_scalar_mul_fmpz(a.Raw(), d.Raw(), fmpq_denref(q.Raw()));
  fmpz_poly_scalar_mul_fmpz(b.Raw(), n.Raw(), fmpq_numref(q.Raw()));
  return a + b;
}

int TakeOutPowersOfS(IntegerPoly& p) {
  int k = 0;
  while (k <= p.Degree() && p.SignOf(k) == 0) ++k;
  if (k == 0 || p.IsZero()) return 0;
  fmpz_poly_shift_right(p.Raw(), p.Raw(), k);
  return k;
}

IntegerPoly Mirrored(const IntegerPoly& p) {
  IntegerPoly r = p;
  for (int i = 1; i <= r.Degree(); i += 2) fmpz_neg(r.Raw()->coeffs + i, r.Raw()->coeffs + i);
  return r;
}

IntegerPoly Bilinear(const IntegerPoly& p, int n) {
  const IntegerPoly plus{1, 1}, minus{1, -1};
  std::vector<IntegerPoly> up{IntegerPoly{1}}, down{IntegerPoly{1}};
  for (int i = 1; i <= n; ++i) {
    up.push_back(up.back() * plus);
    down.push_back(down.back() * minus);
  }
  IntegerPoly r, term;
  Integer c;
  for (int i = 0; i <= p.Degree() && i <= n; ++i) {
    fmpz_poly_get_coeff_fmpz(c.Raw(), p.Raw(), i);
    if (fmpz_is_zero(c.Raw())) continue;
    term = up[i] * down[n - i];
    fmpz_poly_scalar_addmul_fmpz(r.Raw(), term.Raw(), c.Raw());
  }
  return r;
}

namespace {

IntegerPoly EveryOther(const IntegerPoly& p, int first) {
  IntegerPoly r;
  Integer c;
  for (int i = first, k = 0; i <= p.Degree(); i += 2, ++k) {
    fmpz_poly_get_coeff_fmpz(c.Raw(), p.Raw(), i);
    if (k % 2 == 1) fmpz_neg(c.Raw(), c.Raw());
    fmpz_poly_set_coeff_fmpz(r.Raw(), k, c.Raw());
  }
  return r;
}

}  // namespace

IntegerPoly EvenPart(const IntegerPoly& p) { return EveryOther(p, 0); }
IntegerPoly OddPart(const IntegerPoly& p) { return EveryOther(p, 1); }

Rational ValueAt(const IntegerPoly& p, const Rational& x) {
  Rational v;
  fmpz_poly_evaluate_fmpq(v.Raw(), p.Raw(), const_cast<fmpq*>(x.Raw()));
  return v;
}

int SignAt(const IntegerPoly& p, const Rational& x) { return ValueAt(p, x).Sign(); }

std::vector<SquarefreeFactor> SquarefreeFactors(const IntegerPoly& p) {
  std::vector<SquarefreeFactor> factors;
  if (p.Degree() < 1) return factors;
  fmpz_poly_factor_t fac;
  fmpz_poly_factor_init(fac);
  fmpz_poly_factor_squarefree(fac, p.Raw());
  for (slong i = 0; i < fac->num; ++i) {
    IntegerPoly f;
    fmpz_poly_set(f.Raw(), fac->p + i);
    if (f.Degree() > 0) factors.push_back({Primitive(f), static_cast<int>(fac->exp[i])});
  }
  fmpz_poly_factor_clear(fac);
  return factors;
}

IntegerPoly SquarefreePart(const IntegerPoly& p) {
  if (p.Degree() < 1) return p.IsZero() ? p : IntegerPoly{1};
  return Primitive(Quotient(p, Gcd(p, Derivative(p))));
}

bool HurwitzStable(const IntegerPoly& p) {
  const int d = p.Degree();
  if (d < 0) return false;
  const int sign = p.LeadSign();
  for (int i = 0; i <= d; ++i)
    if (p.SignOf(i) != sign) return false;  // a necessary condition, and cheap
  // Row 0 holds a_d, a_(d-2), ..., row 1 a_(d-1), a_(d-3), ...; each next
  // row is formed without division, as a positive multiple of the Routh
  // row, so the first column keeps its signs.
  Row upper, lower;
  Integer c;
  for (int i = d, j = 0; i >= 0; i -= 2, ++j) {
    fmpz_poly_get_coeff_fmpz(c.Raw(), p.Raw(), i);
    fmpz_poly_set_coeff_fmpz(upper.Raw(), j, c.Raw());
    if (i >= 1) {
      fmpz_poly_get_coeff_fmpz(c.Raw(), p.Raw(), i - 1);
      fmpz_poly_set_coeff_fmpz(lower.Raw(), j, c.Raw());
    }
  }
  Integer a0, b0, a, b, t;
  for (int row = 1; row <= d; ++row) {
    Entry(b0.Raw(), lower, 0);
    if (fmpz_sgn(b0.Raw()) != sign) return false;
    if (row == d) break;
    Entry(a0.Raw(), upper, 0);
    Row next;
    const int width = std::max(upper.Degree(), lower.Degree()) + 1;
    for (int j = 0; j < width; ++j) {
      Entry(a.Raw(), upper, j + 1);
      Entry(b.Raw(), lower, j + 1);
      fmpz_mul(t.Raw(), b0.Raw(), a.Raw());
      fmpz_submul(t.Raw(), a0.Raw(), b.Raw());
      if (fmpz_sgn(b0.Raw()) < 0) fmpz_neg(t.Raw(), t.Raw());
      fmpz_poly_set_coeff_fmpz(next.Raw(), j, t.Raw());
    }
    if (!next.IsZero()) {
      fmpz_poly_content(c.Raw(), next.Raw());
      fmpz_poly_scalar_divexact_fmpz(next.Raw(), next.Raw(), c.Raw());
    }
    upper = std::move(lower);
    lower = std::move(next);
  }
  return true;
}

bool SchurStable(const IntegerPoly& p) {
  const int d = p.Degree();
  if (d < 0) return false;
  const IntegerPoly mapped = Bilinear(p, d);
  // A root at z = -1 goes to infinity: the degree drops.
  return mapped.Degree() == d && HurwitzStable(mapped);
}

}  // namespace tarq
