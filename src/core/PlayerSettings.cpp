/*
 * Reads and writes the display settings straight through the preferences and spreads each change.
 * A setter that alters something stores the value and calls Changed(), which saves, updates the
 * engine's own switches and then runs the listeners in order of their ids. Only the notation is
 * cached, keyed on the preferences' revision.
 */
#include "core/PlayerSettings.h"

#include <map>

#include "engine/device/PlayerPrefs.h"
#include "engine/render/Text.h"
#include "engine/tween/DOTween.h"

namespace {
std::map<int, std::function<void()>>& Listeners() {
  static std::map<int, std::function<void()>> listeners;
  return listeners;
}

void Changed() {
  PlayerPrefs::Save();
  // Comes before the listeners, so that whatever they redraw already uses the new text scale and
  // motion switch.
  PlayerSettings::Apply();
  // Copy first: a listener may remove itself.
  auto listeners = Listeners();
  for (auto& [id, listener] : listeners) listener();
}

bool GetFlag(const char* key) { return PlayerPrefs::GetInt(key, 0) != 0; }
void SetFlag(const char* key, bool on) {
  // An absent key reads as off, so HasKey is needed to tell an explicit "off" from no choice: the
  // first SetFlag(key, false) still stores 0 and notifies, the second returns here.
  if (GetFlag(key) == on && PlayerPrefs::HasKey(key)) return;
  PlayerPrefs::SetInt(key, on ? 1 : 0);
  Changed();
}
}  // namespace

Notation PlayerSettings::GetNotation() {
  // Every number text on screen asks this: the key is looked up again only when the preferences changed.
  static unsigned long long seen = 0;
  static Notation notation = Notation::Japanese;
  if (const unsigned long long revision = PlayerPrefs::Revision(); revision != seen) {
    const int value = PlayerPrefs::GetInt(KEY_NOTATION, 0);
    // A stored number outside the enum, such as -1 or 4, falls back to Japanese instead of
    // becoming an invalid Notation.
    notation = value < 0 || value > static_cast<int>(Notation::Letters) ? Notation::Japanese : static_cast<Notation>(value);
    seen = PlayerPrefs::Revision();  // the lookup may itself have loaded the file
  }
  return notation;
}
void PlayerSettings::SetNotation(Notation notation) {
  if (GetNotation() == notation && PlayerPrefs::HasKey(KEY_NOTATION)) return;
  PlayerPrefs::SetInt(KEY_NOTATION, static_cast<int>(notation));
  Changed();
}

bool PlayerSettings::ReduceMotion() { return GetFlag(KEY_REDUCE_MOTION); }
void PlayerSettings::SetReduceMotion(bool on) { SetFlag(KEY_REDUCE_MOTION, on); }
bool PlayerSettings::LargerText() { return GetFlag(KEY_LARGER_TEXT); }
void PlayerSettings::SetLargerText(bool on) { SetFlag(KEY_LARGER_TEXT, on); }
bool PlayerSettings::RarityMarks() { return GetFlag(KEY_RARITY_MARKS); }
void PlayerSettings::SetRarityMarks(bool on) { SetFlag(KEY_RARITY_MARKS, on); }
bool PlayerSettings::BandPatterns() { return GetFlag(KEY_BAND_PATTERNS); }
void PlayerSettings::SetBandPatterns(bool on) { SetFlag(KEY_BAND_PATTERNS, on); }

void PlayerSettings::Apply() {
  Text::SetGlobalScale(LargerText() ? LARGER_TEXT_SCALE : 1.0f);
  DOTween::reduce_motion = ReduceMotion();
}

int PlayerSettings::AddListener(std::function<void()> listener) {
  static int next_id = 0;
  // Ids start at 1 and are not reused, so a stale id cannot remove a later listener.
  Listeners()[++next_id] = std::move(listener);
  return next_id;
}
void PlayerSettings::RemoveListener(int id) { Listeners().erase(id); }
