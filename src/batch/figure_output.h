// The batch mode's report figures: the options that shape them, the
// branches numbered along the locus, and the figure drawn from the results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/results.h"
#include "figure/figure_draw.h"
#include "figure/figure_model.h"

namespace tarq {

struct FigureRequest {
  std::vector<std::string> Paths;  // --figure, in the order given
  FigureOptions Options;
};

// Applies --figure, --title, --size, --dpi or --xlim/--ylim (the names
// without "--"); false for a name that is none of them. A refused value
// sets `error` (without the option's name).
bool ApplyFigureOption(FigureRequest& request, const std::string& name, const std::string& value,
                       std::string& error, bool& handled);

// What no single option can refuse: a PNG too large to hold. Empty when
// the request is sound.
std::string FigureRequestFault(const FigureRequest& request);

// The rows of the results put in branch order: entry j of every row on
// the branch that leaves pole j, followed from gain to gain.
void NumberBranches(LocusResults& results);

// The figure's model from the results (their rows in branch order).
FigureModel FigureOf(const LocusResults& results, const FigureOptions& options);

}  // namespace tarq
