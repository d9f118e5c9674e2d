/*
 * Prompts once for the sweep's upper limit and replaces state.GainLimit only when something was
 * typed; Enter alone leaves the stored number untouched.
 */
#include "entry/gain_entry.h"

#include "entry/prompt.h"
#include "numeric/numtext.h"

namespace tarq {

void EnterGainLimit(Platform& p, ProgramState& state) {
  Console& console = p.console;
  console.WriteLn();
  console.WriteLn("  The closed loop results will be calculated from 0 to K ");
  console.WriteLn();
  console.HighVideo();
  console.Write("        Enter the upper limit K = ");
  const std::string shown = FixedText(state.GainLimit, 3, 2);
  WriteDimDefault(console, shown, ") :");
  // ReadField lowers pos.Row when Enter scrolls the screen, so the rewrite below still lands on
  // the input's row.
  FieldPos pos{console.WhereX(), console.WhereY()};
  console.HighVideo();
  const std::string line = ReadField(console, p.keyboard, pos, 8);
  console.NormVideo();
  if (line.empty()) {
    console.GotoXY(pos.Col, pos.Row);
    console.Write(shown);
  } else {
    state.GainLimit = RealValue(line);
  }
}

}  // namespace tarq
