// The silent output of the headless game and the tests: keeps every channel's clip, start time, level,
// looping and pause on the unscaled game clock, so a channel finishes when its clip's length has passed,
// and records what was played, stopped, paused and resumed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

class HeadlessBackend : public AudioBackend {
 public:
  struct ChannelState {
    std::shared_ptr<const AudioClip> clip;  // the clip started last (kept after it ends)
    double start = 0;                       // Time::unscaledTime when it started
    double paused_at = -1;                  // when paused; -1 = not paused
    double paused_total = 0;                // seconds spent paused since the start
    float volume = 1;
    bool loop = false;
    bool stopped = true;
  };
  enum class EventKind { Play, Stop, Pause, Resume };
  struct Event {
    EventKind kind;
    int channel;
    std::string clip;  // name of the clip on the channel
    double time;       // Time::unscaledTime
    float volume;
    bool loop;
    // "play se_coin_get on channel 3 at 0.25"
    std::string Text() const;
  };

  std::string Name() const override { return "headless"; }
  bool Open(int count) override;
  int ChannelCount() const override { return static_cast<int>(channels_.size()); }
  void Play(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
  void Stop(int channel) override;
  void Pause(int channel) override;
  void Resume(int channel) override;
  bool IsPlaying(int channel) const override;
  void SetVolume(int channel, float volume) override;

  const ChannelState& channel(int channel) const { return channels_.at(channel); }
  // Seconds of the clip heard so far on the channel (pauses not counted).
  double Elapsed(int channel) const;
  // The latest events, oldest first; a long headless run keeps only the last MAX_EVENTS or so.
  static constexpr std::size_t MAX_EVENTS = 8192;
  const std::vector<Event>& events() const { return events_; }
  // The events of one kind whose clip has the given name ("" = any clip).
  std::vector<Event> EventsOf(EventKind kind, const std::string& clip = "") const;
  void ClearEvents() { events_.clear(); }

 private:
  bool Valid(int channel) const { return channel >= 0 && channel < ChannelCount(); }
  void Record(EventKind kind, int channel);

  std::vector<ChannelState> channels_;
  std::vector<Event> events_;
};
