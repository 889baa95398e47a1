#include "save/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "save/SqliteException.h"

namespace fs = std::filesystem;

namespace {
// SQLite's side files that belong to a database and must travel with it.
constexpr const char* SIDE_FILES[] = {"-journal", "-wal", "-shm"};

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string DateStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Flushes a file to the disk so that a rename after it never exposes a half-written file.
void SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

DbValue ReadColumn(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: {
      // A number past the 32 bits of the game's counters is handed on as its digits, never cut.
      const sqlite3_int64 n = sqlite3_column_int64(stmt, i);
      if (n < INT_MIN || n > INT_MAX) return std::to_string(n);
      return static_cast<int>(n);
    }
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
      const int n = sqlite3_column_bytes(stmt, i);
      return std::vector<std::uint8_t>(p, p + n);
    }
    default:
      return std::monostate{};
  }
}

int Bind(sqlite3_stmt* stmt, int i, const DbValue& v) {
  if (auto* n = std::get_if<int>(&v)) return sqlite3_bind_int(stmt, i, *n);
  if (auto* d = std::get_if<double>(&v)) return sqlite3_bind_double(stmt, i, *d);
  if (auto* s = std::get_if<std::string>(&v))
    return sqlite3_bind_text(stmt, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  if (auto* b = std::get_if<std::vector<std::uint8_t>>(&v))
    return sqlite3_bind_blob(stmt, i, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
  return sqlite3_bind_null(stmt, i);
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Copies the whole database `from` into `to` (both open); SQLite's result code.
int CopyDatabase(sqlite3* from, sqlite3* to) {
  sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
  if (!b) return sqlite3_extended_errcode(to);
  const int step = sqlite3_backup_step(b, -1);
  const int fin = sqlite3_backup_finish(b);
  return step == SQLITE_DONE ? fin : step;
}

constexpr double RETRY_SECONDS = 1.0;  // least time between two tries to copy the memory copy back

// Every connection of the save is used by the main thread alone, from its open to its close.
constexpr int OWN_THREAD = SQLITE_OPEN_NOMUTEX;

// SQLite's process-wide settings, made once before its first use anywhere in the program (they can
// only be made then; should something have started SQLite earlier, its defaults stay and all works
// as before, only slower). Other threads of the process (the test server) may use SQLite too: nothing
// here makes it less safe for them.
//  - No allocation statistics: the library this game links has no lookaside memory, so every object
//    a statement compiles (the schema's tables, columns and default values among them, read afresh
//    at each connection) is one call to malloc, and the statistics add a global lock and a size
//    query to each. The game reads no memory figures from SQLite.
//  - A page slab: a connection otherwise allocates its first twenty pages in one block and frees
//    them at its close; a statement of the save touches a handful. Pages past the slab, or larger
//    than 4 KB, come from malloc as before.
//  - Small blocks of the main thread from free lists (SmallBlocks below).
constexpr int SLAB_PAGE = 4096;
constexpr int SLAB_PAGES = 32;

// SQLite's memory for the thread that plays (the one that starts the program and runs every statement
// of the save). A connection's life is hundreds of small blocks (the schema read at each open is most
// of them) all freed again at its close; malloc serves such bursts slowly, folding its free lists at
// every larger request. Here each size of up to 1 KB, in steps of 16 bytes, has a free list of its
// own: a block goes back on its list when freed and is handed out again as it is. Blocks come from
// 64 KB chunks that are kept for the life of the program, so the memory held is the most SQLite
// ever had in small blocks at once on that thread (a few hundred KB for the save).
// Other threads, and larger blocks, get plain malloc. A block of the list freed by another thread
// waits on a locked list of its own until the playing thread next runs short.
// Every block carries 16 bytes before it: its size class (0 .. CLASSES-1) for a block of the lists,
// or minus its size for one from malloc.
namespace SmallBlocks {
constexpr int GRAIN = 16;
constexpr int CLASSES = 64;  // up to 1 KB
constexpr int HEADER = 16;   // keeps every block on a 16-byte boundary, as malloc's are
constexpr std::size_t CHUNK = 64 * 1024;
struct FreeBlock {
  FreeBlock* next;
};
thread_local bool t_playing = false;
FreeBlock* own[CLASSES];        // the playing thread's alone
char* chunk_at = nullptr;       // the rest of the newest chunk
char* chunk_end = nullptr;
std::mutex others_mutex;        // guards `others`
FreeBlock* others[CLASSES];     // freed by other threads
std::atomic<bool> any_others{false};

int ClassOf(int n) { return (n + GRAIN - 1) / GRAIN - 1; }
std::int64_t& Header(void* p) { return *reinterpret_cast<std::int64_t*>(static_cast<char*>(p) - HEADER); }

void* FromMalloc(int n) {
  auto* base = static_cast<char*>(std::malloc(static_cast<std::size_t>(n) + HEADER));
  if (!base) return nullptr;
  void* p = base + HEADER;
  Header(p) = -static_cast<std::int64_t>(n);
  return p;
}

void* Allocate(int n) {
  if (n <= 0) return nullptr;
  const int c = ClassOf(n);
  if (!t_playing || c >= CLASSES) return FromMalloc(n);
  if (!own[c] && any_others.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(others_mutex);
    for (int k = 0; k < CLASSES; ++k)
      while (FreeBlock* f = others[k]) {
        others[k] = f->next;
        f->next = own[k];
        own[k] = f;
      }
    any_others.store(false, std::memory_order_release);
  }
  if (FreeBlock* f = own[c]) {
    own[c] = f->next;
    return f;
  }
  const std::size_t size = static_cast<std::size_t>(c + 1) * GRAIN + HEADER;
  if (!chunk_at || static_cast<std::size_t>(chunk_end - chunk_at) < size) {
    chunk_at = static_cast<char*>(std::malloc(CHUNK));  // the rest of the old one stays unused
    if (!chunk_at) {
      chunk_end = nullptr;
      return FromMalloc(n);
    }
    chunk_end = chunk_at + CHUNK;
  }
  void* p = chunk_at + HEADER;
  chunk_at += size;
  Header(p) = c;
  return p;
}

void Release(void* p) {
  if (!p) return;
  const std::int64_t h = Header(p);
  if (h < 0) {
    std::free(static_cast<char*>(p) - HEADER);
    return;
  }
  auto* f = static_cast<FreeBlock*>(p);
  if (t_playing) {
    f->next = own[h];
    own[h] = f;
    return;
  }
  std::lock_guard<std::mutex> lock(others_mutex);
  f->next = others[h];
  others[h] = f;
  any_others.store(true, std::memory_order_release);
}

int SizeOf(void* p) {
  const std::int64_t h = Header(p);
  return h < 0 ? static_cast<int>(-h) : static_cast<int>((h + 1) * GRAIN);
}

void* Resize(void* p, int n) {
  const int old = SizeOf(p);
  if (Header(p) >= 0 && n <= old && ClassOf(n) == ClassOf(old)) return p;
  void* q = Allocate(n);
  if (!q) return nullptr;
  std::memcpy(q, p, static_cast<std::size_t>(std::min(old, n)));
  Release(p);
  return q;
}

int RoundUp(int n) { return ClassOf(n) < CLASSES ? (ClassOf(n) + 1) * GRAIN : (n + 7) & ~7; }
int Start(void*) { return SQLITE_OK; }
void Stop(void*) {}

const sqlite3_mem_methods METHODS = {Allocate, Release, Resize, SizeOf, RoundUp, Start, Stop, nullptr};
}  // namespace SmallBlocks

bool SetUpSqlite() {
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
#if !defined(__SANITIZE_ADDRESS__)
  // (The address sanitizer build keeps malloc for SQLite too, so that it watches its blocks.)
  if (sqlite3_config(SQLITE_CONFIG_MALLOC, &SmallBlocks::METHODS) == SQLITE_OK) SmallBlocks::t_playing = true;
#endif
  int header = 0;
  if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) == SQLITE_OK && header > 0) {
    const int slot = SLAB_PAGE + header;
    static void* slab = std::malloc(static_cast<std::size_t>(slot) * SLAB_PAGES);
    if (slab) sqlite3_config(SQLITE_CONFIG_PAGECACHE, slab, slot, SLAB_PAGES);
  }
  return sqlite3_initialize() == SQLITE_OK;
}
[[maybe_unused]] const bool sqlite_set_up = SetUpSqlite();
}  // namespace

bool SqliteException::IsDiskCode(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOLFS:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return true;
    default:
      return false;
  }
}

SqliteDatabase::SqliteDatabase(const std::string& file_name) {
  PrepareWorkingCopy(file_name);
  if (can_ex_query_) LoadMirror();
}

SqliteDatabase::~SqliteDatabase() {
  Close();
  if (mirror_) sqlite3_close(mirror_);
}

void SqliteDatabase::LoadMirror() {
  if (sqlite3_open_v2(":memory:", &mirror_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | OWN_THREAD, nullptr) != SQLITE_OK) {
    sqlite3_close(mirror_);
    mirror_ = nullptr;
    Log::Warning("no memory copy of the save: a failed write is lost");
    return;
  }
  try {
    Open();
    RefreshMirror();
    Close();
  } catch (const SqliteException& e) {
    Close();
    // Read later at the first write that works; until then a failed write has nothing to fall back on.
    Log::Warning(std::string("the memory copy of the save could not be read now: ") + e.what());
  }
}

// The memory copy becomes the file as the open connection sees it.
void SqliteDatabase::RefreshMirror() {
  if (!mirror_ || !db_ || on_mirror_) return;
  const int rc = CopyDatabase(db_, mirror_);
  if (rc != SQLITE_OK) throw SqliteException(std::string("copy to memory: ") + sqlite3_errstr(rc), rc);
  mirror_ready_ = true;
}

void SqliteDatabase::OpenMirror() {
  if (db_) throw SqliteException("There is already an open connection");
  db_ = mirror_;
  on_mirror_ = true;
}

void SqliteDatabase::NoteFault(const SqliteException& e) {
  const bool first = !behind_ || (fault_code_ & 0xff) != (e.code() & 0xff);
  behind_ = true;
  fault_code_ = e.code();
  last_try_ = SteadySeconds();
  // Said once for each kind of fault, not at every kill while the disk stays full.
  if (first)
    Log::Error("the save " + path_db_ + " could not be written (" + e.what() +
               "); the progress is kept in memory and written at the next save");
}

bool SqliteDatabase::CopyMirrorTo(const std::string& path, int* code, std::string* why) {
  sqlite3* disk = nullptr;
  // The file is written in place when it is there (SQLite's own locks and journal keep it whole);
  // a vanished file is built beside its place and moved in.
  const bool exists = Exists(path);
  const std::string target = exists ? path : path + ".tmp";
  int rc = sqlite3_open_v2(target.c_str(), &disk, SQLITE_OPEN_READWRITE | OWN_THREAD | (exists ? 0 : SQLITE_OPEN_CREATE),
                           nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(disk, 200);
    rc = CopyDatabase(mirror_, disk);
  }
  *why = disk ? sqlite3_errmsg(disk) : sqlite3_errstr(rc);
  if (rc != SQLITE_OK) *why = sqlite3_errstr(rc);
  sqlite3_close(disk);
  *code = rc;
  if (rc != SQLITE_OK) return false;
  if (!exists) {
    SyncFile(target);
    std::error_code ec;
    fs::rename(target, path, ec);
    if (ec) {
      fs::remove(target, ec);
      *code = SQLITE_CANTOPEN;
      *why = ec.message();
      return false;
    }
  }
  return true;
}

bool SqliteDatabase::Flush(bool force) {
  if (!behind_) return true;
  if (!mirror_ || db_) return false;
  const double now = SteadySeconds();
  if (!force && now - last_try_ < RETRY_SECONDS) return false;
  last_try_ = now;
  int code = 0;
  std::string why;
  if (!CopyMirrorTo(path_db_, &code, &why)) {
    if ((code & 0xff) != (fault_code_ & 0xff)) NoteFault(SqliteException(why, code));
    return false;
  }
  behind_ = false;
  fault_code_ = 0;
  Log::Info("the save " + path_db_ + " is written again; nothing was lost");
  return true;
}

void SqliteDatabase::Refuse(const std::string& log_line) {
  can_ex_query_ = false;
  error_text_ = log_line;
  Log::Error(log_line);
}

void SqliteDatabase::PrepareWorkingCopy(const std::string& file_name) {
  can_ex_query_ = true;
  path_db_ = Application::persistentDataPath() + "/" + file_name;
  std::string source = Application::contentPath() + "/" + file_name;

  if (Exists(path_db_)) {
    bool broken = false;
    std::string why;
    if (IsGoodSave(path_db_, &broken, &why) || !broken) return;  // the existing save is used unchanged
    KeepAside(why);
    if (!can_ex_query_) return;
  } else {
    // A journal left without its database would be played back into the fresh copy: keep it aside too.
    for (const char* side : SIDE_FILES)
      if (Exists(path_db_ + side)) {
        KeepAside("a leftover " + std::string(side + 1) + " file without its database");
        if (!can_ex_query_) return;
        break;
      }
  }

  if (source.find("://") != std::string::npos) {
    if (source.rfind("file://", 0) == 0) {
      source = source.substr(7);
    } else {
      Refuse("ERROR: the database file " + source + " cannot be loaded from inside the package; " + file_name +
             " must be placed in the packaged data folder " + Application::contentPath());
      return;
    }
  }
  if (!Exists(source)) {
    Refuse("ERROR: the database file " + source + " does not exist; " + file_name +
           " must be placed in the packaged data folder " + Application::contentPath());
    return;
  }

  // Copy beside the working path first and move it in place, so a crash never leaves half a save.
  const std::string tmp = path_db_ + ".tmp";
  std::error_code ec;
  fs::copy_file(source, tmp, fs::copy_options::overwrite_existing, ec);
  std::string why;
  bool broken = false;
  if (!ec && !IsGoodSave(tmp, &broken, &why)) ec = std::make_error_code(std::errc::invalid_argument);
  if (ec) {
    if (why.empty()) why = ec.message();
    fs::remove(tmp, ec);
    Refuse("ERROR: the database file " + source + " cannot be used (" + why + "); a good " + file_name +
           " must be placed in the packaged data folder " + Application::contentPath());
    return;
  }
  SyncFile(tmp);
  fs::rename(tmp, path_db_, ec);
  if (ec) {
    fs::remove(tmp, ec);
    Refuse("ERROR: cannot write the save database " + path_db_ + ": " + ec.message());
  }
}

void SqliteDatabase::KeepAside(const std::string& why) {
  std::string aside = path_db_ + ".broken-" + DateStamp();
  for (int n = 2; Exists(aside) || Exists(aside + "-journal"); ++n)
    aside = path_db_ + ".broken-" + DateStamp() + "-" + std::to_string(n);
  std::error_code ec;
  if (Exists(path_db_)) {
    fs::rename(path_db_, aside, ec);
    if (ec) {
      Refuse("ERROR: the save database " + path_db_ + " is not a valid save (" + why +
             ") and cannot be moved aside: " + ec.message());
      return;
    }
  }
  for (const char* side : SIDE_FILES)
    if (Exists(path_db_ + side)) {
      fs::rename(path_db_ + side, aside + side, ec);
      if (ec) {
        Refuse("ERROR: cannot move " + path_db_ + side + " aside: " + ec.message());
        return;
      }
    }
  kept_aside_ = aside;
  Log::Error("the save database " + path_db_ + " is not a valid save (" + why + "); kept aside as " + aside +
             ", starting from a fresh copy");
}

bool SqliteDatabase::IsGoodSave(const std::string& path, bool* broken, std::string* why) {
  auto verdict = [&](bool is_broken, const std::string& text) {
    if (broken) *broken = is_broken;
    if (why) *why = text;
    return false;
  };
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | OWN_THREAD, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return verdict(rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT, msg);
  }
  sqlite3_busy_timeout(db, 1000);
  auto first_value = [&](const char* sql, std::string& out) -> int {
    sqlite3_stmt* stmt = nullptr;
    int r = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (r == SQLITE_OK) {
      r = sqlite3_step(stmt);
      if (r == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = t ? t : "";
        r = SQLITE_OK;
      } else if (r == SQLITE_DONE) {
        r = SQLITE_OK;
      }
    }
    sqlite3_finalize(stmt);
    return r;
  };
  std::string check, tables;
  rc = first_value("PRAGMA quick_check", check);
  if (rc == SQLITE_OK) rc = first_value("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'Main'", tables);
  const std::string msg = sqlite3_errmsg(db);
  const int ext = sqlite3_extended_errcode(db);
  sqlite3_close(db);
  if (rc != SQLITE_OK) {
    const int base = ext & 0xff;
    return verdict(base == SQLITE_NOTADB || base == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT,
                   msg);
  }
  if (check != "ok") return verdict(true, "integrity check: " + check);
  if (tables != "1") return verdict(true, "no Main table");
  if (broken) *broken = false;
  if (why) why->clear();
  return true;
}

std::optional<SqliteDatabase::FileStamp> SqliteDatabase::Stamp() const {
  if (behind_ || db_ || !can_ex_query_) return std::nullopt;
  const int fd = ::open(path_db_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  unsigned char header[100];
  const bool read = ::fstat(fd, &st) == 0 && ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  ::close(fd);
  // Bytes 18 and 19 are 1 in the rollback-journal modes, where every commit rewrites page 1 and its
  // counter (bytes 24..27) before any other page.
  if (!read || std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1 || header[19] != 1)
    return std::nullopt;
  FileStamp stamp;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.change_counter = (std::uint32_t{header[24]} << 24) | (std::uint32_t{header[25]} << 16) |
                         (std::uint32_t{header[26]} << 8) | header[27];
  return stamp;
}

void SqliteDatabase::Open() { Open(path_db_); }

void SqliteDatabase::Open(const std::string& path) {
  if (db_) throw SqliteException("There is already an open connection");
  sqlite3* db = nullptr;
  // Never creates: a working copy that vanished must not come back as an empty file.
  if (const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | OWN_THREAD, nullptr); rc != SQLITE_OK) {
    sqlite3_close(db);
    throw SqliteException("Could not open database file: " + path, rc);
  }
  db_ = db;
  if (!db_) throw SqliteException("SQLite database is not open.");
  sqlite3_busy_timeout(db_, 2000);
  // The journal is emptied, not deleted, after each commit, and synced once rather than twice: a
  // statement costs three flushes to the disk instead of four plus a file deletion, and a crash or a
  // kill at any moment still leaves a whole file (the journal's pages carry checksums). Should the
  // settings not take, the defaults are stricter, so the statement still runs.
  sqlite3_exec(db_, "PRAGMA synchronous = NORMAL; PRAGMA journal_mode = TRUNCATE", nullptr, nullptr, nullptr);
}

void SqliteDatabase::ForgetCompiled() {
  for (auto& [sql, stmt] : compiled_) sqlite3_finalize(stmt);
  compiled_.clear();
}

void SqliteDatabase::Close() {
  ForgetCompiled();
  if (!db_) return;
  if (!on_mirror_) sqlite3_close(db_);
  db_ = nullptr;
  on_mirror_ = false;
}

sqlite3_stmt* SqliteDatabase::Prepare(const std::string& sql) {
  if (!db_) throw SqliteException("SQLite database is not open.");
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement of the text is compiled; anything after it is never run.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(db_);
    const int code = sqlite3_extended_errcode(db_);
    sqlite3_finalize(stmt);
    throw SqliteException(msg, code);
  }
  return stmt;
}

void SqliteDatabase::Finalize(sqlite3_stmt* stmt) {
  if (sqlite3_finalize(stmt) != SQLITE_OK) throw SqliteException("Could not finalize SQL statement.");
}

sqlite3_stmt* SqliteDatabase::Compiled(const std::string& sql) {
  for (auto& [text, stmt] : compiled_)
    if (text == sql) return stmt;
  sqlite3_stmt* stmt = Prepare(sql);
  if (stmt) compiled_.emplace_back(sql, stmt);
  return stmt;
}

DataTable SqliteDatabase::Run(const std::string& sql, const std::vector<DbValue>& params) {
  sqlite3_stmt* stmt = Compiled(sql);
  DataTable table;
  if (!stmt) return table;  // empty text or only a comment
  // A failed statement is released at once (its error is read first), never run again.
  auto fail = [&](const std::string& msg, int code) {
    std::erase_if(compiled_, [stmt](const auto& c) { return c.second == stmt; });
    sqlite3_finalize(stmt);
    throw SqliteException(msg, code);
  };
  for (std::size_t i = 0; i < params.size(); ++i)
    if (Bind(stmt, static_cast<int>(i + 1), params[i]) != SQLITE_OK) fail(sqlite3_errmsg(db_), 0);
  const int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    table.Columns.emplace_back(name ? name : "");
  }
  std::vector<DbValue> values;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    values.clear();
    for (int i = 0; i < columns; ++i) values.push_back(ReadColumn(stmt, i));
    table.AddRow(values);
  }
  if (rc != SQLITE_DONE) fail(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
  if (sqlite3_reset(stmt) != SQLITE_OK || sqlite3_clear_bindings(stmt) != SQLITE_OK)
    fail("Could not finalize SQL statement.", sqlite3_extended_errcode(db_));
  return table;
}

std::optional<DataTable> SqliteDatabase::ExecuteQuery(const std::string& sql, const std::vector<DbValue>& params) {
  if (!can_ex_query_) {
    Log::Error("ERROR: Can't execute the query, verify DB origin file");
    return std::nullopt;
  }
  if (behind_) Flush();
  // While the file is behind, the memory copy holds the game's state: reads and writes go there.
  if (behind_) {
    OpenMirror();
    try {
      DataTable table = Run(sql, params);
      Close();
      Flush();
      return table;
    } catch (...) {
      Close();
      throw;
    }
  }
  try {
    Open();
    DataTable table = Run(sql, params);
    // A write is followed into the memory copy, so it can stand in for the file at the next fault.
    if (sqlite3_total_changes(db_) > 0) RefreshMirror();
    Close();
    return table;
  } catch (const SqliteException& e) {
    Close();
    if (!e.IsDiskFault() || !mirror_ready_) throw;
    OpenMirror();
    try {
      const int before = sqlite3_total_changes(db_);
      DataTable table = Run(sql, params);
      const bool wrote = sqlite3_total_changes(db_) != before;
      Close();
      if (wrote) NoteFault(e);
      return table;
    } catch (...) {
      Close();
      throw;
    }
  }
}

bool SqliteDatabase::ExecuteTransaction(const std::function<bool(SqliteDatabase&)>& body) {
  if (!can_ex_query_) {
    Log::Error("ERROR: Can't execute the query, verify DB origin file");
    return false;
  }
  if (behind_) Flush();
  auto attempt = [&](bool on_mirror) {
    if (on_mirror) OpenMirror();
    else Open();
    try {
      Run("BEGIN IMMEDIATE");
      const bool ok = body(*this);
      Run(ok ? "COMMIT" : "ROLLBACK");
      if (ok) RefreshMirror();
      Close();
      return ok;
    } catch (...) {
      if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      Close();
      throw;
    }
  };
  if (behind_) {
    const bool ok = attempt(true);
    if (ok) Flush();
    return ok;
  }
  try {
    return attempt(false);
  } catch (const SqliteException& e) {
    if (!e.IsDiskFault() || !mirror_ready_) throw;
    const bool ok = attempt(true);
    if (ok) NoteFault(e);
    return ok;
  }
}
