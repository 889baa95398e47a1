// The player's display and access settings, kept in the preferences (prefs.json) beside the save:
// how big numbers are written, and the switches for motion, text size, rarity marks and band patterns.
// A player who changes nothing gets the game's own look: Japanese units, full motion, normal text.
// Readers call these every time they draw or start an effect, so a change takes hold at once; the
// options dialog writes them and saves the preferences.
#pragma once

#include <functional>
#include <string>

enum class Notation {
  Japanese,     // 1.23億 — the default
  Scientific,   // 1.23e45
  Engineering,  // 12.3e44 (exponent a multiple of three)
  Letters,      // 1.23aa
};

class PlayerSettings {
 public:
  static Notation GetNotation();
  static void SetNotation(Notation notation);

  // No shakes, no screen flashes, no spinning; pop-ins without overshoot.
  static bool ReduceMotion();
  static void SetReduceMotion(bool on);
  // Every text one step larger.
  static bool LargerText();
  static void SetLargerText(bool on);
  // Rarity shown by a letter or shape as well as by colour.
  static bool RarityMarks();
  static void SetRarityMarks(bool on);
  // Warning bands drawn with a pattern and a word, readable without their colours.
  static bool BandPatterns();
  static void SetBandPatterns(bool on);

  // How much larger every text is with LargerText on.
  static constexpr float LARGER_TEXT_SCALE = 1.25f;
  // Hands the switches the engine reads itself (the text scale, calm tweens) to the engine; done at start
  // and after every change.
  static void Apply();

  // Called after any setting changes (screens that cache texts redraw them). Returns an id for Remove.
  static int AddListener(std::function<void()> listener);
  static void RemoveListener(int id);

  // Preference keys, for tests and the options dialog.
  static constexpr const char* KEY_NOTATION = "settings_notation";
  static constexpr const char* KEY_REDUCE_MOTION = "settings_reduce_motion";
  static constexpr const char* KEY_LARGER_TEXT = "settings_larger_text";
  static constexpr const char* KEY_RARITY_MARKS = "settings_rarity_marks";
  static constexpr const char* KEY_BAND_PATTERNS = "settings_band_patterns";
};
