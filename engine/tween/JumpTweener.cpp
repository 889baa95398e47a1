/*
 * Adds a parabola in y to a straight line between start and end, both fixed in Prepare.
 */
#include "engine/tween/JumpTweener.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenMath.h"

JumpTweener::JumpTweener(Getter getter, Setter setter, Vector3 end, float power, int jumps, float duration)
    : MotionTweener(std::move(getter), std::move(setter), duration),
      end_input(end),
      power(power),
      jumps(std::max(1, jumps)) {}

void JumpTweener::Prepare() { end = IsRelative() ? start + end_input : end_input; }

// Each jump rises with out-quad and falls with the same curve mirrored, like a thrown object.
float JumpTweener::HopAt(float t) const {
  if (!(t > 0) || t >= 1) return 0;
  // With 2 jumps, t = 0.25 gives along = 0.5, the middle of the first jump, so rise is 1 and the
  // height is the full power.
  const float along = t * jumps;
  const float within = along - std::floor(along);
  const float rise = 1 - std::fabs(1 - 2 * within);  // 0 -> 1 -> 0 over one jump
  return power * EaseEvaluate(Ease::OutQuad, rise);
}

Vector3 JumpTweener::ValueAt(float t, int increments) const {
  // Each Incremental loop begins where the last one landed.
  const Vector3 offset = (end - start) * static_cast<float>(increments);
  Vector3 value = TweenMath::Lerp(start + offset, end + offset, t);
  value.y += HopAt(t);
  return value;
}
