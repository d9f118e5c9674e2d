// The plot reached through the main menu, on the whole program.
#include <gtest/gtest.h>

#include "plot/locus_plot.h"
#include "support/plot_platform.h"

namespace tarq::test {
namespace {

// File menu, read, pick the one file: back in the main menu on "Calc & Plot".
Keys ReadFirstOrder() { return Keys().Down(6).Enter().Up(3).Enter().Enter().Enter().Enter(); }

int Highlighted(const Console& c) {
  for (int i = 1; i <= 9; ++i)
    if (c.At(17, 10 + i).Attr == (NormalAttr | 0x08)) return i;
  return 0;
}

int Ink(const Framebuffer& fb) {
  int n = 0;
  for (auto p : fb.Pixels) n += p != 0;
  return n;
}

TEST(PlotMenu, CalcAndPlotShowsThePlotAndAKeyReturnsOnPlotOnly) {
  ProgramRun run(ReadFirstOrder().Enter().Key('x'), StopAtKeyWait());
  run.dir.Put("first.xfr", StartUpTfFileTarq);
  RunResult r = run.Run();
  EXPECT_EQ(r.KeysLeft, 0u);
  ASSERT_EQ(run.display.shown.size(), 1u) << r.Dump;
  EXPECT_FALSE(run.display.isOpen);
  EXPECT_GT(Ink(run.display.Last()), 2000);
  EXPECT_EQ(Highlighted(run.console), 4);
  EXPECT_TRUE(run.printer.bytes.empty());

  // "Plot only" draws the same loci again.
  ProgramRun again(ReadFirstOrder().Enter().Key('x').Enter().Key(' '), StopAtKeyWait());
  again.dir.Put("first.xfr", StartUpTfFileTarq);
  again.Run();
  ASSERT_EQ(again.display.shown.size(), 2u);
  EXPECT_EQ(again.display.shown[0].Pixels, again.display.shown[1].Pixels);
  EXPECT_EQ(again.display.shown[0].Pixels, run.display.Last().Pixels);
}

TEST(PlotMenu, PlotOnlyAfterChangingTheAxisLineTypeRedrawsTheOldLociInTheNewStyle) {
  // 1/(s(s + 2)) up to K = 5: the loci leave the real axis at -1, so most
  // of their circles lie away from the axes.
  Keys keys = Keys()
                  .Enter()
                  .Line("")
                  .Line("")
                  .Line("2")
                  .Line("1")
                  .Line("2")
                  .Line("0")
                  .Key('y')
                  .Line("5")
                  .Enter()   // Calc & Plot
                  .Key('x')  // back on "Plot only"
                  .Down(3)
                  .Enter()  // Defaults
                  .Down()
                  .Right()  // Axis line type: dotted
                  .Enter()
                  .Up(3)
                  .Enter()  // Plot only
                  .Key(' ');
  ProgramRun run(keys, StopAtKeyWait());
  RunResult r = run.Run();
  EXPECT_EQ(r.KeysLeft, 0u);
  EXPECT_EQ(run.state.Set.AxisLineType, 1);
  ASSERT_EQ(run.display.shown.size(), 2u) << r.Dump;
  const Framebuffer& solid = run.display.shown[0];
  const Framebuffer& dotted = run.display.shown[1];
  ASSERT_EQ(solid.Pixels.size(), dotted.Pixels.size());

  // Where the axes cross, from the same window drawn once more.
  PlotPlatform pp;
  Graphics g(pp.env, &pp.display);
  int adapter = 0, mode = 0;
  g.RegisterDriver(gfx::Driver::EgaVga);
  g.Init(adapter, mode, "..");
  PlotWindow w = DrawOpenedPlot(g, run.state);
  EXPECT_EQ(g.Screen().Pixels, dotted.Pixels);
  ProgramState before = run.state;
  before.Set.AxisLineType = 0;
  DrawOpenedPlot(g, before);
  EXPECT_EQ(g.Screen().Pixels, solid.Pixels) << "the same loci, with the solid axes";
  const int x0 = ToScreen(0, w.ScaleX, w.OffsetX), y0 = ToScreen(0, w.ScaleY, w.OffsetY);
  const int left = ToScreen(w.MinX, w.ScaleX, w.OffsetX),
            right = ToScreen(w.MaxX, w.ScaleX, w.OffsetX);
  ASSERT_LT(left, x0);

  // Away from the axes and their ticks (8 pixels at most) nothing moved,
  // and the loci are there; the dotted style only takes dots away.
  const int tick = 8;
  int awayInk = 0, differing = 0, added = 0;
  for (int y = 0; y < solid.Height; ++y)
    for (int x = 0; x < solid.Width; ++x) {
      bool nearAxes = std::abs(y - y0) <= tick || std::abs(x - x0) <= tick;
      bool was = solid.At(x, y) != 0, is = dotted.At(x, y) != 0;
      if (!nearAxes) {
        EXPECT_EQ(was, is) << "pixel " << x << "," << y << " away from the axes";
        awayInk += is;
      }
      differing += was != is;
      added += is && !was;
    }
  EXPECT_GT(awayInk, 3000) << "loci, labels and frame away from the axes";
  EXPECT_GT(differing, 100);
  EXPECT_EQ(added, 0);

  // Along the real axis the solid line is whole; the dotted one has two
  // dots on, two off, and so about half of it is left.
  int solidDots = 0, dottedDots = 0, gaps = 0;
  for (int x = left; x <= right; ++x) {
    solidDots += solid.At(x, y0) != 0;
    dottedDots += dotted.At(x, y0) != 0;
    if (x + 1 <= right && dotted.At(x, y0) == 0 && dotted.At(x + 1, y0) == 0 &&
        (x + 2 > right || dotted.At(x + 2, y0) != 0) && x > left && dotted.At(x - 1, y0) != 0)
      ++gaps;
  }
  const int length = right - left + 1;
  EXPECT_EQ(solidDots, length);
  EXPECT_GT(dottedDots, length * 2 / 5);
  EXPECT_LT(dottedDots, length * 7 / 10);
  EXPECT_GT(gaps, length / 8) << "two-dot gaps along the dotted axis";
}

TEST(PlotMenu, PrintingReturnsToTheMenuAtOnce) {
  ProgramRun run(ReadFirstOrder().Enter().Key('p'), StopAtKeyWait());
  run.dir.Put("first.xfr", StartUpTfFileTarq);
  RunResult r = run.Run();
  EXPECT_EQ(r.KeysLeft, 0u);
  EXPECT_EQ(Highlighted(run.console), 4) << "the menu is back without a second key";
  ASSERT_FALSE(run.printer.bytes.empty());
  EXPECT_EQ(run.printer.bytes[0], 27);
  EXPECT_EQ(run.printer.bytes[1], 'Y');
  EXPECT_EQ(run.printer.bytes.back(), 12);
}

TEST(PlotMenu, NoGraphicsEndsTheProgramWithExitCodeOne) {
  RunOptions o;
  o.Env["TARQ_ADAPTER"] = "none";
  ProgramRun run(ReadFirstOrder().Enter(), o);
  run.dir.Put("first.xfr", StartUpTfFileTarq);
  RunResult r = run.Run();
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Lines[12], "Graphics system error: Graphics hardware not detected") << r.Dump;
}

}  // namespace
}  // namespace tarq::test
