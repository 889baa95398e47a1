/*
 * Plays clips through SDL_mixer and can record what it mixes. Open must succeed before anything
 * sounds; Play then asks ChunkFor for the clip in the device's format, which is converted on first
 * use and afterwards found in converted_, and hands the chunk to a channel. Captured samples are
 * written on SDL's audio thread, so capture_mutex_ guards them.
 */
#include "engine/audio/MixerBackend.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/audio/AudioConvert.h"

MixerBackend::~MixerBackend() { Close(); }

bool MixerBackend::Open(int count) {
  Close();
  error_.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no audio driver: ") + SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(FREQUENCY, MIX_DEFAULT_FORMAT, 2, CHUNK_SIZE) != 0) {
    error_ = std::string("cannot open the audio device: ") + Mix_GetError();
    // open_ is still false here, so Close would return early and not undo the audio start.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Uint16 format = 0;
  Mix_QuerySpec(&frequency_, &format, &device_channels_);
  format_ = format;
  count_ = Mix_AllocateChannels(count);
  for (int i = 0; i < count_; ++i) Mix_Volume(i, MIX_MAX_VOLUME);
  open_ = true;
  return true;
}

void MixerBackend::Close() {
  if (!open_) return;
  // Channels are halted first because they may still be reading chunks, and the chunks go before
  // converted_ because they point into its data.
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  for (auto& [clip, c] : converted_) Mix_FreeChunk(c.chunk);
  converted_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  count_ = 0;
  std::lock_guard<std::mutex> lock(capture_mutex_);
  capturing_ = false;
}

std::string MixerBackend::driverName() const {
  const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "";
}

int MixerBackend::Level(float volume) {
  // Out-of-range levels are clamped; 0.3 becomes 0.3 * 128 = 38.4, rounded to 38.
  const float v = volume < 0 ? 0 : volume > 1 ? 1 : volume;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void MixerBackend::Prepare(const std::shared_ptr<const AudioClip>& clip) { ChunkFor(clip); }

Mix_Chunk* MixerBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  if (!open_ || !clip || clip->samples().empty()) return nullptr;
  // The address can serve as the key because the entry keeps the clip alive, so no other clip can
  // take that address.
  if (auto it = converted_.find(clip.get()); it != converted_.end()) return it->second.chunk;
  const auto* samples = reinterpret_cast<const Uint8*>(clip->samples().data());
  Converted c;
  c.clip = clip;
  c.data.assign(samples, samples + clip->samples().size() * sizeof(std::int16_t));
  if (!ConvertAudio(c.data, {AUDIO_S16SYS, clip->channels(), clip->frequency()},
                    {format_, device_channels_, frequency_}))
    return nullptr;
  c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));  // the chunk borrows data
  if (!c.chunk) return nullptr;
  Mix_Chunk* chunk = c.chunk;
  // Moving the vector keeps its heap buffer, so the chunk's pointer into data stays valid inside
  // the map.
  converted_.emplace(clip.get(), std::move(c));
  return chunk;
}

void MixerBackend::Play(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  if (!Valid(channel)) return;
  Mix_Chunk* chunk = ChunkFor(clip);
  // Without a chunk the channel keeps whatever it was playing.
  if (!chunk) return;
  Mix_Volume(channel, Level(volume));
  Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void MixerBackend::Stop(int channel) {
  // The range check matters here: SDL_mixer takes -1 as all channels.
  if (Valid(channel)) Mix_HaltChannel(channel);
}

void MixerBackend::Pause(int channel) {
  if (Valid(channel)) Mix_Pause(channel);
}

void MixerBackend::Resume(int channel) {
  if (Valid(channel)) Mix_Resume(channel);
}

bool MixerBackend::IsPlaying(int channel) const {
  // Mix_Playing also counts paused channels, hence the second test.
  return Valid(channel) && Mix_Playing(channel) && !Mix_Paused(channel);
}

void MixerBackend::SetVolume(int channel, float volume) {
  if (Valid(channel)) Mix_Volume(channel, Level(volume));
}

bool MixerBackend::StartCapture() {
  if (!open_ || (format_ != AUDIO_S16SYS)) return false;
  {
    // The lock ends before Mix_SetPostMix, which waits for the audio thread; that thread takes
    // this mutex in PostMix, so holding it across the call could deadlock.
    std::lock_guard<std::mutex> lock(capture_mutex_);
    captured_.clear();
    capturing_ = true;
  }
  Mix_SetPostMix(&MixerBackend::PostMix, this);
  return true;
}

std::vector<std::int16_t> MixerBackend::StopCapture() {
  // Samples can still be collected after Close, which leaves captured_ untouched.
  if (open_) Mix_SetPostMix(nullptr, nullptr);
  std::lock_guard<std::mutex> lock(capture_mutex_);
  capturing_ = false;
  std::vector<std::int16_t> out;
  out.swap(captured_);
  return out;
}

std::size_t MixerBackend::CapturedFrames() const {
  std::lock_guard<std::mutex> lock(capture_mutex_);
  return device_channels_ > 0 ? captured_.size() / device_channels_ : 0;
}

// Runs on SDL's audio thread after every mix.
void MixerBackend::PostMix(void* self, Uint8* stream, int len) {
  auto* backend = static_cast<MixerBackend*>(self);
  std::lock_guard<std::mutex> lock(backend->capture_mutex_);
  if (!backend->capturing_ || len <= 0) return;
  // len counts bytes: 4096 bytes are 2048 samples, or 1024 stereo frames.
  const std::size_t count = static_cast<std::size_t>(len) / sizeof(std::int16_t);
  const std::size_t at = backend->captured_.size();
  backend->captured_.resize(at + count);
  std::memcpy(backend->captured_.data() + at, stream, count * sizeof(std::int16_t));
}
