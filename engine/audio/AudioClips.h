// Loads the clips of one content folder ("Audio/SE") at once and hands them back by name.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

class AudioClips {
 public:
  using Map = std::map<std::string, std::shared_ptr<const AudioClip>>;

  // Every ".wav" file of Application::contentPath() + "/" + folder, named after the file without its
  // extension. A missing folder or an unreadable file is logged and left out; the rest still load.
  static Map LoadFolder(const std::string& folder);
};
