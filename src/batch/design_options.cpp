#include "batch/design_options.h"

#include <cmath>

#include "design/pade.h"

namespace tarq {

namespace {

std::optional<Float> Number(std::string_view text) { return ParseNumber(text); }

// A positive finite number, or the reason it is not one.
bool Positive(const std::string& value, std::optional<Float>& into, std::string& why) {
  into = Number(value);
  if (!into || !(*into > 0)) {
    into.reset();
    why = "'" + value + "' is not a positive number";
    return false;
  }
  return true;
}

}  // namespace

bool ApplyDesignOption(BatchOptions& o, const std::string& name, const std::string& value,
                       std::string& error) {
  Requirements& req = o.Design.Req;
  std::string why;
  auto bad = [&](const std::string& reason) {
    error = reason;
    return false;
  };
  if (name == "gain") {
    o.Design.AutoGain = true;
    o.Gain.reset();
  } else if (name == "zeta" || name == "overshoot") {
    std::optional<Float> x = Number(value);
    const Float top = name == "zeta" ? 1 : 100;
    if (!x || !(*x > 0 && *x < top))
      return bad("'" + value + "' is not in (0, " + (name == "zeta" ? "1" : "100") + ")");
    if (req.Zeta) return bad("give --zeta or --overshoot, once");
    req.Zeta = name == "zeta" ? *x : ZetaOfOvershoot(*x);
    if (name == "overshoot") req.Overshoot = *x;
  } else if (name == "settling") {
    if (!Positive(value, req.SettlingTime, why)) return bad(why);
  } else if (name == "wn") {
    if (!Positive(value, req.Wn, why)) return bad(why);
  } else if (name == "sample-time") {
    if (!Positive(value, req.SampleTime, why)) return bad(why);
  } else if (name == "step") {
    o.Design.StepGain = Number(value);
    if (!o.Design.StepGain || *o.Design.StepGain < 0)
      return bad("'" + value + "' is not a gain of 0 or more");
  } else if (name == "grid") {
    o.Grid = true;
  } else if (name == "mark") {
    o.Mark = Number(value);
    if (!o.Mark || *o.Mark < 0) return bad("'" + value + "' is not a gain of 0 or more");
  } else if (name == "delay") {
    const std::size_t comma = value.find(',');
    if (!Positive(value.substr(0, comma), o.Design.Delay, why)) return bad(why);
    if (comma != std::string::npos) {
      const std::optional<Float> n = Number(value.substr(comma + 1));
      if (!n || *n != std::floor(*n) || *n < 1 || *n > 10)
        return bad("the order '" + value.substr(comma + 1) + "' is not a whole number in 1..10");
      o.Design.DelayOrder = static_cast<int>(*n);
    }
  }
  return true;
}

std::string CheckDesignOptions(const BatchOptions& o) {
  const Requirements& req = o.Design.Req;
  const bool zPlane = o.Set.UnitCircle || req.SampleTime;
  if (zPlane && !req.SampleTime) {
    if (req.Zeta)
      return std::string("--") + (req.Overshoot ? "overshoot" : "zeta") +
             ": a z-plane system (--unit-circle) needs --sample-time";
    if (req.SettlingTime) return "--settling: a z-plane system (--unit-circle) needs --sample-time";
    if (req.Wn) return "--wn: a z-plane system (--unit-circle) needs --sample-time";
  }
  if (o.Design.Delay && zPlane) return "--delay: a delay is for continuous systems only";
  if (o.StepCsv && !o.Design.StepGain) return "--step-csv: needs --step K";
  return "";
}

}  // namespace tarq
