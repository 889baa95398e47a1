// The server's few cryptographic needs, on OpenSSL: unpredictable tokens and salts, digests of
// high-entropy secrets (custom ids, session tokens), a slow salted key derivation for the short
// take-over passwords with the encryption of what they guard, and a comparison that takes the same time whatever the inputs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace crypto {

// `bytes` bytes from the system's secure random source, as lower-case hex. Throws when the source fails.
std::string RandomHex(std::size_t bytes);
// SHA-256 of the text, lower-case hex.
std::string Sha256Hex(const std::string& text);
// PBKDF2-HMAC-SHA256 of `secret` with `salt`, 32 bytes as lower-case hex.
std::string Pbkdf2Hex(const std::string& secret, const std::string& salt, int iterations);

// Two keys from one secret: PBKDF2-HMAC-SHA256 with 64 bytes out. The first half, as hex, is the same
// as Pbkdf2Hex and finds a value; the second half (raw bytes) encrypts it, and cannot be had from the first.
struct KeyPair {
  std::string lookup_hex;
  std::string seal_key;
};
KeyPair Pbkdf2Pair(const std::string& secret, const std::string& salt, int iterations);

// AES-256-GCM with a random nonce: "enc1:" + base64(nonce | ciphertext | tag).
std::string Seal(const std::string& key, const std::string& plain);
bool IsSealed(const std::string& text);
// The plain text, or nothing when the key is wrong or the text was changed.
std::optional<std::string> Open(const std::string& key, const std::string& sealed);
// Equal lengths and bytes, compared without an early exit.
bool SameText(const std::string& a, const std::string& b);

}  // namespace crypto
