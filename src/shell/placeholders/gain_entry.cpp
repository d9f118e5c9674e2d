/*
 * Returns at once, adding no second notice after an entry screen.
 */
#include "shell/menu_actions.h"
#include "shell/placeholders/not_yet.h"

namespace tarq {

void EnterGainLimit(Platform&, ProgramState&) {}

}  // namespace tarq
