#include "export/report.h"

#include <cmath>
#include <cstdio>

#include "build.h"
#include "export/design_export.h"

namespace tarq {

namespace {

// The cast to long double lets one format serve whichever floating type Float is in the build.
std::string Num(Float x) {
  if (x == 0) return "0";  // no "-0"
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6Lg", static_cast<long double>(x));
  return buffer;
}

// The sign is written as text and Num gets the magnitude, so (-1, -2) gives "-1 - j2" and (0, -2)
// gives "-j2". A part is left out only when it is exactly 0.
std::string Point(const Complex& s) {
  if (s.Im == 0) return Num(s.Re);
  if (s.Re == 0) return (s.Im < 0 ? "-j" : "j") + Num(std::fabs(s.Im));
  return Num(s.Re) + (s.Im < 0 ? " - j" : " + j") + Num(std::fabs(s.Im));
}

// c_n v^n + ... + c_0 with the build's six digits, "0" for nothing.
std::string Polynomial(const RealPoly& p, char v) {
  std::string text;
  // Coefficients are stored constant term first, so the walk runs from the end: {2, -3, 1} in s
  // gives "s^2 - 3 s + 2". The decrement inside the test keeps the unsigned index from wrapping in
  // the body and copes with an empty polynomial.
  for (std::size_t i = p.size(); i-- > 0;) {
    const Float c = p[i];
    if (c == 0) continue;
    const Float a = std::fabs(c);
    if (text.empty())
      text += c < 0 ? "-" : "";
    else
      text += c < 0 ? " - " : " + ";
    // A factor of 1 is dropped only before a power of the variable; as the constant term it must
    // still be printed.
    const bool unit = a == 1 && i > 0;
    if (!unit) text += Num(a);
    if (i > 0) {
      if (!unit) text += " ";
      text += v;
      if (i > 1) {
        text += '^';
        text += std::to_string(i);
      }
    }
  }
  return text.empty() ? "0" : text;
}

// An empty list puts "none" on the title line, so a section is still visible when it has no
// entries.
void Section(std::string& out, const std::string& title, const std::vector<std::string>& lines) {
  out += title + (lines.empty() ? " none\n" : "\n");
  for (const std::string& l : lines) out += "  " + l + "\n";
}

// The ends are the gains where a root reaches the boundary (or 0 and the
// gain limit), so the text names the range without claiming its ends.
std::string GainRange(const GainInterval& g) {
  return "k between " + Num(g.From) + " and " + Num(g.To);
}

}  // namespace

std::string AnalysisReport(const LocusRecord& r, bool z) {
  const LocusAnalysis& a = r.Analysis;
  const char v = z ? 'z' : 's';
  std::string out;
  out += std::string("Root locus of G(") + v + ") = N(" + v + ")/D(" + v + "), " + BuildName + "\n";
  out += std::string("  N(") + v + ") = " + Polynomial(r.Numerator, v) + "\n";
  out += std::string("  D(") + v + ") = " + Polynomial(r.Denominator, v) + "\n";
  out += "  gains 0 to " + Num(r.GainLimit) + " in " + std::to_string(r.Set.NumberOfLoci) +
         " steps, gain exponent " + Num(r.Set.GainExponent) + "\n\n";

  auto multiple = [](const PoleOrZero& p) {
    return Point(p.S) +
           (p.Multiplicity > 1 ? "  (" + std::to_string(p.Multiplicity) + "-fold)" : "");
  };
  std::vector<std::string> lines;
  for (const PoleOrZero& p : a.Poles) lines.push_back(multiple(p));
  Section(out, "Open-loop poles:", lines);
  lines.clear();
  for (const PoleOrZero& p : a.Zeros) lines.push_back(multiple(p));
  Section(out, "Open-loop zeros:", lines);
  lines.clear();
  for (const PoleOrZero& p : a.Cancelled) lines.push_back(multiple(p));
  if (!lines.empty()) Section(out, "Cancelled (a closed-loop pole at every gain):", lines);
  if (a.GainSign < 0) out += "Gains described: k from 0 down to " + Num(r.GainLimit) + "\n";
  out += "Branches: " + std::to_string(a.Branches) + ", " + std::to_string(a.BranchesToZeros) +
         " ending at zeros, " + std::to_string(a.BranchesToInfinity) + " going to infinity\n";

  if (a.Asymptote) {
    std::string angles;
    for (Float d : a.Asymptote->AnglesDeg) {
      if (!angles.empty()) angles += ", ";
      angles += Num(d);
    }
    out +=
        "Asymptotes: centroid " + Num(a.Asymptote->Centroid) + ", angles " + angles + " degrees\n";
  } else {
    out += "Asymptotes: none (as many zeros as poles)\n";
  }

  lines.clear();
  for (const RealSegment& s : a.RealAxisSegments) {
    std::string line = s.From ? std::string(1, '[').append(Num(*s.From)) : "(-infinity";
    line += ", ";
    line += s.To ? Num(*s.To).append("]") : "+infinity)";
    lines.push_back(line);
  }
  Section(out, "Real-axis segments:", lines);

  lines.clear();
  for (const GainPoint& b : a.Breakaway) lines.push_back(Point(b.S) + "  at k = " + Num(b.Gain));
  Section(out, "Breakaway points:", lines);

  lines.clear();
  if (z) {
    for (const GainPoint& c : a.UnitCircleCrossings)
      lines.push_back("z = " + Point(c.S) + "  at k = " + Num(c.Gain));
    Section(out, "Unit-circle crossings:", lines);
  } else {
    for (const AxisCrossing& c : a.ImaginaryAxisCrossings)
      lines.push_back("w = " + Num(c.Omega) + "  at k = " + Num(c.Gain));
    Section(out, "Imaginary-axis crossings:", lines);
  }

  lines.clear();
  auto angles = [](const BranchAngles& b) {
    std::string t = Point(b.At) + ":";
    for (Float d : b.AnglesDeg) {
      t += ' ';
      t += Num(d);
    }
    return t + " degrees";
  };
  for (const BranchAngles& b : a.Departure) lines.push_back(angles(b));
  Section(out, "Departure angles:", lines);
  lines.clear();
  for (const BranchAngles& b : a.Arrival) lines.push_back(angles(b));
  Section(out, "Arrival angles:", lines);

  lines.clear();
  for (const GainInterval& g : z ? a.StableGainsZ : a.StableGains) lines.push_back(GainRange(g));
  Section(out,
          z ? "Stable gains (every closed-loop pole inside the unit circle):"
            : "Stable gains (every closed-loop pole in the left half-plane):",
          lines);

  if (!a.Certified)
    out += "Not certified: some numbers above could not be proved within the work bound\n";

  if (r.At) {
    out += "\nAt " + std::string(1, v) + " = " + Point(r.At->S) + ":\n";
    switch (r.At->Kind) {
      case PointKind::Pole:
        out += "  an open-loop pole: a branch starts here at k = 0\n";
        break;
      case PointKind::Zero:
        out += "  a zero of N: no finite gain puts a root here\n";
        break;
      case PointKind::PoleAndZero:
        out += "  a pole and a zero that cancel: a closed-loop pole at every gain\n";
        break;
      case PointKind::Point:
        if (r.At->Gain && r.At->MissDeg)
          out += "  gain " + Num(*r.At->Gain) + ", off the locus by " + Num(*r.At->MissDeg) +
                 " degrees" + (std::fabs(*r.At->MissDeg) < 1e-6 ? " (on the locus)" : "") + "\n";
        break;
    }
    if (r.At->Zeta)
      out += "  damping ratio " + Num(*r.At->Zeta) + ", natural frequency " + Num(*r.At->Wn) + "\n";
  }
  if (r.Design) out += DesignReport(*r.Design, v);
  return out;
}

}  // namespace tarq
