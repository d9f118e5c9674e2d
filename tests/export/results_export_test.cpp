// The machine-readable exports, from a small hand-made result.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "export/csv_export.h"
#include "export/json_export.h"
#include "export/number_text.h"
#include "export/plot_picture.h"
#include "export/report.h"

namespace tarq::test {
namespace {

// Two branches, two rows; branch 2 has no root in row 1.
LocusRecord Small() {
  LocusRecord r;
  r.Numerator = {1};
  r.Denominator = {0, 1, 1};
  r.GainLimit = 0.5;
  r.Set.NumberOfLoci = 1;
  r.Set.GainExponent = 1;
  r.Gains = {0, 0.5};
  r.Rows = {{Complex{0, 0}, Complex{-1, 0}}, {Complex{-3, 4}, std::nullopt}};
  r.Poles = {{0, 0}, {-1, 0}};
  r.Analysis = Analyse(r.Numerator, r.Denominator, r.GainLimit);
  return r;
}

TEST(ResultsExport, CsvLinePerPointWithDampingAndFrequency) {
  // The frequency is the distance from the origin and the damping is -re divided by it: for -3 +
  // 4i that is 5 and 3 / 5 = 0.6. At the origin the division has no value, and both fields stay
  // empty. The missing root gets no line, so four entries give three.
  EXPECT_EQ(LociCsv(Small()),
            "gain,branch,re,im,zeta,wn\n"
            "0,1,0,0,,\n"
            "0,2,-1,0,1,1\n"
            "0.5,1,-3,4,0.6,5\n");
}

TEST(ResultsExport, NumbersRoundTrip) {
  // The last value is the nearest neighbour of 1, which comes back right only if enough digits are
  // written.
  const Float cases[] = {Float(1) / 10, -2, 1e300, Float(19) / 10,
                         std::nextafter(Float(1), Float(2))};
  for (Float x : cases) {
    const std::string text = RoundTripText(x);
    Float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // The comparison is exact, with no tolerance, because the text must give back the very same
    // number.
    EXPECT_EQ(back, x) << text;
  }
  // Reading back correctly is not enough: the shortest text that does so is wanted, not a long row
  // of digits.
  EXPECT_EQ(RoundTripText(Float(1) / 10), "0.1");
  EXPECT_EQ(JsonNumber(std::nullopt), "null");
  // JSON has no way to write infinity as a number, so it becomes null just like an absent value.
  EXPECT_EQ(JsonNumber(std::numeric_limits<Float>::infinity()), "null");
}

TEST(ResultsExport, JsonShape) {
  LocusRecord r = Small();
  r.At = GainAt(r.Numerator, r.Denominator, {-0.5, 0.5});
  const std::string j = ResultsJson(r);
  for (const char* part : {
           "{\"system\": {\"numerator\": [1], \"denominator\": [0, 1, 1], \"gain_limit\": 0.5}, ",
           "\"settings\": {\"loci\": 1, \"gain_exponent\": 1, \"unit_circle\": false, "
           "\"aspect\": \"forced\"}, ",
           "\"poles\": [[0, 0], [-1, 0]], \"zeros\": [], ",
           "\"loci\": [{\"gain\": 0, \"roots\": [[0, 0], [-1, 0]]}, "
           "{\"gain\": 0.5, \"roots\": [[-3, 4], null]}], ",
           "\"analysis\": {\"poles\": [{\"s\": [-1, 0], \"multiplicity\": 1}, "
           "{\"s\": [0, 0], \"multiplicity\": 1}], \"zeros\": [], \"branches\": 2, "
           "\"branches_to_zeros\": 0, \"branches_to_infinity\": 2, "
           "\"asymptotes\": {\"centroid\": -0.5, \"angles_deg\": [90, 270]}, "
           "\"real_axis_segments\": [[-1, 0]], "
           "\"breakaway\": [{\"s\": [-0.5, 0], \"gain\": 0.25}], "
           "\"imaginary_axis_crossings\": [], ",
           "\"departure_deg\": [], \"arrival_deg\": [], \"stable_gains\": [[0, 0.5]], ",
           "\"at\": {\"s\": [-0.5, 0.5], \"gain\": 0.5, \"miss_deg\": 0, ",
       })
    EXPECT_NE(j.find(part), std::string::npos) << part << "\nin\n" << j;
  EXPECT_EQ(j.back(), '\n');
}

// What the analysis adds to the JSON and the report: cancelled roots, the
// gain sign, whether it is certified, and the kind of a point at a pole.
TEST(ResultsExport, CancellationsGainSignAndKindOfPoint) {
  LocusRecord r = Small();
  r.Numerator = {1, 1};  // (s + 1)/(s(s + 1))
  r.GainLimit = -2;
  r.Analysis = Analyse(r.Numerator, r.Denominator, r.GainLimit);
  r.At = GainAt(r.Numerator, r.Denominator, {0, 0});
  const std::string j = ResultsJson(r);
  for (const char* part : {
           "\"cancelled\": [{\"s\": [-1, 0], \"multiplicity\": 1}], \"gain_sign\": \"negative\", "
           "\"certified\": true}",
           "\"gain\": 0, \"miss_deg\": null, \"zeta\": null, \"wn\": null, \"kind\": \"pole\"}",
       })
    EXPECT_NE(j.find(part), std::string::npos) << part << "\nin\n" << j;
  const std::string text = AnalysisReport(r, false);
  for (const char* line : {
           "\nCancelled (a closed-loop pole at every gain):\n  -1\n",
           "\nGains described: k from 0 down to -2\n",
           "\n  an open-loop pole: a branch starts here at k = 0\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  EXPECT_EQ(text.find("Not certified"), std::string::npos);
  r.Analysis.Certified = false;
  EXPECT_NE(ResultsJson(r).find("\"certified\": false"), std::string::npos);
  EXPECT_NE(AnalysisReport(r, false).find("\nNot certified: "), std::string::npos);
}

// The locus rows written in pieces side by side join into the same text
// as written in one, whatever the number of pieces against the rows.
TEST(ResultsExport, JsonInPiecesIsTheSameText) {
  LocusRecord r = Small();
  std::mt19937 random(7);
  std::uniform_real_distribution<double> part(-5, 5);
  r.Gains.clear();
  r.Rows.clear();
  for (int i = 0; i < 1500; ++i) {
    r.Gains.push_back(Float(i) / 7);
    std::vector<std::optional<Complex>> row;
    for (int b = 0; b < 3; ++b)
      if ((i + b) % 5 == 0)
        row.push_back(std::nullopt);
      else
        row.push_back(Complex{Float(part(random)), Float(part(random))});
    r.Rows.push_back(row);
  }
  const std::string whole = ResultsJson(r, 1);
  EXPECT_NE(whole.find("\"loci\": [{\"gain\": 0, \"roots\": [null, ["), std::string::npos);
  EXPECT_EQ(ResultsJson(r), whole);
  for (int parts : {2, 3, 4, 7, 1499, 1500, 5000}) EXPECT_EQ(ResultsJson(r, parts), whole) << parts;
  r.Gains.resize(1);
  r.Rows.resize(1);
  EXPECT_EQ(ResultsJson(r, 4), ResultsJson(r, 1));
  r.Gains.clear();
  r.Rows.clear();
  EXPECT_NE(ResultsJson(r, 4).find("\"loci\": [], "), std::string::npos);
}

TEST(ResultsExport, ReportShowsThePlaneAsked) {
  const LocusRecord r = Small();
  const std::string s = AnalysisReport(r, false), z = AnalysisReport(r, true);
  EXPECT_NE(s.find("  D(s) = s^2 + s\n"), std::string::npos) << s;
  EXPECT_NE(s.find("Breakaway points:\n  -0.5  at k = 0.25\n"), std::string::npos) << s;
  EXPECT_NE(s.find("Imaginary-axis crossings: none\n"), std::string::npos) << s;
  EXPECT_NE(s.find("left half-plane):\n  k between 0 and 0.5\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("Unit-circle"), std::string::npos);
  EXPECT_NE(z.find("  D(z) = z^2 + z\n"), std::string::npos) << z;
  EXPECT_NE(z.find("Unit-circle crossings:"), std::string::npos) << z;
  EXPECT_NE(z.find("inside the unit circle"), std::string::npos) << z;
  EXPECT_EQ(z.find("Imaginary-axis"), std::string::npos);
}

TEST(ResultsExport, SvgShapesFromTheDrawingRecord) {
  PlotPicture p;
  p.Pixels.Resize(640, 480);
  // Coordinates move by 0.5 to the middle of the pixel, and a thick line gets width 3. The line
  // patterns become dashes: 0xCCCC repeats two bits on and two off from the start. 0x0FF0 has four
  // off, eight on and four off, which is a dash of 8 and a gap of 8 entered at 12, where 4 units
  // of the gap remain.
  p.Drawing = {
      DrawCall::Line(0, 0, 639, 0, 0xFFFF, false), DrawCall::Line(1, 2, 11, 12, 0xFFFF, true),
      DrawCall::Line(0, 5, 100, 5, 0xCCCC, false), DrawCall::Line(0, 6, 100, 6, 0x0FF0, false),
      DrawCall::Ellipse(10, 20, 3, 3, false),      DrawCall::Label(5, 7, "-1<&>", 4)};
  const std::string svg = PlotSvg(p);
  for (const char* part : {
           "viewBox=\"0 0 640 480\"",
           "<line x1=\"0.5\" y1=\"0.5\" x2=\"639.5\" y2=\"0.5\"/>",
           "<line x1=\"1.5\" y1=\"2.5\" x2=\"11.5\" y2=\"12.5\" stroke-width=\"3\"/>",
           "stroke-dasharray=\"2 2\" stroke-dashoffset=\"0\"",
           "stroke-dasharray=\"8 8\" stroke-dashoffset=\"12\"",
           "<ellipse cx=\"10.5\" cy=\"20.5\" rx=\"3\" ry=\"3\"/>",
           ">-1&lt;&amp;&gt;</text>",
       })
    EXPECT_NE(svg.find(part), std::string::npos) << part << "\nin\n" << svg;
}

// The coordinates' direct decimal writing against the library's shortest
// form of the same rounded value, over the ranges the plot uses, the
// halves and negative zeros, and the values where the exponent form wins.
TEST(ResultsExport, SvgCoordinatesAreTheShortestFormOfTheRoundedValue) {
  auto reference = [](double v) {
    char buffer[32];
    const double rounded = std::round(v * 1000) / 1000;
    // Without a format argument to_chars picks the shorter of the plain and the exponent form, so
    // 100000 becomes 1e+05. The test against 0 turns a negative zero into a plain one, so that
    // -0.0004 is written as 0 and not as -0.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded);
    return std::string(buffer, r.ptr);
  };
  std::vector<double> values{0,
                             -0.0,
                             0.0004,
                             -0.0004,
                             0.0005,
                             -0.0005,
                             0.001,
                             0.1,
                             0.5,
                             1,
                             -1,
                             10.5,
                             639.5,
                             99999.999,
                             99999.9996,
                             100000,
                             -100000,
                             1e6,
                             2.5e7,
                             1e300,
                             -1e-300,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(15);
  std::uniform_real_distribution<double> small(-2000, 2000), wide(-2e5, 2e5);
  for (int i = 0; i < 200000; ++i) values.push_back(small(random));
  for (int i = 0; i < 20000; ++i) values.push_back(wide(random));
  // Steps of 7 thousandths share no factor with 1000, so each combination of three decimals comes
  // up over the range from -3000 to 3000.
  for (int n = -3000000; n <= 3000000; n += 7) values.push_back(n / 1000.0);
  int mismatches = 0;
  for (double v : values)
    if (SvgCoordinate(v) != reference(v) && ++mismatches <= 10)
      ADD_FAILURE() << v << ": " << SvgCoordinate(v) << " against " << reference(v);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tarq::test
