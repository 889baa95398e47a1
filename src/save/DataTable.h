// The result of one save-database query: the column names in result order, then one row per result row.
#pragma once

#include <string>
#include <vector>

#include "save/DataRow.h"
#include "save/SqliteException.h"

class DataTable {
 public:
  std::vector<std::string> Columns;
  std::vector<DataRow> Rows;

  // Adds a row whose value i belongs to column i.
  void AddRow(const std::vector<DbValue>& values) {
    if (values.size() != Columns.size())
      throw SqliteException("The number of values in the row must match the number of column");
    DataRow row;
    for (std::size_t i = 0; i < values.size(); ++i) row.Set(Columns[i], values[i]);
    Rows.push_back(std::move(row));
  }
};
