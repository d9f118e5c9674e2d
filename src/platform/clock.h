// The millisecond pause.
#pragma once

namespace tarq {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Delay(int milliseconds) = 0;
};

}  // namespace tarq
