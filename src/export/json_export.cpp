#include "export/json_export.h"

#include <algorithm>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "export/beside.h"
#include "export/design_export.h"
#include "export/number_text.h"

namespace tarq {

namespace {

// Builds one JSON text; members and elements are separated as they are
// added, so that no caller tracks commas.
class Json {
 public:
  // The bracket is itself an element of the enclosing list, so a separator may come before it;
  // first_ is then set so that none follows it. Open('[').Number(1).Number(2).Close(']') gives [1,
  // 2].
  Json& Open(char bracket) {
    Separate();
    text_ += bracket;
    first_ = true;
    return *this;
  }
  // No nesting depth is kept: once a bracket closes, the enclosing level holds at least this
  // element, so first_ is false whatever it was inside. The caller must pass the bracket that
  // matches.
  Json& Close(char bracket) {
    text_ += bracket;
    first_ = false;
    return *this;
  }
  // Setting first_ keeps a comma from landing between the colon and the value. Writing the value
  // clears it, so the next key is separated again. Keys are copied as they are and must need no
  // escaping.
  Json& Key(const char* key) {
    Separate();
    text_ += '"';
    text_ += key;
    text_ += "\": ";
    first_ = true;
    return *this;
  }
  Json& Raw(const std::string& value) {
    Separate();
    text_ += value;
    return *this;
  }
  Json& Number(std::optional<Float> x) {
    Separate();
    AppendJsonNumber(text_, x);
    return *this;
  }
  Json& Bool(bool b) { return Raw(b ? "true" : "false"); }
  Json& String(const char* s) { return Raw(std::string("\"") + s + "\""); }
  Json& Point(const Complex& z) { return Open('[').Number(z.Re).Number(z.Im).Close(']'); }
  Json& Numbers(const std::vector<Float>& xs) {
    Open('[');
    for (Float x : xs) Number(x);
    return Close(']');
  }
  // Room for what is to come, so that a long text is not copied as it
  // grows.
  void Reserve(std::size_t bytes) { text_.reserve(bytes); }
  // Moves the buffer out, so the builder is spent afterwards; the && makes callers say so with
  // std::move.
  std::string Text() && {
    text_ += '\n';
    return std::move(text_);
  }
  // The elements written, without a line end: a piece of a list.
  std::string Body() && { return std::move(text_); }

 private:
  void Separate() {
    if (!first_) text_ += ", ";
    first_ = false;
  }
  std::string text_;
  bool first_ = true;
};

void PolesOrZeros(Json& j, const char* key, const std::vector<PoleOrZero>& list) {
  j.Key(key).Open('[');
  for (const PoleOrZero& p : list)
    j.Open('{')
        .Key("s")
        .Point(p.S)
        .Key("multiplicity")
        .Raw(std::to_string(p.Multiplicity))
        .Close('}');
  j.Close(']');
}

void Intervals(Json& j, const char* key, const std::vector<GainInterval>& list) {
  j.Key(key).Open('[');
  for (const GainInterval& g : list) j.Open('[').Number(g.From).Number(g.To).Close(']');
  j.Close(']');
}

void Angles(Json& j, const char* key, const char* at, const std::vector<BranchAngles>& list) {
  j.Key(key).Open('[');
  for (const BranchAngles& b : list)
    j.Open('{').Key(at).Point(b.At).Key("angles").Numbers(b.AnglesDeg).Close('}');
  j.Close(']');
}

void Analysis(Json& j, const LocusAnalysis& a) {
  j.Key("analysis").Open('{');
  PolesOrZeros(j, "poles", a.Poles);
  PolesOrZeros(j, "zeros", a.Zeros);
  j.Key("branches").Raw(std::to_string(a.Branches));
  j.Key("branches_to_zeros").Raw(std::to_string(a.BranchesToZeros));
  j.Key("branches_to_infinity").Raw(std::to_string(a.BranchesToInfinity));
  j.Key("asymptotes");
  if (a.Asymptote)
    j.Open('{')
        .Key("centroid")
        .Number(a.Asymptote->Centroid)
        .Key("angles_deg")
        .Numbers(a.Asymptote->AnglesDeg)
        .Close('}');
  else
    j.Raw("null");
  j.Key("real_axis_segments").Open('[');
  for (const RealSegment& s : a.RealAxisSegments)
    j.Open('[').Number(s.From).Number(s.To).Close(']');
  j.Close(']');
  j.Key("breakaway").Open('[');
  for (const GainPoint& b : a.Breakaway)
    j.Open('{').Key("s").Point(b.S).Key("gain").Number(b.Gain).Close('}');
  j.Close(']');
  j.Key("imaginary_axis_crossings").Open('[');
  for (const AxisCrossing& c : a.ImaginaryAxisCrossings)
    j.Open('{').Key("omega").Number(c.Omega).Key("gain").Number(c.Gain).Close('}');
  j.Close(']');
  j.Key("unit_circle_crossings").Open('[');
  for (const GainPoint& c : a.UnitCircleCrossings)
    j.Open('{').Key("z").Point(c.S).Key("gain").Number(c.Gain).Close('}');
  j.Close(']');
  Angles(j, "departure_deg", "pole", a.Departure);
  Angles(j, "arrival_deg", "zero", a.Arrival);
  Intervals(j, "stable_gains", a.StableGains);
  Intervals(j, "stable_gains_z", a.StableGainsZ);
  PolesOrZeros(j, "cancelled", a.Cancelled);
  j.Key("gain_sign").String(a.GainSign < 0 ? "negative" : "positive");
  j.Key("certified").Bool(a.Certified);
  j.Close('}');
}

const char* KindName(PointKind k) {
  switch (k) {
    case PointKind::Pole:
      return "pole";
    case PointKind::Zero:
      return "zero";
    case PointKind::PoleAndZero:
      return "pole_and_zero";
    case PointKind::Point:
      break;
  }
  return "point";
}

std::size_t RowCount(const LocusRecord& r) { return std::min(r.Rows.size(), r.Gains.size()); }

// The locus rows [from, to) as elements of the list "loci".
std::string LociRows(const LocusRecord& r, std::size_t from, std::size_t to) {
  Json j;
  std::size_t points = 0;
  for (std::size_t i = from; i < to; ++i) points += r.Rows[i].size() + 1;
  j.Reserve(48 * points);
  for (std::size_t i = from; i < to; ++i) {
    j.Open('{').Key("gain").Number(r.Gains[i]).Key("roots").Open('[');
    for (const std::optional<Complex>& z : r.Rows[i]) {
      if (z)
        j.Point(*z);
      else
        j.Raw("null");
    }
    j.Close(']').Close('}');
  }
  return std::move(j).Body();
}

// The rows in `parts` pieces of about equal length, all but the first
// written on threads of their own (or in turn where none can be started);
// empty pieces left out.
std::vector<std::string> LociPieces(const LocusRecord& r, int parts) {
  const std::size_t rows = RowCount(r);
  const std::size_t n = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)), 1,
                                                std::max<std::size_t>(rows, 1));
  auto bound = [&](std::size_t k) { return rows * k / n; };
  std::vector<std::future<std::string>> later;
  for (std::size_t k = 1; k < n; ++k) {
    later.push_back(
        Beside([&r, from = bound(k), to = bound(k + 1)] { return LociRows(r, from, to); }));
  }
  std::vector<std::string> pieces{LociRows(r, 0, bound(1))};
  for (std::future<std::string>& f : later) pieces.push_back(f.get());
  std::erase_if(pieces, [](const std::string& p) { return p.empty(); });
  return pieces;
}

}  // namespace

std::string ResultsJson(const LocusRecord& r) {
  // A piece of some thousand locus points is worth a thread; more than
  // four gain little.
  std::size_t points = 0;
  for (const auto& row : r.Rows) points += row.size();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return ResultsJson(r, static_cast<int>(std::min<std::size_t>({points / 1000 + 1, 4, cores})));
}

std::string ResultsJson(const LocusRecord& r, int parts) {
  Json j;
  // A locus point takes some 45 characters, the rest a few thousand.
  std::size_t points = 0;
  for (const auto& row : r.Rows) points += row.size() + 1;
  j.Reserve(48 * points + 8192);
  j.Open('{');
  j.Key("system").Open('{');
  j.Key("numerator").Numbers(r.Numerator);
  j.Key("denominator").Numbers(r.Denominator);
  j.Key("gain_limit").Number(r.GainLimit);
  j.Close('}');
  j.Key("settings").Open('{');
  j.Key("loci").Raw(std::to_string(r.Set.NumberOfLoci));
  j.Key("gain_exponent").Number(r.Set.GainExponent);
  j.Key("unit_circle").Bool(r.Set.UnitCircle);
  j.Key("aspect").String(r.Set.PrinterAspect ? "forced" : "variable");
  j.Close('}');
  j.Key("poles").Open('[');
  for (const Complex& p : r.Poles) j.Point(p);
  j.Close(']');
  j.Key("zeros").Open('[');
  for (const Complex& z : r.Zeros) j.Point(z);
  j.Close(']');
  j.Key("loci").Open('[');
  for (const std::string& piece : LociPieces(r, parts)) j.Raw(piece);
  j.Close(']');
  Analysis(j, r.Analysis);
  if (r.At) {
    j.Key("at").Open('{');
    j.Key("s").Point(r.At->S);
    j.Key("gain").Number(r.At->Gain);
    j.Key("miss_deg").Number(r.At->MissDeg);
    j.Key("zeta").Number(r.At->Zeta);
    j.Key("wn").Number(r.At->Wn);
    j.Key("kind").String(KindName(r.At->Kind));
    j.Close('}');
  }
  if (r.Design && !DesignJsonMembers(*r.Design).empty()) j.Raw(DesignJsonMembers(*r.Design));
  j.Close('}');
  return std::move(j).Text();
}

}  // namespace tarq
