// The keyboard that reads the terminal and a desktop window together.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/shared_keyboard.h"

namespace tarq {
namespace {

// Keys that become available after a number of polls, as if typed later.
struct LaterKeys {
  std::deque<std::pair<int, int>> Keys;  // (available from poll n, code)
  int Polls = 0;
  bool Ready() const { return !Keys.empty() && Keys.front().first <= Polls; }
  int Take() {
    int code = Keys.front().second;
    Keys.pop_front();
    return code;
  }
};

struct FakeTerminal : Keyboard {
  LaterKeys Later;
  bool KeyPressed() override {
    ++Later.Polls;
    return Later.Ready();
  }
  int ReadKey() override {
    if (!Later.Ready()) {
      // A real terminal would block here: only allowed with no window open.
      if (Blocking) throw std::logic_error("terminal read would block");
      Later.Polls = 1 << 20;
      if (!Later.Ready()) throw std::logic_error("no more terminal keys");
    }
    return Later.Take();
  }
  bool Blocking = true;
};

struct FakeWindow : KeySource {
  bool Open = true;
  LaterKeys Later;
  bool Active() const override { return Open; }
  std::optional<int> PollKey() override {
    ++Later.Polls;
    if (!Later.Ready()) return std::nullopt;
    return Later.Take();
  }
};

TEST(SharedKeyboard, KeysFromTheWindowAndTheTerminalBothCount) {
  FakeTerminal terminal;
  FakeWindow window;
  std::vector<int> sleeps;
  SharedKeyboard keyboard(terminal, window, [&](int ms) { sleeps.push_back(ms); });

  window.Later.Keys = {{3, 'p'}};
  EXPECT_EQ(keyboard.ReadKey(), 'p');
  EXPECT_EQ(sleeps, (std::vector<int>{20, 20})) << "waits in short steps while the window is open";

  terminal.Later.Keys = {{terminal.Later.Polls + 2, 'x'}};
  EXPECT_EQ(keyboard.ReadKey(), 'x');

  // An extended key from the window arrives as a pair.
  window.Later.Keys = {{0, 0}, {0, 72}};
  EXPECT_TRUE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.ReadKey(), 0);
  EXPECT_EQ(keyboard.ReadKey(), 72);
}

TEST(SharedKeyboard, TerminalExtendedKeyIsNotSplitByAWindowKey) {
  FakeTerminal terminal;
  FakeWindow window;
  SharedKeyboard keyboard(terminal, window, [](int) {});
  terminal.Later.Keys = {{0, 0}, {0, 80}};
  EXPECT_EQ(keyboard.ReadKey(), 0);
  window.Later.Keys = {{0, 'q'}};
  EXPECT_EQ(keyboard.ReadKey(), 80);
  EXPECT_EQ(keyboard.ReadKey(), 'q');
}

TEST(SharedKeyboard, WithoutAWindowTheTerminalIsReadDirectly) {
  FakeTerminal terminal;
  terminal.Blocking = false;
  FakeWindow window;
  window.Open = false;
  window.Later.Keys = {{0, 'w'}};
  int sleeps = 0;
  SharedKeyboard keyboard(terminal, window, [&](int) { ++sleeps; });
  terminal.Later.Keys = {{50, 't'}};
  EXPECT_EQ(keyboard.ReadKey(), 't');
  EXPECT_EQ(sleeps, 0);
  EXPECT_EQ(window.Later.Polls, 0) << "a closed window is not polled";
}

}  // namespace
}  // namespace tarq
