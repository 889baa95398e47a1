// What the skill manager needs of one skill button on the play field (skills 1..7): the button owns the
// skill's effect and cool-down timers; the manager reads them and restarts or clears them.
#pragma once

class SkillButtonView {
 public:
  virtual ~SkillButtonView() = default;
  // (Re)starts the button: effect dropped, stored cool-down read back, available when `init`.
  virtual void Init(bool init) = 0;
  virtual bool GetSkill() const = 0;  // effect time left
  virtual bool GetCool() const = 0;   // not in effect and still cooling down
  // Clears the cool-down (stored as the smallest date-time); the button is ready at once.
  virtual void SkillReset() = 0;
};
