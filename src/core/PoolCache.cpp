/*
 * Keeps copies of each catalogue entry in a ring and lends them out. Get() looks for an inactive
 * copy, or has CreateInstance() build one, and leaves it queued while it is in use; there is no
 * separate busy list, because the object's own active flag decides. Each frame CacheUpdate() moves
 * every entry's copy count toward its allocation, then DelayedFreeUpdate() switches off objects
 * whose time has run out, which makes them free again. Tokens show when an object has gone, so
 * they are checked before its pointer is used.
 */
#include "core/PoolCache.h"

#include <algorithm>

#include "core/PoolExtensions.h"
#include "core/PoolIndex.h"
#include "core/UndoMovement.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"

namespace {
// Room made once so that play, with its warmed entries, never grows these lists.
constexpr int QUEUE_RESERVE = 8;
constexpr std::size_t DELAYED_RESERVE = 2048;

// Objects whose delayed release came due this frame; switched off after the list is settled, since
// switching an object off runs its scripts, which may schedule more releases.
std::vector<GameObject*>& DueScratch() {
  static std::vector<GameObject*> v = [] {
    std::vector<GameObject*> r;
    r.reserve(DELAYED_RESERVE);
    return r;
  }();
  return v;
}
}  // namespace

// --- the ring of copies ---

void PoolCache::InstanceQueue::Reserve(int n) {
  if (n <= static_cast<int>(ring_.size())) return;
  std::vector<Slot> grown(static_cast<std::size_t>(n));
  // Unrolls the ring so that the head lands at index 0. With 8 slots, all full, and head_ at 6,
  // old slots 6, 7, 0 to 5 become 0 to 7. An empty ring has count_ 0, so the modulo by its size is
  // never reached.
  for (int i = 0; i < count_; ++i) grown[static_cast<std::size_t>(i)] = std::move(ring_[static_cast<std::size_t>((head_ + i) % ring_.size())]);
  ring_ = std::move(grown);
  head_ = 0;
}

void PoolCache::InstanceQueue::Push(Slot s) {
  // Growth has to come before the modulo below, which would divide by zero on a ring with no
  // slots. Capacity goes 0, 8, 16, 32 when nothing larger was reserved.
  if (count_ == static_cast<int>(ring_.size())) Reserve(std::max(QUEUE_RESERVE, count_ * 2));
  ring_[static_cast<std::size_t>((head_ + count_) % static_cast<int>(ring_.size()))] = std::move(s);
  ++count_;
}

PoolCache::Slot PoolCache::InstanceQueue::Pop() {
  // Needs a non-empty queue; Dequeue() keeps to this by popping no more often than the count it
  // read at the start.
  Slot s = std::move(ring_[static_cast<std::size_t>(head_)]);
  ring_[static_cast<std::size_t>(head_)] = Slot{};
  head_ = (head_ + 1) % static_cast<int>(ring_.size());
  --count_;
  return s;
}

const PoolCache::Slot& PoolCache::InstanceQueue::At(int i) const {
  return ring_[static_cast<std::size_t>((head_ + i) % static_cast<int>(ring_.size()))];
}

// --- the pool ---

PoolCache* PoolCache::Instance() {
  if (PoolCache* cache = Current()) return cache;
  // A pool already in the scene (a layout may hold one); else our own object.
  bool found = false;
  World::ForEachObject([&](GameObject* obj) {
    if (found || obj->destroyed()) return;
    if (auto* p = obj->GetComponent<PoolCache>(); p && !p->destroyed()) found = true;
  });
  if (!found) {
    GameObject* g = GameObject::Create("PoolCache", nullptr, true);
    auto* canvas = g->AddComponent<Canvas>();
    canvas->sortingOrder = SORTING_ORDER;
    canvas->overrideSorting = true;
    g->AddComponent<PoolCache>();
  }
  return SingletonBehaviour<PoolCache>::Instance();
}

void PoolCache::Awake() {
  // A surplus pool stops here and never builds queues of its own.
  if (!KeepIfSingle()) return;
  Init();
}

void PoolCache::Init() {
  const auto& index = PoolIndex::Instance().index;
  caches.clear();
  caches.resize(index.size());
  for (std::size_t i = 0; i < index.size(); ++i) {
    CacheDescriptor& d = caches[i];
    // The position in caches is the entry's id, which is what lets Find() and Descriptor() index
    // directly.
    d.type = PoolItem::FromId(static_cast<int>(i));  // the index checked that its rows match the catalogue
    d.allocatedCacheSize = d.initialCacheSize;
    d.cache.Reserve(QUEUE_RESERVE);
  }
  delayedFreeObjects.reserve(DELAYED_RESERVE);
  CacheUpdate();
}

void PoolCache::Update() {
  CacheUpdate();
  DelayedFreeUpdate();
}

PoolCache::CacheDescriptor* PoolCache::Find(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= caches.size()) return nullptr;
  return &caches[static_cast<std::size_t>(id)];
}

const PoolCache::CacheDescriptor* PoolCache::Descriptor(PoolItem entry) const {
  if (entry.Id < 0 || static_cast<std::size_t>(entry.Id) >= caches.size()) return nullptr;
  return &caches[static_cast<std::size_t>(entry.Id)];
}

void PoolCache::CacheUpdate() {
  const float dt = Time::deltaTime;
  for (CacheDescriptor& d : caches) {
    d.timer += dt;
    // Dequeue() and Enqueue() both reset the timer, so it measures time without use. An allocation
    // of 3 drops to 2 after the timeout and to 1 after another; the test for 2 keeps the last
    // copy's allocation.
    if (d.allocatedCacheSize >= 2 && d.timer > settings.poolTimeout) {
      --d.allocatedCacheSize;
      d.timer = 0;
    }
    // Passes false because the allocation is the target here: raising it with each new copy would
    // keep the gap open and add a copy every frame.
    if (d.ActualCacheSize() < d.allocatedCacheSize) CreateInstance(d.type.Id, false);
    else if (d.ActualCacheSize() > d.allocatedCacheSize) DeleteInstance(d.type.Id);
  }
}

PoolCache::Slot PoolCache::Dequeue(CacheDescriptor& d) {
  const int n = d.cache.Count();
  // One lap at most. Busy copies go back to the tail: with A busy and B free, A is popped and
  // pushed, B is returned and the queue holds just A. The count is read beforehand because the
  // pushes would otherwise keep the loop going.
  for (int i = 0; i < n; ++i) {
    Slot s = d.cache.Pop();
    if (!s.alive()) return {};  // went with its scene: dropped
    if (!s.obj->activeSelf()) {
      d.timer = 0;
      return s;
    }
    d.cache.Push(std::move(s));
  }
  return {};
}

void PoolCache::Enqueue(CacheDescriptor& d, Slot slot) {
  d.cache.Push(std::move(slot));
  d.timer = 0;
}

GameObject* PoolCache::Get(PoolItem entry, bool create) {
  if (entry.IsNone()) return nullptr;
  CacheDescriptor* d = Find(entry.Id);
  if (!d) {
    Log::Error("PoolCache: " + std::string(entry.Name) + " is not handled by the pool");
    return nullptr;
  }
  Slot slot = Dequeue(*d);
  GameObject* obj = slot.obj;
  if (obj && create) Enqueue(*d, std::move(slot));  // keep the free copy in the queue; a new one is asked for
  if (!obj || create) {
    // Raises the allocation along with the count; otherwise CacheUpdate() would see one copy too
    // many and destroy a free one.
    obj = CreateInstance(entry.Id, true);  // queued at the tail, with its UndoMovement
    return obj;
  }
  if (!slot.undo || slot.undo->destroyed()) {
    slot.undo = obj->GetComponent<UndoMovement>();
    if (!slot.undo) slot.undo = obj->AddComponent<UndoMovement>();
  }
  // The copy is queued while still inactive, so it counts as free until the caller switches it on.
  // A second Get() before that could return the same object.
  Enqueue(*d, std::move(slot));
  return obj;
}

GameObject* PoolCache::CreateInstance(int id, bool increaseCache) {
  CacheDescriptor* d = Find(id);
  if (!d) return nullptr;
  GameObject* tpl = PoolIndex::Instance().GetTemplate(id);
  if (!tpl) return nullptr;
  GameObject* obj = Instantiate(tpl, transform(), false);
  obj->SetActive(false);
  obj->transform()->SetPosition(transform()->position());
  obj->transform()->SetLocalEulerAngles({0, 0, 0});
  UndoMovement* undo = obj->AddComponent<UndoMovement>();
  // The token is taken while the object certainly exists; from then on it is how the queue learns
  // that the object was destroyed elsewhere.
  Enqueue(*d, Slot{obj, obj->token(), undo});
  if (increaseCache) ++d->allocatedCacheSize;
  return obj;
}

void PoolCache::DeleteInstance(int id) {
  CacheDescriptor* d = Find(id);
  if (!d) return;
  // Dequeue() yields only inactive copies, so one in use is not destroyed. If all are busy nothing
  // happens, and CacheUpdate() tries again next frame.
  if (GameObject* obj = Dequeue(*d).obj) Destroy(obj);
}

void PoolCache::DelayedFree(GameObject* obj, float seconds) {
  if (!obj || obj->destroyed()) return;
  const std::uint64_t hash = obj->id();
  // Finds the object's place in the id-sorted list, which serves both as the duplicate check and
  // as the insertion point. With 5 seconds left, a call for 2 shortens the wait to 2, and a later
  // call for 9 changes nothing.
  auto it = std::lower_bound(delayedFreeObjects.begin(), delayedFreeObjects.end(), hash,
                             [](const DelayedFreeObject& e, std::uint64_t h) { return e.hash < h; });
  if (it != delayedFreeObjects.end() && it->hash == hash) {
    it->Delay = std::min(it->Delay, seconds);  // the earlier release wins
    return;
  }
  delayedFreeObjects.insert(it, DelayedFreeObject{obj, obj->token(), hash, seconds});
}

void PoolCache::DelayedFreeUpdate() {
  const float dt = Time::deltaTime;
  std::vector<GameObject*>& due = DueScratch();
  due.clear();
  std::size_t keep = 0;
  for (std::size_t i = 0; i < delayedFreeObjects.size(); ++i) {
    DelayedFreeObject& e = delayedFreeObjects[i];
    e.Delay -= dt;
    // Must precede the activeSelf() call, since the pointer is no longer valid once the token has
    // expired.
    if (e.token.expired()) continue;
    if (!e.gameObject->activeSelf()) continue;  // released by someone else
    if (e.Delay <= 0) {
      due.push_back(e.gameObject);
      continue;
    }
    // Closes gaps in place and keeps the order, which DelayedFree()'s binary search depends on.
    // The index test avoids moving an element onto itself.
    if (keep != i) delayedFreeObjects[keep] = std::move(e);
    ++keep;
  }
  delayedFreeObjects.resize(keep);
  for (GameObject* obj : due) obj->SetActive(false);
}

void PoolCache::SetPoolTimeout(float seconds) {
  // Zero or a negative value is ignored and the previous timeout stays.
  if (seconds > 0) settings.poolTimeout = seconds;
}
