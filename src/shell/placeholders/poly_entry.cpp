/*
 * Answers polynomial entry with the notice, leaving the state unchanged.
 */
#include "shell/menu_actions.h"
#include "shell/placeholders/not_yet.h"

namespace tarq {

void EnterPolyForm(Platform& p, ProgramState&) { NotYet(p); }

}  // namespace tarq
