#include "plot/graphics_start.h"

namespace tarq {

void WriteMessageLine(Console& console, const std::string& text) {
  // Column 1 has nothing to its left, so it is tested before the cell lookup. With the cursor at
  // column 5, a blank at column 4 keeps the message on this line.
  if (console.CursorCol() > 1 && console.At(console.CursorCol() - 1, console.CursorRow()).Ch != ' ')
    console.WriteLn();
  console.WriteLn(text);
}

GraphicsStart OpenPlotScreen(Graphics& g) {
  struct Registration {
    gfx::Driver Driver;
    const char* Name;
  };
  static constexpr Registration kDrivers[] = {
      {gfx::Driver::CgaMcga, "CGA"},          {gfx::Driver::EgaVga, "EGA/VGA"},
      {gfx::Driver::HercDriver, "Herc"},      {gfx::Driver::AttDriver, "AT&T"},
      {gfx::Driver::Pc3270Driver, "PC 3270"},
  };
  GraphicsStart start;
  auto failed = [&](const std::string& what, int code) {
    start.Failure = what + Graphics::ErrorText(code);
    return start;
  };
  for (const Registration& r : kDrivers)
    if (g.RegisterDriver(r.Driver) < 0) return failed(std::string(r.Name) + ": ", g.Result());
  if (g.RegisterSmallFont() < 0) return failed("Small: ", g.Result());
  start.Adapter = gfx::Detect;
  int mode = 0;
  g.Init(start.Adapter, mode, "..");
  if (const int result = g.Result(); result != gfx::Ok)
    return failed("Graphics system error: ", result);
  g.Clear();
  g.SetTextStyle(gfx::SmallFont, gfx::HorizDir, start.Adapter == gfx::Cga ? 2 : 4);
  return start;
}

}  // namespace tarq
