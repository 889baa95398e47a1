// The one error of the save database's access layer: a failed open, compile, step or release, with
// SQLite's result code when there is one (0 otherwise).
#pragma once

#include <stdexcept>
#include <string>

class SqliteException : public std::runtime_error {
 public:
  explicit SqliteException(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }
  // True for a fault of the file or the disk (busy, full, gone, read-only, I/O) rather than of the
  // statement or the data: the same statement may work later.
  bool IsDiskFault() const { return IsDiskCode(code_); }
  static bool IsDiskCode(int code);

 private:
  int code_;
};
