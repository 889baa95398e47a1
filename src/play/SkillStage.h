// The skill manager's stage on the play screen: hands it the skill buttons and skill rows found in the
// play layout, and shows what a skill does with the pool's cut-ins, effects and knives, the audio
// manager's sounds and voices, and the play screen's damage path and tap text.
#pragma once

#include "rules/RulesStage.h"

class SkillStage : public ISkillStage {
 public:
  void Attach(SkillManager& sm) override;
  GameObject* TakeCutin(int skill) override;
  GameObject* TakeEffect(const std::string& entry, Vector3 pos, float lifetime) override;
  void PlaySe(const std::string& name) override;
  void PlayVoice(const std::string& name) override;
  void DamageEnemy(const BigInteger& val, Vector2 pos, bool cri, bool tap, int font, bool combo) override;
  void TakeKnife(int slot) override;
  void RedrawTap() override;
  void After(float delay, std::function<void()> fn, bool ignore_time_scale) override;
};
