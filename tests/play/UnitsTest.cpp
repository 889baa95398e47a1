// The characters on the field as the player meets them: saved characters jump in at start, strike the
// enemy on their own timers, are knocked over by bullets and get up again, and skill 2 throws knives.
// The game runs headless from the title scene on the simulated clock.
#include <vector>

#include "PlayFixture.h"
#include "core/PoolExtensions.h"
#include "engine/audio/HeadlessBackend.h"
#include "engine/render/Image.h"
#include "play/ScriptKnife.h"
#include "play/ScriptPlayer.h"
#include "rules/SkillButtonView.h"

namespace {
constexpr float FRAME = 1.0f / 60;

// A skill button whose effect is switched by the test.
class HeldButton : public SkillButtonView {
 public:
  bool in_effect = false;
  void Init(bool) override {}
  bool GetSkill() const override { return in_effect; }
  bool GetCool() const override { return false; }
  void SkillReset() override {}
};

struct Saved {
  int no, level, visible = 1, favorite = 0;
};

class UnitsTest : public PlayFixture {
 protected:
  // The title comes up, the characters are written to the save as the gacha would have left them, and
  // the play screen starts on them. The enemy is made too tough to fall, so hits can be counted.
  void StartWith(const std::vector<Saved>& saved) {
    Frame();  // the title scene comes up with the save
    DataBaseManager* db = DataBaseManager::Instance();
    ASSERT_TRUE(db && db->IsReady());
    ASSERT_EQ(PlayManager::Current(), nullptr);
    for (const Saved& s : saved) {
      db->AddChara(s.no);
      db->SetChara(s.no, s.level);
      db->SetCharaVisible(s.no, s.visible);
      db->SetCharaFavorite(s.no, s.favorite);
    }
    ASSERT_TRUE(UntilPlay());
    EnemyManager::Instance()->SetHp(BigInteger("1000000000000"));
  }
  static ScriptPlayer* Unit(int no) { return dynamic_cast<ScriptPlayer*>(CharactorManager::Instance()->GetPlayerData(no)); }
  static BigInteger Hp() { return EnemyManager::Instance()->GetHp(); }
  static int Played(const std::string& clip) {
    auto* out = dynamic_cast<HeadlessBackend*>(AudioManager::Instance()->GetBackend());
    return out ? static_cast<int>(out->EventsOf(HeadlessBackend::EventKind::Play, clip).size()) : -1;
  }
  // A pooled bullet dropped on the unit; the contact is found on the next frame.
  static GameObject* Shoot(ScriptPlayer* unit) {
    GameObject* bullet = PoolExtensions::GetInstance(PoolItem::Bullet, unit->transform()->position());
    Frame();
    return bullet;
  }
  static void Touch(ScriptPlayer* unit) {
    PlayManager::Instance()->trigger_tap->transform()->SetPosition(unit->transform()->position());
    Frame();
    PlayManager::Instance()->OnDragExit();
  }
};
}  // namespace

TEST(UnitNumbersTest, LevelCopiesAndAbilitiesGiveTheUnitsNumbers) {
  struct Case {
    int level, count, ab_atk, ab_speed, ab_cri_scale, ab_cri_percent;
    const char* atk;
    const char* dps;
    float speed;
    int cri_scale, cri_percent;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 0, 0, "5", "1", 6.0f, 3, 3},
      {10, 1, 0, 0, 0, 0, "24", "4", 6.0f, 3, 3},
      {100, 1, 0, 0, 0, 0, "294", "51", 6.0f, 3, 3},
      {100, 11, 50, 0, 0, 0, "485", "85", 6.0f, 3, 3},
      // The interval never drops below a second; the chance never passes 100 %.
      {100, 1, 0, 500, 0, 0, "294", "311", 1.0f, 3, 3},
      {100, 1, 0, 520, 0, 97, "294", "882", 1.0f, 3, 100},
      {100, 1, 0, 250, 12, 36, "294", "542", 3.5f, 15, 39},
      // The copies add 1 % each, taken after the abilities' percent.
      {1, 1000000, 0, 0, 0, 0, "50004", "8833", 6.0f, 3, 3},
      // Around and past 64 bits: the attack alone, then the products of the DPS, outgrow a machine word.
      {1330, 1, 0, -900000, 0, 0, "592214262189491426", "69703210961676", 9006.0f, 3, 3},
      {1399, 1, 0, 0, 0, 0, "4552472875567914732", "804270208016998269", 6.0f, 3, 3},
      {1400, 1, 0, 0, 0, 0, "4689047061834951406", "828398314257508081", 6.0f, 3, 3},
      {1450, 1, 0, 0, 0, 0, "20556341636379061074", "3631620355760300789", 6.0f, 3, 3},
      {1300, 1, 0, 0, 2000000000, 100, "243984434818553382", "81328145061510011409276691", 6.0f, 2000000003, 100},
      {1390, 150, 250, 250, 12, 36, "30407431423549713487", "56123430570323185464", 3.5f, 15, 39},
      {1200, 1000000, 300, 0, 40, 97, "507858393918362524808", "3639651823081598094457", 6.0f, 43, 100},
      {700, 3, 10, 90, 1, 50, "5432757002", "2758988359", 5.1f, 4, 53},
      // A negative ability percent is left out; a negative chance lowers the DPS.
      {50, 1, -50, 0, 0, 0, "119", "20", 6.0f, 3, 3},
      {5000, 7, 120, -300, 5, -10, "178987242082686183566182347275661789516961827058247936295449036833",
       "10142610384685550402083666345620834739294503533300716390075445420", 9.0f, 8, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", copies " + std::to_string(c.count));
    AbilityTotalData total;
    total.atk = c.ab_atk;
    total.speed = c.ab_speed;
    total.cri_scale = c.ab_cri_scale;
    total.cri_percent = c.ab_cri_percent;
    const ScriptPlayer::Numbers n = ScriptPlayer::Calc(c.level, c.count, total);
    EXPECT_EQ(n.atk.get_str(), c.atk);
    EXPECT_EQ(n.dps.get_str(), c.dps);
    EXPECT_FLOAT_EQ(n.speed, c.speed);
    EXPECT_EQ(n.cri_scale, c.cri_scale);
    EXPECT_EQ(n.cri_percent, c.cri_percent);
  }
  // Past the top level the curve keeps growing beyond what a double holds.
  AbilityTotalData none;
  EXPECT_GT(ScriptPlayer::CalcAtk(30000, 1, none), ScriptPlayer::CalcAtk(9999, 1, none));
  // What 100 more levels add, as the level buttons show it, on both sides of 64 bits.
  EXPECT_EQ(BigInteger(ScriptPlayer::CalcAtk(1400, 1, none) - ScriptPlayer::CalcAtk(1300, 1, none)).get_str(),
            "4445062627016398024");
  EXPECT_EQ(BigInteger(ScriptPlayer::CalcAtk(1500, 1, none) - ScriptPlayer::CalcAtk(1400, 1, none)).get_str(),
            "85428022760486461640");
}

TEST(KnifeTest, StartBandsAndTheTurnTowardTheEnemy) {
  GameRandom::Seed(7);
  struct Band {
    int pos;
    float x0, x1, y0, y1;
  };
  for (const Band b : {Band{0, 1, 2.4f, 0.5f, 2.0f}, Band{1, 1, 1.92f, -2.5f, -1.0f}, Band{2, 1, 1.92f, 2.0f, 3.5f},
                       Band{3, 1, 2.4f, -1.0f, 0.5f}}) {
    for (int i = 0; i < 200; ++i) {
      const Vector2 p = ScriptKnife::StartPoint(b.pos, 2.4f);
      ASSERT_TRUE(p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1) << b.pos << ": " << p.x << ", " << p.y;
    }
  }
  EXPECT_EQ(ScriptKnife::StartPoint(4, 2.4f), Vector2(0, 0));
  // A knife right of its target points its blade (drawn upwards) at it.
  EXPECT_NEAR(ScriptKnife::GetAngle({2, 0}, {-1.5f, 0}), 90, 1e-4);
  EXPECT_NEAR(ScriptKnife::GetAngle({0, 2}, {0, 0}), 180, 1e-4);
}

TEST_F(UnitsTest, SavedCharactersComeOnToTheField) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{1, 1}, {5, 10, 1, 1}, {7, 100, 0}}));
  CharactorManager* cm = CharactorManager::Instance();
  ASSERT_EQ(cm->GetPlayerList().size(), 3u);
  // The favourite leads the list, then ascending numbers.
  EXPECT_EQ(cm->GetPlayerList()[0]->GetNo(), 5);
  EXPECT_EQ(cm->GetPlayerList()[1]->GetNo(), 1);
  EXPECT_EQ(cm->GetPlayerList()[2]->GetNo(), 7);
  EXPECT_EQ(cm->GetDPS(), 1 + 4 + 51);
  EXPECT_EQ(UiDump::FindByPath("PlayScreen/UICanvas/CharaPanel/Dps")->GetComponent<Text>()->GetText(), "全DPS：56");

  for (int no : {1, 5, 7}) {
    SCOPED_TRACE(no);
    ScriptPlayer* u = Unit(no);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->gameObject()->transform()->parent()->gameObject()->Path(), "PlayScreen/Canvas");
    EXPECT_NE(u->gameObject()->tag, "Friend");  // the tensei's sweep of the field leaves the units
    ASSERT_TRUE(u->image_chara);
    ASSERT_TRUE(u->image_chara->GetSprite());
    EXPECT_EQ(u->image_chara->GetSprite()->name, "kiridot_" + std::to_string(no - 1));
    EXPECT_EQ(u->image_chara->enabled(), no != 7);  // a hidden character is not drawn
    EXPECT_EQ(u->type, ScriptPlayer::TYPE_IDLE);
  }

  // They have jumped in from the right edge and stand in their area.
  Seconds(1.0f);
  RangeManager* rm = RangeManager::Instance();
  for (int no : {1, 5, 7}) {
    const Vector3 p = Unit(no)->transform()->position();
    EXPECT_TRUE(p.x >= rm->player_range_min_x - 0.01f && p.x <= rm->player_range_max_x + 0.01f) << no << ": " << p.x;
    EXPECT_TRUE(p.y >= rm->player_range_min_y - 0.01f && p.y <= rm->player_range_max_y + 0.01f) << no << ": " << p.y;
  }

  // The row shows what the next levels would add.
  ScriptPlayer* u = Unit(1);
  EXPECT_EQ(u->GetAtkPlus(9), 24 - 5);
  EXPECT_EQ(Unit(5)->GetAtkPlus(90), 294 - 24);
  // Copies stop at a million, and the save follows.
  u->AddCount(999998);
  EXPECT_EQ(u->GetCount(), 999999);
  u->AddCount(5);
  EXPECT_EQ(u->GetCount(), ScriptPlayer::MAX_COUNT);
  EXPECT_EQ(u->GetAtk(), 50004);
  for (const auto& row : DataBaseManager::Instance()->GetCharaList())
    if (row.no == 1) {
      EXPECT_EQ(row.count, ScriptPlayer::MAX_COUNT);
    }
}

TEST_F(UnitsTest, AUnitStrikesTheEnemyOnItsTimer) {
  // Hidden: its picture is not drawn, but it fights all the same.
  ASSERT_NO_FATAL_FAILURE(StartWith({{3, 10, 0}}));
  ScriptPlayer* u = Unit(3);
  ASSERT_TRUE(u);
  HeaderCounters* header = HeaderCounters::Current();
  const double start = Time::time;
  std::vector<double> hits;
  BigInteger hp = Hp();
  ASSERT_TRUE(FramesUntil([&] {
    if (Hp() != hp) {
      const BigInteger dealt = hp - Hp();
      EXPECT_TRUE(dealt == 24 || dealt == 72) << dealt.get_str();
      // The hit counts toward the real DPS of this second (or the one just sampled).
      EXPECT_TRUE(header->GetDpsThisSecond() == dealt || header->GetDpsLastSecond() == dealt);
      hits.push_back(Time::time - start);
      hp = Hp();
    }
    return hits.size() == 3;
  }, 60 * 25));
  // The first strike after the entry, then one every six seconds.
  EXPECT_GT(hits[0], 5.5);
  EXPECT_LT(hits[0], 7.6);
  for (std::size_t i = 1; i < hits.size(); ++i) {
    EXPECT_GT(hits[i] - hits[i - 1], 5.8);
    EXPECT_LT(hits[i] - hits[i - 1], 6.3);
  }
  EXPECT_GE(Played("se_attack1") + Played("se_attack2") + Played("se_attack3") + Played("se_attack_cri"), 3);
}

TEST_F(UnitsTest, ABulletKnocksAUnitOverAndItGetsUp) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{2, 1}, {4, 1}}));
  Seconds(1.0f);
  ScriptPlayer* u = Unit(2);
  ASSERT_EQ(u->type, ScriptPlayer::TYPE_IDLE);
  const float timer = u->speed_rest;

  GameObject* bullet = Shoot(u);
  EXPECT_EQ(u->type, ScriptPlayer::TYPE_DAMAGE);
  EXPECT_EQ(Played("se_damage"), 1);
  EXPECT_TRUE(u->damage_rest >= 4.9f && u->damage_rest <= 15.0f) << u->damage_rest;
  EXPECT_EQ(u->transform()->GetSiblingIndex(), 0);  // drawn behind the others
  PoolItem::FreeInstance(bullet);
  Seconds(0.4f);
  EXPECT_NEAR(u->transform()->eulerZ(), -90, 0.5f);
  EXPECT_NEAR(u->image_chara->color.a, 0.5f, 0.01f);

  // A second bullet finds it already down.
  const float rest = u->damage_rest;
  PoolItem::FreeInstance(Shoot(u));
  EXPECT_EQ(Played("se_damage"), 1);
  EXPECT_NEAR(u->damage_rest, rest - FRAME, 1e-4);

  // The finger on it gets it up at once; the attack timer kept its value while it lay there.
  Touch(u);
  EXPECT_EQ(u->type, ScriptPlayer::TYPE_IDLE);
  EXPECT_EQ(Played("se_heal"), 1);
  EXPECT_NEAR(u->speed_rest, timer - FRAME, 1e-3);
  Seconds(0.4f);
  EXPECT_NEAR(u->transform()->eulerZ(), 0, 0.5f);
  EXPECT_NEAR(u->image_chara->color.a, 1, 0.01f);
  // A finger on a standing unit does nothing.
  Touch(u);
  EXPECT_EQ(Played("se_heal"), 1);

  // Left alone, it gets up by itself after its time.
  PoolItem::FreeInstance(Shoot(u));
  ASSERT_EQ(u->type, ScriptPlayer::TYPE_DAMAGE);
  const float lying = u->damage_rest;
  const double down = Time::time;
  ASSERT_TRUE(FramesUntil([u] { return u->type != ScriptPlayer::TYPE_DAMAGE; }, 60 * 16));
  EXPECT_NEAR(Time::time - down, lying, 2 * FRAME);
  EXPECT_EQ(Played("se_heal"), 1);
}

TEST_F(UnitsTest, ABulletDuringTheLungeCancelsTheHit) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{6, 10}}));
  ScriptPlayer* u = Unit(6);
  ASSERT_TRUE(FramesUntil([u] { return u->type == ScriptPlayer::TYPE_ATTACK; }, 60 * 8));
  const BigInteger hp = Hp();
  Seconds(0.3f);  // on its way to the enemy
  PoolItem::FreeInstance(Shoot(u));
  EXPECT_EQ(u->type, ScriptPlayer::TYPE_DAMAGE);
  Seconds(1.5f);
  EXPECT_EQ(Hp(), hp);
  EXPECT_EQ(u->type, ScriptPlayer::TYPE_DAMAGE);
}

TEST_F(UnitsTest, KnivesFlyWhileSkillTwoIsInEffect) {
  ASSERT_NO_FATAL_FAILURE(StartWith({}));
  SkillManager* sm = SkillManager::Instance();
  sm->AddLevel(SkillManager::SKILL_KESTI, 1);
  HeldButton held;
  sm->SetButton(SkillManager::SKILL_KESTI - 1, &held);
  const BigInteger each = sm->GetAtk(SkillManager::SKILL_TAP) * sm->GetAtk(SkillManager::SKILL_KESTI) / 100;
  ASSERT_GT(each, 0);

  held.in_effect = true;
  sm->OnUseSkill(SkillManager::SKILL_KESTI);
  const BigInteger hp = Hp();
  Transform* front = PlayManager::Instance()->GetFWCanvas();
  auto flying = [front] {
    int n = 0;
    for (Transform* ch : front->children())
      if (ch->gameObject()->activeSelf() && ch->gameObject()->GetComponent<ScriptKnife>()) ++n;
    return n;
  };
  // The first knife comes a second after the press and strikes 0.7 s after it appears.
  Seconds(0.95f);
  EXPECT_EQ(flying(), 0);
  Seconds(0.1f);
  EXPECT_EQ(flying(), 1);
  Seconds(2.0f);
  EXPECT_GE(flying(), 5);
  held.in_effect = false;
  const int thrown = sm->GetKnifeCount();
  EXPECT_GE(thrown, 10);
  Seconds(1.5f);
  EXPECT_EQ(flying(), 0);  // every knife is back in the pool
  EXPECT_EQ(sm->GetKnifeCount(), thrown);
  EXPECT_EQ(hp - Hp(), each * thrown);
  EXPECT_EQ(Played("se_knife"), thrown);
  sm->SetButton(SkillManager::SKILL_KESTI - 1, nullptr);
}

TEST_F(UnitsTest, SkillsInEffectStrengthenAndSpeedUpTheUnits) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{9, 10}}));
  SkillManager* sm = SkillManager::Instance();
  sm->AddLevel(SkillManager::SKILL_ORVA, 1);   // every hit + 50.3 %
  sm->AddLevel(SkillManager::SKILL_PELU, 900);  // the cycle halved
  ASSERT_EQ(sm->GetAtk(SkillManager::SKILL_ORVA), 5030);
  ASSERT_EQ(sm->GetAtk(SkillManager::SKILL_PELU), 5000);
  HeldButton orva, pelu;
  orva.in_effect = pelu.in_effect = true;
  sm->SetButton(SkillManager::SKILL_ORVA - 1, &orva);
  sm->SetButton(SkillManager::SKILL_PELU - 1, &pelu);

  std::vector<double> hits;
  BigInteger hp = Hp();
  ASSERT_TRUE(FramesUntil([&] {
    if (Hp() != hp) {
      const BigInteger dealt = hp - Hp();
      EXPECT_TRUE(dealt == 36 || dealt == 108) << dealt.get_str();
      hits.push_back(Time::time);
      hp = Hp();
    }
    return hits.size() == 3;
  }, 60 * 20));
  for (std::size_t i = 1; i < hits.size(); ++i) {
    EXPECT_GT(hits[i] - hits[i - 1], 2.8);
    EXPECT_LT(hits[i] - hits[i - 1], 3.3);
  }
  sm->SetButton(SkillManager::SKILL_ORVA - 1, nullptr);
  sm->SetButton(SkillManager::SKILL_PELU - 1, nullptr);
}

TEST_F(UnitsTest, HeldStillAfterABossTheyGetUpAndCheer) {
  ASSERT_NO_FATAL_FAILURE(StartWith({{11, 1}}));
  Seconds(1.0f);
  ScriptPlayer* u = Unit(11);
  PoolItem::FreeInstance(Shoot(u));
  ASSERT_EQ(u->type, ScriptPlayer::TYPE_DAMAGE);

  CharactorManager::Instance()->StopCharactor(true, true);
  EXPECT_EQ(u->type, ScriptPlayer::TYPE_IDLE);
  const float timer = u->speed_rest;
  const BigInteger hp = Hp();
  Seconds(8.0f);  // longer than a whole attack cycle
  EXPECT_EQ(u->speed_rest, timer);
  EXPECT_EQ(Hp(), hp);
  // Still held, a bullet knocks it over, and it lies there until the field is let go.
  PoolItem::FreeInstance(Shoot(u));
  EXPECT_EQ(u->type, ScriptPlayer::TYPE_DAMAGE);
  const float lying = u->damage_rest;
  Seconds(1.0f);
  EXPECT_EQ(u->damage_rest, lying);

  CharactorManager::Instance()->StopCharactor(false, true);
  ASSERT_TRUE(FramesUntil([u] { return u->type == ScriptPlayer::TYPE_IDLE; }, 60 * 16));
  ASSERT_TRUE(FramesUntil([&hp] { return Hp() != hp; }, 60 * 8));
}
