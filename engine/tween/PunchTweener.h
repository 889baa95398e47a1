// A punch: the target is pushed by `punch` and springs back through smaller and smaller swings to exactly where
// it began (a button's press bounce). elasticity 0..1 sets how far the swings reach past the start.
#pragma once

#include "engine/tween/MotionTweener.h"

class PunchTweener : public MotionTweener {
 public:
  // vibrato: swings per second (at least one).
  PunchTweener(Getter getter, Setter setter, Vector3 punch, float duration, int vibrato, float elasticity);

 protected:
  Vector3 ValueAt(float t, int increments) const override;

 private:
  Vector3 punch;
  int swings;
  float elasticity;
};
