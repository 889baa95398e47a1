// Base of the 2D trigger shapes: trigger flag, local offset, the shape placed in the world, and the
// registration with Physics2D that keeps contacts honest when a collider goes away.
// Contacts are reported by Physics2D::Step to every enabled component of both objects.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Shape2D.h"

class Rigidbody2D;

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  // Only pairs with at least one trigger are reported (there are no solid collisions in this engine).
  bool isTrigger = false;
  // Centre of the shape in the object's local units (scaled and rotated with the object).
  Vector2 offset{0, 0};

  // The Rigidbody2D on this object or the nearest ancestor that has one (active and enabled), or null.
  Rigidbody2D* attachedRigidbody() const;
  // The shape where the object stands now, in world units.
  virtual Shape2D WorldShape() const = 0;
  // True if the world point lies inside the shape (edges included).
  bool OverlapPoint(Vector2 world) const { return WorldShape().Contains(world); }
  // Takes part in contacts and queries: enabled, object active, not on its way out.
  bool IsLive() const;

  std::uint32_t serial() const { return serial_; }
  // The physics step's own bookkeeping: the collider's place in the last step's sorted sweep.
  std::uint32_t sweepRank = static_cast<std::uint32_t>(-1);

  void Awake() final;
  void OnDestroy() final;

 protected:
  void CopyBaseTo(Collider2D* target) const;

 private:
  friend class Physics2D;
  std::uint32_t serial_;
  std::size_t registry_index_ = static_cast<std::size_t>(-1);
  int contact_count_ = 0;
};
