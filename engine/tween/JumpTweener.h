// A hop (or several) to an end point: x and z travel the straight line with the tween's easing, and y follows
// the line plus a parabola of height `power` per jump, so a coin arcs up and lands exactly on its spot.
#pragma once

#include "engine/tween/MotionTweener.h"

class JumpTweener : public MotionTweener {
 public:
  JumpTweener(Getter getter, Setter setter, Vector3 end, float power, int jumps, float duration);

 protected:
  void Prepare() override;
  Vector3 ValueAt(float t, int increments) const override;

 private:
  float HopAt(float t) const;

  Vector3 end_input;
  Vector3 end;
  float power;
  int jumps;
};
