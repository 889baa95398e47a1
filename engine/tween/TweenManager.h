// The registry of running tweens: it owns every top-level tween and sequence, steps them each frame with the
// time it is given, finds them by target, and keeps their storage within the configured capacity.
#pragma once

#include <random>
#include <vector>

#include "engine/tween/Tween.h"

class TweenManager {
 public:
  // While any Lock is held the lists of tweens do not change: new tweens wait in a pending list and killed ones
  // stay where they are. The last Lock to go drops the killed tweens and moves the pending ones in.
  class Lock {
   public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
  };

  static TweenManager& Instance();

  // Takes a freshly built tween. It gets its first step from the next Update.
  void Add(TweenPtr tween);
  // Advances every playing top-level tween: by dt, or by unscaled_dt for those that ignore the time scale.
  // A tween created by a callback during Update waits for the next Update. Calls made from inside it are ignored.
  void Update(float dt, float unscaled_dt);

  // The by-target operations look at top-level tweens only (a sequence's children belong to it); id null matches none.
  int Kill(const void* id, bool complete);
  int Complete(const void* id);
  int Pause(const void* id);
  int Play(const void* id);
  bool IsTweening(const void* id, bool playing_only) const;
  int KillAll(bool complete);
  // Kills everything silently and drops it (at once unless a Lock is held); capacity and random seed go back
  // to their defaults.
  void Clear();

  void SetCapacity(int tweeners, int sequences);
  int TweenerCapacity() const { return tweener_capacity; }
  int SequenceCapacity() const { return sequence_capacity; }
  // Tweens alive at the top level (pending ones included); and all tweeners / sequences not yet dropped.
  int ActiveCount() const;
  int PlayingCount() const;
  int TweenerCount() const { return live_tweeners; }
  int SequenceCount() const { return live_sequences; }

  // The random source of shakes; reseeded by DOTween::SetRandomSeed so a run can be repeated.
  std::minstd_rand& Random() { return random; }

  // The tween is killed, or a sequence took it: the manager drops it at the next Flush.
  void OnLeaving(const Tween* tween) {
    dirty = true;
    if (tween->slot < active.size() && active[tween->slot].get() == tween && tween->slot < first_leaving)
      first_leaving = tween->slot;
  }
  void OnReleased(bool is_sequence);

 private:
  TweenManager();
  void Flush();
  template <class Visit>
  int ForEachAlive(const void* id, bool any_id, Visit visit);

  std::vector<TweenPtr> active;
  std::vector<TweenPtr> pending;    // created while the lists were locked
  std::vector<TweenPtr> graveyard;  // killed ones on their way out, released after the lists are consistent
  int lock_depth = 0;
  bool updating = false;
  bool dirty = false;
  // The first place in `active` that may hold a tween to drop; every place before it holds a live one.
  std::size_t first_leaving = static_cast<std::size_t>(-1);
  int tweener_capacity = 0;
  int sequence_capacity = 0;
  int live_tweeners = 0;
  int live_sequences = 0;
  bool capacity_warned = false;
  std::minstd_rand random;
};
