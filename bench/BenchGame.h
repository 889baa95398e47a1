// What the game's benchmarks share: the engine and the whole game started on a data folder from the
// title, a save that owns every character, and everything forgotten again for the next start.
#pragma once

#include <time.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "core/GameRandom.h"
#include "core/PoolItem.h"
#include "core/Services.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/DOTween.h"
#include "online/AdConsent.h"
#include "play/PlayManager.h"
#include "rules/CharactorManager.h"
#include "save/DataBaseManager.h"
#include "tests/GameScenes.h"

namespace bench {

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Everything a run of the game left in the process, as a new process would not have it.
inline void Forget() {
  World::Clear();
  SceneManager::Reset();
  DOTween::Clear();
  Time::Reset();
  Singletons::ForgetAll();
  Services::Reset();
  Application::ClearQuit();
  Engine::SetInputHook(nullptr);
}

// The advert consent answered, as on every start after the first, so that frames are play and not the
// question.
inline bool AnswerConsent(const std::string& dir) {
  Application::SetPersistentDataPath(dir);
  return AdConsent::Save({AdConsentRecord::Answer::NON_PERSONALIZED, 1, AdConsent::NewDeviceId()}, nullptr);
}

// The engine and the game started on a data folder, the title loaded (no frame run yet). A window of
// window_w x window_h unless headless.
inline bool StartGame(const std::string& dir, bool headless = true, int window_w = 540, int window_h = 960) {
  Forget();
  Application::SetPersistentDataPath(dir);
  GameRandom::Seed(12345);
  EngineConfig config;
  config.headless = headless;
  config.window_w = window_w;
  config.window_h = window_h;
  if (!Engine::Init(config)) return false;
  RegisterGameComponents();
  InstallGameServices();
  RegisterGameScenes();
  SceneManager::LoadScene("title");
  return true;
}

// Every character written to the save, at levels base + 1 .. base + 110.
inline bool OwnEveryCharacter(int base_level) {
  DataBaseManager* db = DataBaseManager::Instance();
  if (!db || !db->IsReady()) return false;
  for (int no = 1; no <= CharactorManager::MAX_CHARA; ++no) {
    db->AddChara(no);
    db->SetChara(no, base_level + no);
  }
  return true;
}

// Brings the live objects of a name to exactly `count`: `add` tops them up, the surplus goes back to its
// pool (the units keep dropping coins, which would otherwise pile up far past the count).
inline void Keep(const char* name, int count, const std::function<void()>& add) {
  std::vector<GameObject*> live;
  World::ForEachObject([&](GameObject* g) {
    if (g->name == name && g->activeInHierarchy() && !g->destroyed()) live.push_back(g);
  });
  for (std::size_t i = static_cast<std::size_t>(count); i < live.size(); ++i) PoolItem::FreeInstance(live[i]);
  for (int n = static_cast<int>(live.size()); n < count; ++n) add();
}

inline bool Playing() { return PlayManager::Current() && PlayManager::Current()->game_type == GAME_PLAY; }

}  // namespace bench
