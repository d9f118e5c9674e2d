// Opening the graphics screen for a plot.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/graphics.h"

namespace tarq {

// Registers the five display drivers and the small font, opens the screen
// on the detected adapter and clears it; returns the adapter number in
// `adapter`. Any failure writes one line on the text screen and ends the
// program with exit code 1.
void InitGraphics(Graphics& g, Console& console, int& adapter);

// Writes a message line where it can be read: at the cursor, or on the
// next line when the cursor stands right after other text (the progress
// line of a calculation, say).
void WriteMessageLine(Console& console, const std::string& text);

}  // namespace tarq
