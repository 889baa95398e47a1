/*
 * Holds a tween's settings, its playback controls and the clock that moves it. Step, for a tween
 * playing by itself, and SequenceGoto, for a child, both end in GotoElapsed, as do Goto, Complete
 * and Restart. GotoElapsed turns a total time into a loop and a position, stores them, has ApplyAt
 * write the values and then fires callbacks. Ending has two stages: killing marks the tween and
 * takes it from the manager, while Release later drops its callbacks and targets.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/DOTween.h"
#include "engine/tween/TweenManager.h"

namespace {
// Frame times are floats: ten steps of 0.1 s may add up to a hair under 1 s. Anything this close to a
// boundary counts as having reached it, so a 1 s tween stepped by 0.1 s ends on the tenth step.
constexpr double TIME_EPSILON = 1e-5;
}  // namespace

// The defaults are copied here, so changing them later leaves existing tweens as they are.
Tween::Tween(bool is_sequence, double duration)
    : is_sequence(is_sequence),
      ease(is_sequence ? Ease::Linear : DOTween::default_ease),
      duration(std::max(0.0, duration)),
      auto_kill(DOTween::default_auto_kill) {}

// --- settings ---

TweenPtr Tween::SetEase(Ease value) {
  if (!killed) {
    ease = value;
    // EasedAt prefers a custom curve, so it must go for the new ease to show.
    custom_ease = nullptr;
  }
  return Self();
}

TweenPtr Tween::SetEase(Ease value, float overshoot_value) {
  if (!killed) overshoot = overshoot_value;
  return SetEase(value);
}

TweenPtr Tween::SetEase(EaseFunction curve) {
  if (!killed) custom_ease = std::move(curve);
  return Self();
}

TweenPtr Tween::SetDelay(float seconds) {
  if (Editable()) {
    delay = std::max(0.0f, seconds);
  } else if (!killed) {
    DOTween::Warn("SetDelay ignored: the tween has already started or belongs to a sequence");
  }
  return Self();
}

TweenPtr Tween::SetLoops(int count, LoopType type) {
  if (Editable()) {
    // Any negative count becomes -1, meaning endless, and 0 becomes one loop.
    loops = count < 0 ? -1 : std::max(1, count);
    loop_type = type;
  } else if (!killed) {
    DOTween::Warn("SetLoops ignored: the tween has already started or belongs to a sequence");
  }
  return Self();
}

TweenPtr Tween::SetRelative(bool value) {
  if (!killed && !started) relative = value;
  return Self();
}

TweenPtr Tween::From(bool relative_from) {
  if (killed) return Self();
  if (started) {
    DOTween::Warn("From ignored: the tween has already started");
    return Self();
  }
  // Checked first because ApplyFrom may run the setter, which would write to an object that is
  // gone.
  if (LinkExpired()) {
    KillSilently();
    return Self();
  }
  TweenManager::Lock lock;  // the setter is outside code
  if (!ApplyFrom(relative || relative_from)) DOTween::Warn("From has no meaning for this kind of tween");
  return Self();
}

TweenPtr Tween::SetAutoKill(bool value) {
  if (!killed) auto_kill = value;
  return Self();
}

TweenPtr Tween::SetUpdate(bool value) {
  if (!killed) ignore_time_scale = value;
  return Self();
}

TweenPtr Tween::SetId(const void* value) {
  if (!killed) id = value;
  return Self();
}

TweenPtr Tween::SetLink(std::weak_ptr<void> token) {
  if (!killed) {
    link = std::move(token);
    // An empty weak_ptr also counts as expired, so the flag tells an unlinked tween from one whose
    // object has died.
    has_link = true;
  }
  return Self();
}

TweenPtr Tween::OnStart(TweenCallback callback) {
  if (!killed) on_start = std::move(callback);
  return Self();
}

TweenPtr Tween::OnUpdate(TweenCallback callback) {
  if (!killed) on_update = std::move(callback);
  return Self();
}

TweenPtr Tween::OnStepComplete(TweenCallback callback) {
  if (!killed) on_step_complete = std::move(callback);
  return Self();
}

TweenPtr Tween::OnComplete(TweenCallback callback) {
  if (!killed) on_complete = std::move(callback);
  return Self();
}

TweenPtr Tween::OnKill(TweenCallback callback) {
  if (!killed) on_kill = std::move(callback);
  return Self();
}

// --- control ---
// Every entry point that can run outside code holds a Lock (and a reference to the tween) for its whole run:
// nothing is released or dropped while a callback or setter of ours is still on the stack.

void Tween::Play() {
  if (!killed && !parent) playing = true;
}

void Tween::Pause() {
  if (!killed && !parent) playing = false;
}

void Tween::TogglePause() {
  if (!killed && !parent) playing = !playing;
}

void Tween::Restart(bool include_delay) { BackToStart(include_delay, true); }

void Tween::Rewind(bool include_delay) { BackToStart(include_delay, false); }

void Tween::BackToStart(bool include_delay, bool play) {
  if (killed || parent) return;
  const TweenPtr keep = Self();
  TweenManager::Lock lock;
  delay_elapsed = include_delay ? 0 : delay;
  if (started) {
    // Writes the start values without callbacks. It comes before OnRewound because ApplyAt stores
    // a sequence's position, which OnRewound then resets.
    GotoElapsed(0, false);
    if (killed) return;
    OnRewound();
  }
  complete = false;
  playing = play;
}

void Tween::Goto(float seconds, bool and_play) {
  if (killed || parent) return;
  const TweenPtr keep = Self();
  TweenManager::Lock lock;
  delay_elapsed = delay;
  GotoElapsed(std::max(0.0f, seconds), true);
  if (!killed) playing = and_play;
}

void Tween::Complete() {
  if (killed || parent || loops < 0 || complete) return;
  const TweenPtr keep = Self();
  TweenManager::Lock lock;
  delay_elapsed = delay;
  GotoElapsed(FullDuration(), true);
}

void Tween::Kill(bool complete_first) {
  if (killed) return;
  const TweenPtr keep = Self();
  TweenManager::Lock lock;
  if (complete_first) Complete();
  if (killed) return;  // completing auto-killed it, or a callback did
  // Set before any outside code runs, so a Kill from inside on_kill returns at once and the
  // callback fires a single time.
  killed = true;
  playing = false;
  TweenManager::Instance().OnLeaving(this);
  OnKilled();
  Fire(on_kill);
}

void Tween::KillSilently() {
  if (killed) return;
  killed = true;
  playing = false;
  TweenManager::Instance().OnLeaving(this);
  OnKilled();
}

// Clearing the callbacks also breaks reference cycles, such as an on_complete that captured a
// handle to its own tween. The guard makes a second call harmless, so the manager is told once.
void Tween::Release() {
  if (released) return;
  released = true;
  on_start = on_update = on_step_complete = on_complete = on_kill = nullptr;
  custom_ease = nullptr;
  link.reset();
  ReleaseTargets();
  TweenManager::Instance().OnReleased(is_sequence);
}

// --- state ---

float Tween::Elapsed(bool include_loops) const {
  if (include_loops || duration <= 0) return static_cast<float>(elapsed);
  // After three 2 s loops the subtraction below would give 6 - 3 * 2 = 0, though the tween rests
  // at the end of its last loop.
  if (complete) return static_cast<float>(duration);
  return static_cast<float>(elapsed - completed_loops * duration);
}

float Tween::Duration(bool include_loops) const {
  return static_cast<float>(include_loops ? FullDuration() : duration);
}

double Tween::FullDuration() const {
  return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
}

// The time a parent sequence reserves: a 0.5 s delay and three 1 s loops make 3.5, the delay
// counting once. An endless tween counts one loop, to stay finite.
double Tween::Span() const { return delay + (loops < 0 ? duration : duration * loops); }

float Tween::EasedAt(int loop, double position) const {
  float t = duration > 0 ? static_cast<float>(position / duration) : 1.0f;
  // Mirrored before easing, so the way back retraces the same curve: a quarter into loop 1,
  // OutQuad is read at 0.75 and gives 0.9375.
  if (loop_type == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  if (custom_ease) return custom_ease(t);
  return EaseEvaluate(DOTween::reduce_motion ? WithoutOvershoot(ease) : ease, t, overshoot);
}

void Tween::Fire(const TweenCallback& callback) {
  if (callback) callback();
}

// --- the clock ---

void Tween::Step(double dt) {
  if (delay_elapsed < delay) {
    delay_elapsed += dt;
    if (delay_elapsed < delay - TIME_EPSILON) return;
    // With a 0.5 s delay and 0.2 s frames, the third frame reaches 0.6 and passes the spare 0.1 on
    // to the tween.
    dt = std::max(0.0, delay_elapsed - delay);  // what is left of this frame after the delay ran out
    delay_elapsed = delay;
  }
  GotoElapsed(elapsed + dt, true);
}

void Tween::SequenceGoto(double local, bool fire) {
  if (killed) return;
  sequence_local = local;
  // Local time includes the child's delay: at 0.2 with a 0.5 s delay this is -0.3, so the child is
  // still waiting.
  double to = local - delay;
  if (to < 0) {
    if (!started) return;  // still waiting in its delay
    to = 0;                // played back into its delay: rests on its start values
  }
  GotoElapsed(to, fire);
}

void Tween::GotoElapsed(double to, bool fire) {
  if (killed) return;
  if (LinkExpired()) {
    KillSilently();
    return;
  }
  const unsigned serial = ++goto_serial;
  // A callback that kills, restarts or moves this tween ends this jump: the newer state wins.
  auto interrupted = [&] { return killed || serial != goto_serial; };
  if (!started) {
    // Set before OnStartup, so a getter that moves this tween cannot start it twice.
    started = true;
    OnStartup();
    if (fire) {
      Fire(on_start);
      if (interrupted()) return;
    }
  }

  to = std::max(0.0, to);
  const bool done = loops >= 0 && to >= FullDuration() - TIME_EPSILON;
  int loop = 0;
  double position = 0;
  int finished_loops = 0;
  if (done) {
    // Snapped to the exact end and kept in the last loop: three 1 s loops finish as loop 2 at
    // position 1, not loop 3 at 0.
    to = FullDuration();
    loop = loops - 1;
    position = duration;
    finished_loops = loops;
  } else if (duration > 0) {
    double whole = std::floor(to / duration);
    position = to - whole * duration;
    if (position > duration - TIME_EPSILON) {  // on a loop boundary: the next loop begins
      whole += 1;
      position = 0;
    }
    // Capped before the cast, as a larger double would not fit an int when an endless tween has
    // tiny loops.
    loop = static_cast<int>(std::min(whole, 1e9));
    finished_loops = loop;
  }
  const int crossed = finished_loops - completed_loops;
  // Stored before ApplyAt, so callbacks read the new state and a jump made inside one is not
  // overwritten by this older one.
  elapsed = to;
  completed_loops = finished_loops;
  complete = done;

  ApplyAt(loop, position, fire);
  if (interrupted() || !fire) return;
  Fire(on_update);
  if (interrupted()) return;
  // Going from 0.9 to 3.1 over 1 s loops crosses three ends and fires three times, though the
  // value was written once. After a backward jump crossed is negative and nothing fires.
  for (int i = 0; i < crossed; ++i) {
    Fire(on_step_complete);
    if (interrupted()) return;
  }
  // Moving to the end again while already there crosses no loop, so on_complete does not repeat.
  if (done && crossed > 0) {
    Fire(on_complete);
    if (interrupted()) return;
    // Children are spared, because a looping or rewound parent must be able to play them again.
    if (auto_kill && !parent) Kill();
  }
}
