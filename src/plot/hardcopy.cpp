#include "plot/hardcopy.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "plot/print_bands.h"

namespace tarq {

namespace {

constexpr std::string_view kCancelText = "  Graphic printout canceled by operator ";
constexpr int kWaitSliceMs = 50;  // how often a wait for the printer looks for ESC
constexpr int kBandPauseMs = 10;  // a printer device's time between bands

// ESC ends the printout; other keys are read and dropped.
bool EscPressed(Keyboard& keyboard) {
  return keyboard.KeyPressed() && keyboard.ReadKey() == key::Esc;
}

// Hands the stream to the printer, waiting while it takes nothing: ESC
// during a wait abandons the printout (part of a band may be out, so not
// even the cancel line can follow), and a printer that takes no byte for
// PrinterTimeoutMs is a fault. After either nothing more is sent.
class Sender {
 public:
  Sender(PrinterPort& port, Keyboard& keyboard, Clock& clock)
      : port_(port), keyboard_(keyboard), clock_(clock) {}

  void Send(std::span<const std::uint8_t> bytes) {
    if (!Going()) return;
    long long lastTaken = clock_.Milliseconds();
    while (Going() && !bytes.empty()) {
      const long n = port_.Send(bytes, kWaitSliceMs);
      if (n < 0) {
        error_ = port_.Error().empty() ? "printer fault" : port_.Error();
      } else if (n > 0) {
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        lastTaken = clock_.Milliseconds();
      } else if (EscPressed(keyboard_)) {
        port_.Drop();
        abandoned_ = true;
      } else if (clock_.Milliseconds() - lastTaken >= PrinterTimeoutMs) {
        port_.Drop();
        error_ =
            "the printer took nothing for " + std::to_string(PrinterTimeoutMs / 1000) + " seconds";
      }
    }
  }
  void Send(std::string_view text) {
    Send(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  bool Going() const { return error_.empty() && !abandoned_; }
  const std::string& Error() const { return error_; }

 private:
  PrinterPort& port_;
  Keyboard& keyboard_;
  Clock& clock_;
  std::string error_;
  bool abandoned_ = false;
};

}  // namespace

PrintResult PrintHardcopy(Graphics& g, Platform& p, int mode, bool horizontal) {
  const char letter = BitImageLetter(mode);
  if (letter == 0) return {.Ok = false, .Error = {}, .InvalidMode = true};
  Sender out(p.printer, p.keyboard, p.clock);
  const PrintFormat format{letter, horizontal};
  const int bands = BandCount(g.Screen(), horizontal);
  bool cancelled = false;
  for (int band = 0; band < bands && out.Going() && !cancelled; ++band) {
    out.Send(EncodeBand(g.Screen(), format, band));
    // A printer turning the picture gets a moment before each line feed.
    if (!horizontal && out.Going() && p.printer.IsDevice()) p.clock.Delay(kBandPauseMs);
    out.Send(BandTrailer);
    cancelled = out.Going() && EscPressed(p.keyboard);
  }
  if (cancelled) {
    out.Send("\r\n");
    out.Send(kCancelText);
    out.Send("\r\n");
  }
  out.Send("\f");
  if (!out.Error().empty()) return {false, out.Error()};
  return {};
}

}  // namespace tarq
