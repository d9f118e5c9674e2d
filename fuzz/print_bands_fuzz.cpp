// The printer's band encoder on any small screen and any format: every
// band has its frame and one byte a column with bit 7 clear, and the bands
// read back give the screen's dots exactly, upright or turned.
#include <cstdlib>

#include "fuzz_support.h"
#include "plot/print_bands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  FuzzedDataProvider in(data, size);
  Framebuffer screen;
  screen.Resize(in.ConsumeIntegralInRange<int>(0, 160), in.ConsumeIntegralInRange<int>(0, 160));
  const PrintFormat format{in.ConsumeIntegral<char>(), in.ConsumeBool()};
  // Dots in runs: a position, a length and a colour from the input.
  while (in.remaining_bytes() > 0 && !screen.Pixels.empty()) {
    std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, screen.Pixels.size() - 1);
    const std::size_t run = in.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::uint8_t colour = in.ConsumeIntegral<std::uint8_t>();
    for (std::size_t k = 0; k < run && at < screen.Pixels.size(); ++k) screen.Pixels[at++] = colour;
  }

  const int columns = format.Horizontal ? screen.Width : screen.Height;
  const int bands = BandCount(screen, format.Horizontal);
  if (7 * bands < (format.Horizontal ? screen.Height : screen.Width) ||
      7 * bands >= (format.Horizontal ? screen.Height : screen.Width) + 7)
    std::abort();
  Framebuffer printed;
  printed.Resize(screen.Width, screen.Height);
  for (int band = 0; band < bands; ++band) {
    const std::vector<std::uint8_t> bytes = EncodeBand(screen, format, band);
    if (bytes.size() != 4 + static_cast<std::size_t>(columns) || bytes[0] != 27 ||
        bytes[1] != static_cast<std::uint8_t>(format.Letter) ||
        bytes[2] + 256 * bytes[3] != columns)
      std::abort();
    for (int column = 0; column < columns; ++column) {
      const std::uint8_t b = bytes[4 + static_cast<std::size_t>(column)];
      if (b & 0x80) std::abort();
      for (int k = 0; k < 7; ++k) {
        if (!(b & (1 << (6 - k)))) continue;
        const int x = format.Horizontal ? column : 7 * band + k;
        const int y = format.Horizontal ? 7 * band + k : screen.Height - 1 - column;
        if (!screen.Contains(x, y)) std::abort();  // a dot beyond the screen
        printed.Set(x, y, 1);
      }
    }
  }
  for (std::size_t i = 0; i < screen.Pixels.size(); ++i)
    if ((screen.Pixels[i] != 0) != (printed.Pixels[i] != 0)) std::abort();
  return 0;
}
