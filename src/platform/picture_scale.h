// Sizing the graphics screen for a display that shows it dot for dot.
//
// A full-resolution display (a terminal image, a desktop window) shows the
// framebuffer as a picture of square pixels. The adapter's pixels need not
// be square (the CGA's are tall), so the picture's height is corrected by
// the pixel aspect; then it is enlarged by the largest whole factor that
// fits the room available, or, when even the natural size does not fit,
// reduced by the smallest whole factor that does. A reduced picture sets a
// pixel when any framebuffer pixel under it is set, so one-pixel lines stay
// visible.
#pragma once

#include "platform/framebuffer.h"

namespace tarq {

struct PictureSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// No picture is ever made larger than this a side, whatever room a display
// claims to have: 8192 x 8192 one-byte pixels are 64 MiB.
inline constexpr int MaxPictureSide = 8192;

// A room of `count` cells of `cellPixels` pixels, computed without
// overflow and capped at MaxPictureSide; 0 when either is not positive.
int RoomPixels(long long count, long long cellPixels);

// The picture's size for `screen` inside `room` pixels; a room of 0 in
// either direction means unknown, and the picture keeps its natural size.
// The room is capped at MaxPictureSide a side.
PictureSize FitPicture(const Framebuffer& screen, PictureSize room);

// The largest picture of `screen`'s shape (its pixel aspect corrected)
// that fits `room`, by any factor: a resizable window's picture. At least
// 1x1, at most MaxPictureSide a side.
PictureSize FillPicture(const Framebuffer& screen, PictureSize room);

// The framebuffer resampled to `size` (capped at MaxPictureSide a side):
// each picture pixel takes colour 1 when any framebuffer pixel it covers
// is not the background, else 0. Whole-factor enlargements repeat every
// pixel exactly.
Framebuffer ResamplePicture(const Framebuffer& screen, PictureSize size);

}  // namespace tarq
