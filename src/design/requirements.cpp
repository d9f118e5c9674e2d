#include "design/requirements.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace tarq {

namespace {

constexpr Float kPi = std::numbers::pi_v<Float>;

std::string Num(Float x) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6Lg", static_cast<long double>(x));
  return buffer;
}

}  // namespace

Float ZetaOfOvershoot(Float percent) {
  const Float l = std::log(percent / 100);
  return -l / std::sqrt(kPi * kPi + l * l);
}

Float OvershootOfZeta(Float zeta) {
  return 100 * std::exp(-kPi * zeta / std::sqrt(1 - zeta * zeta));
}

std::optional<CFloat> ContinuousPole(CFloat root, const Requirements& req) {
  if (!req.Discrete()) return root;
  if (root == CFloat(0)) return std::nullopt;
  return std::log(root) / *req.SampleTime;
}

bool PoleMeets(CFloat root, const Requirements& req) {
  const std::optional<CFloat> s = ContinuousPole(root, req);
  if (!s) return true;
  const Float size = std::abs(*s);
  // A pole at the origin has no damping ratio: it never meets one.
  if (req.Zeta && !(size > 0 && -s->real() >= *req.Zeta * size)) return false;
  if (req.SettlingTime && !(s->real() <= -4 / *req.SettlingTime)) return false;
  if (req.Wn && !(size >= *req.Wn)) return false;
  return true;
}

std::string RequirementsText(const Requirements& req) {
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (req.Zeta)
    add("zeta >= " + Num(*req.Zeta) + " (overshoot <= " +
        Num(req.Overshoot ? *req.Overshoot : OvershootOfZeta(*req.Zeta)) + " %)");
  if (req.SettlingTime)
    add("settling time <= " + Num(*req.SettlingTime) + " (Re s <= " + Num(-4 / *req.SettlingTime) +
        ")");
  if (req.Wn) add("wn >= " + Num(*req.Wn));
  if (req.SampleTime) add("sample time " + Num(*req.SampleTime));
  return text.empty() ? "none" : text;
}

}  // namespace tarq
