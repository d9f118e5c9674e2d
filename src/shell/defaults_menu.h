// The Defaults menu: the eight user settings as name and value.
//
// The keys edit value texts, not the settings: the settings are read back
// from the texts when the menu is left, by Enter or ESC alike. A changed
// gain-exponent text or a changed number of loci makes the last
// calculation invalid; a gain-exponent text changed and changed back
// leaves the exact stored exponent alone.
#pragma once

#include <array>
#include <string>

#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

inline constexpr int DefaultsItems = 8;
inline constexpr std::size_t MaxValueText = 20;

// Item i (1..8) is entry i - 1.
using DefaultsTexts = std::array<std::string, DefaultsItems>;

DefaultsTexts SettingsTexts(const Settings& settings);

// Left (raise a number, step back in a list) or Right on item `item`.
// Writes a bell to the console where a limit stops the change.
void ChangeDefault(Console& console, DefaultsTexts& texts, int item, bool left);

void DefaultsMenu(Platform& p, ProgramState& state);

}  // namespace tarq
