/*
 * Turns each builder call into a concrete tween object and hands it to the single TweenManager,
 * which holds the running tweens. The remaining calls mostly forward to that manager, so ids,
 * counts and updates all refer to one shared set. What lives outside it are the static defaults
 * and the warning handler declared in the class. Tweens move when Update is called, so the game
 * has to call it each frame.
 */
#include "engine/tween/DOTween.h"

#include <cstdio>

#include "engine/tween/JumpTweener.h"
#include "engine/tween/PunchTweener.h"
#include "engine/tween/ShakeTweener.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

namespace {

// Adds the tween and returns the same pointer with its concrete type. That lets Sequence() return
// a SequencePtr, on which DelayedCall can append, while the other builders convert the result to
// TweenPtr.
template <class T>
std::shared_ptr<T> Register(std::shared_ptr<T> tween) {
  TweenManager::Instance().Add(tween);
  return tween;
}

}  // namespace

TweenPtr DOTween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return Register(std::make_shared<Tweener<float>>(std::move(getter), std::move(setter), end, duration));
}

TweenPtr DOTween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                     float duration) {
  return Register(std::make_shared<Tweener<Vector2>>(std::move(getter), std::move(setter), end, duration));
}

TweenPtr DOTween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                     float duration) {
  return Register(std::make_shared<Tweener<Vector3>>(std::move(getter), std::move(setter), end, duration));
}

TweenPtr DOTween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return Register(std::make_shared<Tweener<Color>>(std::move(getter), std::move(setter), end, duration));
}

// Whole numbers need this name: an int getter also fits std::function<float()>, so To would accept
// it with a float end and an int setter would then cut 2.7 down to 2 instead of getting 3.
TweenPtr DOTween::ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
  return Register(std::make_shared<Tweener<int>>(std::move(getter), std::move(setter), end, duration));
}

TweenPtr DOTween::Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float jump_power, int num_jumps, float duration) {
  return Register(std::make_shared<JumpTweener>(std::move(getter), std::move(setter), end, jump_power, num_jumps,
                                                duration));
}

TweenPtr DOTween::Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
  return Register(std::make_shared<PathTweener>(std::move(getter), std::move(setter), std::move(waypoints),
                                                duration, type, resolution));
}

// Here duration comes before the strength vector, while Punch takes its vector first.
TweenPtr DOTween::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                        Vector3 strength, int vibrato, float randomness, bool snapping, bool fade_out) {
  return Register(std::make_shared<ShakeTweener>(std::move(getter), std::move(setter), duration, strength, vibrato,
                                                 randomness, snapping, fade_out));
}

TweenPtr DOTween::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                        float duration, int vibrato, float elasticity) {
  return Register(
      std::make_shared<PunchTweener>(std::move(getter), std::move(setter), punch, duration, vibrato, elasticity));
}

// The leading :: is needed because inside DOTween the plain name Sequence means this function, not
// the class.
SequencePtr DOTween::Sequence() { return Register(std::make_shared<::Sequence>()); }

// The result is an ordinary sequence, so killing it before the delay is over cancels the call. It
// has no id until the caller sets one, so Kill by target does not find it before that.
TweenPtr DOTween::DelayedCall(float delay, TweenCallback callback, bool ignore_time_scale) {
  // A step callback, so a caller's own OnComplete does not replace the call.
  SequencePtr sequence = Sequence()->AppendInterval(delay);
  return sequence->OnStepComplete(std::move(callback))->SetUpdate(ignore_time_scale);
}

// Both times are passed on because tweens set to ignore the time scale need the unscaled one, for
// instance while the game is paused with dt at 0.
void DOTween::Update(float dt, float unscaled_dt) { TweenManager::Instance().Update(dt, unscaled_dt); }

int DOTween::Kill(const void* target, bool complete) { return TweenManager::Instance().Kill(target, complete); }

int DOTween::Complete(const void* target) { return TweenManager::Instance().Complete(target); }

int DOTween::Pause(const void* target) { return TweenManager::Instance().Pause(target); }

int DOTween::Play(const void* target) { return TweenManager::Instance().Play(target); }

bool DOTween::IsTweening(const void* target, bool playing_only) {
  return TweenManager::Instance().IsTweening(target, playing_only);
}

int DOTween::KillAll(bool complete) { return TweenManager::Instance().KillAll(complete); }

// The manager's state goes first, then the two defaults kept here. reduce_motion and on_warning
// are left as they are, so a player's choice of calm motion survives a Clear.
void DOTween::Clear() {
  TweenManager::Instance().Clear();
  default_ease = Ease::OutQuad;
  default_auto_kill = true;
}

void DOTween::SetTweensCapacity(int tweeners, int sequences) {
  TweenManager::Instance().SetCapacity(tweeners, sequences);
}

// All draws share the manager's one generator, so a seed repeats a run only if the numbers are
// drawn in the same order.
void DOTween::SetRandomSeed(unsigned seed) { TweenManager::Instance().Random().seed(seed); }

int DOTween::TotalActiveTweens() { return TweenManager::Instance().ActiveCount(); }

int DOTween::TotalPlayingTweens() { return TweenManager::Instance().PlayingCount(); }

// A handler gets the bare message; the "tween: " prefix is added just for standard error.
void DOTween::Warn(const std::string& message) {
  if (on_warning) {
    on_warning(message);
  } else {
    std::fprintf(stderr, "tween: %s\n", message.c_str());
  }
}
