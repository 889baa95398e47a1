// A fresh temporary save for each test: a packaged clicker.db built from assets/db/*.sql, an empty data
// folder, a log recorder, and helpers that read the file directly with SQLite (not through the game).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "core/Services.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

class SaveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    old_data_ = Application::persistentDataPath();
    old_content_ = Application::contentPath();
    std::string tmpl = ::testing::TempDir() + "hk_save_XXXXXX";
    // mkdtemp replaces the X's inside tmpl itself, so root_ may take the name only after this
    // call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // Only named here, not created: a test begins with no working copy, as on a first start.
    data_dir_ = root_ + "/data";
    content_dir_ = root_ + "/content";
    std::filesystem::create_directories(content_dir_);
    BuildPackaged(content_dir_ + "/clicker.db");
    Application::SetPersistentDataPath(data_dir_);
    Application::SetContentPath(content_dir_);
    log_.clear();
    Log::SetQuiet(true);
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    Log::SetSink([this](LogLevel, const std::string& line) { log_.push_back(line); });
    Fresh();
    Services::Reset();
  }
  void TearDown() override {
    // Runs while the paths still point into the temporary folder, so nothing set off by clearing
    // the world can touch the restored paths.
    Fresh();
    Services::Reset();
    Log::SetSink({});
    Log::SetQuiet(false);
    Application::SetPersistentDataPath(old_data_);
    Application::SetContentPath(old_content_);
    // With an error code remove_all doesn't throw, so a leftover folder doesn't fail the test.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Forgets every object and manager, as a restart of the game would.
  static void Fresh() {
    World::Clear();
    Singletons::ForgetAll();
    Time::Reset();
  }
  static DataBaseManager* StartDb() { return GameObject::Create("db")->AddComponent<DataBaseManager>(); }
  static DataManager* StartData() { return GameObject::Create("data")->AddComponent<DataManager>(); }

  // Builds a packaged database from the game's SQL text files, in file-name order.
  static void BuildPackaged(const std::string& path) {
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(std::string(HK_TEST_SOURCE_DIR) + "/../assets/db"))
      if (e.path().extension() == ".sql") files.push_back(e.path());
    // directory_iterator promises no order, and a script may need tables that an earlier one
    // creates.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (auto& f : files) {
      std::ifstream in(f);
      std::stringstream text;
      text << in.rdbuf();
      char* err = nullptr;
      ASSERT_EQ(sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    sqlite3_close(db);
  }

  std::string WorkingPath() const { return data_dir_ + "/clicker.db"; }

  // Runs SQL straight on a file; returns every row as "typeof:value|typeof:value".
  static std::vector<std::string> Raw(const std::string& path, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
      sqlite3_close(db);
      return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        static const char* TYPES[] = {"?", "int", "real", "text", "blob", "null"};
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        row += (i ? "|" : "") + std::string(TYPES[sqlite3_column_type(st, i)]) + ":" + (t ? t : "");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }
  std::vector<std::string> Raw(const std::string& sql) const { return Raw(WorkingPath(), sql); }
  // One value of the working copy's Main row as "typeof:value".
  std::string MainValue(const std::string& column) const {
    auto rows = Raw("select " + column + " from Main");
    return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
  }
  // Every row of the five tables, in storage order.
  static std::vector<std::string> AllRows(const std::string& path) {
    std::vector<std::string> out;
    for (const char* t : {"Ability", "Charactor", "Enemy", "Main", "Skill"})
      for (auto& r : Raw(path, std::string("select * from ") + t + " order by rowid")) out.push_back(t + (":" + r));
    return out;
  }
  // SQLite's change counter in the working copy's header: one more for every write transaction that
  // reached the file.
  std::uint32_t ChangeCounter() const {
    std::ifstream in(WorkingPath(), std::ios::binary);
    unsigned char h[28] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    return (std::uint32_t{h[24]} << 24) | (std::uint32_t{h[25]} << 16) | (std::uint32_t{h[26]} << 8) | h[27];
  }
  bool Logged(const std::string& part) const {
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  }

  std::string root_, data_dir_, content_dir_;
  std::vector<std::string> log_;

 private:
  std::string old_data_, old_content_;
};
