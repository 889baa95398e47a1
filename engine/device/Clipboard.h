// The system clipboard: put a text, read the current one. Headless runs keep it in memory, so tests can
// read back what the game copied.
#pragma once

#include <string>

class Clipboard {
 public:
  static void SetText(const std::string& text);
  static std::string GetText();
  // Clears the in-memory clipboard (tests).
  static void Reset();
};
