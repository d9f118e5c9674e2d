// Grey images in PNG files, for looking at the framebuffer and the virtual
// printer's pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace tarq {

// 8-bit grey levels, row after row; the resolution in dots per inch goes
// into the file (0 leaves it out).
struct GreyImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Grey;
  double DpiX = 0, DpiY = 0;
  std::uint8_t At(int x, int y) const { return Grey[static_cast<std::size_t>(y) * Width + x]; }
};

// Writes the image; on failure returns false and says why in `error`.
[[nodiscard]] bool WritePng(const std::string& path, const GreyImage& image, std::string& error);

// Reads a PNG back as grey levels (colour files are reduced to grey).
std::optional<GreyImage> ReadPng(const std::string& path);

// The screen as it looks: background black, everything drawn white.
GreyImage ScreenImage(const Framebuffer& screen);

}  // namespace tarq
