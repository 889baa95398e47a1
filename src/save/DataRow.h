// One result row of a save-database query: each column's value by name, typed by the value's storage
// class (INTEGER as a 32-bit int, TEXT as UTF-8, BLOB as bytes, NULL as no value). Column names are
// matched without regard to ASCII letter case, as SQLite matches them ("SUb1" is SUB1); an integer past
// 32 bits arrives as its digits.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A column value or a bound parameter. REAL never occurs in the save, but a value read back is always
// representable.
using DbValue = std::variant<std::monostate, int, double, std::string, std::vector<std::uint8_t>>;

// Orders names by their upper-case letters.
struct ColumnNameLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
  }
};

class DataRow {
 public:
  void Set(const std::string& column, DbValue value) { values_[column] = std::move(value); }

  // The value of a column; a name that is not in the row reads as no value.
  const DbValue& operator[](const std::string& column) const {
    static const DbValue none;
    auto it = values_.find(column);
    return it == values_.end() ? none : it->second;
  }
  bool IsNull(const std::string& column) const { return std::holds_alternative<std::monostate>((*this)[column]); }
  // The integer of a column, if it holds one.
  std::optional<int> GetInt(const std::string& column) const {
    if (auto* v = std::get_if<int>(&(*this)[column])) return *v;
    return std::nullopt;
  }
  // The text of a column, if it holds one.
  std::optional<std::string> GetText(const std::string& column) const {
    if (auto* v = std::get_if<std::string>(&(*this)[column])) return *v;
    return std::nullopt;
  }
  std::size_t size() const { return values_.size(); }

 private:
  std::map<std::string, DbValue, ColumnNameLess> values_;
};
