/*
 * Shapes linear progress into an eased fraction with plain formulas and keeps nothing between
 * calls. EaseEvaluate settles both ends first, then picks a formula by curve. The power and bounce
 * families share the small helpers above it, and the In and InOut bounces are the Out bounce
 * mirrored and halved. The last two functions work on the enum alone: one swaps swinging curves
 * for calm ones, the other looks up a name by position.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace {

constexpr float PI = 3.14159265358979323846f;

float Pow(float base, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= base;
  return r;
}

// t^n, 1 - (1 - t)^n and the two joined at the middle.
float InPower(float t, int n) { return Pow(t, n); }
// The In curve turned upside down and run backwards: for n = 3 and t = 0.5 it gives 1 - 0.125 =
// 0.875.
float OutPower(float t, int n) { return 1 - Pow(1 - t, n); }
float InOutPower(float t, int n) {
  return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas of equal steepness, each shifted and raised so that neighbours touch. At t = 1 /
// 2.75 the first reaches 1, and the second, shifted to -0.5 / 2.75, gives 0.25 + 0.75 = 1 as well.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

}  // namespace

float EaseEvaluate(Ease ease, float t, float overshoot) {
  // The ends are pinned so every curve lands exactly on 0 and 1, whatever its formula rounds to.
  if (!(t > 0)) return 0;
  // NaN has already returned 0 above, because it fails t > 0. From here t lies strictly between 0
  // and 1, which keeps the square roots of the Circ curves off negative numbers.
  if (t >= 1) return 1;
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * PI / 2);
    case Ease::OutSine: return std::sin(t * PI / 2);
    case Ease::InOutSine: return -(std::cos(PI * t) - 1) / 2;
    case Ease::InQuad: return InPower(t, 2);
    case Ease::OutQuad: return OutPower(t, 2);
    case Ease::InOutQuad: return InOutPower(t, 2);
    case Ease::InCubic: return InPower(t, 3);
    case Ease::OutCubic: return OutPower(t, 3);
    case Ease::InOutCubic: return InOutPower(t, 3);
    case Ease::InQuart: return InPower(t, 4);
    case Ease::OutQuart: return OutPower(t, 4);
    case Ease::InOutQuart: return InOutPower(t, 4);
    case Ease::InQuint: return InPower(t, 5);
    case Ease::OutQuint: return OutPower(t, 5);
    case Ease::InOutQuint: return InOutPower(t, 5);
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    // The subtracted square wins early on, so the curve dips below 0: with s = 1.70158 and t = 0.5
    // it gives about -0.088.
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      // Both halves give 0.5 at the middle whatever c is, so changing the overshoot cannot open a
      // gap there.
      const float c = s * 1.525f;
      if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
      const float u = 2 * t - 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic:
      // The power of two grows from about 0.001 to 1 and scales a sine that repeats every 0.3 of
      // t.
      return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * PI / 3));
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * (2 * PI / 3)) + 1;
    case Ease::InOutElastic: {
      const float wave = std::sin((20 * t - 11.125f) * (2 * PI / 4.5f));
      return t < 0.5f ? -(std::exp2(20 * t - 10) * wave) / 2 : std::exp2(-20 * t + 10) * wave / 2 + 1;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Only a value outside the enum's list gets here, and it is treated as linear.
  return t;
}

Ease WithoutOvershoot(Ease ease) {
  switch (ease) {
    case Ease::InBack: case Ease::InElastic: case Ease::InBounce: return Ease::InQuad;
    case Ease::OutBack: case Ease::OutElastic: case Ease::OutBounce: return Ease::OutQuad;
    case Ease::InOutBack: case Ease::InOutElastic: case Ease::InOutBounce: return Ease::InOutQuad;
    default: return ease;
  }
}

const char* EaseName(Ease ease) {
  // Indexed by the enum's value, so the order must match the declaration of Ease exactly.
  static const char* const NAMES[] = {
      "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",   "OutQuad",   "InOutQuad",
      "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart", "InOutQuart", "InQuint",
      "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",   "OutCirc",
      "InOutCirc", "InBack",     "OutBack",    "InOutBack",    "InElastic", "OutElastic", "InOutElastic",
      "InBounce",  "OutBounce",  "InOutBounce",
  };
  // As unsigned, a negative value becomes a huge one, so a single comparison rejects both sides.
  const auto i = static_cast<unsigned>(ease);
  return i < sizeof(NAMES) / sizeof(NAMES[0]) ? NAMES[i] : "?";
}
