// What the skill manager needs of one skill row of the skill tab (skills 0..7).
#pragma once

class SkillRowView {
 public:
  virtual ~SkillRowView() = default;
  virtual void Init() = 0;        // fixed texts, cover, then a redraw
  virtual void UpdateData() = 0;  // level, strength, cost and buttons
  virtual void Unlock() = 0;      // uncovers the row once the tap skill is high enough
};
