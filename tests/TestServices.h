// Stand-ins for the game's services that a test fills with what it wants to see or answer; Use() puts
// one into Services for the test (the fixtures put every slot back with Services::Reset()).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Services.h"
#include "rules/RulesStage.h"
#include "save/DataManager.h"

// Each override checks its function before calling it, so a test fills in only what it cares
// about. With read unset every key looks as if nothing was stored; with write unset the value is
// dropped.
class TestVolumes : public IVolumeStore {
 public:
  std::function<std::optional<int>(const std::string&)> read;
  std::function<void(const std::string&, int)> write;
  std::optional<int> Read(const std::string& key) override { return read ? read(key) : std::nullopt; }
  void Write(const std::string& key, int value) override {
    if (write) write(key, value);
  }
  // The slot receives this object's own address, so the object must stay alive until the slot is
  // reset or replaced. Returning itself lets the call be chained.
  TestVolumes& Use() {
    Services::Get().volumes = this;
    return *this;
  }
};

class TestRules : public IRunRules {
 public:
  std::function<int()> card_percent;
  std::function<bool(int)> skill_in_effect;
  std::function<BigInteger(int)> skill_atk;
  std::function<BigInteger()> enemy_hp;
  std::function<void()> reset_charactors, reset_skills;
  int CardPercent() override { return card_percent ? card_percent() : 0; }
  // The && tests the function first, so an unset one answers false instead of being called empty.
  bool SkillInEffect(int s) override { return skill_in_effect && skill_in_effect(s); }
  BigInteger SkillAtk(int s) override { return skill_atk ? skill_atk(s) : BigInteger(0); }
  // Unset means no enemy HP at all, which differs from a function returning BigInteger(0): that
  // one gives a filled optional holding zero.
  std::optional<BigInteger> EnemyHp() override {
    if (!enemy_hp) return std::nullopt;
    return enemy_hp();
  }
  void ResetCharactors() override {
    if (reset_charactors) reset_charactors();
  }
  void ResetSkills() override {
    if (reset_skills) reset_skills();
  }
  TestRules& Use() {
    Services::Get().rules = this;
    return *this;
  }
};

// Handlers are independent: a test may watch floor_score alone, and the other events pass without
// effect.
class TestEvents : public IRunEvents {
 public:
  std::function<void()> combo_changed;
  std::function<void(int)> floor_score, tensei_score;
  void ComboChanged() override {
    if (combo_changed) combo_changed();
  }
  void FloorScore(int f) override {
    if (floor_score) floor_score(f);
  }
  void TenseiScore(int t) override {
    if (tensei_score) tensei_score(t);
  }
  TestEvents& Use() {
    Services::Get().events = this;
    return *this;
  }
};

class TestEffects : public IEffects {
 public:
  std::function<void(const std::string&, Vector3, float)> spawn;
  std::function<Text*()> take_notice;
  std::function<void(Text*)> release_notice;
  void Spawn(const std::string& n, Vector3 p, float l) override {
    if (spawn) spawn(n, p, l);
  }
  // Unset, the caller gets a null notice; a test that needs one on screen must supply the Text
  // itself.
  Text* TakeNotice() override { return take_notice ? take_notice() : nullptr; }
  void ReleaseNotice(Text* t) override {
    if (release_notice) release_notice(t);
  }
  TestEffects& Use() {
    Services::Get().effects = this;
    return *this;
  }
};

class TestLayers : public IScreenLayers {
 public:
  // A plain pointer read at every FrontLayer() call, so a test can change it after Use() and the
  // next call sees the new layer.
  Transform* front = nullptr;
  Transform* FrontLayer() override { return front; }
  TestLayers& Use() {
    Services::Get().layers = this;
    return *this;
  }
};

class TestCharaStage : public ICharaStage {
 public:
  std::function<CharactorUnit*(const DataBaseManager::CharaRow&)> make_unit;
  std::function<void(const BigInteger&)> take_gold;
  std::function<void()> totals_redrawn;
  CharactorUnit* CreateUnit(const DataBaseManager::CharaRow& row) override {
    return make_unit ? make_unit(row) : nullptr;
  }
  // Unset, the gold is taken from the player state as the game's field does without a counter.
  void SpendGold(const BigInteger& total) override {
    // A set take_gold replaces the deduction: the player's gold stays as it was unless the handler
    // lowers it. Otherwise a total of 500 becomes AddGold(-500), and without a DataManager nothing
    // is taken.
    if (take_gold) take_gold(total);
    else if (DataManager* dm = DataManager::Current()) dm->AddGold(-total);
  }
  void RedrawTotals() override {
    if (totals_redrawn) totals_redrawn();
  }
  TestCharaStage& Use() {
    Services::Get().chara_stage = this;
    return *this;
  }
};

class TestCardRows : public ICardRows {
 public:
  std::function<void(Transform*, CardData&)> create_row;
  // The card arrives by reference, so what the handler changes in it is changed in the caller's
  // card too.
  void CreateRow(Transform* c, CardData& card) override {
    if (create_row) create_row(c, card);
  }
  TestCardRows& Use() {
    Services::Get().card_rows = this;
    return *this;
  }
};
