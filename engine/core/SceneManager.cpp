/*
 * Holds the scene builders by name and switches scenes from Step, never inside the call that asks
 * for it. LoadScene and LoadSceneAsync only record a request. Step carries out a plain request
 * first, then advances an asynchronous one, and both end in Activate.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
struct State {
  std::map<std::string, std::function<void()>> builders;
  std::string active;
  std::string pending_sync;
  std::shared_ptr<AsyncOperation> pending_async;
};
State& S() {
  static State s;
  return s;
}

void Activate(const std::string& name) {
  auto it = S().builders.find(name);
  // An unknown name leaves the current scene untouched.
  if (it == S().builders.end()) {
    Log::Error("scene not found: " + name);
    return;
  }
  const int old_scene = World::activeScene;
  World::UnloadScene(old_scene);
  // Raised before the builder runs, so the number is already the new scene's while its objects are
  // created.
  World::activeScene = old_scene + 1;
  S().active = name;
  Log::Info("scene: " + name);
  it->second();
}
}  // namespace

void SceneManager::RegisterScene(const std::string& name, std::function<void()> builder) {
  S().builders[name] = std::move(builder);
}
bool SceneManager::HasScene(const std::string& name) { return S().builders.count(name) != 0; }

// A second request before the next Step replaces the first.
void SceneManager::LoadScene(const std::string& name) { S().pending_sync = name; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene = name;
  if (!HasScene(name)) {
    Log::Error("scene not found: " + name);
    // Marked done at once, so code waiting on isDone does not wait forever.
    op->done_ = true;
    return op;
  }
  S().pending_async = op;
  return op;
}

std::string SceneManager::activeSceneName() { return S().active; }

void SceneManager::Step() {
  auto& s = S();
  if (!s.pending_sync.empty()) {
    std::string name = std::move(s.pending_sync);
    // Cleared before activation, so a LoadScene made by the builder survives until the next Step.
    s.pending_sync.clear();
    Activate(name);
  }
  if (auto op = s.pending_async) {
    // Loading is quick here; the progress still climbs over a few frames so a bar can show it.
    ++op->frames_;
    // Gives 0.3, 0.6, then 0.9 on the third Step, where it holds until activation is allowed.
    op->progress_ = std::min(0.9f, op->frames_ * 0.3f);
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
      s.pending_async.reset();
      Activate(op->scene);
      op->progress_ = 1;
      op->done_ = true;
    }
  }
}

// Registered builders stay.
void SceneManager::Reset() {
  S().pending_sync.clear();
  S().pending_async.reset();
  S().active.clear();
}
