// The base of motions that are more than a straight line between two values (jumps, paths, shakes, punches):
// it reads a Vector3 through a getter when play starts and writes whatever the motion computes for each moment.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class MotionTweener : public Tween {
 public:
  using Getter = std::function<Vector3()>;
  using Setter = std::function<void(Vector3)>;

 protected:
  MotionTweener(Getter getter, Setter setter, float duration);

  // Set up from `start` (just read); called once.
  virtual void Prepare() {}
  // The value at eased fraction t after `increments` whole Incremental loops.
  virtual Vector3 ValueAt(float t, int increments) const = 0;

  Vector3 start;

 private:
  void OnStartup() final;
  void ApplyAt(int loop, double position, bool fire) final;
  void ReleaseTargets() final;

  Getter getter;
  Setter setter;
};
