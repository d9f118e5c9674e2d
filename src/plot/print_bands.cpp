/*
 * Cuts the screen into strips of seven dots and encodes each as a bit-image command with one byte
 * a column. The band number alone fixes where a strip starts, so no state passes from one band to
 * the next.
 */
#include "plot/print_bands.h"

namespace tarq {

char BitImageLetter(int mode) {
  switch (mode) {
    case 1:
      return 'K';
    case 2:
      return 'L';
    case 3:
      return 'Y';
    case 4:
      return 'Z';
    default:
      return 0;
  }
}

int BandCount(const Framebuffer& screen, bool horizontal) {
  const int across = horizontal ? screen.Height : screen.Width;
  // Rounds up: 480 rows make 69 bands, the last holding 4 rows.
  return (across + 6) / 7;
}

std::vector<std::uint8_t> EncodeBand(const Framebuffer& screen, PrintFormat format, int band) {
  const int columns = format.Horizontal ? screen.Width : screen.Height;
  // The count goes low byte first: 640 columns are sent as 128, 2.
  std::vector<std::uint8_t> bytes = {27, static_cast<std::uint8_t>(format.Letter),
                                     static_cast<std::uint8_t>(columns % 256),
                                     static_cast<std::uint8_t>(columns / 256)};
  bytes.reserve(bytes.size() + static_cast<std::size_t>(columns));
  const int first = 7 * band;
  for (int column = 0; column < columns; ++column) {
    std::uint8_t b = 0;
    for (int k = 0; k < 7; ++k) {
      // Outside the screen At() is 0, so a short band's missing dots stay blank.
      const int colour = format.Horizontal ? screen.At(column, first + k)
                                           : screen.At(first + k, screen.Height - 1 - column);
      // Bit 7 stays clear; first and seventh dots alone give 64 + 1 = 65.
      if (colour != 0) b |= static_cast<std::uint8_t>(1 << (6 - k));
    }
    bytes.push_back(b);
  }
  return bytes;
}

}  // namespace tarq
