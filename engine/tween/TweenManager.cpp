/*
 * Keeps running tweens in one list, steps them and drops killed ones without disturbing a pass
 * over that list. Passes that can run callbacks hold a Lock, so new tweens gather in pending and
 * killed ones stay put until the outermost Lock goes and Flush tidies up. A killed tween then
 * passes through graveyard and is released last, when both lists are consistent again.
 */
#include "engine/tween/TweenManager.h"

#include <string>

#include "engine/tween/DOTween.h"

namespace {
constexpr int DEFAULT_TWEENERS = 200;
constexpr int DEFAULT_SEQUENCES = 50;
constexpr unsigned DEFAULT_SEED = 20240501;
}  // namespace

TweenManager::Lock::Lock() { ++Instance().lock_depth; }

// The depth counts nested Locks, so a Kill called from a callback inside Update leaves the
// flushing to Update's own Lock.
TweenManager::Lock::~Lock() {
  TweenManager& manager = Instance();
  if (--manager.lock_depth == 0 && manager.dirty) manager.Flush();
}

TweenManager& TweenManager::Instance() {
  // Never destroyed: tweens still alive at exit must not outlive their manager.
  static TweenManager* const instance = new TweenManager();
  return *instance;
}

TweenManager::TweenManager() : random(DEFAULT_SEED) { SetCapacity(DEFAULT_TWEENERS, DEFAULT_SEQUENCES); }

void TweenManager::SetCapacity(int tweeners, int sequences) {
  // At least 1, because Add grows a capacity by doubling and 0 would stay 0.
  tweener_capacity = std::max(1, tweeners);
  sequence_capacity = std::max(1, sequences);
  capacity_warned = false;
  const size_t slots = static_cast<size_t>(tweener_capacity) + sequence_capacity;
  active.reserve(slots);
  pending.reserve(slots / 4 + 8);
  graveyard.reserve(slots);
}

void TweenManager::Add(TweenPtr tween) {
  const bool is_sequence = tween->is_sequence;
  int& live = is_sequence ? live_sequences : live_tweeners;
  int& capacity = is_sequence ? sequence_capacity : tweener_capacity;
  // With the default capacity the 201st live tweener warns with the old figure of 200, then
  // doubles it to 400; later overruns double silently until SetCapacity rearms the warning.
  if (++live > capacity) {
    if (!capacity_warned) {
      capacity_warned = true;
      DOTween::Warn("tween capacity of " + std::to_string(tweener_capacity) + " tweeners and " +
                    std::to_string(sequence_capacity) + " sequences exceeded (" + std::to_string(live_tweeners) +
                    " tweeners, " + std::to_string(live_sequences) +
                    " sequences alive); storage grows, raise DOTween::SetTweensCapacity to avoid it");
    }
    capacity *= 2;
    active.reserve(static_cast<size_t>(tweener_capacity) + sequence_capacity);
  }
  if (lock_depth > 0) {
    pending.push_back(std::move(tween));
    // Makes the last Lock run Flush, which gives the tween its slot; until then OnLeaving finds no
    // place for it in active.
    dirty = true;
  } else {
    tween->slot = active.size();
    active.push_back(std::move(tween));
  }
}

void TweenManager::OnReleased(bool is_sequence) { --(is_sequence ? live_sequences : live_tweeners); }

void TweenManager::Update(float dt, float unscaled_dt) {
  if (updating) return;
  Lock lock;
  updating = true;
  // Callbacks cannot change `active` while the Lock is held, so its size and elements are stable here.
  const size_t count = active.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* tween = active[i].get();
    if (tween->killed || tween->parent) continue;
    // Tested before the playing check, so a paused or completed tween goes too once its link has
    // expired.
    if (tween->LinkExpired()) {
      tween->KillSilently();
      continue;
    }
    if (!tween->playing || tween->complete) continue;
    tween->Step(tween->ignore_time_scale ? unscaled_dt : dt);
  }
  updating = false;
}

void TweenManager::Flush() {
  ++lock_depth;  // releasing runs destructors of captured objects, which may call back into us
  dirty = false;
  // Only the places from the first tween told to leave on can change: a kill near the end of a long list
  // costs the tail, not the list.
  size_t kept = std::min(first_leaving, active.size());
  first_leaving = static_cast<size_t>(-1);
  // With A, B, C, D active and B killed, the pass starts at place 1, moves C to 1 and D to 2, and
  // the list shrinks to three.
  for (size_t i = kept; i < active.size(); ++i) {
    Tween* tween = active[i].get();
    if (tween->killed) {
      tween->slot = static_cast<size_t>(-1);
      graveyard.push_back(std::move(active[i]));
    } else if (tween->parent) {
      tween->slot = static_cast<size_t>(-1);
      active[i].reset();  // its sequence owns it now
    } else {
      if (kept != i) active[kept] = std::move(active[i]);
      tween->slot = kept;
      ++kept;
    }
  }
  active.resize(kept);
  for (TweenPtr& tween : pending) {
    // Killed before it ever reached active, so it goes straight to release; one taken by a
    // sequence is dropped by the clear below.
    if (tween->killed) {
      graveyard.push_back(std::move(tween));
    } else if (!tween->parent) {
      tween->slot = active.size();
      active.push_back(std::move(tween));
    }
  }
  pending.clear();
  // Runs after pending is emptied, so a tween created by a destructor here waits in a fresh list,
  // and dirty brings another Flush for it.
  for (size_t i = 0; i < graveyard.size(); ++i) graveyard[i]->Release();
  graveyard.clear();
  if (--lock_depth == 0 && dirty) Flush();
}

template <class Visit>
int TweenManager::ForEachAlive(const void* id, bool any_id, Visit visit) {
  if (!any_id && id == nullptr) return 0;
  Lock lock;
  int count = 0;
  // Indexes, not iterators: a callback may append to `pending` (never to `active`, which is locked).
  for (std::vector<TweenPtr>* list : {&active, &pending}) {
    // Read when the list's turn comes: a tween that a callback creates during the active pass is
    // still visited under pending, one created during the pending pass is not.
    const size_t size = list->size();
    for (size_t i = 0; i < size; ++i) {
      Tween* tween = (*list)[i].get();
      if (tween->killed || tween->parent || (!any_id && tween->id != id)) continue;
      if (visit(*tween)) ++count;
    }
  }
  return count;
}

int TweenManager::Kill(const void* id, bool complete) {
  return ForEachAlive(id, false, [&](Tween& t) {
    t.Kill(complete);
    return true;
  });
}

int TweenManager::Complete(const void* id) {
  return ForEachAlive(id, false, [](Tween& t) {
    // Read first, since Complete changes the state; an endless tween (loops -1) is left uncounted.
    const bool can = !t.complete && t.loops >= 0;
    t.Complete();
    return can;
  });
}

int TweenManager::Pause(const void* id) {
  return ForEachAlive(id, false, [](Tween& t) {
    const bool was = t.playing;
    t.Pause();
    return was;
  });
}

int TweenManager::Play(const void* id) {
  return ForEachAlive(id, false, [](Tween& t) {
    const bool was = t.playing;
    t.Play();
    return !was;
  });
}

bool TweenManager::IsTweening(const void* id, bool playing_only) const {
  if (id == nullptr) return false;
  for (const std::vector<TweenPtr>* list : {&active, &pending}) {
    for (const TweenPtr& tween : *list) {
      if (tween->killed || tween->parent || tween->id != id) continue;
      if (!playing_only || tween->IsPlaying()) return true;
    }
  }
  return false;
}

int TweenManager::KillAll(bool complete) {
  return ForEachAlive(nullptr, true, [&](Tween& t) {
    t.Kill(complete);
    return true;
  });
}

void TweenManager::Clear() {
  {
    Lock lock;
    for (std::vector<TweenPtr>* list : {&active, &pending}) {
      // The size is read on every turn, so tweens added to pending while others die are killed as
      // well.
      for (size_t i = 0; i < list->size(); ++i) (*list)[i]->KillSilently();
    }
    dirty = true;
  }
  SetCapacity(DEFAULT_TWEENERS, DEFAULT_SEQUENCES);
  random.seed(DEFAULT_SEED);
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (const std::vector<TweenPtr>* list : {&active, &pending}) {
    for (const TweenPtr& tween : *list) count += !tween->killed && !tween->parent;
  }
  return count;
}

int TweenManager::PlayingCount() const {
  int count = 0;
  for (const std::vector<TweenPtr>* list : {&active, &pending}) {
    for (const TweenPtr& tween : *list) count += !tween->parent && tween->IsPlaying();
  }
  return count;
}
