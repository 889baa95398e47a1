// The one error of the save database's access layer: a failed open, compile, step or release.
#pragma once

#include <stdexcept>
#include <string>

class SqliteException : public std::runtime_error {
 public:
  explicit SqliteException(const std::string& message) : std::runtime_error(message) {}
};
