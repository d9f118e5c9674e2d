// Exact integer polynomials and rationals, the form in which the analysis
// holds N and D so that what it derives from them (N D' - N' D, the
// crossing polynomials, gcd(N, D), the squarefree factors, the Routh
// arrays) carries no rounding.
//
// A polynomial is its coefficients from the constant term up, as for
// RealPoly. Every Float is an integer times a power of two, so a Float
// polynomial is held exactly as an integer polynomial times one power of
// two: 0.75 s + 1.5 is {6, 3} times 2^-2 (ExactOf gives {6, 3} and -2).
// The classes own FLINT's fmpz_poly_t and fmpq_t and free them; Raw()
// hands them to FLINT's and Arb's functions.
#pragma once

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "analysis/polynomial.h"

namespace tarq {

class IntegerPoly {
 public:
  IntegerPoly() { fmpz_poly_init(p_); }
  IntegerPoly(std::initializer_list<long> coefficients);
  IntegerPoly(const IntegerPoly& o) {
    fmpz_poly_init(p_);
    fmpz_poly_set(p_, o.p_);
  }
  IntegerPoly(IntegerPoly&& o) noexcept {
    fmpz_poly_init(p_);
    fmpz_poly_swap(p_, o.p_);
  }
  IntegerPoly& operator=(IntegerPoly o) noexcept {
    fmpz_poly_swap(p_, o.p_);
    return *this;
  }
  ~IntegerPoly() { fmpz_poly_clear(p_); }

  fmpz_poly_struct* Raw() { return p_; }
  const fmpz_poly_struct* Raw() const { return p_; }
  int Degree() const { return static_cast<int>(fmpz_poly_degree(p_)); }  // -1 for 0
  bool IsZero() const { return fmpz_poly_is_zero(p_) != 0; }
  // The sign of the coefficient of s^i (0 above the degree).
  int SignOf(int i) const;
  int LeadSign() const { return SignOf(Degree()); }

 private:
  fmpz_poly_t p_;
};

class Rational {
 public:
  Rational() { fmpq_init(q_); }
  Rational(long num, long den) {
    fmpq_init(q_);
    fmpq_set_si(q_, num, static_cast<ulong>(den));
  }
  Rational(const Rational& o) {
    fmpq_init(q_);
    fmpq_set(q_, o.q_);
  }
  Rational& operator=(const Rational& o) {
    fmpq_set(q_, o.q_);
    return *this;
  }
  ~Rational() { fmpq_clear(q_); }
  fmpq* Raw() { return q_; }
  const fmpq* Raw() const { return q_; }
  int Sign() const { return fmpq_sgn(q_); }
  friend bool operator<(const Rational& a, const Rational& b) { return fmpq_cmp(a.q_, b.q_) < 0; }
  friend bool operator==(const Rational& a, const Rational& b) {
    return fmpq_equal(a.q_, b.q_) != 0;
  }

 private:
  fmpq_t q_;
};

// The polynomial with rational coefficients (constant term first) times
// the least common multiple of their denominators: an integer polynomial
// with the same roots. {1/2, 1/3} (s/3 + 1/2) gives {3, 2}.
IntegerPoly ClearedOf(const std::vector<Rational>& coefficients);

// A Float exactly, and the nearest Float to a rational.
Rational ExactOf(Float x);
Float NearestFloat(const Rational& q);

// Integer polynomials whose quotient is exactly num/den: both multiplied
// by one power of two. Non-finite coefficients count as 0.
struct ExactPair {
  IntegerPoly Num, Den;
};
ExactPair ExactOf(const RealPoly& num, const RealPoly& den);

IntegerPoly operator+(const IntegerPoly& a, const IntegerPoly& b);
IntegerPoly operator-(const IntegerPoly& a, const IntegerPoly& b);
IntegerPoly operator*(const IntegerPoly& a, const IntegerPoly& b);
bool operator==(const IntegerPoly& a, const IntegerPoly& b);
IntegerPoly Derivative(const IntegerPoly& p);
// p / gcd of its coefficients, with a positive leading coefficient; 0
// stays 0. It has the roots of p and no others.
IntegerPoly Primitive(const IntegerPoly& p);
IntegerPoly Gcd(const IntegerPoly& a, const IntegerPoly& b);  // primitive
// a / b where b divides a exactly.
IntegerPoly Quotient(const IntegerPoly& a, const IntegerPoly& b);
// p with every root of `of` removed (p / gcd(p, of) until coprime).
IntegerPoly WithoutRootsOf(IntegerPoly p, const IntegerPoly& of);
// q_den D + q_num N, the integer form of D + q N.
IntegerPoly PlusMultiple(const IntegerPoly& d, const Rational& q, const IntegerPoly& n);
// s^k p with the largest such k taken out; returns k.
int TakeOutPowersOfS(IntegerPoly& p);
// p(-s), and (1 - s)^n p((1 + s)/(1 - s)), the map of the unit disc onto
// the left half-plane (n >= Degree(p)).
IntegerPoly Mirrored(const IntegerPoly& p);
IntegerPoly Bilinear(const IntegerPoly& p, int n);
// The parts of p(jw) as polynomials in u = w^2: p(jw) = Even(u) + jw Odd(u).
IntegerPoly EvenPart(const IntegerPoly& p);
IntegerPoly OddPart(const IntegerPoly& p);
// The sign of p at a rational point.
int SignAt(const IntegerPoly& p, const Rational& x);
Rational ValueAt(const IntegerPoly& p, const Rational& x);

// The squarefree factors of p: p = c * prod Factor_i^Multiplicity_i, the
// factors primitive, coprime and squarefree.
struct SquarefreeFactor {
  IntegerPoly Factor;
  int Multiplicity = 1;
};
std::vector<SquarefreeFactor> SquarefreeFactors(const IntegerPoly& p);
IntegerPoly SquarefreePart(const IntegerPoly& p);

// Every root of a polynomial in s is stable (Re s < 0), decided exactly by
// the Routh array; and in z (|z| < 1) by the same on the bilinear map. A
// constant other than 0 is stable, the zero polynomial is not.
bool HurwitzStable(const IntegerPoly& p);
bool SchurStable(const IntegerPoly& p);

}  // namespace tarq
