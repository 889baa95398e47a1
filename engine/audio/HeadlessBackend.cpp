/*
 * Simulates playback without sound by doing arithmetic on Time::unscaledTime. Play stores a start
 * time, Pause and Resume adjust the paused seconds, and IsPlaying compares Elapsed with the clip's
 * length when asked, so nothing has to tick. Play, stop, pause and resume go through Record into
 * the event list; a clip running out by itself leaves no event.
 */
#include "engine/audio/HeadlessBackend.h"

#include <cstdio>

#include "engine/core/Time.h"

std::string HeadlessBackend::Event::Text() const {
  // Indexed by the value of EventKind, so the two orders must match.
  static const char* const VERBS[] = {"play", "stop", "pause", "resume"};
  char at[32];
  std::snprintf(at, sizeof at, "%g", time);
  return std::string(VERBS[static_cast<int>(kind)]) + " " + clip + " on channel " + std::to_string(channel) +
         " at " + at;
}

bool HeadlessBackend::Open(int count) {
  channels_.assign(count > 0 ? count : 0, ChannelState{});
  events_.clear();
  return true;
}

void HeadlessBackend::Play(int channel, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  if (!Valid(channel) || !clip) return;
  ChannelState& c = channels_[channel];
  c.clip = clip;
  c.start = Time::unscaledTime;
  c.paused_at = -1;
  c.paused_total = 0;
  c.volume = volume;
  c.loop = loop;
  c.stopped = false;
  Record(EventKind::Play, channel);
}

void HeadlessBackend::Stop(int channel) {
  // A clip that ran out still has stopped == false, so stopping it afterwards records an event; a
  // second Stop does not.
  if (!Valid(channel) || channels_[channel].stopped) return;
  channels_[channel].stopped = true;
  channels_[channel].paused_at = -1;
  Record(EventKind::Stop, channel);
}

void HeadlessBackend::Pause(int channel) {
  // Refusing a channel that is already paused keeps the first paused_at; overwriting it would lose
  // paused time.
  if (!IsPlaying(channel)) return;
  channels_[channel].paused_at = Time::unscaledTime;
  Record(EventKind::Pause, channel);
}

void HeadlessBackend::Resume(int channel) {
  if (!Valid(channel)) return;
  ChannelState& c = channels_[channel];
  if (c.stopped || c.paused_at < 0) return;
  c.paused_total += Time::unscaledTime - c.paused_at;
  c.paused_at = -1;
  Record(EventKind::Resume, channel);
}

double HeadlessBackend::Elapsed(int channel) const {
  if (!Valid(channel)) return 0;
  const ChannelState& c = channels_[channel];
  if (c.stopped || !c.clip) return 0;
  // While paused the clock is frozen at paused_at. Started at 10, paused at 12, resumed at 15: at
  // 16 the result is 16 - 10 - 3 = 3.
  const double now = c.paused_at >= 0 ? c.paused_at : Time::unscaledTime;
  return now - c.start - c.paused_total;
}

bool HeadlessBackend::IsPlaying(int channel) const {
  if (!Valid(channel)) return false;
  const ChannelState& c = channels_[channel];
  if (c.stopped || !c.clip || c.paused_at >= 0) return false;
  if (c.loop) return c.clip->length() > 0;
  return Elapsed(channel) < c.clip->length();
}

void HeadlessBackend::SetVolume(int channel, float volume) {
  if (Valid(channel)) channels_[channel].volume = volume;
}

std::vector<HeadlessBackend::Event> HeadlessBackend::EventsOf(EventKind kind, const std::string& clip) const {
  std::vector<Event> out;
  for (const Event& e : events_)
    if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
  return out;
}

void HeadlessBackend::Record(EventKind kind, int channel) {
  // Dropping the oldest 4096 at once spares the calls that follow from shifting the list.
  if (events_.size() >= MAX_EVENTS) events_.erase(events_.begin(), events_.begin() + MAX_EVENTS / 2);
  const ChannelState& c = channels_[channel];
  events_.push_back({kind, channel, c.clip ? c.clip->name() : std::string(), Time::unscaledTime, c.volume, c.loop});
}
