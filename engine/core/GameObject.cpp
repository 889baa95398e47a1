/*
 * Creates objects, hands their ownership to the World, and turns changes of activity into
 * component hooks. Attach and ActivateComponents share one order: Awake once, then MarkEnabled and
 * OnEnable, and only while the object is active in the hierarchy. SetActive pushes a change down
 * the tree, parents before children. Instantiate builds its copy through the same Create and
 * SetActive calls, so hooks can run while a copy is still being assembled.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

GameObject::GameObject(const std::string& n, bool rect)
    : name(n),
      transform_(rect ? std::make_unique<RectTransform>(this) : std::make_unique<Transform>(this)),
      alive_(std::make_shared<char>(1)),
      id_(World::NextId()) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent, bool rect) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(name, rect));
  GameObject* raw = obj.get();
  raw->scene_ = World::activeScene;
  World::Register(std::move(obj));
  // The object is announced as a root first, even when a parent follows; SetParent then moves it.
  World::OnRootsChanged(raw, true);
  if (parent) raw->transform_->SetParent(parent, false);
  return raw;
}

std::string GameObject::Path() const {
  std::string p = name;
  for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->game_object_ = this;
  components_.push_back(std::move(c));
  ForgetLookups();
  transform_->TouchLayout();
  World::RegisterComponent(raw);
  if (raw->watches_ancestors_ || raw->watched_by_descendants_) World::BumpStructure();
  // On an inactive object Awake waits for the first activation, in ActivateComponents.
  if (active_in_hierarchy_) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have disabled, destroyed or deactivated things, so all is checked again. If it
    // called SetEnabled(false) and then SetEnabled(true), OnEnable has already run and
    // enable_called_ prevents a second call.
    if (raw->enabled_ && !raw->destroyed() && active_in_hierarchy_ && !raw->enable_called_) {
      raw->MarkEnabled(true);
      raw->OnEnable();
    }
  }
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  Transform* p = transform_->parent();
  UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parent_active) {
  const bool now = parent_active && active_self_;
  // Children depend only on this value, so an unchanged one ends the walk. Activating a child of
  // an inactive parent changes just active_self_.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  transform_->TouchLayout();
  ActivateComponents(now);
  for (Transform* c : transform_->children()) c->gameObject()->UpdateActiveInHierarchy(now);
}

void GameObject::ActivateComponents(bool now_active) {
  // Index loop: a hook may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed() || c->destroy_pending_) continue;
    if (now_active) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // A hook may have deactivated the object during this loop; later components then still get
      // Awake but no OnEnable.
      if (c->enabled_ && !c->enable_called_ && active_in_hierarchy_) {
        c->MarkEnabled(true);
        c->OnEnable();
      }
    } else if (c->enable_called_) {
      c->MarkEnabled(false);
      c->OnDisable();
    }
  }
}

void Destroy(GameObject* obj, float delay) {
  if (obj) World::ScheduleDestroy(obj, delay);
}
void Destroy(Component* component) {
  if (component) World::ScheduleDestroy(component);
}
void DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // The mark goes on the root of the tree, even when obj is deep inside it.
  obj->transform()->root()->gameObject()->dont_destroy_on_load_ = true;
}

namespace {
GameObject* CloneTree(GameObject* src, Transform* parent) {
  GameObject* dst = GameObject::Create(src->name, nullptr, src->rectTransform() != nullptr);
  dst->tag = src->tag;
  // Set before components are copied, so that those attached to an inactive copy do not wake yet.
  dst->SetActive(src->activeSelf());
  Transform* st = src->transform();
  Transform* dt = dst->transform();
  if (RectTransform* sr = src->rectTransform()) {
    RectTransform* dr = dst->rectTransform();
    dr->SetAnchors(sr->anchorMin(), sr->anchorMax());
    dr->SetPivot(sr->pivot());
    dr->SetSizeDelta(sr->sizeDelta());
    dr->SetAnchoredPosition(sr->anchoredPosition());
  }
  if (parent) dt->SetParent(parent, false);
  // A rect already has x and y from its anchors, pivot and anchored position, so it takes only z.
  if (!src->rectTransform()) dt->SetLocalPosition(st->localPosition());
  else dt->SetLocalPosition({dt->localPosition().x, dt->localPosition().y, st->localPosition().z});
  dt->SetLocalEulerAngles(st->localEulerAngles());
  dt->SetLocalScale(st->localScale());
  for (auto& c : src->components())
    if (!c->destroyed()) c->CloneTo(dst);
  for (Transform* ch : st->children())
    if (!ch->gameObject()->destroyed()) CloneTree(ch->gameObject(), dt);
  return dst;
}
}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent, bool world_position_stays) {
  if (!original) return nullptr;
  GameObject* copy = CloneTree(original, nullptr);
  if (parent) {
    if (world_position_stays) {
      // The copy is still a root holding the original's local position. With the original at local
      // x 2 under a plain parent at x 8, it stands at 2 and must move to 10 before SetParent can
      // keep that place.
      copy->transform()->SetPosition(original->transform()->position());
      copy->transform()->SetParent(parent, true);
    } else {
      copy->transform()->SetParent(parent, false);
    }
  }
  return copy;
}
