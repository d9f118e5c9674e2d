// Opening the graphics screen for a plot.
#pragma once

#include "platform/console.h"
#include "platform/graphics.h"

namespace tarq {

// Registers the five display drivers and the small font, opens the screen
// on the detected adapter and clears it; returns the adapter number in
// `adapter`. Any failure writes one line on the text screen and ends the
// program with exit code 1.
void InitGraphics(Graphics& g, Console& console, int& adapter);

}  // namespace tarq
