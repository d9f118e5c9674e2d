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

// Applies --figure, --title, --size, --dpi, --xlim or --ylim (the name
// without "--"); false with the reason in `why` (without the option's
// name) when the value is refused.
bool ApplyFigureOption(FigureRequest& request, const std::string& name, const std::string& value,
                       std::string& why);

// What no single option can refuse: a PNG too large to hold. Empty when
// the request is sound.
std::string FigureRequestFault(const FigureRequest& request);

// The rows of the results put in branch order: entry j of every row on
// the branch that leaves pole j, followed from gain to gain.
void NumberBranches(LocusRecord& results);

// The figure's model from the results (their rows in branch order).
FigureModel FigureOf(const LocusRecord& results, const FigureOptions& options);

}  // namespace tarq
