// Opening the graphics screen for a plot. A screen that cannot open is a
// value the caller shows the way its front end shows errors: the
// interactive program writes the line on the text screen and ends, the
// batch mode writes it as its one-line error.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/graphics.h"

namespace tarq {

// What opening the graphics screen came to.
struct [[nodiscard]] GraphicsStart {
  int Adapter = 0;      // the adapter the screen opened on
  std::string Failure;  // why it did not: "Graphics system error: Graphics not detected"
  explicit operator bool() const { return Failure.empty(); }
};

// Registers the five display drivers and the small font, opens the screen
// on the detected adapter, clears it and sets the plot's labels' text
// style for that adapter (smaller on the CGA).
GraphicsStart OpenPlotScreen(Graphics& g);

// How a plot screen ended: back to the menu, or the end of the program
// with its last line on the text screen and its exit code.
struct [[nodiscard]] PlotEnd {
  bool EndsProgram = false;
  int ExitCode = 0;
  std::string LastLine;
  static PlotEnd Ending(int code, std::string line) { return {true, code, std::move(line)}; }
};

// Writes a message line where it can be read: at the cursor, or on the
// next line when the cursor stands right after other text (the progress
// line of a calculation, say).
void WriteMessageLine(Console& console, const std::string& text);

}  // namespace tarq
