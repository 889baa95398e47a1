// Where the running game keeps and finds its files, and what the device reports about the app.
#pragma once

#include <string>

class Application {
 public:
  // Writable folder for the save database, preferences and the screenshot to share.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);  // --data-dir; made if missing
  // Counts the changes of the data folder, so a reader can tell cheaply that files may have moved.
  static unsigned persistentDataPathChanges();
  // Read-only data that ships with the game: generated pictures and sounds, the packaged clicker.db.
  static std::string contentPath();
  static void SetContentPath(const std::string& path);
  // Hand-written assets: layouts, name tables, SQL, effect definitions.
  static std::string assetsPath();
  static void SetAssetsPath(const std::string& path);
  static std::string fontFile();

  // The application's version ("1.0.0"), set once by the game at start; "" until then.
  static const std::string& version();
  static void SetVersion(const std::string& v);

  static bool headless();
  static void SetHeadless(bool on);
  // Ends the main loop after the current frame.
  static void Quit();
  static bool quitRequested();
  static void ClearQuit();
};
