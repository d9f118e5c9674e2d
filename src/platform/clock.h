// The millisecond pause, and the time for measuring waits.
#pragma once

#include <chrono>

namespace tarq {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Delay(int milliseconds) = 0;
  // Milliseconds from a fixed moment, never going back: the machine's
  // steady clock unless a double stands in for it.
  virtual long long Milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace tarq
