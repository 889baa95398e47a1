#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"

Component* Rigidbody2D::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<Rigidbody2D>();
  c->isKinematic = isKinematic;
  c->SetEnabled(enabled());
  return c;
}
