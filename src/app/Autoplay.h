// The autoplay bot: plays like a patient player — on a new save it first does what the guide asks, then
// taps the enemy several times a second, spends gold on the tap skill, rolls the gacha when the dia allow,
// levels the roster, answers the dialogs that stand over the field, and writes a progress line every ten
// seconds of game time.
#pragma once

#include <cstdint>
#include <random>

class Autoplay {
 public:
  explicit Autoplay(std::uint64_t seed);
  // Called once a frame, after input is read and before the frame's work.
  void Step();
  // From `floor` on the bot takes the tensei (0: never).
  void SetTenseiFloor(int floor) { tensei_floor_ = floor; }
  // The closing line of the run.
  void Report() const;

 private:
  void FollowGuide();
  // The progress line every ten seconds of game time.
  void ProgressLine();
  void TryLevelUp();
  void TryGacha();
  void TryTensei();
  int tensei_floor_ = 0;
  void TryRosterLevelUp();
  std::mt19937 rng_;
  int frame_ = 0;
  bool pressed_ = false;
  long taps_ = 0;
  int levels_bought_ = 0;
  int rolls_ = 0;
  int level_ups_ = 0;
  double next_report_ = 10;
};
