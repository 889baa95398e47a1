// Shared set-up of the play-screen scenarios: the whole game started headless from the title scene on the
// simulated clock, in a throwaway data folder with the random source seeded, then driven frame by frame.
// Widgets are read by their path in the play layout, as the player reads them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/GameComponents.h"
#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "app/GameServices.h"
#include "core/Services.h"
#include "dialogs/FooterTabs.h"
#include "core/GameRandom.h"
#include "core/PoolCache.h"
#include "rules/StageManager.h"
#include "core/TextManager.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/device/AppLifecycle.h"
#include "engine/device/DeviceClock.h"
#include "engine/render/Text.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/Templates.h"
#include "engine/ui/UiDump.h"
#include "online/AdConsent.h"
#include "play/BossAttack.h"
#include "tests/GameReset.h"
#include "tests/GameScenes.h"
#include "play/BossWarnings.h"
#include "play/Drops.h"
#include "play/EnemyField.h"
#include "play/HeaderCounters.h"
#include "play/PlayManager.h"
#include "play/RangeManager.h"
#include "rules/AbilityManager.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

class PlayFixture : public ::testing::Test {
 protected:
  static constexpr unsigned SEED = 12345;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    AdConsent::Save({AdConsentRecord::Answer::NON_PERSONALIZED, 1, AdConsent::NewDeviceId()}, nullptr);  // answered before
    ASSERT_NO_FATAL_FAILURE(Boot());
  }
  // The throwaway data folder, empty.
  void MakeFolder() {
    std::string tmpl = ::testing::TempDir() + "hk_play_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    Forget();
    Application::SetPersistentDataPath(dir_);
  }
  // Starts the game on the data folder, from the title scene.
  void Boot() {
    GameRandom::Seed(SEED);
    EngineConfig config;
    config.headless = true;
    ASSERT_TRUE(Engine::Init(config));
    RegisterGameComponents();
    InstallGameServices();
    RegisterGameScenes(PastTheTutorial());
    SceneManager::LoadScene("title");
  }
  // Quits and starts again on the same data folder, as a player reopening the game.
  void Reboot() {
    Engine::Shutdown();
    Forget();
    Application::SetPersistentDataPath(dir_);
    Boot();
  }
  void TearDown() override {
    Engine::Shutdown();
    Forget();
    std::filesystem::remove_all(dir_);
  }
  static void Forget() { ResetGameForTests(); }
  // Whether the save is past the guide when the play screen starts (the guide's own scenarios say no).
  virtual bool PastTheTutorial() const { return true; }

  // The footer tabs of the play screen.
  static FooterTabs* Tabs() { return FooterTabs::Current(); }

  // Ends the run, changes the save file with `sql`, and starts the game again on the device clock `now`,
  // the tutorial step being what `sql` leaves in the save; `services` may replace services before the
  // title opens. Returns once the play screen takes taps and its clocks have started.
  void Relaunch(const std::string& sql, DateTime now, const std::function<void()>& services = {}) {
    Engine::Shutdown();
    Forget();
    AppLifecycle::Reset();
    RawUpdate(sql);
    Application::SetPersistentDataPath(dir_);
    AdConsent::Save({AdConsentRecord::Answer::NON_PERSONALIZED, 1, AdConsent::NewDeviceId()}, nullptr);  // answered before
    GameRandom::Seed(SEED);
    EngineConfig config;
    config.headless = true;
    ASSERT_TRUE(Engine::Init(config));
    DeviceClock::SetFixed(now);
    RegisterGameComponents();
    InstallGameServices();
    if (services) services();
    RegisterGameScenes(false);
    SceneManager::LoadScene("title");
    ASSERT_TRUE(UntilPlay());
    Frame();
  }
  void RawUpdate(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ + "/clicker.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  static void Frame() { Engine::RunFrame(1.0f / 60); }
  // Steps frames until the condition holds; a hang becomes a clear failure.
  template <class F>
  static bool FramesUntil(F done, int cap = 900) {
    for (int i = 0; i < cap; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) Frame();
  }
  // Puts away whatever the dialog layer shows (the day's login greeting stands over the field on a start).
  static void CloseDialogs() {
    CommonManager::DestroyChildObject(PlayManager::Instance()->GetFRCanvas());
    Frame();
  }
  // Up to the moment the first enemy can be hit.
  static bool UntilPlay() {
    return FramesUntil([] {
      PlayManager* pm = PlayManager::Current();
      return pm && pm->game_type == GAME_PLAY;
    });
  }
  // A finger press and release on the widget at that path, injected the way real events arrive (after the
  // frame's input has been read: injecting before a frame loses the press). Fails if something else is over it.
  static void TapWidget(const std::string& path) {
    GameObject* g = UiDump::FindByPath(path);
    ASSERT_NE(g, nullptr) << path;
    const Vector2 at = UiDump::ScreenPointOf(g);
    ASSERT_EQ(EventSystem::RaycastScreenPoint(at), g) << "something else is over " << path;
    Engine::SetInputHook([at] { Input::InjectPointerDown(at); });
    Frame();
    Engine::SetInputHook([at] { Input::InjectPointerUp(at); });
    Frame();
    Engine::SetInputHook(nullptr);
  }
  static std::string TextAt(const std::string& path) {
    GameObject* g = UiDump::FindByPath(path);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->GetText() : "<no text at " + path + ">";
  }

  // How many different colours a widget's box holds in a captured frame: text and pictures give many, a
  // blank box one or two.
  static int WidgetColours(SDL_Surface* shot, const std::string& path) {
    GameObject* g = UiDump::FindByPath(path);
    if (!g || !g->rectTransform()) return -1;
    const Vector2 c = UiDump::ScreenPointOf(g);
    const Vector2 size = g->rectTransform()->sizeDelta();
    const float kx = static_cast<float>(shot->w) / 1080, ky = static_cast<float>(shot->h) / 1920;
    std::set<Uint32> seen;
    for (int y = static_cast<int>((c.y - size.y / 2) * ky); y < static_cast<int>((c.y + size.y / 2) * ky); ++y)
      for (int x = static_cast<int>((c.x - size.x / 2) * kx); x < static_cast<int>((c.x + size.x / 2) * kx); ++x)
        if (x >= 0 && x < shot->w && y >= 0 && y < shot->h)
          seen.insert(static_cast<const Uint32*>(shot->pixels)[(shot->h - 1 - y) * (shot->pitch / 4) + x]);
    return static_cast<int>(seen.size());
  }

  std::string dir_;
};
