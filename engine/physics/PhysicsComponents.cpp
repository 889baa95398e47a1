/*
 * Registers a factory under each physics component's layout name. Each factory adds the component
 * to the object, overwrites its fields from the JSON and returns it.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/LayoutProps.h"

void RegisterPhysicsComponents() {
  ComponentRegistry::Register("CircleCollider2D", [](GameObject* obj, const nlohmann::json& p) -> Component* {
    auto* c = obj->AddComponent<CircleCollider2D>();
    // The new component's current value is passed as the default, so default shapes are kept in
    // the component classes and not here.
    c->radius = LayoutProps::Float(p, "radius", c->radius);
    c->offset = LayoutProps::Vec2(p, "offset", c->offset);
    // Here the default is a literal true, whatever the component itself starts with.
    c->isTrigger = LayoutProps::Bool(p, "isTrigger", true);
    return c;
  });
  ComponentRegistry::Register("BoxCollider2D", [](GameObject* obj, const nlohmann::json& p) -> Component* {
    auto* c = obj->AddComponent<BoxCollider2D>();
    c->size = LayoutProps::Vec2(p, "size", c->size);
    c->offset = LayoutProps::Vec2(p, "offset", c->offset);
    c->isTrigger = LayoutProps::Bool(p, "isTrigger", true);
    return c;
  });
  ComponentRegistry::Register("Rigidbody2D", [](GameObject* obj, const nlohmann::json& p) -> Component* {
    auto* c = obj->AddComponent<Rigidbody2D>();
    c->isKinematic = LayoutProps::Bool(p, "isKinematic", true);
    return c;
  });
}
