#include "plot/locus_readout.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

#include "design/step_response.h"
#include "numeric/locus.h"

namespace tarq {

namespace {

using Wide = std::complex<long double>;

std::string Number(long double v) {
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  if (std::isnan(v)) return "-";
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4Lg", v);
  return buf;
}

// "s = -1 +/- j0.5" for a conjugate pair, "s = -1 - j0.5" for one point,
// "s = -1.5" on the real axis.
std::string SText(Complex s, bool pair) {
  std::string text = "s = " + Number(s.Re);
  const long double im = std::fabs(static_cast<long double>(s.Im));
  if (im > 0 && Number(im) != "0")
    text += (pair ? " +/- j" : s.Im < 0 ? " - j" : " + j") + Number(im);
  return text;
}

// Evaluates the polynomial with coefficients by power at s.
Wide Evaluate(const ComplexVector& coef, int order, Wide s) {
  Wide sum = 0;
  // Horner's rule from the highest power down, on the real parts alone: coefficients 2, 3, 1 by
  // power at s = 2 give 1, then 5, then 12.
  for (int j = order; j >= 0; --j) sum = sum * s + static_cast<long double>(coef[j].Re);
  return sum;
}

bool Finite(const Complex& z) { return std::isfinite(z.Re) && std::isfinite(z.Im); }

}  // namespace

std::optional<std::size_t> NearestPoint(const std::vector<LocusPoint>& points, double x, double y,
                                        double radius) {
  std::optional<std::size_t> best;
  double bestSquare = radius * radius;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double dx = points[i].X - x, dy = points[i].Y - y, square = dx * dx + dy * dy;
    // The first test admits a point exactly on the radius; the strict second one keeps the earlier
    // of two equally near points.
    if (square <= bestSquare && (!best || square < bestSquare)) {
      best = i;
      bestSquare = square;
    }
  }
  return best;
}

std::string DescribeLocusPoint(const LocusPoint& point) {
  const Complex s = point.S;
  if (point.Of == LocusPoint::Kind::Zero) return "zero at " + SText(s, true);
  const long double wn = std::hypot(static_cast<long double>(s.Re), static_cast<long double>(s.Im));
  std::string text =
      point.Of == LocusPoint::Kind::Pole ? "pole, k = 0" : "k = " + Number(point.Gain);
  text += "  " + SText(s, true);
  // For s = -3 + j4, wn is 5 and zeta 0.6. At the origin the ratio would be 0/0, so a dash stands
  // in.
  text += "  zeta = " + (wn > 0 ? Number(-s.Re / wn) : std::string("-"));
  text += "  wn = " + Number(wn);
  return text;
}

std::string DescribeOffLocus(Complex s, const TransferFunction& tf) {
  const Wide at(static_cast<long double>(s.Re), static_cast<long double>(s.Im));
  const Wide n = Evaluate(tf.NumCoef, tf.NumOrder, at), d = Evaluate(tf.DenCoef, tf.DenOrder, at);
  std::string text = SText(s, false) + "  off the locus: k = ";
  // Must come before the division below: at a zero of G no finite gain brings a pole there.
  if (std::abs(n) == 0) return text + "inf";
  const Wide k = -d / n;
  text += Number(std::abs(k));
  if (std::abs(k) > 0) {
    // k solves D + kN = 0 and is real and positive on the locus, so its angle is the miss. For G =
    // 1/s at s = j, k is -j: gain 1, missing by -90 degrees.
    const long double miss = std::arg(k) * 180 / 3.14159265358979323846L;
    text += ", misses by " + Number(std::round(miss * 10) / 10) + " deg";
  }
  return text;
}

LocusReadout::LocusReadout(const ProgramState& state, const PlotWindow& w)
    : tf_(state.Tf), window_(w), sampleTime_(state.View.SampleTime) {
  auto screen = [&w](Complex z, LocusPoint::Kind kind, Float gain) {
    return LocusPoint{static_cast<double>(z.Re * w.ScaleX + w.OffsetX),
                      static_cast<double>(z.Im * w.ScaleY + w.OffsetY), z, gain, kind};
  };
  if (!state.LociValid) return;
  const LocusResult& loci = state.Result;
  const int rows = std::clamp(state.Set.NumberOfLoci, 1, MaxLocusRows - 1);
  for (int i = 0; i <= rows; ++i) {
    const Float gain = ScheduledGain(state.GainLimit, state.Set.GainExponent, i, rows);
    for (int j = 1; j <= loci.BranchCount && j <= MaxOrder; ++j)
      if (Finite(loci.Rows[i][j]))
        points_.push_back(screen(loci.Rows[i][j],
                                 i == 0 ? LocusPoint::Kind::Pole : LocusPoint::Kind::Locus, gain));
  }
  for (int k = 1; k <= loci.ZeroCount && k <= MaxOrder; ++k)
    if (Finite(loci.Zeros[k])) points_.push_back(screen(loci.Zeros[k], LocusPoint::Kind::Zero, 0));
}

std::string LocusReadout::Describe(double x, double y, double radius) const {
  if (std::optional<std::size_t> near = NearestPoint(points_, x, y, radius))
    return DescribeLocusPoint(points_[*near]);
  if (window_.ScaleX == 0 || window_.ScaleY == 0) return {};
  // Inverts the constructor's mapping: with offset 320 and scale 100, x = 270 gives -0.5.
  const Complex s{static_cast<Float>((x - static_cast<double>(window_.OffsetX)) /
                                     static_cast<double>(window_.ScaleX)),
                  static_cast<Float>((y - static_cast<double>(window_.OffsetY)) /
                                     static_cast<double>(window_.ScaleY))};
  return DescribeOffLocus(s, tf_);
}

std::string LocusReadout::PinNote(double x, double y, double radius) const {
  const std::optional<std::size_t> near = NearestPoint(points_, x, y, radius);
  if (!near || points_[*near].Of != LocusPoint::Kind::Locus) return {};
  RealPoly num, den;
  for (int i = 0; i <= tf_.NumOrder; ++i) num.push_back(tf_.NumCoef[i].Re);
  for (int i = 0; i <= tf_.DenOrder; ++i) den.push_back(tf_.DenCoef[i].Re);
  const StepResponse step = StepAt(num, den, points_[*near].Gain, sampleTime_);
  if (step.Outcome != StepOutcome::Settles)
    return std::string("  step: ") + StepOutcomeText(step.Outcome);
  return "  step: overshoot " + Number(*step.Figures.Overshoot) + " %, settling " +
         Number(*step.Figures.SettlingTime);
}

}  // namespace tarq
