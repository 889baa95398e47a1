#include "online/SecureRandom.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <array>

#include "engine/core/Log.h"

std::optional<std::string> SecureRandom::Pick(std::string_view alphabet, int length) {
  const std::size_t n = alphabet.size();
  if (n == 0 || n > 256 || length < 0) return std::nullopt;
  // Bytes at or above the largest multiple of n are thrown away, so every character is equally likely.
  const unsigned limit = 256 - 256 % static_cast<unsigned>(n);
  std::string out;
  std::array<unsigned char, 64> bytes{};
  while (static_cast<int>(out.size()) < length) {
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
      Log::Error("the system's secure random source failed (" + std::to_string(ERR_get_error()) + ")");
      return std::nullopt;
    }
    for (unsigned char b : bytes) {
      if (b >= limit) continue;
      out += alphabet[b % n];
      if (static_cast<int>(out.size()) == length) break;
    }
  }
  return out;
}
