/*
 * Keeps a list of started coroutines and resumes those whose wait is over, once per Step. A
 * co_await writes what it waits for into the coroutine's own promise; Ready and Tick read it back
 * on later frames. Stopping only sets a flag shared between the list entry and its RoutineHandle.
 * Step destroys the flagged frames after its loop, so a routine can stop itself or another while
 * it runs.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
bool Ready(const Routine::promise_type& p) {
  // Comes before the kind is looked at, so even Wait(0) or a predicate that is already true waits
  // for the next frame.
  if (Time::frameCount <= p.frame) return false;
  switch (p.kind) {
    case Routine::WaitKind::Frame: return true;
    // The small tolerance absorbs rounding in the summed clock. Wait(0.5) begun at time 2 is over
    // in the first later frame whose time reaches 2.5.
    case Routine::WaitKind::Scaled: return Time::time >= p.until - 1e-9;
    case Routine::WaitKind::Real: return Time::unscaledTime >= p.until - 1e-9;
    // An empty predicate counts as true.
    case Routine::WaitKind::Predicate: return !p.predicate || p.predicate();
    case Routine::WaitKind::Child: return false;
  }
  return true;
}

// Advances a routine (and the child it waits on) if its wait is over. True when it has finished.
bool Tick(Routine::Handle h) {
  if (h.done()) return true;
  auto& p = h.promise();
  if (p.kind == Routine::WaitKind::Child) {
    // Works from the innermost child outwards. If A awaits B and B awaits C, the tick that
    // finishes C also resumes B, and A too if B then ends.
    if (p.child && !p.child.done() && !Tick(p.child)) return false;
    p.kind = Routine::WaitKind::Frame;
    // Cleared before resuming, because the parent may then destroy the child's frame; the promise
    // does not own it.
    p.child = {};
  } else if (!Ready(p)) {
    return false;
  }
  h.resume();
  return h.done();
}

// One started routine. The list owns the coroutine frame behind handle and must destroy it exactly
// once.
struct Entry {
  Routine::Handle handle;
  Component* owner;
  std::weak_ptr<void> owner_alive;
  std::shared_ptr<bool> alive;  // expires when the entry is removed
  std::shared_ptr<bool> stop;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type. The exception ends here, and the coroutine goes on to its
    // final suspend, so Tick sees it as finished.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    // The frame held so far is destroyed first, since a Routine is the sole owner of its handle.
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  child.resume();  // a child runs its first step at once
  // False means the parent does not suspend: a child that ends without waiting costs no frame.
  if (child.done()) return false;
  auto& p = parent.promise();
  p.kind = WaitKind::Child;
  p.child = child;
  p.frame = Time::frameCount;
  return true;
}

bool WaitAwaiter::await_ready() const noexcept { return false; }

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.kind = kind;
  p.frame = Time::frameCount;
  p.predicate = predicate;
  // The end time is fixed when the wait begins; later changes of the time scale alter only how
  // fast game time gets there.
  if (kind == Routine::WaitKind::Scaled) p.until = Time::time + seconds;
  if (kind == Routine::WaitKind::Real) p.until = Time::unscaledTime + seconds;
}

WaitAwaiter Wait(float seconds) { return {Routine::WaitKind::Scaled, seconds, {}}; }
WaitAwaiter WaitRealtime(float seconds) { return {Routine::WaitKind::Real, seconds, {}}; }
WaitAwaiter NextFrame() { return {Routine::WaitKind::Frame, 0, {}}; }
WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {Routine::WaitKind::Predicate, 0, std::move(predicate)};
}

// The alive token goes when the entry is removed; the stop flag already reads as stopped before
// that.
bool RoutineHandle::running() const { return !alive_.expired() && stop_ && !*stop_; }
void RoutineHandle::Stop() {
  if (stop_) *stop_ = true;
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
  RoutineHandle result;
  if (!routine.valid()) return result;
  // Ownership leaves the Routine here, or its destructor would destroy the frame on return.
  Routine::Handle h = routine.release();
  h.resume();  // runs up to its first wait at once
  if (h.done()) {
    h.destroy();
    // A routine that never waited is not listed, and its empty handle reports not running.
    return result;
  }
  Entry e{h, owner, owner ? owner->token() : std::weak_ptr<void>(), std::make_shared<bool>(true),
          std::make_shared<bool>(false)};
  result.stop_ = e.stop;
  result.alive_ = e.alive;
  Entries().push_back(std::move(e));
  return result;
}

void RoutineRunner::StopAll(Component* owner) {
  // Only flags them; their frames last until the next Step. A null owner matches the routines
  // started without one.
  for (auto& e : Entries())
    if (e.owner == owner) *e.stop = true;
}

void RoutineRunner::Step() {
  auto& entries = Entries();
  const std::size_t count = entries.size();  // routines started during this step wait for the next
  for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
    Routine::Handle h = entries[i].handle;
    bool remove = *entries[i].stop;
    if (!remove && entries[i].owner) {
      Component* owner = entries[i].owner;
      // The token is tested first, so the owner pointer is not followed once its component is
      // gone. An inactive owner ends the routine for good; it does not pause it.
      remove = entries[i].owner_alive.expired() || !owner->gameObject()->activeInHierarchy();
    }
    if (remove) {
      *entries[i].stop = true;
      continue;
    }
    // The entry is looked up again by index after Tick, since a routine that starts another can
    // move the vector's storage.
    if (Tick(h)) *entries[i].stop = true;
  }
  // Remove finished and stopped routines (a resumed routine may have stopped others).
  std::vector<Routine::Handle> dead;
  std::size_t w = 0;
  for (std::size_t r = 0; r < entries.size(); ++r) {
    if (*entries[r].stop) {
      dead.push_back(entries[r].handle);
    } else {
      // Survivors slide down in order, so routines keep running in the order they were started.
      if (w != r) entries[w] = std::move(entries[r]);
      ++w;
    }
  }
  entries.resize(w);
  for (auto h : dead) h.destroy();  // destroying a frame may destroy locals that start nothing
}

void RoutineRunner::Clear() {
  // The list is emptied before any frame is destroyed, so destructors of routine locals that ask
  // the runner find no half-destroyed entries.
  auto entries = std::move(Entries());
  Entries().clear();
  for (auto& e : entries) e.handle.destroy();
}

std::size_t RoutineRunner::Count() { return Entries().size(); }
