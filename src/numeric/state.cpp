/*
 * Resets the program state by two independent calls: InitSettings leaves the transfer function and
 * the random generator as they are.
 */
#include "numeric/state.h"

namespace tarq {

void InitTransferFunction(TransferFunction& tf) {
  tf.NumOrder = 0;
  tf.DenOrder = 1;
  tf.NumCoef.fill(Complex{1, 0});
  tf.DenCoef.fill(Complex{1, 0});
}

void InitSettings(ProgramState& state) {
  Settings& s = state.Set;
  s.LociSize = 3;
  s.GainExponent = static_cast<Float>(1.9L);
  state.RootSeed = Complex{0, 0};
  // The coefficients and the locus table keep their contents; only the flags drop.
  state.TfDefined = false;
  state.LociValid = false;
  s.AxisLineType = 0;
  s.NumberOfLoci = 45;
  s.PrintMode = 3;
  s.Orientation = true;
  s.UnitCircle = false;
  s.PrinterAspect = true;
}

}  // namespace tarq
