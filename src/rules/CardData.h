// One card of the collection: a boss picture, how often that boss fell, its rarity and the gold bonus it
// grants. The card row on screen draws from this record and is told to redraw through `on_redraw`.
#pragma once

#include <functional>
#include <string>

#include "engine/render/Sprite.h"

class CardData {
 public:
  static constexpr int RARE_MAX = 6;

  // Rarity 1..6: letter "E" … "S", background and frame pictures, base percent; outside 1..6 empty/0.
  static int GetRarePercent(int rare);
  static std::string GetRareString(int rare);
  static std::string GetBackPath(int rare);  // "Image/Card/gray" …; empty outside 1..6
  static std::string GetRarePath(int rare);  // "Image/Card/rare_gray" …; empty outside 1..6
  // base + (count − 1) × (base div 10) for count > 1, otherwise base.
  static int CalcPercent(int rare, int count);

  CardData() = default;
  CardData(std::string name, SpritePtr sprite, int count, int rare);

  // val > 0: adds saved defeats (nothing written). val = 0: one defeat, written to the save database
  // (a first defeat inserts the card's row and sets the new mark).
  void Add(int val);
  void UpdateData();  // recomputes `percent`
  void UpdateGUI();   // asks the card's row to redraw

  const std::string& GetName() const { return name; }
  const SpritePtr& GetSprite() const { return sprite; }
  int GetCount() const { return count; }
  int GetRare() const { return rare; }
  int GetPercent() const { return percent; }
  // Returns the new mark and clears it.
  bool GetNew();
  bool PeekNew() const { return new_flag; }
  SpritePtr GetBack() const;      // background picture of the rarity, or none
  SpritePtr GetRareFrame() const; // rarity frame picture, or none
  std::string GetRareString() const { return GetRareString(rare); }

  std::string name;
  SpritePtr sprite;
  int count = 0;
  int rare = 0;
  int percent = 0;
  bool new_flag = false;
  // Set by the card's row on screen; called by UpdateGUI.
  std::function<void()> on_redraw;
};
