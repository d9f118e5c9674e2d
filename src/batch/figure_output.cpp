#include "batch/figure_output.h"

#include <charconv>
#include <cmath>

namespace tarq {

namespace {

// A PNG holds at most this many pixels, and this many on a side (cairo's
// image surfaces take no more).
constexpr double kMostPixels = 64e6, kMostSide = 32767;

std::optional<double> Finite(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// "A<sep>B" as two finite numbers.
std::optional<FigurePoint> Pair(const std::string& text, const std::string& seps) {
  const std::size_t at = text.find_first_of(seps);
  if (at == std::string::npos) return std::nullopt;
  const auto a = Finite(std::string_view(text).substr(0, at));
  const auto b = Finite(std::string_view(text).substr(at + 1));
  if (!a || !b) return std::nullopt;
  return FigurePoint{*a, *b};
}

}  // namespace

bool ApplyFigureOption(FigureRequest& r, const std::string& name, const std::string& value,
                       std::string& why) {
  FigureOptions& o = r.Options;
  auto refuse = [&why](std::string reason) {
    why = std::move(reason);
    return false;
  };
  if (name == "figure") {
    if (!FigureFormatOf(value)) return refuse("'" + value + "' does not end in .png, .svg or .pdf");
    r.Paths.push_back(value);
  } else if (name == "title") {
    o.Title = value;
  } else if (name == "size") {
    const auto size = Pair(value, "xX");
    if (!size) return refuse("'" + value + "' is not a size such as 6x4.5");
    if (size->X < 1 || size->X > 40 || size->Y < 1 || size->Y > 40)
      return refuse(value + " is not within 1..40 inches on each side");
    o.WidthInches = size->X;
    o.HeightInches = size->Y;
  } else if (name == "dpi") {
    const auto dpi = Finite(value);
    if (!dpi || *dpi != std::floor(*dpi)) return refuse("'" + value + "' is not a whole number");
    if (*dpi < 36 || *dpi > 1200) return refuse(value + " is not in 36..1200");
    o.Dpi = static_cast<int>(*dpi);
  } else if (name == "xlim" || name == "ylim") {
    const auto limits = Pair(value, ",");
    if (!limits || !(limits->X < limits->Y))
      return refuse("'" + value + "' is not two increasing numbers such as -3,1");
    (name == "xlim" ? o.XLimits : o.YLimits) = limits;
  }
  return true;
}

std::string FigureRequestFault(const FigureRequest& r) {
  const double w = std::round(r.Options.WidthInches * r.Options.Dpi);
  const double h = std::round(r.Options.HeightInches * r.Options.Dpi);
  for (const std::string& path : r.Paths)
    if (FigureFormatOf(path) == FigureFormat::Png &&
        (w * h > kMostPixels || w > kMostSide || h > kMostSide))
      return "--dpi: a PNG of " + std::to_string(static_cast<long long>(w)) + "x" +
             std::to_string(static_cast<long long>(h)) + " pixels is more than 64 million pixels " +
             "or 32767 on a side";
  return {};
}

void NumberBranches(LocusRecord& results) {
  if (results.Rows.empty()) return;
  std::vector<LocusSample> given;
  for (std::size_t i = 0; i < results.Rows.size() && i < results.Gains.size(); ++i)
    given.push_back({results.Gains[i], results.Rows[i], true});
  TrackingRule rule;  // the pairing's own doubt only: cheap, and enough to number
  const std::vector<LocusSample> tracked =
      TrackBranches(results.Numerator, results.Denominator, std::move(given), rule);
  std::size_t row = 0;
  for (const LocusSample& s : tracked) {
    if (!s.Given) continue;
    std::vector<std::optional<Complex>> roots = s.Roots;
    roots.resize(std::max(roots.size(), results.Rows[row].size()));
    results.Rows[row++] = std::move(roots);
  }
}

FigureModel FigureOf(const LocusRecord& results, const FigureOptions& options) {
  FigureSystem sys;
  sys.Numerator = results.Numerator;
  sys.Denominator = results.Denominator;
  sys.GainLimit = results.GainLimit;
  sys.Discrete = results.Set.UnitCircle;
  for (std::size_t i = 0; i < results.Rows.size() && i < results.Gains.size(); ++i)
    sys.Rows.push_back({results.Gains[i], results.Rows[i], true});
  sys.Zeros = results.Zeros;
  sys.Analysis = results.Analysis;
  return BuildFigure(sys, options);
}

}  // namespace tarq
