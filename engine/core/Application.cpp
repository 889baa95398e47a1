/*
 * Holds the process-wide paths and flags behind Application's static methods in plain globals,
 * with no locking. The three folder paths are worked out on first request, from an environment
 * variable or a default, and then kept, unless a setter has already filled them. An empty path
 * means not yet resolved.
 */
#include "engine/core/Application.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace {
std::string g_persistent, g_content, g_assets;
unsigned g_persistent_changes = 0;
bool g_headless = false;
std::string g_version;
bool g_quit = false;

std::string FromEnvOr(const char* env, const char* fallback) {
  const char* v = std::getenv(env);
  // A variable set to an empty string counts as unset.
  return v && *v ? std::string(v) : std::string(fallback);
}
}  // namespace

std::string Application::persistentDataPath() {
  if (g_persistent.empty()) {
    if (const char* v = std::getenv("HAKONIWA_DATA_DIR"); v && *v) {
      g_persistent = v;
    } else if (char* pref = SDL_GetPrefPath("hakoniwa", "hakoniwa-tap")) {
      g_persistent = pref;
      // SDL hands over this string, so it is released once copied.
      SDL_free(pref);
      while (!g_persistent.empty() && g_persistent.back() == '/') g_persistent.pop_back();
    } else {
      g_persistent = ".";
    }
    std::error_code ec;
    std::filesystem::create_directories(g_persistent, ec);
  }
  return g_persistent;
}

unsigned Application::persistentDataPathChanges() { return g_persistent_changes; }

void Application::SetPersistentDataPath(const std::string& path) {
  g_persistent = path;
  // Counts calls, even with the same path; the lazy choice in persistentDataPath is not counted.
  ++g_persistent_changes;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) Log::Error("cannot create the data folder " + path + ": " + ec.message());
}

std::string Application::contentPath() {
  // Once resolved, a later change of the variable goes unnoticed unless the path is set to empty.
  if (g_content.empty()) g_content = FromEnvOr("HAKONIWA_CONTENT_DIR", HK_DEFAULT_CONTENT_DIR);
  return g_content;
}
void Application::SetContentPath(const std::string& path) { g_content = path; }

std::string Application::assetsPath() {
  if (g_assets.empty()) g_assets = FromEnvOr("HAKONIWA_ASSETS_DIR", HK_DEFAULT_ASSETS_DIR);
  return g_assets;
}
void Application::SetAssetsPath(const std::string& path) { g_assets = path; }

// Not cached, so each call reads the environment again.
std::string Application::fontFile() { return FromEnvOr("HAKONIWA_FONT", HK_DEFAULT_FONT_FILE); }

const std::string& Application::version() { return g_version; }
void Application::SetVersion(const std::string& v) { g_version = v; }
bool Application::headless() { return g_headless; }
void Application::SetHeadless(bool on) { g_headless = on; }
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ClearQuit() { g_quit = false; }
