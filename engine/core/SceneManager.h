// Scenes by name ("title", "play"): each is built by a registered function (usually a layout file).
// Loading replaces every object of the old scene except those kept with DontDestroyOnLoad. An
// asynchronous load reports progress and, like the title's loading bar, can hold back its activation.
#pragma once

#include <functional>
#include <memory>
#include <string>

class AsyncOperation {
 public:
  float progress() const { return progress_; }  // stops at 0.9 until activation is allowed
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  std::string scene;
  float progress_ = 0;
  bool done_ = false;
  int frames_ = 0;
};

class SceneManager {
 public:
  static void RegisterScene(const std::string& name, std::function<void()> builder);
  static bool HasScene(const std::string& name);
  // Switches at the end of the current frame.
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::string activeSceneName();
  // Called by the main loop once a frame, at the safe point before end-of-frame destruction.
  static void Step();
  static void Reset();
};
