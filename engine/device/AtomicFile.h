// Writes a whole file so that a crash leaves either the old file or the new one, never half of each:
// the text goes to a fresh temporary file (created exclusively, with the given mode whatever the umask),
// is flushed to disk, then renamed over the target.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

class AtomicFile {
 public:
  // False with a reason in `error` on failure; the old file is then untouched.
  static bool Write(const std::string& path, std::string_view data, mode_t mode, std::string& error);
  // Reads a whole file; false with a reason on failure.
  static bool Read(const std::string& path, std::string& out, std::string& error);
  // Moves a file out of the way as "<path>.<suffix>" (".<suffix>.2", ... if taken); returns the new
  // name, or "" when even that failed.
  static std::string MoveAside(const std::string& path, const std::string& suffix);
};
