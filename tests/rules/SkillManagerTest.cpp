// Skills: records built from the save, levels written through, the tensei reset, what firing each skill
// does and when, the knife volley of skill 2, and the cool-down moments kept in the save.
#include <gtest/gtest.h>

#include "engine/tween/DOTween.h"
#include "tests/rules/RulesFixture.h"

namespace {
// Drives the skill manager with fakes: the fixture registers itself as the stage, hands over
// buttons and rows in Attach, and logs what the manager asks for with the time of the call. Run
// moves the clock, the delayed calls and the knives frame by frame, so nothing delayed happens
// until a test calls it. Buttons sit one slot below their skill, as skill 0 has none: buttons_[6]
// belongs to skill 7. Levels meant to be read from the save must be written before StartSkills.
class FakeButton : public SkillButtonView {
 public:
  void Init(bool init) override { inits.push_back(init); }
  bool GetSkill() const override { return in_effect; }
  bool GetCool() const override { return cooling; }
  void SkillReset() override { ++resets; }
  std::vector<bool> inits;
  bool in_effect = false, cooling = false;
  int resets = 0;
};

class FakeRow : public SkillRowView {
 public:
  void Init() override { ++inits; }
  void UpdateData() override { ++updates; }
  void Unlock() override { ++unlocks; }
  int inits = 0, updates = 0, unlocks = 0;
};

class SkillManagerTest : public RulesFixture, public ISkillStage {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    // Delayed calls are kept globally, so one left over from another test would otherwise fire
    // during this one.
    DOTween::Clear();
    Time::Reset();
  }
  void TearDown() override {
    // Pending calls come from the manager that the base TearDown is about to remove, so they are
    // dropped first.
    DOTween::Clear();
    RulesFixture::TearDown();
  }
  // The test is the manager's stage: it hands over the fake buttons and rows and records every call.
  SkillManager* StartSkills() {
    // The stage has to be known before the manager starts: tests check the buttons' and rows' Init
    // calls straight after StartSkills.
    Services::Get().skill_stage = this;
    return Start<SkillManager>("SkillManager");
  }
  void Attach(SkillManager& sm) override {
    for (int i = 0; i < SkillManager::BUTTON_MAX; ++i) sm.SetButton(i, &buttons_[i]);
    for (int s = 0; s < SkillManager::SKILL_MAX; ++s) sm.SetRow(s, &rows_[s]);
  }
  // Every stage call as "<time> <what>", time in game seconds (real seconds when the clock stands).
  std::string At() const { return std::to_string(static_cast<int>(std::lround(clock_ * 10))) + " "; }
  GameObject* TakeCutin(int s) override {
    // At() counts in tenths of a second, so a clock_ of 1.33 is logged as 13.
    events_.push_back(At() + "cutin " + std::to_string(s));
    cutins_.push_back(GameObject::Create("Cutin"));
    return cutins_.back();
  }
  GameObject* TakeEffect(const std::string& e, Vector3 p, float life) override {
    char buf[96];
    std::snprintf(buf, sizeof buf, "effect %s (%.1f,%.1f) %.0fs", e.c_str(), p.x, p.y, life);
    events_.push_back(At() + buf);
    effects_.push_back(GameObject::Create(e));
    return effects_.back();
  }
  void PlaySe(const std::string& n) override { events_.push_back(At() + "se " + n); }
  void PlayVoice(const std::string& n) override { events_.push_back(At() + "voice " + n); }
  void DamageEnemy(const BigInteger& v, Vector2 p, bool cri, bool tap, int font, bool combo) override {
    char buf[96];
    // The first two flags are printed without a space: "11 150 0" means cri and tap set, font 150
    // and no combo.
    std::snprintf(buf, sizeof buf, "damage %s (%.1f,%.1f) %d%d %d %d", v.get_str().c_str(), p.x, p.y, cri, tap,
                  font, combo);
    events_.push_back(At() + buf);
  }
  void TakeKnife(int slot) override {
    // Knives stay out of events_ and keep their unrounded time, since their spacing is checked to
    // 0.025 s.
    knives_.push_back(slot);
    knife_times_.push_back(clock_);
  }
  void RedrawTap() override { ++tap_redraws_; }
  // The play screen's delayed calls are tweens; the same here.
  void After(float delay, std::function<void()> fn, bool ignore_time_scale) override {
    DOTween::DelayedCall(delay, std::move(fn), ignore_time_scale);
  }
  // Runs `seconds` of frames at 60 per second; the time scale decides whether game time passes.
  void Run(SkillManager* sm, double seconds, float time_scale = 1) {
    const float dt = 1.0f / 60;
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
      // clock_ takes the full step even at time scale 0, while the knives get only scaled time.
      // DOTween receives both steps, and each delayed call follows one of them according to its
      // ignore_time_scale.
      clock_ += dt;
      DOTween::Update(dt * time_scale, dt);
      sm->StepKnives(dt * time_scale);
    }
  }

  FakeButton buttons_[SkillManager::BUTTON_MAX];
  FakeRow rows_[SkillManager::SKILL_MAX];
  std::vector<std::string> events_;
  std::vector<GameObject*> cutins_, effects_;
  std::vector<int> knives_;
  std::vector<double> knife_times_;
  int tap_redraws_ = 0;
  double clock_ = 0;
};
}  // namespace

TEST_F(SkillManagerTest, RecordsComeFromTheSave) {
  db_->SetSkill(3, 5);
  db_->SetSkill(0, 100);
  SkillManager* sm = StartSkills();
  ASSERT_EQ(SkillManager::Instance(), sm);
  EXPECT_EQ(sm->GetLevel(0), 100);
  EXPECT_EQ(sm->GetAtk(0), 118);
  EXPECT_EQ(sm->GetLevel(3), 5);
  EXPECT_EQ(sm->GetAtk(3), 5150);
  EXPECT_EQ(sm->GetAtk(1), 0);  // not bought
  EXPECT_EQ(sm->GetAllLevel(), 105);
  EXPECT_EQ(sm->GetTitle(1), "ヘブン\nレーザー");
  EXPECT_EQ(sm->GetNote(7), "90秒間タップ&ヘブレの攻撃力アップ");
  EXPECT_EQ(sm->GetUnlock(4), 100);
  EXPECT_EQ(sm->GetSprite(0), nullptr);  // no pictures in this test
  // Only the bought skill's button is made available; every row starts, rows 1..7 check their cover.
  for (int i = 0; i < SkillManager::BUTTON_MAX; ++i)
    EXPECT_EQ(buttons_[i].inits, i == 2 ? std::vector<bool>{true} : std::vector<bool>{}) << i;
  for (int s = 0; s < SkillManager::SKILL_MAX; ++s) {
    EXPECT_EQ(rows_[s].inits, 1);
    EXPECT_EQ(rows_[s].unlocks, s == 0 ? 0 : 1);
  }
  EXPECT_EQ(SkillManager::GetMaxLevel(4), 1500);
  EXPECT_EQ(SkillManager::GetMaxLevel(5), 1500);
  EXPECT_EQ(SkillManager::GetMaxLevel(7), 10000);
}

TEST_F(SkillManagerTest, TenseiBonusOnTheTapSkill) {
  db_->SetSkill(0, 100);
  // The player state started in SetUp has already read the save, so the managers are dropped and
  // started again with TENSEI written in between. The skill level set above stays in the save
  // file.
  ForgetRules();
  db_ = StartDb();
  db_->SetData("TENSEI", 5);
  dm_ = StartData();
  SkillManager* sm = StartSkills();
  // 5 % of 118 is 5.9, rounded down to 5, which makes 123.
  EXPECT_EQ(sm->GetAtk(0), 123);
  EXPECT_EQ(sm->GetNotTenseiAtk(0), 118);
  // One level more: 99 + 1.03^101 → 100 + 19 = 119, with 5 % of it: 124.
  EXPECT_EQ(sm->GetAtkPlus(0, 1), 1);
}

TEST_F(SkillManagerTest, LevelsAreWrittenThrough) {
  SkillManager* sm = StartSkills();
  sm->AddLevel(1, 1);
  // AddLevel adds to the level, it does not set it: 1 and then 9 must leave 10 both in the record
  // and in the save.
  sm->AddLevel(1, 9);
  EXPECT_EQ(sm->GetLevel(1), 10);
  EXPECT_EQ(sm->GetAtk(1), 11000);
  EXPECT_EQ(Raw("select LEVEL from Skill where NO = 1"), (std::vector<std::string>{"int:10"}));
  EXPECT_EQ(sm->GetAtkPlus(1, 10), 1000);
  // A skill at level 0 has strength 0, so the gain from buying it is the whole strength of level 1
  // and not just the step of 30 between later levels.
  EXPECT_EQ(sm->GetAtkPlus(3, 1), 5030);  // buying skill 3
  // Starting and levelling may have redrawn the tap already, so only the difference made by the
  // next call counts.
  const int redraws = tap_redraws_;
  sm->UpdateScriptSkill();
  EXPECT_EQ(tap_redraws_ - redraws, 1);
  // Skill 0 stands at level 1 in a fresh save: 1 + 10 = 11.
  EXPECT_EQ(sm->GetAllLevel(), 11);
  // There is no baseline here: one update in total also means that AddLevel itself leaves the rows
  // alone.
  for (auto& r : rows_) EXPECT_EQ(r.updates, 1);
}

TEST_F(SkillManagerTest, TenseiResetsEverySkill) {
  for (int s = 0; s < 8; ++s) db_->SetSkill(s, 40 + s);
  SkillManager* sm = StartSkills();
  dm_->Tensei();
  EXPECT_EQ(Raw("select LEVEL from Skill order by NO"),
            (std::vector<std::string>{"int:1", "int:0", "int:0", "int:0", "int:0", "int:0", "int:0", "int:0"}));
  EXPECT_EQ(sm->GetLevel(0), 1);
  EXPECT_EQ(sm->GetAtk(0), 1 + 1 * 1 / 100);  // tensei 1 adds 1 % of 1, nothing
  EXPECT_EQ(sm->GetAtk(6), 0);
  EXPECT_EQ(sm->GetAllLevel(), 1);
  // Every skill was bought at the start, so the buttons already hold a true; the last entry is the
  // one from the reset.
  for (auto& b : buttons_) EXPECT_EQ(b.inits.back(), false);
  for (auto& r : rows_) EXPECT_EQ(r.inits, 2);
  sm->SkillButtonReset();
  for (auto& b : buttons_) EXPECT_EQ(b.resets, 1);
}

TEST_F(SkillManagerTest, HeavenLaserHitsLaterWithTheStrengthOfThePress) {
  db_->SetSkill(1, 1);
  db_->SetSkill(7, 1);
  SkillManager* sm = StartSkills();
  buttons_[6].in_effect = true;  // skill 7 in effect
  sm->OnUseSkill(1);
  buttons_[6].in_effect = false;  // ends before the beam lands: the hit keeps its bonus
  Run(sm, 2.0);
  // 10100 × 1 ÷ 100 = 101, and skill 7 adds 101 × 10100 ÷ 10000 = 102.
  EXPECT_EQ(events_, (std::vector<std::string>{"0 cutin 1", "0 se se_cutin", "0 voice voice_tavi",
                                               "0 effect thander_lv5 (0.0,0.0) 5s", "10 se se_heavenlaser",
                                               "12 se se_heavenlaser2", "13 damage 203 (-0.3,0.0) 11 150 0"}));
  EXPECT_EQ(effects_[0]->transform()->localEulerAngles(), Vector3(0, 0, -90));
}

TEST_F(SkillManagerTest, HeavenLaserLandsWhileGameTimeStands) {
  db_->SetSkill(1, 1);
  SkillManager* sm = StartSkills();
  sm->OnUseSkill(1);
  Run(sm, 2.0, 0);  // a rewarded video is on screen
  // The hit runs on unscaled time and still comes at 1.3 s, but the beam's sounds wait for game
  // time, which does not move. Without skill 7 the damage is the bare 101.
  EXPECT_EQ(events_.back(), "13 damage 101 (-0.3,0.0) 11 150 0");
  EXPECT_EQ(std::count_if(events_.begin(), events_.end(), [](auto& e) { return e.find("heavenlaser") != e.npos; }),
            0);
}

TEST_F(SkillManagerTest, BuffSkillsShowTheirEffects) {
  SkillManager* sm = StartSkills();
  const std::vector<std::vector<std::string>> expect = {
      {"voice voice_orva", "effect _2D_Buff_01 (1.5,0.0) 3s", "se se_orva"},
      {"voice voice_pelu", "effect _2D_BoostSpeed_01 (1.5,0.0) 5s", "effect Heal6 (1.5,-3.0) 3s", "se se_pelu"},
      {"voice voice_muno", "effect _2D_Recovery_01 (1.5,0.0) 3s", "se se_muno"},
      {"voice voice_riska", "effect _2D_Buff_03 (1.5,-2.5) 3s", "effect Coin_01 (1.5,2.0) 2s", "se se_riska"},
      {"voice voice_senna", "effect _2D_BoostAttack_01 (0.0,0.0) 5s", "effect _2D_Charge_03 (0.0,0.0) 5s",
       "se se_senna"},
  };
  for (int s = 3; s <= 7; ++s) {
    events_.clear();
    // clock_ runs on from skill to skill, so times are taken relative to this press.
    double start = clock_;
    sm->OnUseSkill(s);
    Run(sm, 1.0);
    std::vector<std::string> got;
    for (auto& e : events_) {
      std::string what = e.substr(e.find(' ') + 1);
      if (what.rfind("cutin", 0) == 0 || what == "se se_cutin") continue;
      // Voices at once, the rest at 0.9 s.
      double t = std::stod(e.substr(0, e.find(' '))) / 10 - start;
      // Stamps are rounded to a tenth and can be 0.05 s off the real moment, which the tolerance
      // just covers.
      EXPECT_NEAR(t, what.rfind("voice", 0) == 0 ? 0.0 : 0.9, 0.051) << e;
      got.push_back(what);
    }
    EXPECT_EQ(got, expect[s - 3]) << "skill " << s;
  }
  // effects_ is not cleared in the loop, so its last entry is the second effect of skill 7.
  EXPECT_EQ(effects_.back()->transform()->localEulerAngles(), Vector3(-45, 0, 0));
  // Only the cut-in for a number without a skill.
  events_.clear();
  sm->OnUseSkill(9);
  Run(sm, 1.0);
  // The two events are the cut-in and its sound.
  EXPECT_EQ(events_.size(), 2u);
}

TEST_F(SkillManagerTest, NewCutInPushesTheOldOneAway) {
  SkillManager* sm = StartSkills();
  sm->OnUseSkill(3);
  ASSERT_EQ(sm->GetCutin(), cutins_[0]);
  // An x other than 0 shows that the old cut-in keeps its x and is only moved up to y 2000.
  cutins_[0]->transform()->SetLocalPosition({5, 0, 0});
  sm->OnUseSkill(4);
  EXPECT_EQ(cutins_[0]->transform()->localPosition(), Vector3(5, 2000, 0));
  EXPECT_EQ(sm->GetCutin(), cutins_[1]);
  EXPECT_EQ(cutins_[1]->transform()->localPosition(), Vector3(0, 0, 0));
}

TEST_F(SkillManagerTest, KnifeVolleyOfTenSeconds) {
  db_->SetSkill(2, 1);
  SkillManager* sm = StartSkills();
  sm->OnUseSkill(2);
  buttons_[1].in_effect = true;
  Run(sm, 10.0);
  buttons_[1].in_effect = false;
  // If the volley went on after the effect ended, these two seconds would add about ten knives and
  // break the upper bound below.
  Run(sm, 2.0);
  ASSERT_FALSE(knives_.empty());
  EXPECT_NEAR(knife_times_[0], 1.0, 0.02);
  EXPECT_NEAR(knife_times_[1] - knife_times_[0], 0.2, 0.025);
  // After the first knife nine seconds remain, which is 540 frames. A gap of 12 frames gives 1 +
  // 45 = 46 knives; if rounding stretches every gap to 13 frames, it is 1 + 41 = 42.
  EXPECT_GE(knives_.size(), 42u);
  EXPECT_LE(knives_.size(), 46u);
  for (std::size_t i = 0; i < knives_.size(); ++i) ASSERT_EQ(knives_[i], static_cast<int>(i % 4));
  EXPECT_EQ(sm->GetKnifeCount(), static_cast<int>(knives_.size()));
  // A new press starts a new volley from slot 0 one second later.
  knives_.clear();
  knife_times_.clear();
  sm->OnUseSkill(2);
  buttons_[1].in_effect = true;
  // Long enough for the knife at 1.0 s but not for the next at 1.2 s. Slot 0 shows that the count
  // started over.
  Run(sm, 1.1);
  EXPECT_EQ(knives_, (std::vector<int>{0}));
}

TEST_F(SkillManagerTest, InEffectAndInUse) {
  SkillManager* sm = StartSkills();
  EXPECT_FALSE(sm->GetUse());
  // Skill 0 has no button and 8 lies past the last skill; both answer false.
  EXPECT_FALSE(sm->GetSkill(0));
  EXPECT_FALSE(sm->GetSkill(8));
  // Slot 4 is skill 5. Cooling makes GetUse true but does not count as being in effect.
  buttons_[4].cooling = true;
  EXPECT_TRUE(sm->GetUse());
  EXPECT_FALSE(sm->GetSkill(5));
  buttons_[4].cooling = false;
  buttons_[5].in_effect = true;
  EXPECT_TRUE(sm->GetSkill(6));
  EXPECT_TRUE(sm->GetUse());
  // The player state asks here whether the gold skill is on.
  EXPECT_TRUE(Services::Get().rules->SkillInEffect(6));
  EXPECT_FALSE(Services::Get().rules->SkillInEffect(5));
  // This call takes the button slot, not the skill number: 3 reaches buttons_[3], the button of
  // skill 4.
  sm->SetButtonEnable(3);
  EXPECT_EQ(buttons_[3].inits, std::vector<bool>{true});
  // The rows' covers were checked once at the start, so this makes two.
  sm->Unlock();
  EXPECT_EQ(rows_[1].unlocks, 2);
}

TEST_F(SkillManagerTest, CoolDownMomentsInTheSave) {
  using Clock = SkillManager::Clock;
  // A whole second, because the saved text has no fractions and the loaded moment must compare
  // equal.
  Clock::time_point now = Clock::from_time_t(1700000000);  // a fixed moment
  Clock::time_point until = SkillManager::SaveCoolTime(3, now, 30, 60);
  EXPECT_EQ(until, now + std::chrono::seconds(90));
  EXPECT_EQ(Raw("select COOLTIME from Skill where NO = 3"),
            (std::vector<std::string>{"text:" + DataBaseManager::DateTimeText(now + std::chrono::seconds(90))}));
  EXPECT_EQ(SkillManager::LoadCoolTime(3), until);
  SkillManager::ClearCoolTime(3);
  // time_point::min() stands for no cool-down; the year 1 text below reads back as the same value.
  EXPECT_EQ(SkillManager::LoadCoolTime(3), Clock::time_point::min());
  EXPECT_EQ(SkillManager::ParseDateTime("0001/01/01 00:00:00"), Clock::time_point::min());
  EXPECT_EQ(SkillManager::ParseDateTime("2000/01/01 00:00:00").has_value(), true);
  EXPECT_FALSE(SkillManager::ParseDateTime("soon").has_value());
  // A text in the right form is still refused when its month does not exist.
  EXPECT_FALSE(SkillManager::ParseDateTime("2000/13/01 00:00:00").has_value());
}
