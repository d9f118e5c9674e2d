#include "design/pade.h"

namespace tarq {

PadeFactor PadeDelay(Float delay, int order) {
  PadeFactor f;
  // c_0 = 1 and c_k = c_{k-1} (n - k + 1) / (k (2n - k + 1)).
  Float c = 1, power = 1;
  for (int k = 0; k <= order; ++k) {
    if (k > 0) {
      c *= static_cast<Float>(order - k + 1) / static_cast<Float>(k * (2 * order - k + 1));
      power *= delay;
    }
    f.Den.push_back(c * power);
    f.Num.push_back((k % 2 == 0 ? 1 : -1) * c * power);
  }
  return f;
}

}  // namespace tarq
