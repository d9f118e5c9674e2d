#include "plot/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/plot_platform.h"

namespace tarq::test {
namespace {

constexpr Float NaN = std::numeric_limits<Float>::quiet_NaN();
constexpr Float Inf = std::numeric_limits<Float>::infinity();

// Branches count from 1 and rows from 0, so a count of 1 loci reads rows 0 and 1. The point (1,
// -5) still sets MaxX to 1, although its imaginary part is passed over; MinY is then the mirror of
// MaxY, -2, and not a minimum found in the table.
TEST(Extents, SymmetricImaginaryExtentAndNonFinitePartsIgnored) {
  LocusTable t{};
  t[0][1] = {-3, 2};
  t[0][2] = {1, -5};  // only positive imaginary parts count
  t[1][1] = {NaN, NaN};
  t[1][2] = {Inf, -Inf};
  t[2][1] = {-9, 1};  // row 2 lies beyond the rows read
  const Extents e = FindExtents(t, 2, 1);
  EXPECT_EQ(e.MinX, -3);
  EXPECT_EQ(e.MaxX, 1);
  EXPECT_EQ(e.MaxY, 2);
  EXPECT_EQ(e.MinY, -2);
}

// Digit and exponent have to come from the same rounded text, or a value just under a power of ten
// would get a digit from one decade and an exponent from the next. The cases 2.436 and 2.32 are
// the two spans of the first-order window tested below. Zero and non-finite values give 0 for
// both.
TEST(LeadDigitAndExponent, ReadTheRoundedScientificText) {
  struct Case {
    Float x;
    int digit, exponent;
  } cases[] = {
      {2.436, 2, 0},
      {-0.37, 3, -1},
      {0, 0, 0},
      {1, 1, 0},
      {2.32, 2, 0},
      {1E-300, 1, -300},
      {-4.5E+250, 4, 250},
      // Rounded to the build's digits first: 10 - 1E-13 is 10 at 11 digits.
      {10 - 1E-13, FieldDigits < 13 ? 1 : 9, FieldDigits < 13 ? 1 : 0},
      {std::numeric_limits<Float>::max(), 1, std::numeric_limits<Float>::max_exponent10},
      {NaN, 0, 0},
      {-Inf, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeadDigit(c.x), c.digit) << c.x;
    EXPECT_EQ(DecimalExponent(c.x), c.exponent) << c.x;
  }
}

// The range is tested before rounding: 32767.2 would round to 32767 but goes to -20, while 32767
// itself is kept. How exact halves round depends on the build, so 2.5 gives 2 or 3; its nearest
// neighbours on either side give 2 and 3 in every build.
TEST(ToScreen, RoundsAndPutsFarValuesJustOffTheScreen) {
  struct Case {
    Float v;
    int pixel;
  } cases[] = {
      {1.4, 1},
      {-1.6, -2},
      {2.5, HalvesToEven ? 2 : 3},
      {-2.5, HalvesToEven ? -2 : -3},
      {3.5, 4},
      {-3.5, -4},
      {0.5, HalvesToEven ? 0 : 1},
      {-0.5, HalvesToEven ? 0 : -1},
      {std::nextafter(Float(2.5), Float(0)), 2},
      {std::nextafter(Float(2.5), Float(3)), 3},
      {32766.5, HalvesToEven ? 32766 : 32767},
      {32767, 32767},
      {32767.2, -20},
      {-32767, -32767},
      {-40000, -20},
      {NaN, -20},
      {Inf, -20},
      {-Inf, -20},
  };
  // Scale 1 and offset 0 leave only the rounding and the range test at work.
  for (const Case& c : cases) EXPECT_EQ(ToScreen(c.v, 1, 0), c.pixel) << c.v;
  EXPECT_EQ(ToScreen(1, NaN, 0), -20);
}

// One exponent digit has to remain, so E+00 becomes E+0, and zeros after a nonzero digit stay, as
// in E+10. Text without an exponent comes back unchanged.
TEST(TrimExponent, DropsLeadingExponentZerosOfScientificLabelsOnly) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {" 2.5E+06", " 2.5E+6"},
      {" 0.0E+00", " 0.0E+0"},
      {"-1.0E+10", "-1.0E+10"},
      {" 2.0E+0006", " 2.0E+6"},
      {"-3.0E-0012", "-3.0E-12"},
      {"10", "10"},
      {"0", "0"},
      {"-0.05", "-0.05"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimExponent(c.in), c.out) << c.in;
}

// The exponent of the span, not of the value, picks the format: 0 gives one decimal, -1 two and -2
// three. The length limit counts the sign: -5000000000 has 11 characters and turns scientific,
// while 5000000000 has 10 and stays. The axes differ too, since exponent 7 is scientific on the
// real axis but fixed on the imaginary one.
TEST(TickLabel, FormatsByTheSpanExponent) {
  struct Case {
    Float v;
    int e;
    Axis axis;
    const char* label;
  } cases[] = {
      {2E6, 7, Axis::Real, " 2.0E+6"},
      {-2.5E6, 7, Axis::Real, "-2.5E+6"},
      {0, 7, Axis::Real, " 0.0E+0"},
      {1.5E7, 7, Axis::Imaginary, "15000000"},
      {150, 2, Axis::Real, "150"},
      {-2, 0, Axis::Real, "-2.0"},
      {-1.5, 0, Axis::Imaginary, "-1.5"},
      {0.25, -1, Axis::Real, "0.25"},
      {0.125, -2, Axis::Imaginary, "0.125"},
      {-0.0005, -3, Axis::Real, "-0.0005"},
      {-1E-12, 0, Axis::Real, "-0.0"},  // only the exact "-0" becomes "0"
      {-0.00003, -5, Axis::Real, "0"},
      {-0.00003, -5, Axis::Imaginary, "-0"},
      {0.00003, -5, Axis::Imaginary, "0"},
      // Fixed labels longer than 10 characters switch to the short scientific form.
      {1E11, 11, Axis::Real, " 1.0E+11"},
      {0, 11, Axis::Real, "0"},
      {-5E9, 10, Axis::Imaginary, "-5.0E+9"},
      {5E9, 10, Axis::Imaginary, "5000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TickLabel(c.v, c.e, c.axis), c.label) << c.v << " e " << c.e;
}

TEST(Window, FirstOrderLociWithVariableAspect) {
  ProgramState s = FirstOrderState();
  const Extents e = FindExtents(s.Result.Rows, s.Result.BranchCount, s.Set.NumberOfLoci);
  EXPECT_NEAR(e.MinX, -2, 1E-12);
  EXPECT_EQ(e.MaxX, 0);
  EXPECT_EQ(e.MaxY, 0);
  PlotWindow w = WindowFromExtents(e, 2);
  EXPECT_NEAR(w.MinX, -2.16, 1E-12);
  EXPECT_NEAR(w.MaxX, 0.276, 1E-12);
  EXPECT_NEAR(w.MinY, -1.16, 1E-12);
  EXPECT_NEAR(w.MaxY, 1.16, 1E-12);
  FitVariable(w, 639, 479);
  EXPECT_EQ(ToScreen(w.MinX, w.ScaleX, w.OffsetX), 0);
  EXPECT_EQ(ToScreen(w.MaxX, w.ScaleX, w.OffsetX), 639);
  EXPECT_EQ(ToScreen(w.MaxY, w.ScaleY, w.OffsetY), 0);
  EXPECT_EQ(ToScreen(w.MinY, w.ScaleY, w.OffsetY), 479);
}

TEST(Window, WindowsWithoutARealSpanGetOne) {
  Extents onImaginaryAxis{0, 0, 2, -2};  // 1/s^2 with gain
  PlotWindow w = WindowFromExtents(onImaginaryAxis, 2);
  EXPECT_NEAR(w.MaxX - w.MinX, (w.MaxY - w.MinY) / 2, 1E-12);
  EXPECT_GT(w.MaxY, 2);
  PlotWindow still = WindowFromExtents(Extents{}, 1);  // every point at 0
  EXPECT_EQ(still.MinX, -1);
  EXPECT_EQ(still.MaxX, 1);
  EXPECT_EQ(still.MinY, -1);
  EXPECT_EQ(still.MaxY, 1);
  for (PlotWindow v : {w, still}) {
    // Each fit changes the window it is given, so the second needs its own unfitted copy.
    PlotWindow a = v;
    FitVariable(v, 639, 479);
    FitPrinterAspect(a, 639, 479, 3, true);
    for (const PlotWindow& f : {v, a}) {
      EXPECT_TRUE(std::isfinite(f.ScaleX) && f.ScaleX > 0);
      // Pixel rows grow downwards while imaginary values grow upwards, hence the negative vertical
      // scale.
      EXPECT_TRUE(std::isfinite(f.ScaleY) && f.ScaleY < 0);
      EXPECT_TRUE(std::isfinite(f.OffsetX) && std::isfinite(f.OffsetY));
    }
  }
}

// The forced 1:1 fit keeps every locus point on the screen, and the pixel
// scales have the paper's ratio.
TEST(Window, PrinterAspectKeepsTheLociOnTheScreen) {
  struct Case {
    int mode;
    bool horizontal;
    Float ratio;
  } cases[] = {
      {3, true, 0.625}, {1, true, 1.25}, {4, true, 0.3125}, {4, false, 3.2}, {2, false, 1.6}};
  ProgramState s = FirstOrderState(1, true);
  s.Result.Rows[10][1].Im = 0.8;  // something off the real axis too
  for (const Case& c : cases) {
    const Extents e = FindExtents(s.Result.Rows, 1, s.Set.NumberOfLoci);
    PlotWindow w = WindowFromExtents(e, 1);
    FitPrinterAspect(w, 639, 479, c.mode, c.horizontal);
    EXPECT_NEAR(-w.ScaleY / w.ScaleX, c.ratio, 1E-12) << c.mode;
    for (int i = 0; i <= s.Set.NumberOfLoci; ++i) {
      int x = ToScreen(s.Result.Rows[i][1].Re, w.ScaleX, w.OffsetX),
          y = ToScreen(s.Result.Rows[i][1].Im, w.ScaleY, w.OffsetY);
      EXPECT_TRUE(x >= 0 && x <= 639 && y >= 0 && y <= 479) << "mode " << c.mode << " row " << i;
    }
    EXPECT_LE(ToScreen(w.MinX, w.ScaleX, w.OffsetX), ToScreen(-2.16, w.ScaleX, w.OffsetX));
  }
}

struct AxesFixture {
  AxesFixture(const ProgramState& s) : state(s) { w = OpenedWindow(pp_graphics, state); }
  ProgramState state;
  PlotPlatform pp;
  Graphics pp_graphics{pp.env, &pp.display};
  PlotWindow w;
};

// Keeps the order in which DrawAxes returned the labels, so comparisons with a list also check
// that order.
std::vector<std::string> Texts(const std::vector<AxisLabel>& labels, Axis axis) {
  std::vector<std::string> out;
  for (const AxisLabel& l : labels)
    if (l.Of == axis) out.push_back(l.Text);
  return out;
}

TEST(Axes, FirstOrderTicksAndLabels) {
  AxesFixture f(FirstOrderState());
  Graphics& g = f.pp_graphics;
  const PlotWindow& w = f.w;
  std::vector<AxisLabel> labels = DrawAxes(g, w, gfx::SolidLine);
  EXPECT_EQ(Texts(labels, Axis::Real),
            (std::vector<std::string>{"-2.0", "-1.5", "-1.0", "-0.5", "0.0"}));
  EXPECT_EQ(Texts(labels, Axis::Imaginary), (std::vector<std::string>{"-1.0", "1.0"}));
  const int y0 = ToScreen(0, w.ScaleY, w.OffsetY), x0 = ToScreen(0, w.ScaleX, w.OffsetX);
  const int h = 8;  // 479 / 60
  for (Float v : {-2.0, -1.5, -1.0, -0.5, 0.0}) {
    int x = ToScreen(v, w.ScaleX, w.OffsetX);
    EXPECT_NE(g.GetPixel(x, y0 - h), 0) << v;
    EXPECT_NE(g.GetPixel(x, y0 + h), 0) << v;
    // The pixel just past the tick's end must be blank, which fixes its length at h. At 0 the
    // imaginary axis runs through that pixel, so the check is left out.
    if (v != 0) {
      EXPECT_EQ(g.GetPixel(x, y0 - h - 1), 0) << v;
    }
  }
  // Minor ticks every 0.05, 2 pixels each way.
  for (Float v = -2.15; v < -0.05; v += 0.05) {
    int x = ToScreen(v, w.ScaleX, w.OffsetX);
    EXPECT_NE(g.GetPixel(x, y0 - 2), 0) << v;
  }
  // The label sits at (x + h, y0 + 2h) of its tick.
  EXPECT_EQ(labels[0].X, ToScreen(-2.0, w.ScaleX, w.OffsetX) + h);
  EXPECT_EQ(labels[0].Y, y0 + 2 * h);
  // Imaginary major ticks at +-1 (half-length 6), none at 0.
  const int hy = 6;
  for (Float v : {-1.0, 1.0})
    EXPECT_NE(g.GetPixel(x0 - hy, ToScreen(v, w.ScaleY, w.OffsetY)), 0) << v;
  EXPECT_NE(g.GetPixel(x0 - 2, ToScreen(0.5, w.ScaleY, w.OffsetY)), 0) << "minor tick";
  // The scanned rows stop 3 pixels above the real axis because its minor ticks reach 2 pixels up
  // and would otherwise be taken for a label.
  for (int x = x0 + 2 * hy; x < x0 + 40; ++x)
    for (int y = y0 - hy; y <= y0 - 3; ++y)
      EXPECT_EQ(g.GetPixel(x, y), 0) << "no label at the origin";
}

TEST(Axes, LineStyleAppliesAndSettingsAreRestored) {
  AxesFixture f(FirstOrderState());
  Graphics& g = f.pp_graphics;
  g.SetLineStyle(gfx::DashedLine, 0xABCD, gfx::ThickWidth);
  DrawAxes(g, f.w, gfx::DottedLine);
  EXPECT_EQ(g.GetLineSettings(), (LineSettings{gfx::DashedLine, 0xABCD, gfx::ThickWidth}));
  const int y0 = ToScreen(0, f.w.ScaleY, f.w.OffsetY);
  int gaps = 0;
  // A column is a gap only if the axis row and the row below are both blank; a solid axis would
  // leave none.
  for (int x = 0; x < 639; ++x) gaps += g.GetPixel(x, y0) == 0 && g.GetPixel(x, y0 + 1) == 0;
  EXPECT_GT(gaps, 200) << "a dotted real axis, thin";
}

TEST(Axes, SpanRulesForMinorTicksAndThirtyIntervals) {
  // Loci from -1 to -6 and up to 0.6j: real span 6.96 (m 6: 12 intervals
  // of 0.5, no minor ticks), imaginary span 1.392 (m 1: 30 intervals of
  // 0.1 from -0.6, of which those off the screen are skipped).
  ProgramState s = FirstOrderState(5);
  s.Result.Rows[20][1].Im = 0.6;
  AxesFixture f(s);
  PlotWindow& w = f.w;
  ASSERT_EQ(LeadDigit(w.MaxX - w.MinX), 6);
  ASSERT_EQ(LeadDigit(w.MaxY - w.MinY), 1);
  std::vector<AxisLabel> labels = DrawAxes(f.pp_graphics, w, gfx::SolidLine);
  auto real = Texts(labels, Axis::Real), imag = Texts(labels, Axis::Imaginary);
  EXPECT_EQ(real.size(), 13u);
  EXPECT_EQ(real.front(), "-6.0");
  EXPECT_EQ(real.back(), "0.0");
  EXPECT_EQ(imag, (std::vector<std::string>{"-0.6", "-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.1",
                                            "0.2", "0.3", "0.4", "0.5", "0.6"}));
  const int y0 = ToScreen(0, w.ScaleY, w.OffsetY);
  int x = ToScreen(-3.25, w.ScaleX, w.OffsetX);
  EXPECT_EQ(f.pp_graphics.GetPixel(x, y0 - 2), 0) << "no minor tick";
}

TEST(Axes, CgaGetsTheSmallerTextSize) {
  for (auto [adapter, size] : {std::pair{"cga", 2}, {"vga", 4}, {"ega", 4}}) {
    PlotPlatform pp({}, {{"TARQ_ADAPTER", adapter}});
    Graphics g(pp.env, &pp.display);
    (void)OpenedWindow(g, FirstOrderState());
    EXPECT_EQ(g.TextSize(), size) << adapter;
  }
}

}  // namespace
}  // namespace tarq::test
