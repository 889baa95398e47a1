// The object pool: for every catalogue entry a queue of inactive and handed-out copies of its template,
// children of the pool's own object. Hands out a free copy (making one when all are busy), takes copies
// back when they are switched off or their lifetime ends, tops every entry up to its allocation one copy a
// frame, and gives up one copy a minute of an entry nobody asks for. The pool's object is a canvas drawn
// above the screen's layers, so effects left under it show over the field and the dialogs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/PoolItem.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"

class GameObject;
class Transform;
class UndoMovement;

class PoolCache : public SingletonBehaviour<PoolCache> {
 public:
  // Draw order of the pool's canvas: over the field's layers (the play screen's front field layer draws at
  // 20) and under its dialog layer (30), so that nothing from the field covers a dialog's text. Effects a
  // dialog shows are put on the dialog layer (PoolExtensions::GetInstanceOn).
  static constexpr int SORTING_ORDER = 25;

  struct Settings {
    float poolTimeout = 60;  // seconds an entry may go unused before it gives up one copy
  };

  // One pooled copy: the object, the token that tells whether it still exists, and its UndoMovement.
  struct Slot {
    GameObject* obj = nullptr;
    std::weak_ptr<void> token;
    UndoMovement* undo = nullptr;
    bool alive() const { return obj && !token.expired(); }
  };

  // A queue of every copy of an entry, handed-out ones included, on a ring that never shrinks.
  class InstanceQueue {
   public:
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    void Push(Slot s);
    Slot Pop();
    const Slot& At(int i) const;  // i-th from the head
    void Reserve(int n);

   private:
    std::vector<Slot> ring_;
    int head_ = 0, count_ = 0;
  };

  struct CacheDescriptor {
    PoolItem type;
    int initialCacheSize = 0;
    int allocatedCacheSize = 0;
    float timer = 0;
    InstanceQueue cache;
    int ActualCacheSize() const { return cache.Count(); }
  };

  struct DelayedFreeObject {
    GameObject* gameObject = nullptr;
    std::weak_ptr<void> token;
    std::uint64_t hash = 0;  // the object's id: the list is kept sorted by it
    float Delay = 0;
    bool operator==(const DelayedFreeObject& o) const { return gameObject == o.gameObject; }
  };

  // The pool, made on first use (with its own object) when the scene has none.
  static PoolCache* Instance();

  Settings settings;
  std::vector<DelayedFreeObject> delayedFreeObjects;
  std::vector<CacheDescriptor> caches;

  // A copy of the entry, still inactive (the caller switches it on): a free one, or a new one when all
  // are busy or `create` is set. Nothing for None; an entry the index lacks logs an error.
  GameObject* Get(PoolItem entry, bool create);
  // A new inactive copy of entry `id` at the end of its queue; `increaseCache` raises its allocation.
  GameObject* CreateInstance(int id, bool increaseCache);
  // Destroys one free copy of entry `id`, if there is one.
  void DeleteInstance(int id);
  // Switches the object off after `seconds`; of two such calls for one object the earlier release wins.
  void DelayedFree(GameObject* obj, float seconds);
  void SetPoolTimeout(float seconds);

  // Grows or shrinks each entry by at most one copy toward its allocation (every frame).
  void CacheUpdate();
  // Counts down the delayed releases (every frame).
  void DelayedFreeUpdate();

  const CacheDescriptor* Descriptor(PoolItem entry) const;

  void Awake() override;
  void Update() override;

 private:
  void Init();
  CacheDescriptor* Find(int id);
  // A free copy taken off the queue (an empty slot when there is none).
  Slot Dequeue(CacheDescriptor& d);
  void Enqueue(CacheDescriptor& d, Slot slot);
};
