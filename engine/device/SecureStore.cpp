/*
 * Keeps named values in one JSON file, scrambled under a random key held in a second file. Set
 * loads or creates the key, reads the entries, replaces one under a new nonce and rewrites the
 * whole file. Get undoes the scrambling and compares a check value before it returns the text. No
 * key or entry is cached between calls, so each call goes back to the files, and both files are
 * read through ReadPrivate.
 */
#include "engine/device/SecureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/device/AtomicFile.h"

namespace {
constexpr mode_t PRIVATE_MODE = 0600;
constexpr std::size_t KEY_BYTES = 32;
using Key = std::array<std::uint64_t, 4>;

enum class Read { Missing, Ok, Refused };

// Opens a file only if it is a regular file of ours that nobody else may read or write; anything else is
// refused, its mode tightened (so the exposure ends) and the file moved aside for a person to look at.
Read ReadPrivate(const std::string& path, std::string& out) {
  // O_NOFOLLOW makes the open fail when the path itself is a symbolic link; that error is not
  // ENOENT, so it ends as Refused and not as Missing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return Read::Missing;
    Log::Error("secret store " + path + " cannot be opened: " + std::strerror(errno));
    return Read::Refused;
  }
  struct stat st {};
  const bool stat_ok = ::fstat(fd, &st) == 0;
  const bool ours = stat_ok && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  // 077 picks out the group and other permission bits: 0600 leaves 0 and passes, 0640 leaves 040
  // and is refused.
  if (!ours || (st.st_mode & 077) != 0) {
    if (ours) ::fchmod(fd, PRIVATE_MODE);
    ::close(fd);
    const std::string aside = AtomicFile::MoveAside(path, "exposed");
    Log::Error("secret store " + path + (ours ? " could be read by other users" : " is not a private file of ours") +
               "; not used, kept as " + (aside.empty() ? std::string("(could not move it)") : aside));
    return Read::Refused;
  }
  ::close(fd);
  std::string error;
  if (!AtomicFile::Read(path, out, error)) {
    Log::Error("secret store: " + error);
    return Read::Refused;
  }
  return Read::Ok;
}

// The sums and products rely on unsigned arithmetic wrapping at 64 bits.
std::uint64_t Mix(std::uint64_t z) {  // SplitMix64 finaliser
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The keystream for one value: a keyed mix of (nonce, block counter). Scrambling only; see the header.
std::string Scramble(const Key& key, std::uint64_t nonce, const std::string& in) {
  std::string out = in;
  std::uint64_t block = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // One 64-bit block serves eight bytes. Byte 10 belongs to block 1 and takes the bits from 16
    // up, as 10 % 8 * 8 = 16.
    if (i % 8 == 0) block = Mix(key[0] ^ Mix(key[1] ^ nonce) ^ Mix(key[2] + i / 8));
    // XOR with the same keystream restores the input, so Set and Get both use this function, and
    // Get must pass the nonce stored with the entry.
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ static_cast<unsigned char>(block >> (i % 8 * 8)));
  }
  return out;
}

// A keyed check value: tells a wrong key (a replaced key file) from a right one.
std::uint64_t Check(const Key& key, std::uint64_t nonce, const std::string& plain) {
  // Starts from key[3], the one word Scramble does not use. The value covers the plain text, so
  // Get can compare it only after unscrambling.
  std::uint64_t h = Mix(key[3] ^ nonce);
  for (unsigned char c : plain) h = Mix(h ^ c);
  return Mix(h ^ plain.size());
}

std::string Hex(const std::string& bytes) {
  static const char* DIGITS = "0123456789abcdef";
  std::string s;
  // Read as unsigned so that bytes from 0x80 up still index 0 to 15: 0xAF becomes "af".
  for (unsigned char c : bytes) {
    s += DIGITS[c >> 4];
    s += DIGITS[c & 15];
  }
  return s;
}

// Takes lowercase digits only, the form Hex writes. On failure `out` may be left partly filled; an
// empty text succeeds with an empty result.
bool Unhex(const std::string& s, std::string& out) {
  if (s.size() % 2) return false;
  out.clear();
  for (std::size_t i = 0; i < s.size(); i += 2) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = s[i + k];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out += static_cast<char>(v);
  }
  return true;
}

std::string U64Hex(std::uint64_t v) {
  std::string b(8, '\0');
  // Highest byte first, so 1 becomes "0000000000000001"; HexU64 shifts the bytes back in the same
  // order.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(v >> (56 - 8 * i));
  return Hex(b);
}

// Leaves `v` untouched unless the text is exactly 16 valid digits.
bool HexU64(const std::string& s, std::uint64_t& v) {
  std::string b;
  if (s.size() != 16 || !Unhex(s, b)) return false;
  v = 0;
  for (unsigned char c : b) v = v << 8 | c;
  return true;
}

Key KeyFromBytes(const std::string& b) {
  Key k{};
  // Bytes 0 to 7 fill k[0] with the first one ending on top, so the key is the same whatever the
  // machine's byte order. The input must hold at least KEY_BYTES bytes, which both calls in
  // LoadKey ensure.
  for (std::size_t i = 0; i < KEY_BYTES; ++i) k[i / 8] = k[i / 8] << 8 | static_cast<unsigned char>(b[i]);
  return k;
}

// The install's key; made on first need when `create` is set.
std::optional<Key> LoadKey(bool create) {
  const std::string path = SecureStore::KeyFilePath();
  std::string bytes;
  switch (ReadPrivate(path, bytes)) {
    case Read::Ok:
      if (bytes.size() == KEY_BYTES) return KeyFromBytes(bytes);
      Log::Error("secret store key " + path + " is damaged; kept as " + AtomicFile::MoveAside(path, "damaged"));
      break;
    case Read::Refused: break;
    case Read::Missing: break;
  }
  // Get passes false, so reading never makes a key. For Set, a missing, refused or damaged key
  // file leads to a new key, and entries stored under the old one then fail the check in Get.
  if (!create) return std::nullopt;
  std::random_device rd;  // the system's random source
  bytes.clear();
  for (std::size_t i = 0; i < KEY_BYTES; i += 4) {
    const unsigned v = rd();
    // Each draw gives four bytes, lowest first, so eight draws fill the 32.
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>(v >> (8 * k));
  }
  std::string error;
  // The key is returned only once it is on disk; otherwise values could be stored under a key that
  // is gone at the next call.
  if (!AtomicFile::Write(path, bytes, PRIVATE_MODE, error)) {
    Log::Error("secret store key not written: " + error);
    return std::nullopt;
  }
  return KeyFromBytes(bytes);
}

// key -> {"n": nonce, "v": scrambled value, "c": check}, all hex.
nlohmann::json LoadEntries() {
  const std::string path = SecureStore::FilePath();
  std::string text;
  // A missing file and a refused one both read as an empty set of entries.
  if (ReadPrivate(path, text) != Read::Ok) return nlohmann::json::object();
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  // The order matters: operator[] on a non-const document would add an absent member, so
  // contains() is asked first.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object()) {
    Log::Error("secret store " + path + " is damaged; kept as " + AtomicFile::MoveAside(path, "damaged"));
    return nlohmann::json::object();
  }
  return doc["entries"];
}

bool StoreEntries(const nlohmann::json& entries) {
  nlohmann::json doc = {{"version", 1}, {"entries", entries}};
  std::string error;
  if (!AtomicFile::Write(SecureStore::FilePath(), doc.dump() + "\n", PRIVATE_MODE, error)) {
    Log::Error("secret store not written: " + error);
    return false;
  }
  return true;
}
}  // namespace

std::string SecureStore::FilePath() { return Application::persistentDataPath() + "/secure.dat"; }
std::string SecureStore::KeyFilePath() { return Application::persistentDataPath() + "/secure.key"; }

std::optional<std::string> SecureStore::Get(const std::string& key) {
  nlohmann::json entries = LoadEntries();
  // Looked up before the key is loaded, so an absent name returns without touching the key file.
  auto it = entries.find(key);
  if (it == entries.end()) return std::nullopt;
  const std::optional<Key> k = LoadKey(false);
  std::uint64_t nonce = 0, check = 0;
  std::string scrambled;
  const bool well_formed = it->is_object() && it->value("n", "").size() == 16 &&
                           HexU64(it->value("n", ""), nonce) && HexU64(it->value("c", ""), check) &&
                           Unhex(it->value("v", ""), scrambled);
  if (!k || !well_formed) {
    Log::Error("secret " + key + " cannot be read: " + (k ? "its entry is damaged" : "the store's key is missing"));
    return std::nullopt;
  }
  std::string plain = Scramble(*k, nonce, scrambled);
  // An entry whose bytes were altered also ends here, not only one from a replaced key.
  if (Check(*k, nonce, plain) != check) {
    Log::Error("secret " + key + " cannot be read: it was stored under another key");
    return std::nullopt;
  }
  return plain;
}

bool SecureStore::Set(const std::string& key, const std::string& value) {
  // The key comes first, so a failure here leaves the stored entries as they were.
  const std::optional<Key> k = LoadKey(true);
  if (!k) return false;
  nlohmann::json entries = LoadEntries();
  std::random_device rd;
  // Drawn anew for each Set, so storing the same value again gives different text in the file. The
  // nonce is saved in the entry because Get needs it.
  const std::uint64_t nonce = static_cast<std::uint64_t>(rd()) << 32 | rd();
  entries[key] = {{"n", U64Hex(nonce)}, {"v", Hex(Scramble(*k, nonce, value))}, {"c", U64Hex(Check(*k, nonce, value))}};
  return StoreEntries(entries);
}

bool SecureStore::Delete(const std::string& key) {
  nlohmann::json entries = LoadEntries();
  // An absent name counts as deleted, and the file is not rewritten.
  if (entries.erase(key) == 0) return true;
  return StoreEntries(entries);
}
