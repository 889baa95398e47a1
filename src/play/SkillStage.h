// Connects the skill manager to the play screen when it starts: hands it the skill buttons and skill rows
// found in the play layout, and fills its stage with the pool's cut-ins and effects, the audio manager's
// sounds and voices, and the play screen's damage path and tap text. The knife actor adds its thrower on
// top (ScriptKnife::InstallThrower).
#pragma once

class SkillManager;

class SkillStage {
 public:
  // For SkillManager::attach_views.
  static void Attach(SkillManager& sm);
};
