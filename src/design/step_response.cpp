#include "design/step_response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "design/real_roots.h"
#include "design/requirements.h"

namespace tarq {

namespace {

constexpr Float kPi = std::numbers::pi_v<Float>;
constexpr Float kEpsilon = std::numeric_limits<Float>::epsilon();
// A root counts as on the stability boundary this close to it, relative
// to its size, so that a root the finder puts a rounding away from the
// axis is not taken for a settling one.
const Float kBoundaryMargin = std::sqrt(kEpsilon);
constexpr int kLeastSamples = 2000;

using Matrix = std::vector<std::vector<Float>>;

Matrix Identity(std::size_t n) {
  Matrix m(n, std::vector<Float>(n, 0));
  for (std::size_t i = 0; i < n; ++i) m[i][i] = 1;
  return m;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  const std::size_t n = a.size();
  Matrix c(n, std::vector<Float>(n, 0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < n; ++k) {
      if (a[i][k] == 0) continue;
      for (std::size_t j = 0; j < n; ++j) c[i][j] += a[i][k] * b[k][j];
    }
  return c;
}

// e^M by scaling and squaring: M / 2^s has norm at most 1/2, where a
// Taylor series of 24 terms is exact to far below the roundoff.
Matrix Exponential(Matrix m) {
  const std::size_t n = m.size();
  Float norm = 0;
  for (const auto& row : m) {
    Float sum = 0;
    for (Float x : row) sum += std::fabs(x);
    norm = std::max(norm, sum);
  }
  int squarings = 0;
  while (norm > Float(0.5) && squarings < 200) {
    norm /= 2;
    ++squarings;
  }
  const Float scale = std::ldexp(Float(1), -squarings);
  for (auto& row : m)
    for (Float& x : row) x *= scale;
  Matrix result = Identity(n), term = Identity(n);
  for (int k = 1; k <= 24; ++k) {
    term = Multiply(term, m);
    for (auto& row : term)
      for (Float& x : row) x /= static_cast<Float>(k);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) result[i][j] += term[i][j];
  }
  for (int s = 0; s < squarings; ++s) result = Multiply(result, result);
  return result;
}

// Scales the rows and columns of a (and b, c with them) by powers of two
// until each row and column have about the same size, so that the
// exponential of a companion matrix keeps its precision.
void Balance(Matrix& a, std::vector<Float>& b, std::vector<Float>& c) {
  const std::size_t n = a.size();
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < n; ++i) {
      Float col = 0, row = 0;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) {
          col += std::fabs(a[j][i]);
          row += std::fabs(a[i][j]);
        }
      if (col == 0 || row == 0) continue;
      const Float sum = col + row;
      Float f = 1;
      while (col < row / 2) {
        col *= 2;
        row /= 2;
        f *= 2;
      }
      while (col > row * 2) {
        col /= 2;
        row *= 2;
        f /= 2;
      }
      if (col + row >= Float(0.95) * sum) continue;
      changed = true;
      for (std::size_t j = 0; j < n; ++j) {
        a[i][j] /= f;
        a[j][i] *= f;
      }
      b[i] /= f;
      c[i] *= f;
    }
  }
}

// The outcome from the closed-loop roots, with the time constant that
// sets the horizon (in samples for a discrete system).
struct Horizon {
  StepOutcome Outcome = StepOutcome::Settles;
  Float Span = 0;  // time for a continuous system, a count of samples in z
};

Horizon HorizonOf(const std::vector<CFloat>& roots, bool discrete) {
  Horizon h;
  Float slowest = std::numeric_limits<Float>::infinity(), largest = 0, fastest = 0;
  bool unstable = false, marginal = false;
  for (CFloat r : roots) {
    const Float size = std::abs(r);
    fastest = std::max(fastest, size);
    if (discrete) {
      if (size > 1 + kBoundaryMargin) unstable = true;
      if (std::fabs(size - 1) <= kBoundaryMargin) marginal = true;
      largest = std::max(largest, size);
    } else {
      if (r.real() > kBoundaryMargin * size) unstable = true;
      if (std::fabs(r.real()) <= kBoundaryMargin * size) marginal = true;
      slowest = std::min(slowest, -r.real());
      largest = std::max(largest, r.real());
    }
  }
  h.Outcome = unstable   ? StepOutcome::Unstable
              : marginal ? StepOutcome::DoesNotSettle
                         : StepOutcome::Settles;
  if (discrete) {
    h.Span = h.Outcome == StepOutcome::Settles && largest > 0 ? std::ceil(10 / -std::log(largest))
             : h.Outcome == StepOutcome::Settles              ? 20
                                                              : 200;
    h.Span = std::clamp(h.Span, Float(20), Float(MaxStepSamples - 1));
  } else if (h.Outcome == StepOutcome::Settles) {
    h.Span = 10 / slowest;
  } else if (h.Outcome == StepOutcome::Unstable) {
    h.Span = 5 / largest;
  } else {
    h.Span = fastest > 0 ? 20 * kPi / fastest : 1;
  }
  return h;
}

// The sample loop's numbers: the step matrix is formed in the build's
// Float, but the samples are stepped in double in both builds. The
// figures read off them are bounded by the sampling, far above double's
// rounding, and an extended-precision update of the state costs ten
// times as much.
using Sample = double;

// sum a_i b_i in four running sums, so that the additions do not wait on
// one another.
Sample Dot(const Sample* a, const Sample* b, int n) {
  Sample s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  for (; i < n; ++i) s0 += a[i] * b[i];
  return (s0 + s1) + (s2 + s3);
}

void Continuous(StepResponse& out, RealPoly a, RealPoly b, const std::vector<CFloat>& roots,
                Float span) {
  const int n = Degree(a);
  Float fastest = 0;
  for (CFloat r : roots) fastest = std::max(fastest, std::abs(r));
  const int samples = std::clamp(static_cast<int>(std::min(span * fastest * 8, Float(1e9))),
                                 kLeastSamples, MaxStepSamples - 1);
  const Float h = span / static_cast<Float>(samples);
  // Time in units of the fastest root: s = w0 u.
  const Float w0 = fastest > 0 ? fastest : 1;
  b.resize(static_cast<std::size_t>(n) + 1, 0);
  const Float lead = a[n];
  for (int i = 0; i <= n; ++i) {
    const Float scale = std::pow(w0, static_cast<Float>(i - n)) / lead;
    a[i] *= scale;
    b[i] *= scale;
  }
  const Float direct = b[n];
  Matrix m(n, std::vector<Float>(n, 0));
  std::vector<Float> in(n, 0), c(n, 0);
  for (int i = 0; i + 1 < n; ++i) m[i][i + 1] = 1;
  for (int i = 0; i < n; ++i) {
    m[n - 1][i] = -a[i];
    c[i] = b[i] - direct * a[i];
  }
  in[n - 1] = 1;
  Balance(m, in, c);
  const Float step = h * w0;
  Matrix aug(n + 1, std::vector<Float>(n + 1, 0));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) aug[i][j] = m[i][j] * step;
    aug[i][n] = in[i] * step;
  }
  const Matrix e = Exponential(aug);
  // The step matrix in one block, row by row, with the input's column and
  // the output row beside it, for the sample loop.
  std::vector<Sample> flat(static_cast<std::size_t>(n) * n), input(n), output(c.begin(), c.end());
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j)
      flat[static_cast<std::size_t>(i) * n + j] = static_cast<Sample>(e[i][j]);
    input[i] = static_cast<Sample>(e[i][n]);
  }
  const Sample through = static_cast<Sample>(direct);
  std::vector<Sample> x(n, 0), next(n, 0);
  out.Time.reserve(static_cast<std::size_t>(samples) + 1);
  out.Output.reserve(static_cast<std::size_t>(samples) + 1);
  for (int k = 0; k <= samples; ++k) {
    out.Time.push_back(h * static_cast<Float>(k));
    out.Output.push_back(static_cast<Float>(through + Dot(output.data(), x.data(), n)));
    for (int i = 0; i < n; ++i)
      next[i] = input[i] + Dot(flat.data() + static_cast<std::size_t>(i) * n, x.data(), n);
    std::swap(x, next);
  }
}

void Discrete(StepResponse& out, const RealPoly& a, RealPoly b, int steps, Float period) {
  const int n = Degree(a);
  b.resize(static_cast<std::size_t>(n) + 1, 0);
  std::vector<Float> y;
  for (int k = 0; k <= steps; ++k) {
    // a_n y[k] = sum b_i u[k - n + i] - sum_{i<n} a_i y[k - n + i].
    Float v = 0;
    for (int i = 0; i <= n; ++i) {
      const int j = k - n + i;
      if (j >= 0) v += b[i];
      if (i < n && j >= 0) v -= a[i] * y[j];
    }
    y.push_back(v / a[n]);
    out.Time.push_back(period * static_cast<Float>(k));
    out.Output.push_back(y.back());
  }
}

// Where the samples first reach `level` of the final value, interpolated.
std::optional<Float> FirstReach(const StepResponse& r, Float final, Float level) {
  for (std::size_t i = 0; i < r.Output.size(); ++i) {
    const Float v = r.Output[i] / final;
    if (v >= level) {
      if (i == 0) return r.Time[0];
      const Float u = r.Output[i - 1] / final;
      return r.Time[i - 1] + (r.Time[i] - r.Time[i - 1]) * (level - u) / (v - u);
    }
  }
  return std::nullopt;
}

// The time after which `off` (a sample's distance from the end, as a
// fraction) stays within 0.02, interpolated; empty when the last sample
// is still outside.
template <class Off>
std::optional<Float> SettlingTime(const StepResponse& r, Off off) {
  std::optional<std::size_t> lastOut;
  for (std::size_t i = 0; i < r.Output.size(); ++i)
    if (off(r.Output[i]) > Float(0.02)) lastOut = i;
  if (!lastOut) return Float(0);
  const std::size_t i = *lastOut;
  if (i + 1 >= r.Output.size()) return std::nullopt;
  const Float u = off(r.Output[i]), v = off(r.Output[i + 1]);
  return r.Time[i] + (r.Time[i + 1] - r.Time[i]) * (u - Float(0.02)) / (u - v);
}

StepFigures FiguresOf(const StepResponse& r, Float final, bool discrete) {
  StepFigures f;
  const std::vector<Float>& y = r.Output;
  if (y.empty()) return f;
  if (final == 0) {
    // A loop that settles back to 0 (a zero at the origin): its 2 % band
    // is of the largest excursion, and it has no rise, peak or overshoot.
    Float largest = 0;
    for (Float v : y) largest = std::max(largest, std::fabs(v));
    if (largest == 0) largest = 1;
    f.SettlingTime = SettlingTime(r, [&](Float v) { return std::fabs(v) / largest; });
    return f;
  }
  const std::optional<Float> t10 = FirstReach(r, final, Float(0.1)),
                             t90 = FirstReach(r, final, Float(0.9));
  if (t10 && t90) f.RiseTime = *t90 - *t10;
  std::size_t peak = 0;
  for (std::size_t i = 1; i < y.size(); ++i)
    if (y[i] / final > y[peak] / final) peak = i;
  Float top = y[peak] / final, when = r.Time[peak];
  if (!discrete && peak > 0 && peak + 1 < y.size()) {
    // The parabola through the three samples around the largest.
    const Float l = y[peak - 1] / final, c = top, rr = y[peak + 1] / final;
    const Float curve = l - 2 * c + rr;
    if (curve < 0) {
      const Float shift = (l - rr) / (2 * curve);
      when += shift * (r.Time[1] - r.Time[0]);
      top = c - (l - rr) * shift / 4;
    }
  }
  f.Overshoot = top > 1 ? 100 * (top - 1) : 0;
  if (top > 1) f.PeakTime = when;
  f.SettlingTime = SettlingTime(r, [&](Float v) { return std::fabs(v / final - 1); });
  return f;
}

std::optional<StepEstimate> EstimateOf(const std::vector<CFloat>& roots,
                                       std::optional<Float> period) {
  std::optional<CFloat> best;
  for (CFloat r : roots) {
    r = {r.real(), std::fabs(r.imag())};
    const Float measure = period ? std::abs(r) : r.real();
    if (!best || measure > (period ? std::abs(*best) : best->real())) best = r;
  }
  if (!best) return std::nullopt;
  if (period) {
    if (*best == CFloat(0)) return std::nullopt;
    best = std::log(*best) / *period;
  }
  const Float sigma = -best->real(), wd = std::fabs(best->imag()), wn = std::abs(*best);
  if (!(sigma > 0)) return std::nullopt;
  StepEstimate e;
  e.Dominant = {best->real(), wd};
  e.Zeta = sigma / wn;
  e.Wn = wn;
  e.Figures.SettlingTime = 4 / sigma;
  if (wd > kBoundaryMargin * wn) {
    const Float z = *e.Zeta;
    e.Figures.Overshoot = OvershootOfZeta(z);
    e.Figures.PeakTime = kPi / wd;
    e.Figures.RiseTime = (1 - Float(0.4167) * z + Float(2.917) * z * z) / wn;
  } else {
    e.Figures.Overshoot = 0;
    e.Figures.RiseTime = Float(2.2) / sigma;
  }
  return e;
}

std::string Num(Float x) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.4Lg", static_cast<long double>(x));
  return buffer;
}

void AddNotes(StepResponse& r) {
  if (!r.Estimate) return;
  const StepFigures& e = r.Estimate->Figures;
  auto check = [&](const char* what, std::optional<Float> est, std::optional<Float> act,
                   Float least, const char* unit) {
    if (!est || !act) return;
    if (std::fabs(*est - *act) > Float(0.25) * std::max(std::fabs(*act), least))
      r.Notes.push_back(std::string(what) + ": the second-order estimate " + Num(*est) + unit +
                        " differs from the response's " + Num(*act) + unit + " by more than 25 %");
  };
  check("overshoot", e.Overshoot, r.Figures.Overshoot, 1, " %");
  check("rise time", e.RiseTime, r.Figures.RiseTime, 0, "");
  check("peak time", e.PeakTime, r.Figures.PeakTime, 0, "");
  check("settling time", e.SettlingTime, r.Figures.SettlingTime, 0, "");
}

}  // namespace

const char* StepOutcomeText(StepOutcome o) {
  switch (o) {
    case StepOutcome::Settles:
      return "settles";
    case StepOutcome::Unstable:
      return "unstable";
    case StepOutcome::DoesNotSettle:
      return "does not settle";
  }
  return "";
}

StepResponse StepAt(const RealPoly& numIn, const RealPoly& denIn, Float k,
                    std::optional<Float> sampleTime) {
  StepResponse out;
  out.Gain = k;
  const RealPoly num = Trimmed(numIn), den = Trimmed(denIn);
  const RealPoly a = Trimmed(Sum(den, Scaled(num, k))), b = Trimmed(Scaled(num, k));
  // A root gone through infinity leaves a loop that is not proper.
  if (Degree(a) < 1 || Degree(a) < Degree(den) || Degree(b) > Degree(a)) {
    out.Outcome = StepOutcome::Unstable;
    return out;
  }
  const std::vector<CFloat> roots = RootsOf(a);
  const Horizon h = HorizonOf(roots, sampleTime.has_value());
  out.Outcome = h.Outcome;
  if (sampleTime)
    Discrete(out, a, b, static_cast<int>(h.Span), *sampleTime);
  else
    Continuous(out, a, b, roots, h.Span);
  out.Estimate = EstimateOf(roots, sampleTime);
  if (out.Outcome != StepOutcome::Settles) return out;
  const CFloat at = sampleTime ? CFloat(1) : CFloat(0);
  const Float final = (Evaluate(b, at) / Evaluate(a, at)).real();
  const StepFigures figures = FiguresOf(out, final, sampleTime.has_value());
  // Still outside the 2 % band at the end of the time shown (or a final
  // value of 0, which has no band): no figure that looks settled.
  if (!figures.SettlingTime) {
    out.Outcome = StepOutcome::DoesNotSettle;
    return out;
  }
  out.Figures = figures;
  out.FinalValue = final;
  out.SteadyStateError = 1 - final;
  AddNotes(out);
  return out;
}

}  // namespace tarq
