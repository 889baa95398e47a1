/*
 * Passes volumes to and from the current save database, which is looked up on each call, so one
 * that becomes ready later is used without further setup. A std::exception ends here as a warning:
 * the read gives no value, the write is dropped.
 */
#include "save/SaveVolumes.h"

#include "engine/core/Log.h"
#include "save/DataBaseManager.h"

std::optional<int> SaveVolumes::Read(const std::string& key) {
  DataBaseManager* db = DataBaseManager::Current();
  if (!db || !db->IsReady()) return std::nullopt;
  try {
    return db->GetInt(key);
  } catch (const std::exception& e) {
    Log::Warning("cannot read the volume " + key + " from the save: " + e.what());
    return std::nullopt;
  }
}

void SaveVolumes::Write(const std::string& key, int value) {
  DataBaseManager* db = DataBaseManager::Current();
  if (!db || !db->IsReady()) {
    Log::Warning("the volume " + key + " is not kept: no save database");
    return;
  }
  try {
    db->SetData(key, value);
  } catch (const std::exception& e) {
    Log::Warning("cannot store the volume " + key + " in the save: " + e.what());
  }
}
