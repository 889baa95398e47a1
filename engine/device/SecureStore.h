// A small store for secrets (the take-over password) under the persistent data folder. The real
// protection is the file permission: both files are created with mode 0600 and a file that other users
// could read is refused. The values are also scrambled with a per-install random key so that a casual
// look at the file (or a backup of the folder without the key) does not show the secret; that scrambling
// is not strong encryption and does not pretend to be.
#pragma once

#include <optional>
#include <string>

class SecureStore {
 public:
  // The stored value, or nullopt when there is none or it cannot be read safely (logged).
  static std::optional<std::string> Get(const std::string& key);
  // Stores and writes through at once; false (logged) on failure.
  static bool Set(const std::string& key, const std::string& value);
  static bool Delete(const std::string& key);

  static std::string FilePath();     // "secure.dat": the scrambled values
  static std::string KeyFilePath();  // "secure.key": the per-install key
};
