// Draws from the system's secure random source (OpenSSL's RAND_bytes, seeded by the kernel), for the
// secrets of the online side: custom ids and take-over passwords. Never the game's replayable random,
// which a seed makes repeat.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class SecureRandom {
 public:
  // `length` independent uniform picks from `alphabet` (1 to 256 characters); nullopt (logged) when the
  // system gives no random bytes.
  static std::optional<std::string> Pick(std::string_view alphabet, int length);
};
