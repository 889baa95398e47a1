// What the rules ask of the play screen above them: the character units on the field, the card rows of
// the card panel, and what firing a skill shows and sounds. The play screen implements them; app/ puts
// them into Services.
#pragma once

#include <functional>
#include <string>

#include "core/BigInteger.h"
#include "engine/core/Math.h"
#include "save/DataBaseManager.h"

class CardData;
class CharactorUnit;
class GameObject;
class SkillManager;
class Transform;

class ICharaStage {
 public:
  virtual ~ICharaStage() = default;
  // The unit of one saved character on the field (nullptr when it could not be made).
  virtual CharactorUnit* CreateUnit(const DataBaseManager::CharaRow& row) = 0;
  // Takes gold at once, with its counter.
  virtual void SpendGold(const BigInteger& total) = 0;
  virtual void RedrawTotals() = 0;
};

class ICardRows {
 public:
  virtual ~ICardRows() = default;
  // A row for `card` under `container`; the row draws from the card.
  virtual void CreateRow(Transform* container, CardData& card) = 0;
};

class ISkillStage {
 public:
  virtual ~ISkillStage() = default;
  // Hands the manager the skill buttons and rows of the screen being built.
  virtual void Attach(SkillManager& sm) = 0;
  // A cut-in from the pool, placed last under the front layer and started for the skill.
  virtual GameObject* TakeCutin(int skill) = 0;
  // A pool effect at a world position, released after `lifetime` seconds.
  virtual GameObject* TakeEffect(const std::string& entry, Vector3 pos, float lifetime) = 0;
  virtual void PlaySe(const std::string& name) = 0;
  virtual void PlayVoice(const std::string& name) = 0;
  // The play screen's single damage path: value, world point, critical, tap, font size, combo.
  virtual void DamageEnemy(const BigInteger& val, Vector2 pos, bool cri, bool tap, int font, bool combo) = 0;
  // A knife from the pool, launched from slot 0..3.
  virtual void TakeKnife(int slot) = 0;
  // Redraw the tap attack text.
  virtual void RedrawTap() = 0;
  // Runs `fn` after `delay` seconds of game time (real time when `ignore_time_scale`).
  virtual void After(float delay, std::function<void()> fn, bool ignore_time_scale) = 0;
};
