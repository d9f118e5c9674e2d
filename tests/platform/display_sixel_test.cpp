// The sixel image decodes back to the framebuffer, and the terminal image
// display places, sizes and removes it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/terminal/image_display.h"
#include "platform/terminal/sixel.h"

namespace tarq {
namespace {

// A decoded sixel image: the declared size and each pixel's colour as
// "r;g;b" in percent, "" where nothing was painted.
struct SixelImage {
  int Width = 0, Height = 0;
  std::vector<std::vector<std::string>> Pixels;
};

int ReadNumber(const std::string& s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

// A small decoder for what a terminal needs of our images: raster
// attributes, colour definitions in RGB, colour choice, repeats, carriage
// return and new line.
SixelImage DecodeSixel(const std::string& stream) {
  SixelImage image;
  std::size_t i = stream.find('q');
  EXPECT_EQ(stream.rfind("\x1bP", 0), 0u);
  EXPECT_NE(i, std::string::npos);
  EXPECT_EQ(stream.substr(stream.size() - 2), "\x1b\\");
  std::map<int, std::string> colours;
  std::string colour;
  int x = 0, band = 0;
  auto paint = [&](char sixel, int count) {
    int bits = sixel - '?';
    for (int n = 0; n < count; ++n, ++x)
      for (int b = 0; b < 6; ++b)
        if ((bits >> b) & 1) {
          int y = band * 6 + b;
          EXPECT_LT(x, image.Width);
          EXPECT_LT(y, image.Height);
          if (x < image.Width && y < image.Height) image.Pixels[y][x] = colour;
        }
  };
  for (++i; i < stream.size() - 2;) {
    char c = stream[i];
    if (c == '"') {
      ++i;
      std::vector<int> p;
      for (int k = 0; k < 4; ++k) {
        p.push_back(ReadNumber(stream, i));
        if (k < 3 && stream[i] == ';') ++i;
      }
      image.Width = p[2];
      image.Height = p[3];
      image.Pixels.assign(image.Height, std::vector<std::string>(image.Width));
    } else if (c == '#') {
      ++i;
      int reg = ReadNumber(stream, i);
      if (stream[i] == ';') {
        ++i;
        EXPECT_EQ(ReadNumber(stream, i), 2);  // RGB
        std::string rgb;
        for (int k = 0; k < 3; ++k) {
          ++i;
          if (k > 0) rgb += ';';
          rgb += std::to_string(ReadNumber(stream, i));
        }
        colours[reg] = rgb;
      } else {
        EXPECT_TRUE(colours.count(reg)) << "colour " << reg << " used before it is defined";
        colour = colours[reg];
      }
    } else if (c == '!') {
      ++i;
      int count = ReadNumber(stream, i);
      paint(stream[i++], count);
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c >= '?' && c <= '~') {
      paint(c, 1);
      ++i;
    } else {
      ADD_FAILURE() << "unexpected byte " << int(c) << " at " << i;
      ++i;
    }
  }
  return image;
}

void ExpectSamePicture(const SixelImage& image, const Framebuffer& picture) {
  ASSERT_EQ(image.Width, picture.Width);
  ASSERT_EQ(image.Height, picture.Height);
  int wrong = 0;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      std::string expected = picture.At(x, y) != 0 ? "100;100;100" : "0;0;0";
      if (image.Pixels[y][x] != expected && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is '" << image.Pixels[y][x]
                      << "', expected " << expected;
    }
  EXPECT_EQ(wrong, 0);
}

// A picture with what an encoder gets wrong: a frame, a diagonal, long and
// short runs, a band without any drawing, and a last band cut short.
Framebuffer Fixture(int width, int height) {
  Framebuffer screen;
  screen.Resize(width, height);
  for (int x = 0; x < width; ++x) {
    screen.Set(x, 0, 15);
    screen.Set(x, height - 1, 15);
  }
  for (int y = 0; y < height; ++y) {
    screen.Set(0, y, 15);
    screen.Set(width - 1, y, 15);
  }
  for (int k = 0; k < height; ++k) screen.Set(k * width / height, k, 15);
  for (int x = 3; x < 6; ++x) screen.Set(x, 2, 4);  // a run of three, another colour number
  for (int y = 6; y < 12; ++y)
    for (int x = 0; x < width; ++x) screen.Set(x, y, 0);  // the second band empty
  return screen;
}

TEST(Sixel, DecodesBackToTheFramebuffer) {
  for (auto [width, height] : {std::pair{40, 30}, {37, 23}, {1, 1}, {640, 480}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Framebuffer screen = Fixture(width, height);
    ExpectSamePicture(DecodeSixel(EncodeSixel(screen)), screen);
  }
}

TEST(Sixel, CompressesRuns) {
  Framebuffer screen = Fixture(640, 480);
  EXPECT_LT(EncodeSixel(screen).size(), 20000u);
}

// The picture's size: the largest of the screen's shape above the last
// row, by any factor, within the sixel limit; the natural size when the
// cell size is unknown.
TEST(TerminalImageDisplay, PictureFillsTheTerminalAboveTheLastRow) {
  Framebuffer vga;
  vga.Resize(640, 480);
  vga.PixelAspect = 1.0;
  Framebuffer cga;
  cga.Resize(640, 200);
  cga.PixelAspect = 200.0 / 480.0;  // stretched to the monitor's 4:3
  struct Case {
    const Framebuffer* Screen;
    TerminalGeometry Geometry;
    PictureSize Sixel, Kitty;
  } const cases[] = {
      {&vga, {80, 24, 9, 19}, {582, 437}, {582, 437}},  // DejaVu 11 in xterm
      {&vga, {80, 24, 10, 20}, {613, 460}, {613, 460}},
      {&vga, {80, 25, 10, 20}, {640, 480}, {640, 480}},
      {&vga, {80, 25, 8, 16}, {512, 384}, {512, 384}},
      {&vga, {80, 24, 12, 24}, {736, 552}, {736, 552}},
      {&vga, {80, 25, 16, 32}, {1000, 750}, {1024, 768}},  // xterm's 1000x1000 for sixel
      {&vga, {80, 25, 16, 32, 2000, 2000}, {1024, 768}, {1024, 768}},
      {&vga, {80, 24, 0, 0}, {640, 480}, {640, 480}},  // cell size unknown
      {&cga, {80, 24, 10, 20}, {613, 460}, {613, 460}},
  };
  for (const Case& c : cases) {
    const TerminalGeometry& g = c.Geometry;
    SCOPED_TRACE(std::to_string(c.Screen->Height) + " lines, " + std::to_string(g.Cols) + "x" +
                 std::to_string(g.Rows) + " cells of " + std::to_string(g.CellWidth) + "x" +
                 std::to_string(g.CellHeight));
    EXPECT_EQ(TerminalImageDisplay::PictureFor(ImageProtocol::Sixel, *c.Screen, g), c.Sixel);
    EXPECT_EQ(TerminalImageDisplay::PictureFor(ImageProtocol::Kitty, *c.Screen, g), c.Kitty);
  }
}

// The frame is that picture, every line of the screen kept at a factor
// between whole numbers, at the top left.
TEST(TerminalImageDisplay, SixelFrameIsThePictureAtTheTopLeft) {
  Framebuffer screen = Fixture(640, 480);
  screen.PixelAspect = 1.0;
  std::string frame = TerminalImageDisplay::Frame(ImageProtocol::Sixel, screen, {80, 24, 10, 20});
  std::size_t start = frame.find("\x1bP");
  ASSERT_NE(start, std::string::npos);
  EXPECT_NE(frame.substr(0, start).find("\x1b[H"), std::string::npos)
      << "the image starts at the top left";
  SixelImage image = DecodeSixel(frame.substr(start));
  ExpectSamePicture(image, ResamplePicture(screen, {613, 460}));
  // The frame's edges and the diagonal survive the reduction.
  EXPECT_EQ(image.Pixels[459][612], "100;100;100");
  EXPECT_EQ(image.Pixels[0][300], "100;100;100");
  int diagonal = 0;
  for (int y = 20; y < 440; ++y) diagonal += image.Pixels[y][y * 613 / 460] == "100;100;100";
  EXPECT_GT(diagonal, 400);
}

// The pointer's cells map onto the screen through the picture's factor,
// and the row below the picture is the readout's.
TEST(TerminalImageDisplay, PointerFollowsThePicturesSize) {
  for (ImageProtocol protocol : {ImageProtocol::Sixel, ImageProtocol::Kitty}) {
    TerminalImageDisplay display(
        protocol, [](std::string_view) {},
        [] {
          return TerminalGeometry{80, 24, 10, 20};
        },
        [] {});
    Framebuffer screen = Fixture(640, 480);
    screen.PixelAspect = 1.0;
    ASSERT_TRUE(display.Open(screen));  // drawn at 613x460
    double x = 0, y = 0, radius = 0;
    ASSERT_TRUE(display.ScreenPoint(61, 23, x, y, radius));
    EXPECT_NEAR(x, 605.0 * 640 / 613, 1e-9);
    EXPECT_NEAR(y, 450.0 * 480 / 460, 1e-9);
    EXPECT_FALSE(display.ScreenPoint(62, 23, x, y, radius)) << "right of the picture";
    EXPECT_EQ(display.SpareRow(), 24);
    display.Close();
  }
}

TEST(TerminalImageDisplay, SixelStaysWithinTheTerminalsImageLimit) {
  Framebuffer screen = Fixture(640, 480);
  screen.PixelAspect = 1.0;
  struct Case {
    TerminalGeometry Geometry;
    PictureSize Expected;
  } cases[] = {
      {{160, 61, 10, 20}, {1000, 750}},             // no limit told: xterm's 1000x1000
      {{160, 61, 10, 20, 1280, 960}, {1280, 960}},  // exactly twice
      {{160, 61, 10, 20, 1279, 2000}, {1279, 959}},
      {{160, 61, 10, 20, 500, 500}, {500, 375}},  // reduced to fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Geometry.SixelMaxWidth) + "x" +
                 std::to_string(c.Geometry.SixelMaxHeight));
    std::string frame = TerminalImageDisplay::Frame(ImageProtocol::Sixel, screen, c.Geometry);
    SixelImage image = DecodeSixel(frame.substr(frame.find("\x1bP")));
    EXPECT_EQ(image.Width, c.Expected.Width);
    EXPECT_EQ(image.Height, c.Expected.Height);
  }
  // Kitty images have no such limit.
  EXPECT_EQ(TerminalImageDisplay::Room(ImageProtocol::Kitty, {160, 61, 10, 20}),
            (PictureSize{1600, 1200}));
}

TEST(TerminalImageDisplay, CloseClearsTheImageAndRedrawsTheText) {
  for (ImageProtocol protocol : {ImageProtocol::Sixel, ImageProtocol::Kitty}) {
    std::string written;
    int redraws = 0;
    TerminalImageDisplay display(
        protocol, [&](std::string_view bytes) { written += bytes; },
        [] { return TerminalGeometry{}; }, [&] { ++redraws; });
    Framebuffer screen = Fixture(64, 48);
    ASSERT_TRUE(display.Open(screen));
    EXPECT_NE(written.find(protocol == ImageProtocol::Sixel ? "\x1bP" : "\x1b_Ga=T"),
              std::string::npos);
    EXPECT_EQ(redraws, 0);
    written.clear();
    display.Close();
    EXPECT_EQ(redraws, 1);
    EXPECT_NE(written.find("\x1b[2J"), std::string::npos);
    if (protocol == ImageProtocol::Kitty) {
      EXPECT_NE(written.find("\x1b_Ga=d,d=I,i="), std::string::npos);
    }
    display.Close();  // closing twice does nothing more
    EXPECT_EQ(redraws, 1);
  }
}

// A display that can be told to refuse, counting what it is asked.
struct CountingDisplay : GraphicsDisplay {
  bool Works = true;
  int Opens = 0, Shows = 0, Closes = 0;
  bool Open(const Framebuffer&) override { return ++Opens, Works; }
  void Show(const Framebuffer&) override { ++Shows; }
  void Close() override { ++Closes; }
};

TEST(FallbackDisplay, UsesTheFallbackOnlyWhenThePreferredCannotOpen) {
  CountingDisplay window, braille;
  FallbackDisplay display(window, braille);
  Framebuffer screen = Fixture(8, 8);
  ASSERT_TRUE(display.Open(screen));
  display.Show(screen);
  display.Close();
  EXPECT_EQ(window.Shows, 1);
  EXPECT_EQ(window.Closes, 1);
  EXPECT_EQ(braille.Opens, 0);

  window.Works = false;
  ASSERT_TRUE(display.Open(screen));
  display.Show(screen);
  display.Close();
  EXPECT_EQ(braille.Shows, 1);
  EXPECT_EQ(braille.Closes, 1);
  EXPECT_EQ(window.Shows, 1);

  braille.Works = false;
  EXPECT_FALSE(display.Open(screen)) << "no display at all: the kernel reports the failure";
}

}  // namespace
}  // namespace tarq
