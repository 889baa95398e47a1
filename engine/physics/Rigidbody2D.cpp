#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"

Component* Rigidbody2D::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<Rigidbody2D>();
  c->isKinematic = isKinematic;
  c->SetEnabled(enabled());
  return c;
}

void Rigidbody2D::OnEnable() { Physics2D::AddBody(this); }
void Rigidbody2D::OnDisable() { Physics2D::RemoveBody(this); }
// Normally OnDisable has already gone; an object deleted at process exit skips it.
Rigidbody2D::~Rigidbody2D() { Physics2D::RemoveBody(this); }
