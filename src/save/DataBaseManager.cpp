/*
 * Keeps the game's progress in an SQLite database. Small setters build statements that Write
 * either runs at once through Query or, while a Batch is open, queues in batch_ for one
 * transaction in CommitWrites. Functions given to SaveWithFrame wait in frame_moments_ until the
 * next Update, LateUpdate, Query or batch end, so later reads and writes find their results in
 * place. Changes to the Main row pass through WriteMain, which leaves out values the file is known
 * to hold. A refused write is remembered in dropped_ and shown on screen by Update. For a
 * take-over the five tables become text lines, which are played back in one transaction that must
 * pass CheckSave before it is kept.
 */
#include "save/DataBaseManager.h"

#include <utf8proc.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <ctime>
#include <string_view>

#include <sqlite3.h>

#include "core/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Text.h"
#include "save/DataManager.h"

namespace {
// Every column of the Main row; a field name is accepted only from this list.
constexpr const char* MAIN_COLUMNS[] = {
    "FLOOR",      "BEST_FLOOR", "TENSEI",     "COIN",         "DIA",        "TOTAL_DIA",   "TOTAL_ENEMY",
    "ENEMYHP",    "ENEMYNO",    "LOGINCOUNT", "LOGINDATE",    "LASTTIME",   "PLAYTIME",    "TUTORIAL",
    "REVIEW",     "NAME",       "NCMB_ID",    "EFFECTATTACK", "EFFECTCOIN", "EFFECTHEAL",  "EFFECTDAMAGE",
    "SE",         "BGM",        "VOICE",      "SUB1",         "SUB2",       "SUB3"};

// The five tables as the dump names them, and as the schema spells them.
struct DumpTable {
  const char* dump_name;
  const char* sql_name;
};
// The order here is the order of the tables in a dump. A restore compares dump_name exactly,
// capitals included, and only sql_name goes into the statement it runs.
constexpr DumpTable DUMP_TABLES[] = {
    {"ABILITY", "Ability"}, {"CHARACTOR", "Charactor"}, {"ENEMY", "Enemy"}, {"MAIN", "Main"}, {"SKILL", "Skill"}};

// The two spellings of one enemy that older saves may both hold.
const std::string LOMIRA_WAVE_DASH = "ろ\u301Cみら";
const std::string LOMIRA_FULLWIDTH = "ろ\uFF5Eみら";

// Ignores case for ASCII letters, so "coin" matches "COIN". The cast to unsigned char is needed
// because toupper is undefined for negative char values, which UTF-8 bytes can be.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The Main column a field names, in the schema's spelling; unknown names fail as SQLite would.
std::string MainColumn(const std::string& field) {
  for (const char* c : MAIN_COLUMNS)
    if (SameLetters(field, c)) return c;
  // A column name cannot be bound as a parameter, so it has to be written into the SQL text.
  // Returning the list's own spelling, and throwing for the rest, keeps caller text out of the
  // statement.
  throw SqliteException("no such column: " + field);
}

// Takes the dump spelling exactly. The pointer refers to the static table and stays valid for the
// whole run; nullptr means the name is none of the five.
const DumpTable* FindDumpTable(std::string_view name) {
  for (const DumpTable& t : DUMP_TABLES)
    if (name == t.dump_name) return &t;
  return nullptr;
}

// Turns a stored value into the text a dump line carries. The flag is only ever set to false here,
// so the caller must set it to true before each call.
std::string ValueText(const DbValue& v, bool* representable) {
  if (auto* n = std::get_if<int>(&v)) return std::to_string(*n);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* d = std::get_if<double>(&v)) {
    char buf[40];
    // Seventeen significant digits are enough for a double to read back as the same double.
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    return buf;
  }
  if (auto* b = std::get_if<std::vector<std::uint8_t>>(&v)) return std::string(b->begin(), b->end());
  *representable = false;  // NULL has no form in the dump
  return "";
}

// One dump line taken apart: the table and, for an insert, the unquoted values.
struct DumpLine {
  const DumpTable* table = nullptr;
  bool insert = false;
  std::vector<std::string> values;
};

// Accepts only `DELETE FROM T` and `INSERT INTO T values ("v1","v2",...)` with T one of the five tables
// and every value in double quotes (a double quote inside written twice).
std::optional<DumpLine> ParseDumpLine(std::string_view line) {
  // Lets a dump whose lines end in CR LF through, since the text is cut at the line feed alone.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  constexpr std::string_view DELETE_HEAD = "DELETE FROM ";
  constexpr std::string_view INSERT_HEAD = "INSERT INTO ";
  constexpr std::string_view VALUES_HEAD = " values (";
  DumpLine out;
  if (line.starts_with(DELETE_HEAD)) {
    // Everything after the head must be the table name, so a line with a WHERE clause or a
    // trailing semicolon matches no table and is refused.
    out.table = FindDumpTable(line.substr(DELETE_HEAD.size()));
    if (!out.table) return std::nullopt;
    return out;
  }
  if (!line.starts_with(INSERT_HEAD)) return std::nullopt;
  line.remove_prefix(INSERT_HEAD.size());
  const std::size_t at = line.find(VALUES_HEAD);
  if (at == std::string_view::npos) return std::nullopt;
  out.table = FindDumpTable(line.substr(0, at));
  if (!out.table) return std::nullopt;
  out.insert = true;
  line.remove_prefix(at + VALUES_HEAD.size());
  std::size_t i = 0;
  while (true) {
    // A value is required at the start and after each comma, so both values () and a list ending
    // in a comma are refused.
    if (i >= line.size() || line[i] != '"') return std::nullopt;
    ++i;
    std::string value;
    while (true) {
      if (i >= line.size()) return std::nullopt;  // unterminated value
      if (line[i] == '"') {
        // A doubled quote stands for one quote inside the value and a single one ends it: "a""b"
        // is read as a"b. This undoes the doubling done in MakeTakeOver.
        if (i + 1 < line.size() && line[i + 1] == '"') {
          value += '"';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      value += line[i++];
    }
    out.values.push_back(std::move(value));
    if (i >= line.size()) return std::nullopt;
    if (line[i] == ',') {
      ++i;
      continue;
    }
    // The closing parenthesis must be the last character, so no second statement can follow the
    // values.
    if (line[i] == ')' && i + 1 == line.size()) return out;
    return std::nullopt;
  }
}

// The statement a valid dump line stands for, built from the fixed table names with its values bound.
struct Statement {
  std::string sql;
  std::vector<DbValue> params;
};
// Gives nullopt for a line that is not a dump line. The number of values is not compared with the
// table's columns here; SQLite refuses a mismatch when the statement runs.
std::optional<Statement> DumpStatement(const std::string& line) {
  auto parsed = ParseDumpLine(line);
  if (!parsed) return std::nullopt;
  Statement st;
  if (!parsed->insert) {
    st.sql = std::string("DELETE FROM ") + parsed->table->sql_name;
    return st;
  }
  // Builds one placeholder per value, for example ?,?,? for three. The values are moved out of the
  // parsed line, which is not used for them again.
  std::string marks;
  for (auto& v : parsed->values) {
    marks += marks.empty() ? "?" : ",?";
    st.params.emplace_back(std::move(v));
  }
  st.sql = std::string("INSERT INTO ") + parsed->table->sql_name + " values (" + marks + ")";
  return st;
}

std::vector<DbValue> Texts(std::initializer_list<std::string> texts) { return {texts.begin(), texts.end()}; }
}  // namespace

void DataBaseManager::Awake() {
  // An instance that is not kept returns before the file is opened and leaves sqlDB null, which is
  // why the methods below test it before use.
  if (!KeepIfSingle()) return;
  sqlDB = std::make_unique<SqliteDatabase>(FILE_NAME);
  if (!sqlDB->CanExQuery()) return;
  try {
    FixLomiraName();
  } catch (const SqliteException& e) {
    // A failed repair is only logged, so the game still starts with the names as they were.
    Log::Error(std::string("FixLomiraName: ") + e.what());
  }
}

void DataBaseManager::Update() {
  CommitFrame();
  // Waiting writes are committed above in any case, but only the kept instance draws the notice.
  if (!HasInstance() || Instance() != this) return;
  const std::string text = GetSaveNotice();
  // Nothing to do while the same text is on screen or there is none to show. When there is a text
  // but notice_ holds no object, the notice is built again.
  if (text == notice_text_ && (text.empty() || notice_)) return;
  ShowNotice(text);
}

void DataBaseManager::LateUpdate() { CommitFrame(); }

// A manager that goes (a scene change, a shutdown) takes nothing of the frame with it.
void DataBaseManager::OnDestroy() { CommitFrame(); }

void DataBaseManager::ShowNotice(const std::string& text) {
  if (text.empty()) {
    if (notice_) Destroy(notice_.get());
    notice_ = nullptr;
    notice_text_.clear();
    return;
  }
  if (!notice_) {
    Transform* layer = Services::Get().layers->FrontLayer();
    // Leaving here keeps notice_text_ at its old value, and that difference is what makes Update
    // call again.
    if (!layer) return;  // no screen to show it on yet (the title); tried again next frame
    GameObject* obj = GameObject::Create("SaveNotice", layer, true);
    obj->rectTransform()->SetSizeDelta({1000, 120});
    obj->rectTransform()->SetAnchoredPosition({0, 630});  // just under the counters
    auto* t = obj->AddComponent<Text>();
    t->fontSize = 30;
    t->alignment = TextAnchor::MiddleCenter;
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->verticalOverflow = VerticalWrapMode::Overflow;
    t->color = {1, 0.35f, 0.3f, 1};
    notice_ = Ref<GameObject>(obj);
  }
  if (Text* t = notice_->GetComponent<Text>()) t->SetText(text);
  notice_text_ = text;
}

std::string DataBaseManager::GetSaveNotice() const {
  if (!sqlDB) return "";
  // A save that is behind takes precedence over a refused write, because that state is still going
  // on and names a cause the player may be able to remove.
  if (sqlDB->IsBehind()) {
    std::string reason = "書き込みエラー";
    // The low byte of an extended SQLite result code is its primary code. SQLITE_BUSY_SNAPSHOT,
    // for instance, is 517, and 517 & 0xff gives 5, SQLITE_BUSY.
    switch (sqlDB->saveFaultCode() & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        reason = "ほかのアプリが使用中";
        break;
      case SQLITE_FULL:
        reason = "空き容量がありません";
        break;
      case SQLITE_CANTOPEN:
        reason = "セーブファイルが見つかりません";
        break;
      case SQLITE_READONLY:
      case SQLITE_PERM:
        reason = "書き込みが許可されていません";
        break;
      default:
        break;
    }
    return "セーブできません（" + reason + "）\n進み具合は覚えています。次のセーブで書き込みます";
  }
  // dropped_ keeps the text of the last refusal until a later write that Write runs directly,
  // outside a batch, returns without an exception.
  if (!dropped_.empty()) return "セーブの一部を書き込めませんでした";
  return "";
}

// Commits the waiting moments first so that the flush covers them. Without a database there is
// nothing to flush, and the answer is true.
bool DataBaseManager::FlushSave() {
  CommitFrame();
  return !sqlDB || sqlDB->Flush(true);
}

// Batches nest by counting: only the end of the outermost one commits. A null manager makes the
// object do nothing.
DataBaseManager::Batch::Batch(DataBaseManager* db) : db_(db) {
  if (db_) ++db_->batch_depth_;
}

// Also runs when the scope is left by an exception, so the writes queued up to that point are
// still committed.
DataBaseManager::Batch::~Batch() {
  if (db_ && --db_->batch_depth_ == 0) db_->CommitBatch();
}

// A waiting function runs later, at the next commit. Whatever it captures by reference must live
// until then, and it reads the state of that later moment rather than of this call.
void DataBaseManager::SaveWithFrame(std::function<void()> writes) {
  if (!writes) return;
  // Inside a batch the moment joins it; without a save to write to it runs now, as any write would.
  if (batch_depth_ > 0 || running_moments_ || !sqlDB || !sqlDB->CanExQuery()) {
    writes();
    return;
  }
  frame_moments_.push_back(std::move(writes));
}

std::vector<DataBaseManager::PendingWrite> DataBaseManager::TakeFrameWrites() {
  std::vector<PendingWrite> out;
  // A moment that reads the database comes back here through Query and CommitFrame. The running
  // flag makes that inner call return empty instead of starting the moments again.
  if (frame_moments_.empty() || running_moments_) return out;
  std::vector<std::function<void()>> moments;
  // The queue is emptied before the first moment runs, so none can run twice.
  moments.swap(frame_moments_);
  // The moments write into a batch of their own, apart from any batch open now.
  std::vector<PendingWrite> open;
  // Sets the writes of an open batch aside so that the two lists do not mix. With A in the open
  // batch and B written by a moment, the end state is B in the result and A back in batch_.
  open.swap(batch_);
  struct Running {  // put back as it was however the moments end
    DataBaseManager& db;
    std::vector<PendingWrite>& open;
    std::vector<PendingWrite>& out;
    Running(DataBaseManager& d, std::vector<PendingWrite>& o, std::vector<PendingWrite>& w) : db(d), open(o), out(w) {
      db.running_moments_ = true;
      // A depth above zero makes Write queue the moments' statements instead of running them.
      ++db.batch_depth_;
    }
    ~Running() {
      --db.batch_depth_;
      db.running_moments_ = false;
      // The order of the swaps matters: the first moves the moments' writes out and leaves batch_
      // empty, the second puts the open batch back. Reversed, the open batch would be handed out
      // as the result.
      out.swap(db.batch_);
      db.batch_.swap(open);
    }
  };
  {
    // Lives in its own block because its destructor fills the result, which must happen before the
    // return below.
    Running running(*this, open, out);
    for (const auto& moment : moments) {
      // Caught per moment so that one failure does not stop those after it. Writes the failing
      // moment had already queued stay in the list.
      try {
        moment();
      } catch (const SqliteException& e) {
        Log::Error(std::string("a moment of play could not be saved: ") + e.what());
      }
    }
  }
  return out;
}

// Does nothing when no moment waits, so it can be called freely before reads and writes. The
// writes of an open Batch stay queued.
void DataBaseManager::CommitFrame() {
  if (frame_moments_.empty() || running_moments_) return;
  CommitWrites(TakeFrameWrites());
}

void DataBaseManager::CommitBatch() {
  // What waited for the frame happened before this batch: it goes first, in the same commit.
  std::vector<PendingWrite> writes = TakeFrameWrites();
  if (writes.empty()) {
    writes.swap(batch_);
  } else {
    // With F from the frame and B1, B2 from the batch, the commit runs F, B1, B2. Where two of
    // them set the same column, the later one must win.
    for (PendingWrite& w : batch_) writes.push_back(std::move(w));
    batch_.clear();
  }
  CommitWrites(std::move(writes));
}

void DataBaseManager::CommitWrites(std::vector<PendingWrite> writes) {
  if (writes.empty() || !sqlDB) return;
  try {
    // All writes share one transaction. The callback's result decides its end: true keeps the
    // changes, while CheckSave returns false to drop them.
    sqlDB->ExecuteTransaction([&](SqliteDatabase& db) {
      for (const PendingWrite& w : writes) {
        // A statement SQLite refuses for its own reasons is skipped and the others still land, so
        // one bad write does not cost the whole batch.
        try {
          db.Run(w.sql, w.params);
        } catch (const SqliteException& e) {
          if (e.IsDiskFault()) throw;  // the whole batch goes to the memory copy instead
          Log::Error("a save write was refused and skipped: " + std::string(e.what()));
          dropped_ = e.what();
        }
      }
      return true;
    });
  } catch (const SqliteException& e) {
    Log::Error(std::string("a batch of save writes was refused: ") + e.what());
    dropped_ = e.what();
  }
}

// True only when the statement was run here and now. False also covers a queued write, so it does
// not by itself mean failure; WriteMain relies on this to tell what has reached the file.
bool DataBaseManager::Write(const std::string& sql, const std::vector<DbValue>& params) {
  if (batch_depth_ > 0 && sqlDB && sqlDB->CanExQuery()) {
    batch_.push_back({sql, params});
    return false;
  }
  try {
    const bool ran = Query(sql, params).has_value();
    dropped_.clear();
    return ran;
  } catch (const SqliteException& e) {
    const std::string what = e.what();
    // Logged only when the message changes, so a write refused again and again for the same reason
    // does not fill the log.
    if (what != dropped_) Log::Error("a save write was refused and skipped: " + what);
    dropped_ = what;
    return false;
  }
}

// Updates several Main columns in one statement. known_main_ remembers column values seen to be on
// the file, and known_stamp_ the file state they belong to. Names go into the SQL text as given,
// so callers must pass schema column names.
void DataBaseManager::WriteMain(std::vector<std::pair<std::string, DbValue>> sets) {
  auto known = [this](const std::string& column) {
    return std::find_if(known_main_.begin(), known_main_.end(), [&](const auto& k) { return k.first == column; });
  };
  const bool now = batch_depth_ == 0;  // a batched write lands, or does not, at the commit
  // What waits for the end of the frame lands first: the file's values are then the ones to compare with.
  if (now) CommitFrame();
  if (now && !known_main_.empty()) {
    // Only what the file holds now counts: a write from anywhere since the last one here forgets all
    // (checked before every write, not only one that might be left out, since what is known after a
    // write is what was known before it and what it wrote).
    if (!sqlDB || sqlDB->Stamp() != known_stamp_) known_main_.clear();
    // Drops columns that would not change: setting SE to "7" twice runs one statement. The kind of
    // value counts too, so the integer 7 and the text "7" are taken as different and the column is
    // written again.
    std::erase_if(sets, [&](const auto& s) {
      auto k = known(s.first);
      return k != known_main_.end() && k->second == s.second;
    });
    // Every column already holds its value, so the file is not touched. An empty list would also
    // give a statement SQLite cannot parse.
    if (sets.empty()) return;
  }
  std::string sql = "update Main set ";
  std::vector<DbValue> params;
  for (auto& [column, value] : sets) {
    // An empty params marks the first column, giving for example update Main set FLOOR = ?,
    // BEST_FLOOR = ?. No WHERE is needed, as the table has a single row.
    if (!params.empty()) sql += ", ";
    sql += column + " = ?";
    params.push_back(value);
    // Unknown until the write is seen on the file; a write that fails is never taken for stored.
    std::erase_if(known_main_, [&](const auto& k) { return k.first == column; });
  }
  // For a queued or refused write the columns were already forgotten above, so the next call
  // writes them again.
  if (!Write(sql, params)) return;
  // The file's stamp after the write: none while the write waits in the memory copy.
  known_stamp_ = sqlDB->Stamp();
  if (!known_stamp_) {
    known_main_.clear();
    return;
  }
  for (auto& s : sets) known_main_.push_back(std::move(s));
}

// Gives nullopt when the save would load, otherwise a text naming the first problem. Running it in
// a transaction makes all its reads see one state of the database.
std::optional<std::string> DataBaseManager::CheckSave() {
  if (!sqlDB || !sqlDB->CanExQuery()) return GetErrorText();
  CommitFrame();
  std::optional<std::string> why;
  try {
    sqlDB->ExecuteTransaction([&](SqliteDatabase& db) {
      why = CheckSave(db);
      return false;  // only read
    });
  } catch (const SqliteException& e) {
    why = e.what();
  }
  return why;
}

// Works on the given connection and never through Query, because RestoreTakeOver calls it inside
// its transaction to judge rows that are not committed yet.
std::optional<std::string> DataBaseManager::CheckSave(SqliteDatabase& db) {
  auto count = [&](const char* table) {
    DataTable t = db.Run(std::string("select count(*) AS N from ") + table);
    return t.Rows.empty() ? 0 : t.Rows.front().GetInt("N").value_or(0);
  };
  auto out_of = [](const std::string& what, const std::optional<int>& v, long lo, long hi) -> std::optional<std::string> {
    if (!v) return what + " holds no whole number";
    if (*v < lo || *v > hi)
      return what + " is " + std::to_string(*v) + ", outside " + std::to_string(lo) + ".." + std::to_string(hi);
    return std::nullopt;
  };
  // The largest int, making -BIG - 1 the smallest. A column checked against that full range can
  // only fail by holding no whole number, since the value was already read as an int.
  constexpr long BIG = 2147483647L;
  try {
    // Must come before the row is read: Rows.front() below relies on there being one.
    if (const int n = count("Main"); n != 1) return "the Main table holds " + std::to_string(n) + " rows, not one";
    std::string columns;
    // Each column is named instead of using a star, so a table lacking one makes the select fail,
    // and the catch at the end returns that as the reason.
    for (const char* c : MAIN_COLUMNS) columns += (columns.empty() ? "" : ",") + std::string(c);
    const DataTable main = db.Run("select " + columns + " from Main");
    const DataRow& m = main.Rows.front();
    struct Range {
      const char* column;
      long lo, hi;
    };
    for (const Range& r : {Range{"FLOOR", 1, MAX_FLOOR}, Range{"BEST_FLOOR", 1, MAX_FLOOR}, Range{"TENSEI", 0, BIG},
                           Range{"DIA", 0, BIG}, Range{"TOTAL_DIA", 0, BIG}, Range{"TOTAL_ENEMY", 0, BIG},
                           Range{"LOGINCOUNT", 0, BIG}, Range{"PLAYTIME", 0, BIG}, Range{"ENEMYNO", -BIG - 1, BIG},
                           Range{"LOGINDATE", -BIG - 1, BIG}, Range{"TUTORIAL", -BIG - 1, BIG},
                           Range{"REVIEW", -BIG - 1, BIG}, Range{"EFFECTATTACK", -BIG - 1, BIG},
                           Range{"EFFECTCOIN", -BIG - 1, BIG}, Range{"EFFECTHEAL", -BIG - 1, BIG},
                           Range{"EFFECTDAMAGE", -BIG - 1, BIG}, Range{"SE", -BIG - 1, BIG},
                           Range{"BGM", -BIG - 1, BIG}, Range{"VOICE", -BIG - 1, BIG}, Range{"SUB1", -BIG - 1, BIG},
                           Range{"SUB2", -BIG - 1, BIG}})
      if (auto bad = out_of(std::string("Main.") + r.column, m.GetInt(r.column), r.lo, r.hi)) return bad;
    // These two can grow past an int, so they are checked as digit text, whichever way the column
    // stores them.
    for (const char* c : {"COIN", "ENEMYHP"}) {
      std::string text;
      if (auto t = m.GetText(c)) text = *t;
      else if (auto n = m.GetInt(c)) text = std::to_string(*n);
      // Earlier builds saved an enemy in its fall below 0; the play screen starts such an enemy afresh.
      const bool below = std::string(c) == "ENEMYHP" && text.size() > 1 && text[0] == '-';
      // The sign is skipped only for ENEMYHP and only when something follows it: "-15" passes
      // there, while "-" alone and a COIN of "-15" do not.
      const bool digits = !text.empty() && std::all_of(text.begin() + (below ? 1 : 0), text.end(),
                                                       [](char ch) { return ch >= '0' && ch <= '9'; });
      if (!digits) return std::string("Main.") + c + " \"" + text.substr(0, 40) + "\" is not a whole number of 0 or more";
      if (text.size() > static_cast<std::size_t>(MAX_NUMBER_DIGITS))
        return std::string("Main.") + c + " has " + std::to_string(text.size()) + " digits, more than the game can reach";
    }

    const int charas = count("Charactor");
    if (charas > MAX_CHARA) return "the Charactor table holds " + std::to_string(charas) + " rows, more than the 110 characters";
    std::vector<bool> seen(MAX_CHARA + 1, false);
    for (const DataRow& r : db.Run("select NO, LEVEL, COUNT, VISIBLE, SUB1, SUB2 from Charactor").Rows) {
      // The range check has to stand before the lookup in seen, which has entries 0 to MAX_CHARA,
      // with 0 left unused. It also guarantees that the value dereferenced next exists.
      if (auto bad = out_of("a character's NO", r.GetInt("NO"), 1, MAX_CHARA)) return bad;
      const int no = *r.GetInt("NO");
      if (seen[static_cast<std::size_t>(no)]) return "character " + std::to_string(no) + " is stored twice";
      seen[static_cast<std::size_t>(no)] = true;
      const std::string who = "character " + std::to_string(no);
      if (auto bad = out_of(who + " LEVEL", r.GetInt("LEVEL"), 1, MAX_CHARA_LEVEL)) return bad;
      if (auto bad = out_of(who + " COUNT", r.GetInt("COUNT"), 0, BIG / 2)) return bad;
      for (const char* c : {"VISIBLE", "SUB1", "SUB2"})
        if (auto bad = out_of(who + " " + c, r.GetInt(c), -BIG - 1, BIG)) return bad;
    }

    // The exact row count, the range 0 to SKILL_COUNT - 1 and the check for duplicates together
    // prove that every skill has its row. GetSkill and GetCoolTime throw for a skill without one.
    if (const int n = count("Skill"); n != SKILL_COUNT)
      return "the Skill table holds " + std::to_string(n) + " rows, not " + std::to_string(SKILL_COUNT);
    std::vector<bool> skill_seen(SKILL_COUNT, false);
    for (const DataRow& r : db.Run("select NO, LEVEL from Skill").Rows) {
      if (auto bad = out_of("a skill's NO", r.GetInt("NO"), 0, SKILL_COUNT - 1)) return bad;
      const int no = *r.GetInt("NO");
      if (skill_seen[static_cast<std::size_t>(no)]) return "skill " + std::to_string(no) + " is stored twice";
      skill_seen[static_cast<std::size_t>(no)] = true;
      if (auto bad = out_of("skill " + std::to_string(no) + " LEVEL", r.GetInt("LEVEL"), 0, MAX_SKILL_LEVEL)) return bad;
    }

    if (const int n = count("Ability"); n > MAX_ABILITY_ROWS)
      return "the Ability table holds " + std::to_string(n) + " rows, more than the game can hold";
    for (const DataRow& r : db.Run("select CHARANO, NO, KIND, RARE, VALUE, SUB1, SUB2 from Ability").Rows) {
      if (auto bad = out_of("an ability's CHARANO", r.GetInt("CHARANO"), 1, MAX_CHARA)) return bad;
      for (const char* c : {"NO", "KIND", "RARE", "VALUE", "SUB1", "SUB2"})
        if (auto bad = out_of(std::string("an ability's ") + c, r.GetInt(c), -BIG - 1, BIG)) return bad;
    }

    if (const int n = count("Enemy"); n > MAX_ENEMY_ROWS)
      return "the Enemy table holds " + std::to_string(n) + " rows, more than the game's enemies";
    // SUB1 and SUB2 are not examined, but naming them makes a table without these columns fail
    // here.
    for (const DataRow& r : db.Run("select NAME, COUNT, SUB1, SUB2 from Enemy").Rows) {
      if (!r.GetText("NAME")) return std::string("an enemy row has no name");
      if (auto bad = out_of("enemy " + *r.GetText("NAME") + " COUNT", r.GetInt("COUNT"), 0, BIG)) return bad;
    }
  } catch (const SqliteException& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

std::string DataBaseManager::GetErrorText() const {
  if (!sqlDB) return "the save database has not been prepared";
  return sqlDB->errorText();
}

// Gives nullopt when there is no database, and lets SqliteException out for a refused statement.
// Writes queued in an open Batch have not run yet, so a read inside it does not see them.
std::optional<DataTable> DataBaseManager::Query(const std::string& sql, const std::vector<DbValue>& params) {
  CommitFrame();  // a read sees the moments before it; a write lands after them
  if (!sqlDB) {
    Log::Error("ERROR: Can't execute the query, verify DB origin file");
    return std::nullopt;
  }
  return sqlDB->ExecuteQuery(sql, params);
}

// ---- Main row ----

DataRow DataBaseManager::MainValue(const std::string& field, std::string& column) {
  // The schema's spelling is handed back as well, because the caller needs it to look the value up
  // in the returned row.
  column = MainColumn(field);
  auto table = Query("select " + column + " from Main");
  if (!table) return DataRow();
  if (table->Rows.empty()) throw SqliteException("the Main table has no row");
  return table->Rows.front();
}

int DataBaseManager::GetInt(const std::string& field) {
  std::string column;
  DataRow row = MainValue(field, column);
  if (row.size() == 0) return 0;  // queries refused (already logged)
  if (auto v = row.GetInt(column)) return *v;
  // Thrown rather than answered with 0, so a damaged value is not mistaken for a real zero.
  throw SqliteException("Main." + column + " holds no integer");
}

std::optional<std::string> DataBaseManager::GetString(const std::string& field) {
  std::string column;
  DataRow row = MainValue(field, column);
  if (auto v = row.GetText(column)) return v;
  if (auto n = row.GetInt(column)) return std::to_string(*n);  // digits stored as an integer
  return std::nullopt;
}

void DataBaseManager::SetData(const std::string& field, const BigInteger& value) {
  // Quoted digits: an integer column stores them as an integer, a text column as text.
  WriteMain({{MainColumn(field), BigToString(value)}});
}

// Goes through BigInteger so that an int is stored as the same digit text as a large number, which
// lets WriteMain recognise an unchanged value.
void DataBaseManager::SetData(const std::string& field, int value) { SetData(field, BigFromInt(value)); }

void DataBaseManager::SetData(const std::string& field, const std::string& text) {
  WriteMain({{MainColumn(field), text}});
}

void DataBaseManager::SetData(const std::string& field, Clock::time_point time) {
  WriteMain({{MainColumn(field), DateTimeText(time)}});
}

// ---- Characters ----

void DataBaseManager::AddChara(int no) {
  // A new character starts at level 1 with count 1, visible, neither favourite nor target.
  // GetCharaList falls back to the same numbers for columns it cannot read.
  Write("insert into Charactor(NO,LEVEL,COUNT,VISIBLE,SUB1,SUB2) values( ?,1,1,1,0,0 )", {no});
}

void DataBaseManager::SetChara(int no, int level) {
  Write("update Charactor set LEVEL = ? Where NO = ?", {level, no});
}

void DataBaseManager::SetCharaCount(int no, int count) {
  Write("update Charactor set COUNT = ? Where NO = ?", {count, no});
}

void DataBaseManager::SetCharaVisible(int no, int visible) {
  Write("update Charactor set VISIBLE = ? Where NO = ?", {visible, no});
}

void DataBaseManager::SetCharaFavorite(int no, int favorite) {
  Write("update Charactor set SUB1 = ? Where NO = ?", {favorite, no});
}

void DataBaseManager::SetCharaTarget(int no, int target) {
  // The opposite of the argument is stored: 0 writes 1 and anything else writes 0. The argument is
  // therefore the state being left, not the one wanted.
  Write("update Charactor set SUB2 = ? Where NO = ?", {target == 0 ? 1 : 0, no});
}

void DataBaseManager::SetCharaLevels(const std::vector<std::pair<int, int>>& levels) {
  // Without a pair the text would be a CASE with no WHEN, which SQLite cannot parse.
  if (levels.empty()) return;
  // The numbers are written into the text: they are the game's own integers, never outside text, and
  // SQLite compiles 220 bound values in a CASE about twice as slowly as the same literals.
  std::string sql = "UPDATE CHARACTOR SET LEVEL = CASE NO ";
  std::string in;
  for (const auto& [no, level] : levels) {
    sql += " WHEN " + std::to_string(no) + " THEN " + std::to_string(level);
    if (!in.empty()) in += ",";
    in += std::to_string(no);
  }
  // For the pairs (3,10) and (7,25) the list is 3,7 and the CASE gives 10 and 25. The WHERE is
  // essential: a CASE without ELSE yields NULL, so the levels of all other characters would be
  // lost.
  sql += " END WHERE NO IN (" + in + ")";
  Write(sql);
}

std::vector<DataBaseManager::CharaRow> DataBaseManager::GetCharaList() {
  std::vector<CharaRow> list;
  auto table = Query("select * from Charactor Order By NO");
  if (!table) return list;
  for (const DataRow& r : table->Rows)
    list.push_back({r.GetInt("NO").value_or(0), r.GetInt("LEVEL").value_or(1), r.GetInt("COUNT").value_or(1),
                    r.GetInt("VISIBLE").value_or(1), r.GetInt("SUB1").value_or(0), r.GetInt("SUB2").value_or(0)});
  return list;
}

// ---- Abilities ----

void DataBaseManager::AddAbility(int chara_no, int no, int kind, int rare, int value, int is_lock) {
  Write("insert into Ability(CHARANO, NO, KIND, RARE, VALUE, SUB1, SUB2) values( ?,?,?,?,?,?,0 )",
        {chara_no, no, kind, rare, value, is_lock});
}

void DataBaseManager::SetAbility(int chara_no, int no, int kind, int rare, int value, int is_lock) {
  // Both numbers are needed to find the row, since NO counts within one character. If there is no
  // such row, nothing changes and no error is raised.
  Write("update Ability set KIND = ?, RARE = ?, VALUE = ?,SUB1 = ? Where NO = ? and CHARANO = ?",
        {kind, rare, value, is_lock, no, chara_no});
}

std::vector<DataBaseManager::AbilityRow> DataBaseManager::GetAbilityList(int chara_no) {
  std::vector<AbilityRow> list;
  auto table = Query("select * from Ability Where CHARANO = ? Order By NO ", {chara_no});
  if (!table) return list;
  for (const DataRow& r : table->Rows)
    list.push_back({r.GetInt("NO").value_or(0), r.GetInt("KIND").value_or(0), r.GetInt("RARE").value_or(0),
                    r.GetInt("VALUE").value_or(0), r.GetInt("SUB1").value_or(0)});
  return list;
}

// ---- Enemies ----

void DataBaseManager::AddEnemy(const std::string& name, int count) {
  // Names are stored in normalized form, and UpdateEnemy searches with the same form; changing one
  // without the other would make counts miss their rows.
  Write("insert into Enemy(NAME, COUNT, SUB1, SUB2) values( ?,?,0,0 )", {NormalizeName(name), count});
}

void DataBaseManager::UpdateEnemy(const std::string& name, int count) {
  // Changes nothing, without an error, when the name has no row yet; AddEnemy has to create it
  // first.
  Write("update Enemy set COUNT = ? Where NAME = ?", {count, NormalizeName(name)});
}

std::vector<DataBaseManager::EnemyRow> DataBaseManager::GetEnemyList() {
  std::vector<EnemyRow> list;
  auto table = Query("select * from Enemy");
  if (!table) return list;
  for (const DataRow& r : table->Rows) {
    auto name = r.GetText("NAME");
    // A row without a name cannot be matched to an enemy, so it is left out of the list.
    if (!name) continue;
    list.push_back({*name, r.GetInt("COUNT").value_or(0)});
  }
  return list;
}

// ---- Skills ----

void DataBaseManager::SetSkill(int no, int level) { Query("update Skill set LEVEL = ? Where NO = ?", {level, no}); }

int DataBaseManager::GetSkill(int no) {
  auto table = Query("select LEVEL from Skill Where NO = ?", {no});
  // 0 stands for an unusable database, whereas a missing row or a level that is no integer throws.
  if (!table) return 0;
  if (table->Rows.empty()) throw SqliteException("the Skill table has no row " + std::to_string(no));
  if (auto v = table->Rows.front().GetInt("LEVEL")) return *v;
  throw SqliteException("Skill " + std::to_string(no) + " holds no integer LEVEL");
}

void DataBaseManager::SetCoolTime(int no, Clock::time_point time) {
  Write("update Skill set COOLTIME = ? Where NO = ?", {DateTimeText(time), no});
}

// Stores the text as it is, for moments that do not come from a clock value.
void DataBaseManager::SetCoolTimeText(int no, const std::string& text) {
  Write("update Skill set COOLTIME = ? Where NO = ?", {text, no});
}

std::string DataBaseManager::GetCoolTime(int no) {
  auto table = Query("select COOLTIME from Skill Where NO = ?", {no});
  if (!table) return "";
  if (table->Rows.empty()) throw SqliteException("the Skill table has no row " + std::to_string(no));
  return table->Rows.front().GetText("COOLTIME").value_or("");
}

// ---- Saves during play ----

void DataBaseManager::SetCreateEnemy(bool crush) {
  SaveNewEnemy(crush, Services::Get().rules->EnemyHp());  // no enemy manager yet: the stored ENEMYHP stays
}

void DataBaseManager::SetCreateEnemy(bool crush, const BigInteger& enemy_hp) { SaveNewEnemy(crush, enemy_hp); }

namespace {
// An enemy struck down is below 0 until its fall ends; the save keeps it as none left.
std::string HpText(const BigInteger& hp) { return hp < 0 ? std::string("0") : BigToString(hp); }
}  // namespace

void DataBaseManager::SaveNewEnemy(bool crush, const std::optional<BigInteger>& enemy_hp) {
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  const int floor = dm->floor;
  // Taken before the best floor is raised, because the comparison decides both that call and
  // whether BEST_FLOOR joins the statement.
  const bool raised = floor > dm->best_floor;
  if (raised) dm->SetBestFloor();
  // The player state is brought up to date before the list is built, since best_floor and
  // total_enemy are read from it below. One statement then stores floor, hit points and counts
  // together.
  if (crush) dm->AddEnemy(1);
  std::vector<std::pair<std::string, DbValue>> sets{{"FLOOR", floor}};
  if (raised) sets.emplace_back("BEST_FLOOR", dm->best_floor);
  if (enemy_hp) sets.emplace_back("ENEMYHP", HpText(*enemy_hp));
  if (crush) sets.emplace_back("TOTAL_ENEMY", dm->total_enemy);
  WriteMain(std::move(sets));
}

void DataBaseManager::SetDia(int dia, int total_dia) {
  std::vector<std::pair<std::string, DbValue>> sets{{"DIA", std::to_string(dia)}};
  // A total of 0 or less leaves the stored TOTAL_DIA untouched.
  if (total_dia > 0) sets.emplace_back("TOTAL_DIA", std::to_string(total_dia));
  WriteMain(std::move(sets));
}

void DataBaseManager::SetSet() {
  // While take_over is set, the gold and times of the running game must not be written to the
  // save.
  if (take_over) return;
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  std::vector<std::pair<std::string, DbValue>> sets{{"COIN", BigToString(dm->gold)}};
  if (std::optional<BigInteger> hp = Services::Get().rules->EnemyHp()) sets.emplace_back("ENEMYHP", HpText(*hp));
  // LASTTIME is left at its stored value while it is held. get_now, when set, supplies the time in
  // place of the system clock.
  if (!hold_last_time_) sets.emplace_back("LASTTIME", DateTimeText(get_now ? get_now() : Clock::now()));
  sets.emplace_back("PLAYTIME", dm->play_time);
  WriteMain(std::move(sets));
}

// ---- Take-over dump ----

void DataBaseManager::GetTakeOverSQL(std::vector<std::string>& list) {
  for (const DumpTable& t : DUMP_TABLES) MakeTakeOver(t.dump_name, list);
}

void DataBaseManager::MakeTakeOver(const std::string& table, std::vector<std::string>& list) {
  const DumpTable* t = nullptr;
  for (const DumpTable& d : DUMP_TABLES)
    if (SameLetters(table, d.dump_name)) t = &d;
  if (!t) {
    Log::Error("MakeTakeOver: " + table + " is not a table of the save");
    return;
  }
  // Read first: a table that cannot be read adds nothing, not even its delete.
  auto result = Query(std::string("select * from ") + t->sql_name);
  if (!result) return;
  // The delete comes ahead of the table's rows, so playing the dump back replaces the contents
  // instead of adding to them.
  list.push_back(std::string("DELETE FROM ") + t->dump_name);
  for (const DataRow& row : result->Rows) {
    std::string line = std::string("INSERT INTO ") + t->dump_name + " values (";
    // The line names no columns, so the values must follow the table's own column order, and a
    // restore needs a table laid out the same way.
    for (std::size_t i = 0; i < result->Columns.size(); ++i) {
      bool representable = true;
      std::string text = ValueText(row[result->Columns[i]], &representable);
      // A NULL comes out as an empty text, and a line feed would cut the line in two, because
      // RestoreTakeOver splits the dump there. The line is still added and the log tells of it.
      if (!representable || text.find('\n') != std::string::npos)
        Log::Warning(std::string("take-over dump: ") + t->dump_name + "." + result->Columns[i] +
                     " holds a value the dump cannot carry");
      std::string quoted;
      for (char c : text) {
        // Doubles each quote, so a"b becomes a""b, the form ParseDumpLine takes apart.
        if (c == '"') quoted += '"';
        quoted += c;
      }
      line += (i ? ",\"" : "\"") + quoted + "\"";
    }
    line += ")";
    list.push_back(std::move(line));
  }
}

// Runs a single dump line on its own. False means that the line has another shape, that SQLite
// refused it or that there is no usable database.
bool DataBaseManager::ExecuteQuery(const std::string& text) {
  auto statement = DumpStatement(text);
  if (!statement) return false;
  try {
    return Query(statement->sql, statement->params).has_value();
  } catch (const SqliteException& e) {
    Log::Warning(std::string("take-over restore: a line was skipped: ") + e.what());
    return false;
  }
}

bool DataBaseManager::RestoreTakeOver(const std::string& text) {
  if (!sqlDB) return false;
  CommitFrame();  // nothing of this device's play may land on top of the restored save
  // A dump holds at most the rows the game can have; a longer one is not a dump of this game.
  auto most_rows = [](const char* table) -> int {
    const std::string_view t = table;
    if (t == "Main") return 1;
    if (t == "Charactor") return MAX_CHARA;
    if (t == "Skill") return SKILL_COUNT;
    if (t == "Ability") return MAX_ABILITY_ROWS;
    return MAX_ENEMY_ROWS;
  };
  try {
    // All lines run in one transaction, so each return of false below leaves the device's save as
    // it was, even after the deletes have run.
    return sqlDB->ExecuteTransaction([&](SqliteDatabase& db) {
      std::map<std::string, int> inserts;
      std::size_t start = 0;
      // With the text A, line feed, B, whose size is 3, the lines start at 0 and 2 and the next
      // start is 4, which ends the loop. A last line without a line feed is thus still read.
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Checked before the line is copied and parsed, so an oversized one costs no memory.
        if (end - start > MAX_DUMP_LINE) {
          Log::Error("take-over restore: a line of " + std::to_string(end - start) +
                     " bytes is longer than any save holds; nothing was changed");
          return false;
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        auto parsed = ParseDumpLine(line);
        // Counts insert lines per table, not the rows left in it: a later DELETE does not set the
        // count back. This bounds the work a text can cause before CheckSave sees the result.
        if (parsed && parsed->insert && ++inserts[parsed->table->sql_name] > most_rows(parsed->table->sql_name)) {
          Log::Error(std::string("take-over restore: more ") + parsed->table->sql_name +
                     " rows than the game can hold; nothing was changed");
          return false;
        }
        auto statement = DumpStatement(line);
        if (!statement) continue;
        // A refused line is passed over; whether the rows that remain make a loadable save is left
        // to CheckSave after the loop.
        try {
          db.Run(statement->sql, statement->params);
        } catch (const SqliteException& e) {
          Log::Warning(std::string("take-over restore: a line was skipped: ") + e.what());
        }
      }
      // The restored save must load as the game will load it at the next start.
      if (auto why = CheckSave(db)) {
        Log::Error("take-over restore: the data would not load (" + *why + "); nothing was changed");
        return false;
      }
      return true;
    });
  } catch (const SqliteException& e) {
    Log::Error(std::string("take-over restore failed, nothing was changed: ") + e.what());
    return false;
  }
}

// ---- Reset and repair ----

void DataBaseManager::Reset() {
  // The calls below are separate statements unless the caller holds a Batch, which joins them into
  // one transaction. Skill levels, TOTAL_DIA and TOTAL_ENEMY are not touched here.
  SetData("SE", 7);
  SetData("BGM", 7);
  SetData("VOICE", 7);
  SetData("NAME", std::string());
  SetData("REVIEW", 0);
  SetData("LOGINCOUNT", 0);
  SetData("LASTTIME", std::string("2000/01/01 00:00:00"));
  SetData("PLAYTIME", 0);
  SetData("LOGINDATE", 20000101);
  SetData("TUTORIAL", 0);
  SetData("EFFECTATTACK", 1);
  SetData("EFFECTCOIN", 1);
  SetData("EFFECTHEAL", 1);
  SetData("EFFECTDAMAGE", 1);
  SetData("COIN", std::string("0"));
  SetData("DIA", 0);
  SetData("FLOOR", 1);
  SetData("BEST_FLOOR", 1);
  SetData("TENSEI", 0);
  SetData("ENEMYHP", std::string("0"));
  // A negative number makes the enemy manager draw a new picture instead of resuming a stored one.
  SetData("ENEMYNO", -1);
  SetData("NCMB_ID", std::string());
  Write("Delete From Charactor");
  Write("Delete From Ability");
  // The skill rows stay and only their cool-down changes, because the game expects a row for each
  // skill.
  Write("Update Skill Set COOLTIME = '2000/01/01 00:00:00'");
  Write("Delete From Enemy");
}

void DataBaseManager::FixLomiraName() {
  // Older saves hold the boss under the wave dash or the full-width tilde; the game looks it up under
  // its normalized name, so every spelling is merged into that one row.
  const std::string key = NormalizeName(LOMIRA_FULLWIDTH);
  // NFKC folds the full-width tilde to the ASCII one, so the key is a third spelling next to the
  // two constants, and all three have to be searched.
  const std::vector<DbValue> names = Texts({LOMIRA_WAVE_DASH, LOMIRA_FULLWIDTH, key});
  auto table = Query(
      "SELECT COUNT(*) AS ROW_COUNT, IFNULL(SUM(CASE WHEN NAME = ? THEN 0 ELSE 1 END), 0) AS OTHER_SPELLINGS, "
      "IFNULL(MIN(SUM(COUNT), 2147483647), 0) AS TOTAL_COUNT FROM Enemy WHERE NAME IN (?, ?, ?)",
      {key, names[0], names[1], names[2]});
  if (!table || table->Rows.empty()) return;
  const DataRow& row = table->Rows.front();
  // Zero means that no row exists or only the right spelling does. With counts of 3 and 4 under
  // the two old names this is 2 and the total is 7, and the total is capped at the largest int.
  if (row.GetInt("OTHER_SPELLINGS").value_or(0) == 0) return;
  const int total = row.GetInt("TOTAL_COUNT").value_or(0);
  // The delete and the insert belong together: a failure between them would otherwise lose the
  // boss's count.
  sqlDB->ExecuteTransaction([&](SqliteDatabase& db) {
    db.Run("DELETE FROM Enemy WHERE NAME IN (?, ?, ?)", names);
    db.Run("INSERT INTO Enemy(NAME, COUNT, SUB1, SUB2) VALUES(?, ?, 0, 0)", {key, total});
    return true;
  });
}

// ---- Text helpers ----

std::string DataBaseManager::NormalizeName(const std::string& text) {
  if (text.empty()) return text;
  std::string out = text;
  // utf8proc returns a buffer allocated with malloc, hence the free, or null for text it cannot
  // decode, in which case the input is kept.
  if (utf8proc_uint8_t* kc = utf8proc_NFKC(reinterpret_cast<const utf8proc_uint8_t*>(text.c_str()))) {
    out = reinterpret_cast<const char*>(kc);
    std::free(kc);
  }
  // This replacement has to come after NFKC, which leaves the wave dash alone but would fold a
  // full-width tilde to the ASCII one.
  const std::string wave = "\u301C", tilde = "\uFF5E";
  for (std::size_t at = out.find(wave); at != std::string::npos; at = out.find(wave, at + tilde.size()))
    out.replace(at, wave.size(), tilde);
  return out;
}

// Writes local time in whole seconds, for example 2000/01/01 00:00:00. No time zone is stored, so
// a reader has to take the text as local time too.
std::string DataBaseManager::DateTimeText(Clock::time_point time) {
  std::time_t t = Clock::to_time_t(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  return buf;
}
