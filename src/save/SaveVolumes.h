// The sound volumes kept in the save's Main row ("BGM", "SE", "VOICE"), as the audio manager's store.
#pragma once

#include "core/Services.h"

class SaveVolumes : public IVolumeStore {
 public:
  // No value while the save database is not up or cannot answer.
  std::optional<int> Read(const std::string& key) override;
  void Write(const std::string& key, int value) override;
};
