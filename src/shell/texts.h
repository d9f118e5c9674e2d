// The quick-help screen and the closing banner.
#pragma once

#include "platform/console.h"

namespace tarq {

// Writes the 23 help lines from the cursor; leaves the attribute dim and the
// cursor at the start of the line after the last one.
void QuickHelp(Console& console);

// Writes the closing banner from the cursor.
void ClosingBanner(Console& console);

}  // namespace tarq
