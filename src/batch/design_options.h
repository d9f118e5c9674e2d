// The batch mode's design options:
//   --zeta Z | --overshoot P, --settling T, --wn W, --sample-time T,
//   --step K, --step-csv PATH, --gain auto, --delay T[,n]
// read into the options' DesignRequest, and the checks across them.
#pragma once

#include <string>

#include "batch/batch_options.h"

namespace tarq {

// True for the name of a design option (without "--"; "gain" only with
// the value "auto").
bool IsDesignOption(const std::string& name, const std::string& value);

// Applies one design option; false with `error` set ("--zeta: ...") when
// its value is refused.
bool ApplyDesignOption(BatchOptions& o, const std::string& name, const std::string& value,
                       std::string& error);

// What is wrong with the design options taken together, "" when nothing.
std::string CheckDesignOptions(const BatchOptions& o);

// The help text's lines for them.
std::string DesignUsage();

}  // namespace tarq
