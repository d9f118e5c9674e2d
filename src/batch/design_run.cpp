#include "batch/design_run.h"

namespace tarq {

namespace {

RealPoly Coefficients(const ComplexVector& c, int order) {
  RealPoly p;
  for (int i = 0; i <= order; ++i) p.push_back(c[i].Re);
  return p;
}

bool Store(const RealPoly& p, ComplexVector& c, int& order) {
  if (Degree(p) > MaxOrder) return false;
  c = {};
  order = Degree(p);
  for (int i = 0; i <= order; ++i) c[i] = {p[i], 0};
  return true;
}

}  // namespace

bool PrepareDesign(const BatchOptions& o, ProgramState& state, DesignResults& out,
                   std::string& error) {
  const DesignRequest& d = o.Design;
  if (d.Req.SampleTime) state.Set.UnitCircle = true;
  state.View = {.Grid = o.Grid,
                .Zeta = d.Req.Zeta,
                .SettlingTime = d.Req.SettlingTime,
                .Wn = d.Req.Wn,
                .SampleTime = d.Req.SampleTime,
                .MarkGain = o.Mark};
  RealPoly num = Coefficients(state.Tf.NumCoef, state.Tf.NumOrder);
  RealPoly den = Coefficients(state.Tf.DenCoef, state.Tf.DenOrder);
  if (d.Delay) {
    out.Delay = DelayFactor{*d.Delay, d.DelayOrder, PadeDelay(*d.Delay, d.DelayOrder)};
    ApplyDelay(num, den, *out.Delay);
    TransferFunction tf = state.Tf;
    if (!Store(num, tf.NumCoef, tf.NumOrder) || !Store(den, tf.DenCoef, tf.DenOrder)) {
      error = "--delay: the delayed loop has order " + std::to_string(Degree(den)) +
              ", more than the " + std::to_string(MaxOrder) + " a locus holds";
      return false;
    }
    state.Tf = tf;
  }
  if (d.AutoGain) {
    out.Auto = ChooseGainLimit(num, den, d.Req, state.Set.UnitCircle);
    state.GainLimit = out.Auto->Limit;
  }
  return true;
}

void FinishDesign(const BatchOptions& o, const ProgramState& state, DesignResults& out) {
  WorkOutDesign(Coefficients(state.Tf.NumCoef, state.Tf.NumOrder),
                Coefficients(state.Tf.DenCoef, state.Tf.DenOrder), state.GainLimit, o.Design, out);
}

}  // namespace tarq
