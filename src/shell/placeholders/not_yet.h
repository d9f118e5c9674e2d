// Screens that this version does not have yet say so and wait for a key.
#pragma once

#include "platform/platform.h"

namespace tarq {

inline void NotYet(Platform& p) {
  p.console.WriteLn("This item is not available in this version.");
  WaitForKey(p.keyboard);
}

}  // namespace tarq
