// The graphics screen as plain data: one colour number a pixel.
//
// Pixels run along rows from the top left corner, x to the right and y
// downwards; colour 0 is the background. `PixelAspect` is the width of a
// pixel over its height on the adapter's 4:3 monitor (1 on the VGA, about
// 0.42 on the CGA, whose 200 lines make tall pixels); the displays use it
// to keep the picture's proportions.
//
// Beside the pixels the screen keeps what was written on it as text (and
// the marks drawn as symbols), with the pixel box each covers. The pixels
// are the picture; the texts only let a display too coarse for pixel
// letters (the terminal's braille cells) write them as characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarq {

// A text on the graphics screen and the box of pixels it covers, or a
// mark (a pole's cross, a zero's circle) that a coarse display may show as
// the one character `Text`.
struct ScreenText {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Text;
  bool Mark = false;
  friend bool operator==(const ScreenText&, const ScreenText&) = default;
};

struct Framebuffer {
  int Width = 0;
  int Height = 0;
  double PixelAspect = 1.0;
  std::vector<std::uint8_t> Pixels;  // Width * Height, row after row
  std::vector<ScreenText> Texts;     // in the order they were written

  void Resize(int width, int height) {
    Width = width;
    Height = height;
    Pixels.assign(static_cast<std::size_t>(width) * height, 0);
    Texts.clear();
  }
  bool Contains(long long x, long long y) const {
    return x >= 0 && y >= 0 && x < Width && y < Height;
  }
  // The colour at (x, y), 0 outside the screen.
  int At(long long x, long long y) const {
    return Contains(x, y) ? Pixels[static_cast<std::size_t>(y) * Width + x] : 0;
  }
  void Set(long long x, long long y, int colour) {
    if (Contains(x, y))
      Pixels[static_cast<std::size_t>(y) * Width + x] = static_cast<std::uint8_t>(colour);
  }
};

}  // namespace tarq
