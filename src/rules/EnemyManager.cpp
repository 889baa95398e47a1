/*
 * Prepares the enemy and boss pictures, sets the hit points of a floor, draws the next enemy or
 * boss, and keeps a card with a defeat count for each boss picture. SetPictures lays the six boss
 * folders end to end and marks in rare_list where each ends; the draws by rarity and RareOf rely
 * on those marks. CreateBossList makes the cards in the same order, so one index fits both lists.
 * It must run after the pictures are set and before GetBoss or AddEnemy can find a card.
 */
#include "rules/EnemyManager.h"


#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/Services.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Resources.h"
#include "rules/PowerTerm.h"
#include "rules/RulesStage.h"
#include "rules/RuleRandom.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "save/SqliteException.h"

std::string EnemyManager::BossFolder(int rare) { return "Image/Boss/" + std::to_string(rare) + "/"; }

BigInteger EnemyManager::CalcHp(int floor) {
  // The product is taken in 64 bits, so a large floor cannot overflow an int.
  BigInteger hp = BigFromInt(static_cast<std::int64_t>(floor) * 10) +
                  PowerTerm::Truncated(1.02, static_cast<double>(floor), 20.0);
  // The hundredth floor is tested first because it is also a tenth one. Floor 10 has 100 + 24 =
  // 124 before this step and 1240 after it.
  if (floor % 100 == 0)
    hp *= 50;  // a great boss
  else if (floor % 10 == 0)
    hp *= 10;  // a boss
  return hp;
}

std::string EnemyManager::NormalizeName(const std::string& text) { return DataBaseManager::NormalizeName(text); }

void EnemyManager::Awake() {
  LoadPictures();
  KeepIfSingle();
}

std::string EnemyManager::NamesPath(int rare) {
  std::string dir = Application::assetsPath() + "/names/";
  return rare == 0 ? dir + "enemies.txt" : dir + "bosses_" + std::to_string(rare) + ".txt";
}

std::vector<SpritePtr> EnemyManager::Named(const std::vector<SpritePtr>& pictures, const std::string& names_path) {
  std::vector<std::string> names;
  std::ifstream in(names_path);
  const bool readable = in.is_open();
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names.push_back(line);
  }
  if (!readable) Log::Warning("EnemyManager: cannot read the names " + names_path + "; the pictures keep their file names");
  std::vector<SpritePtr> out;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // A missing picture is skipped while i still advances, so the later pictures keep the names on
    // their own lines.
    if (!pictures[i]) continue;
    // A copy: the loaded picture itself stays as the resources hold it.
    auto named = std::make_shared<Sprite>(*pictures[i]);
    if (i < names.size() && !names[i].empty()) named->name = names[i];
    out.push_back(std::move(named));
  }
  if (readable && names.size() < pictures.size())
    Log::Warning("EnemyManager: " + names_path + " names " + std::to_string(names.size()) + " of " +
                 std::to_string(pictures.size()) + " pictures");
  return out;
}

void EnemyManager::LoadPictures() {
  // Pictures come in file order; line n of the folder's names file is the n-th picture's name.
  std::array<std::vector<SpritePtr>, RARE_MAX> bosses;
  for (int r = 1; r <= RARE_MAX; ++r) bosses[r - 1] = Named(Resources::LoadAllSprites(BossFolder(r)), NamesPath(r));
  SetPictures(Named(Resources::LoadAllSprites(ENEMY_FOLDER), NamesPath(0)), bosses);
}

void EnemyManager::SetPictures(std::vector<SpritePtr> enemies,
                               const std::array<std::vector<SpritePtr>, RARE_MAX>& bosses) {
  std::erase(enemies, nullptr);
  enemy_list = std::move(enemies);
  sprite_list.clear();
  // The index runs on across the folders: 3 pictures in the first and 2 in the second make
  // rare_list begin with 2, 4. An empty folder repeats the mark before it, or holds −1 when
  // nothing came before.
  int index = -1;
  for (int r = 0; r < RARE_MAX; ++r) {
    for (const SpritePtr& s : bosses[r]) {
      if (!s) continue;
      // A copy under the normalized name: the loaded picture itself stays as the resources hold it.
      auto named = std::make_shared<Sprite>(*s);
      named->name = NormalizeName(s->name);
      sprite_list.push_back(std::move(named));
      ++index;
    }
    rare_list[r] = index;
  }
  if (enemy_list.size() < 2) Log::Warning("EnemyManager: fewer than two pictures in " + std::string(ENEMY_FOLDER));
  if (rare_list[0] < 1) Log::Warning("EnemyManager: fewer than two pictures in " + BossFolder(1));
}

void EnemyManager::SetData(int floor) {
  hp = CalcHp(floor);
  max_hp = hp;
}

void EnemyManager::StoreEnemyNo(int no) {
  if (auto* db = DataBaseManager::Instance()) db->SetData("ENEMYNO", BigFromInt(no));
}

SpritePtr EnemyManager::GetSprite(int no) {
  int size = static_cast<int>(enemy_list.size());
  if (no >= 0 && no < size) return enemy_list[no];
  if (size == 0) return nullptr;
  if (no >= size) Log::Warning("EnemyManager: saved enemy " + std::to_string(no) + " has no picture; drawing another");
  no = RuleRandom::GetRandomRange(0, size - 1, pre_no);
  StoreEnemyNo(no);
  pre_no = no;
  return enemy_list[no];
}

CardData* EnemyManager::GetBoss(int no) {
  int floor = 1;
  if (no < 0)
    if (auto* dm = DataManager::Instance()) floor = dm->GetFloor();
  return GetBoss(no, floor);
}

CardData* EnemyManager::GetBoss(int no, int floor) {
  int size = static_cast<int>(boss_list.size());
  if (no >= size) return nullptr;
  if (no < 0) {
    // Every 200 floors one more rarity joins the pool, up to all six from floor 1010.
    int k = std::clamp((floor - 1) / 200, 0, RARE_MAX - 1);
    // Floor 200 gives k = 0 and floor 201 gives k = 1, so from there the second folder is in the
    // draw. The smaller of the two bounds keeps the draw inside the cards that exist; with no
    // cards it is −1 and nothing is drawn.
    int last = std::min(rare_list[k], size - 1);
    if (last < 0) return nullptr;
    no = RuleRandom::GetRandomRange(0, last, boss_no);
    StoreEnemyNo(no);
  }
  // A boss asked for by number is remembered too, so the next draw avoids it.
  boss_no = no;
  return boss_list[no].get();
}

SpritePtr EnemyManager::GetBossRandomSprite() {
  if (sprite_list.empty()) return nullptr;
  return sprite_list[RuleRandom::Range(0, static_cast<int>(sprite_list.size()))];
}

SpritePtr EnemyManager::GetTenseiSprite(int val) {
  int k = val <= 600 ? 2 : val <= 800 ? 3 : 4;
  int last = std::min(rare_list[k], static_cast<int>(sprite_list.size()) - 1);
  if (last < 0) return nullptr;
  // The card list holds the same pictures in the same order; the list of pictures is there before it.
  return sprite_list[RuleRandom::Range(0, last + 1)];
}

int EnemyManager::RareOf(int index) const {
  // The marks never fall from one rarity to the next, so the first that reaches the index names
  // its folder. An empty folder shares the mark before it and is passed over. With marks 2, 4,
  // index 3 gives rarity 2.
  for (int r = 1; r <= RARE_MAX; ++r)
    if (rare_list[r - 1] >= index) return r;
  return 0;
}

void EnemyManager::CreateBossList(Transform* container) {
  // This destroys the old cards, so pointers from an earlier GetBoss or FindCard must not be used
  // afterwards.
  boss_list.clear();
  for (int i = 0; i < static_cast<int>(sprite_list.size()); ++i) {
    const SpritePtr& s = sprite_list[i];
    boss_list.push_back(std::make_unique<CardData>(s->name, s, 0, RareOf(i)));
    if (ICardRows* rows = Services::Get().card_rows) rows->CreateRow(container, *boss_list.back());
  }
  // The saved counts have to be in the cards before UpdateCardData sums them.
  AddSavedCounts();
  UpdateCardData();
  if (auto* dm = DataManager::Instance()) dm->CalcBaseGold();
}

void EnemyManager::UpdateBossList() {
  for (auto& card : boss_list) card->UpdateGUI();
}

std::string EnemyManager::MatchKey(const std::string& name) {
  // A second normalization turns a FULLWIDTH TILDE into "~"; from then on the text no longer changes.
  return NormalizeName(NormalizeName(name));
}

CardData* EnemyManager::FindCard(const std::string& name) const {
  std::string key = MatchKey(name);
  for (auto& c : boss_list)
    if (MatchKey(c->GetName()) == key) return c.get();
  return nullptr;
}

void EnemyManager::AddSavedCounts() {
  auto* db = DataBaseManager::Instance();
  if (!db) return;
  try {
    // Rows with a count of 0 must not reach Add, which takes 0 as a new defeat and would write it
    // to the save.
    for (const auto& row : db->GetEnemyList())
      if (row.count > 0)
        if (CardData* card = FindCard(row.name)) card->Add(row.count);  // rows without a card are skipped
  } catch (const SqliteException& e) {
    Log::Error(std::string("EnemyManager: the saved defeat counts could not be read: ") + e.what());
  }
}

CardData* EnemyManager::AddEnemy(const std::string& name) {
  CardData* card = FindCard(name);
  if (!card) return nullptr;
  // The 0 asks for one new defeat, which Add also saves; the totals are then summed again.
  card->Add(0);
  UpdateCardData();
  return card;
}

void EnemyManager::UpdateCardData() {
  card_all_count = 0;
  card_count = 0;
  card_percent = 0;
  for (auto& c : boss_list) {
    // A card without defeats still holds its base percent, so it must be skipped or it would raise
    // the bonus. Cards of 39 and 10 percent with 4 and 1 defeats give 2 cards, 49 percent and 5
    // defeats.
    if (c->GetCount() <= 0) continue;
    card_count += 1;
    card_percent += c->GetPercent();
    card_all_count += c->GetCount();
  }
}
