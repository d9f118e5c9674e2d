/*
 * Answers factored-form entry with the notice, leaving the state unchanged.
 */
#include "shell/menu_actions.h"
#include "shell/placeholders/not_yet.h"

namespace tarq {

void GetFactorForm(Platform& p, ProgramState&) { NotYet(p); }

}  // namespace tarq
