#include "platform/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

int Capped(int side) { return std::clamp(side, 0, MaxPictureSide); }

// The source pixels [first, end) under each of `to` picture pixels along an
// axis of `from` source pixels: [i*from/to, ceil((i+1)*from/to)), never
// empty. Computed once an axis, so the inner loops divide nothing.
struct Span {
  int First, End;
};
std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    int first = static_cast<int>(static_cast<long long>(i) * from / to);
    int end = static_cast<int>((static_cast<long long>(i + 1) * from + to - 1) / to);
    spans[static_cast<std::size_t>(i)] = {first, std::max(end, first + 1)};
  }
  return spans;
}

}  // namespace

int RoomPixels(long long count, long long cellPixels) {
  if (count <= 0 || cellPixels <= 0) return 0;
  // Both factors are checked against the cap first, so the product of two
  // numbers no larger than it cannot overflow 64 bits.
  if (count > MaxPictureSide || cellPixels > MaxPictureSide) return MaxPictureSide;
  return static_cast<int>(std::min<long long>(count * cellPixels, MaxPictureSide));
}

PictureSize FitPicture(const Framebuffer& screen, PictureSize room) {
  if (screen.Width <= 0 || screen.Height <= 0) return {};
  room = {room.Width > 0 ? Capped(room.Width) : 0, room.Height > 0 ? Capped(room.Height) : 0};
  PictureSize natural = Scaled(screen, 1);
  // Unknown room: the natural size, as long as that stays under the cap.
  if (room.Width <= 0 && room.Height <= 0) room = {Capped(natural.Width), Capped(natural.Height)};
  if (room.Width <= 0) room.Width = MaxPictureSide;
  if (room.Height <= 0) room.Height = MaxPictureSide;
  if (Fits(natural, room)) {
    int factor = 1;
    while (factor < 64 && Fits(Scaled(screen, factor + 1), room)) ++factor;
    return Scaled(screen, factor);
  }
  int divisor = 2;
  while (divisor < screen.Width && !Fits(Scaled(screen, 1.0 / divisor), room)) ++divisor;
  return Scaled(screen, 1.0 / divisor);
}

PictureSize FillPicture(const Framebuffer& screen, PictureSize room) {
  if (screen.Width <= 0 || screen.Height <= 0) return {};
  const PictureSize natural = Scaled(screen, 1);
  const double w = std::clamp(room.Width, 1, MaxPictureSide),
               h = std::clamp(room.Height, 1, MaxPictureSide);
  const double factor = std::min(w / natural.Width, h / natural.Height);
  // Rounded down, so that the picture never overhangs the room.
  return {std::clamp(static_cast<int>(natural.Width * factor + 1e-9), 1, static_cast<int>(w)),
          std::clamp(static_cast<int>(natural.Height * factor + 1e-9), 1, static_cast<int>(h))};
}

Framebuffer ResamplePicture(const Framebuffer& screen, PictureSize size) {
  Framebuffer picture;
  const int width = Capped(size.Width), height = Capped(size.Height);
  picture.Resize(width, height);
  if (screen.Width <= 0 || screen.Height <= 0 || width == 0 || height == 0) return picture;
  const std::vector<Span> xs = Spans(screen.Width, width), ys = Spans(screen.Height, height);
  const bool singleColumns =
      std::all_of(xs.begin(), xs.end(), [](Span s) { return s.End == s.First + 1; });
  // Whether each source column holds ink in the rows under one picture row.
  std::vector<std::uint8_t> any(static_cast<std::size_t>(screen.Width));
  const std::uint8_t* source = screen.Pixels.data();
  std::uint8_t* out = picture.Pixels.data();
  const auto rowBytes = static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = out + static_cast<std::size_t>(y) * rowBytes;
    const Span sy = ys[static_cast<std::size_t>(y)];
    if (y > 0 && sy.First == ys[static_cast<std::size_t>(y) - 1].First &&
        sy.End == ys[static_cast<std::size_t>(y) - 1].End) {
      std::memcpy(row, row - rowBytes, rowBytes);  // an enlargement repeats the row
      continue;
    }
    const std::uint8_t* first = source + static_cast<std::size_t>(sy.First) * screen.Width;
    std::copy(first, first + screen.Width, any.begin());
    for (int r = sy.First + 1; r < sy.End; ++r) {
      const std::uint8_t* line = source + static_cast<std::size_t>(r) * screen.Width;
      for (int x = 0; x < screen.Width; ++x) any[static_cast<std::size_t>(x)] |= line[x];
    }
    if (width == screen.Width) {
      for (int x = 0; x < width; ++x) row[x] = any[static_cast<std::size_t>(x)] != 0 ? 1 : 0;
    } else if (singleColumns) {  // a whole-factor enlargement, say
      for (int x = 0; x < width; ++x)
        row[x] = any[static_cast<std::size_t>(xs[static_cast<std::size_t>(x)].First)] != 0 ? 1 : 0;
    } else {
      for (int x = 0; x < width; ++x) {
        const Span sx = xs[static_cast<std::size_t>(x)];
        std::uint8_t set = 0;
        for (int c = sx.First; c < sx.End; ++c) set |= any[static_cast<std::size_t>(c)];
        row[x] = set != 0 ? 1 : 0;
      }
    }
  }
  return picture;
}

}  // namespace tarq
