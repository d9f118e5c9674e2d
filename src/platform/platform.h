// Everything the program uses of the machine, handed to each screen.
//
// The real program builds these from the terminal, the file system and the
// printer port; the tests build them from doubles. Every part must be given:
// nothing falls back to the real machine on its own.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/keyboard.h"

namespace tarq {

class GraphicsDisplay;
class PrinterPort;
class FileSystem;

struct Platform {
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
  const Environment& env;
  GraphicsDisplay& display;
  PrinterPort& printer;
  FileSystem& files;
};

// Waits for one key and discards it; an extended key's second code stays
// for the next reader, as on the PC.
inline void WaitForKey(Keyboard& keyboard) { keyboard.ReadKey(); }

}  // namespace tarq
