#include "engine/device/AppLifecycle.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace {
struct Entry {
  int id;
  AppLifecycle::Listener fn;
};
std::vector<Entry> g_listeners;
int g_next_id = 1;
bool g_paused = false;
int g_changes = 0;
}  // namespace

int AppLifecycle::AddListener(Listener fn) {
  g_listeners.push_back({g_next_id, std::move(fn)});
  return g_next_id++;
}

void AppLifecycle::RemoveListener(int id) {
  for (auto& e : g_listeners)
    if (e.id == id) e.fn = nullptr;  // emptied, not erased: a listener may remove itself while called
}

void AppLifecycle::HandleEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false); break;
        default: break;
      }
      break;
    default: break;
  }
}

void AppLifecycle::Simulate(bool paused) { SetPaused(paused); }

void AppLifecycle::SetPaused(bool paused) {
  // Phones send both the application and the window events: only a change is news.
  if (paused == g_paused) return;
  g_paused = paused;
  ++g_changes;
  Log::Info(paused ? "application paused" : "application resumed");
  // Listeners added while calling wait for the next change; removed ones are skipped.
  const std::size_t count = g_listeners.size();
  for (std::size_t i = 0; i < count; ++i) {
    Listener fn = g_listeners[i].fn;  // a copy: the listener may remove itself or add others
    if (fn) fn(paused);
  }
  std::erase_if(g_listeners, [](const Entry& e) { return !e.fn; });
}

bool AppLifecycle::isPaused() { return g_paused; }
int AppLifecycle::changeCount() { return g_changes; }

void AppLifecycle::Reset() {
  g_listeners.clear();
  g_paused = false;
  g_changes = 0;
}
