// What the plot draws over the locus for the design options: the grid of
// damping ratios and natural frequencies, the requirements' boundaries and
// the closed-loop poles at one gain. Empty by default, so that every
// screen and picture is the original's unless the command line asks.
#pragma once

#include <optional>

#include "numeric/types.h"

namespace tarq {

struct DesignView {
  bool Grid = false;
  std::optional<Float> Zeta = {}, SettlingTime = {}, Wn = {};
  std::optional<Float> SampleTime = {};  // the boundaries then lie in z
  std::optional<Float> MarkGain = {};    // the closed-loop poles marked at this gain

  bool Any() const { return Grid || Zeta || SettlingTime || Wn || MarkGain; }
};

}  // namespace tarq
