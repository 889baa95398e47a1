/*
 * Reads the start once, then writes each computed value through the setter.
 */
#include "engine/tween/MotionTweener.h"

MotionTweener::MotionTweener(Getter getter, Setter setter, float duration)
    : Tween(false, duration), getter(std::move(getter)), setter(std::move(setter)) {}

void MotionTweener::OnStartup() {
  // Prepare builds on start, so the getter must run first.
  start = getter();
  Prepare();
}

void MotionTweener::ApplyAt(int loop, double position, bool) {
  setter(ValueAt(EasedAt(loop, position), IncrementsAt(loop)));
}

void MotionTweener::ReleaseTargets() {
  getter = nullptr;
  setter = nullptr;
}
