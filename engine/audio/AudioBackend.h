// The sound output: a fixed row of numbered channels, each sounding one clip at a time at its own level,
// once or looping. MixerBackend plays through SDL_mixer; HeadlessBackend only keeps the same channel
// states on the game clock, for the headless game and for tests.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual std::string Name() const = 0;
  // Makes `count` channels, none playing. False when the output cannot open (error() says why).
  virtual bool Open(int count) = 0;
  virtual int ChannelCount() const = 0;
  virtual const std::string& error() const { return error_; }

  // Readies a clip for playing (the mixer converts it to the device format once), so that playing never
  // has to. Playing an unprepared clip prepares it first.
  virtual void Prepare(const std::shared_ptr<const AudioClip>& clip) {}

  // Starts `clip` from its beginning on `channel` at `volume` (0..1), replacing whatever played there.
  virtual void Play(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
  virtual void Stop(int channel) = 0;
  virtual void Pause(int channel) = 0;
  virtual void Resume(int channel) = 0;  // only a paused channel goes on
  // True while the channel sounds: a finished, stopped or paused channel does not.
  virtual bool IsPlaying(int channel) const = 0;
  // Changes the level of the channel, including the clip sounding on it now.
  virtual void SetVolume(int channel, float volume) = 0;

 protected:
  std::string error_;
};
