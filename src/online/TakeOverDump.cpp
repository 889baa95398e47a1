/*
 * Rewrites the save's SQL dump as text so that one column of the Main row can be replaced. Make()
 * fetches the statements, asks the schema for the column's position, has WithCustomId() blank that
 * value and joins the lines. A failure at any of these steps yields no dump rather than one that
 * still holds the id. Split() undoes Join() on the receiving side, where WithCustomId() can put an
 * id back.
 */
#include "online/TakeOverDump.h"

#include <exception>
#include <string_view>

#include "engine/core/Log.h"
#include "save/DataBaseManager.h"

namespace {
constexpr std::string_view MAIN_INSERT = "INSERT INTO MAIN values (";
constexpr const char* ID_COLUMN = "NCMB_ID";

// The quoted values of an insert's list ("a","b""c") as written, without the closing bracket; nullopt
// when the list does not have the dump's shape.
std::optional<std::vector<std::string>> QuotedValues(std::string_view list) {
  // Each value keeps its outer quotes and doubled inner ones, so untouched columns are written
  // back exactly as they came. The list "1","x""y") gives the two entries "1" and "x""y". An
  // unquoted value, a blank after a comma or text after the bracket refuses the whole list.
  std::vector<std::string> out;
  std::size_t i = 0;
  while (true) {
    if (i >= list.size() || list[i] != '"') return std::nullopt;
    const std::size_t start = i++;
    while (true) {
      if (i >= list.size()) return std::nullopt;
      if (list[i] == '"') {
        // A doubled quote is an escaped one inside the value, so both characters are skipped and
        // the value goes on.
        if (i + 1 < list.size() && list[i + 1] == '"') {
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      ++i;
    }
    out.emplace_back(list.substr(start, i - start));
    if (i >= list.size()) return std::nullopt;
    if (list[i] == ',') {
      ++i;
      continue;
    }
    if (list[i] == ')' && i + 1 == list.size()) return out;
    return std::nullopt;
  }
}

// Doubles inner quotes, the inverse of the escape that QuotedValues() steps over.
std::string Quote(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
}  // namespace

// SQLite's table_info numbers columns from 0 in table order, the same order an insert without a
// column list uses, so cid serves directly as an index into the parsed values.
int TakeOverDump::CustomIdColumn(DataBaseManager& db) {
  SqliteDatabase* sql = db.GetSqlDB();
  if (!sql || !db.IsReady()) return -1;
  try {
    auto table = sql->ExecuteQuery("PRAGMA table_info(Main)");
    if (!table) return -1;
    for (const DataRow& row : table->Rows)
      if (row.GetText("name").value_or("") == ID_COLUMN) return row.GetInt("cid").value_or(-1);
  } catch (const std::exception& e) {
    Log::Error(std::string("take-over: the save's columns could not be read: ") + e.what());
  }
  return -1;
}

std::optional<std::vector<std::string>> TakeOverDump::WithCustomId(const std::vector<std::string>& lines, int column,
                                                                   const std::string& id) {
  if (column < 0) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    std::string_view view(line);
    // A carriage return left from CRLF text would stand after the closing bracket and make
    // QuotedValues() refuse the line. A rebuilt line loses it; other lines keep it.
    if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
    if (!view.starts_with(MAIN_INSERT)) {
      out.push_back(line);
      continue;
    }
    auto values = QuotedValues(view.substr(MAIN_INSERT.size()));
    // The column must lie inside the row: with 5 values, column 4 is the last one accepted.
    if (!values || static_cast<int>(values->size()) <= column) return std::nullopt;
    (*values)[static_cast<std::size_t>(column)] = Quote(id);
    std::string rebuilt(MAIN_INSERT);
    for (std::size_t i = 0; i < values->size(); ++i) rebuilt += (i ? "," : "") + (*values)[i];
    out.push_back(rebuilt + ")");
  }
  return out;
}

std::optional<std::string> TakeOverDump::Make(DataBaseManager& db) {
  if (!db.IsReady()) return std::nullopt;
  std::vector<std::string> list;
  try {
    db.GetTakeOverSQL(list);
  } catch (const std::exception& e) {
    Log::Error(std::string("take-over dump could not be made: ") + e.what());
    return std::nullopt;
  }
  if (list.empty()) {
    Log::Warning("take-over dump: the save gave nothing to send");
    return std::nullopt;
  }
  // An unknown column arrives as -1, which WithCustomId() refuses, so a schema that cannot be read
  // also stops the dump.
  auto without_id = WithCustomId(list, CustomIdColumn(db), "");
  if (!without_id) {
    Log::Error("take-over dump: the custom id could not be taken out of the Main row; nothing is sent");
    return std::nullopt;
  }
  return Join(*without_id);
}

std::string TakeOverDump::Join(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

std::vector<std::string> TakeOverDump::Split(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The test is <= so that text ending in "\n" yields a last empty line: "a\n" gives "a" and "",
  // and empty text gives one empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}
