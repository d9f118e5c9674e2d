// The report figures as the batch mode writes them, checked in the files
// themselves: the SVG's paths and text, the PDF through poppler, the PNG's
// pixels.
#include "batch/figure_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "batch/batch_run.h"
#include "batch/engine.h"
#include "batch/system_options.h"
#include "build.h"
#include "design/step_response.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/png.h"
#include "support/files_double.h"

namespace tarq::test {
namespace {

const std::string kExamples = std::string(TARQ_SOURCE_DIR) + "/examples/";

// A transfer-function file: coefficients highest power first.
std::string XfrText(const std::vector<double>& num, const std::vector<double>& den, double k) {
  std::string text;
  char line[96];
  auto poly = [&](const std::vector<double>& p, const char* what) {
    std::snprintf(line, sizeof line, " %zu                          : Degree of %s \r\n",
                  p.size() - 1, what);
    text += line;
    for (std::size_t i = 0; i < p.size(); ++i) {
      std::snprintf(line, sizeof line, "%s%.16E     : Coeff of power %zu\r\n", p[i] < 0 ? "" : " ",
                    p[i], p.size() - 1 - i);
      text += line;
    }
  };
  poly(num, "numerator");
  poly(den, "denominator");
  std::snprintf(line, sizeof line, " %.10E     :Upper limit of gain Calculations \r\n", k);
  return text + line;
}

// System e of the locus benchmarks: a ring of twenty poles of radius 2.
const std::vector<double> kRingDen = {1.0,
                                      25.49098968636475,
                                      324.895277595177,
                                      2749.2109699231396,
                                      17301.637778128024,
                                      85997.11385346166,
                                      350011.612092486,
                                      1193735.8338415122,
                                      3463261.8412669552,
                                      8628365.864703517,
                                      18557482.551335618,
                                      34513463.45881407,
                                      55412189.460271284,
                                      76399093.36585678,
                                      89602972.69567642,
                                      88061044.58594474,
                                      70867508.33921239,
                                      45043072.53122072,
                                      21292336.91247752,
                                      6682310.000342401,
                                      1048576.0};

struct Run {
  int Exit = -1;
  std::string Err;
};

Run Batch(const std::vector<std::string>& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  MapEnvironment env;
  Run r;
  r.Exit = RunBatch(args, out, err, env);
  std::rewind(err);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, err) != nullptr) r.Err += buffer;
  std::fclose(out);
  std::fclose(err);
  return r;
}

// The figure as the batch run builds it for the file, and its layout.
FigureModel ModelOf(const std::string& xfr, bool unitCircle, const FigureOptions& options = {}) {
  PosixFileSystem files;
  BatchJob state = StartUpJob();
  std::string error;
  EXPECT_TRUE(ReadSystem(files, xfr, state, error)) << error;
  state.Set.UnitCircle = unitCircle;
  std::string message;
  EXPECT_TRUE(RanToEnd(Calculate(state, message))) << message;
  LocusRecord results = RecordOf(state);
  NumberBranches(results);
  return FigureOf(results, options);
}

// The numbering begun with the rows as the calculation finds them gives
// NumberBranches's rows, also where the rows hold fewer roots than the
// denominator's degree (a leading coefficient cancelled at one gain) or
// the calculation hands over none, or other rows than the results hold.
TEST(EarlyNumbering, GivesTheRowsOfNumberBranches) {
  struct Case {
    const char* Name;
    std::string Num, Den;  // highest power first, as --num and --den take them
    Float Limit;
    int Loci = 45;
  };
  const Case cases[] = {
      {"three-fold breakaway", "1", "1 3 3 0", 8},
      {"(s+1)^4 over s+2", "1 2", "1 4 6 4 1", 10},
      // The s^2 coefficient 1 - k vanishes at k = 1, a gain of the schedule.
      {"cancelled leading coefficient", "-1 0 0", "1 2 1", 1},
      // The calculation makes at least one step, the results hold one row.
      {"no steps", "1", "1 3 2 0", 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BatchJob job = StartUpJob();
    const SystemParse system = ParseSystem({c.Num, c.Den, {}, {}, {}});
    ASSERT_TRUE(system.Tf) << system.Error;
    job.Tf = *system.Tf;
    job.GainLimit = c.Limit;
    job.Set.NumberOfLoci = c.Loci;
    EarlyNumbering numbering(job);
    std::string message;
    ASSERT_TRUE(RanToEnd(Calculate(job, message, [&](int row, const ComplexVector& roots) {
      numbering.Row(row, roots);
    }))) << message;
    LocusRecord early = RecordOf(job, LocusAnalysis{}), plain = early;
    numbering.Into(early);
    NumberBranches(plain);
    EXPECT_EQ(early.Rows, plain.Rows);
    EarlyNumbering none(job);
    LocusRecord unnumbered = RecordOf(job, LocusAnalysis{});
    none.Into(unnumbered);
    EXPECT_EQ(unnumbered.Rows, plain.Rows);
  }
}

struct SvgPath {
  std::string Style;
  std::vector<FigurePoint> Points;
};

// The text between `open` and the next `close` after `from`, and where it
// ends; empty at the end of the text.
std::string Between(const std::string& s, const std::string& open, const std::string& close,
                    std::size_t& from) {
  const std::size_t a = s.find(open, from);
  const std::size_t b = a == std::string::npos ? a : s.find(close, a + open.size());
  if (b == std::string::npos) {
    from = std::string::npos;
    return {};
  }
  from = b + close.size();
  return s.substr(a + open.size(), b - a - open.size());
}

std::vector<SvgPath> SvgPaths(const std::string& svg) {
  std::vector<SvgPath> paths;
  // cairo writes each stroke as <path style="..." d="..."/>.
  for (std::size_t at = 0; at != std::string::npos;) {
    const std::string style = Between(svg, "<path style=\"", "\" d=\"", at);
    if (at == std::string::npos) break;
    const std::string data = Between(svg, "", "\"", at);
    SvgPath p{style, {}};
    std::istringstream d(data);
    std::string op;
    double x, y;
    while (d >> op && op != "Z" && d >> x >> y) p.Points.push_back({x, y});
    paths.push_back(p);
  }
  return paths;
}

// The branches' lines: the strokes 1.5 points wide, in the order drawn.
std::vector<SvgPath> BranchPaths(const std::string& svg) {
  std::vector<SvgPath> lines;
  for (const SvgPath& p : SvgPaths(svg))
    if (p.Style.find("stroke-width:1.5;") != std::string::npos &&
        p.Style.find("stroke-linecap:round") != std::string::npos)
      lines.push_back(p);
  return lines;
}

std::vector<std::string> SvgTexts(const std::string& svg) {
  std::vector<std::string> texts;
  for (std::size_t at = 0; at != std::string::npos;) {
    Between(svg, "<text ", ">", at);
    if (at == std::string::npos) break;
    texts.push_back(Between(svg, "", "</text>", at));
  }
  return texts;
}

double DistanceToLine(FigurePoint p, const std::vector<FigurePoint>& line) {
  double best = INFINITY;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const FigurePoint a = line[i], b = i + 1 < line.size() ? line[i + 1] : line[i];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = dx * dx + dy * dy;
    const double t =
        len > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy));
  }
  return best;
}

bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FigureOutput, SvgIsWellFormedWithItsTextAsText) {
  TempDir dir;
  const std::string svg = dir / "lead.svg";
  ASSERT_EQ(Batch({"--batch", kExamples + "LEAD.XFR", "--figure", svg}).Exit, 0);
  EXPECT_EQ(
      Shell("python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' " + svg), 0);
  const std::string text = dir.Get("lead.svg");
  EXPECT_NE(text.find("width=\"432pt\" height=\"324pt\""), std::string::npos);
  const std::vector<std::string> texts = SvgTexts(text);
  for (const char* t :
       {"G(s) = (s + 2) / (s⁴ + 12s³ + 25s² + 50s)", "Real axis", "Imaginary axis", "0", "-10", "2",
        "-2", "Branch 1", "Branch 4", "Open-loop pole", "Open-loop zero", "Asymptote"})
    EXPECT_TRUE(Has(texts, t)) << t;

  // A title of the user's, escaped; an empty one is none.
  ASSERT_EQ(
      Batch({"--batch", kExamples + "LEAD.XFR", "--figure", svg, "--title", "Lead <&> lag"}).Exit,
      0);
  EXPECT_TRUE(Has(SvgTexts(dir.Get("lead.svg")), "Lead &lt;&amp;&gt; lag"));
  ASSERT_EQ(Batch({"--batch", kExamples + "LEAD.XFR", "--figure", svg, "--title", ""}).Exit, 0);
  EXPECT_FALSE(Has(SvgTexts(dir.Get("lead.svg")), "G(s) = (s + 2) / (s⁴ + 12s³ + 25s² + 50s)"));
}

TEST(FigureOutput, PdfIsValidWithItsText) {
  TempDir dir;
  const std::string pdf = dir / "type1.pdf";
  ASSERT_EQ(Batch({"--batch", kExamples + "TYPE1.XFR", "--figure", pdf, "--size", "5x4"}).Exit, 0);
  ASSERT_EQ(Shell("pdfinfo " + pdf + " >" + (dir / "info.txt") + " 2>&1"), 0)
      << dir.Get("info.txt");
  const std::string info = dir.Get("info.txt");
  std::istringstream lines(info);
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::size_t value = line.find_first_not_of(' ', colon + 1);
    fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  EXPECT_EQ(fields["Pages"], "1") << info;
  EXPECT_EQ(fields["Page size"], "360 x 288 pts") << info;
  ASSERT_EQ(Shell("pdftotext " + pdf + " " + (dir / "text.txt")), 0);
  // pdftotext joins words its own way: compared without blanks.
  auto bare = [](std::string t) {
    std::erase_if(t, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    return t;
  };
  const std::string text = bare(dir.Get("text.txt"));
  for (const char* t : {"Real axis", "Imaginary axis", "Branch 3", "k = 6", "G(s) = 1 / (s³"})
    EXPECT_NE(text.find(bare(t)), std::string::npos) << t << " in " << text;
}

TEST(FigureOutput, PngAtTheAskedSizeAndResolution) {
  TempDir dir;
  struct Case {
    std::vector<std::string> Options;
    int Width, Height;
    double Dpi;
  };
  const Case cases[] = {{{}, 1200, 900, 200},
                        {{"--size", "5x3", "--dpi", "150"}, 750, 450, 150},
                        {{"--size=2.5X2", "--dpi=36"}, 90, 72, 36}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--batch", kExamples + "ZEROPAIR.XFR", "--figure",
                                     dir / "z.png"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    ASSERT_EQ(Batch(args).Exit, 0);
    const std::optional<GreyImage> png = ReadPng(dir / "z.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width, c.Width);
    EXPECT_EQ(png->Height, c.Height);
    EXPECT_NEAR(png->DpiX, c.Dpi, 0.05);
    EXPECT_NEAR(png->DpiY, c.Dpi, 0.05);
  }
}

TEST(FigureOutput, PolesCentredOnTheirPixels) {
  TempDir dir;
  ASSERT_EQ(Batch({"--batch", kExamples + "LEAD.XFR", "--figure", dir / "lead.png"}).Exit, 0);
  const std::optional<GreyImage> png = ReadPng(dir / "lead.png");
  ASSERT_TRUE(png);
  const FigureModel model = ModelOf(kExamples + "LEAD.XFR", false);
  const FigureLayout layout = LayOutFigure(model);
  const double scale = model.Dpi / 72.0;
  ASSERT_EQ(model.Poles.size(), 4u);
  for (const FigurePoint& pole : model.Poles) {
    const FigurePoint page = layout.ToPage(pole);
    const int px = static_cast<int>(std::floor(page.X * scale));
    const int py = static_cast<int>(std::floor(page.Y * scale));
    // The dark pixels of the cross, the branches' colours left out.
    const int reach = static_cast<int>(std::ceil(3.6 * scale)) + 3;
    double sx = 0, sy = 0, weight = 0;
    for (int y = py - reach; y <= py + reach; ++y)
      for (int x = px - reach; x <= px + reach; ++x) {
        if (x < 0 || y < 0 || x >= png->Width || y >= png->Height || png->At(x, y) >= 50) continue;
        const double w = 50 - png->At(x, y);
        sx += w * (x + 0.5);
        sy += w * (y + 0.5);
        weight += w;
      }
    ASSERT_GT(weight, 50 * 4 * 3.6 * scale) << "a cross at " << pole.X << "," << pole.Y;
    EXPECT_NEAR(sx / weight, px + 0.5, 0.25) << pole.X << "," << pole.Y;
    EXPECT_NEAR(sy / weight, py + 0.5, 0.25) << pole.X << "," << pole.Y;
  }
}

struct CsvPoint {
  double Gain;
  int Branch;
  FigurePoint At;
};

std::vector<CsvPoint> CsvPoints(const std::string& csv) {
  std::vector<CsvPoint> points;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    CsvPoint p{};
    if (std::sscanf(line.c_str(), "%lf,%d,%lf,%lf", &p.Gain, &p.Branch, &p.At.X, &p.At.Y) == 4)
      points.push_back(p);
  }
  return points;
}

struct Named {
  const char* Name;
  std::string Xfr;
};

std::vector<Named> BranchCases() {
  return {{"three-fold breakaway", XfrText({1}, {1, 3, 3, 0}, 8)},
          {"(s+1)^4", XfrText({1}, {1, 4, 6, 4, 1}, 10)},
          {"system e", XfrText({1, 3, 4, 2}, kRingDen, 1e6)},
          {"LEAD", ""}};
}

// Each branch is one line through every CSV point of its own, and no line
// goes from one branch to another: at every sample the branch goes on at
// the root nearest it.
TEST(FigureOutput, EachBranchOneLineThroughItsOwnPoints) {
  for (const Named& c : BranchCases()) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::string xfr = c.Xfr.empty() ? kExamples + "LEAD.XFR" : dir / "sys.xfr";
    if (!c.Xfr.empty()) dir.Put("sys.xfr", c.Xfr);
    ASSERT_EQ(Batch({"--batch", xfr, "--figure", dir / "f.svg", "--csv", dir / "f.csv"}).Exit, 0);
    const FigureModel model = ModelOf(xfr, false);
    const FigureLayout layout = LayOutFigure(model);
    const double pixel = 72.0 / model.Dpi;  // in points
    const std::vector<SvgPath> lines = BranchPaths(dir.Get("f.svg"));
    ASSERT_EQ(lines.size(), model.Branches.size());

    for (const CsvPoint& p : CsvPoints(dir.Get("f.csv"))) {
      ASSERT_LE(p.Branch, static_cast<int>(lines.size()));
      EXPECT_LE(DistanceToLine(layout.ToPage(p.At), lines[p.Branch - 1].Points), pixel)
          << "branch " << p.Branch << " at gain " << p.Gain;
    }

    // The drawn lines are the model's branches, sample for sample.
    std::vector<std::vector<FigurePoint>> samples;
    for (std::size_t j = 0; j < model.Branches.size(); ++j) {
      ASSERT_EQ(model.Branches[j].size(), 1u) << "branch " << j + 1 << " in one run";
      samples.push_back(model.Branches[j][0]);
      double worst = 0;
      for (const FigurePoint& q : samples.back())
        worst = std::max(worst, DistanceToLine(layout.ToPage(q), lines[j].Points));
      EXPECT_LE(worst, 0.02) << "branch " << j + 1;
    }
    const double tolerance = pixel * (layout.X1 - layout.X0) / layout.Width;
    for (std::size_t i = 1; i < samples[0].size(); ++i)
      for (std::size_t j = 0; j < samples.size(); ++j) {
        const FigurePoint a = samples[j][i - 1], b = samples[j][i];
        const double own = std::hypot(b.X - a.X, b.Y - a.Y);
        for (std::size_t l = 0; l < samples.size(); ++l)
          ASSERT_GE(std::hypot(samples[l][i].X - a.X, samples[l][i].Y - a.Y), own - tolerance)
              << "sample " << i << ": branch " << j + 1 << " goes on nearer branch " << l + 1;
      }
  }
}

// The gains of the objects in the JSON's list `key`.
std::vector<double> JsonGains(const std::string& json, const std::string& key) {
  std::vector<double> gains;
  std::size_t at = json.find("\"" + key + "\": [");
  if (at == std::string::npos) return gains;
  at = json.find('[', at);
  std::size_t end = at;
  for (int depth = 0; end < json.size(); ++end) {
    depth += json[end] == '[' ? 1 : json[end] == ']' ? -1 : 0;
    if (depth == 0) break;
  }
  const std::string list = json.substr(at, end - at);
  for (std::size_t g = list.find("\"gain\": "); g != std::string::npos;
       g = list.find("\"gain\": ", g + 1))
    gains.push_back(std::stod(list.substr(g + 8)));
  return gains;
}

TEST(FigureOutput, CrossingsAnnotatedWithTheJsonGains) {
  struct Case {
    const char* File;
    bool UnitCircle;
    const char* Key;
  };
  for (const Case& c : {Case{"TYPE1.XFR", false, "imaginary_axis_crossings"},
                        Case{"LEAD.XFR", false, "imaginary_axis_crossings"},
                        Case{"DISCRETE.XFR", true, "unit_circle_crossings"}}) {
    SCOPED_TRACE(c.File);
    TempDir dir;
    std::vector<std::string> args = {"--batch",     kExamples + c.File, "--figure",
                                     dir / "f.svg", "--json",           dir / "f.json"};
    if (c.UnitCircle) args.push_back("--unit-circle");
    ASSERT_EQ(Batch(args).Exit, 0);
    const std::vector<double> gains = JsonGains(dir.Get("f.json"), c.Key);
    ASSERT_FALSE(gains.empty());
    const std::vector<std::string> texts = SvgTexts(dir.Get("f.svg"));
    for (double g : gains) EXPECT_TRUE(Has(texts, GainNote(g))) << GainNote(g);
  }
}

// The same system in other units of s is the same figure: the same gains
// sampled, every line at the same place on the page, the ticks scaled.
// A large gain limit widens the frame to the roots it reaches.
TEST(FigureOutput, TheSameFigureAtAnyScale) {
  const std::vector<double> num{1}, den{1, 3, 3, 0};  // the three-fold breakaway, K = 8
  TempDir dir;
  auto figure = [&](double scale, double limit) {
    std::vector<double> n = num, d = den;
    const int degree = static_cast<int>(den.size()) - 1;
    for (std::size_t i = 0; i < d.size(); ++i) d[i] *= std::pow(scale, static_cast<double>(i));
    for (std::size_t i = 0; i < n.size(); ++i)
      n[i] *=
          std::pow(scale, static_cast<double>(degree - static_cast<int>(n.size()) + 1 + int(i)));
    dir.Put("s.xfr", XfrText(n, d, limit));
    return ModelOf(dir / "s.xfr", false);
  };
  const FigureModel unit = figure(1, 8);
  const double span = unit.X1 - unit.X0;
  for (double scale : {1e-6, 1e-3, 1e3, 1e6}) {
    SCOPED_TRACE(scale);
    const FigureModel m = figure(scale, 8);
    EXPECT_NEAR(m.Samples, unit.Samples, unit.Samples / 5);
    for (auto [a, b] :
         {std::pair{m.X0, unit.X0}, {m.X1, unit.X1}, {m.Y0, unit.Y0}, {m.Y1, unit.Y1}})
      EXPECT_NEAR(a / scale, b, 1e-6 * span) << "the window";
    // The same lines, whichever branch numbers the root finder's order and
    // the ties where branches meet gave them: every point of one on a
    // line of the other, in the unit's coordinates, within a hair.
    ASSERT_EQ(m.Branches.size(), unit.Branches.size());
    double worst = 0;
    for (const auto& branch : m.Branches)
      for (FigurePoint a : branch[0]) {
        a = {a.X / scale, a.Y / scale};
        double nearest = INFINITY;
        for (const auto& other : unit.Branches)
          nearest = std::min(nearest, DistanceToLine(a, other[0]));
        worst = std::max(worst, nearest);
      }
    EXPECT_LT(worst, 1e-3 * span);
  }
  const FigureModel wide = figure(1, 1e12);
  const FigureLayout wideLayout = LayOutFigure(wide);
  EXPECT_GT(wideLayout.Y1, 8e3) << "the roots at k = 1e12 lie near |s| = 1e4";
  EXPECT_FALSE(DrawFigure(wide, FigureFormat::Svg).empty());
}

// Where fontconfig finds no DejaVu Sans the figure is still made, in the
// default sans-serif font, and the run says so.
TEST(FigureOutput, WithoutDejaVuSansTheDefaultFontAndANote) {
  TempDir dir;
  dir.Put("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (dir / "none") +
                            "</dir><cachedir>" + (dir / "cache") + "</cachedir></fontconfig>\n");
  const std::string command = "FONTCONFIG_FILE=" + (dir / "fonts.conf") + " " + TARQ_BINARY +
                              " --batch " + kExamples + "TYPE1.XFR --figure " + (dir / "f.svg") +
                              " 2>" + (dir / "err.txt");
  ASSERT_EQ(Shell(command), 0) << dir.Get("err.txt");
  EXPECT_EQ(dir.Get("err.txt"), std::string(BuildName) +
                                    ": DejaVu Sans was not found; the figure uses the default "
                                    "sans-serif font\n");
  const std::string svg = dir.Get("f.svg");
  EXPECT_NE(svg.find("font-family=\"sans-serif\""), std::string::npos);
  EXPECT_TRUE(Has(SvgTexts(svg), "Real axis"));
}

// The design's grid, boundaries, region and marks come in as overlays and
// are drawn in their styles, each with its legend entry.
TEST(FigureOutput, OverlaysDrawnInTheirStyles) {
  FigureModel model = ModelOf(kExamples + "TYPE1.XFR", false);
  const double zeta = 0.5, phi = std::acos(-zeta), reach = 10;
  const FigurePoint ray{reach * std::cos(phi), reach * std::sin(phi)};
  model.Overlays.push_back({FigureOverlay::Style::Dotted, {{0, 0}, {-5, 5}}, false, "Grid"});
  model.Overlays.push_back(
      {FigureOverlay::Style::Dashed, {ray, {0, 0}, {ray.X, -ray.Y}}, false, "zeta = 0.5"});
  model.Overlays.push_back(
      {FigureOverlay::Style::Shaded, {{0, 0}, ray, {-reach, 0}, {ray.X, -ray.Y}}, true, "Meets"});
  model.Overlays.push_back(
      {FigureOverlay::Style::Shaded, {{-1, -9}, {-9, -9}, {-9, 9}, {-1, 9}}, true, ""});
  model.Overlays.push_back(
      {FigureOverlay::Style::Marks, {{-0.3333, 0.5774}, {-0.3333, -0.5774}}, false, "k = 1.037"});
  const std::string svg = DrawFigure(model, FigureFormat::Svg);
  const std::vector<std::string> texts = SvgTexts(svg);
  for (const char* t : {"Grid", "zeta = 0.5", "Meets", "k = 1.037"})
    EXPECT_TRUE(Has(texts, t)) << t;
  EXPECT_NE(svg.find("stroke-dasharray:0.1,2.4"), std::string::npos) << "dotted";
  EXPECT_NE(svg.find("stroke-dasharray:4.5,3"), std::string::npos) << "dashed";
  EXPECT_NE(svg.find("fill-opacity:0.1;"), std::string::npos) << "shaded";

  // In the PNG the marks are black squares on the closed-loop poles, and
  // the shading lies only where both polygons are.
  const std::string bytes = DrawFigure(model, FigureFormat::Png);
  TempDir dir;
  dir.Put("o.png", bytes);
  const std::optional<GreyImage> png = ReadPng(dir / "o.png");
  ASSERT_TRUE(png);
  const FigureLayout layout = LayOutFigure(model);
  const double scale = model.Dpi / 72.0;
  auto grey = [&](FigurePoint p) {
    const FigurePoint page = layout.ToPage(p);
    return png->At(static_cast<int>(page.X * scale), static_cast<int>(page.Y * scale));
  };
  EXPECT_LT(grey({-0.3333, 0.5774}), 40) << "a mark";
  EXPECT_LT(grey({-2.5, 0.6}), 250) << "inside both: shaded";
  EXPECT_GT(grey({-2.5, 0.6}), 200) << "lightly";
  EXPECT_EQ(grey({-0.6, 0.3}), 255) << "right of the second polygon: not shaded";
  EXPECT_EQ(grey({-1.2, 2.4}), 255) << "outside the wedge: not shaded";
}

// The number after `key` in the JSON.
double JsonNumber(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  return at == std::string::npos ? NAN : std::stod(json.substr(at + key.size() + 4));
}

std::string Digits4(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// The design on the batch run's figure: the grid dotted, the damping
// boundary dashed, the region shaded and a mark on each closed-loop pole
// of 1/(s(s+1)(s+2)) at k = 1, the roots of s^3 + 3s^2 + 2s + 1.
TEST(FigureOutput, TheDesignDrawnOnTheBatchFigure) {
  TempDir dir;
  const auto run = Batch({"--batch", kExamples + "TYPE1.XFR", "--figure", dir / "d.svg", "--figure",
                          dir / "d.png", "--grid", "--zeta", "0.5", "--mark", "1"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::string svg = dir.Get("d.svg");
  const std::vector<std::string> texts = SvgTexts(svg);
  for (const char* t : {"Grid", "ζ = 0.5", "Meets the requirements", "Poles at k = 1"})
    EXPECT_TRUE(Has(texts, t)) << t;
  EXPECT_NE(svg.find("stroke-dasharray:0.1,2.4"), std::string::npos) << "dotted grid";
  EXPECT_NE(svg.find("fill-opacity:0.1;"), std::string::npos) << "shaded region";
  // The boundary: dashed strokes along the 120-degree ray, both halves, in
  // the layout of the model as the run built it.
  const FigureModel plainModel = ModelOf(kExamples + "TYPE1.XFR", false);
  FigureModel model = plainModel;
  AddDesignOverlays(model, {.Grid = true, .Zeta = 0.5, .MarkGain = 1}, {1}, {0, 2, 3, 1}, false);
  const FigureLayout layout = LayOutFigure(model);
  const FigurePoint origin = layout.ToPage({0, 0});
  int onRay = 0;
  for (const SvgPath& p : SvgPaths(svg))
    if (p.Style.find("stroke-dasharray:4.5,3") != std::string::npos && p.Points.size() == 2) {
      const double a = std::atan2(-(p.Points[1].Y - p.Points[0].Y), p.Points[1].X - p.Points[0].X);
      const double along = std::fabs(std::fabs(a) - 2 * std::numbers::pi / 3);
      const double off = DistanceToLine(origin, {p.Points[0], p.Points[1]});
      if (std::min(along, std::fabs(along - std::numbers::pi)) < 1e-3 && off < 1e-3 * layout.Width)
        ++onRay;
    }
  EXPECT_EQ(onRay, 2) << "the zeta ray and its mirror image";

  const std::optional<GreyImage> png = ReadPng(dir / "d.png");
  ASSERT_TRUE(png);
  const double scale = model.Dpi / 72.0;
  auto grey = [&](FigurePoint p) {
    const FigurePoint page = layout.ToPage(p);
    return png->At(static_cast<int>(page.X * scale), static_cast<int>(page.Y * scale));
  };
  for (FigurePoint pole : {FigurePoint{-2.32472, 0}, {-0.33764, 0.56228}, {-0.33764, -0.56228}})
    EXPECT_LT(grey(pole), 40) << "a mark on " << pole.X << "," << pole.Y;
  // Inside the wedge of zeta >= 0.5, away from every line: lightly shaded;
  // outside it: white.
  EXPECT_GT(grey({-1.5, 0.35}), 200);
  EXPECT_LT(grey({-1.5, 0.35}), 250);
  EXPECT_EQ(grey({-0.3, 1.3}), 255);

  // Without the design the figure is the plain one: no overlay at all.
  const auto plain = Batch({"--batch", kExamples + "TYPE1.XFR", "--figure", dir / "p.svg"});
  ASSERT_EQ(plain.Exit, 0) << plain.Err;
  EXPECT_EQ(dir.Get("p.svg").find("stroke-dasharray:0.1,2.4"), std::string::npos);
  EXPECT_FALSE(Has(SvgTexts(dir.Get("p.svg")), "Grid"));
  FigureModel again = plainModel;
  AddDesignOverlays(again, DesignView{}, {1}, {0, 2, 3, 1}, false);
  EXPECT_TRUE(again.Overlays.empty());
}

// The step figure in its three formats, its marks where the JSON's step
// figures put them.
TEST(FigureOutput, StepFigureInEveryFormat) {
  TempDir dir;
  const auto run =
      Batch({"--batch", kExamples + "TYPE1.XFR", "--step", "1", "--step-figure", dir / "s.svg",
             "--step-figure", dir / "s.pdf", "--step-figure", dir / "s.png", "--json",
             dir / "s.json", "--size", "5x3", "--dpi", "100"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::string svg = dir.Get("s.svg");
  EXPECT_EQ(Shell("xmllint --noout " + dir / "s.svg"), 0);
  const std::string json = dir.Get("s.json");
  const double peak = JsonNumber(json, "peak_time"), over = JsonNumber(json, "overshoot_percent");
  const double settle = JsonNumber(json, "settling_time"), final = JsonNumber(json, "final_value");
  ASSERT_TRUE(std::isfinite(peak) && std::isfinite(over) && std::isfinite(settle));
  const std::vector<std::string> texts = SvgTexts(svg);
  for (const std::string& t :
       {std::string("Step response at k = 1"), std::string("Time"), std::string("Output y(t)"),
        std::string("2 % band"), "peak " + Digits4(over) + " % at t = " + Digits4(peak),
        "settles at t = " + Digits4(settle), "rise time " + Digits4(JsonNumber(json, "rise_time"))})
    EXPECT_TRUE(Has(texts, t)) << t;
  EXPECT_EQ(Shell("pdfinfo " + dir / "s.pdf" + " >/dev/null 2>&1"), 0);
  const std::optional<GreyImage> png = ReadPng(dir / "s.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width, 500);
  EXPECT_EQ(png->Height, 300);

  // The peak's mark at (peak time, final value x (1 + overshoot)), dark in
  // the PNG.
  FigureOptions options;
  options.WidthInches = 5;
  options.HeightInches = 3;
  options.Dpi = 100;
  const FigureModel model = StepFigureOf(StepAt({1}, {0, 2, 3, 1}, 1), options);
  ASSERT_EQ(model.Crossings.size(), 3u);
  const FigurePoint mark = model.Crossings[1].At;
  EXPECT_NEAR(mark.X, peak, 1e-9 * peak);
  EXPECT_NEAR(mark.Y, final * (1 + over / 100), 1e-9);
  const FigurePoint page = LayOutFigure(model).ToPage(mark);
  EXPECT_LT(png->At(static_cast<int>(page.X * 100 / 72), static_cast<int>(page.Y * 100 / 72)), 60);
}

// An unstable loop: the curve and the word, no band and no marks.
TEST(FigureOutput, StepFigureOfAnUnstableLoopSaysSo) {
  TempDir dir;
  const auto run =
      Batch({"--batch", kExamples + "TYPE1.XFR", "--step", "10", "--step-figure", dir / "u.svg"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::vector<std::string> texts = SvgTexts(dir.Get("u.svg"));
  EXPECT_TRUE(Has(texts, "Step response at k = 10: unstable"));
  EXPECT_TRUE(Has(texts, "y(t): unstable"));
  for (const std::string& t : texts) {
    EXPECT_EQ(t.find("peak"), std::string::npos) << t;
    EXPECT_EQ(t.find("band"), std::string::npos) << t;
  }
  EXPECT_EQ(BranchPaths(dir.Get("u.svg")).size(), 1u) << "the curve itself";
}

TEST(FigureOutput, StepFigureUsageErrors) {
  TempDir dir;
  struct Case {
    std::vector<std::string> Args;
    const char* Says;
  };
  const std::string input = kExamples + "TYPE1.XFR";
  for (const Case& c : {
           Case{{"--step-figure", dir / "s.svg"}, "--step-figure: needs --step K"},
           Case{{"--step", "1", "--step-figure", dir / "s.txt"}, "does not end in .png"},
           Case{{"--step", "1", "--step-figure", dir / "s.png", "--dpi", "1200", "--size", "40x40"},
                "64 million"},
           Case{{"--step", "1", "--step-figure", dir / "s.svg", "--figure", dir / "s.svg"},
                "the same file"},
       }) {
    std::vector<std::string> args = {"--batch", input};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const auto r = Batch(args);
    EXPECT_EQ(r.Exit, 2) << c.Says;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_FALSE(dir.Has("s.svg"));
  }
}

}  // namespace
}  // namespace tarq::test
