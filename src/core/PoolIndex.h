// The pool's index: for every catalogue entry, in id order, the name of its template and the layout it is
// built from ("pool/Coin"), and the template itself once built. Read once from assets/pool/index.json and
// kept for the life of the program; templates are inactive objects kept out of every scene.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

class GameObject;

struct PoolIndexRow {
  std::string name;
  std::string templateRelativePath;  // layout name under assets/layouts
  Ref<GameObject> template_object;   // empty until first needed
  bool broken = false;               // the layout could not be built; not tried again

  bool operator==(const PoolIndexRow& o) const { return name == o.name; }
  bool operator<(const PoolIndexRow& o) const { return name < o.name; }
};

class PoolIndex {
 public:
  static constexpr const char* FILE_NAME = "pool/index.json";

  // The index, read on first use. A missing or broken file gives an empty index (and one error line).
  static PoolIndex& Instance();
  // Reads the file again (tests that point the assets folder elsewhere); built templates are forgotten.
  static void Reload();

  std::vector<PoolIndexRow> index;

  const PoolIndexRow* Row(int id) const;
  // The row's template, built from its layout when still empty; nullptr if the layout cannot be built.
  GameObject* GetTemplate(int id);

 private:
  void Load();
};
