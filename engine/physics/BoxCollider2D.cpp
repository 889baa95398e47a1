/*
 * Maps the four local corners through the object's world transform to get the shape, and clones by
 * copying the size and then the fields shared by all colliders.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/GameObject.h"

Shape2D BoxCollider2D::WorldShape() const {
  const Affine2D& m = transform()->localToWorld();
  const float hw = size.x * 0.5f, hh = size.y * 0.5f;
  // The corners go round the rectangle, so neighbours in the array share an edge.
  const Vector2 local[4] = {{offset.x - hw, offset.y - hh},
                            {offset.x + hw, offset.y - hh},
                            {offset.x + hw, offset.y + hh},
                            {offset.x - hw, offset.y + hh}};
  Vector2 world[4];
  for (int i = 0; i < 4; ++i) world[i] = m.Apply({local[i].x, local[i].y, 0}).xy();
  return Shape2D::Box(world);
}

Component* BoxCollider2D::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<BoxCollider2D>();
  c->size = size;
  CopyBaseTo(c);
  return c;
}
