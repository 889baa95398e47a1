#include "play/ScriptPlayer.h"
#include "play/EnemyField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/GameRandom.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/TransformExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Image.h"
#include "engine/tween/DOShortcuts.h"
#include "play/PlayManager.h"
#include "play/RangeManager.h"
#include "rules/CharactorManager.h"
#include "rules/PowerTerm.h"
#include "rules/SkillManager.h"
#include "save/DataManager.h"
#include "save/SqliteException.h"

namespace {
constexpr Vector3 START_POS{8, 0, 0};  // off the right edge; the unit jumps in from here

bool EffectAttack() { return DataManager::Current() && DataManager::Current()->GetEffectAttack() == 1; }
bool EffectHeal() { return DataManager::Current() && DataManager::Current()->GetEffectHeal() == 1; }

// Without a skill manager no skill counts as active, so units fight with their plain numbers.
bool InEffect(int skill) { return SkillManager::Current() && SkillManager::Current()->GetSkill(skill); }
BigInteger SkillAtk(int skill) { return SkillManager::Current() ? SkillManager::Current()->GetAtk(skill) : BigInteger(0); }

// Until the field has been measured (one frame after the screen comes up) the areas are the ones of a
// 9:16 screen.
Vector2 PlayerSpot() {
  RangeManager* rm = RangeManager::Current();
  if (rm && rm->player_range_max_x > rm->player_range_min_x) return rm->RandomPlayerRange();
  return {GameRandom::Range(0.5f, 2.4f), GameRandom::Range(-1.5f, 1.5f)};
}
Vector2 EnemySpot() {
  RangeManager* rm = RangeManager::Current();
  if (rm && rm->enemy_range_max_x > rm->enemy_range_min_x) return rm->RandomEnemyRange();
  return {GameRandom::Range(-0.5f, 0.3f), GameRandom::Range(-1.5f, 1.3f)};
}

void KillTween(const TweenPtr& t) {
  if (t && t->IsActive()) t->Kill();
}
}  // namespace

// ---- numbers ----

namespace {
// Most of the game's units have numbers that fit 64 bits (with room for the products in 128): those are
// worked out with machine integers, in the same truncating steps as the big integers below, so with the
// same results. Anything larger takes the big integers.
using Wide = __int128;
constexpr double FAST_LIMIT = 4611686018427387904.0;  // 2^62
constexpr Wide INT64_MIN_WIDE = -(Wide{1} << 63), INT64_MAX_WIDE = (Wide{1} << 63) - 1;

bool FitsInt64(Wide v) { return v >= INT64_MIN_WIDE && v <= INT64_MAX_WIDE; }

std::optional<Wide> FastAtk(int level, int count, const AbilityTotalData& total) {
  // PowerTerm::Truncated(1.03, level, 5.0), truncated as mpz_set_d truncates.
  const double curve = std::pow(1.03, static_cast<double>(level)) * 5.0;
  if (!(curve >= 0 && curve < FAST_LIMIT)) return std::nullopt;
  Wide base = Wide{2} * level - 2 + static_cast<std::int64_t>(curve);
  if (total.atk > 0) base = base + base * total.atk / 100;
  if (count > 1) base = base + base * (count - 1) / 100;
  if (!FitsInt64(base)) return std::nullopt;
  return base;
}
}  // namespace

BigInteger ScriptPlayer::CalcAtk(int level, int count, const AbilityTotalData& total) {
  if (std::optional<Wide> fast = FastAtk(level, count, total)) return BigInteger(static_cast<long>(*fast));
  return WideAtk(level, count, total);
}

BigInteger ScriptPlayer::WideAtk(int level, int count, const AbilityTotalData& total) {
  BigInteger base;
  WideAtkInto(level, count, total, base);
  return base;
}

void ScriptPlayer::WideAtkInto(int level, int count, const AbilityTotalData& total, BigInteger& out) {
  // The steps run in place on kept numbers: past 64 bits nothing is allocated once they have grown.
  static BigInteger part;
  const mpz_ptr base = out.get_mpz_t(), t = part.get_mpz_t();
  // PowerTerm::Truncated(1.03, level, 5.0): a finite double truncated, else the wide power.
  const double curve = std::pow(1.03, static_cast<double>(level)) * 5.0;
  if (std::isfinite(curve)) mpz_set_d(base, curve);
  else out = PowerTerm::Truncated(1.03, level, 5.0);
  const std::int64_t linear = 2 * static_cast<std::int64_t>(level) - 2;
  if (linear >= 0) mpz_add_ui(base, base, static_cast<unsigned long>(linear));
  else mpz_sub_ui(base, base, static_cast<unsigned long>(-linear));
  if (total.atk > 0) {
    mpz_mul_si(t, base, total.atk);
    mpz_tdiv_q_ui(t, t, 100);
    mpz_add(base, base, t);
  }
  // Every copy beyond the first adds 1 %.
  if (count > 1) {
    mpz_mul_si(t, base, count - 1);
    mpz_tdiv_q_ui(t, t, 100);
    mpz_add(base, base, t);
  }
}

ScriptPlayer::Numbers ScriptPlayer::Calc(int level, int count, const AbilityTotalData& total) {
  Numbers n;
  Calc(level, count, total, n);
  return n;
}

void ScriptPlayer::Calc(int level, int count, const AbilityTotalData& total, Numbers& n) {
  const std::optional<Wide> fast_atk = FastAtk(level, count, total);
  if (fast_atk) n.atk = static_cast<long>(*fast_atk);  // into the number's own room: nothing allocated
  else WideAtkInto(level, count, total, n.atk);
  n.rare = total.rare;
  n.cri_scale = total.cri_scale + 3;
  n.cri_percent = std::min(total.cri_percent + 3, 100);
  n.speed = std::max(1.0f, 6.0f - static_cast<float>(total.speed) / 100.0f);
  const double divisor = static_cast<double>(n.speed * 10.0f);
  if (fast_atk && *fast_atk < (Wide{1} << 62) && *fast_atk > -(Wide{1} << 62) && divisor >= 1 && divisor < FAST_LIMIT) {
    // |atk| < 2^62 and the factors are ints: every product stays below 2^125.
    const Wide atk = *fast_atk;
    Wide dps = atk * (100 - n.cri_percent) / 100 + atk * n.cri_scale * n.cri_percent / 100;
    dps = dps * 10 / static_cast<std::int64_t>(divisor);
    if (dps == 0) dps = 1;
    if (FitsInt64(dps)) {
      n.dps = static_cast<long>(dps);
      return;
    }
  }
  // atk × (100 − chance) / 100 + atk × scale × chance / 100, then × 10 / (speed × 10), each division
  // truncated toward zero, in place on kept numbers.
  static BigInteger part, divisor_big;
  const mpz_ptr dps = n.dps.get_mpz_t(), t = part.get_mpz_t(), d = divisor_big.get_mpz_t();
  const mpz_srcptr atk = n.atk.get_mpz_t();
  mpz_mul_si(dps, atk, 100 - n.cri_percent);
  mpz_tdiv_q_ui(dps, dps, 100);
  mpz_mul_si(t, atk, n.cri_scale);
  mpz_mul_si(t, t, n.cri_percent);
  mpz_tdiv_q_ui(t, t, 100);
  mpz_add(dps, dps, t);
  // The speed never falls below 1, so this never divides by less than 10.
  mpz_mul_ui(dps, dps, 10);
  mpz_set_d(d, std::isfinite(divisor) ? divisor : 0.0);
  mpz_tdiv_q(dps, dps, d);
  if (mpz_sgn(dps) == 0) mpz_set_ui(dps, 1);
}

void ScriptPlayer::UpdateData() {
  // Worked out in numbers kept from the last time: an all-level-up recomputes every unit.
  static Numbers n;
  Calc(level, count, ability_total_data, n);
  atk = n.atk;
  if (CharactorManager* cm = CharactorManager::Instance()) cm->SetAtk(atk);
  rare = n.rare;
  cri_scale = n.cri_scale;
  cri_percent = n.cri_percent;
  speed = n.speed;
  dps = n.dps;
}

// The gain from val more levels with copies and abilities unchanged. It subtracts the stored atk,
// so UpdateData must have run since the last change.
BigInteger ScriptPlayer::GetAtkPlus(int val) const { return CalcAtk(level + val, count, ability_total_data) - atk; }

// ---- making units ----

ScriptPlayer* ScriptPlayer::Create(const DataBaseManager::CharaRow& row) {
  // The row carries the favorite flag in sub1 and the target flag in sub2.
  return Create(row.no, row.level, row.count, row.visible, row.sub1, row.sub2);
}

ScriptPlayer* ScriptPlayer::Create(int no, int level, int count, int visible, int favorite, int target) {
  // The pool entry serves only as the template here; the unit is a copy made by Instantiate.
  GameObject* tpl = PoolItem::Player.Get();
  if (!tpl) return nullptr;  // the pool said why
  Transform* canvas = nullptr;
  if (PlayManager* pm = PlayManager::Instance()) canvas = pm->GetCanvas();
  GameObject* obj = Instantiate(tpl, canvas, false);
  // The tensei clears the field's "Friend" pieces; the units stay for the whole run.
  obj->tag = TAG;
  obj->SetActive(true);
  auto* unit = obj->GetComponent<ScriptPlayer>();
  if (!unit) {
    Log::Error("the character-unit template has no ScriptPlayer; character " + std::to_string(no) + " is not on the field");
    Destroy(obj);
    return nullptr;
  }
  // Filled before it is handed out, because Start works out the first attack from speed.
  unit->SetData(no, level, count, visible, favorite, target);
  return unit;
}

Component* ScriptPlayer::CloneTo(GameObject* target) const { return target->AddComponent<ScriptPlayer>(); }

// ---- saved numbers ----

void ScriptPlayer::SetData(int no_, int level_, int count_, int visible_, int favorite_, int stored_target) {
  visible = visible_;
  favorite = favorite_;
  no = no_;
  level = level_;
  count = std::min(count_, MAX_COUNT);
  target = stored_target == 0 ? 1 : 0;
  FindPicture();
  if (CharactorManager* cm = CharactorManager::Instance(); cm && image_chara) image_chara->SetSprite(cm->GetSprite(no));
  ShowPicture();
  if (DataBaseManager* db = DataBaseManager::Instance()) {
    // A failed read is logged and does not keep the unit off the field; its numbers are then
    // worked out from the ability totals it already holds.
    try {
      ability_total_data.SetList(db->GetAbilityList(no));
    } catch (const SqliteException& e) {
      Log::Error("character " + std::to_string(no) + ": the abilities could not be read: " + e.what());
    }
  }
  // Comes last because it needs the level, the capped count and the abilities set above.
  UpdateData();
}

void ScriptPlayer::ShowPicture() {
  // Only the image is switched off; a hidden unit goes on attacking and can still be hit.
  if (image_chara) image_chara->SetEnabled(visible == 1);
}

void ScriptPlayer::SetVisible(int val) {
  visible = val;
  ShowPicture();
  if (DataBaseManager* db = DataBaseManager::Instance()) db->SetCharaVisible(no, val);
}

void ScriptPlayer::SetFavorite(int val) {
  favorite = val;
  if (DataBaseManager* db = DataBaseManager::Instance()) db->SetCharaFavorite(no, val);
}

void ScriptPlayer::SetTarget(int val) {
  target = val;
  if (DataBaseManager* db = DataBaseManager::Instance()) db->SetCharaTarget(no, val);
}

void ScriptPlayer::AddLevel(int val, bool update) {
  level += val;
  UpdateData();
  // Without update the new level stays in memory. The save takes the whole level and not the step,
  // so a later call with update set also stores the levels added before it.
  if (!update) return;
  if (DataBaseManager* db = DataBaseManager::Instance()) db->SetChara(no, level);
}

void ScriptPlayer::AddCount(int val) {
  // The capped total is what gets saved, so copies beyond MAX_COUNT are lost.
  count = std::min(count + val, MAX_COUNT);
  UpdateData();
  if (DataBaseManager* db = DataBaseManager::Instance()) db->SetCharaCount(no, count);
}

void ScriptPlayer::ResetLevel() {
  // Copies and abilities stay, so a unit back at level 1 keeps their bonuses.
  level = 1;
  UpdateData();
  if (DataBaseManager* db = DataBaseManager::Instance()) db->SetChara(no, 1);
}

// ---- on the field ----

void ScriptPlayer::Awake() { FindPicture(); }

// Units are filled as soon as they are made, which at start-up is before the play screen wakes.
void ScriptPlayer::FindPicture() {
  // Both Awake and SetData call this, in either order; the later call finds the work done.
  if (image_chara) return;
  // The picture is the child "Chara" (squashed and faded on its own); a template without one uses its own.
  Image* image = nullptr;
  for (Transform* ch : transform()->children())
    if (ch->gameObject()->name == "Chara") image = ch->gameObject()->GetComponent<Image>();
  image_chara = image ? image : GetComponent<Image>();
}

void ScriptPlayer::Start() {
  type = TYPE_IDLE;
  const float t = GameRandom::Range(0.0f, 0.3f);
  // The first attack starts when this falls below 1: speed 6 with t at 0.2 gives 7.1, so about 6.1
  // s after the start. The random share keeps units made together from attacking in step.
  speed_rest = speed + 0.5f + 3 * t;
  transform()->SetPosition(START_POS);
  StartCoroutine(EntryRoutine(t));
  // The endless breathing scales the root, while the attack squashes the picture, so with a
  // separate picture child the two do not fight over one scale.
  DOScaleY(transform(), 0.98f, 1)->SetLoops(-1, LoopType::Yoyo)->SetDelay(GameRandom::Range(0.0f, 0.6f));
}

Routine ScriptPlayer::EntryRoutine(float wait) {
  co_await Wait(wait);
  // The spot is picked after the wait, so a field measured in the meantime is already used.
  DOJump(transform(), Vector3(PlayerSpot()), 1, 1, 0.3f);
}

void ScriptPlayer::Update() { Step(Time::deltaTime); }

void ScriptPlayer::Step(float dt) {
  // Stops both countdowns: a held unit starts no new attack and does not get up by itself.
  if (is_stop) return;
  if (type == TYPE_DAMAGE) {
    damage_rest -= dt;
    if (damage_rest < 0) Heal();
  } else if (type == TYPE_IDLE) {
    speed_rest -= dt;
    if (speed_rest < 1) {
      // Worked out afresh for each attack while speed stays as it is, so the normal pace returns
      // when the skill ends. A skill value of 5000 turns 6 s into 3 s.
      float period = speed;
      // Skill 4 shortens the cycle by its value in hundredths of a percent.
      if (InEffect(SkillManager::SKILL_PELU))
        period = speed - speed * static_cast<float>(BigToDouble(SkillAtk(SkillManager::SKILL_PELU))) / 10000;
      type = TYPE_ATTACK;
      // The missing second is the attack itself, during which this counter stands still. At speed
      // 6 it goes from just under 1 to about 6, the attack takes about 1 s, and 5 s of idling
      // bring the next one. Adding instead of assigning carries over the small overshoot of the
      // frame.
      speed_rest += period - 1;
      Attack();
    }
  }
}

// The handle is kept so that Damage can break the attack off.
void ScriptPlayer::Attack() { attack_routine = StartCoroutine(AttackRoutine()); }

Routine ScriptPlayer::AttackRoutine() {
  Transform* me = transform();
  Transform* picture = image_chara ? image_chara->transform() : me;
  co_await Wait(GameRandom::Range(0.0f, 0.1f));

  DOScale(picture, Vector3{1.1f, 0.9f, 1}, 0.1f)->SetLoops(2, LoopType::Yoyo);
  co_await Wait(0.1f);

  // The lunge: at the enemy, a moment there, and back to a new spot among the others.
  auto seq = DOTween::Sequence();
  // The sequence lasts 0.9 s: 0.3 s out, 0.3 s at the enemy and 0.3 s back.
  seq->Append(DOJump(me, Vector3(EnemySpot()), 0.5f, 1, 0.3f));
  seq->AppendInterval(0.3f);
  seq->Append(DOJump(me, Vector3(PlayerSpot()), 0.5f, 1, 0.3f));
  sequence1 = seq;
  // The jab falls into the pause at the enemy, from 0.5 s to 0.6 s, and the hit below lands as it
  // ends. These tweens are kept in members because Damage has to kill them.
  tween1 = DOMoveX(me, -0.1f, 0.1f)->SetRelative()->SetDelay(0.5f);
  tween2 = DORotate(me, {0, 0, 5}, 0.1f)->SetRelative()->SetDelay(0.5f)->SetLoops(2, LoopType::Yoyo);

  // The hit is settled now, before the strike: skills that start or end meanwhile do not change it.
  BigInteger damage = atk;
  // The value is in hundredths of a percent: 5000 lifts a damage of 1000 to 1500. A critical hit
  // multiplies this raised amount, so a scale of 3 makes it 4500.
  if (InEffect(SkillManager::SKILL_ORVA)) damage = damage + damage * SkillAtk(SkillManager::SKILL_ORVA) / 10000;
  int bonus = 0;
  // Here the value becomes whole percentage points of critical chance: 1250 adds 12.
  if (InEffect(SkillManager::SKILL_MUNO))
    bonus = static_cast<int>(BigInteger(SkillAtk(SkillManager::SKILL_MUNO) / 100).get_si());
  const bool critical = CommonManager::GetRandom(cri_percent + bonus, 100);
  std::string se;
  if (critical) {
    damage = damage * cri_scale;
    se = "se_attack_cri";
  } else {
    se = "se_attack" + std::to_string(CommonManager::GetRandomRange(1, 3, -1));
  }
  co_await Wait(0.6f);

  // Read at the strike, so the hit follows the unit's actual place, one unit to its left.
  const Vector3 at = me->position();
  const Vector2 hit{at.x - 1, at.y};
  if (EnemyField* field = EnemyField::Current()) field->DamageEnemy(damage, hit, critical, false, 0, false);
  if (EffectAttack()) {
    const PoolItem effect = critical                      ? PoolItem::e_lightning_hit_1
                            : CommonManager::GetRandom(1, 2) ? PoolItem::punch_1
                                                           : PoolItem::punch_2;
    PoolExtensions::GetInstance(effect, {hit.x, hit.y, 0}, 0.5f);
  }
  AudioManager::Se(se);
  co_await Wait(0.2f);

  DOScale(picture, Vector3{1.05f, 0.95f, 1}, 0.05f)->SetLoops(2, LoopType::Yoyo);
  co_await Wait(0.1f);
  // The waits since the lunge began add up to 0.9 s, so the unit turns idle as it lands at its new
  // spot.
  type = TYPE_IDLE;
}

void ScriptPlayer::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject()) return;
  const std::string& tag = other->gameObject()->tag;
  if (type == TYPE_DAMAGE) {
    // A finger on a unit that is down gets it back up; nothing else reaches it.
    if (tag != "Tap") return;
    AudioManager::Se("se_heal");
    if (EffectHeal()) PoolExtensions::GetInstance(PoolItem::_2D_PickItem_03, transform()->position(), 1.0f);
    Heal();
  } else if (tag == "Enemy") {
    // Reached from both idle and attacking, so touching the enemy in its own lunge can also bring
    // a unit down.
    Damage();
  }
}

void ScriptPlayer::Damage() {
  if (attack_routine.running()) {
    // A hit that had not been struck yet is lost.
    StopCoroutine(attack_routine);
    // Left running, the lunge would pull the unit along against the knockback jump below.
    KillTween(sequence1);
    KillTween(tween1);
    KillTween(tween2);
  }
  attack_routine = RoutineHandle();
  type = TYPE_DAMAGE;
  AudioManager::Se("se_damage");
  if (EffectHeal()) PoolExtensions::GetInstance(PoolItem::e_fire_hit_1, transform()->position(), 0.5f);
  DOJump(transform(), {0.2f, 0, 0}, 0.3f, 1, 0.3f)->SetRelative();
  transform()->SetAsFirstSibling();  // lies behind the ones still standing
  if (image_chara) DOFade(image_chara.get(), 0.5f, 0.3f);
  // An absolute angle, so a tilt left over from the broken-off jab does not add to it.
  DORotate(transform(), {0, 0, -90}, 0.3f);
  damage_rest = GameRandom::Range(5.0f, 15.0f);
}

void ScriptPlayer::Heal() {
  // Makes a call on a standing unit harmless, which StopRoutine relies on.
  if (type != TYPE_DAMAGE) return;
  // A relative jump of zero distance: the unit hops up where it lies.
  DOJump(transform(), {0, 0, 0}, 0.3f, 1, 0.3f)->SetRelative();
  if (image_chara) DOFade(image_chara.get(), 1, 0.3f);
  DORotate(transform(), {0, 0, 0}, 0.3f);
  // The attack countdown was not touched while the unit lay down and goes on from where it stood.
  // An attack that was broken off is not repeated, since its period had already been added.
  type = TYPE_IDLE;
  damage_rest = 0;
}

void ScriptPlayer::SetStop(bool val, bool jump) {
  // Holds only the countdowns in Step; an attack already under way still runs to its end and
  // strikes.
  is_stop = val;
  if (val && jump) StartCoroutine(StopRoutine());
}

Routine ScriptPlayer::StopRoutine() {
  Heal();
  co_await Wait(GameRandom::Range(3.0f, 4.0f));
  // Contact with the enemy still counts during the hold, so a unit may have fallen again in the
  // wait, and Step would not raise it.
  Heal();
  // Cheers while the field is held still.
  while (is_stop) {
    // The flag is checked once per second, so the cheering ends at the first check after the hold
    // is lifted. If it is lifted during the first wait, there is none.
    TransformExtension::Jump(transform(), 30, 1.2f, 0.8f);
    co_await Wait(1.0f);
  }
}
