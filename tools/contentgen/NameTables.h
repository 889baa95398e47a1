// The name lists under assets/names/: characters, ordinary enemies and bosses per rarity folder.
// One name per line, UTF-8; line order matches picture order.
#pragma once
#include <string>
#include <vector>

class NameTables {
 public:
  // Reads ASSETS/names/*.txt. Returns false and fills error when a file is missing or unreadable.
  bool Load(const std::string& assets_dir, std::string& error);

  std::vector<std::string> charactors;
  std::vector<std::string> enemies;
  std::vector<std::string> bosses[6];  // rarity folders 1..6

 private:
  static bool ReadLines(const std::string& file, std::vector<std::string>& lines, std::string& error);
};
