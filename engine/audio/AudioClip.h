// One sound decoded to 16-bit PCM and kept in memory: its name, sample rate, channel count and samples.
// Clips are loaded once and shared; playing a clip never reads a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip {
 public:
  // Reads a WAV file and converts its samples to 16-bit; nullptr (and a warning naming the file) when the
  // file is missing or not a WAV the decoder understands.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path, const std::string& name);
  // A clip made from interleaved samples (generated tones, captured mixes).
  static std::shared_ptr<AudioClip> FromSamples(const std::string& name, int frequency, int channels,
                                                std::vector<std::int16_t> samples);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  const std::vector<std::int16_t>& samples() const { return samples_; }  // interleaved
  std::size_t frames() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  double length() const { return frequency_ > 0 ? static_cast<double>(frames()) / frequency_ : 0.0; }

  // Writes the clip as a 16-bit PCM WAV file; false when the file cannot be written.
  bool SaveWav(const std::string& path) const;

 private:
  std::string name_;
  int frequency_ = 0;
  int channels_ = 0;
  std::vector<std::int16_t> samples_;
};
