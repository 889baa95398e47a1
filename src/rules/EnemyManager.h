// Owns the enemy on the field (its hit points), the pictures enemies and bosses are drawn from, the choice of
// the next enemy or boss, and the card collection (one card per boss picture, with its defeat count and the
// gold bonus of all owned cards).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/render/Sprite.h"
#include "rules/CardData.h"

class EnemyManager : public SingletonBehaviour<EnemyManager> {
 public:
  static constexpr int RARE_MAX = 6;
  static constexpr const char* ENEMY_FOLDER = "Image/Enemy/";
  // "Image/Boss/1/" … "Image/Boss/6/"
  static std::string BossFolder(int rare);

  // Hit points of an enemy of `floor`: floor × 10 + 1.02^floor × 20 truncated; a boss floor ten times
  // that, a great boss floor (every hundredth) fifty times. Keeps growing past the double range.
  static BigInteger CalcHp(int floor);
  // Unicode form KC, then WAVE DASH (U+301C) → FULLWIDTH TILDE (U+FF5E). Empty or undecodable text is
  // returned unchanged.
  static std::string NormalizeName(const std::string& text);

  // Loads the pictures, then keeps this instance (a second one removes itself).
  void Awake() override;

  // The pictures: ordinary enemies, then the six boss folders in rarity order, named from the names files
  // (<assets>/names/enemies.txt, bosses_1.txt … bosses_6.txt). Loading calls SetPictures; tests give
  // their own pictures.
  void LoadPictures();
  static std::string NamesPath(int rare);  // rare 0: the ordinary enemies
  // Copies of the pictures, the n-th named by line n of the file (a missing line keeps the file name).
  static std::vector<SpritePtr> Named(const std::vector<SpritePtr>& pictures, const std::string& names_path);
  void SetPictures(std::vector<SpritePtr> enemies, const std::array<std::vector<SpritePtr>, RARE_MAX>& bosses);

  void SetData(int floor);
  void SetHp(const BigInteger& value) { hp = value; }
  const BigInteger& GetHp() const { return hp; }
  const BigInteger& GetMaxHp() const { return max_hp; }
  // Hit points may go below 0 here; the play screen decides what a kill is.
  void Damage(const BigInteger& val) { hp -= val; }

  // no ≥ 0: that ordinary picture (a resumed game). no < 0: a new one at random, never the previous one,
  // stored as the save's ENEMYNO. A stored index past the end also draws a new one. None if there are none.
  SpritePtr GetSprite(int no);
  // no at or past the end: none. no < 0: a new boss for the current floor's rarity window, never the
  // previous one, stored as ENEMYNO.
  CardData* GetBoss(int no);
  CardData* GetBoss(int no, int floor);  // the same with the floor given
  SpritePtr GetBossRandomSprite();
  // A boss picture for the tensei card: rarities 1–3 up to floor 600, 1–4 up to 800, 1–5 above.
  SpritePtr GetTenseiSprite(int val);

  // Builds one card per boss picture (a card row under `container` for each, when the card panel has said
  // how to make one), adds the saved defeat counts, the totals, and the player's gold bases.
  void CreateBossList(Transform* container = nullptr);
  void UpdateBossList();
  // One defeat of the boss with that picture name: the card, or none when no card has that name.
  CardData* AddEnemy(const std::string& name);
  // The card of that name (nullptr if none), its count untouched.
  CardData* FindCard(const std::string& name) const;
  void UpdateCardData();

  int GetCardCount() const { return card_count; }
  int GetCardAllCount() const { return card_all_count; }
  int GetCardPercent() const { return card_percent; }
  int GetCardMax() const { return rare_list[RARE_MAX - 1] + 1; }

  const std::vector<SpritePtr>& GetEnemyList() const { return enemy_list; }
  const std::vector<SpritePtr>& GetSpriteList() const { return sprite_list; }
  const std::vector<std::unique_ptr<CardData>>& GetBossList() const { return boss_list; }
  const std::array<int, RARE_MAX>& GetRareList() const { return rare_list; }
  int GetPreNo() const { return pre_no; }
  int GetBossNo() const { return boss_no; }
  void SetPreNo(int no) { pre_no = no; }
  void SetBossNo(int no) { boss_no = no; }

  // CreateBossList makes a card row for each card through Services::card_rows (the card panel).

 private:
  // Rarity of the picture at `index` of sprite_list: the first folder whose last index reaches it.
  int RareOf(int index) const;
  static void StoreEnemyNo(int no);
  // Names are compared in the form a further normalization no longer changes, on both sides, so a boss
  // whose name holds a WAVE DASH still finds its card.
  static std::string MatchKey(const std::string& name);
  void AddSavedCounts();

  BigInteger hp;
  BigInteger max_hp;
  std::vector<SpritePtr> enemy_list;
  std::vector<SpritePtr> sprite_list;
  std::vector<std::unique_ptr<CardData>> boss_list;
  int pre_no = -1;
  int boss_no = -1;
  std::array<int, RARE_MAX> rare_list{-1, -1, -1, -1, -1, -1};
  int card_all_count = 0;
  int card_count = 0;
  int card_percent = 0;
};
