// Tells the game when the application goes to the background and comes back (save at once, then the
// login dialog on return). On a phone that is SDL's will-enter-background / did-enter-foreground; on the
// desktop it is the window being minimised or hidden and restored. Losing keyboard focus alone is not a
// pause: a desktop player who clicks another window has not left the game.
#pragma once

#include <functional>

union SDL_Event;

class AppLifecycle {
 public:
  using Listener = std::function<void(bool paused)>;

  // Listeners hear each change once (pause, then resume), in the order they were added.
  static int AddListener(Listener fn);
  static void RemoveListener(int id);

  // Feed every SDL event of the frame here (the window loop does).
  static void HandleEvent(const SDL_Event& ev);
  // Headless runs and tests: act as if the application went to the background (true) or came back.
  static void Simulate(bool paused);

  static bool isPaused();
  // Number of changes so far (tests).
  static int changeCount();
  // Drops every listener and returns to the running state (tests, shutdown).
  static void Reset();

 private:
  static void SetPaused(bool paused);
};
