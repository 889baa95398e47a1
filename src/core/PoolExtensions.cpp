/*
 * Wraps the pool's Get() for callers that want a copy ready to use. The overloads build on each
 * other: placing, then a timed release, then a move to another layer. The effects service at the
 * end maps names to entries and goes through the same calls, but does nothing while no pool
 * exists.
 */
#include "core/PoolExtensions.h"

#include "core/PoolCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Text.h"

GameObject* PoolExtensions::GetInstance(PoolItem entry) {
  if (entry.IsNone()) return nullptr;
  PoolCache* pool = PoolCache::Instance();
  GameObject* obj = pool ? pool->Get(entry, false) : nullptr;
  if (obj) obj->SetActive(true);
  return obj;
}

GameObject* PoolExtensions::GetInstance(PoolItem entry, Vector3 position) {
  if (entry.IsNone()) return nullptr;
  PoolCache* pool = PoolCache::Instance();
  GameObject* obj = pool ? pool->Get(entry, false) : nullptr;
  if (!obj) return nullptr;
  // Placed while inactive, so scripts that wake on activation already see the final position.
  obj->transform()->SetPosition(position);
  obj->SetActive(true);
  return obj;
}

GameObject* PoolExtensions::GetInstance(PoolItem entry, Vector3 position, float del_time) {
  GameObject* obj = GetInstance(entry, position);
  if (obj) PoolItem::FreeInstance(obj, del_time);
  return obj;
}

GameObject* PoolExtensions::GetInstanceOn(PoolItem entry, Transform* layer, Vector3 position, float del_time) {
  GameObject* obj = GetInstance(entry, position, del_time);
  if (obj && layer) {
    // Moving the copy away from the pool's object does not take it out of its queue: the pool
    // tracks it by pointer and active flag, not by parent.
    obj->transform()->SetParent(layer, true);
    obj->transform()->SetAsLastSibling();
  }
  return obj;
}

void PoolExtensions::CreateInstance(PoolItem entry, int count) {
  if (entry.IsNone() || count <= 0) return;
  PoolCache* pool = PoolCache::Instance();
  if (!pool) return;
  // Checked once up front, so a missing entry logs one error instead of failing silently in
  // CreateInstance().
  if (!pool->Descriptor(entry)) {
    Log::Error("PoolCache: " + std::string(entry.Name) + " is not handled by the pool");
    return;
  }
  for (int i = 0; i < count; ++i)
    if (!pool->CreateInstance(entry.Id, true)) return;  // a broken template: said once already
}

namespace {
class PoolEffects : public IEffects {
 public:
  void Spawn(const std::string& name, Vector3 world_pos, float lifetime) override {
    // Asks Current() because Instance() would create a pool as a side effect.
    if (!PoolCache::Current()) return;
    const PoolItem entry = PoolItem::FromName(name);
    if (entry.IsNone()) {
      Log::Warning("no pool entry called " + name);
      return;
    }
    PoolExtensions::GetInstance(entry, world_pos, lifetime);
  }
  Text* TakeNotice() override {
    if (!PoolCache::Current()) return nullptr;
    GameObject* obj = PoolExtensions::GetInstance(PoolItem::TextError);
    if (!obj) return nullptr;
    if (Text* t = obj->GetComponent<Text>()) return t;
    Log::Error("pool entry TextError has no Text on its root");
    // GetInstance() has already switched the copy on, so it must be given back or it would stay
    // busy with no owner.
    PoolItem::FreeInstance(obj);
    return nullptr;
  }
  void ReleaseNotice(Text* label) override {
    if (label) PoolItem::FreeInstance(label->gameObject());
  }
};
}  // namespace

IEffects& PoolExtensions::Effects() {
  static PoolEffects effects;
  return effects;
}
