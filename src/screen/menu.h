// A menu of items 1..Items with one highlighted: the arrow keys move the
// highlight round, Enter chooses it, Esc leaves.
//
// The key step is pure, so that each menu's keys can be tested without a
// screen; `RunMenu` is the loop every menu screen shares, drawing through
// the screen's own function before each key.
#pragma once

#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace tarq {

// One key as a menu sees it: an ordinary key's code, or an extended key's
// scan code.
struct MenuKey {
  bool Extended = false;
  int Code = 0;
};

// Reads one key, and an extended key's scan code after it.
MenuKey ReadMenuKey(Keyboard& keyboard);

// Which arrows move the highlight: all four (Down and Right forward, Up and
// Left back), or only Up and Down, leaving Left and Right to the item.
enum class MenuArrows { AllMove, UpDownMove };

struct MenuState {
  int Items = 1;
  int Highlight = 1;  // 1..Items
  MenuArrows Arrows = MenuArrows::AllMove;
};

enum class MenuOutcome {
  Stay,     // the highlight may have moved; the menu goes on
  Chosen,   // Enter on the highlighted item
  Escaped,  // Esc
  Left,     // Left or Right on the highlighted item (MenuArrows::UpDownMove only)
  Right,
};

struct MenuStep {
  MenuState Next;
  MenuOutcome Outcome = MenuOutcome::Stay;
};

// The highlight steps past the last item to the first and back; any other
// key leaves everything as it is.
[[nodiscard]] MenuStep StepMenu(const MenuState& menu, MenuKey key);

// Draws the menu with its highlight, reads a key and steps, until an item
// is chosen or Esc is pressed; `side` is told of Left and Right on an item.
// Returns Chosen or Escaped, with menu.Highlight where the highlight ended.
MenuOutcome RunMenu(Keyboard& keyboard, MenuState& menu,
                    const std::function<void(int highlight)>& draw,
                    const std::function<void(int highlight, bool left)>& side = {});

// Where a menu's items stand: item i (1..) at column Col of row Top + i.
struct MenuPlace {
  int Col = 1;
  int Top = 0;
};

// Draws items 1..count: each name bright when highlighted and dim
// otherwise, followed by its dim `tail` when there is one; then puts the
// cursor at the highlighted item.
void DrawMenuItems(Console& console, MenuPlace at, int count, int highlight,
                   const std::function<std::string(int item)>& name,
                   const std::function<std::string(int item)>& tail = {});

}  // namespace tarq
