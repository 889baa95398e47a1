/*
 * Holds one JSON object of values in memory, loaded on first use and written back only by Save.
 * Getters, setters, deletes and Save reach it through Loaded, which compares the current file path
 * with the one the values came from and starts over when they differ. Changes mark the state dirty
 * for Save and raise a revision number for readers that cache values. A damaged file leaves the
 * values empty, and it blocks saving if it could not be moved aside.
 */
#include "engine/device/PlayerPrefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/AtomicFile.h"

namespace {
struct State {
  nlohmann::json values = nlohmann::json::object();
  std::string loaded_from;  // the file these values belong to; "" = not loaded
  bool dirty = false;
  bool write_blocked = false;  // a damaged file could not be moved aside: never overwrite it
};
State g;
// Kept outside State so that replacing `g` does not restart the count; a restarted count could
// equal a number some reader still holds.
unsigned long long g_revision = 1;

void KeepDamaged(const std::string& path, const std::string& why) {
  const std::string aside = AtomicFile::MoveAside(path, "damaged");
  if (aside.empty()) {
    g.write_blocked = true;
    Log::Error("preferences file " + path + " is damaged (" + why +
               ") and could not be moved aside; preferences will not be saved this run");
  } else {
    Log::Error("preferences file " + path + " is damaged (" + why + "); kept as " + aside +
               ", starting with empty preferences");
  }
}

State& Loaded() {
  const std::string path = PlayerPrefs::FilePath();
  if (g.loaded_from == path) return g;
  if (!g.loaded_from.empty() && g.dirty)
    Log::Warning("unsaved preferences of " + g.loaded_from + " dropped: the data folder changed");
  // A whole new State also lifts write_blocked, which concerned the previous file only.
  g = State{};
  g.loaded_from = path;
  ++g_revision;
  if (::access(path.c_str(), F_OK) != 0) return g;  // first run: no file yet
  std::string text, error;
  if (!AtomicFile::Read(path, text, error)) {
    KeepDamaged(path, error);
    return g;
  }
  // The last argument turns parse exceptions off: bad text comes back as a discarded value, tested
  // next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    KeepDamaged(path, "not valid JSON");
  } else if (!doc.is_object()) {
    KeepDamaged(path, "not a JSON object");
  } else {
    g.values = std::move(doc);
  }
  return g;
}

// The pointer leads into the loaded values, so it must not be kept across a change or a reload;
// the getters copy from it at once.
const nlohmann::json* Find(const std::string& key) {
  auto& v = Loaded().values;
  auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}

void Put(const std::string& key, nlohmann::json value) {
  State& s = Loaded();
  s.values[key] = std::move(value);
  s.dirty = true;
  ++g_revision;
}
}  // namespace

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + "/prefs.json"; }

int PlayerPrefs::GetInt(const std::string& key, int default_value) {
  const nlohmann::json* v = Find(key);
  if (!v || !v->is_number_integer()) return default_value;
  // Read wide first, so that a stored 3000000000 gives the default instead of being cut down to
  // some other int.
  const auto n = v->get<long long>();
  return n < INT_MIN || n > INT_MAX ? default_value : static_cast<int>(n);
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Put(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float default_value) {
  const nlohmann::json* v = Find(key);
  // Integers count as numbers here, so a stored 3 reads as 3.0, while GetInt gives its default for
  // a stored 3.5.
  return v && v->is_number() ? v->get<float>() : default_value;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  // JSON has no form for NaN or infinity: the library would write null, and the value would be
  // lost on the next load.
  if (!std::isfinite(value)) {
    Log::Warning("preference " + key + " not set: the value is not a finite number");
    return;
  }
  Put(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& default_value) {
  const nlohmann::json* v = Find(key);
  return v && v->is_string() ? v->get<std::string>() : default_value;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  State& s = Loaded();
  // Deleting an absent key does not mark the state dirty, so it causes no disk write by itself.
  if (s.values.erase(key) > 0) s.dirty = true;
  ++g_revision;
}

void PlayerPrefs::DeleteAll() {
  State& s = Loaded();
  s.values = nlohmann::json::object();
  s.dirty = true;
  ++g_revision;
}

bool PlayerPrefs::Save() {
  State& s = Loaded();
  if (!s.dirty) return true;
  if (s.write_blocked) {
    Log::Error("preferences not saved: " + s.loaded_from + " is damaged and still in the way");
    return false;
  }
  std::string error;
  // Text that is not valid UTF-8 is replaced rather than making the whole file unwritable.
  const std::string text = s.values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!AtomicFile::Write(s.loaded_from, text + "\n", 0600, error)) {
    Log::Error("preferences not saved: " + error);
    return false;
  }
  // Cleared only after a successful write, so a later Save tries again after a failure.
  s.dirty = false;
  return true;
}

void PlayerPrefs::Reload() {
  // The empty loaded_from makes the next access read the file; nothing is read here.
  g = State{};
  ++g_revision;
}

unsigned long long PlayerPrefs::Revision() {
  static unsigned seen_folder_changes = 0;
  // A folder change has to be noticed here as well, because a reader that only compares revisions
  // never gets as far as Loaded.
  if (const unsigned changes = Application::persistentDataPathChanges(); changes != seen_folder_changes) {
    seen_folder_changes = changes;
    ++g_revision;
  }
  return g_revision;
}
