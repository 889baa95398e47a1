/*
 * Builds a timeline of child tweens and callbacks, then plays it by moving the children to their
 * own local times. An added tween or callback passes CanEdit, a tween also Adopt, and Place keeps
 * the items sorted by start. ApplyAt turns a loop and position into a local time, and Drive walks
 * the items from the old time to the new. When a callback kills or moves the sequence, Drive
 * returns false and ApplyAt leaves the stored position to the newer jump.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/tween/DOTween.h"
#include "engine/tween/TweenManager.h"

Sequence::Sequence() : Tween(true, 0) {}

SequencePtr Sequence::SelfSequence() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

// A nested sequence is closed because its parent read Span when placing it, and growing later
// would make the parent's timeline wrong. A killed one refuses without a warning.
bool Sequence::CanEdit(const char* what) const {
  if (IsKilled()) return false;
  if (IsStarted() || IsNested()) {
    DOTween::Warn(std::string(what) + " ignored: the sequence has already started or is nested in another");
    return false;
  }
  return true;
}

bool Sequence::Adopt(const TweenPtr& tween) {
  if (!tween || tween->IsKilled()) {
    DOTween::Warn("a missing or killed tween cannot join a sequence");
    return false;
  }
  if (tween->IsNested() || tween->IsStarted()) {
    DOTween::Warn("a tween that has started or belongs to a sequence cannot join another sequence");
    return false;
  }
  for (const Tween* up = this; up != nullptr; up = up->parent) {
    if (up == tween.get()) {
      DOTween::Warn("a sequence cannot contain itself");
      return false;
    }
  }
  // Changed before Place reads Span: with one loop the child has a finite end that it can reach
  // and complete at.
  if (tween->loops < 0) {
    DOTween::Warn("a tween looping forever cannot be nested: it plays one loop inside the sequence");
    tween->loops = 1;
  }
  // From here the child's own Play, Pause, Goto, Restart and Complete return at once, since they
  // test parent; Kill still works.
  tween->parent = this;
  TweenManager::Instance().OnLeaving(tween.get());  // the manager lets go of it
  return true;
}

// Equal starts keep their order of addition, because upper_bound lands after them; before_equal
// lands in front, for prepends. The length never shrinks here: a 0.5 s child at 1 leaves a 3 s
// sequence at 3, but at 2.8 it makes it 3.3.
void Sequence::Place(double at, Item item, bool before_equal) {
  const auto pos = before_equal
                       ? std::lower_bound(items.begin(), items.end(), at,
                                          [](const Item& i, double t) { return i.start < t; })
                       : std::upper_bound(items.begin(), items.end(), at,
                                          [](double t, const Item& i) { return t < i.start; });
  const double span = item.tween ? item.tween->Span() : 0;
  item.start = at;
  items.insert(pos, std::move(item));
  SetLoopDuration(std::max(LoopDuration(), at + span));
  last_insert = at;
}

void Sequence::Shift(double seconds) {
  for (Item& item : items) item.start += seconds;
  SetLoopDuration(LoopDuration() + seconds);
}

SequencePtr Sequence::Append(TweenPtr tween) {
  if (CanEdit("Append") && Adopt(tween)) Place(LoopDuration(), Item{0, std::move(tween), nullptr}, false);
  return SelfSequence();
}

SequencePtr Sequence::Prepend(TweenPtr tween) {
  if (CanEdit("Prepend") && Adopt(tween)) {
    // Room is made before placing: a 0.5 s child prepended to a 2 s sequence moves everything by
    // 0.5, then takes time 0.
    Shift(tween->Span());
    Place(0, Item{0, std::move(tween), nullptr}, true);
  }
  return SelfSequence();
}

SequencePtr Sequence::Join(TweenPtr tween) {
  if (CanEdit("Join") && Adopt(tween)) Place(last_insert, Item{0, std::move(tween), nullptr}, false);
  return SelfSequence();
}

SequencePtr Sequence::Insert(float at, TweenPtr tween) {
  if (CanEdit("Insert") && Adopt(tween)) Place(std::max(0.0f, at), Item{0, std::move(tween), nullptr}, false);
  return SelfSequence();
}

SequencePtr Sequence::AppendInterval(float seconds) {
  if (CanEdit("AppendInterval")) {
    // A following Join starts together with the gap, while the next Append starts after it.
    last_insert = LoopDuration();
    SetLoopDuration(LoopDuration() + std::max(0.0f, seconds));
  }
  return SelfSequence();
}

SequencePtr Sequence::PrependInterval(float seconds) {
  if (CanEdit("PrependInterval")) {
    Shift(std::max(0.0f, seconds));
    last_insert = 0;
  }
  return SelfSequence();
}

SequencePtr Sequence::AppendCallback(TweenCallback callback) {
  if (CanEdit("AppendCallback")) Place(LoopDuration(), Item{0, nullptr, std::move(callback)}, false);
  return SelfSequence();
}

SequencePtr Sequence::PrependCallback(TweenCallback callback) {
  if (CanEdit("PrependCallback")) Place(0, Item{0, nullptr, std::move(callback)}, true);
  return SelfSequence();
}

SequencePtr Sequence::InsertCallback(float at, TweenCallback callback) {
  if (CanEdit("InsertCallback")) Place(std::max(0.0f, at), Item{0, nullptr, std::move(callback)}, false);
  return SelfSequence();
}

// A Yoyo loop with an odd index runs from the end back to the start.
double Sequence::LoopEnd(int loop) const {
  return loop_type == LoopType::Yoyo && loop % 2 == 1 ? 0 : LoopDuration();
}

// Where a loop's drive begins. A fresh forward loop begins "before anything" so the callbacks at 0 fire again;
// a Yoyo loop begins where the last one turned, whose callbacks already fired on the way there.
double Sequence::LoopEntry(int loop) const {
  if (loop_type != LoopType::Yoyo) return -1;
  if (loop % 2 == 1) return LoopDuration();
  return loop == 0 ? -1 : 0;
}

void Sequence::ApplyAt(int loop, double position, bool fire) {
  const unsigned serial = GotoSerial();
  // EasedAt has already mirrored odd Yoyo loops: 0.5 s into loop 1 of a linear 2 s Yoyo gives 0.75
  // * 2 = 1.5.
  const double target = EasedAt(loop, position) * LoopDuration();
  bool going = true;
  if (loop == local_loop) {
    going = Drive(local, target, fire, serial);
  } else if (loop > local_loop) {
    // Finish the loop we were in, turn (silently) to where the new loop begins, then play into it.
    const double end = LoopEnd(local_loop);
    const double entry = LoopEntry(loop);
    // Going from 1.9 to 0.1 of the next loop in a restarting 2 s sequence drives 1.9 to 2,
    // silently back to 0, then -1 to 0.1, so callbacks at 2 and at 0 both fire.
    going = Drive(local, end, fire, serial) && Drive(end, std::max(0.0, entry), false, serial) &&
            Drive(entry, target, fire, serial);
  } else {
    going = Drive(local, target, false, serial);  // jumped back to an earlier loop
  }
  if (!going) return;
  // Brought back to the very start (rewound, or restarted by a parent): the callbacks at 0 are due again.
  local = loop == 0 && target <= 0 && target < local ? -1 : target;
  local_loop = loop;
}

bool Sequence::Drive(double from, double to, bool fire, unsigned serial) {
  // The items cannot grow during the walk, since a started sequence refuses additions, so the
  // indexes stay valid across callbacks.
  auto stopped = [&] { return IsKilled() || serial != GotoSerial(); };
  if (to >= from) {
    for (size_t i = 0; i < items.size(); ++i) {
      const double start = items[i].start;
      if (start > to) break;
      if (Tween* child = items[i].tween.get()) {
        if (child->killed) continue;
        const double desired = std::min(to - start, child->Span());
        if (child->started && child->sequence_local == desired) continue;
        child->SequenceGoto(desired, fire);
      } else if (fire && start > from) {
        Fire(items[i].callback);
      } else {
        continue;
      }
      if (stopped()) return false;
    }
  } else {
    // Last to first, so that the earliest child writes last. If one child moves x from 0 to 1 and
    // the next from 1 to 2, going back to 0 sets x to 1 and then to 0; the other order would leave
    // it at 1.
    for (size_t i = items.size(); i-- > 0;) {
      const double start = items[i].start;
      if (Tween* child = items[i].tween.get()) {
        if (child->killed || !child->started) continue;
        const double desired = std::clamp(to - start, 0.0, child->Span());
        if (child->sequence_local == desired) continue;
        child->SequenceGoto(desired, fire);
      } else if (fire && start >= to && start < from) {
        Fire(items[i].callback);
      } else {
        continue;
      }
      if (stopped()) return false;
    }
  }
  return true;
}

// ApplyAt leaves local at 0 if the children already stood there; -1 makes the callbacks at 0 due
// again.
void Sequence::OnRewound() {
  local = -1;
  local_loop = 0;
}

void Sequence::OnKilled() {
  for (Item& item : items) {
    // Silent, so the children's own on_kill callbacks do not run when the sequence is killed.
    if (item.tween) item.tween->KillSilently();
  }
}

void Sequence::ReleaseTargets() {
  for (Item& item : items) {
    if (!item.tween) continue;
    item.tween->parent = nullptr;  // this sequence may be gone before a caller's handle on the child
    item.tween->Release();
  }
  items.clear();
}
