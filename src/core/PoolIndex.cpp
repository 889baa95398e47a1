/*
 * Loads the list that links each pool entry to its template, and builds the templates on demand.
 * Load() reads the JSON once, on first access, and checks every row against the catalogue, since a
 * row's position serves as its id. GetTemplate() later instantiates a row's template under an
 * inactive holder, and stores the result, or the failure, in the row for the next request.
 */
#include "core/PoolIndex.h"

#include "engine/ui/EngineComponents.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/PoolItem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Templates.h"

namespace {
// Templates live under one inactive holder that survives scene switches, so nothing built from them wakes
// before a pooled copy is handed out.
Ref<GameObject> g_holder;

Transform* Holder() {
  if (!g_holder) {
    GameObject* h = GameObject::Create("PoolTemplates");
    h->SetActive(false);
    DontDestroyOnLoad(h);
    g_holder = Ref<GameObject>(h);
  }
  return g_holder->transform();
}
}  // namespace

PoolIndex& PoolIndex::Instance() {
  // The static initialiser runs Load() exactly once. The object is never deleted, so it stays
  // usable while other statics are destroyed at exit.
  static PoolIndex* instance = [] {
    auto* p = new PoolIndex();
    p->Load();
    return p;
  }();
  return *instance;
}

void PoolIndex::Reload() {
  PoolIndex& p = Instance();
  // Templates go first, while the rows still refer to them. If the following Load() fails, the
  // index stays empty, because the old rows are already gone.
  for (PoolIndexRow& r : p.index)
    if (GameObject* t = r.template_object.get()) World::DestroyNow(t);
  p.index.clear();
  p.Load();
}

void PoolIndex::Load() {
  const std::string path = Application::assetsPath() + "/" + FILE_NAME;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("pool index " + path + ": file not found; the pool has no entries");
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(ss.str());
  } catch (const nlohmann::json::exception& e) {
    Log::Error("pool index " + path + ": bad JSON: " + e.what() + "; the pool has no entries");
    return;
  }
  const auto it = doc.is_object() ? doc.find("index") : doc.end();
  if (!doc.is_object() || it == doc.end() || !it->is_array()) {
    Log::Error("pool index " + path + ": needs an \"index\" list; the pool has no entries");
    return;
  }
  // Rows are gathered in a local list and moved into the index only at the end, so a malformed row
  // leaves no half-filled index behind.
  std::vector<PoolIndexRow> rows;
  for (const auto& r : *it) {
    if (!r.is_object() || !r.contains("name") || !r["name"].is_string() || !r.contains("templateRelativePath") ||
        !r["templateRelativePath"].is_string()) {
      Log::Error("pool index " + path + ": row " + std::to_string(rows.size()) +
                 " needs a \"name\" and a \"templateRelativePath\" text; the pool has no entries");
      return;
    }
    rows.push_back({r["name"].get<std::string>(), r["templateRelativePath"].get<std::string>(), {}});
  }
  // Callers name entries by the catalogue's ids, so a row out of place would hand out the wrong thing.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PoolItem want = PoolItem::FromId(static_cast<int>(i));
    if (want.IsNone() || want.Name != rows[i].name) {
      Log::Error("pool index " + path + ": row " + std::to_string(i) + " is \"" + rows[i].name + "\" but the catalogue has \"" +
                 std::string(want.Name) + "\" there; rows from here on are left out");
      // Cuts the list at the first mismatch instead of skipping the row, which would shift every
      // later id. If row 3 is wrong, ids 0 to 2 stay usable.
      rows.resize(i);
      break;
    }
  }
  // A short list is reported but still used; ids past its end fail the range checks in Row() and
  // GetTemplate().
  if (rows.size() < static_cast<std::size_t>(PoolItem::COUNT))
    Log::Error("pool index " + path + ": " + std::to_string(rows.size()) + " of " + std::to_string(PoolItem::COUNT) +
               " entries; the others are not handled by the pool");
  index = std::move(rows);
}

const PoolIndexRow* PoolIndex::Row(int id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= index.size()) return nullptr;
  return &index[static_cast<std::size_t>(id)];
}

GameObject* PoolIndex::GetTemplate(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= index.size()) return nullptr;
  PoolIndexRow& row = index[static_cast<std::size_t>(id)];
  if (GameObject* t = row.template_object.get()) return t;
  // A template that failed once is not tried again, which saves repeated loading and keeps the
  // error to a single line per row.
  if (row.broken) return nullptr;
  RegisterEngineComponents();  // the templates' widgets and trigger shapes
  GameObject* t = Templates::Instantiate(row.templateRelativePath, Holder());
  if (!t) {  // Templates said why
    row.broken = true;
    Log::Error("pool entry " + row.name + " has no template; it hands out nothing");
    return nullptr;
  }
  // Copies take the template's own flag: inactive, so a fresh instance wakes only when handed out.
  t->SetActive(false);
  row.template_object = Ref<GameObject>(t);
  return t;
}
