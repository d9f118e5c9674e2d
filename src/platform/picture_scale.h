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

// The picture's size for `screen` inside `room` pixels; a room of 0 in
// either direction means unknown, and the picture keeps its natural size.
PictureSize FitPicture(const Framebuffer& screen, PictureSize room);

// The framebuffer resampled to `size`: each picture pixel takes colour 1
// when any framebuffer pixel it covers is not the background, else 0.
// Whole-factor enlargements repeat every pixel exactly.
Framebuffer ResamplePicture(const Framebuffer& screen, PictureSize size);

}  // namespace tarq
