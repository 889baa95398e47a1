/*
 * Wraps OpenSSL for hex tokens, digests, password-derived keys and authenticated encryption. Seal
 * and Open are a pair over one text layout, and both want the 32 raw bytes that Pbkdf2Pair returns
 * as seal_key, not its hex half. A failing library call throws, except in Open, where a wrong key,
 * damaged text and a failed call alike give an empty result. No state is kept between calls.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace crypto {
namespace {
std::string Hex(const unsigned char* data, std::size_t n) {
  static const char* DIGITS = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // The high half of the byte comes first: 0xAF gives "af".
    out += DIGITS[data[i] >> 4];
    out += DIGITS[data[i] & 15];
  }
  return out;
}
}  // namespace

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1)
    throw std::runtime_error("the secure random source failed");
  return Hex(buf.data(), buf.size());
}

std::string Sha256Hex(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return Hex(md, len);
}

std::string Pbkdf2Hex(const std::string& secret, const std::string& salt, int iterations) {
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), sizeof out, out) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return Hex(out, sizeof out);
}

// PBKDF2 fills its output in blocks of one digest, 32 bytes here, each computed on its own. That
// is why asking for 64 bytes leaves the first 32 equal to Pbkdf2Hex with the same inputs.
KeyPair Pbkdf2Pair(const std::string& secret, const std::string& salt, int iterations) {
  unsigned char out[64];
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), sizeof out, out) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return {Hex(out, 32), std::string(reinterpret_cast<const char*>(out + 32), 32)};
}

namespace {
constexpr const char* SEALED_PREFIX = "enc1:";
constexpr int NONCE = 12, TAG = 16;

// Frees the context on every way out, including a throw; freeing a null context does nothing.
struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};
}  // namespace

std::string Seal(const std::string& key, const std::string& plain) {
  if (key.size() != 32) throw std::runtime_error("a sealing key is 32 bytes");
  // One buffer holds the final layout, so the nonce, the ciphertext and the tag are written in
  // place. GCM ciphertext is as long as the plain text.
  std::vector<unsigned char> raw(NONCE + plain.size() + TAG);
  // A fresh nonce for each call: GCM loses its protection when a nonce repeats under the same key.
  if (RAND_bytes(raw.data(), NONCE) != 1) throw std::runtime_error("the secure random source failed");
  CipherContext c;
  int len = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, k, raw.data()) != 1 ||
      EVP_EncryptUpdate(c.ctx, raw.data() + NONCE, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(c.ctx, raw.data() + NONCE + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, TAG, raw.data() + NONCE + plain.size()) != 1)
    throw std::runtime_error("AES-GCM failed");
  // Base64 makes 4 characters of every 3 bytes begun, and EVP_EncodeBlock adds a NUL, hence the +
  // 1. An empty text gives 28 raw bytes, a buffer of 41 and 40 characters kept.
  std::string out(4 * ((raw.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), raw.data(), static_cast<int>(raw.size()));
  out.resize(static_cast<std::size_t>(n));
  return SEALED_PREFIX + out;
}

bool IsSealed(const std::string& text) { return text.rfind(SEALED_PREFIX, 0) == 0; }

std::optional<std::string> Open(const std::string& key, const std::string& sealed) {
  if (key.size() != 32 || !IsSealed(sealed)) return std::nullopt;
  // 5 is the length of SEALED_PREFIX; the two change together.
  const std::string b64 = sealed.substr(5);
  if (b64.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> raw(b64.size() / 4 * 3 + 1);
  int n = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes. 40 characters ending in "==" decode to 30, and
  // the two steps down give the real 28.
  if (!b64.empty() && b64.back() == '=') --n;
  if (b64.size() >= 2 && b64[b64.size() - 2] == '=') --n;
  // Exactly 28 bytes is a sealed empty text; anything shorter would make the subtraction below
  // wrap.
  if (n < NONCE + TAG) return std::nullopt;
  const std::size_t body = static_cast<std::size_t>(n) - NONCE - TAG;
  std::string plain(body, '\0');
  CipherContext c;
  int len = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  // The tag is checked only in the final call, so it must be set before that. Until then the
  // decrypted bytes are unproven, and a failure drops them.
  if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, k, raw.data()) != 1 ||
      EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, raw.data() + NONCE,
                        static_cast<int>(body)) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, TAG, raw.data() + NONCE + body) != 1 ||
      EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) != 1)
    return std::nullopt;
  return plain;
}

bool SameText(const std::string& a, const std::string& b) {
  // The length test comes first because the comparison reads a.size() bytes from both texts.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace crypto
