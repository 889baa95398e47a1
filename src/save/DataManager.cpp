/*
 * Keeps the player's state in memory, fills it from the save's Main row in Init, and passes
 * changes on to the database and to the rules and events in Services. Most setters change the
 * field first and then write it at once if a database instance exists, while AddFloor, AddGold,
 * AddEnemy and SetBestFloor change memory only. Gold per kill is built in stages: CalcDefaultGold
 * gives the floor's amount, CalcBaseGold adds the card bonus, and GetGetGold adds the skill bonus
 * when asked. Init leaves the first two amounts untouched, so CalcBaseGold has to run after
 * loading before GetGetGold reflects the loaded floor.
 */
#include "save/DataManager.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/Services.h"
#include "engine/core/Log.h"
#include "save/DataBaseManager.h"
#include "save/SqliteException.h"

namespace {
// May be null, so callers test the result before using it.
DataBaseManager* Db() { return DataBaseManager::Instance(); }

// Counters that add up over a run stop at the largest int instead of wrapping to a negative.
int AddCapped(int value, int add, int most = INT_MAX) {
  // The sum is taken in 64 bits because overflowing an int addition is undefined in C++. With most
  // = 1000000, 999999 + 5 gives 1000000.
  const long long sum = static_cast<long long>(value) + add;
  if (sum > most) return most;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// Characters in a UTF-8 text (bytes that do not continue a sequence).
std::size_t CharacterCount(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx, so only the first byte of each sequence counts: the
  // three bytes E3 81 82 are one character.
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// 1.02^(floor / 1.2) with the very operands of the double formula (the double nearest 1.02 and the
// double quotient), evaluated with enough bits to give every digit of its whole part.
BigInteger PowerBeyondDouble(int floor) {
  const double exponent = floor / 1.2;
  // The whole part of the power needs about exponent * log2(1.02) bits, and 128 more guard the
  // fraction. For floor 43012 that is 1024 + 128 = 1152 bits.
  const auto bits = static_cast<mpfr_prec_t>(exponent * std::log2(1.02)) + 128;
  mpfr_t base, power;
  mpfr_init2(base, 64);
  mpfr_init2(power, bits);
  mpfr_set_d(base, 1.02, MPFR_RNDN);  // exact
  mpfr_t e;
  mpfr_init2(e, 64);
  mpfr_set_d(e, exponent, MPFR_RNDN);  // exact
  // Rounding toward zero here and in the conversion below keeps a fraction just under a whole
  // number from being carried up to it.
  mpfr_pow(power, base, e, MPFR_RNDZ);
  BigInteger out;
  mpfr_get_z(out.get_mpz_t(), power, MPFR_RNDZ);
  mpfr_clear(base);
  mpfr_clear(power);
  mpfr_clear(e);
  return out;
}
}  // namespace

void DataManager::Awake() {
  if (!KeepIfSingle()) return;
  Init();
}

// A failure leaves its reason in load_error_, which is what IsLoaded tests. Fields are read one by
// one, so after an exception the earlier ones hold saved values and the later ones their previous
// values; check IsLoaded before relying on them.
void DataManager::Init() {
  load_error_.clear();
  StartCoroutine(PlayTimeCounter());
  DataBaseManager* db = Db();
  if (!db || !db->IsReady()) {
    load_error_ = db ? db->GetErrorText() : "no save database";
    Log::Error("the player state was not loaded: " + load_error_);
  } else if (auto why = db->CheckSave()) {
    // A value the game cannot produce is refused as it stands, never played on or written back.
    load_error_ = *why;
    Log::Error("the player state was not loaded, the save is refused as it stands: " + load_error_);
  } else {
    try {
      floor = db->GetInt("FLOOR");
      best_floor = db->GetInt("BEST_FLOOR");
      tensei = db->GetInt("TENSEI");
      const std::string coin = db->GetString("COIN").value_or("");
      if (auto g = BigParse(coin)) {
        gold = *g;
      } else {
        // Never a silent 0: the next save would write it over the player's gold.
        throw SqliteException("the saved gold \"" + coin.substr(0, 40) + "\" is not a number");
      }
      dia = db->GetInt("DIA");
      total_enemy = db->GetInt("TOTAL_ENEMY");
      total_dia = db->GetInt("TOTAL_DIA");
      login_count = db->GetInt("LOGINCOUNT");
      play_time = db->GetInt("PLAYTIME");
      tutorial = db->GetInt("TUTORIAL");
      review = db->GetInt("REVIEW");
      name = db->GetString("NAME").value_or("");
      ncmb_id = db->GetString("NCMB_ID").value_or("");
      master_id = db->GetString("SUB3").value_or("");
      effect_attack = db->GetInt("EFFECTATTACK");
      effect_coin = db->GetInt("EFFECTCOIN");
      effect_heal = db->GetInt("EFFECTHEAL");
      effect_damage = db->GetInt("EFFECTDAMAGE");
      // SUB1 holds the switch inverted: a stored 0 means on, and anything else means off.
      // SetEffectBoss writes it the same way round.
      effect_boss = db->GetInt("SUB1") == 0 ? 1 : 0;
    } catch (const SqliteException& e) {
      load_error_ = e.what();
      Log::Error("the player state could not be loaded: " + load_error_);
    }
  }
  // Leaderboards need at least three characters; the stored name stays as it is.
  while (CharacterCount(name) < 3) name = " " + name;
  combo = 0;
}

Routine DataManager::PlayTimeCounter() {
  while (true) {
    // The wait comes first, so a second is counted only once it has passed, and without it the
    // loop would never yield.
    co_await Wait(1.0f);
    play_time = AddCapped(play_time, 1);
  }
}

void DataManager::AddFloor(int val) {
  // Keeps the floor within 1 and MAX_FLOOR, so floor 3 with val -10 gives 1. The gold per kill
  // depends on the floor and is recalculated straight after.
  floor = std::max(1, AddCapped(floor, val, DataBaseManager::MAX_FLOOR));
  CalcBaseGold();
}

void DataManager::AddGold(const BigInteger& val) { gold += val; }

void DataManager::AddDia(int val) {
  dia = std::max(0, AddCapped(dia, val));
  // Only gains raise the lifetime total; spending lowers dia, not below 0, and leaves total_dia
  // alone.
  if (val > 0) total_dia = AddCapped(total_dia, val);
  if (auto* db = Db()) db->SetDia(dia, total_dia);
}

void DataManager::AddEnemy(int val) { total_enemy = AddCapped(total_enemy, val); }

void DataManager::AddCombo(int val) { combo += val; }

void DataManager::ResetCombo(bool update) {
  combo = 0;
  if (update) Services::Get().events->ComboChanged();
}

void DataManager::ResetGold() {
  gold = 0;
  CalcBaseGold();
  // Written as text because Init reads COIN through GetString, which raises an exception on a
  // value of the wrong type.
  if (auto* db = Db()) db->SetData("COIN", std::string("0"));
}

void DataManager::SetEffectAttack(int val) {
  effect_attack = val;
  if (auto* db = Db()) db->SetData("EFFECTATTACK", val);
}

void DataManager::SetEffectCoin(int val) {
  effect_coin = val;
  if (auto* db = Db()) db->SetData("EFFECTCOIN", val);
}

void DataManager::SetEffectHeal(int val) {
  effect_heal = val;
  if (auto* db = Db()) db->SetData("EFFECTHEAL", val);
}

void DataManager::SetEffectDamage(int val) {
  effect_damage = val;
  if (auto* db = Db()) db->SetData("EFFECTDAMAGE", val);
}

void DataManager::SetEffectBoss(int val) {
  effect_boss = val;
  if (auto* db = Db()) db->SetData("SUB1", val == 0 ? 1 : 0);
}

void DataManager::SetName(const std::string& text) {
  name = text;
  if (auto* db = Db()) db->SetData("NAME", text);
}

void DataManager::SetNcmbId(const std::string& text) {
  ncmb_id = text;
  if (auto* db = Db()) db->SetData("NCMB_ID", text);
}

void DataManager::SetMasterID(const std::string& text) {
  master_id = text;
  if (auto* db = Db()) db->SetData("SUB3", text);
}

void DataManager::SetLoginCount(int val) {
  login_count = std::max(0, val);
  if (auto* db = Db()) db->SetData("LOGINCOUNT", val);
}

void DataManager::SetTutorial(int val) {
  tutorial = val;
  if (auto* db = Db()) db->SetData("TUTORIAL", val);
}

void DataManager::SetReview() {
  review = 1;
  if (auto* db = Db()) db->SetData("REVIEW", 1);
}

// Takes the current floor without comparing it to the old best, so the caller decides when it is a
// record. The score goes out on every tenth floor from 100: 110 is reported, 115 is not.
void DataManager::SetBestFloor() {
  best_floor = floor;
  if (floor >= 100 && floor % 10 == 0) Services::Get().events->FloorScore(best_floor);
}

void DataManager::SetCheatFlag(int val) { cheat_flag = val; }

// The floor must be back at 1 before CalcBaseGold, which reads it. Gold is not touched here, and
// only the new count is written directly by this method.
void DataManager::Tensei() {
  floor = 1;
  tensei = AddCapped(tensei, 1);
  CalcBaseGold();
  Services::Get().rules->ResetCharactors();
  Services::Get().rules->ResetSkills();
  if (auto* db = Db()) db->SetData("TENSEI", tensei);
  Services::Get().events->TenseiScore(tensei);
}

BigInteger DataManager::CalcDefaultGold(int floor) {
  // int + double is a double sum, truncated toward zero as a whole.
  const double value = static_cast<double>((floor - 1) / 5) + std::pow(1.02, floor / 1.2);
  // Floor 120 gives 23 + 1.02^100, about 30.24, so 30 gold. Once the power overflows to infinity,
  // the sum is made from big integers instead; the first term is whole, so truncating the power
  // alone gives the same result.
  if (std::isfinite(value)) return BigFromDouble(value);
  return BigFromInt((floor - 1) / 5) + PowerBeyondDouble(floor);
}

void DataManager::CalcBaseGold() {
  default_gold = CalcDefaultGold(floor);
  const int card_percent = Services::Get().rules->CardPercent();
  // Multiplying before dividing keeps small bonuses: 30 gold with a 15 percent card bonus adds 450
  // / 100 = 4, giving 34.
  base_gold = default_gold + default_gold * BigFromInt(card_percent) / 100;
}

BigInteger DataManager::GetGetGold() const {
  IRunRules& rules = *Services::Get().rules;
  if (rules.SkillInEffect(SKILL_RISKA)) {
    // The skill's value counts in ten-thousandths, so 5000 on a base of 34 adds 17 and gives 51.
    const BigInteger atk = rules.SkillAtk(SKILL_RISKA);
    return base_gold + base_gold * atk / 10000;
  }
  return base_gold;
}
