#include "screen/menu.h"

namespace tarq {

MenuKey ReadMenuKey(Keyboard& keyboard) {
  const int code = keyboard.ReadKey();
  if (code != key::Extended) return MenuKey{false, code};
  return MenuKey{true, keyboard.ReadKey()};
}

MenuStep StepMenu(const MenuState& menu, MenuKey key) {
  MenuStep step{menu, MenuOutcome::Stay};
  if (!key.Extended) {
    if (key.Code == key::Enter) step.Outcome = MenuOutcome::Chosen;
    if (key.Code == key::Esc) step.Outcome = MenuOutcome::Escaped;
    return step;
  }
  const bool sideMoves = menu.Arrows == MenuArrows::AllMove;
  // Refers to the copy inside step, so the menu passed in stays unchanged.
  int& h = step.Next.Highlight;
  if (key.Code == key::Down || (sideMoves && key.Code == key::Right)) ++h;
  if (key.Code == key::Up || (sideMoves && key.Code == key::Left)) --h;
  // With 5 items, Up from 1 gives 0 and wraps to 5; Down from 5 gives 6 and wraps to 1.
  if (h < 1) h = menu.Items;
  if (h > menu.Items) h = 1;
  if (!sideMoves && key.Code == key::Left) step.Outcome = MenuOutcome::Left;
  if (!sideMoves && key.Code == key::Right) step.Outcome = MenuOutcome::Right;
  return step;
}

MenuOutcome RunMenu(Keyboard& keyboard, MenuState& menu,
                    const std::function<void(int highlight)>& draw,
                    const std::function<void(int highlight, bool left)>& side) {
  for (;;) {
    draw(menu.Highlight);
    const MenuStep step = StepMenu(menu, ReadMenuKey(keyboard));
    menu = step.Next;
    switch (step.Outcome) {
      case MenuOutcome::Chosen:
      case MenuOutcome::Escaped:
        return step.Outcome;
      case MenuOutcome::Left:
      case MenuOutcome::Right:
        // The callback is optional, and calling an empty std::function would throw.
        if (side) side(menu.Highlight, step.Outcome == MenuOutcome::Left);
        break;
      case MenuOutcome::Stay:
        break;
    }
  }
}

void DrawMenuItems(Console& console, MenuPlace at, int count, int highlight,
                   const std::function<std::string(int item)>& name,
                   const std::function<std::string(int item)>& tail) {
  for (int i = 1; i <= count; ++i) {
    console.GotoXY(at.Col, at.Top + i);
    if (i == highlight)
      console.HighVideo();
    else
      console.LowVideo();
    console.Write(name(i));
    if (tail) {
      console.LowVideo();
      console.Write(tail(i));
    }
  }
  console.GotoXY(at.Col, at.Top + highlight);
}

}  // namespace tarq
