// Running the program on the real terminal.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace tarq {

// Puts the terminal into raw mode, builds the real platform, runs `program`
// and restores the terminal on every way out; the last text screen stays
// readable in the terminal afterwards. Returns the program's exit code.
int RunOnTerminal(const std::function<int(Platform&)>& program);

}  // namespace tarq
