/*
 * Scans one content folder, without its subfolders, for WAV files and loads them into a map keyed
 * by file stem. Paths are gathered and sorted first, then decoded one by one, and a file that
 * fails to load gets no entry.
 */
#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

AudioClips::Map AudioClips::LoadFolder(const std::string& folder) {
  Map clips;
  const fs::path dir = fs::path(Application::contentPath()) / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Log::Warning("no sound folder " + dir.string());
    return clips;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".wav" && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  if (ec) Log::Warning("cannot list the sound folder " + dir.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());  // the same order on every machine
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    // Stems can collide: with a.WAV and a.wav the later path in sorted order, a.wav, replaces the
    // earlier.
    if (auto clip = AudioClip::LoadWav(file.string(), name)) clips[name] = std::move(clip);
  }
  return clips;
}
