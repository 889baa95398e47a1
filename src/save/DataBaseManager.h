// Owns the save database "clicker.db": prepares the working copy at start, runs its repair step and
// issues every statement the game makes on it, including the take-over dump and its safe restore.
// Outside text never becomes SQL: values are bound as parameters and column and table names come
// only from the fixed lists of the save's tables.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Ref.h"
#include "save/SqliteDatabase.h"

class DataBaseManager : public SingletonBehaviour<DataBaseManager> {
 public:
  using Clock = std::chrono::system_clock;
  static constexpr const char* FILE_NAME = "clicker.db";

  // One owned character as stored (`SUB1` 1 = favourite, `SUB2` 1 = left out of the all-level-up).
  struct CharaRow {
    int no = 0, level = 1, count = 1, visible = 1, sub1 = 0, sub2 = 0;
  };
  // One rolled ability of a character, `lock` from `SUB1`.
  struct AbilityRow {
    int no = 0, kind = 0, rare = 0, value = 0, lock = 0;
  };
  // One defeated enemy as stored: its name (normalized form) and how often it fell.
  struct EnemyRow {
    std::string name;
    int count = 0;
  };

  // What the game can produce, and so what a save may hold: a value past these is refused at load and
  // by the take-over restore, never played on.
  static constexpr int MAX_FLOOR = 1000000;
  static constexpr int MAX_NUMBER_DIGITS = 20000;  // gold and hit points as digit texts
  static constexpr int MAX_CHARA = 110;
  static constexpr int MAX_CHARA_LEVEL = 9999;
  static constexpr int MAX_ABILITY_ROWS = MAX_CHARA * 10;
  static constexpr int SKILL_COUNT = 8;
  static constexpr int MAX_SKILL_LEVEL = 10000;
  static constexpr int MAX_ENEMY_ROWS = 1000;
  static constexpr std::size_t MAX_DUMP_LINE = 64 * 1024;

  void Awake() override;
  // Both commit the moments that wait for the end of the frame (SaveWithFrame): LateUpdate is the
  // frame's end, Update catches a moment saved after it (between frames, or late in the last one).
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // False when no working copy could be made (the packaged copy is missing or unusable): the game
  // cannot load its state and should say so; GetErrorText tells why.
  bool IsReady() const { return sqlDB && sqlDB->CanExQuery(); }
  std::string GetErrorText() const;
  // The connection itself, for reading the save or its file directly: what waits for the end of the
  // frame is committed first.
  SqliteDatabase* GetSqlDB() {
    CommitFrame();
    return sqlDB.get();
  }
  // The damaged save set aside at this start, empty when none was.
  std::string GetKeptAside() const { return sqlDB ? sqlDB->keptAside() : std::string(); }

  // Empty while saving works; otherwise the player's notice in Japanese (the progress is kept in memory
  // and written again at the next save).
  std::string GetSaveNotice() const;
  // Writes what the disk missed, at once. True when the file is up to date.
  bool FlushSave();

  // Writes made while a Batch lives are committed together in one transaction when the outermost one
  // ends: what is earned lands in the same commit as what it pays for, and a kill leaves all or none.
  class Batch {
   public:
    explicit Batch(DataBaseManager* db);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    DataBaseManager* db_;
  };
  // The writes of one moment of play, saved with the frame: `writes` runs (its writes all land in one
  // transaction, with those of the frame's other moments) at the end of the frame, or earlier as soon as
  // anything reads the save, writes outside a batch, ends a batch, flushes, restores or quits. Inside an
  // open Batch it runs at once and joins that batch. `writes` must hold its values by copy (as they were
  // at the moment) and write only through this manager.
  void SaveWithFrame(std::function<void()> writes);
  // Commits the moments that wait for the end of the frame, now (the frame's end calls it).
  void CommitFrame();
  bool HasFrameWrites() const { return !frame_moments_.empty(); }
  // While set, the periodic save leaves LASTTIME as it is (the offline earnings of an open login dialog
  // are still owed, so the time they are counted from must not move on).
  void HoldLastTime(bool hold) { hold_last_time_ = hold; }
  bool IsLastTimeHeld() const { return hold_last_time_; }

  // Why the save cannot be played on (a missing table or column, a value the game cannot produce),
  // or nothing when it can. `db` has its connection open.
  static std::optional<std::string> CheckSave(SqliteDatabase& db);
  // The same on the working copy.
  std::optional<std::string> CheckSave();

  // Main row. `field` must be a column of Main (any letter case); anything else fails like an unknown
  // column. A missing row or a value of the wrong type raises SqliteException.
  int GetInt(const std::string& field);
  std::optional<std::string> GetString(const std::string& field);
  void SetData(const std::string& field, const BigInteger& value);
  void SetData(const std::string& field, int value);
  void SetData(const std::string& field, const std::string& text);
  void SetData(const std::string& field, const char* text) { SetData(field, std::string(text)); }
  void SetData(const std::string& field, Clock::time_point time);

  // Characters.
  void AddChara(int no);
  void SetChara(int no, int level);
  void SetCharaCount(int no, int count);
  void SetCharaVisible(int no, int visible);
  void SetCharaFavorite(int no, int favorite);
  void SetCharaTarget(int no, int target);  // stores SUB2 = 1 when target is 0, else 0
  // Several new levels in one statement, (number, level) pairs in order.
  void SetCharaLevels(const std::vector<std::pair<int, int>>& levels);
  std::vector<CharaRow> GetCharaList();  // ordered by number

  // Abilities.
  void AddAbility(int chara_no, int no, int kind, int rare, int value, int is_lock);
  void SetAbility(int chara_no, int no, int kind, int rare, int value, int is_lock);
  std::vector<AbilityRow> GetAbilityList(int chara_no);  // ordered by slot

  // Defeated enemies; names are normalized before they are stored or looked up.
  void AddEnemy(const std::string& name, int count);
  void UpdateEnemy(const std::string& name, int count);
  std::vector<EnemyRow> GetEnemyList();

  // Skills.
  void SetSkill(int no, int level);
  int GetSkill(int no);
  void SetCoolTime(int no, Clock::time_point time);
  // The same with the date-time text as it is (the game's own clock, and "0001/01/01 00:00:00" for
  // "ready"); stored as given, a bound value.
  void SetCoolTimeText(int no, const std::string& text);
  std::string GetCoolTime(int no);

  // Saves the floor, the new enemy's hit points and, when they changed, the best floor and the defeat
  // count in one statement (raising them in the player state first).
  void SetCreateEnemy(bool crush);
  void SetCreateEnemy(bool crush, const BigInteger& enemy_hp);
  void SetDia(int dia, int total_dia);
  // The periodic save of gold, enemy hit points, last save time and play time; silent after SetTakeOver.
  void SetSet();
  void SetTakeOver() { take_over = true; }
  bool IsTakeOver() const { return take_over; }

  // Take-over dump: one "DELETE FROM T" and one "INSERT INTO T values (...)" per row, for each table.
  void GetTakeOverSQL(std::vector<std::string>& list);
  void MakeTakeOver(const std::string& table, std::vector<std::string>& list);
  // Runs one line of a dump when it has one of the dump's two shapes for one of the five tables (its
  // values bound as parameters); skips every other line. Returns whether it ran.
  bool ExecuteQuery(const std::string& text);
  // Restores a whole dump (lines joined by "\n") in one transaction, running only the valid lines.
  // Rolled back, and false, when the Main table would not end with exactly one row.
  bool RestoreTakeOver(const std::string& text);

  void Reset();
  void FixLomiraName();
  // Unicode form KC, then WAVE DASH (U+301C) replaced by FULLWIDTH TILDE (U+FF5E).
  static std::string NormalizeName(const std::string& text);
  // "yyyy/MM/dd HH:mm:ss" in local time.
  static std::string DateTimeText(Clock::time_point time);

  // The current enemy's hit points come from the rules (Services::rules); while there is no enemy
  // manager, SetSet and SetCreateEnemy(crush) leave the stored ENEMYHP as it is.
  // Hook: the local clock for LASTTIME (tests and the device clock plug in here).
  std::function<Clock::time_point()> get_now = [] { return Clock::now(); };

 private:
  std::optional<DataTable> Query(const std::string& sql, const std::vector<DbValue>& params = {});
  // Every write of the game comes here: a failure never reaches the caller. A fault of the disk is kept
  // in memory by the database and written later; a statement the save refuses is logged once. True when
  // the statement ran now (not queued for a batch) and was not refused.
  bool Write(const std::string& sql, const std::vector<DbValue>& params = {});
  // Sets columns of the Main row (schema spelling, each once), leaving out every one whose value the file
  // is known to hold already; writes nothing when that is all of them.
  void WriteMain(std::vector<std::pair<std::string, DbValue>> sets);
  void ShowNotice(const std::string& text);
  DataRow MainValue(const std::string& field, std::string& column);
  void SaveNewEnemy(bool crush, const std::optional<BigInteger>& enemy_hp);

  std::unique_ptr<SqliteDatabase> sqlDB;
  bool take_over = false;
  void CommitBatch();
  struct PendingWrite {
    std::string sql;
    std::vector<DbValue> params;
  };
  // Runs the waiting moments and hands back their writes (an open batch's writes stay where they are).
  std::vector<PendingWrite> TakeFrameWrites();
  void CommitWrites(std::vector<PendingWrite> writes);
  int batch_depth_ = 0;
  std::vector<PendingWrite> batch_;
  std::vector<std::function<void()>> frame_moments_;  // in the order they happened
  bool running_moments_ = false;
  bool hold_last_time_ = false;
  std::string dropped_;          // the last write the save refused, already logged
  // Values of the Main row that the file is known to hold: each was bound by a write of WriteMain that
  // ran on the file, and the file's stamp is still the one taken right after the last of them (any
  // other write, from this game or anywhere else, changes it and so forgets them all).
  std::vector<std::pair<std::string, DbValue>> known_main_;
  std::optional<SqliteDatabase::FileStamp> known_stamp_;
  Ref<GameObject> notice_;       // the notice on screen while saving does not work
  std::string notice_text_;
};
