// The gain under the mouse pointer on the terminal's plot displays.
//
// While the plot is shown in the terminal, mouse reporting is on (any
// motion, xterm's SGR form) and the terminal's title is saved on its title
// stack. Each report is turned into a point of the graphics screen by the
// display showing it (`CellMapping`), read out, and the reading goes to
// the terminal's title and, where the picture leaves one, a spare row
// under it. Closing the plot switches the reporting off and gives the old
// title back; the program's way out does the same (see renderer.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/pointer_readout.h"
#include "platform/terminal/key_decoder.h"

namespace tarq::terminal {

// A display's cells in terms of the graphics screen.
class CellMapping {
 public:
  virtual ~CellMapping() = default;
  // The screen pixel at the middle of cell (col, row), from 1, and how far
  // a cell reaches; false when the cell shows nothing of the screen.
  virtual bool ScreenPoint(int col, int row, double& x, double& y, double& radius) const = 0;
  // A row (from 1) the picture leaves free for a line of text, or 0.
  virtual int SpareRow() const = 0;
};

// Mouse reporting on (any motion, SGR form) and the title saved; off and
// restored.
inline constexpr std::string_view PointerOn = "\x1b[22;0t\x1b[?1003h\x1b[?1006h";
inline constexpr std::string_view PointerOff = "\x1b[?1003l\x1b[?1006l\x1b[23;0t";

// The terminal title set to `text`, its control characters left out.
std::string TitleSequence(std::string_view text);

class TerminalPointer {
 public:
  using Writer = std::function<void(std::string_view)>;
  explicit TerminalPointer(Writer write) : write_(std::move(write)) {}

  // The plot is shown through `mapping`: reporting on.
  void Start(const CellMapping& mapping);
  // The plot closes: reporting off, title back, spare row cleared.
  void Stop();
  bool Started() const { return mapping_ != nullptr; }
  void SetReadout(const PointerReadout* readout) { reading_.SetReadout(readout); }
  void Mouse(const MouseEvent& event);
  // Shows a line in the title and the spare row, as a reading is shown.
  void Say(std::string_view text);

 private:
  Writer write_;
  const CellMapping* mapping_ = nullptr;
  PointerReading reading_;
  int spareRow_ = 0;
};

}  // namespace tarq::terminal
