// Owns the roster: the 110 characters' names and small pictures, the owned characters' units in display
// order, the gold of every level, the all-level-up command, the play screen's totals (DPS, sum of levels)
// and the attack range that sizes the characters' damage numbers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "save/DataBaseManager.h"
#include "engine/render/Sprite.h"
#include "rules/CharactorUnit.h"
#include "rules/LevelCostTable.h"

class CharactorManager : public SingletonBehaviour<CharactorManager> {
 public:
  static constexpr int MAX_CHARA = 110;
  static constexpr int LEVEL_MAX = 9999;
  static constexpr const char* SHEET = "Image/kiridot";

  // Builds the tables, loads pictures, names and the owned characters, then keeps this instance.
  void Awake() override;
  void Init();

  // The names file: line n is character n's name. A missing file or missing lines leave empty names
  // and say so in the log.
  static std::vector<std::string> LoadNames(const std::string& path);
  static std::string NamesPath();  // <assets>/names/charactors.txt

  std::string GetName(int no) const;     // empty for a number outside 1..110
  SpritePtr GetSprite(int no) const;     // "kiridot_" + (no − 1), or none
  // Gold to raise a character from `level` by `range` levels.
  BigInteger GetLevelUpGold(int level, int range) const { return level_up_list.Sum(level, range); }

  void AddPlayer(CharactorUnit* unit);
  const std::vector<CharactorUnit*>& GetPlayerList() const { return player_list; }
  CharactorUnit* GetPlayerData(int no) const;
  // Favourites first, then ascending character number.
  void Sort();
  void UpdateTargetList();
  const std::vector<CharactorUnit*>& GetTargetList() const { return target_list; }

  void SetAtk(const BigInteger& val);
  int GetFontSize(const BigInteger& atk) const;
  const BigInteger& GetMaxAtk() const { return max_atk; }
  const BigInteger& GetMinAtk() const { return min_atk; }

  void CalcDPS();
  const BigInteger& GetDPS() const { return dps; }
  int GetAllLevel() const { return all_level; }

  // Every target gets the same share of the gold (what one leaves does not pass to another) and buys
  // levels up to 9999; the gold and the levels are saved in one statement each, in the frame's commit
  // (DataBaseManager::SaveWithFrame). True if any character gained a level.
  bool AllLevelUp();

  int GetPrevNo(int no) const;
  int GetNextNo(int no) const;
  void ResetCharactorAll();
  void StopCharactor(bool stop, bool jump);
  void HealCharactor();

  const LevelCostTable& GetLevelUpList() const { return level_up_list; }
  const std::vector<std::string>& GetNameList() const { return name_list; }
  void SetNameList(std::vector<std::string> names) { name_list = std::move(names); }
  void SetSprites(std::vector<SpritePtr> list) {
    sprites = std::move(list);
    sprite_index.clear();
  }

  // The units of the saved characters are made by the play screen's field (Services::chara_stage);
  // without it the saved characters are not loaded, gold is taken from the player state directly and
  // there is nothing to redraw.

 private:
  int IndexOf(int no) const;

  std::vector<SpritePtr> sprites;
  // Character number → its picture, worked out from `sprites` on first use (empty: not yet).
  mutable std::vector<SpritePtr> sprite_index;
  std::vector<std::string> name_list;
  std::vector<CharactorUnit*> player_list;
  std::vector<CharactorUnit*> target_list;
  LevelCostTable level_up_list;
  BigInteger max_atk{5};
  BigInteger min_atk{0};
  BigInteger dps{0};
  int all_level = 0;
};
