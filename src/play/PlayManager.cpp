/*
 * Starts the play screen and turns taps into damage on the enemy. Awake fills the object pools;
 * Start then runs Init, which prepares the footer, the counters, the combo display and the field
 * before the first enemy goes up. OnTap chooses between a plain, a critical and a combo-release
 * hit, passes it to EnemyField, then advances the combo and redraws it. The combo count is kept in
 * DataManager, while the per-frame tap limit is kept here and cleared by Update.
 */
#include "play/PlayManager.h"

#include <algorithm>
#include <cmath>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/Services.h"
#include "core/GameRandom.h"
#include "core/ImageExtension.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/RichTextExtension.h"
#include "rules/StageManager.h"
#include "core/TextExtension.h"
#include "core/TextManager.h"
#include "core/TransformExtension.h"
#include "engine/core/Time.h"
#include "engine/render/BrightnessEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/Templates.h"
#include "play/EnemyField.h"
#include "play/HeaderCounters.h"
#include "rules/CardData.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
constexpr Color YELLOW{1, 0.92156863f, 0.015686275f, 1};
// Far outside the field, so the trigger overlaps nothing there while it is not following a finger.
constexpr Vector3 TRIGGER_PARKED{10000, 10000, 0};

// The enemy's left edge of the field, as the coin area sees it (the visible edge, kept inside 2.4 units).
float ScreenMinX() { return std::max(-2.4f, -Camera::worldWidth() * 0.5f); }

}  // namespace

const std::vector<std::pair<const char*, int>>& PlayManager::WarmUpList() {
  static const std::vector<std::pair<const char*, int>> list = {
      {"TextWhite", 50}, {"TextTap", 20},      {"TextYellow", 50},        {"TextBlack", 100},
      {"Knife", 5},      {"Coin", 150},        {"Dia", 10},               {"punch_1", 30},
      {"punch_2", 30},   {"e_lightning_hit_1", 30}, {"e_fire_hit_1", 30}, {"hit_blue_2", 5},
      {"hit_orange_2", 5}, {"hit_yellow_2", 5}, {"_2D_PickItem_03", 20},  {"Bullet", 15},
      {"_3D_Hit_03", 5}, {"Energy21", 50},     {"Energy5", 80},
  };
  return list;
}

void PlayManager::Bind(const nlohmann::json& p) {
  using Links = LinkTable<PlayManager>;
  static const Links links = [] {
    Links t("PlayManager", {
      // Layers.
      {"canvas", &PlayManager::canvas},
      {"fw_canvas", &PlayManager::fw_canvas},
      {"drop_canvas", &PlayManager::drop_canvas},
      {"fr_canvas", &PlayManager::fr_canvas},
    });
    t.Add({
      // The stage behind the field.
      {"image_bg", &PlayManager::image_bg},
    });
    t.Add({
      // Combo display.
      {"group_combo", &PlayManager::group_combo},
      {"text_combo", &PlayManager::text_combo},
      {"text_combo2", &PlayManager::text_combo2},
      {"transform_gauge_combo_mask", &PlayManager::transform_gauge_combo_mask},
      {"combo_color_change", &PlayManager::combo_color_change},
    });
    t.Add({
      // The tap trigger.
      {"trigger_tap", &PlayManager::trigger_tap},
    });
    return t;
  }();
  links.Bind(*this, p);
}

void PlayManager::Awake() {
  // A second copy stops here and does not fill the pools again; Start makes its own check against
  // Instance().
  if (!KeepIfSingle()) return;
  Time::targetFrameRate = 60;
  for (auto& [name, count] : WarmUpList()) PoolExtensions::CreateInstance(PoolItem::FromName(name), count);
  // A busy field keeps about 180 tweeners and 50 sequences alive (coins, number pops, the boss warning).
  DOTween::SetTweensCapacity(500, 200);
}

void PlayManager::Start() {
  if (Instance() != this) return;
  Init();
}

void PlayManager::Init() {
  if (StageManager* stage = StageManager::Current()) image_bg->SetSprite(stage->GetSprite(0));
  // The card list comes first: it also builds the boss list CreateEnemy draws from, and the gold base.
  if (footer) footer->Build();
  if (AudioManager* audio = AudioManager::Current()) audio->PlayBGM("bgm_play");
  if (HeaderCounters* header = HeaderCounters::Current()) header->Begin();
  UpdateCombo();
  EnemyField* field = EnemyField::Current();
  field->Init();
  // CreateEnemy does nothing while the enemy can be hit, so the state has to be ready before the
  // call.
  game_type = GAME_READY;
  field->CreateEnemy(true, false);
}

void PlayManager::Update() {
  // Skill 2's knife volley runs on the field's clock.
  if (SkillManager* sm = SkillManager::Current()) sm->StepKnives(Time::deltaTime);
  tap_count = 0;
}

// ---- taps and hits ----

void PlayManager::OnTap() {
  // Further taps in the same frame are dropped until Update sets tap_count back to 0.
  if (tap_count > 0) return;
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  // The hit lands at a random spot on the left, not under the finger: with the edge at -2.4, x
  // falls between -2.0 and -1.5.
  const Vector2 pos{GameRandom::Range(ScreenMinX() + 0.4f, -1.5f), GameRandom::Range(-1.0f, 1.0f)};
  int combo = dm->GetCombo();
  // A full combo is released only while the game is in GAME_PLAY. In the other states the tap is
  // an ordinary one and the combo waits at 100, because the check at the end adds only below
  // COMBO_UNIT.
  const bool release = combo != 0 && combo % COMBO_UNIT == 0 && game_type == GAME_PLAY;
  // A release skips the roll, so it can never be critical as well.
  const bool critical = !release && CommonManager::GetRandom(3, 100);
  if (dm->GetEffectAttack() == 1) {
    // tap_count_color runs on across frames, so plain taps cycle blue, yellow, orange; criticals
    // and releases use up a step too.
    const char* effect = release    ? "_2D_ThunderMagic_01"
                         : critical ? "e_lightning_hit_1"
                         : (tap_count_color % 3 == 0) ? "hit_blue_2"
                         : (tap_count_color % 3 == 1) ? "hit_yellow_2"
                                                      : "hit_orange_2";
    Services::Get().effects->Spawn(effect, {pos.x, pos.y, 0}, 1.0f);
  }
  SkillManager* sm = SkillManager::Current();
  const BigInteger atk = sm ? sm->GetAtk(0) : BigInteger(1);
  if (release) {
    // The combo attack is in hundredths, and multiplying first keeps its fraction: a tap of 7 at
    // 1055 gives 7385 / 100 = 73, where dividing first would give 70.
    const BigInteger damage = atk * GetComboAtk() / 100;
    AudioManager::Se("se_attack_combo");
    EnemyField::Current()->DamageEnemy(damage, pos, false, true, 120, true);
    RichTextExtension::Spread(text_combo2.get(), 2, 0.3f);
    dm->combo = 0;
    // The local copy is cleared along with the saved one, so the check below passes and the
    // release counts as the first hit of the next combo.
    combo = 0;
  } else {
    BigInteger damage = atk;
    // Skill 7 adds ten-thousandths of the tap: 200 with a value of 2500 becomes 250. It comes
    // before the critical, which therefore triples the bonus too, giving 750.
    if (sm && sm->GetSkill(7)) damage = atk + atk * sm->GetAtk(7) / 10000;
    if (critical) {
      damage *= 3;
      AudioManager::Se("se_attack_cri");
    } else {
      AudioManager::Se("se_tap");
    }
    EnemyField::Current()->DamageEnemy(damage, pos, critical, true, 0, false);
  }
  ++tap_count;
  ++tap_count_color;
  if (combo < COMBO_UNIT) dm->AddCombo(1);
  UpdateCombo();
}

void PlayManager::OnDrag() {
  if (Input::touchCount() == 0 && !Input::GetMouseButton(0)) return;
  const Vector2 screen = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  Vector3 world = Camera::ScreenToWorldPoint({screen.x, screen.y, 0});
  // The trigger is kept in the plane z = 0, whatever depth the camera conversion returns.
  world.z = 0;
  trigger_tap->transform()->SetPosition(world);
}

void PlayManager::OnDragExit() {
  trigger_tap->transform()->SetPosition(TRIGGER_PARKED);
}

void PlayManager::UpdateCombo() {
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  const int combo = dm->GetCombo();
  if (combo <= 0) {
    group_combo->SetActive(false);
    return;
  }
  // The slide-in plays only when the group was hidden; later hits leave it in place.
  if (!group_combo->activeSelf()) {
    group_combo->SetActive(true);
    TransformExtension::DOLocalMoveFromX(group_combo->transform(), 20, 0.2f, 0);
  }
  text_combo->SetText(std::to_string(combo) + "<size=20>%</size>");
  RichTextExtension::Spread(text_combo2.get(), 1.5f, 0.2f);
  // Finishing the running tween puts the gauge at its last target, so quick taps do not leave two
  // tweens pulling at the same scale.
  if (tween_combo && tween_combo->IsActive()) tween_combo->Complete();
  Vector3 target{0, 0, 0};
  // The mask shrinks as the combo grows: 30 gives a width of 0.7. On a full hundred the target
  // stays zero and the number turns yellow.
  if (combo % COMBO_UNIT != 0) {
    text_combo->color = Color::white();
    target = {1 - (combo % COMBO_UNIT) / 100.0f, 1, 0};
  } else {
    text_combo->color = YELLOW;
  }
  tween_combo = DOScale(transform_gauge_combo_mask.get(), target, 0.1f);
  StartCoroutine(HighlightCombo());
}

Routine PlayManager::HighlightCombo() {
  // The flash lasts one frame. A hit that finds it still bright ends it at once, and the earlier
  // routine then sets 1 again, which changes nothing.
  if (combo_color_change->brightness < 1.3f) {
    combo_color_change->brightness = 1.3f;
    co_await NextFrame();
    combo_color_change->brightness = 1;
  } else {
    combo_color_change->brightness = 1;
  }
}

int PlayManager::GetComboAtk() {
  const CharactorManager* cm = CharactorManager::Current();
  const SkillManager* sm = SkillManager::Current();
  // A missing manager counts as no levels, so the result is then built on the base of 1000, ten
  // times the tap.
  const int chara = cm ? cm->GetAllLevel() : 0;
  const int skill = sm ? sm->GetAllLevel() : 0;
  return chara + skill + 1000;
}

std::string PlayManager::GetComboAtkString() {
  const int a = GetComboAtk();
  const int frac = a % 100;
  // The padding keeps the hundredths in place: 1005 reads 10.05, not 10.5.
  return std::to_string(a / 100) + "." + (frac < 10 ? "0" : "") + std::to_string(frac) + "倍";
}
