#include "numeric/locus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarq {

namespace {

// Marks the entries after a row's roots, and any root that overflowed, as
// holding no root. The mark is copied as bytes: in the extended build an
// assignment would load and store each NaN through the x87 unit, which
// takes its slow path for them.
void MarkEmpty(ComplexVector& row, int count) {
  static const Complex mark = NoRoot;
  for (int j = 1; j <= MaxOrder; ++j)
    if (j > count || IsNoRoot(row[j])) std::memcpy(&row[j], &mark, sizeof mark);
}

// The gains of a schedule, with the parts that do not depend on the step
// taken once: each gain is the one ScheduledGain gives, to the bit.
class GainSteps {
 public:
  GainSteps(Float k, Float exponent, int n)
      : k_(k),
        exponent_(exponent),
        ln_(std::log(static_cast<Float>(n))),
        bottom_(std::exp(exponent * ln_)) {}
  Float operator()(int i) const {
    if (i == 0) return 0;
    const Float li = std::log(static_cast<Float>(i));
    const Float top = k_ * std::exp(exponent_ * li);
    const Float gain = top / bottom_;
    if (std::isfinite(top) && std::isfinite(bottom_) && std::isfinite(gain)) return gain;
    return k_ * std::exp(exponent_ * (li - ln_));
  }

 private:
  Float k_, exponent_, ln_, bottom_;
};

// Solves one polynomial into roots[1..count]; the fallback takes over where
// the Laguerre finder reports an error, starting from `previous` (the roots
// of the gain step before) when there are any. Returns the root count.
int SolvePolynomial(const LocusSolvers& solvers, int degree, const ComplexVector& poly,
                    Complex guess, std::span<const Complex> previous, ComplexVector& roots) {
  int work = degree;
  ComplexVector consumed = poly;
  ComplexVector values;
  IterVector iter;
  int count = 0;
  const RootError error =
      solvers.Find(work, consumed, guess, ZeroTolerance, MaxIterations, count, roots, values, iter);
  if (error == RootsFound && RefinesMultipleRoots)
    RefineMultipleRoots(degree, poly, count, roots, &values);
  if (error != RootsFound) {
    int again = 0;
    if (solvers.Fallback(degree, poly, ZeroTolerance, MaxIterations, again, roots, previous))
      count = again;
    else if (error != RootNotFound)
      count = 0;
  }
  count = std::clamp(count, 0, MaxOrder);
  MarkEmpty(roots, count);
  return count;
}

// The zeros, retried from perturbed starts; false when not all were found.
bool FindZeros(const TransferFunction& tf, Random& rng, LocusResult& result,
               LocusObserver& observer, const LocusSolvers& solvers) {
  const int order = tf.NumOrder;
  ComplexVector numerator = tf.NumCoef;
  LiftSmallLeading(order, numerator);
  ComplexVector working = numerator;  // the asymmetry step changes this copy only
  ComplexVector values;
  IterVector iter;
  result.Seed = {0, 0};
  for (int tries = 0;;) {
    int degree = order;
    ComplexVector poly = working;
    result.ZeroCount = 0;
    (void)solvers.Find(degree, poly, result.Seed, ZeroTolerance, MaxIterations, result.ZeroCount,
                       result.Zeros, values, iter);
    if (result.ZeroCount == order) {
      // Zeros of a numerator the asymmetry step changed are zeros of another
      // polynomial: they are polished on the numerator itself, all at once,
      // and where they do not settle there the numerator is solved afresh.
      if (tries > 5) {
        int count = 0;
        ComplexVector zeros = result.Zeros;
        if (solvers.Fallback(order, numerator, ZeroTolerance, MaxIterations, count, zeros,
                             std::span<const Complex>(result.Zeros).subspan(1, order)) &&
            count == order)
          result.Zeros = zeros;
      }
      break;
    }
    observer.ZeroSearchFailed(tries);
    if (tries >= 5)
      for (int j = 1; j <= order; j += 2)
        working[j].Re = working[j].Re * TARQ_FLOAT_CONSTANT(1.000001);
    ++tries;
    result.Seed.Re = (static_cast<Float>(rng.Next(20)) + result.Seed.Re) * Float(-1.5);
    result.Seed.Im = (Float(0.5) * rng.NextReal() + result.Seed.Im) * Float(-1.5);
    if (tries >= MaxZeroTries) {
      int count = 0;
      ComplexVector zeros = result.Zeros;
      if (solvers.Fallback(order, numerator, ZeroTolerance, MaxIterations, count, zeros, {}) &&
          count == order) {
        result.Zeros = zeros;
        result.ZeroCount = count;
        break;
      }
      result.ZeroCount = std::clamp(result.ZeroCount, 0, order);
      MarkEmpty(result.Zeros, result.ZeroCount);
      return false;
    }
  }
  MarkEmpty(result.Zeros, result.ZeroCount);
  return true;
}

}  // namespace

Float ScheduledGain(Float k, Float exponent, int i, int n) { return GainSteps(k, exponent, n)(i); }

LocusStatus CheckLocusInput(const TransferFunction& tf) {
  if (tf.DenOrder < 1) return LocusStatus::DenominatorOrderZero;
  if (tf.NumOrder > tf.DenOrder) return LocusStatus::NumeratorAboveDenominator;
  return LocusStatus::Finished;
}

LocusResult ComputeLoci(const LocusInput& input, Random& rng, LocusObserver& observer,
                        const LocusSolvers& solvers) {
  LocusResult result;
  result.Status = CheckLocusInput(input.Tf);
  if (result.Status != LocusStatus::Finished) return result;

  const TransferFunction& tf = input.Tf;
  const int n = std::clamp(input.Schedule.NumberOfLoci, 1, MaxLocusRows - 1);
  // A denominator with a leading coefficient below 1E-15 is lifted by a
  // power of two, and the numerator with it, so that no pole is lost.
  ComplexVector den = tf.DenCoef;
  ComplexVector num = tf.NumCoef;
  if (const int shift = SmallLeadingShift(tf.DenOrder, den); shift != 0) {
    ScaleByPowerOfTwo(MaxOrder, den, shift);
    ScaleByPowerOfTwo(MaxOrder, num, shift);
  }

  result.LastRow = n;
  result.Seed = input.Seed;
  int branches = 0;
  int previous = 0;  // the root count of the step before
  const GainSteps gains(input.GainLimit, input.Schedule.GainExponent, n);
  for (int i = 0; i <= n; ++i) {
    const Float gain = gains(i);
    observer.GainStep(gain, static_cast<Float>(100 * i) / static_cast<Float>(n));
    ComplexVector poly = den;
    for (int j = tf.NumOrder; j >= 0; --j) poly[j].Re = num[j].Re * gain + den[j].Re;
    ComplexVector& row = result.Rows[i];
    const std::span<const Complex> before =
        i > 0 ? std::span<const Complex>(result.Rows[i - 1]).subspan(1, previous)
              : std::span<const Complex>();
    const int count = SolvePolynomial(solvers, tf.DenOrder, poly, result.Seed, before, row);
    previous = count;
    branches = std::max(branches, count);
    // A row that lost a root to a cancelled leading coefficient leaves the
    // seed alone; a seed that overflowed starts again from 0.
    if (count == tf.DenOrder) result.Seed = IsNoRoot(row[1]) ? Complex{0, 0} : row[1];
    observer.RowFound(i, row);
  }
  result.BranchCount = branches;

  bool allZeros = true;
  if (tf.NumOrder == 0) {
    result.ZeroCount = 0;
    MarkEmpty(result.Zeros, 0);
  } else {
    allZeros = FindZeros(tf, rng, result, observer, solvers);
  }
  if (IsNoRoot(result.Seed)) result.Seed = {0, 0};
  result.Status = allZeros ? LocusStatus::Finished : LocusStatus::ZerosIncomplete;
  return result;
}

}  // namespace tarq
