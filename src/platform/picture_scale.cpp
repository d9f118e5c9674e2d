#include "platform/picture_scale.h"

#include <algorithm>
#include <cmath>

namespace tarq {

namespace {

// The picture's height for a width `width`, keeping the monitor's shape.
int CorrectedHeight(const Framebuffer& screen, double factor) {
  double aspect = screen.PixelAspect > 0 ? screen.PixelAspect : 1.0;
  return std::max(1, static_cast<int>(std::lround(screen.Height * factor / aspect)));
}

PictureSize Scaled(const Framebuffer& screen, double factor) {
  return {std::max(1, static_cast<int>(std::lround(screen.Width * factor))),
          CorrectedHeight(screen, factor)};
}

bool Fits(PictureSize size, PictureSize room) {
  return (room.Width <= 0 || size.Width <= room.Width) &&
         (room.Height <= 0 || size.Height <= room.Height);
}

}  // namespace

PictureSize FitPicture(const Framebuffer& screen, PictureSize room) {
  if (screen.Width <= 0 || screen.Height <= 0) return {};
  if (room.Width <= 0 && room.Height <= 0) return Scaled(screen, 1);
  if (Fits(Scaled(screen, 1), room)) {
    int factor = 1;
    while (factor < 64 && Fits(Scaled(screen, factor + 1), room)) ++factor;
    return Scaled(screen, factor);
  }
  int divisor = 2;
  while (divisor < screen.Width && !Fits(Scaled(screen, 1.0 / divisor), room)) ++divisor;
  return Scaled(screen, 1.0 / divisor);
}

Framebuffer ResamplePicture(const Framebuffer& screen, PictureSize size) {
  Framebuffer picture;
  picture.Resize(size.Width, size.Height);
  if (screen.Width <= 0 || screen.Height <= 0) return picture;
  // The framebuffer columns (and rows) that picture column i covers:
  // [i*W/w, ceil((i+1)*W/w)), never empty.
  auto span = [](int i, int from, int to, int& first, int& end) {
    first = static_cast<int>(static_cast<long long>(i) * from / to);
    end = static_cast<int>((static_cast<long long>(i + 1) * from + to - 1) / to);
    end = std::max(end, first + 1);
  };
  for (int y = 0; y < size.Height; ++y) {
    int y0, y1;
    span(y, screen.Height, size.Height, y0, y1);
    for (int x = 0; x < size.Width; ++x) {
      int x0, x1;
      span(x, screen.Width, size.Width, x0, x1);
      bool set = false;
      for (int sy = y0; sy < y1 && !set; ++sy)
        for (int sx = x0; sx < x1 && !set; ++sx) set = screen.At(sx, sy) != 0;
      if (set) picture.Set(x, y, 1);
    }
  }
  return picture;
}

}  // namespace tarq
