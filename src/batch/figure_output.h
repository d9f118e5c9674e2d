// The batch mode's report figures: the options that shape them, the
// branches numbered along the locus, and the figure drawn from the results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/engine.h"
#include "design/step_response.h"
#include "export/results.h"
#include "figure/branch_tracks.h"
#include "figure/figure_draw.h"
#include "figure/figure_model.h"
#include "state/design_view.h"

namespace tarq {

struct FigureRequest {
  std::vector<std::string> Paths;      // --figure, in the order given
  std::vector<std::string> StepPaths;  // --step-figure, likewise
  FigureOptions Options;
};

// Applies --figure, --step-figure, --title, --size, --dpi, --xlim or --ylim (the name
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

// NumberBranches begun while the loci are calculated: each row is handed
// over as the calculation finds it, on the guess that every row holds as
// many roots as the denominator's degree (so nearly always). The results
// come out as NumberBranches gives them; where the rows turn out other
// than guessed, they are numbered again from the results.
class EarlyNumbering {
 public:
  // For the job before its calculation.
  explicit EarlyNumbering(const BatchJob& job);
  void Row(int row, const ComplexVector& roots);
  void Into(LocusRecord& results);

 private:
  std::vector<Float> gains_;
  int branches_;
  std::vector<std::vector<std::optional<Complex>>> rows_;  // as handed over
  bool spoiled_ = false;
  std::optional<BranchTracker> tracker_;
};

// The figure's model from the results (their rows in branch order).
FigureModel FigureOf(const LocusRecord& results, const FigureOptions& options);

// The design's drawing added to the figure of N/D: the grid dotted, each
// requirement's boundary dashed, the region that meets them all shaded
// and the closed-loop poles at the marked gain. The curves reach 1.5
// times the farthest corner of the figure's window; in the z-plane the
// boundaries and the region need the sample time. Nothing for an empty
// view, so the figure is then as without the design.
void AddDesignOverlays(FigureModel& figure, const DesignView& view, const RealPoly& num,
                       const RealPoly& den, bool zPlane);

// The figure of a step response: y(t) with the final value dashed, the
// 2 % band about it shaded and the rise (at 90 %), peak and settling
// times marked on the curve and annotated. A response that does not
// settle has its words in the title and the legend and no marks. The
// title, size and DPI are the options'; --xlim and --ylim set the time
// and output ranges.
FigureModel StepFigureOf(const StepResponse& step, const FigureOptions& options);

}  // namespace tarq
