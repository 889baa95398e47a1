// A shake around the start: the target darts to random points (each roughly opposite the last) and comes to rest
// exactly where it began; with fade_out the darts shrink towards the end.
#pragma once

#include <vector>

#include "engine/tween/MotionTweener.h"

class ShakeTweener : public MotionTweener {
 public:
  // strength: the largest offset per axis; vibrato: darts per second; randomness: degrees (0..180) a dart
  // may stray from straight back; snapping: values are rounded to whole units.
  ShakeTweener(Getter getter, Setter setter, float duration, Vector3 strength, int vibrato, float randomness,
               bool snapping, bool fade_out);

 protected:
  void Prepare() override;
  Vector3 ValueAt(float t, int increments) const override;

 private:
  Vector3 strength;
  int vibrato;
  float randomness;
  bool snapping;
  bool fade_out;
  std::vector<Vector3> offsets;  // at evenly spaced moments; the first and last are zero
};
