// One running animation: its clock (delay, duration, loops, easing), its play state and its callbacks.
// Value tweeners, motions (jumps, paths, shakes) and Sequence derive from it and only say what a moment looks like.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;
using TweenCallback = std::function<void()>;

// How a loop follows the one before: from the start again, backwards, or onwards from where it ended.
enum class LoopType { Restart, Yoyo, Incremental };

// Made only through DOTween's builders (they register it with the TweenManager). Every setter returns the tween
// again so calls chain; once the tween is killed every call is accepted and does nothing.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  // --- settings ---
  TweenPtr SetEase(Ease ease);
  TweenPtr SetEase(Ease ease, float overshoot);  // overshoot: how far the Back curves swing past their ends
  TweenPtr SetEase(EaseFunction curve);
  // Seconds before the first loop; only before the tween starts (and before it joins a sequence).
  TweenPtr SetDelay(float seconds);
  // loops: -1 forever, 0 and 1 once; 2 with Yoyo is there and back. Only before the tween starts or is nested.
  TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the value read when the tween starts (after its delay).
  TweenPtr SetRelative(bool relative = true);
  // Swaps the ends: the target jumps to the given value at once and animates back to where it is now.
  // With relative (or SetRelative called before) the given value is an offset from the current one.
  TweenPtr From(bool relative = false);
  // Whether the tween is killed when it completes (default DOTween::default_auto_kill).
  TweenPtr SetAutoKill(bool auto_kill = true);
  // true: advanced by the unscaled frame time, so it keeps running while the game's time scale is 0.
  TweenPtr SetUpdate(bool ignore_time_scale);
  // The object it animates, for DOTween::Kill / Complete / IsTweening by target.
  TweenPtr SetId(const void* id);
  // The tween ends silently (no callbacks, no more setter calls) once this token has expired.
  TweenPtr SetLink(std::weak_ptr<void> token);
  TweenPtr OnStart(TweenCallback callback);         // once, when the first loop begins (after the delay)
  TweenPtr OnUpdate(TweenCallback callback);        // after every step that moved it
  TweenPtr OnStepComplete(TweenCallback callback);  // at the end of every loop
  TweenPtr OnComplete(TweenCallback callback);      // once, at the end of the last loop
  TweenPtr OnKill(TweenCallback callback);          // when killed (by Kill, auto-kill, KillAll), not on link expiry

  // --- control (ignored on a killed tween and on a tween inside a sequence, which its sequence drives) ---
  void Play();
  void Pause();
  void TogglePause();
  // Back to the start values and playing again, the delay included unless told otherwise.
  void Restart(bool include_delay = true);
  // Back to the start values and paused.
  void Rewind(bool include_delay = true);
  // Jumps to `seconds` of play time (loops included, delay excluded) as if played there; then paused unless and_play.
  void Goto(float seconds, bool and_play = false);
  // Jumps to the end and fires OnComplete once (then auto-kills). A tween that loops forever has no end: nothing.
  void Complete();
  // Stops it for good; with complete, Complete() first. A sequence's children end with it, without callbacks;
  // killing a tween inside a sequence only silences it (the sequence plays on without it).
  void Kill(bool complete = false);

  // --- state ---
  bool IsActive() const { return !killed; }
  bool IsPlaying() const { return !killed && playing && !complete; }
  bool IsComplete() const { return complete; }
  bool IsNested() const { return parent != nullptr; }
  // Play time so far (delay excluded); with include_loops false, the time within the current loop.
  float Elapsed(bool include_loops = true) const;
  // One loop's length, or all loops' (infinite for -1).
  float Duration(bool include_loops = true) const;
  float Delay() const { return static_cast<float>(delay); }
  int Loops() const { return loops; }
  int CompletedLoops() const { return completed_loops; }
  const void* Id() const { return id; }

 protected:
  Tween(bool is_sequence, double duration);

  // Reads the start values; called once, when play first reaches the tween.
  virtual void OnStartup() {}
  // Shows the moment `position` seconds into loop `loop` (fire: callbacks may run).
  virtual void ApplyAt(int loop, double position, bool fire) = 0;
  // From(): false when the kind has no meaning for it.
  virtual bool ApplyFrom(bool relative) { return false; }
  // After Restart/Rewind brought it back to its start.
  virtual void OnRewound() {}
  virtual void OnKilled() {}
  // Drops the getters, setters and children so nothing captured by them outlives the tween's use.
  virtual void ReleaseTargets() {}

  // The eased fraction of the way at that moment (a Yoyo loop runs the curve backwards).
  float EasedAt(int loop, double position) const;
  // How many whole changes an Incremental loop has added (0 for other loop types).
  int IncrementsAt(int loop) const { return loop_type == LoopType::Incremental ? loop : 0; }
  bool IsRelative() const { return relative; }
  bool IsStarted() const { return started; }
  bool IsKilled() const { return killed; }
  double LoopDuration() const { return duration; }
  void SetLoopDuration(double seconds) { duration = seconds; }
  unsigned GotoSerial() const { return goto_serial; }
  void Fire(const TweenCallback& callback);
  // Seconds this tween takes inside a sequence: its delay and all its loops.
  double Span() const;

 private:
  friend class TweenManager;
  friend class Sequence;

  TweenPtr Self() { return shared_from_this(); }
  bool Editable() const { return !killed && !started && parent == nullptr; }
  bool LinkExpired() const { return has_link && link.expired(); }
  double FullDuration() const;
  void Step(double dt);
  void GotoElapsed(double to, bool fire);
  void SequenceGoto(double local, bool fire);
  void BackToStart(bool include_delay, bool play);
  void KillSilently();
  void Release();

  bool is_sequence;
  Ease ease;
  float overshoot = DEFAULT_OVERSHOOT;
  EaseFunction custom_ease;
  double duration;
  double delay = 0;
  int loops = 1;
  LoopType loop_type = LoopType::Restart;
  bool relative = false;
  bool auto_kill;
  bool ignore_time_scale = false;
  const void* id = nullptr;
  bool has_link = false;
  std::weak_ptr<void> link;

  TweenCallback on_start, on_update, on_step_complete, on_complete, on_kill;

  Sequence* parent = nullptr;
  bool started = false;
  bool playing = true;
  bool complete = false;
  bool killed = false;
  bool released = false;
  double delay_elapsed = 0;
  double elapsed = 0;         // play time, loops included
  int completed_loops = 0;
  double sequence_local = -1; // where its sequence last put it (delay included); -1 = never
  unsigned goto_serial = 0;   // bumped by every jump, so a callback that moves the tween stops the old jump
  std::size_t slot = static_cast<std::size_t>(-1);  // its place in the manager's active list, when there
};
