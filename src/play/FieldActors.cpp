/*
 * Maps two layout names to factories that add the matching component to the given object and
 * return it; the layout's JSON is ignored.
 */
#include "play/FieldActors.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "play/ScriptKnife.h"
#include "play/ScriptPlayer.h"

void RegisterFieldActors() {
  ComponentRegistry::Register("ScriptPlayer", [](GameObject* obj, const nlohmann::json&) -> Component* {
    return obj->AddComponent<ScriptPlayer>();
  });
  ComponentRegistry::Register("ScriptKnife", [](GameObject* obj, const nlohmann::json&) -> Component* {
    return obj->AddComponent<ScriptKnife>();
  });
}
