#include "plot/print_bands.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarq::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A small screen drawn from rows of text: '.' is background, any other
// character a dot of colour 1..9 (its digit) or 15.
Framebuffer Screen(const std::vector<std::string>& rows) {
  Framebuffer fb;
  fb.Resize(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < fb.Height; ++y)
    for (int x = 0; x < fb.Width; ++x) {
      const char c = rows[y][x];
      if (c != '.') fb.Set(x, y, c >= '1' && c <= '9' ? c - '0' : 15);
    }
  return fb;
}

// Each case is the whole printout of a screen, band after band, without
// the trailers.
TEST(PrintBands, EncodesEachBandOfSmallScreens) {
  // 3 columns by 9 rows: a short second band upright, one band turned.
  const Framebuffer tall = Screen({"#..", ".1.", "..9", "...", "...", "...", "#.#", "#..", "..#"});
  struct Case {
    const char* what;
    Framebuffer screen;
    PrintFormat format;
    std::vector<Bytes> bands;
  } cases[] = {
      {"upright: row 0 in bit 6, row 6 in bit 0, any colour prints",
       tall,
       {'Y', true},
       {{27, 'Y', 3, 0, 0x41, 0x20, 0x11}, {27, 'Y', 3, 0, 0x40, 0x00, 0x20}}},
      {"turned: the bottom row prints first, column 0 in bit 6",
       tall,
       {'K', false},
       {{27, 'K', 9, 0, 0x10, 0x40, 0x50, 0x00, 0x00, 0x00, 0x10, 0x20, 0x40}}},
      {"the column count in two bytes, low first",
       Screen({std::string(300, '.')}),
       {'Z', true},
       {Bytes{27, 'Z', 44, 1}}},
      {"an empty screen prints no band", Screen({}), {'L', true}, {}},
  };
  for (Case& c : cases) {
    std::vector<Bytes> got;
    for (int b = 0; b < BandCount(c.screen, c.format.Horizontal); ++b)
      got.push_back(EncodeBand(c.screen, c.format, b));
    if (c.screen.Width == 300) got[0].resize(4);  // the 300 zero bytes need no listing
    EXPECT_EQ(got, c.bands) << c.what;
  }
}

TEST(PrintBands, ModesHaveTheirLetters) {
  const std::pair<int, char> modes[] = {{1, 'K'}, {2, 'L'}, {3, 'Y'}, {4, 'Z'},
                                        {0, 0},   {5, 0},   {-1, 0}};
  for (auto [mode, letter] : modes) EXPECT_EQ(BitImageLetter(mode), letter) << mode;
}

}  // namespace
}  // namespace tarq::test
