#include "engine/tween/PunchTweener.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/DOTween.h"

PunchTweener::PunchTweener(Getter getter, Setter setter, Vector3 punch, float duration, int vibrato,
                           float elasticity)
    : MotionTweener(std::move(getter), std::move(setter), duration),
      punch(punch),
      swings(std::max(1, static_cast<int>(std::lround(std::max(1, vibrato) * duration)))),
      elasticity(std::clamp(elasticity, 0.0f, 1.0f)) {}

Vector3 PunchTweener::ValueAt(float t, int) const {
  if (DOTween::reduce_motion || !(t > 0) || t >= 1) return start;
  // Half a sine wave per swing; each swing reaches a little less far than the one before.
  const float along = t * swings;
  const float reach = 1 - std::floor(along) / swings;
  float wave = std::sin(Mathf::PI * along) * reach;
  if (wave < 0) wave *= elasticity;
  return start + punch * wave;
}
