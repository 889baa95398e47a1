// One SQLite database file, the working copy of the save: prepares it from the packaged copy on first
// start and runs each statement on a connection of its own (open, compile, step, release, close).
// A copy in memory follows the file after every write. When the file cannot be written (busy, disk full,
// gone, read-only) the write lands in the memory copy instead, reads are served from it, and the next
// write copies it back to the file: nothing played is lost while the disk is in trouble.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "save/DataTable.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase {
 public:
  // Prepares the working copy `file_name` in the persistent data folder; opens nothing.
  explicit SqliteDatabase(const std::string& file_name);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // False when no working copy could be made; every query is then refused.
  bool CanExQuery() const { return can_ex_query_; }
  bool IsConnectionOpen() const { return db_ != nullptr; }
  // The working copy's full path.
  const std::string& pathDB() const { return path_db_; }
  // Why CanExQuery is false (empty while it is true).
  const std::string& errorText() const { return error_text_; }
  // The save file set aside as damaged at this start (empty when none was).
  const std::string& keptAside() const { return kept_aside_; }

  // True while the file is behind the memory copy (the last writes could not reach the disk).
  bool IsBehind() const { return behind_; }
  // SQLite's result code of the fault that keeps the file behind (0 while it is not).
  int saveFaultCode() const { return fault_code_; }
  // Copies the memory copy to the file when it is behind; `force` skips the wait between tries.
  // True when the file is up to date afterwards.
  bool Flush(bool force = false);

  // What tells the file's content apart from any other state of it: its place on the disk, its size and
  // time of change, and SQLite's change counter (raised in the file's header by every write transaction,
  // of any connection in any process). Equal stamps taken at two moments mean nothing was written in
  // between.
  struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint32_t change_counter = 0;
    bool operator==(const FileStamp&) const = default;
  };
  // The file's stamp now; nothing while the file is behind the memory copy, a connection is open, or the
  // file cannot be read or is in a journal mode where writes wait beside it (WAL) and leave it as it was.
  std::optional<FileStamp> Stamp() const;

  void Open();
  void Open(const std::string& path);
  void Close();

  // Runs one statement on a connection of its own; `params` are bound to its ?s in order.
  // No table when queries are refused.
  std::optional<DataTable> ExecuteQuery(const std::string& sql, const std::vector<DbValue>& params = {});

  // Runs `body` on one connection inside one transaction: committed when it returns true, rolled back
  // when it returns false or throws. Statements inside go through Run. False when queries are refused
  // or the work was rolled back.
  bool ExecuteTransaction(const std::function<bool(SqliteDatabase&)>& body);

  // Runs one statement on the connection already open. A text run again on the same connection (the
  // rows of one transaction) is compiled once; the compiled statements go when the connection closes.
  DataTable Run(const std::string& sql, const std::vector<DbValue>& params = {});

  sqlite3_stmt* Prepare(const std::string& sql);
  void Finalize(sqlite3_stmt* stmt);

  // True when the file at `path` is an SQLite database that passes a quick check and holds a Main table.
  // `broken` tells apart a file that is not a good save (true) from one that could not be looked at now
  // (busy, no permission: false).
  static bool IsGoodSave(const std::string& path, bool* broken = nullptr, std::string* why = nullptr);

 private:
  void PrepareWorkingCopy(const std::string& file_name);
  void KeepAside(const std::string& why);
  void Refuse(const std::string& log_line);
  void LoadMirror();
  void RefreshMirror();
  void OpenMirror();
  void NoteFault(const class SqliteException& e);
  bool CopyMirrorTo(const std::string& path, int* code, std::string* why);

  sqlite3_stmt* Compiled(const std::string& sql);
  void ForgetCompiled();

  std::vector<std::pair<std::string, sqlite3_stmt*>> compiled_;  // of the open connection
  bool can_ex_query_ = true;
  std::string path_db_;
  std::string error_text_;
  std::string kept_aside_;
  sqlite3* db_ = nullptr;
  bool on_mirror_ = false;  // db_ is the memory copy, not a connection to the file
  sqlite3* mirror_ = nullptr;
  bool mirror_ready_ = false;  // the memory copy holds the file's state
  bool behind_ = false;
  int fault_code_ = 0;
  double last_try_ = -1e9;  // steady seconds of the last copy-back try
};
