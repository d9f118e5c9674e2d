// PNG files of the framebuffer and the virtual printer's pages, and the
// graphics screen as PNG data in memory (for the kitty graphics protocol
// and the batch mode's picture). One libpng writer makes them all.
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
  int FileBitDepth = 0;  // of the file it was read from
  std::uint8_t At(int x, int y) const { return Grey[static_cast<std::size_t>(y) * Width + x]; }
};

// Black and white, eight dots a byte along each row with the leftmost in
// bit 7; a set bit is white, as PNG's 1-bit grey has it.
struct BitImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Bits;  // Height rows of RowBytes()
  double DpiX = 0, DpiY = 0;

  std::size_t RowBytes() const { return (static_cast<std::size_t>(Width) + 7) / 8; }
  void Resize(int width, int height) {
    Width = width;
    Height = height;
    Bits.assign(RowBytes() * static_cast<std::size_t>(height), 0xFF);
  }
  void SetBlack(int x, int y) {
    Bits[static_cast<std::size_t>(y) * RowBytes() + static_cast<std::size_t>(x) / 8] &=
        static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
  }
};

// Writes the image; on failure returns false and says why in `error`, in
// the system's words ("No space left on device").
[[nodiscard]] bool WritePng(const std::string& path, const GreyImage& image, std::string& error);

// Writes the image as a 1-bit grey PNG into a new file, never over one
// that exists; on failure nothing of the file is left and `error` says why.
[[nodiscard]] bool WriteNewPng(const std::string& path, const BitImage& image, std::string& error);

// Reads a PNG back as 8-bit grey levels (colour files are reduced to
// grey, fewer bits a dot widened to the full range).
std::optional<GreyImage> ReadPng(const std::string& path);

// A one-bit grey PNG of the picture: background black, everything drawn
// white. Empty when libpng fails (out of memory).
std::string EncodePngInMemory(const Framebuffer& picture);

// The same as a two-colour indexed PNG: palette entry 0 black for the
// background, 1 white for every drawn pixel.
std::string EncodeIndexedPngInMemory(const Framebuffer& picture);

// The screen as it looks: background black, everything drawn white.
GreyImage ScreenImage(const Framebuffer& screen);

}  // namespace tarq
