/*
 * Keeps the transform tree and derives world maps from it lazily. Setters store local values and
 * call MarkDirty, which spreads down the tree; localToWorld then rebuilds a map from the parent's
 * when asked. World setters convert through the parent and end in the local ones. SetParent also
 * keeps the root list, layout counters and active state in step with the new place.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"

Affine2D Affine2D::operator*(const Affine2D& o) const {
  Affine2D r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  // The inner offset passes through the outer map: scale 2 at tx 10 with an inner tx of 3 gives
  // 16. The z offsets just add, unscaled.
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  r.tz = tz + o.tz;
  return r;
}

Affine2D Affine2D::Inverse() const {
  Affine2D r;
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-20f) det = det < 0 ? -1e-20f : 1e-20f;  // a zero scale: keep numbers finite
  const float inv = 1.0f / det;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // Needs r.a to r.d set first. With a = d = 2 and tx = 6, r.a is 0.5 and r.tx is -3, so x = 6
  // maps back to 0.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  r.tz = -tz;
  return r;
}

std::weak_ptr<void> Transform::token() const { return game_object_->token(); }

// Scales, then turns, then moves; of the angles, only z takes part. The position comes from the
// virtual call, so a RectTransform supplies its anchored place.
Affine2D Transform::LocalMatrix() const {
  const Vector3 p = localPosition();
  float cs = 1, sn = 0;  // no turn: the common case, and exact
  if (local_euler_.z != 0) {
    const float rad = local_euler_.z * Mathf::PI / 180.0f;
    cs = std::cos(rad);
    sn = std::sin(rad);
  }
  Affine2D m;
  m.a = cs * local_scale_.x;
  m.b = sn * local_scale_.x;
  m.c = -sn * local_scale_.y;
  m.d = cs * local_scale_.y;
  m.tx = p.x;
  m.ty = p.y;
  m.tz = p.z;
  return m;
}

const Affine2D& Transform::localToWorld() const {
  if (dirty_) {
    // The recursion cleans the ancestors first, so a clean node never sits below a dirty one.
    // MarkDirty's early return depends on that.
    world_ = parent_ ? parent_->localToWorld() * LocalMatrix() : LocalMatrix();
    dirty_ = false;
    inverse_valid_ = false;
  }
  return world_;
}

const Affine2D& Transform::worldToLocal() const {
  const Affine2D& m = localToWorld();
  if (!inverse_valid_) {
    world_inverse_ = m.Inverse();
    inverse_valid_ = true;
  }
  return world_inverse_;
}

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty node's descendants are dirty already
  dirty_ = true;
  for (Transform* c : children_) {
    c->OnParentRectChanged();
    c->MarkDirty();
  }
}

void Transform::SetLocalPosition(Vector3 p) {
  local_position_ = p;
  MarkDirty();
}
void Transform::SetLocalEulerAngles(Vector3 e) {
  local_euler_ = e;
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  local_scale_ = s;
  MarkDirty();
}

Vector3 Transform::position() const {
  const Affine2D& m = localToWorld();
  return {m.tx, m.ty, m.tz};
}

void Transform::SetPosition(Vector3 p) {
  // The virtual setter lets a RectTransform turn the local point into an anchored position.
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

float Transform::eulerZ() const {
  const Affine2D& m = localToWorld();
  return std::atan2(m.b, m.a) * 180.0f / Mathf::PI;
}

void Transform::SetEulerZ(float degrees) {
  const float parent_z = parent_ ? parent_->eulerZ() : 0.0f;
  SetLocalEulerAngles({local_euler_.x, local_euler_.y, degrees - parent_z});
}

Vector3 Transform::lossyScale() const {
  const Affine2D& m = localToWorld();
  // The x scale comes out non-negative and a mirror goes to y: an unturned scale of (-2, 3) reads
  // as (2, -3), which with a half turn is the same map.
  const float sx = std::sqrt(m.a * m.a + m.b * m.b);
  const float det = m.a * m.d - m.b * m.c;
  return {sx, sx > 0 ? det / sx : 0.0f, local_scale_.z};
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_ || parent == this) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Must be read while parent_ is still the old one. It also leaves this node clean.
  Affine2D old_world = localToWorld();
  TouchLayout();  // the old parent loses a child
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  const bool was_root = parent_ == nullptr;
  parent_ = parent;
  TouchLayout();  // the new one gains it
  if (SubtreeWatchesAncestors()) World::BumpStructure();
  // Stretched sizes now depend on the new parent; force carries the mark past rectangles that
  // already have it.
  if (RectTransform* r = AsRect()) r->RectChanged(true);
  if (parent_) parent_->children_.push_back(this);
  // Only crossing between root and child alters the root list, not a move from one parent to
  // another.
  if (was_root != (parent_ == nullptr)) World::OnRootsChanged(game_object_, parent_ == nullptr);
  if (world_position_stays) {
    // The old world map seen from the new parent, split below into scale, z angle and position.
    Affine2D local = parent_ ? parent_->worldToLocal() * old_world : old_world;
    const float sx = std::sqrt(local.a * local.a + local.b * local.b);
    const float det = local.a * local.d - local.b * local.c;
    local_scale_ = {sx, sx > 0 ? det / sx : 0.0f, local_scale_.z};
    local_euler_.z = std::atan2(local.b, local.a) * 180.0f / Mathf::PI;
    dirty_ = false;  // make MarkDirty below reach the children
    MarkDirty();
    // Comes after parent_ is set, since a RectTransform measures its anchored position against the
    // new parent's rectangle.
    SetLocalPosition({local.tx, local.ty, local.tz});
  } else {
    dirty_ = false;
    OnParentRectChanged();
    MarkDirty();
  }
  game_object_->UpdateActiveInHierarchy(parent_ ? parent_->game_object_->activeInHierarchy() : true);
}

bool Transform::SubtreeWatchesAncestors() const {
  for (const auto& c : game_object_->components())
    if (c->watches_ancestors_ || c->watched_by_descendants_) return true;
  for (const Transform* ch : children_)
    if (ch->SubtreeWatchesAncestors()) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The range is taken after the removal: of three children, moving one to index 5 clamps to 2,
  // the end. SetAsLastSibling relies on this.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  ++parent_->children_version_;
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Follows the first live child that matches each part, without backtracking to a later one of the
// same name. An empty path returns this transform.
Transform* Transform::Find(const std::string& path) const {
  std::stringstream ss(path);
  std::string part;
  const Transform* cur = this;
  while (std::getline(ss, part, '/')) {
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->game_object_->name == part && !c->game_object_->destroyed()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}
