// The audio manager on the headless output: loading, throttles, channel rotation, volumes and where they
// are kept, missing names, delays in game time, the music channel, and the fall-back when no device opens.
#include <gtest/gtest.h>

#include "save/SaveVolumes.h"
#include "tests/TestServices.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "engine/audio/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/save/SaveFixture.h"

namespace {
using Kind = HeadlessBackend::EventKind;
constexpr float FRAME = 1.0f / 60;
constexpr double SHORT = 0.04;  // under three frames
constexpr double LONG = 10.0;

// A clip of constant level, long enough to be heard for `seconds`.
void WriteClip(const std::string& path, double seconds, int channels = 1) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 44100) * channels, 3000);
  ASSERT_TRUE(AudioClip::FromSamples("", 44100, channels, std::move(samples))->SaveWav(path)) << path;
}

// A save fixture (temporary folders, log recorder) whose content folder holds small made-up clips, and
// a volume store the test can read.
class AudioManagerTest : public SaveFixture {
 protected:
  TestVolumes volumes_;
  void SetUp() override {
    SaveFixture::SetUp();
    old_headless_ = Application::headless();
    const std::string audio = content_dir_ + "/Audio";
    for (const char* d : {"/BGM", "/SE", "/VOICE"}) std::filesystem::create_directories(audio + d);
    for (const char* se : {"se_coin_get", "se_attack1", "se_attack2", "se_attack3", "se_attack_cri", "se_damage",
                           "se_heal", "se_dia_get", "se_ok"})
      WriteClip(audio + "/SE/" + se + ".wav", SHORT);
    WriteClip(audio + "/SE/se_long.wav", LONG);
    WriteClip(audio + "/VOICE/voice_title.wav", LONG);
    WriteClip(audio + "/BGM/bgm_play.wav", 1.0, 2);
    WriteClip(audio + "/BGM/bgm_tutorial.wav", 1.0, 2);
    Application::SetHeadless(true);

    saved_ = {{"BGM", 7}, {"SE", 7}, {"VOICE", 7}};
    volumes_.Use().read = [this](const std::string& key) -> std::optional<int> {
      auto it = saved_.find(key);
      return it == saved_.end() ? std::nullopt : std::optional<int>(it->second);
    };
    volumes_.write = [this](const std::string& key, int value) {
      saved_[key] = value;
      stores_.push_back(key + "=" + std::to_string(value));
    };
    AudioManager::ResetInstance();
  }
  void TearDown() override {
    SaveFixture::TearDown();
    Services::Reset();
    Application::SetHeadless(old_headless_);
  }

  static void Restart() { Fresh(); }
  AudioManager* Start() {
    auto* m = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    out_ = dynamic_cast<HeadlessBackend*>(m->GetBackend());
    EXPECT_NE(out_, nullptr);
    return m;
  }
  static void Frame(float dt = FRAME) {
    Time::Advance(dt);
    World::RunUpdate();
    RoutineRunner::Step();
    World::EndOfFrame();
  }
  std::size_t Plays(const std::string& clip = "") const { return out_->EventsOf(Kind::Play, clip).size(); }
  // The effect-list index a play event went to.
  static int EffectIndex(const HeadlessBackend::Event& e) { return e.channel - 1; }
  bool LoggedLine(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }

  std::map<std::string, int> saved_;
  std::vector<std::string> stores_;
  HeadlessBackend* out_ = nullptr;

 private:
  bool old_headless_ = false;
};
}  // namespace

TEST_F(AudioManagerTest, StartLoadsEveryFolderAndTakesTheSavedVolumesWithoutStoringThem) {
  saved_ = {{"BGM", 3}, {"SE", 12}};  // SE damaged, VOICE missing
  AudioManager* m = Start();
  EXPECT_EQ(m->GetVolumeBGM(), 3);
  EXPECT_EQ(m->GetVolumeSE(), 10);
  EXPECT_EQ(m->GetVolumeVOICE(), AudioManager::DEFAULT_VOLUME);
  EXPECT_TRUE(Logged("volume SE = 12"));
  EXPECT_TRUE(stores_.empty());

  ASSERT_EQ(out_->ChannelCount(), 158);
  EXPECT_FLOAT_EQ(out_->channel(0).volume, 0.3f);
  for (int i = 1; i <= 150; ++i) ASSERT_FLOAT_EQ(out_->channel(i).volume, 1.0f) << i;
  for (int i = 151; i <= 157; ++i) ASSERT_FLOAT_EQ(out_->channel(i).volume, 0.7f) << i;
  for (int i = 0; i < 158; ++i) ASSERT_FALSE(out_->IsPlaying(i)) << i;

  EXPECT_EQ(m->_bgmDic.size(), 2u);
  EXPECT_EQ(m->_seDic.size(), 10u);
  EXPECT_EQ(m->_voiceDic.count("voice_title"), 1u);
  EXPECT_DOUBLE_EQ(m->_seDic.at("se_long")->length(), LONG);
  EXPECT_TRUE(out_->events().empty());
}

TEST_F(AudioManagerTest, ThrottledEffectsStartAgainOnlyAfterTheirFrames) {
  struct Case {
    const char* name;
    int frames;
  };
  for (Case c : {Case{"se_coin_get", 5}, Case{"se_attack1", 3}, Case{"se_attack_cri", 5}, Case{"se_damage", 3},
                 Case{"se_heal", 7}, Case{"se_dia_get", 5}}) {
    SCOPED_TRACE(c.name);
    Restart();
    AudioManager* m = Start();
    std::vector<int> sounded;  // frames on which a request was heard
    for (int f = 0; f <= c.frames; ++f) {
      if (f > 0) Frame();
      const std::size_t before = Plays();
      m->PlaySE(c.name, 0);
      m->PlaySE(c.name, 0);  // twice in one frame is still once
      if (Plays() > before) sounded.push_back(f);
    }
    EXPECT_EQ(sounded, (std::vector<int>{0, c.frames}));
    EXPECT_EQ(Plays(c.name), 2u);
  }
}

TEST_F(AudioManagerTest, AttackSoundsShareOneCounterAndOtherEffectsAreNotThrottled) {
  AudioManager* m = Start();
  m->PlaySE("se_attack1", 0);
  m->PlaySE("se_attack2", 0);
  Frame();
  m->PlaySE("se_attack3", 0);
  Frame();
  Frame();
  m->PlaySE("se_attack2", 0);  // three frames after the first
  for (int i = 0; i < 3; ++i) m->PlaySE("se_ok", 0);

  std::vector<std::string> heard;
  for (auto& e : out_->events()) heard.push_back(e.clip + "@" + std::to_string(EffectIndex(e)));
  EXPECT_EQ(heard, (std::vector<std::string>{"se_attack1@0", "se_attack2@1", "se_ok@2", "se_ok@3", "se_ok@4"}));
}

TEST_F(AudioManagerTest, ChannelSearchSkipsBusyChannelsWrapsAndKeepsRotating) {
  AudioManager* m = Start();
  auto long_clip = m->_seDic.at("se_long");
  for (int i = 10; i < 150; ++i) out_->Play(1 + i, long_clip, 1, false);
  out_->ClearEvents();
  m->se_source = 10;
  m->PlaySE("se_ok", 0);
  ASSERT_EQ(Plays(), 1u);
  EXPECT_EQ(EffectIndex(out_->events().back()), 0);
  EXPECT_EQ(m->se_source, 1);

  // The first channel is free again once its clip has ended, but the search starts after it.
  for (int f = 0; f < 5; ++f) Frame();
  ASSERT_FALSE(out_->IsPlaying(1));
  m->PlaySE("se_ok", 0);
  EXPECT_EQ(EffectIndex(out_->events().back()), 1);

  // Starting inside the busy run finds the next idle channel past the end of the list.
  m->se_source = 149;
  m->PlaySE("se_ok", 0);
  EXPECT_EQ(EffectIndex(out_->events().back()), 0);
  EXPECT_EQ(m->se_source, 1);

  // With every channel sounding the effect is skipped and the search index stays.
  for (int i = 0; i < 10; ++i) out_->Play(1 + i, long_clip, 1, false);
  const std::size_t before = Plays();
  m->se_source = 42;
  m->PlaySE("se_coin_get", 0);
  EXPECT_EQ(Plays(), before);
  EXPECT_EQ(m->se_source, 42);
  EXPECT_EQ(m->coin_get_frame, 0);  // a skipped effect does not block the next one
}

TEST_F(AudioManagerTest, VoicesRotateOverSevenChannels) {
  AudioManager* m = Start();
  for (int i = 0; i < 8; ++i) m->PlayVOICE("voice_title", 0);
  std::vector<int> channels;
  for (auto& e : out_->events()) channels.push_back(e.channel);
  EXPECT_EQ(channels, (std::vector<int>{151, 152, 153, 154, 155, 156, 157}));  // the eighth finds none free
  EXPECT_EQ(m->voice_source, 0);
  for (int i = 0; i < 8; ++i) Frame(1.5f);  // past the clip's ten seconds
  m->voice_source = 6;
  m->PlayVOICE("voice_title", 0);
  EXPECT_EQ(out_->events().back().channel, 157);
  EXPECT_EQ(m->voice_source, 0);
}

TEST_F(AudioManagerTest, VolumesSetEveryChannelOfTheirGroupAndAreStoredOnRequest) {
  AudioManager* m = Start();
  m->PlayBGM("bgm_play");
  m->SetVolumeSE(0, true);
  m->PlaySE("se_ok", 0);
  EXPECT_FLOAT_EQ(out_->events().back().volume, 0.0f);
  for (int i = 1; i <= 150; ++i) ASSERT_FLOAT_EQ(out_->channel(i).volume, 0.0f) << i;

  m->SetVolumeSE(10, false);
  m->PlaySE("se_ok", 0);
  EXPECT_FLOAT_EQ(out_->events().back().volume, 1.0f);
  m->SetVolumeBGM(4, true);  // the music already sounding follows
  EXPECT_FLOAT_EQ(out_->channel(0).volume, 0.4f);
  m->SetVolumeVOICE(11, true);
  EXPECT_EQ(m->GetVolumeVOICE(), 10);
  m->SetVolumeVOICE(-1, false);
  EXPECT_EQ(m->GetVolumeVOICE(), 0);
  for (int i = 151; i <= 157; ++i) ASSERT_FLOAT_EQ(out_->channel(i).volume, 0.0f) << i;
  EXPECT_FLOAT_EQ(out_->channel(1).volume, 1.0f);  // other groups untouched

  EXPECT_EQ(stores_, (std::vector<std::string>{"SE=0", "BGM=4", "VOICE=10"}));
}

TEST_F(AudioManagerTest, MissingNamesAreLoggedAndChangeNothing) {
  AudioManager* m = Start();
  m->PlayBGM("bgm_play");
  out_->ClearEvents();
  m->PlaySE("se_nothing", 0);
  m->PlaySE("se_nothing_later", 1.0f);
  m->PlayVOICE("voice_nothing", 0);
  m->PlayBGM("bgm_nothing");
  for (int f = 0; f < 90; ++f) Frame();
  EXPECT_TRUE(out_->events().empty());
  EXPECT_EQ(out_->channel(0).clip->name(), "bgm_play");
  EXPECT_TRUE(out_->IsPlaying(0));
  EXPECT_TRUE(LoggedLine("se_nothingという名前のSEがありません"));
  EXPECT_TRUE(LoggedLine("se_nothing_laterという名前のSEがありません"));
  EXPECT_TRUE(LoggedLine("voice_nothingという名前のVOICEがありません"));
  EXPECT_TRUE(LoggedLine("bgm_nothingという名前のBGMがありません"));
}

TEST_F(AudioManagerTest, DelaysRunOnGameTimeAndHoldWhileItIsFrozen) {
  AudioManager* m = Start();
  m->PlaySE("se_ok", 0.5f);
  m->PlayVOICE("voice_title", 0.5f);
  EXPECT_EQ(Plays(), 0u);
  for (int f = 0; f < 15; ++f) Frame();  // 0.25 s
  Time::timeScale = 0;
  for (int f = 0; f < 120; ++f) Frame();  // two real seconds, no game time
  EXPECT_EQ(Plays(), 0u);
  Time::timeScale = 1;
  for (int f = 0; f < 14; ++f) Frame();
  EXPECT_EQ(Plays(), 0u);
  for (int f = 0; f < 2; ++f) Frame();
  EXPECT_EQ(Plays("se_ok"), 1u);
  EXPECT_EQ(Plays("voice_title"), 1u);

  // The throttle is looked at when the delay ends, not when it was asked for.
  m->PlaySE("se_coin_get", 0.1f);
  m->PlaySE("se_coin_get", 0.1f);
  for (int f = 0; f < 10; ++f) Frame();
  EXPECT_EQ(Plays("se_coin_get"), 1u);
}

TEST_F(AudioManagerTest, MusicLoopsPausesResumesAndStops) {
  AudioManager* m = Start();
  m->ResumeBGM();  // nothing set yet
  m->PauseBGM();
  EXPECT_TRUE(out_->events().empty());

  m->PlayBGM("bgm_tutorial");
  EXPECT_TRUE(out_->channel(0).loop);
  for (int f = 0; f < 150; ++f) Frame();  // past the one-second clip
  EXPECT_TRUE(out_->IsPlaying(0));
  m->PauseBGM();
  EXPECT_FALSE(out_->IsPlaying(0));
  m->PauseBGM();  // already paused: nothing more
  for (int f = 0; f < 30; ++f) Frame();
  m->ResumeBGM();
  EXPECT_TRUE(out_->IsPlaying(0));
  EXPECT_NEAR(out_->Elapsed(0), 150 * FRAME, 1e-6);  // the pause did not count
  m->PlayBGM("bgm_play");  // switching starts the new clip from its beginning
  EXPECT_EQ(out_->channel(0).clip->name(), "bgm_play");
  EXPECT_NEAR(out_->Elapsed(0), 0, 1e-9);
  m->StopBGM();
  EXPECT_FALSE(out_->IsPlaying(0));
  m->ResumeBGM();  // a stopped track stays stopped
  EXPECT_FALSE(out_->IsPlaying(0));
  m->SetBGMPause(false);
  EXPECT_TRUE(out_->IsPlaying(0));

  std::vector<std::string> lines;
  for (auto& e : out_->events()) lines.push_back(e.Text());
  EXPECT_EQ(lines.front(), "play bgm_tutorial on channel 0 at 0");
  EXPECT_EQ(lines.size(), 6u);  // play, pause, resume, play, stop, play
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItself) {
  AudioManager* first = Start();
  auto* second = GameObject::Create("Again")->AddComponent<AudioManager>();
  EXPECT_EQ(second->GetBackend(), nullptr);
  Frame();
  EXPECT_EQ(AudioManager::Instance(), first);
}

TEST_F(AudioManagerTest, NoSoundDeviceFallsBackToTheSilentOutput) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string old_driver = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Application::SetHeadless(false);
  AudioManager* m = Start();
  if (old) setenv("SDL_AUDIODRIVER", old_driver.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(out_, nullptr);
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [](auto& l) { return l.rfind("sound is off: ", 0) == 0; }));
  m->PlaySE("se_ok", 0);
  EXPECT_EQ(Plays("se_ok"), 1u);
}

// With no store plugged in the volumes are the save's: a fresh save gives 7, a stored value is there after
// a restart, a value set without storing is not.
TEST_F(AudioManagerTest, VolumesComeFromTheSaveAndGoBackToIt) {
  SaveVolumes save_volumes;  // the game's store: the save's Main row
  Services::Get().volumes = &save_volumes;
  StartDb();
  AudioManager* m = Start();
  EXPECT_EQ(m->GetVolumeBGM(), 7);
  EXPECT_EQ(m->GetVolumeSE(), 7);
  EXPECT_EQ(m->GetVolumeVOICE(), 7);
  m->SetVolumeVOICE(3, true);
  m->SetVolumeSE(9, false);
  EXPECT_EQ(MainValue("VOICE"), "int:3");
  EXPECT_EQ(MainValue("SE"), "int:7");

  Restart();
  StartDb();
  m = Start();
  EXPECT_EQ(m->GetVolumeVOICE(), 3);
  EXPECT_EQ(m->GetVolumeSE(), 7);
}
