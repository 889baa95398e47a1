// Contact sheets for people: one PNG per folder or sprite sheet, every picture with its name
// under it, drawn with the system's Japanese font. Not part of the game's content.
#pragma once
#include <string>
#include <vector>

#include "ContentWriter.h"

class ContactSheet {
 public:
  static constexpr const char* FONT_FILE = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
  // Writes SHEETDIR/<group with / as _>.png for every group. Returns false on a write failure.
  static bool WriteAll(const std::vector<SheetItem>& items, const std::string& sheet_dir);
};
