// Whole calculations at the ends of the number range, through to the
// listing: each ends, its roots are where the algebra puts them, and every
// listed number is a well-formed field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/numtext.h"
#include "plot/locus_plot.h"
#include "shell/listing_dialog.h"
#include "state/calculation.h"
#include "support/harness.h"
#include "support/plot_platform.h"

namespace tarq::test {
namespace {

struct Quiet : LocusObserver {
  int steps = 0;
  void GainStep(Float, Float) override { ++steps; }
  void ZeroSearchFailed(int) override {}
};

bool Digits(const std::string& s, std::size_t from, std::size_t to) {
  if (to <= from || to > s.size()) return false;
  for (std::size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// " d.dddE+dd" with the build's digits; the exponent may grow a digit.
bool WellFormedField(const std::string& f) {
  const std::size_t e = 2 + FieldDigits;
  return f.size() >= static_cast<std::size_t>(ComplexFieldWidth) && (f[0] == ' ' || f[0] == '-') &&
         Digits(f, 1, 2) && f[2] == '.' && Digits(f, 3, e) && f[e] == 'E' &&
         (f[e + 1] == '+' || f[e + 1] == '-') && Digits(f, e + 2, f.size()) &&
         f.size() - (e + 2) >= static_cast<std::size_t>(FieldExponentDigits);
}

void ExpectWellFormedListing(const ProgramState& s, const std::string& name) {
  const std::vector<std::string> lines = LocusListingLines(s.Result, s.Set.NumberOfLoci);
  int held = 0;
  for (int j = 1; j <= s.Result.BranchCount; ++j)
    for (int i = 0; i <= s.Set.NumberOfLoci; ++i) held += HoldsRoot(s.Result.Rows[i][j]);
  for (int j = 1; j <= s.Result.ZeroCount; ++j) held += HoldsRoot(s.Result.Zeros[j]);
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(held)) << name;
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(" : ");
    ASSERT_NE(colon, std::string::npos) << name << ": " << line;
    std::string im = line.substr(colon + 3);
    if (std::size_t note = im.find("     <----"); note != std::string::npos) im.erase(note);
    EXPECT_TRUE(WellFormedField(line.substr(0, colon))) << name << ": " << line;
    EXPECT_TRUE(WellFormedField(im)) << name << ": " << line;
  }
}

// The plot of the calculation, printed too: it shows one picture with
// something drawn and returns with the screen closed.
void ExpectPlotDraws(ProgramState s, const std::string& name) {
  PlotPlatform pp({'p'});
  EXPECT_FALSE(PlotLoci(pp.platform, s).EndsProgram);
  EXPECT_EQ(pp.keyboard.Remaining(), 0u) << name;
  EXPECT_FALSE(pp.display.isOpen) << name;
  ASSERT_EQ(pp.display.shown.size(), 1u) << name;
  const std::vector<std::uint8_t>& pixels = pp.display.Last().Pixels;
  EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size())) << name;
  EXPECT_FALSE(pp.printer.bytes.empty()) << name;
}

// 1/(s + 1) and its scaled forms: the one branch runs from -1 to -1 - K.
TEST(EdgeNumbers, FirstOrderLociAtTheEndsOfTheRange) {
  struct Case {
    const char* name;
    std::vector<Float> num, den;
    Float k, exponent;
    int loci;
  };
  const Case cases[] = {
      {"coefficients 1e300", {1E300L}, {1E300L, 1E300L}, 2, 1.9L, 45},
      {"coefficients 1e-300", {1E-300L}, {1E-300L, 1E-300L}, 2, 1.9L, 45},
      {"K = 0", {1}, {1, 1}, 0, 1.9L, 45},
      {"negative K", {1}, {1, 1}, -1, 1.9L, 45},
      {"K = 1e30", {1}, {1, 1}, 1E30L, 1.9L, 45},
      {"lowest gain exponent", {1}, {1, 1}, 5, 0.1L, 45},
      {"very high gain exponent", {1}, {1, 1}, 5, 1E6L, 45},
      {"100 loci", {1}, {1, 1}, 5, 1.9L, 100},
  };
  for (const Case& c : cases) {
    ProgramState s = Defined(c.num, c.den, c.k);
    s.Set.GainExponent = c.exponent;
    s.Set.NumberOfLoci = c.loci;
    Quiet q;
    ASSERT_EQ(CalculateOnState(s, q), LocusStatus::Finished) << c.name;
    EXPECT_EQ(q.steps, c.loci + 1) << c.name;
    EXPECT_EQ(s.Result.BranchCount, 1) << c.name;
    EXPECT_NEAR(s.Result.Rows[0][1].Re, -1, 1e-12) << c.name;
    const Complex last = s.Result.Rows[c.loci][1];
    EXPECT_NEAR(last.Re, -1 - c.k, std::fabs(1 + c.k) * 1e-12) << c.name;
    EXPECT_NEAR(last.Im, 0, std::fabs(1 + c.k) * 1e-12) << c.name;
    for (int i = 0; i <= c.loci; ++i) {
      // Gains never pass the limit, whatever the exponent does to them.
      EXPECT_LE(std::fabs(s.Result.Rows[i][1].Re + 1), std::fabs(c.k) * (1 + 1e-12))
          << c.name << " " << i;
    }
    ExpectWellFormedListing(s, c.name);
    ExpectPlotDraws(s, c.name);
  }
}

TEST(EdgeNumbers, DegreeTwentyWithZeroLowerCoefficients) {
  std::vector<Float> den(21, 0);
  den[20] = 1;  // s^20: twenty poles at 0
  ProgramState s = Defined({1}, den, 1E6L);
  s.Set.NumberOfLoci = 100;
  Quiet q;
  ASSERT_EQ(CalculateOnState(s, q), LocusStatus::Finished);
  EXPECT_EQ(s.Result.BranchCount, 20);
  for (int j = 1; j <= 20; ++j) EXPECT_EQ(s.Result.Rows[0][j], (Complex{0, 0})) << j;
  // s^20 = -k: every root of the last row has modulus k^(1/20).
  const Float radius = std::pow(1E6L, 1.0L / 20);
  for (int j = 1; j <= 20; ++j) {
    ASSERT_FALSE(IsNoRoot(s.Result.Rows[100][j])) << j;
    EXPECT_NEAR(std::hypot(s.Result.Rows[100][j].Re, s.Result.Rows[100][j].Im), radius, 1e-6) << j;
  }
  ExpectWellFormedListing(s, "degree 20");
  ExpectPlotDraws(s, "degree 20");
}

TEST(EdgeNumbers, RowsThatOverflowHoldNoRootAndAreLeftOutOfTheListing) {
  // 1e300 (s + 1) + k 1e300: the numerator term overflows at the large gains.
  const Float big = std::numeric_limits<Float>::max() / 4;
  ProgramState s = Defined({big, big}, {big, big, big}, 1E30L);
  s.Set.NumberOfLoci = 20;
  Quiet q;
  ASSERT_TRUE(RanToEnd(CalculateOnState(s, q)));
  EXPECT_FALSE(IsNoRoot(s.Result.Rows[0][1]));
  EXPECT_TRUE(IsNoRoot(s.Result.Rows[20][1]));
  EXPECT_FALSE(IsNoRoot(s.RootSeed));
  ExpectWellFormedListing(s, "overflow");
  ExpectPlotDraws(s, "overflow");
}

TEST(EdgeNumbers, NonFiniteValuesKeepTheFieldWidthAndReadAsNoNumber) {
  for (Float x : {std::numeric_limits<Float>::quiet_NaN(), std::numeric_limits<Float>::infinity(),
                  -std::numeric_limits<Float>::infinity()}) {
    const std::string f = ComplexField(x);
    EXPECT_EQ(f.size(), static_cast<std::size_t>(ComplexFieldWidth)) << f;
    EXPECT_FALSE(WellFormedField(f)) << f;
    EXPECT_EQ(ParseReal(f), std::nullopt) << f;
  }
}

}  // namespace
}  // namespace tarq::test
