// The game's two scenes for headless runs. Most scenarios play a player who has met the guide already:
// with `past_tutorial` the fresh save is marked so as soon as the title has opened it, before the play
// screen decides whether the guide comes. The guide's own scenarios pass false and start from the
// fresh save as a new player does.
#pragma once

#include <string>

#include "dialogs/ScriptTutorial.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Templates.h"
#include "save/DataManager.h"

inline void RegisterGameScenes(bool past_tutorial = true) {
  for (const char* scene : {"title", "play"})
    SceneManager::RegisterScene(scene, [scene, past_tutorial] {
      Templates::LoadScene(scene);
      if (past_tutorial && std::string(scene) == "title")
        if (DataManager* dm = DataManager::Current(); dm && dm->GetTutorial() < ScriptTutorial::TUTORIAL_DONE)
          dm->SetTutorial(ScriptTutorial::TUTORIAL_DONE);
    });
}
