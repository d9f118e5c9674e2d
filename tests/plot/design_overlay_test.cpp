#include "plot/design_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/tmux.h"

namespace tarq::test {
namespace {

// The window -4..4 by -3..3 on 640x480: 80 pixels a unit, the origin at
// (320, 240).
PlotWindow Window() {
  PlotWindow w;
  w.MinX = -4, w.MaxX = 4, w.MinY = -3, w.MaxY = 3;
  w.ScaleX = 80, w.OffsetX = 320, w.ScaleY = -80, w.OffsetY = 240;
  return w;
}

// 1/(s(s+1)(s+2)).
PlotOverlay Type1(const DesignView& view) {
  PlotOverlay s;
  s.Tf.NumOrder = 0;
  s.Tf.DenOrder = 3;
  s.Tf.NumCoef[0] = {1, 0};
  s.Tf.DenCoef[1] = {2, 0};
  s.Tf.DenCoef[2] = {3, 0};
  s.Tf.DenCoef[3] = {1, 0};
  s.View = view;
  return s;
}

bool Inside(int x, int y) { return x >= 0 && x <= 640 && y >= 0 && y <= 480; }

TEST(DesignOverlay, NothingWithoutTheOptions) {
  EXPECT_TRUE(DesignLines(Window(), Type1({}), false).empty());
  EXPECT_TRUE(DesignMarks(Window(), Type1({})).empty());
}

// The rays of zeta 0.5 leave the origin at 120 and 240 degrees: every
// dashed chord lies on one of them, inside the window; the settling line
// of Ts = 4 is x = 320 - 80 = 240.
TEST(DesignOverlay, BoundariesLieOnTheirCurves) {
  const std::vector<OverlayLine> rays = DesignLines(Window(), Type1({.Zeta = 0.5}), false);
  ASSERT_EQ(rays.size(), 2u);
  for (const OverlayLine& l : rays) {
    EXPECT_EQ(l.Style, gfx::DashedLine);
    EXPECT_EQ(l.X1, 320);
    EXPECT_EQ(l.Y1, 240);
    // Up to the window's edge at x = -4 or y = +-3: y = 3 first, at x = -sqrt(3).
    EXPECT_NEAR(l.X2, 320 - 80 * std::sqrt(3.0), 1);
    EXPECT_TRUE(l.Y2 == 0 || l.Y2 == 480) << l.Y2;
  }
  for (const OverlayLine& l : DesignLines(Window(), Type1({.SettlingTime = 4}), false)) {
    EXPECT_EQ(l.X1, 240);
    EXPECT_EQ(l.X2, 240);
  }
  // The circle |s| = 2 in chords: every end 160 pixels from the origin.
  const std::vector<OverlayLine> circle = DesignLines(Window(), Type1({.Wn = 2}), false);
  ASSERT_GT(circle.size(), 8u);
  for (const OverlayLine& l : circle) EXPECT_NEAR(std::hypot(l.X1 - 320, l.Y1 - 240), 160, 1.5);
}

// The grid: 9 ratios, each a ray up and down, dotted, and the half-circles
// at the 1-2-5 steps of the reach (5 here, so 1, 2, 3, 4, 5).
TEST(DesignOverlay, GridOfRatiosAndFrequencies) {
  EXPECT_EQ(GridFrequencies(5), (std::vector<Float>{1, 2, 3, 4, 5}));
  const std::vector<Float> small = GridFrequencies(Float(0.05));
  ASSERT_EQ(small.size(), 5u);
  for (std::size_t i = 0; i < small.size(); ++i)
    EXPECT_NEAR(small[i], Float(0.01) * static_cast<Float>(i + 1), 1e-15);
  const std::vector<OverlayLine> grid = DesignLines(Window(), Type1({.Grid = true}), false);
  int rays = 0;
  for (const OverlayLine& l : grid) {
    EXPECT_EQ(l.Style, gfx::DottedLine);
    EXPECT_TRUE(Inside(l.X1, l.Y1) && Inside(l.X2, l.Y2));
    EXPECT_LE(l.X1, 321);  // the left half-plane only
    if (l.X1 == 320 && l.Y1 == 240) ++rays;
  }
  EXPECT_EQ(rays, 18);
}

// At k = 6 the closed-loop poles are -3 and +-j sqrt(2).
TEST(DesignOverlay, MarksAtTheClosedLoopPoles) {
  std::vector<std::pair<int, int>> marks = DesignMarks(Window(), Type1({.MarkGain = 6}));
  std::sort(marks.begin(), marks.end());
  const int up = static_cast<int>(std::lround(240 - 80 * std::sqrt(2.0)));
  const int down = static_cast<int>(std::lround(240 + 80 * std::sqrt(2.0)));
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{80, 240}, {320, up}, {320, down}}));
}

int BrailleDots(const std::string& pane) {
  int dots = 0;
  for (std::size_t i = 0; i + 2 < pane.size(); ++i) {
    const auto c = static_cast<unsigned char>(pane[i]), d = static_cast<unsigned char>(pane[i + 1]);
    if (c != 0xE2 || (d & 0xFC) != 0xA0) continue;
    const unsigned bits = ((d & 0x03u) << 6) | (static_cast<unsigned char>(pane[i + 2]) & 0x3Fu);
    dots += __builtin_popcount(bits);
  }
  return dots;
}

// tarq --grid --zeta 0.5 LEAD.XFR: Enter on "Calc & Plot" shows the plot
// with the grid in braille; the plain program shows fewer dots, the
// labels and marks the same.
TEST(DesignOverlayInTerminal, GridInTheBraillePlot) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  auto plot = [](const std::string& options) {
    TmuxPane pane("cd " + ShellQuote(std::string(TARQ_SOURCE_DIR) + "/examples") +
                  " && env -u TARQ_DISPLAY -u TARQ_ADAPTER -u DISPLAY -u WAYLAND_DISPLAY "
                  "LC_ALL=C.UTF-8 " +
                  ShellQuote(TARQ_BINARY) + options + " LEAD.XFR");
    EXPECT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
    pane.SendKeys("Enter");
    EXPECT_TRUE(pane.WaitFor(HasBraille)) << pane.Last();
    // The picture is drawn once the labels are there.
    EXPECT_TRUE(pane.WaitForText("-10")) << pane.Last();
    return pane.Capture();
  };
  const std::string plain = plot(""), grid = plot(" --grid --zeta 0.5");
  EXPECT_GT(BrailleDots(grid), BrailleDots(plain) + 200) << grid;
  EXPECT_NE(grid.find("-10"), std::string::npos);
}

}  // namespace
}  // namespace tarq::test
