/*
 * Fills the name lists from text files, one entry for each non-empty line. Load works through a
 * fixed set of files by way of ReadLines and stops at the first that cannot be opened, so the
 * lists read before it stay filled.
 */
#include "NameTables.h"

#include <fstream>

bool NameTables::ReadLines(const std::string& file, std::vector<std::string>& lines, std::string& error) {
  std::ifstream f(file, std::ios::binary);
  if (!f) {
    error = "cannot read " + file;
    return false;
  }
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The test on lines limits this to the time before the first entry is stored. A line holding
    // nothing but the mark becomes empty here and is dropped by the next check.
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // byte-order mark
    if (!line.empty()) lines.push_back(line);
  }
  return true;
}

bool NameTables::Load(const std::string& assets_dir, std::string& error) {
  std::string dir = assets_dir + "/names/";
  if (!ReadLines(dir + "charactors.txt", charactors, error) || !ReadLines(dir + "enemies.txt", enemies, error))
    return false;
  for (int r = 0; r < 6; ++r)
    if (!ReadLines(dir + "bosses_" + std::to_string(r + 1) + ".txt", bosses[r], error)) return false;
  return true;
}
