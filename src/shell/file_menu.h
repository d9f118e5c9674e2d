// The file menu behind the main-menu item "File": write and read the
// transfer function, write the listing, write the KALDO files, or go back.
#pragma once

#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

inline constexpr int FileMenuItems = 5;
inline constexpr int FileMenuQuit = 5;

// Shows the menu with `choice` highlighted until Enter or Esc; returns the
// item chosen, "Quit to main" after Esc. Leaves the screen cleared,
// attribute normal.
int SelectFileMenuItem(Console& console, Keyboard& keyboard, int choice);

struct FileMenuResult {
  bool ReadChosen = false;  // "Read transfer function from disk" was chosen
};

// Runs the menu until "Quit to main" or Esc; each visit starts on "Quit to
// main".
FileMenuResult FileMenu(Platform& p, ProgramState& state);

}  // namespace tarq
