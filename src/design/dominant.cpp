#include "design/dominant.h"

#include <acb_poly.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "analysis/float_balls.h"
#include "design/gain_ranges.h"
#include "design/real_roots.h"

namespace tarq {

namespace {

// Balls of gains looked at, at most, in one call.
constexpr int kMaxBalls = 1500;
constexpr Float kEpsilon = std::numeric_limits<Float>::epsilon();

enum class Verdict { Meets, Fails, Unknown };

// A ball of gains [From, To] and what was decided on it.
struct Piece {
  Float From = 0, To = 0;
  Verdict Is = Verdict::Unknown;
  bool Wide = false;  // a gap of tiny pieces wider than two units in the last place
};

// The requirements as balls, and the verdict on a disc of roots.
class Judge {
 public:
  Judge(const Requirements& req, slong prec) : req_(req), prec_(prec) {
    arb_init(zeta_);
    arb_init(sigma_);
    arb_init(wn_);
    arb_init(period_);
    if (req.Zeta) SetBall(zeta_, *req.Zeta);
    if (req.SettlingTime) SetBall(sigma_, -4 / *req.SettlingTime);
    if (req.Wn) SetBall(wn_, *req.Wn);
    if (req.SampleTime) SetBall(period_, *req.SampleTime);
  }
  ~Judge() {
    arb_clear(zeta_);
    arb_clear(sigma_);
    arb_clear(wn_);
    arb_clear(period_);
  }
  Judge(const Judge&) = delete;
  Judge& operator=(const Judge&) = delete;

  // Every point of the disc meets the requirements, none does, or neither
  // is proved.
  Verdict Of(const acb_t root) const {
    acb_t s;
    acb_init(s);
    arb_t size, f;
    arb_init(size);
    arb_init(f);
    bool unknown = false, fails = false;
    // A test is met when its ball is >= 0, failed when it is < 0.
    auto test = [&](const arb_t x) {
      if (arb_is_negative(x))
        fails = true;
      else if (!arb_is_nonnegative(x))
        unknown = true;
    };
    if (req_.Discrete()) {
      if (acb_contains_zero(root)) unknown = true;
      acb_log(s, root, prec_);
      acb_div_arb(s, s, period_, prec_);
    } else {
      acb_set(s, root);
    }
    if (!unknown) {
      acb_abs(size, s, prec_);
      if (req_.Zeta) {
        arb_mul(f, zeta_, size, prec_);
        arb_add(f, f, acb_realref(s), prec_);
        arb_neg(f, f);
        test(f);  // -Re s - zeta |s|
        if (!arb_is_positive(size) && !fails) unknown = true;
      }
      if (req_.SettlingTime) {
        arb_sub(f, sigma_, acb_realref(s), prec_);
        test(f);
      }
      if (req_.Wn) {
        arb_sub(f, size, wn_, prec_);
        test(f);
      }
    }
    arb_clear(size);
    arb_clear(f);
    acb_clear(s);
    return fails ? Verdict::Fails : unknown ? Verdict::Unknown : Verdict::Meets;
  }

  // How near the disc is to the stability boundary: its real part, in z
  // its magnitude.
  void Measure(arb_t out, const acb_t root) const {
    if (req_.Discrete())
      acb_abs(out, root, prec_);
    else
      arb_set(out, acb_realref(root));
  }

 private:
  const Requirements& req_;
  slong prec_;
  arb_t zeta_, sigma_, wn_, period_;
};

// Discs that hold one root each for every gain of [u, v], when the roots
// at the middle gain are isolated well apart: about each root r_i of
// P = D + k_m N a disc of radius rho_i, with
//   |k - k_m| sup |N| < |lead| (rho_i - e_i) prod_j (|r_i - r_j| - rho_i - e_j)
// on it (e_j the enclosures' radii), so that by Rouche's theorem D + kN has
// as many roots in it as P, one. The radii follow the roots' motion
// |N / P'| |k - k_m|, without the degree's factor of the inclusion discs.
bool TrackedDiscs(const RealPoly& num, const RealPoly& den, Float u, Float v,
                  const std::vector<CFloat>& approx, acb_ptr out, slong prec) {
  const Float mid = u + (v - u) / 2, half = (v - u) / 2;
  const RealPoly p = Sum(den, Scaled(num, mid));
  const int degree = static_cast<int>(approx.size());
  const slong len = static_cast<slong>(p.size());
  // The middle gain's polynomial exactly: d_i + k_m n_i in balls.
  acb_ptr poly = _acb_vec_init(len);
  arb_t c, km;
  arb_init(c);
  arb_init(km);
  SetBall(km, mid);
  for (slong i = 0; i < len; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    SetBall(acb_realref(poly + i), at < den.size() ? den[at] : 0);
    if (at < num.size()) {
      SetBall(c, num[at]);
      arb_addmul(acb_realref(poly + i), c, km, prec);
    }
  }
  arb_clear(c);
  arb_clear(km);
  acb_ptr centre = _acb_vec_init(degree);
  for (int i = 0; i < degree; ++i) {
    SetBall(acb_realref(centre + i), approx[i].real());
    SetBall(acb_imagref(centre + i), approx[i].imag());
  }
  bool ok = _acb_poly_validate_roots(centre, poly, len, prec) == degree;
  // The radii: three times the roots' first-order motion (their paths
  // bend), at least a few units in the last place.
  const RealPoly dp = Derivative(p);
  std::vector<Float> rho(static_cast<std::size_t>(degree));
  for (int i = 0; i < degree && ok; ++i) {
    const CFloat r = approx[i];
    rho[i] = 3 * half * std::abs(Evaluate(num, r) / Evaluate(dp, r)) + 4 * std::abs(r) * kEpsilon;
    if (!std::isfinite(rho[i])) ok = false;
  }
  for (int i = 0; i < degree && ok; ++i)
    for (int j = i + 1; j < degree && ok; ++j)
      if (std::abs(approx[i] - approx[j]) <= rho[i] + rho[j]) ok = false;
  // The bounds in Arb's magnitudes (mag_t), each rounded the safe way.
  acb_poly_t npoly;
  acb_poly_init(npoly);
  acb_t z, disc;
  acb_init(z);
  acb_init(disc);
  for (std::size_t i = 0; i < num.size(); ++i) {
    acb_zero(z);
    SetBall(acb_realref(z), num[i]);
    acb_poly_set_coeff_acb(npoly, static_cast<slong>(i), z);
  }
  mag_t bound, factor, dist, r, n, h, lead;
  mag_init(bound);
  mag_init(factor);
  mag_init(dist);
  mag_init(r);
  mag_init(n);
  mag_init(h);
  mag_init(lead);
  acb_get_mag_lower(lead, poly + (len - 1));
  arb_t t;
  arb_init(t);
  {
    // |k - k_m| for k in [u, v], from above: the larger of v - k_m and
    // k_m - u, each worked out in balls.
    arb_t ends, m;
    arb_init(ends);
    arb_init(m);
    SetBall(m, mid);
    SetBall(t, v);
    arb_sub(t, t, m, prec);
    SetBall(ends, u);
    arb_sub(ends, m, ends, prec);
    arb_union(t, t, ends, prec);
    arb_get_mag(h, t);
    arb_clear(ends);
    arb_clear(m);
  }
  for (int i = 0; i < degree && ok; ++i) {
    // |lead| prod_j |z - r_j| on the circle |z - m_i| = rho_i, from below:
    // |z - r_i| >= rho_i - |m_i - r_i|, |z - r_j| >= |m_i - r_j| - rho_i.
    acb_zero(z);
    SetBall(acb_realref(z), approx[i].real());
    SetBall(acb_imagref(z), approx[i].imag());
    SetBall(t, rho[i]);
    arb_get_mag_lower(r, t);
    mag_set(bound, lead);
    for (int j = 0; j < degree; ++j) {
      acb_sub(disc, z, centre + j, prec);
      if (j == i) {
        acb_get_mag(dist, disc);
        mag_sub_lower(factor, r, dist);
      } else {
        acb_get_mag_lower(dist, disc);
        mag_sub_lower(factor, dist, r);
      }
      mag_mul_lower(bound, bound, factor);
    }
    // |k - k_m| |N| over the disc, from above.
    arb_get_mag(r, t);
    acb_set(disc, z);
    arb_add_error_mag(acb_realref(disc), r);
    arb_add_error_mag(acb_imagref(disc), r);
    acb_poly_evaluate(z, npoly, disc, prec);
    acb_get_mag(n, z);
    mag_mul(n, n, h);
    ok = !mag_is_zero(bound) && mag_cmp(n, bound) < 0;
    acb_set(out + i, disc);
  }
  arb_clear(t);
  mag_clear(bound);
  mag_clear(factor);
  mag_clear(dist);
  mag_clear(r);
  mag_clear(n);
  mag_clear(h);
  mag_clear(lead);
  acb_poly_clear(npoly);
  acb_clear(disc);
  acb_clear(z);
  _acb_vec_clear(centre, degree);
  _acb_vec_clear(poly, len);
  return ok;
}

// The verdict on the dominant root for every gain of [u, v].
Verdict DecideBall(const RealPoly& num, const RealPoly& den, const Requirements& req,
                   const Judge& judge, Float u, Float v, slong prec) {
  const std::size_t len = std::max(num.size(), den.size());
  const int degree = static_cast<int>(len) - 1;
  const Float mid = u + (v - u) / 2;
  const std::vector<CFloat> approx = RootsOf(Sum(den, Scaled(num, mid)));
  if (static_cast<int>(approx.size()) != degree || degree < 1) return Verdict::Unknown;
  for (CFloat r : approx)
    if (!std::isfinite(r.real()) || !std::isfinite(r.imag())) return Verdict::Unknown;

  arb_t k, lo, hi;
  arb_init(k);
  arb_init(lo);
  arb_init(hi);
  SetBall(lo, u);
  SetBall(hi, v);
  arb_set_interval_arf(k, arb_midref(lo), arb_midref(hi), prec);
  acb_ptr poly = _acb_vec_init(static_cast<slong>(len));
  arb_t c;
  arb_init(c);
  for (std::size_t i = 0; i < len; ++i) {
    arb_zero(acb_realref(poly + i));
    if (i < num.size()) {
      SetBall(c, num[i]);
      arb_mul(acb_realref(poly + i), c, k, prec);
    }
    if (i < den.size()) {
      SetBall(c, den[i]);
      arb_add(acb_realref(poly + i), acb_realref(poly + i), c, prec);
    }
  }
  Verdict result = Verdict::Unknown;
  acb_ptr roots = _acb_vec_init(degree);
  if (!arb_contains_zero(acb_realref(poly + degree))) {
    const bool tracked = TrackedDiscs(num, den, u, v, approx, roots, prec);
    if (!tracked) {
      for (int i = 0; i < degree; ++i) {
        SetBall(acb_realref(roots + i), approx[i].real());
        SetBall(acb_imagref(roots + i), approx[i].imag());
      }
      _acb_poly_validate_roots(roots, poly, static_cast<slong>(len), prec);
    }
    bool finite = true;
    for (int i = 0; i < degree; ++i) finite = finite && acb_is_finite(roots + i);
    if (finite) {
      // The connected groups of overlapping discs, each holding as many
      // roots as discs, and the span of their measures.
      std::vector<int> group(static_cast<std::size_t>(degree));
      std::iota(group.begin(), group.end(), 0);
      auto find = [&](int i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
      };
      for (int i = 0; i < degree; ++i)
        for (int j = i + 1; j < degree; ++j)
          if (acb_overlaps(roots + i, roots + j)) group[find(i)] = find(j);
      std::vector<arf_struct> low(degree), high(degree);
      for (int i = 0; i < degree; ++i) {
        arf_init(&low[i]);
        arf_init(&high[i]);
        arf_pos_inf(&low[i]);
        arf_neg_inf(&high[i]);
      }
      arb_t m;
      arb_init(m);
      arf_t a;
      arf_init(a);
      for (int i = 0; i < degree; ++i) {
        judge.Measure(m, roots + i);
        const int g = find(i);
        arb_get_lbound_arf(a, m, prec);
        if (arf_cmp(a, &low[g]) < 0) arf_set(&low[g], a);
        arb_get_ubound_arf(a, m, prec);
        if (arf_cmp(a, &high[g]) > 0) arf_set(&high[g], a);
      }
      // Some root has at least the largest lower bound of a group; the
      // dominant one lies in a group reaching that far.
      arf_t best;
      arf_init(best);
      arf_neg_inf(best);
      for (int i = 0; i < degree; ++i)
        if (find(i) == i && arf_cmp(&low[i], best) > 0) arf_set(best, &low[i]);
      std::vector<int> top;
      for (int i = 0; i < degree; ++i)
        if (arf_cmp(&high[find(i)], best) >= 0) top.push_back(i);
      // A tracked disc holds one root all through the ball, and that root
      // keeps its verdict between the boundary gains: the verdict at the
      // middle gain is its verdict. Other discs are judged whole.
      auto verdict = [&](int i) {
        if (!tracked) return judge.Of(roots + i);
        const CFloat r = approx[static_cast<std::size_t>(i)];
        return PoleMeets({r.real(), std::fabs(r.imag())}, req) ? Verdict::Meets : Verdict::Fails;
      };
      Verdict common = verdict(top.front());
      for (int i : top)
        if (verdict(i) != common) common = Verdict::Unknown;
      if (common != Verdict::Unknown) {
        result = common;
      } else {
        // One root alone, or one mirror pair: the same root all through
        // the ball, which keeps its verdict between the boundary gains.
        auto alone = [&](int i) {
          for (int j = 0; j < degree; ++j)
            if (j != i && find(j) == find(i)) return false;
          return true;
        };
        bool single = top.size() == 1 && alone(top[0]);
        if (top.size() == 2 && alone(top[0]) && alone(top[1])) {
          acb_t mirror;
          acb_init(mirror);
          acb_conj(mirror, roots + top[1]);
          single = acb_overlaps(mirror, roots + top[0]);
          acb_clear(mirror);
        }
        if (single) {
          const CFloat r = approx[static_cast<std::size_t>(top[0])];
          result =
              PoleMeets({r.real(), std::fabs(r.imag())}, req) ? Verdict::Meets : Verdict::Fails;
        }
      }
      arf_clear(best);
      arf_clear(a);
      arb_clear(m);
      for (int i = 0; i < degree; ++i) {
        arf_clear(&low[i]);
        arf_clear(&high[i]);
      }
    }
  }
  _acb_vec_clear(roots, degree);
  _acb_vec_clear(poly, static_cast<slong>(len));
  arb_clear(c);
  arb_clear(k);
  arb_clear(lo);
  arb_clear(hi);
  return result;
}

// The verdict on a whole piece between two boundary gains when the poles'
// own verdicts settle it, each pole keeping its verdict all through the
// piece: every pole meets the requirements, or none does, or one misses
// the settling time. The settling boundary is a level of the dominance
// measure itself (Re s, or |z|), so the pole that misses it is at least
// as near the stability boundary as the dominant pole must be.
Verdict WholePiece(const RealPoly& num, const RealPoly& den, const Requirements& req, Float a,
                   Float b) {
  const std::vector<CFloat> roots = RootsOf(Sum(den, Scaled(num, a + (b - a) / 2)));
  if (roots.empty()) return Verdict::Unknown;
  Requirements settling;
  settling.SettlingTime = req.SettlingTime;
  settling.SampleTime = req.SampleTime;
  int meets = 0;
  for (CFloat r : roots) {
    if (req.SettlingTime && !PoleMeets(r, settling)) return Verdict::Fails;
    meets += PoleMeets(r, req) ? 1 : 0;
  }
  if (meets == static_cast<int>(roots.size())) return Verdict::Meets;
  if (meets == 0) return Verdict::Fails;
  return Verdict::Unknown;
}

// Whether [u, v] is at most two units in the last place wide.
bool Tiny(Float u, Float v) {
  return v - u <= 2 * kEpsilon * std::max(std::fabs(v), std::numeric_limits<Float>::min());
}

// Where to halve [u, v]: the geometric mean across decades, and from 0 a
// sixteenth of the way.
Float Split(Float u, Float v) {
  if (u == 0) return v / 16;
  return v > 8 * u ? std::sqrt(u) * std::sqrt(v) : u + (v - u) / 2;
}

}  // namespace

std::vector<Float> PieceEnds(std::vector<Float> breaks, Float limit) {
  breaks.push_back(0);
  breaks.push_back(limit);
  std::erase_if(breaks, [&](Float k) { return !(k >= 0 && k <= limit); });
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  return breaks;
}

void AddInterval(std::vector<GainInterval>& intervals, Float from, Float to) {
  if (!intervals.empty() && intervals.back().To == from)
    intervals.back().To = to;
  else
    intervals.push_back({from, to});
}

std::vector<GainInterval> DominantIntervals(const RealPoly& num, const RealPoly& den,
                                            const Requirements& req, std::vector<Float> breaks,
                                            Float limit, bool& certified) {
  std::vector<GainInterval> intervals;
  if (!(limit > 0)) return intervals;
  breaks = PieceEnds(std::move(breaks), limit);

  // The Float's digits and a few more: the enclosures need only be
  // sharper than the Float approximations they start from.
  const slong prec = kFloatDigits + 11;
  const Judge judge(req, prec);
  int budget = kMaxBalls;
  std::vector<Piece> pieces;
  for (std::size_t b = 0; b + 1 < breaks.size(); ++b) {
    if (const Verdict whole = WholePiece(num, den, req, breaks[b], breaks[b + 1]);
        whole != Verdict::Unknown) {
      pieces.push_back({breaks[b], breaks[b + 1], whole});
      continue;
    }
    // Depth first, left half first, so that the pieces come in order.
    std::vector<Piece> stack{{breaks[b], breaks[b + 1]}};
    while (!stack.empty()) {
      Piece p = stack.back();
      stack.pop_back();
      if (budget-- > 0) p.Is = DecideBall(num, den, req, judge, p.From, p.To, prec);
      const Float at = Split(p.From, p.To);
      if (p.Is != Verdict::Unknown || budget <= 0 || Tiny(p.From, p.To) || !(at > p.From) ||
          !(at < p.To)) {
        pieces.push_back(p);
        continue;
      }
      stack.push_back({at, p.To});
      stack.push_back({p.From, at});
    }
  }
  // A run of undecided pieces, each narrower than two units in the last
  // place, is one gap where the verdict changes; its halves go to its
  // neighbours. Wider than two units, the change is located only to
  // within the gap.
  std::vector<Piece> joined;
  for (const Piece& p : pieces) {
    if (p.Is == Verdict::Unknown && Tiny(p.From, p.To) && !joined.empty() &&
        joined.back().Is == Verdict::Unknown &&
        (Tiny(joined.back().From, joined.back().To) || joined.back().Wide) &&
        joined.back().To == p.From) {
      joined.back().To = p.To;
      joined.back().Wide = !Tiny(joined.back().From, joined.back().To);
      continue;
    }
    joined.push_back(p);
  }
  pieces = std::move(joined);
  // A piece left undecided by the work bound takes the verdict at its
  // middle.
  for (Piece& p : pieces)
    if (p.Is == Verdict::Unknown && !Tiny(p.From, p.To) && !p.Wide) {
      certified = false;
      const std::optional<CFloat> r =
          DominantRoot(num, den, p.From + (p.To - p.From) / 2, req.Discrete());
      p.Is = r && PoleMeets(*r, req) ? Verdict::Meets : Verdict::Fails;
    }
  auto add = [&](Float from, Float to) { AddInterval(intervals, from, to); };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (p.Is == Verdict::Meets) {
      add(p.From, p.To);
      continue;
    }
    if (p.Is == Verdict::Fails) continue;
    if (p.Wide) certified = false;
    auto verdictAt = [&](std::size_t j, int step) {
      for (; j < pieces.size(); j += step)
        if (pieces[j].Is != Verdict::Unknown) return pieces[j].Is;
      return Verdict::Unknown;
    };
    const Verdict before = i > 0 ? verdictAt(i - 1, -1) : Verdict::Unknown;
    const Verdict after = verdictAt(i + 1, 1);
    const Float mid = p.From + (p.To - p.From) / 2;
    if (before == Verdict::Meets)
      add(p.From, after == Verdict::Meets ? p.To : mid);
    else if (after == Verdict::Meets)
      add(mid, p.To);
  }
  return intervals;
}

}  // namespace tarq
