// The printer hardcopy: the graphics screen dot for dot as an Epson
// bit-image stream.
#pragma once

#include <string>

#include "platform/graphics.h"
#include "platform/platform.h"

namespace tarq {

struct PrintResult {
  bool Ok = true;
  std::string Error;         // what failed, when the printer could not take the stream
  bool InvalidMode = false;  // the mode is none of the four: nothing was sent
};

// The line an invalid print mode ends the program with.
inline constexpr const char* InvalidPrintModeText =
    "Graphics mode requested invalid, procedure only supports 60, 120, & 240 DPI ";

// A printer that takes no byte for this long is at fault.
inline constexpr int PrinterTimeoutMs = 10000;

// Prints the open screen in mode 1..4 (ESC K, L, Y, Z), upright in bands
// of 7 screen rows or turned a quarter turn clockwise in bands of 7
// columns; a printer device gets 10 ms before each turned band's line
// feed. ESC between bands cancels with a line on the paper; ESC while the
// printer takes nothing cancels at once, the rest unsent. An invalid mode
// sends nothing and says so (the plot then ends the program with
// InvalidPrintModeText). A printer fault, or a printer
// that takes no byte for PrinterTimeoutMs by the platform's clock, stops
// the printout and is returned; the screen stays open.
[[nodiscard]] PrintResult PrintHardcopy(Graphics& g, Platform& p, int mode, bool horizontal);

}  // namespace tarq
