#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
std::uint32_t g_next_serial = 1;
}

Collider2D::Collider2D() : serial_(g_next_serial++) {}

Collider2D::~Collider2D() {
  // Normally OnDestroy has already taken it out. An object deleted without the World's destruction
  // (process exit) is dropped silently: its neighbours may be half torn down too.
  if (registry_index_ != static_cast<std::size_t>(-1) || contact_count_ > 0) Physics2D::Unregister(this, false);
}

void Collider2D::Awake() { Physics2D::Register(this); }
void Collider2D::OnDestroy() { Physics2D::Unregister(this, true); }

bool Collider2D::IsLive() const {
  GameObject* g = gameObject();
  return g && isActiveAndEnabled() && !g->destroyed();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (Transform* t = transform(); t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()); body && !body->destroyed() && body->enabled()) return body;
    }
  }
  return nullptr;
}

void Collider2D::CopyBaseTo(Collider2D* target) const {
  target->isTrigger = isTrigger;
  target->offset = offset;
  target->SetEnabled(enabled());
}
