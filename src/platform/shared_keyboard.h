// One keyboard fed by two sources: the terminal and, while it is open, a
// desktop window.
//
// The terminal keyboard waits in the kernel; a window has no file to wait
// on, so while one is open the wait becomes a short polling loop: the
// window's keys, then the terminal's, then a pause of `PollIntervalMs`.
// Without an open window every call goes straight to the terminal.
#pragma once

#include <functional>
#include <optional>

#include "platform/keyboard.h"

namespace tarq {

// Keys from somewhere other than the terminal, as PC key codes.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // True while the source can deliver keys (the window is open).
  virtual bool Active() const = 0;
  // The next key code when one is waiting; never blocks.
  virtual std::optional<int> PollKey() = 0;
};

class SharedKeyboard : public Keyboard {
 public:
  static constexpr int PollIntervalMs = 20;
  using Sleeper = std::function<void(int milliseconds)>;

  // `sleep` pauses between polls (a real sleep, or a test's counter).
  SharedKeyboard(Keyboard& terminal, KeySource& extra, Sleeper sleep)
      : terminal_(terminal), extra_(extra), sleep_(std::move(sleep)) {}

  bool KeyPressed() override;
  int ReadKey() override;

 private:
  std::optional<int> Take();
  int ReadTerminal();

  Keyboard& terminal_;
  KeySource& extra_;
  Sleeper sleep_;
  std::optional<int> held_;  // a window key seen by KeyPressed
  // The terminal gave the 0 of an extended key: its scan code comes next,
  // before any window key.
  bool terminalHalfway_ = false;
};

}  // namespace tarq
