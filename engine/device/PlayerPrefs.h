// Small persistent settings outside the save database (take-over dates and the like): typed values by
// key, kept in memory and written by Save() as JSON to "prefs.json" in the persistent data folder.
// The file is replaced atomically; a damaged file is kept aside under another name and logged.
#pragma once

#include <string>

class PlayerPrefs {
 public:
  // A key holding another type reads as the default.
  static int GetInt(const std::string& key, int default_value = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float default_value = 0);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& default_value = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the values to disk if anything changed; false (logged) when the file could not be written.
  static bool Save();
  // Forgets unsaved changes and reads the file again (tests; a changed data folder is noticed anyway).
  static void Reload();
  static std::string FilePath();
  // Changes whenever a value may have changed (a set, a delete, a reload, another data folder): readers
  // that keep a value for speed compare it instead of looking the key up again.
  static unsigned long long Revision();
};
