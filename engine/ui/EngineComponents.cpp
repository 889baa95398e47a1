/*
 * Runs the render, UI and physics registration functions once per call, in that order.
 */
#include "engine/ui/EngineComponents.h"

#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UIComponents.h"

void RegisterEngineComponents() {
  RegisterRenderComponents();
  RegisterUIComponents();
  RegisterPhysicsComponents();
}
