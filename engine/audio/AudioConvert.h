// Sample-format conversion shared by clip loading and the mixer: SDL's converter wrapped around a byte
// buffer that grows as the conversion needs.
#pragma once

#include <SDL_audio.h>

#include <vector>

struct AudioFormat {
  SDL_AudioFormat format;
  int channels;
  int frequency;
};

// Converts `data` in place from one format to another; false (SDL_GetError says why) when SDL cannot.
inline bool ConvertAudio(std::vector<Uint8>& data, const AudioFormat& from, const AudioFormat& to) {
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, from.format, static_cast<Uint8>(from.channels), from.frequency,
                                      to.format, static_cast<Uint8>(to.channels), to.frequency);
  if (built < 0) return false;
  if (built == 0) return true;  // already in the wanted format
  const std::size_t bytes = data.size();
  data.resize(bytes * static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  cvt.buf = data.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) < 0) return false;
  data.resize(static_cast<std::size_t>(cvt.len_cvt));
  return true;
}
