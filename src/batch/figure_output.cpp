#include "batch/figure_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "batch/batch_options.h"
#include "design/boundaries.h"
#include "figure/branch_tracks.h"
#include "figure/overlays.h"
#include "plot/design_overlay.h"

namespace tarq {

namespace {

// A PNG holds at most this many pixels, and this many on a side (cairo's
// image surfaces take no more).
constexpr double kMostPixels = 64e6, kMostSide = 32767;

// A number as the other options take it, finite also as a double (the
// figure's sizes and limits are doubles).
std::optional<double> Finite(std::string_view text) {
  const std::optional<Float> value = ParseNumber(text);
  if (!value || !std::isfinite(static_cast<double>(*value))) return std::nullopt;
  return static_cast<double>(*value);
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
  } else if (name == "step-figure") {
    if (!FigureFormatOf(value)) return refuse("'" + value + "' does not end in .png, .svg or .pdf");
    r.StepPaths.push_back(value);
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
  std::vector<std::string> paths = r.Paths;
  paths.insert(paths.end(), r.StepPaths.begin(), r.StepPaths.end());
  for (const std::string& path : paths)
    if (FigureFormatOf(path) == FigureFormat::Png &&
        (w * h > kMostPixels || w > kMostSide || h > kMostSide))
      return "--dpi: a PNG of " + std::to_string(static_cast<long long>(w)) + "x" +
             std::to_string(static_cast<long long>(h)) + " pixels is more than 64 million pixels " +
             "or 32767 on a side";
  return {};
}

namespace {

// The results' rows as the tracking takes them.
std::vector<LocusSample> GivenOf(const LocusRecord& results) {
  std::vector<LocusSample> given;
  for (std::size_t i = 0; i < results.Rows.size() && i < results.Gains.size(); ++i)
    given.push_back({results.Gains[i], results.Rows[i], true});
  return given;
}

// The tracking's given samples as the results' rows.
void PutInBranchOrder(LocusRecord& results, const std::vector<LocusSample>& tracked) {
  std::size_t row = 0;
  for (const LocusSample& s : tracked) {
    if (!s.Given) continue;
    std::vector<std::optional<Complex>> roots = s.Roots;
    roots.resize(std::max(roots.size(), results.Rows[row].size()));
    results.Rows[row++] = std::move(roots);
  }
}

}  // namespace

// The tracking rule is the pairing's own doubt only: cheap, and enough to
// number.
void NumberBranches(LocusRecord& results) {
  if (results.Rows.empty()) return;
  PutInBranchOrder(results, TrackBranches(results.Numerator, results.Denominator, GivenOf(results),
                                          TrackingRule{}));
}

EarlyNumbering::EarlyNumbering(const BatchJob& job) {
  const LocusRecord plan = RecordOf(job, LocusAnalysis{});
  gains_ = plan.Gains;
  branches_ = std::clamp(job.Tf.DenOrder, 0, MaxOrder);
  tracker_.emplace(plan.Numerator, plan.Denominator, gains_.size(), TrackingRule{});
}

void EarlyNumbering::Row(int row, const ComplexVector& roots) {
  if (spoiled_ || row != static_cast<int>(rows_.size()) || rows_.size() >= gains_.size()) {
    spoiled_ = true;
    return;
  }
  rows_.push_back(RootsOfRow(roots, branches_));
  tracker_->Add({gains_[rows_.size() - 1], rows_.back(), true});
}

void EarlyNumbering::Into(LocusRecord& results) {
  // The rows handed over are those of the results, root for root, or the
  // guess did not hold.
  bool same = !spoiled_ && rows_ == results.Rows && gains_.size() == results.Gains.size();
  for (std::size_t i = 0; same && i < gains_.size(); ++i) same = gains_[i] == results.Gains[i];
  if (!same) {
    tracker_.reset();
    NumberBranches(results);
    return;
  }
  PutInBranchOrder(results, tracker_->Finish());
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

namespace {

// The curves as line overlays, the first one carrying the legend.
void AddCurves(FigureModel& f, const std::vector<std::vector<Complex>>& curves,
               FigureOverlay::Style style, const std::string& legend) {
  for (std::size_t i = 0; i < curves.size(); ++i)
    f.Overlays.push_back(CurveOverlay(curves[i], style, i == 0 ? legend : std::string()));
}

// A value in 4 significant digits, as the figure writes gains.
std::string Short(Float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", static_cast<double>(v));
  return text;
}

}  // namespace

void AddDesignOverlays(FigureModel& f, const DesignView& v, const RealPoly& num,
                       const RealPoly& den, bool zPlane) {
  if (!v.Any()) return;
  double corner = 0;
  for (double x : {f.X0, f.X1})
    for (double y : {f.Y0, f.Y1}) corner = std::max(corner, std::hypot(x, y));
  const Float reach = static_cast<Float>(1.5 * corner);
  if (v.Grid)
    AddCurves(f, GridCurves(zPlane, reach, GridFrequencies(reach)), FigureOverlay::Style::Dotted,
              "Grid");
  if (!zPlane || v.SampleTime) {
    // Each requirement's boundary alone, so that each has its own entry.
    Requirements one{.SampleTime = v.SampleTime};
    if (v.Zeta) {
      Requirements r = one;
      r.Zeta = v.Zeta;
      AddCurves(f, BoundaryCurves(r, reach), FigureOverlay::Style::Dashed, "ζ = " + Short(*v.Zeta));
    }
    if (v.SettlingTime) {
      Requirements r = one;
      r.SettlingTime = v.SettlingTime;
      AddCurves(f, BoundaryCurves(r, reach), FigureOverlay::Style::Dashed,
                "Settling time " + Short(*v.SettlingTime));
    }
    if (v.Wn) {
      Requirements r = one;
      r.Wn = v.Wn;
      AddCurves(f, BoundaryCurves(r, reach), FigureOverlay::Style::Dashed, "ωn = " + Short(*v.Wn));
    }
    RegionLimits limits;
    if (v.Zeta) limits.Zeta = static_cast<double>(*v.Zeta);
    if (v.SettlingTime) limits.MaxReal = static_cast<double>(-4 / *v.SettlingTime);
    if (v.Wn) limits.MinWn = static_cast<double>(*v.Wn);
    std::optional<double> sampleTime;
    if (v.SampleTime) sampleTime = static_cast<double>(*v.SampleTime);
    for (FigureOverlay& o : RequirementRegion(limits, static_cast<double>(reach), sampleTime,
                                              "Meets the requirements"))
      f.Overlays.push_back(std::move(o));
  }
  if (v.MarkGain)
    f.Overlays.push_back(
        MarksOverlay(RootsAtGain(num, den, *v.MarkGain, {}), "Poles at " + GainNote(*v.MarkGain)));
}

namespace {

// y at time t, interpolated between the samples.
double OutputAt(const StepResponse& s, double t) {
  const std::size_t n = std::min(s.Time.size(), s.Output.size());
  for (std::size_t i = 1; i < n; ++i) {
    const double t0 = static_cast<double>(s.Time[i - 1]), t1 = static_cast<double>(s.Time[i]);
    if (t <= t1) {
      const double y0 = static_cast<double>(s.Output[i - 1]), y1 = static_cast<double>(s.Output[i]);
      return t1 > t0 ? y0 + (y1 - y0) * (t - t0) / (t1 - t0) : y1;
    }
  }
  return n ? static_cast<double>(s.Output[n - 1]) : 0;
}

}  // namespace

FigureModel StepFigureOf(const StepResponse& s, const FigureOptions& o) {
  FigureModel m;
  const bool settles = s.Outcome == StepOutcome::Settles;
  const std::string words = settles ? "" : std::string(": ") + StepOutcomeText(s.Outcome);
  m.Title = o.Title ? *o.Title : "Step response at " + GainNote(s.Gain) + words;
  m.ShortTitle = m.Title;
  m.WidthPoints = o.WidthInches * 72;
  m.HeightPoints = o.HeightInches * 72;
  m.Dpi = o.Dpi;
  m.EqualAspect = false;
  m.XTitle = "Time";
  m.YTitle = "Output y(t)";
  m.LineNames = {"y(t)" + words};
  m.CrossingName = "Rise, peak, settling";

  std::vector<FigurePoint> curve;
  const std::size_t n = std::min(s.Time.size(), s.Output.size());
  double lo = 0, hi = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const FigurePoint p{static_cast<double>(s.Time[i]), static_cast<double>(s.Output[i])};
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) break;
    curve.push_back(p);
    lo = std::min(lo, p.Y);
    hi = std::max(hi, p.Y);
  }
  const double end = curve.empty() ? 1 : std::max(curve.back().X, 1e-300);
  if (!curve.empty()) m.Branches.push_back({curve});
  m.Samples = static_cast<int>(curve.size());

  if (settles && s.FinalValue) {
    const double fv = static_cast<double>(*s.FinalValue), band = 0.02 * std::fabs(fv);
    lo = std::min(lo, fv - band);
    hi = std::max(hi, fv + band);
    m.Overlays.push_back({FigureOverlay::Style::Shaded,
                          {{0, fv - band}, {end, fv - band}, {end, fv + band}, {0, fv + band}},
                          true,
                          "2 % band"});
    m.Overlays.push_back({FigureOverlay::Style::Dashed,
                          {{0, fv}, {end, fv}},
                          false,
                          "Final value " + Short(*s.FinalValue)});
    const StepFigures& f = s.Figures;
    if (f.RiseTime) {
      // The rise ends where y first reaches 90 % of the final value.
      double t90 = 0;
      for (std::size_t i = 0; i < curve.size(); ++i)
        if ((fv >= 0 ? curve[i].Y >= 0.9 * fv : curve[i].Y <= 0.9 * fv)) {
          const FigurePoint a = i ? curve[i - 1] : curve[i], b = curve[i];
          t90 = b.Y != a.Y ? a.X + (0.9 * fv - a.Y) * (b.X - a.X) / (b.Y - a.Y) : b.X;
          break;
        }
      m.Crossings.push_back({{t90, 0.9 * fv}, "rise time " + Short(*f.RiseTime)});
    }
    if (f.PeakTime && f.Overshoot) {
      const double peak = fv * (1 + static_cast<double>(*f.Overshoot) / 100);
      m.Crossings.push_back({{static_cast<double>(*f.PeakTime), peak},
                             "peak " + Short(*f.Overshoot) + " % at t = " + Short(*f.PeakTime)});
    }
    if (f.SettlingTime) {
      const double t = static_cast<double>(*f.SettlingTime);
      m.Crossings.push_back({{t, OutputAt(s, t)}, "settles at t = " + Short(*f.SettlingTime)});
    }
  }
  // Time from 0 to the end; the output from 0 (or below) with a margin.
  const double margin = 0.08 * std::max(hi - lo, 1e-300);
  m.X0 = 0;
  m.X1 = end;
  m.Y0 = lo < 0 ? lo - margin : 0;
  m.Y1 = hi + margin;
  if (o.XLimits) {
    m.X0 = o.XLimits->X;
    m.X1 = o.XLimits->Y;
  }
  if (o.YLimits) {
    m.Y0 = o.YLimits->X;
    m.Y1 = o.YLimits->Y;
  }
  m.XGiven = m.YGiven = true;
  return m;
}

}  // namespace tarq
