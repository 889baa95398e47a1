// A round trigger shape: a radius in the object's local units around the offset. Under uneven scale the
// circle keeps its roundness and takes the larger of the two scale factors.
#pragma once

#include "engine/physics/Collider2D.h"

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;

  Shape2D WorldShape() const override;
  Component* CloneTo(GameObject* target) const override;
};
