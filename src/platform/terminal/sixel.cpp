#include "platform/terminal/sixel.h"

#include <cstdint>

namespace tarq {

namespace {

constexpr int kBandRows = 6;

// Appends `count` copies of one sixel, as a run when that is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// The sixels of one colour (`foreground` or the background) in the band
// starting at row `top`; trailing empty sixels are left out. False when
// the band has no pixel of that colour.
bool AppendBandColour(std::string& out, const Framebuffer& picture, int top, bool foreground) {
  std::string row;
  char run = 0;
  int runLength = 0;
  int pendingEmpty = 0;  // empty sixels not yet written: dropped at the end
  bool any = false;
  for (int x = 0; x < picture.Width; ++x) {
    int bits = 0;
    for (int i = 0; i < kBandRows && top + i < picture.Height; ++i)
      if ((picture.At(x, top + i) != 0) == foreground) bits |= 1 << i;
    char sixel = static_cast<char>('?' + bits);
    if (bits == 0) {
      ++pendingEmpty;
      continue;
    }
    any = true;
    if (pendingEmpty > 0) {
      AppendRun(row, run, runLength);
      run = '?';
      runLength = pendingEmpty;
      pendingEmpty = 0;
    }
    if (sixel == run) {
      ++runLength;
    } else {
      AppendRun(row, run, runLength);
      run = sixel;
      runLength = 1;
    }
  }
  if (!any) return false;
  AppendRun(row, run, runLength);
  out += row;
  return true;
}

}  // namespace

std::string EncodeSixel(const Framebuffer& picture) {
  // P1 = 9: square pixels; P2 = 1: pixels not painted keep what is there
  // (every pixel is painted in one of the two colours anyway).
  std::string out = "\x1bP9;1;0q";
  out += "\"1;1;" + std::to_string(picture.Width) + ';' + std::to_string(picture.Height);
  out += "#0;2;0;0;0#1;2;100;100;100";
  for (int top = 0; top < picture.Height; top += kBandRows) {
    if (top > 0) out += '-';
    std::string band = "#0";
    bool background = AppendBandColour(band, picture, top, false);
    if (!background) band.clear();
    std::string ink = "#1";
    if (AppendBandColour(ink, picture, top, true)) {
      if (background) band += '$';
      band += ink;
    }
    out += band;
  }
  out += "\x1b\\";
  return out;
}

}  // namespace tarq
