/*
 * Merges two key sources into one stream: KeyPressed may take a window key early and parks it in
 * `held_`, and ReadKey hands that one out before it polls again.
 */
#include "platform/shared_keyboard.h"

namespace tarq {

std::optional<int> SharedKeyboard::Take() {
  if (held_) {
    std::optional<int> code = held_;
    held_.reset();
    return code;
  }
  if (extra_.Active())
    if (std::optional<int> code = extra_.PollKey()) return code;
  return std::nullopt;
}

int SharedKeyboard::ReadTerminal() {
  int code = terminal_.ReadKey();
  // The second code of a pair may itself equal key::Extended; the negation keeps it from starting
  // another pair.
  terminalHalfway_ = !terminalHalfway_ && code == key::Extended;
  return code;
}

bool SharedKeyboard::KeyPressed() {
  if (terminalHalfway_) return terminal_.KeyPressed();
  if (held_) return true;
  if (extra_.Active()) held_ = extra_.PollKey();
  return held_.has_value() || terminal_.KeyPressed();
}

int SharedKeyboard::ReadKey() {
  if (terminalHalfway_) return ReadTerminal();
  while (true) {
    if (std::optional<int> code = Take()) return *code;
    if (!extra_.Active() || terminal_.KeyPressed()) return ReadTerminal();
    sleep_(PollIntervalMs);
  }
}

}  // namespace tarq
