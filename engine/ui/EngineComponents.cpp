#include "engine/ui/EngineComponents.h"

#include "engine/render/RenderComponents.h"
#include "engine/ui/UIComponents.h"

void RegisterEngineComponents() {
  RegisterRenderComponents();
  RegisterUIComponents();
}
