/*
 * Shows the notice and returns false, so that no plot follows.
 */
#include "shell/menu_actions.h"
#include "shell/placeholders/not_yet.h"

namespace tarq {

bool CalculateLoci(Platform& p, ProgramState&) {
  NotYet(p);
  return false;
}

}  // namespace tarq
