/*
 * Finds a sound by name in one of three clip maps and plays it on a channel of the backend, at
 * once or from a coroutine after a delay. Awake has to run first, since it opens the backend,
 * builds the channels and fills the maps. Effects and voices take an idle channel, effects also
 * passing a throttle that Update counts down; music goes straight to its own channel. Volumes are
 * read and written through the volumes service.
 */
#include "core/AudioManager.h"

#include <algorithm>
#include <exception>

#include "engine/audio/AudioClips.h"
#include "engine/audio/HeadlessBackend.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "core/Services.h"

namespace {
int ClampVolume(int val) { return std::clamp(val, 0, 10); }
// Turns the 0..10 setting into the channel's gain: 7 becomes 0.7.
float Level(int volume) { return static_cast<float>(volume) / 10.0f; }
}  // namespace

void AudioManager::Awake() {
  if (!KeepIfSingle()) return;

  // A machine with no sound device still runs the game, silently.
  if (!Application::headless()) {
    auto mixer = std::make_unique<MixerBackend>();
    if (mixer->Open(CHANNEL_NUM)) {
      backend = std::move(mixer);
    } else {
      Log::Warning("sound is off: " + mixer->error());
    }
  }
  // Reached without a backend when the game is headless or the mixer failed to open, so the code
  // below can rely on having one.
  if (!backend) {
    backend = std::make_unique<HeadlessBackend>();
    backend->Open(CHANNEL_NUM);
  }

  _bgmSource = AudioChannel(backend.get(), 0, 0.0f, true);  // silent until the volume is set
  _seSourceList.clear();
  _voiceSourceList.clear();
  for (int i = 0; i < SE_SOURCE_NUM; ++i) _seSourceList.emplace_back(backend.get(), 1 + i);
  for (int i = 0; i < VOICE_SOURCE_NUM; ++i) _voiceSourceList.emplace_back(backend.get(), 1 + SE_SOURCE_NUM + i);

  // The channels must exist by now, because the setters write the level into each of them. Passing
  // false avoids storing values that were just read.
  SetVolumeBGM(ReadVolume("BGM"), false);
  SetVolumeSE(ReadVolume("SE"), false);
  SetVolumeVOICE(ReadVolume("VOICE"), false);

  LoadInto(_bgmDic, BGM_PATH, *backend);
  LoadInto(_seDic, SE_PATH, *backend);
  LoadInto(_voiceDic, VOICE_PATH, *backend);
}

void AudioManager::OnDestroy() {
  // There is no backend when Awake stopped early because this manager was not the one kept.
  if (!backend) return;
  for (int i = 0; i < backend->ChannelCount(); ++i) backend->Stop(i);
  // The channels were built on a raw pointer to the backend, so they are dropped before it is
  // destroyed.
  _bgmSource = AudioChannel();
  _seSourceList.clear();
  _voiceSourceList.clear();
  backend.reset();
}

void AudioManager::LoadInto(ClipMap& map, const char* folder, AudioBackend& out) {
  for (auto& [name, clip] : AudioClips::LoadFolder(folder)) {
    out.Prepare(clip);
    map[name] = clip;  // a later clip of the same name replaces the earlier one
  }
}

void AudioManager::Update() {
  // A counter set to 3 reaches 0 after three updates, and the effect may then start again.
  for (int* counter : {&coin_get_frame, &attack_frame, &cri_frame, &damage_frame, &heal_frame, &dia_get_frame})
    if (*counter > 0) --*counter;
}

std::optional<AudioManager::Throttle> AudioManager::ThrottleOf(const std::string& seName) {
  if (seName == "se_coin_get") return Throttle{&coin_get_frame, 5};
  // The three attack sounds share one counter, so starting any of them holds back the other two as
  // well.
  if (seName == "se_attack1" || seName == "se_attack2" || seName == "se_attack3") return Throttle{&attack_frame, 3};
  if (seName == "se_attack_cri") return Throttle{&cri_frame, 5};
  if (seName == "se_damage") return Throttle{&damage_frame, 3};
  if (seName == "se_heal") return Throttle{&heal_frame, 7};
  if (seName == "se_dia_get") return Throttle{&dia_get_frame, 5};
  return std::nullopt;
}

int AudioManager::FindIdle(const std::vector<AudioChannel>& list, int start) {
  const int n = static_cast<int>(list.size());
  if (n == 0) return -1;
  // Brings any start into the list, negative ones included: with 7 channels, -1 becomes 6. A
  // search from 5 then tries 5, 6, 0, 1 and so on.
  start = ((start % n) + n) % n;
  for (int k = 0; k < n; ++k) {
    const int i = (start + k) % n;
    if (!list[i].isPlaying()) return i;
  }
  return -1;
}

void AudioManager::PlaySE(const std::string& seName, float delay) {
  auto it = _seDic.find(seName);
  if (it == _seDic.end()) {
    Log::Warning(seName + "という名前のSEがありません");
    return;
  }
  // The name is checked at the call, but the throttle and the channel search wait until the sound
  // is due, so a delayed effect can still be dropped then.
  if (delay > 0) {
    // Owned by the manager, so the sound comes even when the screen that asked for it has gone.
    StartCoroutine(PlaySELater(seName, it->second, delay));
  } else {
    StartSE(seName, it->second);
  }
}

// Name and clip are taken by value because the coroutine outlives the call; references could
// dangle by the time the wait ends.
Routine AudioManager::PlaySELater(std::string seName, std::shared_ptr<const AudioClip> clip, float delay) {
  co_await Wait(delay);
  StartSE(seName, clip);
}

void AudioManager::StartSE(const std::string& seName, const std::shared_ptr<const AudioClip>& clip) {
  const auto throttle = ThrottleOf(seName);
  if (throttle && *throttle->counter > 0) return;  // started a few frames ago: once is enough
  const int ch = FindIdle(_seSourceList, se_source);
  if (ch < 0) return;  // every effect channel is busy: this one is skipped
  _seSourceList[ch].PlayOneShot(clip);
  // The next search begins after the channel just used, wrapping from 149 to 0.
  se_source = (ch + 1) % SE_SOURCE_NUM;
  // The throttle is set only once the sound has started, so an effect skipped for lack of a
  // channel does not block the next attempt.
  if (throttle) *throttle->counter = throttle->frames;
}

void AudioManager::PlayVOICE(const std::string& voiceName, float delay) {
  auto it = _voiceDic.find(voiceName);
  if (it == _voiceDic.end()) {
    Log::Warning(voiceName + "という名前のVOICEがありません");
    return;
  }
  if (delay > 0) {
    StartCoroutine(PlayVOICELater(it->second, delay));
  } else {
    StartVOICE(it->second);
  }
}

Routine AudioManager::PlayVOICELater(std::shared_ptr<const AudioClip> clip, float delay) {
  co_await Wait(delay);
  StartVOICE(clip);
}

// Voices have no throttle, so the same voice can overlap itself while a channel is idle.
void AudioManager::StartVOICE(const std::shared_ptr<const AudioClip>& clip) {
  const int ch = FindIdle(_voiceSourceList, voice_source);
  if (ch < 0) return;  // every voice channel is busy: this one is skipped
  _voiceSourceList[ch].PlayOneShot(clip);
  voice_source = (ch + 1) % VOICE_SOURCE_NUM;
}

void AudioManager::PlayBGM(const std::string& bgmName) {
  auto it = _bgmDic.find(bgmName);
  // An unknown name leaves the current music as it was.
  if (it == _bgmDic.end()) {
    Log::Warning(bgmName + "という名前のBGMがありません");
    return;
  }
  _bgmSource.SetClip(it->second);
  _bgmSource.Play();
}

void AudioManager::StopBGM() { _bgmSource.Stop(); }

void AudioManager::PauseBGM() {
  if (_bgmSource.isPlaying()) _bgmSource.Pause();
}

void AudioManager::ResumeBGM() {
  if (_bgmSource.clip()) _bgmSource.UnPause();
}

void AudioManager::SetBGMPause(bool pause) {
  if (pause) {
    _bgmSource.Pause();
  } else {
    _bgmSource.Play();
  }
}

void AudioManager::SetVolumeBGM(int val, bool db) {
  volume_bgm = ClampVolume(val);
  _bgmSource.SetVolume(Level(volume_bgm));
  // What gets stored is the clamped value: a request for 12 is saved as 10.
  if (db) StoreVolume("BGM", volume_bgm);
}

void AudioManager::SetVolumeSE(int val, bool db) {
  volume_se = ClampVolume(val);
  for (AudioChannel& c : _seSourceList) c.SetVolume(Level(volume_se));
  if (db) StoreVolume("SE", volume_se);
}

void AudioManager::SetVolumeVOICE(int val, bool db) {
  volume_voice = ClampVolume(val);
  for (AudioChannel& c : _voiceSourceList) c.SetVolume(Level(volume_voice));
  if (db) StoreVolume("VOICE", volume_voice);
}

// A missing value gives the default of 7. One out of range is corrected only in the result, so -3
// is returned as 0 while the save keeps -3 until a setter stores a new volume.
int AudioManager::ReadVolume(const std::string& key) {
  std::optional<int> value = Services::Get().volumes->Read(key);
  if (!value) return DEFAULT_VOLUME;
  if (*value != ClampVolume(*value)) {
    Log::Warning("the saved volume " + key + " = " + std::to_string(*value) + " is outside 0..10; held to the range");
  }
  return ClampVolume(*value);
}

void AudioManager::StoreVolume(const std::string& key, int value) {
  Services::Get().volumes->Write(key, value);
}
