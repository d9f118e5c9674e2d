#include "export/design_export.h"

#include <cmath>
#include <cstdio>

#include "export/number_text.h"

namespace tarq {

namespace {

std::string Num(Float x) {
  if (x == 0) return "0";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6Lg", static_cast<long double>(x));
  return buffer;
}

std::string Point(const Complex& s) {
  if (s.Im == 0) return Num(s.Re);
  return Num(s.Re) + (s.Im < 0 ? " - j" : " + j") + Num(std::fabs(s.Im));
}

std::string Ranges(const std::vector<GainInterval>& list) {
  if (list.empty()) return "none";
  std::string text;
  for (const GainInterval& g : list)
    text += (text.empty() ? "k between " : ", ") + Num(g.From) + " and " + Num(g.To);
  return text;
}

std::string Crossing(const BoundaryCrossing& c, char v) {
  return std::string(BoundaryName(c.Which)) + " boundary at " + v + " = " + Point(c.S) +
         (c.S.Im != 0 ? " (and its mirror image)" : "") + "  at k = " + Num(c.Gain);
}

void StepLines(std::string& out, const StepResponse& s) {
  out += "\nStep response at k = " + Num(s.Gain) + " (unity feedback), " +
         std::to_string(s.Time.size()) +
         " samples to t = " + (s.Time.empty() ? std::string("0") : Num(s.Time.back())) + ":\n";
  if (s.Outcome != StepOutcome::Settles) {
    out += std::string("  ") + StepOutcomeText(s.Outcome) + "\n";
    return;
  }
  auto figure = [](std::optional<Float> x, const char* unit = "") {
    return x ? Num(*x) + unit : std::string("none");
  };
  const StepFigures& f = s.Figures;
  out += "  rise time (10-90 %) " + figure(f.RiseTime) + ", peak time " + figure(f.PeakTime) +
         ", overshoot " + figure(f.Overshoot, " %") + ", settling time (2 %) " +
         figure(f.SettlingTime) + "\n";
  out += "  final value " + figure(s.FinalValue) + ", steady-state error " +
         figure(s.SteadyStateError) + "\n";
  if (s.Estimate) {
    const StepFigures& e = s.Estimate->Figures;
    out += "  second-order estimates from the dominant pole s = " + Point(s.Estimate->Dominant) +
           " (zeta " + figure(s.Estimate->Zeta) + ", wn " + figure(s.Estimate->Wn) + "):\n";
    out += "    rise time " + figure(e.RiseTime) + ", peak time " + figure(e.PeakTime) +
           ", overshoot " + figure(e.Overshoot, " %") + ", settling time " +
           figure(e.SettlingTime) + "\n";
  }
  for (const std::string& n : s.Notes) out += "  note: " + n + "\n";
}

// A JSON string; the texts here are ASCII without control characters, but
// quotes and backslashes are escaped all the same.
std::string Text(const std::string& s) {
  std::string t = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') t += '\\';
    t += c;
  }
  return t + "\"";
}

std::string Number(std::optional<Float> x) { return JsonNumber(x); }

std::string Pair(const Complex& s) {
  std::string t = "[";
  t += Number(s.Re);
  t += ", ";
  t += Number(s.Im);
  return t += "]";
}

std::string Numbers(const RealPoly& p) {
  std::string t = "[";
  for (std::size_t i = 0; i < p.size(); ++i) t += (i ? ", " : "") + Number(p[i]);
  return t + "]";
}

std::string Intervals(const std::vector<GainInterval>& list) {
  std::string t = "[";
  for (std::size_t i = 0; i < list.size(); ++i)
    t += (i ? ", " : "") + Pair({list[i].From, list[i].To});
  return t + "]";
}

std::string Crossings(const std::vector<BoundaryCrossing>& list) {
  std::string t = "[";
  for (std::size_t i = 0; i < list.size(); ++i)
    t += std::string(i ? ", " : "") + "{\"boundary\": " + Text(BoundaryName(list[i].Which)) +
         ", \"at\": " + Pair(list[i].S) + ", \"gain\": " + Number(list[i].Gain) + "}";
  return t + "]";
}

std::string Figures(const StepFigures& f) {
  return "\"rise_time\": " + Number(f.RiseTime) + ", \"peak_time\": " + Number(f.PeakTime) +
         ", \"overshoot_percent\": " + Number(f.Overshoot) +
         ", \"settling_time\": " + Number(f.SettlingTime);
}

std::string StepJson(const StepResponse& s) {
  std::string t =
      "{\"gain\": " + Number(s.Gain) + ", \"outcome\": " + Text(StepOutcomeText(s.Outcome)) + ", " +
      Figures(s.Figures) + ", \"final_value\": " + Number(s.FinalValue) +
      ", \"steady_state_error\": " + Number(s.SteadyStateError) +
      ", \"samples\": " + std::to_string(s.Time.size()) +
      ", \"end_time\": " + Number(s.Time.empty() ? std::optional<Float>() : s.Time.back()) +
      ", \"estimate\": ";
  if (s.Estimate)
    t += "{\"dominant\": " + Pair(s.Estimate->Dominant) +
         ", \"zeta\": " + Number(s.Estimate->Zeta) + ", \"wn\": " + Number(s.Estimate->Wn) + ", " +
         Figures(s.Estimate->Figures) + "}";
  else
    t += "null";
  t += ", \"notes\": [";
  for (std::size_t i = 0; i < s.Notes.size(); ++i) t += (i ? ", " : "") + Text(s.Notes[i]);
  return t + "]}";
}

}  // namespace

std::string DesignReport(const DesignResults& d, char v) {
  std::string out;
  if (d.Auto)
    out += "\nGain limit " + Num(d.Auto->Limit) + " chosen by --gain auto: " + d.Auto->Why + "\n";
  if (d.Delay)
    out += "\nDelay " + Num(d.Delay->Delay) + " as its order-" + std::to_string(d.Delay->Order) +
           " Pade approximant: the loci and every rule are those of the approximated loop\n";
  if (d.Ranges) {
    const DesignRanges& r = *d.Ranges;
    out += "\nRequirements: " + RequirementsText(d.Req) + "\n";
    out += r.Crossings.empty() ? "  boundary crossings: none\n" : "  boundary crossings:\n";
    for (const BoundaryCrossing& c : r.Crossings) out += "    " + Crossing(c, v) + "\n";
    out += "  met by every closed-loop pole: " + Ranges(r.MeetsAllPoles) + "\n";
    out += "  met by the dominant pole: " + Ranges(r.MeetsDominant) + "\n";
    if (!r.Certified)
      out += "  not certified: some numbers above could not be proved within the work bound\n";
    if (const std::string none = NoGainStatement(d); !none.empty()) out += "  " + none + "\n";
  }
  if (d.Step) StepLines(out, *d.Step);
  return out;
}

std::string DesignJsonMembers(const DesignResults& d) {
  std::string t;
  auto member = [&](const char* key, const std::string& value) {
    t += (t.empty() ? "\"" : ", \"") + std::string(key) + "\": " + value;
  };
  if (d.Auto) {
    std::string breakaway = "[";
    for (std::size_t i = 0; i < d.Auto->Breakaway.size(); ++i)
      breakaway += std::string(i ? ", " : "") + "{\"s\": " + Pair(d.Auto->Breakaway[i].S) +
                   ", \"gain\": " + Number(d.Auto->Breakaway[i].Gain) + "}";
    member("gain_auto", "{\"limit\": " + Number(d.Auto->Limit) + ", \"why\": " + Text(d.Auto->Why) +
                            ", \"crossings\": " + Crossings(d.Auto->Crossings) +
                            ", \"breakaway\": " + breakaway + "]}");
  }
  if (d.Delay)
    member("delay", "{\"time\": " + Number(d.Delay->Delay) +
                        ", \"order\": " + std::to_string(d.Delay->Order) +
                        ", \"numerator\": " + Numbers(d.Delay->Factor.Num) +
                        ", \"denominator\": " + Numbers(d.Delay->Factor.Den) + "}");
  if (d.Ranges) {
    const std::string none = NoGainStatement(d);
    member("requirements", "{\"zeta\": " + Number(d.Req.Zeta) +
                               ", \"overshoot_percent\": " + Number(d.Req.Overshoot) +
                               ", \"settling_time\": " + Number(d.Req.SettlingTime) + ", \"wn\": " +
                               Number(d.Req.Wn) + ", \"sample_time\": " + Number(d.Req.SampleTime) +
                               ", \"crossings\": " + Crossings(d.Ranges->Crossings) +
                               ", \"meets_all_poles\": " + Intervals(d.Ranges->MeetsAllPoles) +
                               ", \"meets_dominant\": " + Intervals(d.Ranges->MeetsDominant) +
                               ", \"certified\": " + (d.Ranges->Certified ? "true" : "false") +
                               ", \"statement\": " + (none.empty() ? "null" : Text(none)) + "}");
  }
  if (d.Step) member("step", StepJson(*d.Step));
  return t;
}

std::string StepCsv(const StepResponse& step) {
  std::string text = "t,y\n";
  for (std::size_t i = 0; i < step.Time.size() && i < step.Output.size(); ++i)
    text += RoundTripText(step.Time[i]) + "," + RoundTripText(step.Output[i]) + "\n";
  return text;
}

}  // namespace tarq
