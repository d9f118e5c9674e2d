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

DesignView ViewOf(const BatchOptions& o) {
  const Requirements& r = o.Design.Req;
  return {.Grid = o.Grid,
          .Zeta = r.Zeta,
          .SettlingTime = r.SettlingTime,
          .Wn = r.Wn,
          .SampleTime = r.SampleTime,
          .MarkGain = o.Mark};
}

bool PrepareDesign(const BatchOptions& o, BatchJob& job, DesignResults& out, std::string& error) {
  const DesignRequest& d = o.Design;
  if (d.Req.SampleTime) job.Set.UnitCircle = true;
  RealPoly num = Coefficients(job.Tf.NumCoef, job.Tf.NumOrder);
  RealPoly den = Coefficients(job.Tf.DenCoef, job.Tf.DenOrder);
  if (d.Delay) {
    out.Delay = DelayFactor{*d.Delay, d.DelayOrder, PadeDelay(*d.Delay, d.DelayOrder)};
    ApplyDelay(num, den, *out.Delay);
    TransferFunction tf = job.Tf;
    if (!Store(num, tf.NumCoef, tf.NumOrder) || !Store(den, tf.DenCoef, tf.DenOrder)) {
      error = "--delay: the delayed loop has order " + std::to_string(Degree(den)) +
              ", more than the " + std::to_string(MaxOrder) + " a locus holds";
      return false;
    }
    job.Tf = tf;
  }
  if (d.AutoGain) {
    out.Auto = ChooseGainLimit(num, den, d.Req, job.Set.UnitCircle);
    job.GainLimit = out.Auto->Limit;
  }
  return true;
}

void FinishDesign(const BatchOptions& o, const BatchJob& job, DesignResults& out) {
  WorkOutDesign(Coefficients(job.Tf.NumCoef, job.Tf.NumOrder),
                Coefficients(job.Tf.DenCoef, job.Tf.DenOrder), job.GainLimit, o.Design, out);
}

}  // namespace tarq
