// A rectangular trigger shape: a size in the object's local units centred on the offset. The corners
// follow the object's full world map, so rotated (and sheared) boxes are exact, not bounding boxes.
#pragma once

#include "engine/physics/Collider2D.h"

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size{1, 1};

  Shape2D WorldShape() const override;
  Component* CloneTo(GameObject* target) const override;
};
