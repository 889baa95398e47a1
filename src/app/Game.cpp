#include "app/Game.h"

#include <SDL.h>

#include <cstdio>
#include <iostream>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/GameComponents.h"
#include "app/GameServices.h"
#include "app/PressScript.h"
#include "core/GameRandom.h"
#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/Network.h"
#include "engine/ui/Templates.h"
#include "engine/ui/UiDump.h"
#include "online/AdClient.h"
#include "online/BackendClient.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "save/SaveFolderLock.h"

namespace {
// A line on the terminal and, with a screen, a box the player sees before the game stops.
void Refuse(bool headless, const std::string& line, const std::string& player_text) {
  std::fprintf(stderr, "hakoniwa-tap: %s\n", line.c_str());
  if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ハコニワタップ", player_text.c_str(), nullptr);
}
}  // namespace

// Closing the window saves (going to the background is the play screen's clocks' to save).
// Only a state that was loaded is written back: a save that could not be read stays as it is on disk.
void SaveOnQuit() {
  DataBaseManager* db = DataBaseManager::Current();
  DataManager* dm = DataManager::Current();
  if (db && db->IsReady() && dm && dm->IsLoaded()) {
    db->SetSet();
    if (!db->FlushSave())
      Log::Error("the last progress could not be written to " + db->GetSqlDB()->pathDB() +
                 "; the save on disk is the one of the last save that worked");
  }
}

int GameMain(int argc, char** argv) {
  CommandLine cl;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto err = CommandLine::Parse(args, cl)) {
    std::fprintf(stderr, "hakoniwa-tap: %s\n", err->c_str());
    return 2;
  }
  if (cl.help) {
    std::cout << CommandLine::Usage();
    return 0;
  }
  if (!cl.data_dir.empty()) Application::SetPersistentDataPath(cl.data_dir);
  if (cl.seed) GameRandom::Seed(*cl.seed);
  Network::SetServerConfigured(!cl.server.empty());
  BackendClient::SetServerUrl(cl.server);
  AdClient::Shared().SetServerUrl(cl.server);  // the house adverts come from the same server
  Log::Info("data folder: " + Application::persistentDataPath());
  // One game per data folder, and none on a folder that cannot take a save.
  SaveFolderLock folder_lock;
  std::string why;
  switch (folder_lock.Acquire(Application::persistentDataPath(), why)) {
    case SaveFolderLock::Result::Locked:
      break;
    case SaveFolderLock::Result::HeldByAnother:
      Refuse(cl.headless, why + "; this copy stops and leaves it alone",
             "ハコニワタップはこのデータフォルダですでに起動しています。\n" + Application::persistentDataPath());
      return 3;
    case SaveFolderLock::Result::CannotWrite:
      Refuse(cl.headless, why + "; the game needs a data folder it can save in (--data-dir)",
             "データフォルダに書き込めないため、セーブできません。\n" + Application::persistentDataPath());
      return 1;
  }

  EngineConfig config;
  config.headless = cl.headless;
  config.window_w = cl.window_w;
  config.window_h = cl.window_h;
  if (!Engine::Init(config)) {
    std::fprintf(stderr, "hakoniwa-tap: the screen could not be opened (try --headless)\n");
    return 1;
  }
  RegisterGameComponents();
  InstallGameServices();
  for (const char* scene : {"title", "play"})
    SceneManager::RegisterScene(scene, [scene] { Templates::LoadScene(scene); });

  // The title brings up the long-lived managers, then loads the play screen.
  SceneManager::LoadScene("title");
  std::unique_ptr<Autoplay> bot;
  if (cl.autoplay) {
    bot = std::make_unique<Autoplay>(cl.seed.value_or(1));
    bot->SetTenseiFloor(cl.autoplay_tensei);
  }
  std::unique_ptr<PressScript> script;
  if (!cl.presses.empty()) {
    std::vector<PressScript::Press> presses;
    for (const std::string& p : cl.presses) presses.push_back(*PressScript::Parse(p));
    script = std::make_unique<PressScript>(std::move(presses));
  }
  if (bot || script) Engine::SetInputHook([&bot, &script] {
    if (script) script->Step();
    if (bot) bot->Step();
  });

  long frames = cl.frames.value_or(0);
  double seconds = cl.seconds.value_or(0);
  if (cl.headless && frames == 0 && seconds == 0) frames = 600;  // a headless run always ends
  Engine::Run(frames, seconds);

  int status = 0;
  if (!cl.screenshot.empty() && !Engine::SaveScreenshot(cl.screenshot)) {
    std::fprintf(stderr, "hakoniwa-tap: could not write the screenshot %s\n", cl.screenshot.c_str());
    status = 1;
  }
  if (!cl.dump_ui.empty() && !UiDump::Write(cl.dump_ui)) {
    std::fprintf(stderr, "hakoniwa-tap: could not write the UI dump %s\n", cl.dump_ui.c_str());
    status = 1;
  }
  if (bot) bot->Report();
  SaveOnQuit();
  Engine::Shutdown();
  return status;
}
