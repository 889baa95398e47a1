// A named node of the scene: active flag, tag, a transform (plain or UI rectangle), components.
// Objects are owned by the World; code holds plain pointers within a frame and Ref<> across frames.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

class GameObject {
 public:
  // Creates an object in the active scene. `rect` gives it a RectTransform (UI).
  static GameObject* Create(const std::string& name, Transform* parent = nullptr, bool rect = false);
  ~GameObject();

  std::string name;
  std::string tag;

  Transform* transform() const { return transform_.get(); }
  RectTransform* rectTransform() const { return transform_->AsRect(); }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // The first live component of that kind. Answers are remembered (a miss too) until a component is
  // added or destroyed here, so asking every frame costs no type search.
  template <class T>
  T* GetComponent() const {
    const std::type_info* kind = &typeid(T);
    for (const Lookup& l : lookups_)
      if (l.kind == kind) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) {
          found = t;
          break;
        }
    lookups_.push_back({kind, found});
    return found;
  }
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (auto* t = ch->gameObject()->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* ch : transform_->children()) ch->gameObject()->GetComponentsInChildren<T>(out, include_inactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  std::weak_ptr<void> token() const { return alive_; }
  bool destroyed() const { return destroy_pending_ || !alive_; }
  bool dontDestroyOnLoad() const { return dont_destroy_on_load_; }
  int scene() const { return scene_; }
  std::uint64_t id() const { return id_; }
  // Full path from the root ("Canvas/Header/Gold"), for dumps and log lines.
  std::string Path() const;

 private:
  friend class World;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject* obj);
  GameObject(const std::string& name, bool rect);
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parent_active);
  void ActivateComponents(bool now_active);
  void ForgetLookups() { lookups_.clear(); }

  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
  struct Lookup {
    const std::type_info* kind;
    void* found;  // a T* of that kind, or nullptr
  };
  mutable std::vector<Lookup> lookups_;
  std::shared_ptr<char> alive_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroy_pending_ = false;
  bool dont_destroy_on_load_ = false;
  int scene_ = 0;
  std::uint64_t id_ = 0;
};

// Destroys an object (with its children) at the end of the frame, or after `delay` seconds of game time.
void Destroy(GameObject* obj, float delay = 0);
// Removes one component at the end of the frame.
void Destroy(Component* component);
// Keeps an object (a root) alive through scene switches.
void DontDestroyOnLoad(GameObject* obj);
// Copies a live object and its children with every copyable component.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool world_position_stays = false);

template <class T>
T* Component::GetComponent() const {
  return game_object_ ? game_object_->GetComponent<T>() : nullptr;
}
