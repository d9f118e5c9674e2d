#include "batch/missing_roots.h"

#include <gtest/gtest.h>

namespace tarq {
namespace {

// (2 - s/a)/(s/a + 2): the leading coefficients cancel at k = 1 in every
// unit a, and that step rightly holds no root; a step that lost its root
// at any other gain is a failure.
LocusRecord OneRootSystem(Float a, const std::vector<bool>& solved) {
  LocusRecord r;
  r.Numerator = {2, -1 / a};
  r.Denominator = {2, 1 / a};
  for (std::size_t i = 0; i < solved.size(); ++i) {
    r.Gains.push_back(static_cast<Float>(i) / 2);  // 0, 0.5, 1, 1.5
    r.Rows.push_back({solved[i] ? std::optional<Complex>(Complex{-1, 0}) : std::nullopt});
  }
  return r;
}

TEST(MissingRoots, ACancelledLeadingCoefficientIsNotedAnyOtherGapFails) {
  for (Float a : {Float(1e-6), Float(1e-3), Float(1), Float(1e3), Float(1e6)}) {
    SCOPED_TRACE(a);
    MissingRoots whole = FindMissingRoots(OneRootSystem(a, {true, true, true, true}));
    EXPECT_EQ(whole.Failure, "");
    EXPECT_EQ(whole.Note, "");

    MissingRoots cancelled = FindMissingRoots(OneRootSystem(a, {true, true, false, true}));
    EXPECT_EQ(cancelled.Failure, "");
    EXPECT_EQ(cancelled.Note,
              "1 of 4 gain steps with fewer roots than poles, where the leading coefficient "
              "cancels, the first at k = 1");

    MissingRoots lost = FindMissingRoots(OneRootSystem(a, {true, false, false, false}));
    EXPECT_EQ(lost.Failure, "2 of 4 gain steps without all their roots, the first at k = 0.5");
    EXPECT_EQ(lost.Note,
              "1 of 4 gain steps with fewer roots than poles, where the leading "
              "coefficient cancels, the first at k = 1");
  }
}

}  // namespace
}  // namespace tarq
