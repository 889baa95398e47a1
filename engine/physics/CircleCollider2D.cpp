/*
 * Maps the centre through the object's world transform and multiplies the radius by the larger
 * scale factor.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

Shape2D CircleCollider2D::WorldShape() const {
  const Affine2D& m = transform()->localToWorld();
  const Vector3 c = m.Apply({offset.x, offset.y, 0});
  // The root makes each factor non-negative, even under mirroring. Factors 2 and 3 with radius 0.5
  // give 1.5.
  const float sx = std::sqrt(m.a * m.a + m.b * m.b);
  const float sy = std::sqrt(m.c * m.c + m.d * m.d);
  return Shape2D::Circle({c.x, c.y}, radius * std::max(sx, sy));
}

Component* CircleCollider2D::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<CircleCollider2D>();
  c->radius = radius;
  CopyBaseTo(c);
  return c;
}
