// What is on screen, as data for tests and tools: every active object with its path, its text, whether
// it can be pressed and where its rectangle is on screen; finding objects by path and the screen point
// to tap them at.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

class GameObject;

class UiDump {
 public:
  // Writes {"objects": [...]} as JSON; each entry: "path", "active", "components" (type names) and, where
  // they apply, "text" (labels), "interactable" (pressable widgets), "rect" [x, y, w, h] (screen logical
  // pixels, x, y the lower-left corner, y up). Objects come depth first from the roots, in order.
  // False (and an error line) if the file cannot be written.
  static bool Write(const std::string& path);
  static nlohmann::json Collect();
  // Runs before the screen is read as data (Collect, Write, FindByPath): a game that draws some labels
  // only when they come into view brings them up to date here, so a reader sees what the player would.
  static void SetBeforeRead(std::function<void()> hook);

  // The object at "Root/Child/Leaf" (the first root of that name that has the rest of the path), or nullptr.
  static GameObject* FindByPath(const std::string& path);
  // The centre of the object's rectangle on screen (its position on screen for a plain transform).
  static Vector2 ScreenPointOf(GameObject* obj);
  // The screen-aligned box around the object's rectangle (x, y lower-left).
  static Rect ScreenRectOf(GameObject* obj);
};
