// The file menu behind the main-menu item "File": write and read the
// transfer function, write the listing, write the KALDO files, or go back.
#pragma once

#include "numeric/state.h"
#include "platform/platform.h"

namespace tarq {

inline constexpr int FileMenuItems = 5;
inline constexpr int FileMenuQuit = 5;

// Shows the menu with `choice` highlighted until Enter (choice is the item)
// or Esc (choice becomes "Quit to main"); lastItem is the item that ends
// the menu. Leaves the screen cleared, attribute normal.
void SelectFileMenuItem(Console& console, Keyboard& keyboard, int& choice, int& lastItem);

// Runs the menu until "Quit to main" or Esc. After a read the main menu's
// highlight moves to "Calc & Plot".
void FileMenu(Platform& p, ProgramState& state);

}  // namespace tarq
