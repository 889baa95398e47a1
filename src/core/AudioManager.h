// Plays every sound of the game by name: one looping music channel, 150 effect and 7 voice channels used
// in rotation, delays in game time, per-frame throttles on the effects that fire many times a second,
// and the three volumes 0..10 kept in the save. All clips are loaded once when the manager comes up.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioClip.h"

class AudioManager : public SingletonBehaviour<AudioManager> {
 public:
  static constexpr const char* BGM_PATH = "Audio/BGM";
  static constexpr const char* SE_PATH = "Audio/SE";
  static constexpr const char* VOICE_PATH = "Audio/VOICE";
  static constexpr int SE_SOURCE_NUM = 150;
  static constexpr int VOICE_SOURCE_NUM = 7;
  static constexpr int CHANNEL_NUM = 1 + SE_SOURCE_NUM + VOICE_SOURCE_NUM;  // music, effects, voices
  static constexpr int DEFAULT_VOLUME = 7;  // a fresh save's volumes

  using ClipMap = std::map<std::string, std::shared_ptr<const AudioClip>>;

  int volume_bgm = 0;
  int volume_se = 0;
  int volume_voice = 0;
  AudioChannel _bgmSource;                       // backend channel 0, looping
  std::vector<AudioChannel> _seSourceList;     // backend channels 1..150
  std::vector<AudioChannel> _voiceSourceList;  // backend channels 151..157
  ClipMap _bgmDic;
  ClipMap _seDic;
  ClipMap _voiceDic;
  // Frames left before a throttled effect may start again; 0 = free.
  int coin_get_frame = 0;
  int attack_frame = 0;
  int cri_frame = 0;
  int damage_frame = 0;
  int heal_frame = 0;
  int dia_get_frame = 0;
  // Where the next channel search starts (0..149, 0..6).
  int se_source = 0;
  int voice_source = 0;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void PlaySE(const std::string& seName, float delay = 0);
  // A sound effect through the manager in use; nothing while there is none (a screen built without sound).
  static void Se(const std::string& seName, float delay = 0) {
    if (AudioManager* audio = Current()) audio->PlaySE(seName, delay);
  }
  void PlayVOICE(const std::string& voiceName, float delay = 0);
  void PlayBGM(const std::string& bgmName);
  void StopBGM();
  void PauseBGM();
  void ResumeBGM();
  void SetBGMPause(bool pause);

  // `val` is 0..10 (outside values are held to the range); `db` also stores it.
  void SetVolumeBGM(int val, bool db);
  void SetVolumeSE(int val, bool db);
  void SetVolumeVOICE(int val, bool db);
  int GetVolumeBGM() const { return volume_bgm; }
  int GetVolumeSE() const { return volume_se; }
  int GetVolumeVOICE() const { return volume_voice; }

  // The output in use: the SDL mixer, or the silent headless one (headless game, or no sound device).
  AudioBackend* GetBackend() const { return backend.get(); }

 private:
  struct Throttle {
    int* counter;
    int frames;
  };
  std::optional<Throttle> ThrottleOf(const std::string& seName);
  void StartSE(const std::string& seName, const std::shared_ptr<const AudioClip>& clip);
  void StartVOICE(const std::shared_ptr<const AudioClip>& clip);
  Routine PlaySELater(std::string seName, std::shared_ptr<const AudioClip> clip, float delay);
  Routine PlayVOICELater(std::shared_ptr<const AudioClip> clip, float delay);
  // The first idle channel from `start` on, wrapping once round the list; -1 when all are busy.
  static int FindIdle(const std::vector<AudioChannel>& list, int start);
  static void LoadInto(ClipMap& map, const char* folder, AudioBackend& out);
  int ReadVolume(const std::string& key);
  void StoreVolume(const std::string& key, int value);

  std::unique_ptr<AudioBackend> backend;
};
