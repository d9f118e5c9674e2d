#include "plot/locus_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/exit.h"
#include "support/plot_platform.h"

namespace tarq::test {
namespace {

// A calculation's result of the given rows and zeros.
LocusResult Loci(const LocusTable& rows, int branches, const ComplexVector& zeros, int zeroCount) {
  LocusResult r;
  r.Rows = rows;
  r.BranchCount = branches;
  r.Zeros = zeros;
  r.ZeroCount = zeroCount;
  return r;
}

// A graphics screen with no keys waiting, and with `vars` as its environment. pp must stay
// declared before g, which is built from pp's environment and display.
struct Open {
  explicit Open(std::map<std::string, std::string> vars = {})
      : pp({}, std::move(vars)), g(pp.env, &pp.display) {
    int adapter = 0, mode = 0;
    g.RegisterDriver(gfx::Driver::EgaVga);
    g.RegisterDriver(gfx::Driver::CgaMcga);
    g.Init(adapter, mode, "..");
  }
  PlotPlatform pp;
  Graphics g;
};

// Counts the pixels that are not background; 0 means that nothing was drawn.
int Count(const Graphics& g) {
  int n = 0;
  for (auto p : g.Screen().Pixels) n += p != 0;
  return n;
}

TEST(LocusPlot, FirstOrderPlotHasThePoleMarkAndTheLocusCircles) {
  Open o;
  ProgramState s = FirstOrderState();
  PlotWindow w = DrawOpenedPlot(o.g, s);
  const Graphics& g = o.g;
  // The frame.
  for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
    EXPECT_NE(g.GetPixel(x, y), 0);
  // The thick X at -1: diagonals of half-width 5, three pixels wide.
  const int px = ToScreen(-1, w.ScaleX, w.OffsetX), py = ToScreen(0, w.ScaleY, w.OffsetY);
  for (int d = -5; d <= 5; ++d) {
    EXPECT_NE(g.GetPixel(px + d, py + d), 0) << d;
    EXPECT_NE(g.GetPixel(px + d, py - d), 0) << d;
    if (d != 0) {
      EXPECT_NE(g.GetPixel(px + d, py + d + 1), 0) << d;
    }
  }
  EXPECT_EQ(g.GetPixel(px + 6, py - 6), 0);
  // 45 circles of radius 3 between -1 and -2: top and bottom of each.
  for (int i = 1; i <= 45; ++i) {
    const int x = ToScreen(s.Result.Rows[i][1].Re, w.ScaleX, w.OffsetX);
    EXPECT_NE(g.GetPixel(x, py - 3), 0) << i;
    EXPECT_NE(g.GetPixel(x, py + 3), 0) << i;
  }
  // Nothing above the real axis between -1.9 and -1.1 but minor ticks and circles.
  for (int x = ToScreen(-1.9, w.ScaleX, w.OffsetX); x < ToScreen(-1.1, w.ScaleX, w.OffsetX); ++x)
    if (x != ToScreen(-1.5, w.ScaleX, w.OffsetX)) {
      EXPECT_EQ(g.GetPixel(x, py - 4), 0) << x;
    }
}

TEST(LocusPlot, SymbolsAtThePixel) {
  Open o;
  PlotWindow w;  // identity scales: x = Re, y = -Im
  w.ScaleX = 1;
  w.ScaleY = -1;
  LocusTable t{};
  t[0][1] = {100, -100};
  t[1][1] = {200, -100};
  ComplexVector zeros{};
  zeros[1] = {300, -100};
  DrawRoots(o.g, Loci(t, 1, zeros, 1), 1, 3, w);
  const Graphics& g = o.g;
  // Locus point: a thin circle of radius 3.
  EXPECT_NE(g.GetPixel(203, 100), 0);
  EXPECT_NE(g.GetPixel(200, 97), 0);
  EXPECT_EQ(g.GetPixel(204, 100), 0);
  EXPECT_EQ(g.GetPixel(202, 100), 0);
  EXPECT_EQ(g.GetPixel(200, 100), 0);
  // Zero: a thick circle of radius 10.
  for (int r : {9, 10, 11}) EXPECT_NE(g.GetPixel(300 + r, 100), 0) << r;
  EXPECT_EQ(g.GetPixel(312, 100), 0);
  EXPECT_EQ(g.GetPixel(308, 100), 0);
  EXPECT_EQ(g.GetLineSettings(), LineSettings{}) << "marks restore the line settings";
}

TEST(LocusPlot, ZerosOutsideTheWindowAndNonFiniteRootsDrawNothing) {
  Open o;
  PlotWindow w;
  w.ScaleX = 1;
  w.ScaleY = -1;
  w.OffsetX = 100;
  w.OffsetY = 100;
  constexpr Float NaN = std::numeric_limits<Float>::quiet_NaN();
  LocusTable t{};
  t[0][1] = {NaN, 0};
  t[1][1] = {0, std::numeric_limits<Float>::infinity()};
  t[2][1] = {NaN, NaN};
  ComplexVector zeros{};
  zeros[1] = {1E9, 0};
  zeros[2] = {0, NaN};
  DrawRoots(o.g, Loci(t, 1, zeros, 2), 2, 25, w);
  EXPECT_EQ(Count(o.g), 0);
}

TEST(LocusPlot, UnitCirclePassesThroughOneAndJEvenWithUnequalScales) {
  // Poles at +-1.5 and +-1.5j; forced 1:1 printing gives unequal pixel scales.
  for (bool printerAspect : {false, true}) {
    ProgramState s = FirstOrderState(1, printerAspect);
    s.Result.BranchCount = 4;
    const Complex poles[] = {{1.5, 0}, {-1.5, 0}, {0, 1.5}, {0, -1.5}};
    for (int i = 0; i <= s.Set.NumberOfLoci; ++i)
      for (int j = 1; j <= 4; ++j) s.Result.Rows[i][j] = poles[j - 1];
    Open o;
    PlotWindow w = OpenedWindow(o.g, s);
    o.g.Clear();
    DrawUnitCircle(o.g, w);
    const int x0 = ToScreen(0, w.ScaleX, w.OffsetX), y0 = ToScreen(0, w.ScaleY, w.OffsetY);
    const int xp = ToScreen(1, w.ScaleX, w.OffsetX), xm = ToScreen(-1, w.ScaleX, w.OffsetX);
    const int yp = ToScreen(1, w.ScaleY, w.OffsetY), ym = ToScreen(-1, w.ScaleY, w.OffsetY);
    EXPECT_NE(o.g.GetPixel(xp, y0), 0) << printerAspect << " " << w.ScaleX << " " << w.OffsetX
                                       << " " << w.ScaleY << " " << w.OffsetY;
    EXPECT_NE(o.g.GetPixel(xm, y0), 0);
    EXPECT_NE(o.g.GetPixel(x0, yp), 0);
    EXPECT_NE(o.g.GetPixel(x0, ym), 0);
    EXPECT_EQ(o.g.GetPixel(xp + 1, y0), 0);
    EXPECT_EQ(o.g.GetPixel(x0, yp - 1), 0);
    if (printerAspect) {
      EXPECT_GT(std::abs(std::abs(w.ScaleY) - w.ScaleX), 10);
    }
  }
}

TEST(LocusPlot, TinyLociWithTheUnitCircleStayBounded) {
  ProgramState s = FirstOrderState(1E-7);
  for (int i = 0; i <= s.Set.NumberOfLoci; ++i) s.Result.Rows[i][1].Re = -1E-7 - 1E-7 * i / 45;
  s.Set.UnitCircle = true;
  Open o;
  PlotWindow w = DrawOpenedPlot(o.g, s);
  EXPECT_GT(w.ScaleX, 1E9);
  EXPECT_NE(o.g.GetPixel(0, 0), 0);
}

TEST(PlotLoci, OneKeyReturnsWithTheScreenClosed) {
  struct Case {
    std::vector<int> keys;
    std::size_t left;
    bool prints;
  } cases[] = {
      {{13}, 0, false},  {{27}, 0, false},
      {{'x'}, 0, false}, {{0, 72}, 1, false},  // an arrow's second code stays
      {{'p'}, 0, true},  {{'P'}, 0, true},
  };
  for (const Case& c : cases) {
    PlotPlatform pp(c.keys);
    ProgramState s = FirstOrderState();
    EXPECT_FALSE(PlotLoci(pp.platform, s).EndsProgram);
    EXPECT_EQ(pp.keyboard.Remaining(), c.left) << c.keys[0];
    EXPECT_EQ(pp.display.opens, 1);
    EXPECT_EQ(pp.display.closes, 1);
    EXPECT_FALSE(pp.display.isOpen);
    ASSERT_EQ(pp.display.shown.size(), 1u);
    EXPECT_EQ(pp.printer.bytes.empty(), !c.prints) << c.keys[0];
    if (c.prints) {
      EXPECT_EQ(pp.printer.bytes.back(), 12);
    }
  }
}

TEST(PlotLoci, PlotsTwiceInARowAndRedrawsTheSamePicture) {
  PlotPlatform pp({'x', 'y'});
  ProgramState s = FirstOrderState();
  EXPECT_FALSE(PlotLoci(pp.platform, s).EndsProgram);
  EXPECT_FALSE(PlotLoci(pp.platform, s).EndsProgram);
  ASSERT_EQ(pp.display.shown.size(), 2u);
  EXPECT_EQ(pp.display.shown[0].Pixels, pp.display.shown[1].Pixels);
  EXPECT_EQ(pp.display.opens, 2);
  EXPECT_EQ(pp.display.closes, 2);
}

TEST(PlotLoci, GraphicsFailureAndAnInvalidPrintModeEndTheProgramWithTheirLine) {
  struct Case {
    const char* adapter;
    bool canShow;
    int printMode;
    int code;
    std::string line;
  };
  const Case cases[] = {
      {"none", true, 3, 1, "Graphics system error: Graphics hardware not detected"},
      {"vga", false, 3, 1, "Graphics system error: Graphics hardware not detected"},
      {"vga", true, 5, 0,
       "Graphics mode requested invalid, procedure only supports 60, 120, & 240 DPI "},
  };
  for (const Case& c : cases) {
    PlotPlatform pp({'p'}, {{"TARQ_ADAPTER", c.adapter}});
    pp.display.canShowGraphics = c.canShow;
    ProgramState s = FirstOrderState();
    s.Set.PrintMode = c.printMode;
    pp.console.GotoXY(10, 10);
    const PlotEnd end = PlotLoci(pp.platform, s);
    EXPECT_TRUE(end.EndsProgram) << c.line;
    EXPECT_EQ(end.ExitCode, c.code) << c.line;
    EXPECT_EQ(end.LastLine, c.line);
    if (c.code == 0) {
      EXPECT_FALSE(pp.display.isOpen) << "closed before the line";
    }
    EXPECT_TRUE(pp.printer.bytes.empty()) << c.line;
    EXPECT_EQ(Row(pp.console, 10), "") << "the caller writes the line";
  }
}

TEST(PlotLoci, PrinterFaultIsReportedAndTheStateKept) {
  PlotPlatform pp({'p', ' '});
  pp.printer.failAfter = 100;  // inside the first band, before keys are looked at
  ProgramState s = FirstOrderState();
  const ProgramState before = s;
  pp.console.GotoXY(10, 10);
  EXPECT_FALSE(PlotLoci(pp.platform, s).EndsProgram);
  EXPECT_EQ(pp.keyboard.Remaining(), 0u) << "the message waits for a key";
  EXPECT_EQ(Row(pp.console, 10), "         Printer error: printer off line");
  EXPECT_EQ(pp.printer.bytes.size(), 100u) << "printing stops at the fault";
  EXPECT_FALSE(pp.display.isOpen);
  EXPECT_EQ(s.Result.Rows, before.Result.Rows);
  EXPECT_TRUE(s.LociValid);
}

}  // namespace
}  // namespace tarq::test
