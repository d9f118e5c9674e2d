// The plot's answer to the pointer: the gain of the locus point under it,
// or the gain that would put a closed-loop pole there.
//
// On the locus (within the pointer's radius of a computed point) the
// reading is that point's gain, s = sigma +/- j omega, the damping ratio
// and the natural frequency; on a pole of G it says so, on a zero too.
// Elsewhere it is k = |D(s)/N(s)| at the pointer and the angle by which s
// misses the locus (the angle of -D(s)/N(s), 0 on the locus). The text is
// plain ASCII, so that every terminal title can hold it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "numeric/transfer_function.h"
#include "platform/pointer_readout.h"
#include "plot/axes.h"
#include "state/program_state.h"

namespace tarq {

// A computed root where the plot drew it, in screen pixels.
struct LocusPoint {
  double X = 0, Y = 0;
  Complex S;
  Float Gain = 0;
  enum class Kind { Locus, Pole, Zero } Of = Kind::Locus;
};

// The point nearest (x, y) within `radius` pixels, first found at a tie.
std::optional<std::size_t> NearestPoint(const std::vector<LocusPoint>& points, double x, double y,
                                        double radius);

// The reading for a point of the locus.
std::string DescribeLocusPoint(const LocusPoint& point);
// The reading for s off the locus, G = N/D (coefficients by power).
std::string DescribeOffLocus(Complex s, const TransferFunction& tf);

class LocusReadout : public PointerReadout {
 public:
  // The points of the last calculation as drawn in window `w`.
  LocusReadout(const ProgramState& state, const PlotWindow& w);
  std::string Describe(double x, double y, double radius) const override;
  // On a locus point, the closed loop's step at its gain: "  step:
  // overshoot 14.46 %, settling 12.36", or "  step: unstable".
  std::string PinNote(double x, double y, double radius) const override;
  const std::vector<LocusPoint>& Points() const { return points_; }

 private:
  std::vector<LocusPoint> points_;
  TransferFunction tf_;
  PlotWindow window_;
  std::optional<Float> sampleTime_;  // the step is the discrete system's with it
};

}  // namespace tarq
