/*
 * Registers drivers and font before opening the screen, and turns the first failure into a message
 * and the program's end, so a caller that gets control back has a cleared screen.
 */
#include "plot/graphics_start.h"

#include <string>

#include "platform/exit.h"

namespace tarq {

namespace {

[[noreturn]] void GraphicsFailure(Console& console, const std::string& what, int code) {
  WriteMessageLine(console, what + Graphics::ErrorText(code));
  EndProgram(1);
}

}  // namespace

void WriteMessageLine(Console& console, const std::string& text) {
  // Column 1 has nothing to its left, so it is tested before the cell lookup. With the cursor at
  // column 5, a blank at column 4 keeps the message on this line.
  if (console.CursorCol() > 1 && console.At(console.CursorCol() - 1, console.CursorRow()).Ch != ' ')
    console.WriteLn();
  console.WriteLn(text);
}

void InitGraphics(Graphics& g, Console& console, int& adapter) {
  struct Registration {
    gfx::Driver Driver;
    const char* Name;
  };
  static constexpr Registration kDrivers[] = {
      {gfx::Driver::CgaMcga, "CGA"},          {gfx::Driver::EgaVga, "EGA/VGA"},
      {gfx::Driver::HercDriver, "Herc"},      {gfx::Driver::AttDriver, "AT&T"},
      {gfx::Driver::Pc3270Driver, "PC 3270"},
  };
  for (const Registration& r : kDrivers)
    if (g.RegisterDriver(r.Driver) < 0)
      GraphicsFailure(console, std::string(r.Name) + ": ", g.Result());
  if (g.RegisterSmallFont() < 0) GraphicsFailure(console, "Small: ", g.Result());
  adapter = gfx::Detect;
  int mode = 0;
  g.Init(adapter, mode, "..");
  // Read once, so the test and the message use the same code.
  int result = g.Result();
  if (result != gfx::Ok) GraphicsFailure(console, "Graphics system error: ", result);
  g.Clear();
}

}  // namespace tarq
