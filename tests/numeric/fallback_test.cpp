#include "numeric/fallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <type_traits>

#include "numeric/locus.h"
#include "poly_support.h"
#include "state/calculation.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

Float Parse(const std::string& text) {
  if constexpr (std::is_same_v<Float, double>)
    return std::strtod(text.c_str(), nullptr);
  else
    return std::strtold(text.c_str(), nullptr);
}

// The comparison systems and the exact roots of some of their rows, from
// tests/numeric/data/locus_roots.txt.
struct Reference {
  struct System {
    std::string id;
    Float gainLimit = 0;
    std::vector<Float> num, den;  // constant term first
  };
  struct Row {
    std::string id;
    int row = 0;
    std::vector<Complex> roots;
  };
  std::vector<System> systems;
  std::vector<Row> rows;  // of this build's input
};

Reference ReadReference() {
  Reference ref;
  std::ifstream in(std::string(TARQ_SOURCE_DIR) + "/tests/numeric/data/locus_roots.txt");
  const char build = IsExtendedBuild() ? 'x' : 'd';
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "system") {
      Reference::System s;
      std::string k, bar, w;
      words >> s.id >> k >> bar;
      s.gainLimit = Parse(k);
      std::vector<Float>* side = &s.num;
      while (words >> w) {
        if (w == "|") {
          side = &s.den;
          continue;
        }
        side->insert(side->begin(), Parse(w));
      }
      ref.systems.push_back(s);
      continue;
    }
    Reference::Row r;
    char rowBuild = 0;
    r.id = first;
    words >> r.row >> rowBuild;
    if (rowBuild != build) continue;
    std::string re, im;
    while (words >> re >> im) r.roots.push_back({Parse(re), Parse(im)});
    ref.rows.push_back(r);
  }
  return ref;
}

// The largest |found - exact| / max(1, |exact|), each exact root taken
// with the nearest found root not yet used.
Float RelativeError(const std::vector<Complex>& exact, const ComplexVector& found, int count) {
  return RootSetError(exact, found, count, /*relative=*/true);
}

struct Quiet : LocusObserver {
  void GainStep(Float, Float) override {}
  void ZeroSearchFailed(int) override {}
};

const RootFinder NeverFinds = [](int&, ComplexVector&, Complex, Float, int, int& numRoots,
                                 ComplexVector&, ComplexVector&, IterVector&) {
  numRoots = 0;
  return RootNotFound;
};

// One of the fallback's settings (`Use` sets it, returning the one before)
// while it lives.
template <bool (*Use)(bool)>
struct Setting {
  explicit Setting(bool use) : before(Use(use)) {}
  ~Setting() { Use(before); }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;
  bool before;
};
// With or without the machine's fused multiply-adds, so that the forms
// without them are tested on any machine.
using FusedMultiplyAdds = Setting<UseFusedMultiplyAdd>;
// With or without the machine's vector lanes.
using VectorLanes = Setting<UseVectorLanes>;

TEST(SolveAllRoots, VectorLanesChangeNoBit) {
  // Every row of the comparison loci solved by the fallback alone, and the
  // roots of random polynomials from a cold start and from a warm one, with
  // and without the lanes (with fused multiply-adds and without): the same
  // bits. The lanes compute four points side by side, each with the
  // operations it has alone.
  const Reference ref = ReadReference();
  ASSERT_EQ(ref.systems.size(), 7u);
  for (const bool fused : {true, false}) {
    SCOPED_TRACE(fused ? "fused multiply-adds" : "no fused multiply-adds");
    const FusedMultiplyAdds setting(fused);
    for (const Reference::System& sys : ref.systems) {
      ProgramState rows[2];
      for (const bool lanes : {true, false}) {
        const VectorLanes using_(lanes);
        ProgramState& s = rows[lanes ? 0 : 1];
        s = Defined(sys.num, sys.den, sys.gainLimit);
        s.Set.NumberOfLoci = 100;
        Quiet quiet;
        LocusSolvers solvers;
        solvers.Find = NeverFinds;
        ASSERT_EQ(CalculateOnState(s, quiet, solvers), LocusStatus::Finished) << sys.id;
      }
      for (int i = 0; i <= 100; ++i)
        for (int r = 1; r <= rows[0].Result.BranchCount; ++r)
          ASSERT_EQ(rows[0].Result.Rows[i][r], rows[1].Result.Rows[i][r])
              << sys.id << " row " << i << " root " << r;
    }
    Random rng;
    for (int trial = 0; trial < 200; ++trial) {
      const int degree = 4 + rng.Next(17);
      std::vector<Complex> exact, start;
      for (int k = 0; k < degree; ++k) {
        exact.push_back({Float(rng.Next(2000)) / 100 - 10, Float(rng.Next(2000)) / 100 - 10});
        start.push_back({exact.back().Re * Float(1.01), exact.back().Im - Float(0.02)});
      }
      const ComplexVector poly = PolyFromRoots(exact);
      for (const bool warm : {false, true}) {
        ComplexVector found[2]{};
        int count[2]{};
        bool solved[2]{};
        for (const bool lanes : {true, false}) {
          const VectorLanes using_(lanes);
          const int l = lanes ? 0 : 1;
          solved[l] =
              SolveAllRoots(degree, poly, ZeroTolerance, MaxIterations, count[l], found[l],
                            warm ? std::span<const Complex>(start) : std::span<const Complex>());
        }
        ASSERT_EQ(solved[0], solved[1]) << "trial " << trial;
        if (!solved[0]) continue;
        ASSERT_EQ(count[0], count[1]);
        for (int k = 1; k <= count[0]; ++k)
          ASSERT_EQ(found[0][k], found[1][k]) << "trial " << trial << " root " << k;
      }
    }
  }
}

TEST(SolveAllRoots, SolvesTheComparisonLociToTheirStatedAccuracy) {
  // Every row solved by the fallback: the first from the circle, each next
  // one from the row before. The bounds are those of the usual peer (a
  // loop of companion-matrix eigenvalues: a 2.1e-15 ... g 1.4e-5) in the
  // double build, and a thousand times smaller (a hundred for the triple
  // pole of g) in the extended build.
  const std::map<std::string, std::pair<double, double>> bounds = {
      {"a", {2.1e-15, 2.1e-18}}, {"b", {5.6e-15, 5.6e-18}}, {"c", {5.4e-15, 5.4e-18}},
      {"d", {6.0e-10, 6.0e-13}}, {"e", {3.1e-8, 3.1e-11}},  {"f", {6.7e-3, 6.7e-6}},
      {"g", {1.4e-5, 1.4e-7}},
  };
  const Reference ref = ReadReference();
  ASSERT_EQ(ref.systems.size(), 7u);
  ASSERT_EQ(ref.rows.size(), 28u);
  // With the machine's fused multiply-adds (where it has them) and without.
  for (const bool fused : {true, false}) {
    SCOPED_TRACE(fused ? "fused multiply-adds" : "no fused multiply-adds");
    const FusedMultiplyAdds setting(fused);
    for (const Reference::System& sys : ref.systems) {
      ProgramState s = Defined(sys.num, sys.den, sys.gainLimit);
      s.Set.NumberOfLoci = 100;
      Quiet quiet;
      LocusSolvers solvers;
      solvers.Find = NeverFinds;
      ASSERT_EQ(CalculateOnState(s, quiet, solvers), LocusStatus::Finished) << sys.id;
      const double bound = IsExtendedBuild() ? bounds.at(sys.id).second : bounds.at(sys.id).first;
      Float worst = 0;
      for (const Reference::Row& r : ref.rows) {
        if (r.id != sys.id) continue;
        const Float err = RelativeError(r.roots, s.Result.Rows[r.row], s.Tf.DenOrder);
        EXPECT_LE(err, bound) << sys.id << " row " << r.row << ": "
                              << RootsText(s.Result.Rows[r.row], s.Tf.DenOrder);
        worst = std::max(worst, err);
      }
      std::printf("[ accuracy ] fallback locus %s%s: largest relative error %.3g\n", sys.id.c_str(),
                  fused ? "" : " (no fma)", static_cast<double>(worst));
    }
  }
}

// (s + 1)^20 - 0.5^20, exact in both builds: its roots are
// -1 + 0.5 e^(i pi k / 10), each moved by about 1E-3 (double) or 1E-6
// (extended) by a rounding error in the evaluation.
ComplexVector ShiftedTwentiethPower() {
  ComplexVector p = PolyFromRoots(std::vector<Complex>(20, {-1, 0}));
  p[0].Re -= std::pow(Float(0.5), 20);
  return p;
}

std::vector<Complex> ShiftedTwentiethRoots() {
  std::vector<Complex> r;
  for (int k = 0; k < 20; ++k) {
    const Float a = std::numbers::pi_v<Float> * static_cast<Float>(k) / 10;
    r.push_back({-1 + Float(0.5) * std::cos(a), Float(0.5) * std::sin(a)});
  }
  return r;
}

TEST(ComputeLoci, ZerosFoundOnAPerturbedNumeratorArePolishedOnTheNumeratorItself) {
  // N = (s + 1)^20 - 0.5^20 over s^20 + 2: the zero search fails often
  // enough to perturb the numerator, yet the zeros listed are those of N.
  std::vector<Float> num, den(21, 0);
  const ComplexVector n = ShiftedTwentiethPower();
  for (int i = 0; i <= 20; ++i) num.push_back(n[i].Re);
  den[0] = 2;
  den[20] = 1;
  ProgramState s = Defined(num, den, 1);
  struct Tries : LocusObserver {
    int failures = 0;
    void GainStep(Float, Float) override {}
    void ZeroSearchFailed(int) override { ++failures; }
  } tries;
  ASSERT_EQ(CalculateOnState(s, tries), LocusStatus::Finished);
  ASSERT_EQ(s.Result.ZeroCount, 20);
  const Float err = RelativeError(ShiftedTwentiethRoots(), s.Result.Zeros, 20);
  EXPECT_LT(err, IsExtendedBuild() ? 1e-17 : 1e-14) << RootsText(s.Result.Zeros, 20);
  std::printf("[ accuracy ] zeros of (s+1)^20-0.5^20 after %d failed tries: %.3g\n", tries.failures,
              static_cast<double>(err));
}

TEST(ComputeLoci, RowsOfAnIllConditionedDenominatorAreExact) {
  // 1/((s + 1)^20 - 0.5^20): every row goes to the fallback; the gain-0 row
  // holds the denominator's roots to the rounding of the build.
  std::vector<Float> den;
  const ComplexVector d = ShiftedTwentiethPower();
  for (int i = 0; i <= 20; ++i) den.push_back(d[i].Re);
  ProgramState s = Defined({1}, den, 1);
  Quiet quiet;
  ASSERT_EQ(CalculateOnState(s, quiet), LocusStatus::Finished);
  ASSERT_EQ(s.Result.BranchCount, 20);
  const Float err = RelativeError(ShiftedTwentiethRoots(), s.Result.Rows[0], 20);
  EXPECT_LT(err, IsExtendedBuild() ? 1e-17 : 1e-14) << RootsText(s.Result.Rows[0], 20);
}

TEST(SolveAllRoots, MultipleRootsComeBackWhole) {
  // A multiple root split by rounding comes back as one value repeated, so
  // that the polynomial rebuilt from the roots is the one passed.
  struct Case {
    const char* name;
    std::vector<Complex> roots;
  };
  const Case cases[] = {
      {"(s^2+2s+5)^2", {{-1, 2}, {-1, -2}, {-1, 2}, {-1, -2}}},
      {"(s+1)^3 (s+3)^2", {{-1, 0}, {-1, 0}, {-1, 0}, {-3, 0}, {-3, 0}}},
      {"(s+1)^3 (s+4)^2", {{-1, 0}, {-1, 0}, {-1, 0}, {-4, 0}, {-4, 0}}},
      {"(s+2)^6", std::vector<Complex>(6, {-2, 0})},
  };
  for (const bool fused : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(fused ? "fused multiply-adds" : "no fused multiply-adds");
      const FusedMultiplyAdds setting(fused);
      const int degree = static_cast<int>(c.roots.size());
      const ComplexVector poly = PolyFromRoots(c.roots);
      int count = 0;
      ComplexVector roots{};
      ASSERT_TRUE(SolveAllRoots(degree, poly, ZeroTolerance, MaxIterations, count, roots))
          << c.name;
      ASSERT_EQ(count, degree) << c.name;
      const ComplexVector rebuilt =
          PolyFromRoots(std::vector<Complex>(roots.begin() + 1, roots.begin() + 1 + count));
      Float largest = 0;
      for (int i = 0; i <= degree; ++i) largest = std::max(largest, CAbs(poly[i]));
      for (int i = 0; i <= degree; ++i)
        EXPECT_LE(CAbs(CSub(rebuilt[i], poly[i])),
                  4 * std::numeric_limits<Float>::epsilon() * largest)
            << c.name << " coefficient " << i << ": " << RootsText(roots, count);
    }
}

TEST(RefineMultipleRoots, FinderValuesChangeNothing) {
  // Given the finder's values, rows whose roots are plainly apart are
  // passed over without the refinement's own evaluation: every result must
  // be the one without them, to the bit, for simple, close and multiple
  // roots alike (and some of those must be merged, or the test shows
  // nothing).
  Random rng;
  int merged = 0, solved = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    std::vector<Complex> exact;
    const int target = 2 + rng.Next(19);
    const Float gap = std::pow(Float(10), -static_cast<Float>(rng.Next(10)));
    while (static_cast<int>(exact.size()) < target) {
      const Complex r{Float(rng.Next(1000)) / 100 - 5, Float(rng.Next(600)) / 100 - 3};
      const int copies = rng.Next(4) == 0 ? 1 + rng.Next(3) : 1;
      for (int c = 0; c < copies && static_cast<int>(exact.size()) + 2 <= target; ++c) {
        const Complex near{r.Re + c * gap * (trial % 3 == 0), r.Im};
        exact.push_back(near);
        exact.push_back(CConj(near));
      }
      if (static_cast<int>(exact.size()) + 1 == target) exact.push_back({r.Re, 0});
    }
    const int degree = static_cast<int>(exact.size());
    const ComplexVector poly = PolyFromRoots(exact);
    int work = degree, count = 0;
    ComplexVector consumed = poly, roots{}, values{};
    IterVector iter{};
    if (FindRoots(work, consumed, {0, 0}, ZeroTolerance, MaxIterations, count, roots, values,
                  iter) != RootsFound)
      continue;
    ++solved;
    ComplexVector plain = roots, given = roots;
    RefineMultipleRoots(degree, poly, count, plain);
    RefineMultipleRoots(degree, poly, count, given, &values);
    for (int k = 1; k <= count; ++k) {
      EXPECT_EQ(plain[k], given[k]) << "trial " << trial << " root " << k;
      if (!(plain[k] == roots[k])) ++merged, k = count;
    }
  }
  EXPECT_GT(solved, 500);
  EXPECT_GT(merged, 10) << "of " << solved;
}

TEST(SolveAllRoots, StartsFromTheRootsGivenAndKeepsTheirOrder) {
  // From approximations, root k of the result comes from start entry k;
  // from too few of them, the iteration starts cold and still succeeds.
  const std::vector<Complex> exact = {{-3, 0}, {-1, 1}, {-1, -1}, {-7, 0}};
  const ComplexVector poly = PolyFromRoots(exact);
  const std::vector<Complex> start = {{-3.1, 0}, {-0.9, 1.1}, {-1.1, -0.9}, {-6.8, 0}};
  int count = 0;
  ComplexVector roots{};
  ASSERT_TRUE(SolveAllRoots(4, poly, ZeroTolerance, MaxIterations, count, roots, std::span(start)));
  ASSERT_EQ(count, 4);
  for (int k = 0; k < 4; ++k)
    EXPECT_LT(CAbs(CSub(roots[k + 1], exact[k])), 1e-14) << RootsText(roots, count);
  ASSERT_TRUE(SolveAllRoots(4, poly, ZeroTolerance, MaxIterations, count, roots,
                            std::span(start).first(2)));
  EXPECT_LT(RelativeError(exact, roots, count), 1e-14);
}

}  // namespace
}  // namespace tarq::test
