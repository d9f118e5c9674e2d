// Reading a line as the DOS console did.
#pragma once

#include <cstddef>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace tarq {

// Typed characters echo at the cursor in the current attribute; Backspace
// takes back the last one; Enter ends the line and moves to the next line.
// Other control codes and extended keys are ignored. At most `maxLength`
// characters are kept: one more is refused with a beep, so the screen shows
// exactly what is kept.
std::string ReadLine(Console& console, Keyboard& keyboard, std::size_t maxLength);

}  // namespace tarq
