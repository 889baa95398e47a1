// The real sound output on SDL_mixer: one mixer channel per audio channel at 44.1 kHz, clips converted
// once to the device format, levels 0..1 mapped to the mixer's 0..128. Can also capture the mixed output
// (what the speakers get) for checks and tools.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "engine/audio/AudioBackend.h"

class MixerBackend : public AudioBackend {
 public:
  static constexpr int FREQUENCY = 44100;
  static constexpr int CHUNK_SIZE = 1024;  // samples per mix: about 23 ms of latency

  MixerBackend() = default;
  ~MixerBackend() override;
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  std::string Name() const override { return "mixer"; }
  // Starts SDL's audio, opens the default device and allocates the channels. Only one mixer may be open.
  bool Open(int count) override;
  void Close();
  bool isOpen() const { return open_; }
  int ChannelCount() const override { return count_; }

  void Prepare(const std::shared_ptr<const AudioClip>& clip) override;
  void Play(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
  void Stop(int channel) override;
  void Pause(int channel) override;
  void Resume(int channel) override;
  bool IsPlaying(int channel) const override;
  void SetVolume(int channel, float volume) override;

  // The device as opened: rate, channel count (2 = stereo), SDL sample format, and SDL's driver name.
  int deviceFrequency() const { return frequency_; }
  int deviceChannels() const { return device_channels_; }
  std::uint16_t deviceFormat() const { return format_; }
  std::string driverName() const;

  // Capture of the mixed output. Only a 16-bit device can be captured (false otherwise).
  bool StartCapture();
  // Stops capturing and hands back the interleaved 16-bit samples mixed since StartCapture.
  std::vector<std::int16_t> StopCapture();
  std::size_t CapturedFrames() const;

 private:
  struct Converted {
    std::shared_ptr<const AudioClip> clip;  // kept alive while the mixer may read its chunk
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
  };
  bool Valid(int channel) const { return open_ && channel >= 0 && channel < count_; }
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  static int Level(float volume);
  static void PostMix(void* self, Uint8* stream, int len);

  bool open_ = false;
  int count_ = 0;
  int frequency_ = 0;
  int device_channels_ = 0;
  std::uint16_t format_ = 0;
  std::map<const AudioClip*, Converted> converted_;

  mutable std::mutex capture_mutex_;
  bool capturing_ = false;
  std::vector<std::int16_t> captured_;
};
