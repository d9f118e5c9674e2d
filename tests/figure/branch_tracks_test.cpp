#include "figure/branch_tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <random>
#include <thread>

#include "numeric/complex.h"

namespace tarq::test {
namespace {

using Row = std::vector<std::optional<Complex>>;

Row RowOf(std::initializer_list<Complex> roots) { return Row(roots.begin(), roots.end()); }

TEST(BranchTracks, PairingByLeastSquaredDistance) {
  struct Case {
    Row From, To;
    std::vector<int> Pairing;
  };
  const Case cases[] = {
      {RowOf({{0, 0}, {1, 0}}), RowOf({{1.1, 0}, {0.1, 0}}), {1, 0}},
      // The nearest for each alone would send both to 0.9; the sum pairs them.
      {RowOf({{0, 0}, {1, 0}}), RowOf({{0.9, 0}, {2.5, 0}}), {0, 1}},
      {RowOf({{-1, 1}, {-1, -1}, {-5, 0}}),
       RowOf({{-5.2, 0}, {-1.1, -1.1}, {-1.1, 1.1}}),
       {2, 1, 0}},
      // A root that went away leaves its branch without one.
      {RowOf({{0, 0}, {1e9, 0}}), RowOf({{0.1, 0}}), {0, -1}},
      {Row{std::nullopt, Complex{1, 0}}, RowOf({{1, 0}, {3, 0}}), {-1, 0}},
      // At any scale.
      {RowOf({{0, 0}, {1e-9, 0}}), RowOf({{1.1e-9, 0}, {0.1e-9, 0}}), {1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(MinimumCostPairing(c.From, c.To), c.Pairing);
}

// The least sum of squared distances over every pairing, tried one by one.
std::vector<int> BestByTrial(const Row& from, const Row& to) {
  std::vector<int> order(from.size()), best;
  std::iota(order.begin(), order.end(), 0);
  double least = INFINITY;
  do {
    double sum = 0;
    for (std::size_t j = 0; j < from.size(); ++j) {
      const double d = CAbs(CSub(*from[j], *to[order[j]]));
      sum += d * d;
    }
    if (sum < least) {
      least = sum;
      best = order;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

// Rows whose roots move little against their spacing (each root's nearest
// is its own), and rows where they move as far as the spacing (where the
// nearest of two roots can be the same one): the pairing is the least sum
// either way.
TEST(BranchTracks, PairingIsTheLeastSumForSmallAndLargeMoves) {
  std::mt19937 random(23);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (double move : {1e-3, 0.05, 0.3, 1.0}) {
    for (int trial = 0; trial < 200; ++trial) {
      const int n = 2 + trial % 6;
      Row from, to;
      for (int j = 0; j < n; ++j) from.push_back(Complex{unit(random), unit(random)});
      for (int j = 0; j < n; ++j)
        to.push_back(Complex{from[(j + trial) % n]->Re + move * unit(random),
                             from[(j + trial) % n]->Im + move * unit(random)});
      ASSERT_EQ(MinimumCostPairing(from, to), BestByTrial(from, to))
          << "move " << move << ", trial " << trial;
    }
  }
}

struct System {
  const char* Name;
  RealPoly Num, Den;  // constant term first
  Float Limit;
};

// Every branch goes on at the root nearest to it, to within a hair of the
// frame: a line never leaves its branch for another.
void ExpectContinuous(const std::vector<LocusSample>& samples, double tolerance) {
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const Row &a = samples[i - 1].Roots, &b = samples[i].Roots;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t j = 0; j < a.size(); ++j) {
      const double own = CAbs(CSub(*b[j], *a[j]));
      for (std::size_t l = 0; l < b.size(); ++l)
        ASSERT_GE(CAbs(CSub(*b[l], *a[j])), own - tolerance)
            << "branch " << j + 1 << " at gain " << samples[i].Gain << " would be nearer branch "
            << l + 1;
    }
  }
}

const System kSystems[] = {
    // Three branches meet at -1 for k = 1: (s + 1)^3 - 1 + k.
    {"three-fold breakaway", {1}, {0, 3, 3, 1}, 8},
    {"(s+1)^4", {1}, {1, 4, 6, 4, 1}, 10},
    {"near cancellation", {1.001, 1}, {0, 2, 3, 1}, 20},
    {"1/(s(s+1)(s+2))", {1}, {0, 2, 3, 1}, 20},
};

std::vector<LocusSample> Schedule(const System& sys, int steps) {
  std::vector<LocusSample> given;
  RealPoly den = sys.Den;
  RealPoly num = sys.Num;
  for (int i = 0; i <= steps; ++i) {
    const Float k = sys.Limit * std::pow(Float(i) / steps, Float(1.9));
    LocusSample s;
    s.Gain = k;
    for (const Complex& z : RootsAtGain(num, den, k, {})) s.Roots.push_back(z);
    given.push_back(s);
  }
  return given;
}

// The system in other units of s: the roots of scale^n (D(s/scale) +
// k N(s/scale)) are `scale` times those of the system, at the same gains.
System Scaled(const System& sys, Float scale) {
  System out = sys;
  const int n = static_cast<int>(sys.Den.size()) - 1;
  for (std::size_t i = 0; i < out.Den.size(); ++i) out.Den[i] *= std::pow(scale, Float(n - int(i)));
  for (std::size_t i = 0; i < out.Num.size(); ++i) out.Num[i] *= std::pow(scale, Float(n - int(i)));
  return out;
}

TEST(BranchTracks, NoLineJumpsFromOneBranchToAnother) {
  for (const System& sys : kSystems) {
    for (Float scale : {Float(1e-6), Float(1), Float(1e6)}) {
      SCOPED_TRACE(testing::Message() << sys.Name << " in units of " << scale);
      const System scaled = Scaled(sys, scale);
      TrackingRule rule;
      rule.MaxMove = Float(0.01) * scale;
      rule.Budget = 3000;
      const std::vector<LocusSample> tracks =
          TrackBranches(scaled.Num, scaled.Den, Schedule(scaled, 20), rule);
      int given = 0;
      for (const LocusSample& s : tracks) given += s.Given;
      EXPECT_EQ(given, 21) << "the given gains are all kept";
      EXPECT_GT(tracks.size(), 100u) << "and more sampled between them";
      ExpectContinuous(tracks, 1e-3 * static_cast<double>(scale));
    }
  }
}

// The intervals are refined on several threads while the budget lasts,
// by one queue of the most doubtful first where it runs out: a budget just
// large enough for every sample (the queue) and a larger one (the threads)
// give the same samples, and a smaller one the most doubtful of them.
TEST(BranchTracks, TheSamplesDoNotDependOnHowTheBudgetIsSpent) {
  for (const System& sys : kSystems) {
    SCOPED_TRACE(sys.Name);
    auto tracked = [&](int budget) {
      TrackingRule rule;
      rule.MaxMove = Float(0.01);
      rule.Budget = budget;
      return TrackBranches(sys.Num, sys.Den, Schedule(sys, 20), rule);
    };
    const std::vector<LocusSample> threads = tracked(3000);
    const int needed = static_cast<int>(threads.size()) - 21;
    ASSERT_GT(needed, 10) << "the rule asks for samples between the given ones";
    ASSERT_LT(needed, 3000);
    auto gainsOf = [](const std::vector<LocusSample>& samples) {
      std::vector<Float> gains;
      for (const LocusSample& s : samples) gains.push_back(s.Gain);
      return gains;
    };
    for (int budget : {needed, needed + 1}) {
      const std::vector<LocusSample> other = tracked(budget);
      ASSERT_EQ(gainsOf(other), gainsOf(threads)) << "budget " << budget;
      for (std::size_t i = 0; i < other.size(); ++i)
        EXPECT_EQ(other[i].Roots, threads[i].Roots)
            << "budget " << budget << ", gain " << other[i].Gain;
    }
    const std::vector<Float> all = gainsOf(threads), fewer = gainsOf(tracked(needed / 2));
    EXPECT_EQ(fewer.size(), 21u + static_cast<std::size_t>(needed / 2));
    EXPECT_TRUE(std::includes(all.begin(), all.end(), fewer.begin(), fewer.end()))
        << "a smaller budget samples a part of the same gains";
  }
}

// Samples handed over one by one from another thread, with pauses, give
// the tracks of all of them at once; where fewer come than announced, the
// tracks of the ones that came; a tracker left unfinished stops.
TEST(BranchTracks, SamplesHandedOverAsFoundGiveTheSameTracks) {
  auto same = [](const std::vector<LocusSample>& a, const std::vector<LocusSample>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].Gain, b[i].Gain);
      EXPECT_EQ(a[i].Given, b[i].Given);
      EXPECT_EQ(a[i].Roots, b[i].Roots) << "gain " << a[i].Gain;
    }
  };
  for (const System& sys : kSystems) {
    for (Float maxMove : {Float(0), Float(0.01)}) {
      SCOPED_TRACE(std::string(sys.Name) + (maxMove > 0 ? ", bounded moves" : ""));
      TrackingRule rule;
      rule.MaxMove = maxMove;
      rule.Budget = 3000;
      const std::vector<LocusSample> given = Schedule(sys, 20);
      for (std::size_t count : {given.size(), given.size() - 7}) {
        BranchTracker tracker(sys.Num, sys.Den, given.size(), rule);
        std::thread finder([&] {
          for (std::size_t i = 0; i < count; ++i) {
            tracker.Add(given[i]);
            std::this_thread::sleep_for(std::chrono::microseconds(i < 2 ? 3000 : 200));
          }
        });
        finder.join();
        const std::vector<LocusSample> first(given.begin(), given.begin() + count);
        same(tracker.Finish(), TrackBranches(sys.Num, sys.Den, first, rule));
      }
      BranchTracker abandoned(sys.Num, sys.Den, given.size(), rule);
      for (std::size_t i = 0; i < 5; ++i) abandoned.Add(given[i]);
    }
  }
}

TEST(BranchTracks, ThreeBranchesThroughTheirMeetingPoint) {
  const System& sys = kSystems[0];
  TrackingRule rule;
  rule.MaxMove = Float(0.02);
  std::vector<LocusSample> given = Schedule(sys, 10);
  std::vector<LocusSample> tracked = TrackBranches(sys.Num, sys.Den, given, rule);
  const std::vector<LocusSample> refined = RefineTracks(sys.Num, sys.Den, tracked, {1}, rule);
  bool atMeeting = false;
  for (const LocusSample& s : refined) {
    if (s.Gain != 1) continue;
    atMeeting = true;
    for (const auto& z : s.Roots) EXPECT_LT(CAbs(CSub(*z, {-1, 0})), 1e-4);
  }
  EXPECT_TRUE(atMeeting) << "the critical gain is one of the samples";
  // The given samples keep their order: each branch runs through its own.
  std::size_t next = 0;
  for (const LocusSample& s : refined) {
    if (!s.Given) continue;
    ASSERT_LT(next, tracked.size());
    EXPECT_EQ(s.Roots, tracked[next].Roots) << "gain " << s.Gain;
    ++next;
  }
  ExpectContinuous(refined, 1e-3);
}

}  // namespace
}  // namespace tarq::test
