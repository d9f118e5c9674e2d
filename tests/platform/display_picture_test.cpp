// Sizing and resampling the picture for the full-resolution displays.
#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) {
    PictureSize size = FitPicture(Screen(c.Width, c.Height, c.Aspect), c.Room);
    EXPECT_EQ(size, c.Expected) << c.Width << "x" << c.Height << " in " << c.Room.Width << "x"
                                << c.Room.Height << " gave " << size.Width << "x" << size.Height;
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
