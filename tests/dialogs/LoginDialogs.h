// The login dialogs a scenario finds on screen, and their title.
#pragma once

#include <string>
#include <vector>

#include "dialogs/ScriptLogin.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Text.h"

// The login dialogs on screen (not yet closing).
inline std::vector<ScriptLogin*> LoginDialogsOnScreen() {
  std::vector<ScriptLogin*> out;
  World::ForEachObject([&](GameObject* g) {
    if (g->destroyed() || !g->activeInHierarchy()) return;
    if (auto* s = g->GetComponent<ScriptLogin>()) out.push_back(s);
  });
  return out;
}
inline std::string LoginTitle(ScriptLogin* s) { return s->text_title.Get(s->gameObject())->GetText(); }
