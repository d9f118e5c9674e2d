// The Defaults menu: the user settings as name and value, one row of the
// table in defaults_menu.cpp each (its name, its text, how it changes and
// how it is stored).
//
// The keys edit value texts, not the settings: the settings are read back
// from the texts when the menu is left, by Enter or ESC alike. A changed
// gain-exponent text or a changed number of loci makes the last
// calculation invalid; a gain-exponent text changed and changed back
// leaves the exact stored exponent alone.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

extern const int DefaultsItems;
inline constexpr std::size_t MaxValueText = 20;

// Item i (1..DefaultsItems) is entry i - 1.
using DefaultsTexts = std::vector<std::string>;

DefaultsTexts SettingsTexts(const Settings& settings);

// Left (raise a number, step back in a list) or Right on item `item`.
// Writes a bell to the console where a limit stops the change.
void ChangeDefault(Console& console, DefaultsTexts& texts, int item, bool left);

void DefaultsMenu(Platform& p, ProgramState& state);

}  // namespace tarq
