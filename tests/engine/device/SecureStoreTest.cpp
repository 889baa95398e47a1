// The secret store: private files, the secret not readable in them, and refusal of exposed files.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/device/SecureStore.h"
#include "tests/engine/device/DeviceFixture.h"

namespace {
using SecureStoreTest = DeviceFixture;

// Gives just the permission bits, since st_mode also holds the file type. A failed stat is
// reported with the path and gives 0, because st starts zeroed.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

std::string Contents(const std::string& path) {
  std::stringstream ss;
  ss << std::ifstream(path, std::ios::binary).rdbuf();
  return ss.str();
}
}  // namespace

TEST_F(SecureStoreTest, SecretRoundTripsInPrivateFilesWithoutPlainText) {
  // A umask of 0 removes no permissions, so the store itself must ask for 0600. The mask belongs
  // to the whole process; it is put back right after Set, and EXPECT rather than ASSERT makes sure
  // that line is reached.
  const mode_t old_umask = ::umask(0);  // even a careless umask gives private files
  const std::string secret = "Ab3dE5gH";
  EXPECT_TRUE(SecureStore::Set("TAKEOVERPSW", secret));
  ::umask(old_umask);
  EXPECT_EQ(SecureStore::Get("TAKEOVERPSW"), secret);
  EXPECT_EQ(ModeOf(SecureStore::FilePath()), 0600u);
  EXPECT_EQ(ModeOf(SecureStore::KeyFilePath()), 0600u);
  const std::string stored = Contents(SecureStore::FilePath());
  EXPECT_EQ(stored.find(secret), std::string::npos);
  // These are the codes of the first four characters, A b 3 d. They contain no letters, so upper
  // or lower case hex makes no difference.
  EXPECT_EQ(stored.find("41623364"), std::string::npos);  // nor its hex digits

  EXPECT_TRUE(SecureStore::Set("TAKEOVERPSW", "second"));
  EXPECT_EQ(SecureStore::Get("TAKEOVERPSW"), "second");
  EXPECT_TRUE(SecureStore::Delete("TAKEOVERPSW"));
  EXPECT_EQ(SecureStore::Get("TAKEOVERPSW"), std::nullopt);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SecureStoreTest, ExposedOrMismatchedFilesAreRefused) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)();
    const char* aside;  // the file kept aside, "" if none
  };
  const Case cases[] = {
      {"store readable by others", [] { ::chmod(SecureStore::FilePath().c_str(), 0644); }, "secure.dat.exposed"},
      {"key readable by others", [] { ::chmod(SecureStore::KeyFilePath().c_str(), 0640); }, "secure.key.exposed"},
      {"key file lost", [] { std::remove(SecureStore::KeyFilePath().c_str()); }, ""},
      {"key replaced", [] {
         std::remove(SecureStore::KeyFilePath().c_str());
         // The stored secret was written under the removed key, so having a valid new key must not
         // make it readable.
         SecureStore::Set("other", "x");  // makes a fresh key
       }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(SecureStore::Set("TAKEOVERPSW", "Ab3dE5gH"));
    // Cleared before spoiling, so errors logged from there on are the ones checked.
    errors.clear();
    c.spoil();
    EXPECT_EQ(SecureStore::Get("TAKEOVERPSW"), std::nullopt);
    EXPECT_FALSE(errors.empty());
    if (*c.aside) {
      const std::string kept = dir + "/" + c.aside;
      EXPECT_TRUE(std::filesystem::exists(kept));
      EXPECT_EQ(ModeOf(kept), 0600u);  // the exposure ends
    }
    // The store works again afterwards.
    EXPECT_TRUE(SecureStore::Set("TAKEOVERPSW", "new"));
    // A refusal must not block the store: a new value can be set and read without any cleaning up
    // by the caller.
    EXPECT_EQ(SecureStore::Get("TAKEOVERPSW"), "new");
  }
}
