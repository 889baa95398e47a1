/*
 * Turns WAV files or raw samples into shared clips of interleaved 16-bit audio and writes clips
 * back out as WAV. Loading goes from SDL's decoder through ConvertAudio to FromSamples, so files
 * and generated sound end in the same form. Saving builds header and samples as one byte string in
 * memory before touching the disk.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <fstream>

#include "engine/audio/AudioConvert.h"
#include "engine/core/Log.h"

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, const std::string& name) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) {
    Log::Warning("cannot read the sound " + path + ": " + SDL_GetError());
    return nullptr;
  }
  // Whatever the file holds (8-bit, float, big-endian), the clip keeps 16-bit samples at the file's rate.
  std::vector<Uint8> work(buffer, buffer + length);
  // SDL allocated this buffer and has to free it; the conversion needs a vector it can resize.
  SDL_FreeWAV(buffer);
  if (!ConvertAudio(work, {wav.format, wav.channels, wav.freq}, {AUDIO_S16SYS, wav.channels, wav.freq})) {
    Log::Warning("cannot convert the sound " + path + ": " + SDL_GetError());
    return nullptr;
  }
  std::vector<std::int16_t> samples(work.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
  return FromSamples(name, wav.freq, wav.channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, int frequency, int channels,
                                                  std::vector<std::int16_t> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = name;
  clip->frequency_ = frequency;
  clip->channels_ = channels;
  clip->samples_ = std::move(samples);
  // Seven stereo samples give 7 / 2 * 2 = 6, dropping the half-filled last frame; a channel count
  // of zero skips the division.
  if (channels > 0) clip->samples_.resize(clip->samples_.size() / channels * channels);  // whole frames only
  return clip;
}

namespace {
void PutLE(std::string& out, std::uint32_t value, int bytes) {
  // Lowest byte first on any host: 44100 is 0xAC44 and goes out as 44 AC 00 00 in four bytes.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
}  // namespace

bool AudioClip::SaveWav(const std::string& path) const {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples_.size() * 2);
  std::string out;
  out.reserve(44 + data_bytes);
  out += "RIFF";
  // The RIFF size leaves out the first eight bytes of the file: 44 header bytes minus 8 is 36.
  PutLE(out, 36 + data_bytes, 4);
  out += "WAVEfmt ";
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, static_cast<std::uint32_t>(channels_), 2);
  PutLE(out, static_cast<std::uint32_t>(frequency_), 4);
  PutLE(out, static_cast<std::uint32_t>(frequency_ * channels_ * 2), 4);
  PutLE(out, static_cast<std::uint32_t>(channels_ * 2), 2);
  PutLE(out, 16, 2);
  out += "data";
  PutLE(out, data_bytes, 4);
  for (std::int16_t s : samples_) PutLE(out, static_cast<std::uint16_t>(s), 2);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // A failed open or write leaves the stream in a failed state, so this one test covers both.
  return static_cast<bool>(file.flush());
}
