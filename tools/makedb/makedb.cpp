// Builds the packaged save database from SQL text files, run in the order given.
// Writes to a temporary file first so a failed build never leaves a half-made database behind.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hk_makedb OUT.db [FILE.sql ...]\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string tmp = out + ".tmp";
  std::remove(tmp.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "hk_makedb: cannot create %s: %s\n", tmp.c_str(), sqlite3_errmsg(db));
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i]);
    if (!in) {
      std::fprintf(stderr, "hk_makedb: cannot read %s\n", argv[i]);
      sqlite3_close(db);
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    char* err = nullptr;
    if (sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "hk_makedb: %s: %s\n", argv[i], err ? err : "error");
      sqlite3_free(err);
      sqlite3_close(db);
      return 1;
    }
  }
  sqlite3_close(db);
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "hk_makedb: cannot move %s to %s\n", tmp.c_str(), out.c_str());
    return 1;
  }
  return 0;
}
