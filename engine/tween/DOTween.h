// The tweening library's front door: builders for every kind of tween, the per-frame Update, the operations on
// tweens by target, and the library-wide defaults. Everything here is static; the TweenManager holds the state.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/PathTweener.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

class DOTween {
 public:
  // The easing of new tweeners (sequences start Linear); Clear() puts it back to OutQuad.
  static inline Ease default_ease = Ease::OutQuad;
  static inline bool default_auto_kill = true;
  // Calm motion, for players who ask for it: shakes and punches leave their target where it is, and the
  // curves that swing past their ends play as plain ones. Read while tweens play, so a change shows at once.
  static inline bool reduce_motion = false;
  // Where the library's warnings go (capacity exceeded, refused edits). Empty: standard error.
  static inline std::function<void(const std::string&)> on_warning;

  // --- builders: each returns a playing tween that takes its first step on the next Update ---
  static TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static TweenPtr To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                     float duration);
  static TweenPtr To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                     float duration);
  static TweenPtr To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  // Whole numbers (counters): interpolated, then rounded to the nearest.
  static TweenPtr ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
  // num_jumps hops of height jump_power on the way to end (SetRelative: end is an offset).
  static TweenPtr Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float jump_power, int num_jumps, float duration);
  // From the current value through the waypoints (SetRelative: waypoints are offsets from the start).
  static TweenPtr Path(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
                       int resolution = 10);
  static TweenPtr Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                        Vector3 strength, int vibrato = 10, float randomness = 90, bool snapping = false,
                        bool fade_out = true);
  static TweenPtr Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                        float duration, int vibrato = 10, float elasticity = 1);
  static SequencePtr Sequence();
  // Calls `callback` after `delay` seconds, real time by default (unaffected by the time scale).
  static TweenPtr DelayedCall(float delay, TweenCallback callback, bool ignore_time_scale = true);

  // --- the frame ---
  static void Update(float dt, float unscaled_dt);

  // --- by target (top-level tweens whose SetId is `target`); each returns how many it affected ---
  static int Kill(const void* target, bool complete = false);
  static int Complete(const void* target);
  static int Pause(const void* target);
  static int Play(const void* target);
  static bool IsTweening(const void* target, bool playing_only = false);
  static int KillAll(bool complete = false);
  // Kills everything without callbacks and restores the defaults (capacity, easing, auto-kill, random seed).
  static void Clear();

  // --- storage ---
  // Room for this many tweeners and sequences at once; more still work, with one warning, and the room grows.
  static void SetTweensCapacity(int tweeners, int sequences);
  static void SetRandomSeed(unsigned seed);
  static int TotalActiveTweens();
  static int TotalPlayingTweens();

  static void Warn(const std::string& message);
};
