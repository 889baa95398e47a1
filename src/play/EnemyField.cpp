/*
 * Runs the enemy on the field as a cycle: CreateEnemy sets it up for the current floor,
 * DamageEnemy takes hits until its hit points run out, Defeat pays for it, and NextFloor raises
 * the floor and schedules CreateEnemy again. The play screen's game_type holds the cycle together,
 * since hits count only in GAME_PLAY and a new enemy is refused while that state lasts. Every
 * tenth floor has a boss and every hundredth a great one, whose fall runs as a coroutine. Init has
 * to record the picture's resting place before the first hit.
 */
#include "play/EnemyField.h"

#include <algorithm>

#include "play/HeaderCounters.h"

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/GameRandom.h"
#include "core/ImageExtension.h"
#include "core/PlayerSettings.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/RarityMark.h"
#include "core/RichTextExtension.h"
#include "core/Services.h"
#include "core/TextExtension.h"
#include "core/TransformExtension.h"
#include "engine/render/BrightnessEffect.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Templates.h"
#include "play/BossAttack.h"
#include "play/BossWarnings.h"
#include "play/Drops.h"
#include "play/PlayManager.h"
#include "play/ScriptCoin.h"
#include "rules/StageManager.h"
#include "rules/CardData.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"

namespace {
// Sizes a picture to a height, keeping the sprite's aspect.
void FitHeight(Image* image, float height) {
  if (!image || !image->GetSprite() || image->GetSprite()->h <= 0) return;
  const SpritePtr& s = image->GetSprite();
  // A 200 by 400 sprite fitted to 500 becomes 250 by 500; the check above keeps the height from
  // being zero here.
  image->rectTransform()->SetSizeDelta({height / s->h * s->w, height});
}
}  // namespace

void EnemyField::Bind(const nlohmann::json& p) {
  static const LinkTable<EnemyField> links("EnemyField", {
      {"image_enemy", &EnemyField::image_enemy},
      {"image_enemy_shadow", &EnemyField::image_enemy_shadow},
      {"image_enemy_rare", &EnemyField::image_enemy_rare},
      {"image_enemy_name", &EnemyField::image_enemy_name},
      {"color_change", &EnemyField::color_change},
      {"canvas_group_enemy_hp", &EnemyField::canvas_group_enemy_hp},
      {"text_enemy_hp", &EnemyField::text_enemy_hp},
      {"text_enemy_rare", &EnemyField::text_enemy_rare},
      {"text_enemy_rare_mark", &EnemyField::text_enemy_rare_mark},
      {"text_enemy_name", &EnemyField::text_enemy_name},
      {"enemy_hp_transform", &EnemyField::enemy_hp_transform},
      {"enemy_hp_back_transform", &EnemyField::enemy_hp_back_transform},
  });
  links.Bind(*this, p);
}

void EnemyField::Awake() {
  if (!KeepIfSingle()) return;
  if (!GetComponent<PlayManager>()) Log::Error("EnemyField: no play screen on " + gameObject()->name);
}

PlayManager* EnemyField::Play() const { return PlayManager::Current(); }

void EnemyField::Init() {
  DOScaleY(image_enemy->transform(), 0.985f, 1)->SetLoops(-1, LoopType::Yoyo);
  // Every hit puts the picture back to this x, so it must be read while the picture is at rest.
  enemy_pos = image_enemy->transform()->localPosition().xy();
}

void EnemyField::StopBossDefeat() {
  // Steps after the wait it stands at won't run, so a reward not yet paid is not paid. Tweens and
  // delayed calls already started are not part of the routine.
  if (enemy_damage_routine.running()) enemy_damage_routine.Stop();
}

void EnemyField::DamageEnemy(const BigInteger& val, Vector2 pos, bool cri, bool tap, int font, bool combo) {
  PlayManager* pm = Play();
  // The killing hit leaves GAME_PLAY below, so later hits in the same frame stop here and one
  // enemy is not defeated twice.
  if (!pm || pm->game_type != GAME_PLAY) return;
  EnemyManager* em = EnemyManager::Instance();
  DataManager* dm = DataManager::Instance();
  if (!em || !dm) return;
  if (HeaderCounters* header = HeaderCounters::Current()) header->AddDamage(val);
  if (dm->GetEffectDamage() == 1) {
    // A critical hit takes precedence over a tap, both here and in the choice of motion below.
    const PoolItem entry = cri ? PoolItem::TextYellow : tap ? PoolItem::TextTap : PoolItem::TextWhite;
    GameObject* number = PoolExtensions::GetInstance(entry, {0, 0, 0}, 0.8f);
    if (Text* label = number ? number->GetComponent<Text>() : nullptr) {
      label->transform()->SetParent(pm->GetCanvas(), false);
      label->transform()->SetPosition({pos.x, pos.y, 0});
      // A given font size wins; otherwise a tap gets 60 and a unit's hit gets 60 plus an amount
      // that depends on the damage, or plain 60 with no character manager.
      const int size = font != 0 ? font : tap ? 60 : (CharactorManager::Current() ? CharactorManager::Current()->GetFontSize(val) : 0) + 60;
      RichTextExtension::SetText(label, val, size, "", "");
      if (cri) RichTextExtension::ScaleUp(label, Color::clear(), 0, 0.5f);
      else if (tap) RichTextExtension::MoveJump(label, Color::clear(), 0, 0.5f);
      else RichTextExtension::MoveUp(label, Color::clear(), 0, 0.5f);
    }
  }
  if (enemy_tween && enemy_tween->IsActive()) enemy_tween->Kill();
  // The jolt is a relative move, so without this reset quick hits would each start from the last
  // one's offset and push the enemy ever further left.
  TransformExtension::SetLocalPosX(image_enemy->transform(), enemy_pos.x);
  color_change->brightness = 1.5f;
  // The enemy jolts back on the hit and lights up for a tenth of a second; for calm motion it only lights up.
  const float recoil = PlayerSettings::ReduceMotion() ? 0.0f : GameRandom::Range(-0.2f, -0.05f);
  // Even with a recoil of 0 the tween is needed: its end after 0.1 s is what turns the brightness
  // back down.
  enemy_tween = DOMoveX(image_enemy->transform(), recoil, 0.1f)
                    ->SetRelative()
                    ->OnComplete([this] { EnemyDamageEnd(); });
  em->Damage(val);
  const BigInteger gold = dm->GetGetGold();
  Drops* drops = Drops::Current();
  if (em->GetHp() <= 0) {
    // Writes a plain 0, because a hit larger than what was left may take the hit points below
    // zero.
    TextExtension::SetText(text_enemy_hp.get(), BigInteger(0), "", "");
    // Must come before Defeat, which leads to CreateEnemy, and that returns at once in GAME_PLAY.
    pm->game_type = GAME_READY;
    Defeat(gold);
  } else {
    if (drops) drops->DropCoinsAt(1, gold, pos);
    TextExtension::SetText(text_enemy_hp.get(), em->GetHp(), "", "");
  }
  // Outside the branch above, so a combo hit pays these coins even when it kills.
  if (combo && drops) drops->DropCoinsAt(CommonManager::GetRandomRange(20, 30, -1), gold, pos);
  SetHpBar(true);
}

void EnemyField::SetHpBar(bool animate) {
  EnemyManager* em = EnemyManager::Instance();
  if (!em) return;
  // With 30 of 120 hit points left the ratio is 0.25. A maximum of zero gives an empty bar instead
  // of a division by zero.
  double ratio = em->GetMaxHp() > 0 ? BigToDouble(em->GetHp()) / BigToDouble(em->GetMaxHp()) : 0.0;
  // Written as a negation so that it also catches NaN, which two values too big for a double would
  // give, as well as negative hit points.
  if (!(ratio > 0)) ratio = 0;
  const float r = static_cast<float>(ratio);
  enemy_hp_transform->SetLocalScale({r, 1, 0});
  // The front bar has already jumped to the new value; the back bar trails it over 0.5 s, and an
  // older trail must not go on pulling it to an outdated width.
  if (tween_enemy_hp && tween_enemy_hp->IsActive()) tween_enemy_hp->Kill();
  if (animate) tween_enemy_hp = DOScaleX(enemy_hp_back_transform.get(), r, 0.5f);
  else enemy_hp_back_transform->SetLocalScale({r, 1, 0});
}

void EnemyField::EnemyDamageEnd() {
  TransformExtension::SetLocalPosX(image_enemy->transform(), enemy_pos.x);
  color_change->brightness = 1;
}

// `first` brings back the saved enemy with its hit points and picture; `tensei` only affects the
// flag saved at the end.
void EnemyField::CreateEnemy(bool first, bool tensei) {
  PlayManager* pm = Play();
  if (!pm || pm->game_type == GAME_PLAY) return;
  EnemyManager* em = EnemyManager::Instance();
  DataManager* dm = DataManager::Instance();
  DataBaseManager* db = DataBaseManager::Instance();
  if (!em || !dm || !db) return;
  Ref<PlayManager> play(pm);
  // The enemy can't be hit until this call opens play, which gives it time to appear.
  DOTween::DelayedCall(ENEMY_CREATE_TIME, [play] {
    if (play) play->game_type = GAME_PLAY;
  }, false);
  Services::Get().effects->Spawn("Heal3", {-1.5f, -1.2f, 0}, 3.0f);
  const int floor = dm->GetFloor();
  if (HeaderCounters* header = HeaderCounters::Current()) header->ShowFloor(floor);
  em->SetData(floor);
  if (first) {
    try {
      // Has to follow SetData, whose hit points the saved ones replace. A value that is missing,
      // unreadable, zero or negative leaves those of SetData in place.
      if (auto text = db->GetString("ENEMYHP"))
        if (auto saved = BigParse(*text); saved && *saved > 0) em->SetHp(*saved);
    } catch (const std::exception& e) {
      Log::Warning(std::string("saved enemy hit points not read: ") + e.what());
    }
  }
  TransformExtension::DOScaleFromToX(image_enemy->transform(), 0, 1, 0.2f, 0);
  // The last defeat left the picture and the hit point bar at alpha 0, so both are faded back in.
  DOFade(image_enemy.get(), 1, 0.2f);
  DOFade(canvas_group_enemy_hp.get(), 1, 0.2f);
  // -1 stands for no saved picture and is also what every later enemy passes.
  int saved_no = -1;
  if (first) {
    try {
      saved_no = db->GetInt("ENEMYNO");
    } catch (const std::exception&) {
      saved_no = -1;
    }
  }
  // The picture's number and the floor of the new enemy are saved in one commit.
  DataBaseManager::Batch batch(db);
  // Floor 37 takes this branch, 40 brings a boss, and 200 brings a great boss.
  if (floor % 10 != 0) {
    // Clears the rarity frame and name plate that a boss on the floor before may have left on.
    image_enemy_rare->gameObject()->SetActive(false);
    image_enemy_name->gameObject()->SetActive(false);
    text_enemy_name->SetText("");
    image_enemy->SetSprite(em->GetSprite(first ? saved_no : -1));
    FitHeight(image_enemy.get(), 500);
    image_enemy_shadow->color.a = 0.5f;
    RectTransform* rt = image_enemy_shadow->rectTransform();
    // Needs the width FitHeight has just set: a picture 500 wide gets a shadow 450 wide.
    rt->SetSizeDelta({image_enemy->rectTransform()->sizeDelta().x * 0.9f, rt->sizeDelta().y});
  } else {
    CardData* boss = em->GetBoss(first ? saved_no : -1);
    if (!boss && first && saved_no >= 0) {
      // A saved boss that is no longer in the list (fewer pictures than when it was saved): a new one.
      Log::Warning("saved boss " + std::to_string(saved_no) + " is not in the boss list; a new boss comes up");
      boss = em->GetBoss(-1);
    }
    // Without a boss the sprite is null and FitHeight leaves the size alone, but the warnings and
    // the attack below still start.
    image_enemy->SetSprite(boss ? boss->GetSprite() : nullptr);
    FitHeight(image_enemy.get(), 600);
    if (boss) {
      image_enemy_rare->gameObject()->SetActive(true);
      image_enemy_rare->SetSprite(boss->GetRareFrame());
      text_enemy_rare->SetText(boss->GetRareString());
      text_enemy_rare_mark->SetText(RarityMark::Pips(boss->GetRare()));
      image_enemy_name->gameObject()->SetActive(true);
      text_enemy_name->SetText(boss->GetSprite() ? boss->GetSprite()->name : boss->GetName());
    }
    image_enemy_shadow->color.a = 0;
    // Follows SetSprite, because the entrance shows the sprite the picture now holds.
    if (BossWarnings* warnings = BossWarnings::Current()) warnings->ShowWarnings(floor % 100 == 0, image_enemy->GetSprite());
    if (BossAttack* attack = BossAttack::Current()) attack->EnemyAttack();
  }
  TextExtension::SetText(text_enemy_hp.get(), em->GetHp(), "", "");
  // Both bars jump to their width, so the back bar doesn't trail up from the previous enemy's end.
  SetHpBar(false);
  // True only for an enemy reached by clearing a floor, not for one restored at the start or made
  // by a tensei.
  db->SetCreateEnemy(!first && !tensei);
}

// The defeat of an ordinary enemy: its coins, maybe a dia stone, and the next floor a moment later. A boss
// falls through its own timed sequence instead.
void EnemyField::Defeat(const BigInteger& gold) {
  DataManager* dm = DataManager::Instance();
  const int floor = dm->GetFloor();
  if (floor % 10 == 0) {
    // The handle is kept so that StopBossDefeat can end the sequence early.
    enemy_damage_routine = StartCoroutine(BossDefeat(gold, floor % 100 == 0));
    return;
  }
  if (Drops* drops = Drops::Current()) {
    drops->DropCoins(CommonManager::GetRandomRange(5, 10, -1), gold);
    if (CommonManager::GetRandom(1, 30)) {
      AudioManager::Se("se_dia_out");
      drops->DropDia(1);
    }
  }
  AudioManager::Se("se_enemy_break");
  if (dm->GetEffectAttack() == 1) Services::Get().effects->Spawn("Energy10", {-1.5f, 0, 0}, 3.0f);
  ImageExtension::SpreadPivot0(image_enemy.get(), 2, 0.3f);
  // Hidden by alpha only; the sprite stays until CreateEnemy replaces it.
  image_enemy->color = Color{1, 1, 1, 0};
  DOFade(canvas_group_enemy_hp.get(), 0, 0.2f);
  NextFloor(ENEMY_DELETE_TIME);
}

// The floor goes up at once and only the new enemy waits for `delay`. Callers that need the fallen
// enemy's floor must read it before calling this; the gold was fetched before the hit's defeat and
// so keeps the old floor's worth.
void EnemyField::NextFloor(float delay) {
  DataManager* dm = DataManager::Instance();
  dm->AddFloor(1);
  dm->CalcBaseGold();
  Ref<EnemyField> self(this);
  DOTween::DelayedCall(delay, [self] {
    if (self) self->CreateEnemy(false, false);
  }, false);
}

// ---- a falling boss ----

namespace {
void FlashBackground(Image* bg) {
  // Two legs of 0.1 s, down to 0.2 and back, so the background ends at the alpha it had.
  if (bg && !PlayerSettings::ReduceMotion()) DOFade(bg, 0.2f, 0.1f)->SetLoops(2, LoopType::Yoyo);
}
// BossDefeat holds the units at its start, and each of its endings has to release them again.
void Stop(bool stop) {
  if (CharactorManager* cm = CharactorManager::Current()) cm->StopCharactor(stop, true);
}
}  // namespace

void EnemyField::Shock() {
  AudioManager::Se("se_enemy_break");
  DOShakePosition(image_enemy->transform(), 0.5f, {20, 20, 0}, 10);
  if (PlayManager* pm = Play()) FlashBackground(pm->image_bg.get());
}

void EnemyField::Burst(const BigInteger& gold) {
  // The burst lands around the enemy at (-1.5, 0), so x runs from -2 to -1 and y from -0.5 to 0.5.
  const float u = GameRandom::Range(-0.5f, 0.5f), v = GameRandom::Range(-0.5f, 0.5f);
  Services::Get().effects->Spawn("_2D_PickItem_01", {-1.5f + u, v, 0}, 2.0f);
  if (Drops* drops = Drops::Current()) drops->DropCoins(10, gold);
}

// The payout both kinds of boss share: the picture vanishes, then come `from` to `to` coins and
// one dia stone. Extra stones are added by the caller.
void EnemyField::Reward(const BigInteger& gold, int from, int to) {
  image_enemy->color = Color{1, 1, 1, 0};
  AudioManager::Se("se_enemy_break");
  if (DataManager::Instance()->GetEffectAttack() == 1) Services::Get().effects->Spawn("Energy10", {-1.5f, 0, 0}, 3.0f);
  Services::Get().effects->Spawn("_2D_PickItem_01", {-1.5f, 0, 0}, 3.0f);
  Drops* drops = Drops::Current();
  if (drops) drops->DropCoins(CommonManager::GetRandomRange(from, to, -1), gold);
  AudioManager::Se("se_dia_out");
  if (drops) drops->DropDia(1);
}

void EnemyField::LuckyDia() {
  if (CommonManager::GetRandom(1, 10))
    if (Drops* drops = Drops::Current()) drops->DropDia(1);
}

// The boss stops the game, the units stop and jump, it shakes and bursts, then pays and the next floor
// comes. A great boss shakes once more; the first time it falls (or always, with the finale switched on)
// it burns away for 4 s under fireworks while 40 coins fall, and its floor's new background fades in.
Routine EnemyField::BossDefeat(BigInteger gold, bool great) {
  PlayManager* pm = Play();
  DataManager* dm = DataManager::Instance();
  // Closes the field to hits for the whole sequence; play opens again only through the next
  // CreateEnemy.
  pm->game_type = GAME_STOP;
  Stop(true);
  Shock();
  Burst(gold);
  // Leaves time for the 0.5 s shake to finish before the boss is paid out or shaken again.
  co_await Wait(1.2f);
  BossWarnings* warnings = BossWarnings::Current();
  const int attacks = BossAttack::Current() ? BossAttack::Current()->PatternsFired() : 0;
  if (!great) {
    FlashBackground(pm->image_bg.get());
    ImageExtension::SpreadPivot0(image_enemy.get(), 2, 0.3f);
    Reward(gold, 10, 20);
    LuckyDia();
    LuckyDia();
    // The card shows the picture's current sprite, so it is drawn before the next enemy can
    // replace it.
    const bool card = AddEnemy(false);
    Log::Info("boss of floor " + std::to_string(dm->GetFloor()) + " fell after " + std::to_string(attacks) +
              " attacks; " + (card ? "its card dropped" : "no card"));
    DOFade(canvas_group_enemy_hp.get(), 0, 0.2f);
    // After the log line, which reads the floor from the save: called earlier, the boss of floor
    // 150 would be logged as 151.
    NextFloor(BOSS_DELETE_TIME);
    if (warnings) warnings->HideCircle(false);
    Stop(false);
    co_return;
  }
  Shock();
  // Kept in a local because NextFloor raises the saved floor before this routine ends.
  const int floor = dm->GetFloor();
  // With a best floor of 300, the boss of floor 200 skips the finale unless the switch is 1. The
  // test has to run while the save still holds the fallen boss's floor.
  if (floor >= dm->GetBestFloor() || dm->GetEffectBoss() == 1) {
    Burst(gold);
    co_await Wait(1.5f);
    DOShakePosition(image_enemy->transform(), 4, {12, 12, 0}, 30);
    AudioManager::Se("se_gogogo");
    DOFade(image_enemy.get(), 0, 4)->SetEase(Ease::InQuad);
    DOFade(canvas_group_enemy_hp.get(), 0, 4)->SetEase(Ease::InQuad);
    Ref<GameObject> firework(PoolExtensions::GetInstance(PoolItem::Firework_02, {0, 0, 0}, 4));
    if (firework) firework->transform()->SetLocalEulerAngles({-90, 0, 0});
    Ref<GameObject> ray(PoolExtensions::GetInstance(PoolItem::God_ray_03, {1.2f, -0.5f, 0}, 5));
    if (ray) ray->transform()->SetLocalEulerAngles({60, 50, 0});
    for (int tick = 0; tick < 40; ++tick) {
      // The first coin falls without a wait, so 40 coins take 39 waits, 3.9 s, which nearly fills
      // the 4 s fade.
      if (tick > 0) co_await Wait(0.1f);
      const float u = GameRandom::Range(-1.0f, 1.0f), v = GameRandom::Range(-1.0f, 1.0f);
      // Five explosions in all, at ticks 0, 8, 16, 24 and 32.
      if (tick % 8 == 0) {
        AudioManager::Se("se_damage");
        Services::Get().effects->Spawn("_2D_AirExplode_03", {u - 1.5f, v, 0}, 2.0f);
      }
      if (ScriptCoin* coin = ScriptCoin::Take()) coin->SetValueAndPosition(gold, {0, 10});
    }
    if (firework) PoolItem::FreeInstance(firework.get());
    if (ray) PoolItem::FreeInstance(ray.get());
  }
  Reward(gold, 30, 50);
  if (Drops* drops = Drops::Current()) {
    drops->DropDia(2);
    LuckyDia();
    LuckyDia();
    // Whole thousands only: floor 2300 adds 2 stones. With one from Reward, two above and up to
    // two lucky ones, that boss gives 5 to 7.
    if (floor >= 1000) drops->DropDia(floor / 1000);
  }
  const bool card = AddEnemy(true);
  Log::Info("great boss of floor " + std::to_string(floor) + " fell after " + std::to_string(attacks) +
            " attacks; " + (card ? "its card dropped" : "no card"));
  NextFloor(BOSS_DELETE_TIME);
  DOFade(pm->image_bg.get(), 0, 0.2f);
  co_await Wait(0.2f);
  // Swapped while the background is faded out, between the 0.2 s out and the 0.2 s back in, so the
  // change isn't seen as a jump.
  if (StageManager* stages = StageManager::Current()) pm->image_bg->SetSprite(stages->GetSprite(0));
  DOFade(pm->image_bg.get(), 1, 0.2f);
  if (warnings) warnings->HideCircle(true);
  Stop(false);
}

bool EnemyField::AddEnemy(bool up) {
  EnemyManager* em = EnemyManager::Current();
  if (!em) return false;
  // The number for the roll grows with the cards owned and stops at 10: no cards gives 3, four
  // give 7, seven or more give 10. A great boss halves it with integer division, to 1, 3 and 5,
  // and it never drops below 1.
  int n = std::min(em->GetCardCount() + 3, 10);
  if (up) n /= 2;
  if (!CommonManager::GetRandom(1, n)) return false;
  Services::Get().card_get->Show(image_enemy->GetSprite(), false);
  return true;
}
