/*
 * Registers a factory for each of three type names; each adds its component to the given object
 * and returns it. The names must match the layout text exactly, and the JSON properties passed in
 * are ignored.
 */
#include "core/CoreComponents.h"

#include "core/RarityMark.h"
#include "core/TextFitWidth.h"
#include "core/UGuiLongPress.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ComponentRegistry.h"

void RegisterCoreComponents() {
  ComponentRegistry::Register("UGuiLongPress", [](GameObject* obj, const nlohmann::json&) -> Component* {
    return obj->AddComponent<UGuiLongPress>();
  });
  ComponentRegistry::Register("RarityMark", [](GameObject* obj, const nlohmann::json&) -> Component* {
    return obj->AddComponent<RarityMark>();
  });
  ComponentRegistry::Register("TextFitWidth", [](GameObject* obj, const nlohmann::json&) -> Component* {
    return obj->AddComponent<TextFitWidth>();
  });
}
