// The server's few cryptographic needs, on OpenSSL: unpredictable tokens and salts, digests of
// high-entropy secrets (custom ids, session tokens), a slow salted key derivation for the short
// take-over passwords, and a comparison that takes the same time whatever the inputs.
#pragma once

#include <cstddef>
#include <string>

namespace crypto {

// `bytes` bytes from the system's secure random source, as lower-case hex. Throws when the source fails.
std::string RandomHex(std::size_t bytes);
// SHA-256 of the text, lower-case hex.
std::string Sha256Hex(const std::string& text);
// PBKDF2-HMAC-SHA256 of `secret` with `salt`, 32 bytes as lower-case hex.
std::string Pbkdf2Hex(const std::string& secret, const std::string& salt, int iterations);
// Equal lengths and bytes, compared without an early exit.
bool SameText(const std::string& a, const std::string& b);

}  // namespace crypto
