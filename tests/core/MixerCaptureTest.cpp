// The real mixer makes sound: the game's audio manager on SDL_mixer with SDL's "disk" driver (no sound
// hardware needed), the mixed output captured after every mix and measured, and SDL's own output file read back.
#include <gtest/gtest.h>

#include "tests/TestServices.h"
#include <stdlib.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
// Plays one effect through the real mixer at three volumes and compares the peak of the captured
// output with the peak of the clip's own samples. SetUp selects SDL's disk driver and turns
// headless mode off, which has to happen before the AudioManager is created and opens its device.
// Capture records the mix while the effect plays, and Measure reduces samples to a peak and an RMS
// value. At the end the world is cleared to close the device, and the file written by the driver
// is measured in the same way. TearDown restores the environment and the global settings.
struct Level {
  int peak = 0;
  double rms = 0;
};
// Returns zeros for no samples. For {3, -4} the peak is 4 and the RMS is sqrt(25 / 2) = 3.54. The
// sum is a double because a few squares of loud samples would overflow an int.
Level Measure(const std::vector<std::int16_t>& samples) {
  Level l;
  double sum = 0;
  for (std::int16_t s : samples) {
    l.peak = std::max(l.peak, std::abs(static_cast<int>(s)));
    sum += static_cast<double>(s) * s;
  }
  l.rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
  return l;
}

class MixerCaptureTest : public ::testing::Test {
 protected:
  TestVolumes volumes_;
  void SetUp() override {
    // Variables that were not set get no entry in the map, which is how TearDown knows to unset
    // them instead of restoring a value.
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"})
      if (const char* v = std::getenv(name)) old_env_[name] = v;
    // The process id keeps test runs going on at the same time from writing to one file.
    disk_file_ = ::testing::TempDir() + "hk_audio_disk_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", disk_file_.c_str(), 1);
    old_headless_ = Application::headless();
    Application::SetHeadless(false);
    // Only the effects volume is above zero, so other sound does not add to the measured peaks.
    volumes_.Use().read = [](const std::string& key) -> std::optional<int> { return key == "SE" ? 10 : 0; };
    volumes_.write = [](const std::string&, int) {};
    Log::SetQuiet(true);
    Log::SetSink([this](LogLevel, const std::string& line) { log_.push_back(line); });
    World::Clear();
    AudioManager::ResetInstance();
    Time::Reset();
  }
  void TearDown() override {
    World::Clear();  // closes the mixer
    AudioManager::ResetInstance();
    Services::Reset();
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
    Log::SetSink({});
    Log::SetQuiet(false);
    Application::SetHeadless(old_headless_);
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) {
      if (old_env_.count(name)) setenv(name, old_env_[name].c_str(), 1); else unsetenv(name);
    }
    std::error_code ec;
    std::filesystem::remove(disk_file_, ec);
  }

  // Plays one effect and captures the mix until the clip has been heard out (at most five real seconds).
  static std::vector<std::int16_t> Capture(AudioManager* m, MixerBackend* mixer, const std::string& se) {
    // The capture starts before the effect so that its first samples are not lost. EXPECT is used
    // because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(mixer->StartCapture());
    m->PlaySE(se, 0);
    // The extra 0.1 s allows for the delay before the sound reaches the mix. A clip of 0.4 s at
    // 44100 Hz waits for 0.5 * 44100 = 22050 frames.
    const auto frames = static_cast<std::size_t>((m->_seDic.at(se)->length() + 0.1) * mixer->deviceFrequency());
    for (int waited = 0; mixer->CapturedFrames() < frames && waited < 5000; waited += 10) SDL_Delay(10);
    return mixer->StopCapture();
  }

  std::vector<std::string> log_;
  std::string disk_file_;

 private:
  std::map<std::string, std::string> old_env_;
  bool old_headless_ = false;
};
}  // namespace

TEST_F(MixerCaptureTest, EffectsReachTheMixedOutputAtTheirVolume) {
  auto* m = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
  auto* mixer = dynamic_cast<MixerBackend*>(m->GetBackend());
  if (!mixer) {
    std::string why;
    // The last matching line wins and becomes the reason shown for the skip.
    for (auto& l : log_) if (l.rfind("sound is off", 0) == 0) why = l;
    GTEST_SKIP() << "no audio driver could be opened, not even SDL's disk driver: " << why;
  }
  EXPECT_EQ(mixer->driverName(), "disk");
  EXPECT_EQ(mixer->deviceFrequency(), 44100);
  ASSERT_EQ(mixer->ChannelCount(), AudioManager::CHANNEL_NUM);
  ASSERT_TRUE(m->_seDic.count("se_ok")) << "the generated sounds are missing from " << Application::contentPath();
  const Level clip = Measure(m->_seDic.at("se_ok")->samples());
  // The tolerances below are shares of this peak, so a nearly silent clip would let them prove
  // nothing.
  ASSERT_GT(clip.peak, 1000);

  struct Case {
    int volume;
    double share;  // of the clip's own peak
  };
  for (Case c : {Case{10, 1.0}, Case{5, 0.5}, Case{0, 0.0}}) {
    SCOPED_TRACE("volume " + std::to_string(c.volume));
    m->SetVolumeSE(c.volume, false);
    const std::vector<std::int16_t> mix = Capture(m, mixer, "se_ok");
    const Level got = Measure(mix);
    std::printf("captured mix at volume %d: peak %d (clip %d), RMS %.1f (clip %.1f) over %zu frames\n", c.volume,
                got.peak, clip.peak, got.rms, clip.rms, mix.size() / std::max(1, mixer->deviceChannels()));
    // With a clip peak of 10000, volume 5 must give a peak between 4799 and 5201. The added 1
    // leaves room for rounding.
    EXPECT_NEAR(got.peak, c.share * clip.peak, 0.02 * clip.peak + 1);
    if (c.volume == 10) {
      EXPECT_GT(got.rms, 100.0);
      const std::string wav = ::testing::TempDir() + "hk_audio_capture.wav";
      AudioClip::FromSamples("capture", mixer->deviceFrequency(), mixer->deviceChannels(), mix)->SaveWav(wav);
      std::printf("captured mix written to %s\n", wav.c_str());
    }
  }

  // SDL's disk driver wrote the same output to its file.
  World::Clear();  // closes the device, flushing the file
  std::ifstream in(disk_file_, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two bytes make one sample, and an odd byte at the end is dropped by the division.
  std::vector<std::int16_t> written(bytes.size() / 2);
  std::copy_n(bytes.data(), written.size() * 2, reinterpret_cast<char*>(written.data()));
  const Level file = Measure(written);
  std::printf("disk driver file: %zu bytes, peak %d, RMS %.1f\n", bytes.size(), file.peak, file.rms);
  // The file holds the output of all three passes, so its peak comes from the loudest one, at
  // volume 10, and must match the full clip.
  EXPECT_NEAR(file.peak, clip.peak, 0.02 * clip.peak + 1);
}
