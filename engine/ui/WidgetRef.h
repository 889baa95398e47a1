// A widget's reference to another object's part (its fill rectangle, its label, its target graphic).
// It reads as empty once that object is gone, and when the widget is copied with its subtree, the copy
// points at the matching object inside the copy (found again by path once the copy's children exist).
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

template <class T>
class WidgetRef {
 public:
  void Set(T* p) {
    obj_ = p ? Owner(p) : nullptr;
    pending_ = false;
  }
  // `owner` is the object of the widget holding the reference.
  T* Get(const GameObject* owner) const {
    if (pending_ && owner) {
      Transform* t = path_.empty() ? owner->transform() : owner->transform()->Find(path_);
      if (t) {
        obj_ = t->gameObject();
        pending_ = false;
      }
    }
    GameObject* g = obj_.get();
    return g ? Part(g) : nullptr;
  }
  // Makes `to` (held by `to_owner`'s widget) refer to the same object, or its counterpart in a copy.
  void CopyTo(const GameObject* from_owner, WidgetRef& to) const {
    to.pending_ = pending_;
    to.path_ = path_;
    to.obj_ = obj_;
    GameObject* g = obj_.get();
    if (!g || !from_owner) return;
    std::string path;
    for (const GameObject* a = g; a; a = a->transform()->parent() ? a->transform()->parent()->gameObject() : nullptr) {
      if (a == from_owner) {
        to.pending_ = true;
        to.path_ = path;
        to.obj_.reset();
        return;
      }
      path = path.empty() ? a->name : a->name + "/" + path;
    }
  }

 private:
  static GameObject* Owner(T* p) { return p->gameObject(); }
  static T* Part(GameObject* g) {
    if constexpr (std::is_same_v<T, RectTransform>) return g->rectTransform();
    else if constexpr (std::is_same_v<T, Transform>) return g->transform();
    else return g->GetComponent<T>();
  }

  mutable Ref<GameObject> obj_;
  mutable bool pending_ = false;
  std::string path_;
};
