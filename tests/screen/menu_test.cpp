/*
 * Checks single key steps of a menu with StepMenu and a whole key loop with RunMenu. Each row of
 * the step table builds a fresh five-item state and compares the returned state and outcome, while
 * the loop case feeds scripted keys and records what the two callbacks receive.
 */
#include "screen/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace tarq::test {
namespace {

// The flag is part of the key's identity: Ext(key::Down) moves the highlight, but Plain(key::Down)
// with the same number does nothing.
constexpr MenuKey Ext(int scan) { return MenuKey{true, scan}; }
constexpr MenuKey Plain(int code) { return MenuKey{false, code}; }

TEST(StepMenu, KeysMoveWrapChooseAndLeave) {
  struct Case {
    MenuArrows arrows;
    int from;
    MenuKey key;
    int to;
    MenuOutcome outcome;
  };
  constexpr auto All = MenuArrows::AllMove, UpDown = MenuArrows::UpDownMove;
  const Case cases[] = {
      {All, 3, Ext(key::Down), 4, MenuOutcome::Stay},
      {All, 3, Ext(key::Right), 4, MenuOutcome::Stay},
      {All, 3, Ext(key::Up), 2, MenuOutcome::Stay},
      {All, 3, Ext(key::Left), 2, MenuOutcome::Stay},
      {All, 5, Ext(key::Down), 1, MenuOutcome::Stay},
      {All, 1, Ext(key::Left), 5, MenuOutcome::Stay},
      {All, 4, Plain(key::Enter), 4, MenuOutcome::Chosen},
      {All, 4, Plain(key::Esc), 4, MenuOutcome::Escaped},
      // Other keys, and an extended key whose scan code is Enter's, do nothing.
      {All, 2, Plain('x'), 2, MenuOutcome::Stay},
      {All, 2, Ext(key::Enter), 2, MenuOutcome::Stay},
      {All, 2, Ext(key::Home), 2, MenuOutcome::Stay},
      {All, 2, Plain(key::Down), 2, MenuOutcome::Stay},
      {UpDown, 5, Ext(key::Down), 1, MenuOutcome::Stay},
      {UpDown, 1, Ext(key::Up), 5, MenuOutcome::Stay},
      {UpDown, 3, Ext(key::Left), 3, MenuOutcome::Left},
      {UpDown, 3, Ext(key::Right), 3, MenuOutcome::Right},
      {UpDown, 3, Plain(key::Esc), 3, MenuOutcome::Escaped},
  };
  for (const Case& c : cases) {
    // With five items the ends are 1 and 5, so Down from 5 must give 1 and Up or Left from 1 must
    // give 5.
    const MenuStep step = StepMenu(MenuState{5, c.from, c.arrows}, c.key);
    EXPECT_EQ(step.Next.Highlight, c.to) << c.from << " key " << c.key.Code;
    EXPECT_EQ(step.Outcome, c.outcome) << c.from << " key " << c.key.Code;
    EXPECT_EQ(step.Next.Items, 5);
    EXPECT_EQ(step.Next.Arrows, c.arrows);
  }
}

TEST(RunMenu, DrawsBeforeEveryKeyAndReportsTheSideKeys) {
  Console console;
  ScriptedKeyboard keyboard(console, Keys().Down().Key('q').Left().Right().Up().Up().Enter().Codes);
  std::vector<int> drawn;
  std::vector<std::pair<int, bool>> sides;
  MenuState menu{3, 1, MenuArrows::UpDownMove};
  const MenuOutcome outcome = RunMenu(
      keyboard, menu, [&](int h) { drawn.push_back(h); },
      [&](int h, bool left) { sides.emplace_back(h, left); });
  EXPECT_EQ(outcome, MenuOutcome::Chosen);
  EXPECT_EQ(menu.Highlight, 3);
  // Seven keys give seven draws. The unused q and both side keys each redraw 2, then Up gives 1
  // and the next Up wraps to 3, where Enter ends the loop without another draw.
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 2, 2, 2, 1, 3}));
  EXPECT_EQ(sides, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
  EXPECT_EQ(keyboard.Remaining(), 0u);
}

}  // namespace
}  // namespace tarq::test
