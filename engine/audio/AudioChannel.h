// One channel of an audio backend seen as a sound source: the clip set on it, its level and looping,
// and the calls that play, stop and pause it.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

class AudioChannel {
 public:
  AudioChannel() = default;
  AudioChannel(AudioBackend* backend, int index, float volume = 1.0f, bool loop = false)
      : backend_(backend), index_(index), volume_(volume), loop_(loop) {}

  int index() const { return index_; }
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void SetVolume(float volume) {
    volume_ = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    if (backend_) backend_->SetVolume(index_, volume_);
  }

  // Plays the set clip from the start, looping when the channel loops.
  void Play() {
    if (backend_ && clip_) backend_->Play(index_, clip_, volume_, loop_);
  }
  // Plays a clip once at the channel's level without making it the set clip.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip) {
    if (backend_ && clip) backend_->Play(index_, clip, volume_, false);
  }
  void Stop() {
    if (backend_) backend_->Stop(index_);
  }
  void Pause() {
    if (backend_) backend_->Pause(index_);
  }
  void UnPause() {
    if (backend_) backend_->Resume(index_);
  }
  bool isPlaying() const { return backend_ && backend_->IsPlaying(index_); }

 private:
  AudioBackend* backend_ = nullptr;
  int index_ = -1;
  float volume_ = 1.0f;
  bool loop_ = false;
  std::shared_ptr<const AudioClip> clip_;
};
