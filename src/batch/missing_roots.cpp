#include "batch/missing_roots.h"

#include <algorithm>

#include "export/number_text.h"

namespace tarq {

namespace {

// The degree of D(s) + k·N(s), computed as the calculation forms it.
int DegreeAt(const LocusRecord& r, Float gain) {
  for (int j = static_cast<int>(r.Denominator.size()) - 1; j > 0; --j) {
    const Float n = j < static_cast<int>(r.Numerator.size()) ? r.Numerator[j] : Float(0);
    if (n * gain + r.Denominator[j] != 0) return j;
  }
  return 0;
}

}  // namespace

MissingRoots FindMissingRoots(const LocusRecord& r) {
  std::size_t unsolved = 0, cancelled = 0;
  std::optional<Float> firstUnsolved, firstCancelled;
  const int full = std::max(0, static_cast<int>(r.Denominator.size()) - 1);
  for (std::size_t i = 0; i < r.Rows.size() && i < r.Gains.size(); ++i) {
    const auto found = static_cast<int>(std::count_if(r.Rows[i].begin(), r.Rows[i].end(),
                                                      [](const auto& z) { return z.has_value(); }));
    const int degree = DegreeAt(r, r.Gains[i]);
    if (found < degree) {
      if (!firstUnsolved) firstUnsolved = r.Gains[i];
      ++unsolved;
    } else if (found < full) {  // short only by the degree lost to the cancellation
      if (!firstCancelled) firstCancelled = r.Gains[i];
      ++cancelled;
    }
  }
  MissingRoots m;
  if (unsolved > 0)
    m.Failure =
        std::to_string(unsolved) + " of " + std::to_string(r.Rows.size()) +
        " gain steps without all their roots, the first at k = " + RoundTripText(*firstUnsolved);
  if (cancelled > 0)
    m.Note = std::to_string(cancelled) + " of " + std::to_string(r.Rows.size()) +
             " gain steps with fewer roots than poles, where the leading coefficient cancels, "
             "the first at k = " +
             RoundTripText(*firstCancelled);
  return m;
}

}  // namespace tarq
