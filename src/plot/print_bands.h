// The printer hardcopy's bytes: the screen cut into bands of 7 dots, each
// an Epson bit-image command with its data. Pure: no printer, no keyboard.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"

namespace tarq {

// How a hardcopy is laid out on the paper.
struct PrintFormat {
  char Letter = 'Y';       // the bit-image command: ESC K, L, Y or Z
  bool Horizontal = true;  // upright in bands of 7 rows, or turned a
                           // quarter turn clockwise in bands of 7 columns
};

// The bit-image command of print mode 1..4: 'K', 'L', 'Y', 'Z' (60, 120,
// 120 and 240 dots per inch across); 0 for any other mode.
char BitImageLetter(int mode);

// What ends every band: CAN, CR and ESC J 20, a paper advance of 20/216
// inch, the height of 7 pins.
inline constexpr std::array<std::uint8_t, 5> BandTrailer = {24, 13, 27, 74, 20};

// The number of bands the screen prints in: a band for every 7 rows
// upright, every 7 columns turned, the last one short.
int BandCount(const Framebuffer& screen, bool horizontal);

// Band `band` (from 0) without its trailer: ESC, the letter, the column
// count low and high, then a byte a column with the band's first dot in
// bit 6 and its seventh in bit 0; any colour but 0 prints. Upright, the
// columns are the screen's from the left; turned, screen columns run down
// the paper and the bottom row prints at the left. Dots past the screen's
// edge in a short band print nothing. A side of the screen is at most
// 65535 dots, what the count's two bytes hold.
std::vector<std::uint8_t> EncodeBand(const Framebuffer& screen, PrintFormat format, int band);

}  // namespace tarq
