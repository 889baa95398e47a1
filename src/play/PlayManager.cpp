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
#include "play/HeaderCounters.h"
#include "play/ScriptCoin.h"
#include "play/ScriptDia.h"
#include "rules/CardData.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "rules/SkillManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
constexpr Color YELLOW{1, 0.92156863f, 0.015686275f, 1};
constexpr Vector3 TRIGGER_PARKED{10000, 10000, 0};

void PlaySE(const std::string& name, float delay = 0) {
  if (AudioManager::HasInstance()) AudioManager::Instance()->PlaySE(name, delay);
}

// The enemy's left edge of the field, as the coin area sees it (the visible edge, kept inside 2.4 units).
float ScreenMinX() { return std::max(-2.4f, -Camera::worldWidth() * 0.5f); }

// Sizes a picture to a height, keeping the sprite's aspect.
void FitHeight(Image* image, float height) {
  if (!image || !image->GetSprite() || image->GetSprite()->h <= 0) return;
  const SpritePtr& s = image->GetSprite();
  image->rectTransform()->SetSizeDelta({height / s->h * s->w, height});
}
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
      // Enemy field.
      {"image_enemy", &PlayManager::image_enemy},
      {"image_enemy_shadow", &PlayManager::image_enemy_shadow},
      {"image_enemy_rare", &PlayManager::image_enemy_rare},
      {"image_enemy_name", &PlayManager::image_enemy_name},
      {"color_change", &PlayManager::color_change},
      {"canvas_group_enemy_hp", &PlayManager::canvas_group_enemy_hp},
      {"text_enemy_hp", &PlayManager::text_enemy_hp},
      {"text_enemy_rare", &PlayManager::text_enemy_rare},
      {"text_enemy_name", &PlayManager::text_enemy_name},
      {"enemy_hp_transform", &PlayManager::enemy_hp_transform},
      {"enemy_hp_back_transform", &PlayManager::enemy_hp_back_transform},
      {"trigger_tap", &PlayManager::trigger_tap},
    });
    t.Add({
      // Warnings.
      {"group_warning1", &PlayManager::group_warning1},
      {"group_warning2", &PlayManager::group_warning2},
      {"group_warning3", &PlayManager::group_warning3},
      {"image_warning1", &PlayManager::image_warning1},
      {"image_warning2", &PlayManager::image_warning2},
      {"warning_enemy", &PlayManager::warning_enemy},
      {"text_warning1", &PlayManager::text_warning1},
      {"text_warning2", &PlayManager::text_warning2},
      {"text_warning3", &PlayManager::text_warning3},
      {"magic_circle", &PlayManager::magic_circle},
    });
    return t;
  }();
  links.Bind(*this, p);
}

void PlayManager::Awake() {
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
  if (StageManager::HasInstance()) image_bg->SetSprite(StageManager::Instance()->GetSprite(0));
  // The card list comes first: it also builds the boss list CreateEnemy draws from, and the gold base.
  if (footer) footer->Build();
  if (AudioManager::HasInstance()) AudioManager::Instance()->PlayBGM("bgm_play");
  if (HeaderCounters* header = HeaderCounters::Current()) header->Begin();
  UpdateCombo();
  DOScaleY(image_enemy->transform(), 0.985f, 1)->SetLoops(-1, LoopType::Yoyo);
  enemy_pos = image_enemy->transform()->localPosition().xy();
  game_type = GAME_READY;
  CreateEnemy(true, false);
}

void PlayManager::Update() {
  // Skill 2's knife volley runs on the field's clock.
  if (SkillManager* sm = SkillManager::Current()) sm->StepKnives(Time::deltaTime);
  tap_count = 0;
}

// ---- taps and hits ----

void PlayManager::OnTap() {
  if (tap_count > 0) return;
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  const Vector2 pos{GameRandom::Range(ScreenMinX() + 0.4f, -1.5f), GameRandom::Range(-1.0f, 1.0f)};
  int combo = dm->GetCombo();
  const bool release = combo != 0 && combo % COMBO_UNIT == 0 && game_type == GAME_PLAY;
  const bool critical = !release && CommonManager::GetRandom(3, 100);
  if (dm->GetEffectAttack() == 1) {
    const char* effect = release    ? "_2D_ThunderMagic_01"
                         : critical ? "e_lightning_hit_1"
                         : (tap_count_color % 3 == 0) ? "hit_blue_2"
                         : (tap_count_color % 3 == 1) ? "hit_yellow_2"
                                                      : "hit_orange_2";
    Services::Get().effects->Spawn(effect, {pos.x, pos.y, 0}, 1.0f);
  }
  SkillManager* sm = SkillManager::HasInstance() ? SkillManager::Instance() : nullptr;
  const BigInteger atk = sm ? sm->GetAtk(0) : BigInteger(1);
  if (release) {
    const BigInteger damage = atk * GetComboAtk() / 100;
    PlaySE("se_attack_combo");
    DamageEnemy(damage, pos, false, true, 120, true);
    RichTextExtension::Spread(text_combo2.get(), 2, 0.3f);
    dm->combo = 0;
    combo = 0;
  } else {
    BigInteger damage = atk;
    if (sm && sm->GetSkill(7)) damage = atk + atk * sm->GetAtk(7) / 10000;
    if (critical) {
      damage *= 3;
      PlaySE("se_attack_cri");
    } else {
      PlaySE("se_tap");
    }
    DamageEnemy(damage, pos, critical, true, 0, false);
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
  world.z = 0;
  trigger_tap->transform()->SetPosition(world);
}

void PlayManager::OnDragExit() {
  trigger_tap->transform()->SetPosition(TRIGGER_PARKED);
}

void PlayManager::DamageEnemy(const BigInteger& val, Vector2 pos, bool cri, bool tap, int font, bool combo) {
  if (game_type != GAME_PLAY) return;
  EnemyManager* em = EnemyManager::Instance();
  DataManager* dm = DataManager::Instance();
  if (!em || !dm) return;
  if (HeaderCounters* header = HeaderCounters::Current()) header->AddDamage(val);
  if (dm->GetEffectDamage() == 1) {
    const PoolItem entry = cri ? PoolItem::TextYellow : tap ? PoolItem::TextTap : PoolItem::TextWhite;
    GameObject* number = PoolExtensions::GetInstance(entry, {0, 0, 0}, 0.8f);
    if (Text* label = number ? number->GetComponent<Text>() : nullptr) {
      label->transform()->SetParent(canvas.get(), false);
      label->transform()->SetPosition({pos.x, pos.y, 0});
      const int size = font != 0 ? font : tap ? 60 : (CharactorManager::HasInstance() ? CharactorManager::Instance()->GetFontSize(val) : 0) + 60;
      RichTextExtension::SetText(label, val, size, "", "");
      if (cri) RichTextExtension::ScaleUp(label, Color::clear(), 0, 0.5f);
      else if (tap) RichTextExtension::MoveJump(label, Color::clear(), 0, 0.5f);
      else RichTextExtension::MoveUp(label, Color::clear(), 0, 0.5f);
    }
  }
  if (enemy_tween && enemy_tween->IsActive()) enemy_tween->Kill();
  TransformExtension::SetLocalPosX(image_enemy->transform(), enemy_pos.x);
  color_change->brightness = 1.5f;
  enemy_tween = DOMoveX(image_enemy->transform(), GameRandom::Range(-0.2f, -0.05f), 0.1f)
                    ->SetRelative()
                    ->OnComplete([this] { EnemyDamageEnd(); });
  em->Damage(val);
  const BigInteger gold = dm->GetGetGold();
  if (em->GetHp() <= 0) {
    TextExtension::SetText(text_enemy_hp.get(), BigInteger(0), "", "");
    game_type = GAME_READY;
    Defeat(gold);
  } else {
    DropCoinsAt(1, gold, pos);
    TextExtension::SetText(text_enemy_hp.get(), em->GetHp(), "", "");
  }
  if (combo) DropCoinsAt(CommonManager::GetRandomRange(20, 30, -1), gold, pos);
  SetHpBar(true);
}

void PlayManager::SetHpBar(bool animate) {
  EnemyManager* em = EnemyManager::Instance();
  if (!em) return;
  double ratio = em->GetMaxHp() > 0 ? BigToDouble(em->GetHp()) / BigToDouble(em->GetMaxHp()) : 0.0;
  if (!(ratio > 0)) ratio = 0;
  const float r = static_cast<float>(ratio);
  enemy_hp_transform->SetLocalScale({r, 1, 0});
  if (tween_enemy_hp && tween_enemy_hp->IsActive()) tween_enemy_hp->Kill();
  if (animate) tween_enemy_hp = DOScaleX(enemy_hp_back_transform.get(), r, 0.5f);
  else enemy_hp_back_transform->SetLocalScale({r, 1, 0});
}

void PlayManager::EnemyDamageEnd() {
  TransformExtension::SetLocalPosX(image_enemy->transform(), enemy_pos.x);
  color_change->brightness = 1;
}

void PlayManager::UpdateCombo() {
  DataManager* dm = DataManager::Instance();
  if (!dm) return;
  const int combo = dm->GetCombo();
  if (combo <= 0) {
    group_combo->SetActive(false);
    return;
  }
  if (!group_combo->activeSelf()) {
    group_combo->SetActive(true);
    TransformExtension::DOLocalMoveFromX(group_combo->transform(), 20, 0.2f, 0);
  }
  text_combo->SetText(std::to_string(combo) + "<size=20>%</size>");
  RichTextExtension::Spread(text_combo2.get(), 1.5f, 0.2f);
  if (tween_combo && tween_combo->IsActive()) tween_combo->Complete();
  Vector3 target{0, 0, 0};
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
  if (combo_color_change->brightness < 1.3f) {
    combo_color_change->brightness = 1.3f;
    co_await NextFrame();
    combo_color_change->brightness = 1;
  } else {
    combo_color_change->brightness = 1;
  }
}

int PlayManager::GetComboAtk() {
  const int chara = CharactorManager::HasInstance() ? CharactorManager::Instance()->GetAllLevel() : 0;
  const int skill = SkillManager::HasInstance() ? SkillManager::Instance()->GetAllLevel() : 0;
  return chara + skill + 1000;
}

std::string PlayManager::GetComboAtkString() {
  const int a = GetComboAtk();
  const int frac = a % 100;
  return std::to_string(a / 100) + "." + (frac < 10 ? "0" : "") + std::to_string(frac) + "倍";
}

// ---- the enemy on the field ----

void PlayManager::CreateEnemy(bool first, bool tensei) {
  if (game_type == GAME_PLAY) return;
  EnemyManager* em = EnemyManager::Instance();
  DataManager* dm = DataManager::Instance();
  DataBaseManager* db = DataBaseManager::Instance();
  if (!em || !dm || !db) return;
  Ref<PlayManager> self(this);
  DOTween::DelayedCall(ENEMY_CREATE_TIME, [self] {
    if (self) self->game_type = GAME_PLAY;
  }, false);
  Services::Get().effects->Spawn("Heal3", {-1.5f, -1.2f, 0}, 3.0f);
  const int floor = dm->GetFloor();
  if (HeaderCounters* header = HeaderCounters::Current()) header->ShowFloor(floor);
  em->SetData(floor);
  if (first) {
    try {
      if (auto text = db->GetString("ENEMYHP"))
        if (auto saved = BigParse(*text); saved && *saved > 0) em->SetHp(*saved);
    } catch (const std::exception& e) {
      Log::Warning(std::string("saved enemy hit points not read: ") + e.what());
    }
  }
  TransformExtension::DOScaleFromToX(image_enemy->transform(), 0, 1, 0.2f, 0);
  DOFade(image_enemy.get(), 1, 0.2f);
  DOFade(canvas_group_enemy_hp.get(), 1, 0.2f);
  int saved_no = -1;
  if (first) {
    try {
      saved_no = db->GetInt("ENEMYNO");
    } catch (const std::exception&) {
      saved_no = -1;
    }
  }
  if (floor % 10 != 0) {
    image_enemy_rare->gameObject()->SetActive(false);
    image_enemy_name->gameObject()->SetActive(false);
    text_enemy_name->SetText("");
    image_enemy->SetSprite(em->GetSprite(first ? saved_no : -1));
    FitHeight(image_enemy.get(), 500);
    image_enemy_shadow->color.a = 0.5f;
    RectTransform* rt = image_enemy_shadow->rectTransform();
    rt->SetSizeDelta({image_enemy->rectTransform()->sizeDelta().x * 0.9f, rt->sizeDelta().y});
  } else {
    CardData* boss = em->GetBoss(first ? saved_no : -1);
    image_enemy->SetSprite(boss ? boss->GetSprite() : nullptr);
    FitHeight(image_enemy.get(), 600);
    if (boss) {
      image_enemy_rare->gameObject()->SetActive(true);
      image_enemy_rare->SetSprite(boss->GetRareFrame());
      text_enemy_rare->SetText(boss->GetRareString());
      image_enemy_name->gameObject()->SetActive(true);
      text_enemy_name->SetText(boss->GetSprite() ? boss->GetSprite()->name : boss->GetName());
    }
    image_enemy_shadow->color.a = 0;
    ShowWarnings(floor % 100 == 0);
  }
  TextExtension::SetText(text_enemy_hp.get(), em->GetHp(), "", "");
  SetHpBar(false);
  db->SetCreateEnemy(!first && !tensei);
}

void PlayManager::ShowWarnings(bool great) {
  PlaySE(great ? "se_warning2" : "se_warning", 0.05f);
  const Color band = great ? Color{1, 0, 0, 1} : YELLOW;
  const std::string words = great ? "DANGER　DANGER　DANGER　DANGER　DANGER"
                                  : "WARNING　WARNING　WARNING　WARNING　WARNING";
  auto run_band = [&](const Ref<CanvasGroup>& group, const Ref<Image>& image, const Ref<Text>& text, float from) {
    if (!group) return;
    group->gameObject()->SetActive(true);
    if (image) image->color = band;
    if (text) text->SetText(words);
    group->alpha = 0;
    DOFade(group.get(), 0.6f, 0.5f)->SetLoops(4, LoopType::Yoyo);
    Ref<GameObject> obj(group->gameObject());
    TransformExtension::DOLocalMoveFromToX(group->transform(), from, -from, 2, 0)
        ->SetEase(Ease::Linear)
        ->OnComplete([obj] {
          if (obj) obj->SetActive(false);
        });
  };
  run_band(group_warning1, image_warning1, text_warning1, -300);
  run_band(group_warning2, image_warning2, text_warning2, 300);
  const std::size_t circle = great ? 0 : 1;
  if (circle < magic_circle.size()) magic_circle[circle]->SetActive(true);
  if (great) {
    GameObject* g3 = group_warning3->gameObject();
    g3->SetActive(true);
    g3->transform()->SetLocalScale({1, 1, 0});
    group_warning3->alpha = 1;
    warning_enemy->SetSprite(image_enemy->GetSprite());
    ImageExtension::DoFadeFromTo(warning_enemy.get(), 0, 1, 1);
    Transform* wt = warning_enemy->transform();
    wt->SetLocalScale({4, 4, 0});
    auto seq = DOTween::Sequence();
    seq->Append(DOScale(wt, Vector3{1.05f, 1.05f, 0}, 0.3f));
    seq->Append(DOScale(wt, Vector3{1, 1, 0}, 1.5f));
    seq->SetLink(warning_enemy->gameObject()->token());
    Transform* tt = text_warning3->transform();
    TransformExtension::DOScaleFromTo(tt, 4, 1, 0.2f, 0);
    DOShakePosition(tt, 1.8f, {30, 30, 0}, 100)->SetEase(Ease::Linear);
    DOScale(tt, Vector3{5, 0, 0}, 0.1f)->SetDelay(1.8f);
    Ref<CanvasGroup> group(group_warning3.get());
    DOScale(g3->transform(), 1.3f, 0.1f)->SetDelay(1.8f);
    DOFade(group_warning3.get(), 0, 0.2f)->SetDelay(1.8f)->OnComplete([group] {
      if (group) group->gameObject()->SetActive(false);
    });
  }
}

// The defeat of the enemy on the field: the next floor comes up a moment later.
void PlayManager::Defeat(const BigInteger& gold) {
  DataManager* dm = DataManager::Instance();
  const int floor = dm->GetFloor();
  const bool boss = floor % 10 == 0;
  if (boss) {
    BossDrops(gold, floor % 100 == 0);
  } else {
    DropCoins(CommonManager::GetRandomRange(5, 10, -1), gold);
    if (CommonManager::GetRandom(1, 30)) {
      PlaySE("se_dia_out");
      DropDia(1);
    }
  }
  if (boss && EnemyManager::HasInstance() && image_enemy->GetSprite())
    EnemyManager::Instance()->AddEnemy(image_enemy->GetSprite()->name);
  PlaySE("se_enemy_break");
  if (dm->GetEffectAttack() == 1) Services::Get().effects->Spawn("Energy10", {-1.5f, 0, 0}, 3.0f);
  ImageExtension::SpreadPivot0(image_enemy.get(), 2, 0.3f);
  image_enemy->color = Color{1, 1, 1, 0};
  DOFade(canvas_group_enemy_hp.get(), 0, 0.2f);
  for (auto& c : magic_circle)
    if (c) c->SetActive(false);
  dm->AddFloor(1);
  dm->CalcBaseGold();
  Ref<PlayManager> self(this);
  DOTween::DelayedCall(boss ? 0.4f : ENEMY_DELETE_TIME, [self] {
    if (self) self->CreateEnemy(false, false);
  }, false);
}

// ---- drops ----

void PlayManager::DropCoins(int count, const BigInteger& gold) {
  for (int i = 0; i < count; ++i)
    if (ScriptCoin* coin = ScriptCoin::Take()) coin->SetValue(gold);
}

void PlayManager::DropCoinsAt(int count, const BigInteger& gold, Vector2 pos) {
  for (int i = 0; i < count; ++i)
    if (ScriptCoin* coin = ScriptCoin::Take()) coin->SetValueAndPosition(gold, pos);
}

void PlayManager::DropDia(int count) {
  for (int i = 0; i < count; ++i)
    if (ScriptDia* stone = ScriptDia::Take()) stone->SetValue(1);
}

// A boss pays a burst of 10 coins and 10 to 20 more, one sure dia and two lucky ones (1 in 10 each). A great
// boss pays 30 to 50 coins after its burst, three sure dia, the two lucky ones and one more for every
// thousand floors; the first time it falls (or every time, with the finale switched on) a second burst
// and 40 coins falling from above come first.
void PlayManager::BossDrops(const BigInteger& gold, bool great) {
  DataManager* dm = DataManager::Instance();
  const int floor = dm->GetFloor();
  DropCoins(10, gold);
  if (great && (floor >= dm->GetBestFloor() || dm->GetEffectBoss() == 1)) {
    DropCoins(10, gold);
    StartCoroutine(CoinRain(gold));
  }
  DropCoins(great ? CommonManager::GetRandomRange(30, 50, -1) : CommonManager::GetRandomRange(10, 20, -1), gold);
  PlaySE("se_dia_out");
  DropDia(great ? 3 : 1);
  for (int i = 0; i < 2; ++i)
    if (CommonManager::GetRandom(1, 10)) DropDia(1);
  if (great && floor >= 1000) DropDia(floor / 1000);
}

// The great boss's finale: a coin falls in from above the screen every 0.1 s, 40 in all.
Routine PlayManager::CoinRain(BigInteger gold) {
  for (int tick = 0; tick < 40; ++tick) {
    if (tick > 0) co_await Wait(0.1f);
    DropCoinsAt(1, gold, {0, 10});
  }
}

// Rewards rain from the top of the field: a coin every 0.05 s worth the gold per kill at that moment.
void PlayManager::CoinDrop(int val) { StartCoroutine(CoinShower(val)); }

Routine PlayManager::CoinShower(int val) {
  Ref<GameObject> glow(PoolExtensions::GetInstance(PoolItem::heal_lv3, {0, 5, 0}));
  for (int i = 0; i < val; ++i) {
    co_await Wait(0.05f);
    DataManager* dm = DataManager::Instance();
    if (ScriptCoin* coin = dm ? ScriptCoin::Take() : nullptr) coin->SetValueAndPosition(dm->GetGetGold(), {0, 6});
    if (i % 2 == 0) PlaySE("se_coin_out");
  }
  if (glow) PoolItem::FreeInstance(glow.get());
}

void PlayManager::DiaDrop(int val) { StartCoroutine(DiaShower(val)); }

Routine PlayManager::DiaShower(int val) {
  for (int i = 0; i < val; ++i) {
    co_await Wait(0.2f);
    PlaySE("se_dia_out");
    if (ScriptDia* stone = ScriptDia::Take()) stone->SetValueAndPosition(1, {0, 6});
  }
}
