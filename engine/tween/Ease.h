// The easing curves: how a tween's linear progress 0..1 is shaped into the fraction of the way travelled.
// Every built-in curve gives exactly 0 at t = 0 and exactly 1 at t = 1, so a finished tween sits on its end value.
#pragma once

#include <functional>

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Every built-in curve, in declaration order (tests and tools walk it).
inline constexpr Ease ALL_EASES[] = {
    Ease::Linear,    Ease::InSine,     Ease::OutSine,     Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,    Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,    Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo, Ease::InCirc,     Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack, Ease::InElastic,  Ease::OutElastic,  Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// A hand-made curve: takes the linear progress 0..1, returns the eased fraction (its ends are the caller's business).
using EaseFunction = std::function<float(float)>;

// How far the Back curves swing past their ends.
inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;

// The eased fraction of `ease` at linear progress t; t is clamped to 0..1 first.
float EaseEvaluate(Ease ease, float t, float overshoot = DEFAULT_OVERSHOOT);

// The same curve without the swing past its ends: Back, Elastic and Bounce become the Quad curve of the same
// direction; every other curve is returned unchanged.
Ease WithoutOvershoot(Ease ease);

// The curve's name as written in code ("OutBack"), for messages and test names.
const char* EaseName(Ease ease);
