#include "plot/hardcopy.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/exit.h"
#include "platform/printer.h"
#include "plot/graphics_start.h"

namespace tarq {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kBandTrailer[] = {24, 13, 27, 74, 20};  // CAN, CR, ESC J 20/216 inch
constexpr std::string_view kCancelText = "  Graphic printout canceled by operator ";

char CommandLetter(int mode) {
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

// Sends to the printer and remembers the first fault; nothing more is sent
// after one.
class Stream {
 public:
  explicit Stream(PrinterPort* port) : port_(port) {
    if (port_ == nullptr) error_ = "no printer port";
  }
  void Send(std::span<const std::uint8_t> bytes) {
    if (!Ok()) return;
    if (!port_->Send(bytes)) error_ = port_->Error();
  }
  void Send(std::initializer_list<std::uint8_t> bytes) {
    Send(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
  }
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  PrinterPort* port_;
  std::string error_;
};

// One band: the bit-image command for `columns` columns and the data, each
// byte 7 dots with bit 6 the first.
std::vector<std::uint8_t> BandHeader(char letter, int columns) {
  return {kEsc, static_cast<std::uint8_t>(letter), static_cast<std::uint8_t>(columns % 256),
          static_cast<std::uint8_t>(columns / 256)};
}

// ESC between bands ends the printout after the band just sent; other keys
// are read and dropped.
bool EscPressed(Keyboard& keyboard) {
  return keyboard.KeyPressed() && keyboard.ReadKey() == key::Esc;
}

}  // namespace

PrintResult PrintHardcopy(Graphics& g, Platform& p, int mode, bool horizontal) {
  const char letter = CommandLetter(mode);
  if (letter == 0) {
    g.Close();
    WriteMessageLine(
        p.console, "Graphics mode requested invalid, procedure only supports 60, 120, & 240 DPI ");
    EndProgram(0);
  }
  Stream out(&p.printer);
  const int maxX = g.MaxX(), maxY = g.MaxY();
  bool cancelled = false;
  std::vector<std::uint8_t> band;
  if (horizontal) {
    for (int r = 0; r <= maxY && !cancelled; r += 7) {
      band = BandHeader(letter, maxX + 1);
      for (int x = 0; x <= maxX; ++x) {
        std::uint8_t b = 0;
        for (int k = 0; k < 7; ++k)
          if (r + k <= maxY && g.GetPixel(x, r + k) != 0)
            b |= static_cast<std::uint8_t>(1 << (6 - k));
        band.push_back(b);
      }
      band.insert(band.end(), std::begin(kBandTrailer), std::end(kBandTrailer));
      out.Send(band);
      if (!out.Ok()) break;
      cancelled = EscPressed(p.keyboard);
    }
  } else {
    // A quarter turn clockwise: screen columns run down the paper, the
    // bottom row prints at the left.
    for (int c = 0; c <= maxX && !cancelled; c += 7) {
      band = BandHeader(letter, maxY + 1);
      for (int y = maxY; y >= 0; --y) {
        std::uint8_t b = 0;
        for (int k = 0; k < 7; ++k)
          if (c + k <= maxX && g.GetPixel(c + k, y) != 0)
            b |= static_cast<std::uint8_t>(1 << (6 - k));
        band.push_back(b);
      }
      out.Send(band);
      p.clock.Delay(10);
      out.Send(kBandTrailer);
      if (!out.Ok()) break;
      cancelled = EscPressed(p.keyboard);
    }
  }
  if (cancelled) {
    out.Send({13, 10});
    out.Send(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(kCancelText.data()), kCancelText.size()));
    out.Send({13, 10});
  }
  out.Send({12});
  if (!out.Ok()) return {false, out.Error()};
  return {};
}

}  // namespace tarq
