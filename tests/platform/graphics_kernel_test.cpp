/*
 * Draws on a framebuffer through the graphics kernel and reads the pixels back, with a recording
 * display in place of a terminal. Each test opens a Screen, which registers the drivers and the
 * font and then initialises the adapter that the environment names. Single pixels are probed on
 * and just beyond the expected shape, and several tests also count all set pixels, so stray ink
 * anywhere on the screen is caught. The circle test compares two such screens drawn by different
 * routes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "build.h"
#include "platform/graphics.h"
#include "support/plot_doubles.h"

namespace tarq::test {
namespace {

using Vars = std::map<std::string, std::string>;

// An open 640x480 screen (or the adapter the environment names).
struct Screen {
  explicit Screen(std::map<std::string, std::string> vars = {})
      : env(std::move(vars)), g(env, &display) {
    // Registering comes before Init so that whichever adapter the environment names finds its
    // driver.
    for (auto d : {gfx::Driver::CgaMcga, gfx::Driver::EgaVga, gfx::Driver::HercDriver,
                   gfx::Driver::AttDriver, gfx::Driver::Pc3270Driver})
      g.RegisterDriver(d);
    g.RegisterSmallFont();
    g.Init(adapter, mode, "..");
    // Kept in a field because reading the result resets it; a second read would give Ok whatever
    // had happened.
    result = g.Result();
  }
  int Count() const {
    int n = 0;
    for (auto p : g.Screen().Pixels) n += p != 0;
    return n;
  }
  // The order of these fields matters: g is built with env and the address of display, so both
  // must exist before it and outlive it.
  MapEnvironment env;
  RecordingDisplay display;
  Graphics g;
  int adapter = 0, mode = 0, result = -1;
};

TEST(GraphicsKernel, DetectsTheAdapterFromTheEnvironment) {
  struct Case {
    const char* name;
    int adapter, width, height;
  } cases[] = {{nullptr, gfx::Vga, 640, 480},
               {"", gfx::Vga, 640, 480},  // set but empty: the default
               {"cga", gfx::Cga, 640, 200},
               {"EGA", gfx::Ega, 640, 350},
               {"herc", gfx::Herc, 720, 348}};
  for (const Case& c : cases) {
    std::map<std::string, std::string> vars;
    // A null name leaves the variable unset, which is a different case from setting it to nothing.
    if (c.name) vars["TARQ_ADAPTER"] = c.name;
    Screen s(vars);
    EXPECT_EQ(s.result, gfx::Ok) << c.name;
    EXPECT_EQ(s.adapter, c.adapter);
    EXPECT_EQ(s.g.MaxX(), c.width - 1);
    EXPECT_EQ(s.g.MaxY(), c.height - 1);
    EXPECT_EQ(s.display.opens, 1);
  }
}

TEST(GraphicsKernel, FailsWithoutAnAdapterOrADisplay) {
  for (const char* name : {"none", "hgc-plus"}) {
    Screen s(Vars{{"TARQ_ADAPTER", name}});
    // Both "none" and an unknown name end in a negative result; an unknown name does not fall back
    // to the default adapter.
    EXPECT_LT(s.result, 0) << name;
    EXPECT_FALSE(s.g.IsOpen());
    EXPECT_FALSE(Graphics::ErrorText(s.result).empty());
  }
  MapEnvironment env;
  // The driver is registered, so it is the absent display alone that makes Init fail.
  Graphics g(env, nullptr);
  g.RegisterDriver(gfx::Driver::EgaVga);
  int adapter = 0, mode = 0;
  g.Init(adapter, mode, "..");
  EXPECT_EQ(g.Result(), gfx::NotDetected);
  EXPECT_EQ(g.Result(), gfx::Ok) << "reading the result resets it";
}

TEST(GraphicsKernel, LineStylesAreBitPatternsAlongTheLine) {
  const unsigned patterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
  for (int style = 0; style < 4; ++style) {
    Screen s;
    s.g.SetLineStyle(style, 0, gfx::NormalWidth);
    s.g.Line(10, 20, 10 + 40, 20);
    // The high bit comes first and the pattern repeats every 16 steps. CCCC is two on and two off;
    // FC78 is six on, three off, four on, three off. 41 steps run past the repeat twice.
    for (int i = 0; i <= 40; ++i)
      EXPECT_EQ(s.g.GetPixel(10 + i, 20) != 0, ((patterns[style] >> (15 - i % 16)) & 1) != 0)
          << "style " << style << " step " << i;
    EXPECT_EQ(s.g.GetPixel(10, 19), 0);
    EXPECT_EQ(s.g.GetPixel(10, 21), 0);
  }
}

TEST(GraphicsKernel, ThickLinesAreThreePixelsAcross) {
  Screen s;
  s.g.SetLineStyle(gfx::SolidLine, 0, gfx::ThickWidth);
  s.g.Line(100, 50, 200, 50);    // along x: wide in y
  s.g.Line(300, 100, 300, 200);  // along y: wide in x
  for (int d = -1; d <= 1; ++d) {
    EXPECT_NE(s.g.GetPixel(150, 50 + d), 0);
    EXPECT_NE(s.g.GetPixel(300 + d, 150), 0);
  }
  EXPECT_EQ(s.g.GetPixel(150, 48), 0);
  EXPECT_EQ(s.g.GetPixel(150, 52), 0);
  EXPECT_EQ(s.g.GetPixel(302, 150), 0);
  // Each line has 101 steps of three pixels and the two do not touch, 606 in all. The count also
  // shows that the brush adds nothing beyond the end points.
  EXPECT_EQ(s.Count(), 3 * 101 * 2);
}

TEST(GraphicsKernel, LinesAreClippedAtTheEdgesKeepingThePatternPhase) {
  Screen s;
  s.g.Line(-100, -100, 1000, 1000);  // the diagonal through the screen
  for (int i = 0; i < 480; ++i) EXPECT_NE(s.g.GetPixel(i, i), 0) << i;
  // The diagonal leaves the screen at its lower edge, so 480 pixels and none to the right of x
  // 479.
  EXPECT_EQ(s.Count(), 480);

  Screen dotted;
  dotted.g.SetLineStyle(gfx::DottedLine, 0, gfx::NormalWidth);
  // The pattern counts from the line's own start, not from the first visible pixel. Starting it
  // afresh at x 0 would light 0 and 1 instead of 1 and 2.
  dotted.g.Line(-3, 10, 20, 10);  // steps 3 and 4 of 1100... fall on x 0 and 1
  EXPECT_EQ(dotted.g.GetPixel(0, 10), 0);
  EXPECT_NE(dotted.g.GetPixel(1, 10), 0);
  EXPECT_NE(dotted.g.GetPixel(2, 10), 0);
  EXPECT_EQ(dotted.g.GetPixel(3, 10), 0);

  Screen huge;
  // The length here is 4294967294, more than an int holds, and walking it pixel by pixel would
  // take billions of steps. The clipping has to work in a wider type and skip to the visible part.
  huge.g.Line(INT_MIN + 1, 5, INT_MAX, 5);
  huge.g.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  for (int x = 0; x < 640; ++x) EXPECT_NE(huge.g.GetPixel(x, 5), 0);
}

TEST(GraphicsKernel, CircleCorrectsTheVerticalRadiusByThePixelAspect) {
  struct Case {
    const char* adapter;
    int ry;
  } cases[] = {{"vga", 20}, {"cga", 8}, {"ega", 15}};
  // The radius given is the horizontal one and stays 20 on each adapter. Where pixels are taller
  // than wide fewer rows cover the same height, so on the CGA 20 across is 8 down.
  for (const Case& c : cases) {
    Screen s(Vars{{"TARQ_ADAPTER", c.adapter}});
    s.g.Circle(100, 50, 20);
    EXPECT_NE(s.g.GetPixel(120, 50), 0) << c.adapter;
    EXPECT_NE(s.g.GetPixel(80, 50), 0);
    EXPECT_NE(s.g.GetPixel(100, 50 - c.ry), 0);
    EXPECT_NE(s.g.GetPixel(100, 50 + c.ry), 0);
    // Blank one step further out: the radii are exact, not merely reached.
    EXPECT_EQ(s.g.GetPixel(100, 50 - c.ry - 1), 0);
    EXPECT_EQ(s.g.GetPixel(121, 50), 0);
    EXPECT_EQ(s.g.GetPixel(100, 50), 0);
  }
}

TEST(GraphicsKernel, EllipseHasExactRadiiAndNoGaps) {
  Screen s;
  s.g.Ellipse(200, 200, 0, 360, 50, 30);
  EXPECT_NE(s.g.GetPixel(250, 200), 0);
  EXPECT_NE(s.g.GetPixel(150, 200), 0);
  EXPECT_NE(s.g.GetPixel(200, 170), 0);
  EXPECT_NE(s.g.GetPixel(200, 230), 0);
  EXPECT_EQ(s.g.GetPixel(251, 200), 0);
  EXPECT_EQ(s.g.GetPixel(200, 169), 0);
  // Every outline pixel touches another one (8-neighbourhood).
  for (int y = 160; y <= 240; ++y)
    for (int x = 140; x <= 260; ++x) {
      if (s.g.GetPixel(x, y) == 0) continue;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          neighbours += (dx || dy) && s.g.GetPixel(x + dx, y + dy) != 0;
      // On a closed outline each pixel has one neighbour before it and one after it. A single
      // neighbour would mean a loose end, that is, a gap.
      EXPECT_GE(neighbours, 2) << x << "," << y;
    }
}

TEST(GraphicsKernel, HugeCirclesDrawOnlyWhatFallsOnTheScreen) {
  Screen s;
  // 320 + INT_MAX overflows an int, so the extent of the ellipse cannot be worked out in that
  // type.
  s.g.Ellipse(320, 240, 0, 360, INT_MAX, INT_MAX);  // far round the screen
  EXPECT_EQ(s.Count(), 0);
  // The centre lies 100000 rows below row 240, which puts the topmost point exactly on that row.
  s.g.Ellipse(320, 100240, 0, 360, 100000, 100000);  // its top arc crosses the screen
  EXPECT_NE(s.g.GetPixel(320, 240), 0);
  EXPECT_EQ(s.g.GetPixel(320, 239), 0);
  s.g.Clear();
  // At x 0 the distance from the centre is 10 across, and the root of 625 - 100 is 22.9, rounded
  // to 23 down: y 13.
  s.g.Circle(-10, -10, 25);  // clipped at the corner: x 0 meets it at y 13
  EXPECT_NE(s.g.GetPixel(0, 13), 0);
  EXPECT_NE(s.g.GetPixel(13, 0), 0);
  EXPECT_EQ(s.g.GetPixel(0, 12), 0);
}

// Circle keeps the outline of each radius as offsets from the centre; the
// pixels must be those of the ellipse worked out point by point, for every
// adapter's aspect, both brushes, and centres on, at and off the edges.
TEST(GraphicsKernel, CirclesDrawTheirEllipsePixelForPixel) {
  std::vector<int> radii;
  // Zero and negative radii are included: Circle must treat them as EllipseAt does.
  for (int r = -2; r <= 40; ++r) radii.push_back(r);
  for (int r : {63, 100, 257, 2047, 2048, 2049, 5000}) radii.push_back(r);
  const std::pair<int, int> centres[] = {{100, 80}, {0, 0},     {-3, 5},  {639, 479}, {700, 10},
                                         {5, -300}, {320, 240}, {1, 478}, {-5000, 2}, {319, 9000}};
  for (const char* adapter : {"vga", "cga", "ega", "herc", "att", "pc3270"}) {
    Screen cached(Vars{{"TARQ_ADAPTER", adapter}}), direct(Vars{{"TARQ_ADAPTER", adapter}});
    for (int thickness : {gfx::NormalWidth, gfx::ThickWidth}) {
      cached.g.SetLineStyle(gfx::SolidLine, 0, thickness);
      direct.g.SetLineStyle(gfx::SolidLine, 0, thickness);
      for (int r : radii) {
        const double v = static_cast<double>(r) * cached.g.AspectX() / 10000;
        // The vertical radius must be rounded here as Circle rounds it. A value of 12.5 becomes 12
        // with halves to even and 13 otherwise, and one row of difference would fail the
        // comparison.
        const double ry = HalvesToEven ? std::nearbyint(v) : std::round(v);
        for (int pass = 0; pass < 2; ++pass) {  // the second from the kept outline
          cached.g.Clear();
          direct.g.Clear();
          DrawingRecord drawnCached, drawnDirect;
          cached.g.RecordInto(&drawnCached);
          direct.g.RecordInto(&drawnDirect);
          for (auto [x, y] : centres) {
            cached.g.Circle(x, y, r);
            direct.g.EllipseAt(x, y, r, ry);
          }
          ASSERT_EQ(cached.g.Screen().Pixels, direct.g.Screen().Pixels)
              << adapter << " r " << r << " thickness " << thickness;
          // Equal pixels do not prove equal records, since strokes can overlap or lie off the
          // screen. The sizes are asserted first because the loop indexes both lists.
          ASSERT_EQ(drawnCached.size(), drawnDirect.size());
          for (std::size_t i = 0; i < drawnCached.size(); ++i) {
            EXPECT_EQ(drawnCached[i].X2, drawnDirect[i].X2);
            EXPECT_EQ(drawnCached[i].Y2, drawnDirect[i].Y2);
            EXPECT_EQ(drawnCached[i].Thick, drawnDirect[i].Thick);
          }
        }
      }
    }
  }
}

TEST(GraphicsKernel, RectangleOutline) {
  Screen s;
  s.g.Rectangle(0, 0, s.g.MaxX(), s.g.MaxY());
  for (auto [x, y] : {std::pair{0, 0},
                      {639, 0},
                      {0, 479},
                      {639, 479},
                      {320, 0},
                      {0, 240},
                      {639, 240},
                      {320, 479}})
    EXPECT_NE(s.g.GetPixel(x, y), 0) << x << "," << y;
  EXPECT_EQ(s.g.GetPixel(1, 1), 0);
  // The sides count 478 rows, not 480, because the corners already belong to the top and bottom
  // rows.
  EXPECT_EQ(s.Count(), 2 * 640 + 2 * 478);
}

TEST(GraphicsKernel, TextHasItsTopLeftCornerAtTheCurrentPosition) {
  for (int size : {2, 4}) {
    Screen s;
    s.g.SetTextStyle(gfx::SmallFont, gfx::HorizDir, size);
    s.g.MoveTo(50, 60);
    s.g.OutText("-1.5E+6");
    // The bounds start outside the text, so the first set pixel moves each of them.
    int minX = 1000, minY = 1000, maxY = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (s.g.GetPixel(x, y)) {
          minX = std::min(minX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    EXPECT_EQ(minX, 50) << size;
    EXPECT_EQ(minY, 60) << size;
    // The lowest ink is three rows a size step below the top: row 66 for size 2 and row 72 for
    // size 4.
    EXPECT_EQ(maxY, 60 + 3 * size) << size;
    EXPECT_EQ(s.g.GetX(), 50 + s.g.TextWidth("-1.5E+6"));
  }
}

TEST(GraphicsKernel, ReadPixelAndLineSettings) {
  Screen s;
  EXPECT_EQ(s.g.GetLineSettings(), (LineSettings{gfx::SolidLine, 0xFFFF, gfx::NormalWidth}));
  s.g.PutPixel(3, 4, 15);
  EXPECT_EQ(s.g.GetPixel(3, 4), 15);
  // The mirrored position stays blank, which would show x and y being exchanged.
  EXPECT_EQ(s.g.GetPixel(4, 3), 0);
  // Reading outside the screen gives 0, so callers can probe past the edges.
  EXPECT_EQ(s.g.GetPixel(-1, 4), 0);
  EXPECT_EQ(s.g.GetPixel(640, 4), 0);
  s.g.SetLineStyle(gfx::DashedLine, 0x1234, gfx::ThickWidth);
  EXPECT_EQ(s.g.GetLineSettings(), (LineSettings{gfx::DashedLine, 0x1234, gfx::ThickWidth}));
  s.g.Clear();
  EXPECT_EQ(s.Count(), 0);
}

TEST(GraphicsKernel, ClosesAndOpensAgain) {
  Screen s;
  s.g.Line(0, 0, 10, 0);
  s.g.SetLineStyle(gfx::DottedLine, 0, gfx::ThickWidth);
  s.g.Close();
  EXPECT_FALSE(s.g.IsOpen());
  EXPECT_EQ(s.display.closes, 1);
  for (int i = 0; i < 2; ++i) {
    int adapter = 0, mode = 0;
    s.g.Init(adapter, mode, "..");
    EXPECT_EQ(s.g.Result(), gfx::Ok);
    EXPECT_TRUE(s.g.IsOpen());
    // The dotted thick line set before the first Close must not survive: Init puts the line
    // settings back to their defaults.
    EXPECT_EQ(s.g.GetLineSettings(), LineSettings{});
    s.g.Close();
  }
  // One open from the Screen itself and two from the loop, each matched by a close.
  EXPECT_EQ(s.display.opens, 3);
  EXPECT_EQ(s.display.closes, 3);
}

}  // namespace
}  // namespace tarq::test
