#include "platform/terminal/sixel.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tarq {

namespace {

constexpr int kBandRows = 6;

// Appends `count` copies of one sixel, as a run when that is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    out += '!';
    out.append(digits, end);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// The sixels of one colour in a band, from the band's ink bits a column
// (`invert` for the background: the bits not set, within `mask`);
// trailing empty sixels are left out. False when the band has no pixel of
// that colour.
bool AppendBandColour(std::string& out, const std::vector<std::uint8_t>& ink, std::uint8_t mask,
                      bool invert) {
  char run = 0;
  int runLength = 0;
  int pendingEmpty = 0;  // empty sixels not yet written: dropped at the end
  bool any = false;
  const std::size_t width = ink.size();
  // Columns come in runs of equal ink; each run is one step.
  for (std::size_t x = 0; x < width;) {
    const std::uint8_t column = ink[x];
    std::size_t next = x + 1;
    while (next < width && ink[next] == column) ++next;
    const int count = static_cast<int>(next - x);
    x = next;
    const int bits = (invert ? static_cast<std::uint8_t>(~column) : column) & mask;
    if (bits == 0) {
      pendingEmpty += count;
      continue;
    }
    const char sixel = static_cast<char>('?' + bits);
    any = true;
    if (pendingEmpty > 0) {
      AppendRun(out, run, runLength);
      run = '?';
      runLength = pendingEmpty;
      pendingEmpty = 0;
    }
    if (sixel == run) {
      runLength += count;
    } else {
      AppendRun(out, run, runLength);
      run = sixel;
      runLength = count;
    }
  }
  if (any) AppendRun(out, run, runLength);
  return any;
}

}  // namespace

std::string EncodeSixel(const Framebuffer& picture) {
  // P1 = 9: square pixels; P2 = 1: pixels not painted keep what is there
  // (every pixel is painted in one of the two colours anyway).
  std::string out = "\x1bP9;1;0q";
  out += "\"1;1;" + std::to_string(picture.Width) + ';' + std::to_string(picture.Height);
  out += "#0;2;0;0;0#1;2;100;100;100";
  if (picture.Width <= 0 || picture.Height <= 0) return out + "\x1b\\";
  // Room for a typical plot: mostly background runs, a few ink runs a band.
  out.reserve(out.size() + static_cast<std::size_t>(picture.Height) * 8 +
              static_cast<std::size_t>(picture.Width) * picture.Height / 24);
  const auto width = static_cast<std::size_t>(picture.Width);
  std::vector<std::uint8_t> ink(width);
  std::string band;
  for (int top = 0; top < picture.Height; top += kBandRows) {
    if (top > 0) out += '-';
    // Each column's six pixels as the bits of one byte, row by row.
    std::fill(ink.begin(), ink.end(), 0);
    const int rows = std::min(kBandRows, picture.Height - top);
    for (int i = 0; i < rows; ++i) {
      const std::uint8_t* line = picture.Pixels.data() + static_cast<std::size_t>(top + i) * width;
      for (std::size_t x = 0; x < width; ++x)
        ink[x] = static_cast<std::uint8_t>(ink[x] | ((line[x] != 0 ? 1u : 0u) << i));
    }
    const auto mask = static_cast<std::uint8_t>((1u << rows) - 1);
    band = "#0";
    const bool background = AppendBandColour(band, ink, mask, true);
    if (background) out += band;
    band = "#1";
    if (AppendBandColour(band, ink, mask, false)) {
      if (background) out += '$';
      out += band;
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace tarq
