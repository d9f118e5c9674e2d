// Screens that this version does not have yet: each says so and waits.
#include "shell/menu_actions.h"

namespace tarq {

namespace {
void NotYet(Platform& p) {
  p.console.WriteLn("This item is not available in this version.");
  WaitForKey(p.keyboard);
}
}  // namespace

void GetFactorForm(Platform& p, ProgramState&) { NotYet(p); }
void EnterPolyForm(Platform& p, ProgramState&) { NotYet(p); }
void EnterGainLimit(Platform&, ProgramState&) {}
bool CalculateLoci(Platform& p, ProgramState&) {
  NotYet(p);
  return false;
}
void PlotLoci(Platform& p, ProgramState&) { NotYet(p); }
void DefaultsMenu(Platform& p, ProgramState&) { NotYet(p); }
void FileMenu(Platform& p, ProgramState&) { NotYet(p); }

}  // namespace tarq
