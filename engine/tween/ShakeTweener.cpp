/*
 * Builds a zigzag of random offsets once, in Prepare, and then blends along it. Since ValueAt uses
 * no randomness, the same moment gives the same offset each time. The list begins and ends with
 * zero, so the motion leaves from and returns to start.
 */
#include "engine/tween/ShakeTweener.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/DOTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenMath.h"

namespace {
float Uniform(std::minstd_rand& random, float low, float high) {
  // Scales the generator's whole range to 0..1, both ends included.
  const double unit = static_cast<double>(random() - std::minstd_rand::min()) /
                      static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
  return static_cast<float>(low + (high - low) * unit);
}
}  // namespace

ShakeTweener::ShakeTweener(Getter getter, Setter setter, float duration, Vector3 strength, int vibrato,
                           float randomness, bool snapping, bool fade_out)
    : MotionTweener(std::move(getter), std::move(setter), duration),
      strength(strength),
      vibrato(std::max(1, vibrato)),
      randomness(std::clamp(randomness, 0.0f, 180.0f)),
      snapping(snapping),
      fade_out(fade_out) {}

void ShakeTweener::Prepare() {
  std::minstd_rand& random = TweenManager::Instance().Random();
  // A vibrato of 10 over 0.5 s gives 5 darts: four random points between two zeros, so five moves.
  const int darts = std::max(2, static_cast<int>(std::lround(vibrato * LoopDuration())));
  offsets.assign(1, Vector3::zero());
  float angle = Uniform(random, 0, 360);
  for (int i = 1; i < darts; ++i) {
    // The first direction is free, and each later one turns half a circle, give or take
    // randomness.
    if (i > 1) angle += 180 + Uniform(random, -randomness, randomness);
    // With 5 darts and fade_out the reaches are 1, 0.8, 0.6 and 0.4.
    const float reach = fade_out ? 1 - static_cast<float>(i - 1) / darts : 1;
    const float radians = angle * Mathf::PI / 180;
    offsets.push_back({std::cos(radians) * strength.x * reach, std::sin(radians) * strength.y * reach,
                       Uniform(random, -1, 1) * strength.z * reach});
  }
  offsets.push_back(Vector3::zero());
}

Vector3 ShakeTweener::ValueAt(float t, int) const {
  if (DOTween::reduce_motion || !(t > 0) || t >= 1 || offsets.size() < 2) return start;
  const float along = t * static_cast<float>(offsets.size() - 1);
  // The cap keeps i + 1 inside the list should rounding push along to the last entry.
  const size_t i = std::min(static_cast<size_t>(along), offsets.size() - 2);
  Vector3 value = start + TweenMath::Lerp(offsets[i], offsets[i + 1], along - static_cast<float>(i));
  // Rounds the final value, not the offset.
  if (snapping) value = {std::round(value.x), std::round(value.y), std::round(value.z)};
  return value;
}
