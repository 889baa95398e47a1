// Position, rotation and scale of an object and its place in the hierarchy. World values are derived
// from the parents' on demand and cached until something above changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class GameObject;
class RectTransform;

// 2D affine map with a z offset: x' = a*x + c*y + tx, y' = b*x + d*y + ty, z' = z + tz.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
  Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
  Vector3 ApplyVector(Vector3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, v.z}; }
  Affine2D operator*(const Affine2D& o) const;  // this after o
  Affine2D Inverse() const;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : game_object_(owner) {}
  virtual ~Transform() = default;

  GameObject* gameObject() const { return game_object_; }
  // A transform lives exactly as long as its object (so Ref<Transform> works).
  std::weak_ptr<void> token() const;
  Transform* parent() const { return parent_; }
  // Reparents; with world_position_stays the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool world_position_stays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* Find(const std::string& path) const;  // "a/b/c" among descendants, by name
  Transform* root();

  virtual Vector3 localPosition() const { return local_position_; }
  virtual void SetLocalPosition(Vector3 p);
  Vector3 localEulerAngles() const { return local_euler_; }
  void SetLocalEulerAngles(Vector3 e);
  Vector3 localScale() const { return local_scale_; }
  void SetLocalScale(Vector3 s);

  Vector3 position() const;  // world
  void SetPosition(Vector3 p);
  float eulerZ() const;       // world rotation about z, degrees
  void SetEulerZ(float degrees);
  Vector3 lossyScale() const;

  const Affine2D& localToWorld() const;
  const Affine2D& worldToLocal() const;  // kept with the world map until that changes
  Vector3 TransformPoint(Vector3 p) const { return localToWorld().Apply(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocal().Apply(p); }

  virtual RectTransform* AsRect() { return nullptr; }
  void MarkDirty();  // this and every descendant must recompute its world map

  // Counters for the layout's "nothing changed" check: `layoutVersion` moves when this object's
  // rectangle fields, parent, active state or components change; `childrenVersion` when that happens to
  // any direct child, or a child is added, removed or reordered.
  std::uint64_t layoutVersion() const { return layout_version_; }
  std::uint64_t childrenVersion() const { return children_version_; }
  void TouchLayout() {
    ++layout_version_;
    if (parent_) ++parent_->children_version_;
  }

 protected:
  friend class GameObject;
  Affine2D LocalMatrix() const;
  bool SubtreeWatchesAncestors() const;  // a component in this subtree caches or is cached by ancestry
  virtual void OnParentRectChanged() {}

  GameObject* game_object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 local_position_{0, 0, 0};
  Vector3 local_euler_{0, 0, 0};
  Vector3 local_scale_{1, 1, 1};
  mutable Affine2D world_;
  mutable bool dirty_ = true;
  mutable Affine2D world_inverse_;
  mutable bool inverse_valid_ = false;
  std::uint64_t layout_version_ = 0;
  std::uint64_t children_version_ = 0;
};
