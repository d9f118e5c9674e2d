// Sizing and resampling the picture for the full-resolution displays.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/picture_scale.h"

namespace tarq {
namespace {

Framebuffer Screen(int width, int height, double aspect) {
  Framebuffer screen;
  screen.Resize(width, height);
  screen.PixelAspect = aspect;
  return screen;
}

TEST(FitPicture, WholeFactorsKeepingTheAdaptersShape) {
  struct Case {
    int Width, Height;
    double Aspect;
    PictureSize Room;
    PictureSize Expected;
  } cases[] = {
      {640, 480, 1.0, {0, 0}, {640, 480}},         // room unknown: natural size
      {640, 480, 1.0, {1279, 2000}, {640, 480}},   // one pixel short of twice
      {640, 480, 1.0, {1280, 960}, {1280, 960}},   // exactly twice
      {640, 480, 1.0, {2000, 1000}, {1280, 960}},  // the height limits
      {640, 480, 1.0, {3840, 2160}, {2560, 1920}},
      {640, 480, 1.0, {639, 480}, {320, 240}},  // too small: half
      {640, 480, 1.0, {400, 200}, {213, 160}},  // a third
      // The CGA's tall pixels: 200 lines show as high as 4:3 wants.
      {640, 200, 0.42, {0, 0}, {640, 476}},
      {640, 200, 0.42, {1400, 1000}, {1280, 952}},
      {640, 350, 0.7292, {1920, 1080}, {1280, 960}},  // EGA
      // A room beyond the cap is the cap: never more than 8192 a side.
      {640, 480, 1.0, {2147483647, 2147483647}, {7680, 5760}},
      {640, 480, 1.0, {100000, 0}, {7680, 5760}},
  };
  for (const Case& c : cases) {
    PictureSize size = FitPicture(Screen(c.Width, c.Height, c.Aspect), c.Room);
    EXPECT_EQ(size, c.Expected) << c.Width << "x" << c.Height << " in " << c.Room.Width << "x"
                                << c.Room.Height << " gave " << size.Width << "x" << size.Height;
  }
}

TEST(FillPicture, TheLargestOfTheScreensShapeByAnyFactor) {
  struct Case {
    int Width, Height;
    double Aspect;
    PictureSize Room, Expected;
  } cases[] = {
      {640, 480, 1.0, {640, 480}, {640, 480}},
      {640, 480, 1.0, {1000, 600}, {800, 600}},    // the height limits
      {640, 480, 1.0, {700, 2000}, {700, 525}},    // the width limits
      {640, 480, 1.0, {100, 100}, {100, 75}},      // smaller than the screen
      {640, 200, 0.4167, {900, 900}, {900, 675}},  // the CGA's picture is 4:3 too
      {640, 480, 1.0, {0, -5}, {1, 1}},
      {640, 480, 1.0, {100000, 100000}, {8192, 6144}},
  };
  for (const Case& c : cases) {
    PictureSize size = FillPicture(Screen(c.Width, c.Height, c.Aspect), c.Room);
    EXPECT_EQ(size, c.Expected) << c.Room.Width << "x" << c.Room.Height << " gave " << size.Width
                                << "x" << size.Height;
  }
}

TEST(RoomPixels, ChecksTheProductAndCapsIt) {
  struct Case {
    long long Count, Cell;
    int Expected;
  } cases[] = {
      {80, 10, 800},        {0, 10, 0},      {80, 0, 0},      {-3, 10, 0},
      {10000, 256, 8192},   {8192, 1, 8192}, {8193, 1, 8192}, {2147483647, 2147483647, 8192},
      {1LL << 40, 3, 8192}, {819, 10, 8190},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoomPixels(c.Count, c.Cell), c.Expected) << c.Count << " x " << c.Cell;
  // The resampler keeps to the cap too, whatever it is asked.
  Framebuffer picture = ResamplePicture(Screen(4, 3, 1.0), {9000, 2});
  EXPECT_EQ(picture.Width, MaxPictureSide);
  EXPECT_EQ(picture.Height, 2);
}

// The resampler's definition, pixel by pixel: a picture pixel is set when
// any source pixel in its span is.
Framebuffer ReferenceResample(const Framebuffer& screen, PictureSize size) {
  Framebuffer picture;
  picture.Resize(size.Width, size.Height);
  for (int y = 0; y < size.Height; ++y)
    for (int x = 0; x < size.Width; ++x) {
      long long x0 = 1LL * x * screen.Width / size.Width;
      long long x1 = std::max(x0 + 1, (1LL * (x + 1) * screen.Width + size.Width - 1) / size.Width);
      long long y0 = 1LL * y * screen.Height / size.Height;
      long long y1 =
          std::max(y0 + 1, (1LL * (y + 1) * screen.Height + size.Height - 1) / size.Height);
      bool set = false;
      for (long long sy = y0; sy < y1; ++sy)
        for (long long sx = x0; sx < x1; ++sx) set = set || screen.At(sx, sy) != 0;
      picture.Set(x, y, set ? 1 : 0);
    }
  return picture;
}

TEST(ResamplePicture, MatchesTheDefinitionOnOddSizes) {
  // A scatter of pixels that no regular pattern hides.
  Framebuffer screen = Screen(37, 23, 1.0);
  unsigned seed = 12345;
  for (int y = 0; y < screen.Height; ++y)
    for (int x = 0; x < screen.Width; ++x) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % 7 == 0) screen.Set(x, y, 15);
    }
  for (PictureSize size : {PictureSize{37, 23}, PictureSize{74, 46}, PictureSize{111, 23},
                           PictureSize{53, 31}, PictureSize{19, 12}, PictureSize{5, 3},
                           PictureSize{1, 1}, PictureSize{36, 24}, PictureSize{100, 7}}) {
    Framebuffer expected = ReferenceResample(screen, size), got = ResamplePicture(screen, size);
    ASSERT_EQ(got.Width, size.Width);
    ASSERT_EQ(got.Height, size.Height);
    EXPECT_EQ(got.Pixels, expected.Pixels) << size.Width << "x" << size.Height;
  }
}

TEST(ResamplePicture, WholeFactorRepeatsEveryPixelExactly) {
  Framebuffer screen = Screen(5, 3, 1.0);
  screen.Set(0, 0, 15);
  screen.Set(4, 2, 3);
  screen.Set(2, 1, 15);
  Framebuffer picture = ResamplePicture(screen, {15, 6});
  ASSERT_EQ(picture.Width, 15);
  ASSERT_EQ(picture.Height, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 15; ++x)
      EXPECT_EQ(picture.At(x, y), screen.At(x / 3, y / 2) != 0 ? 1 : 0) << x << "," << y;
}

TEST(ResamplePicture, ReductionKeepsOnePixelLines) {
  Framebuffer screen = Screen(64, 48, 1.0);
  for (int x = 0; x < 64; ++x) screen.Set(x, 13, 15);  // one row
  for (int y = 0; y < 48; ++y) screen.Set(37, y, 15);  // one column
  Framebuffer picture = ResamplePicture(screen, {21, 16});
  for (int x = 0; x < 21; ++x) EXPECT_EQ(picture.At(x, 13 / 3), 1) << x;
  for (int y = 0; y < 16; ++y) EXPECT_EQ(picture.At(37 / 3, y), 1) << y;
  EXPECT_EQ(picture.At(0, 0), 0);
  EXPECT_EQ(picture.At(20, 15), 0);
}

}  // namespace
}  // namespace tarq
