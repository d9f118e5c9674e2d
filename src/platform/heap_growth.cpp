#include "platform/heap_growth.h"

#include <malloc.h>

namespace tarq {

void GrowHeapsInLargeSteps() {
  constexpr int kStep = 4 << 20;
  mallopt(M_TOP_PAD, kStep);
}

}  // namespace tarq
