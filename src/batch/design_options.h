// The batch mode's design options:
//   --zeta Z | --overshoot P, --settling T, --wn W, --sample-time T,
//   --step K, --step-csv PATH, --gain auto, --delay T[,n]
// read into the options' DesignRequest (each a row of the options'
// table), and the checks across them.
#pragma once

#include <string>

#include "batch/batch_options.h"

namespace tarq {

// Applies one design option (not --step-csv, an output of the table);
// false with the reason in `error`, without the option's name, when its
// value is refused.
bool ApplyDesignOption(BatchOptions& o, const std::string& name, const std::string& value,
                       std::string& error);

// What is wrong with the design options taken together, "" when nothing.
std::string CheckDesignOptions(const BatchOptions& o);

}  // namespace tarq
