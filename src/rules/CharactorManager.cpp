/*
 * Keeps the list of owned characters and runs whatever concerns them as a group: loading,
 * ordering, lookup by number, totals, bulk level-ups, and stop, heal and reset. Init fills the
 * list with units the stage makes from saved rows, and AddPlayer adds later ones; both then sort
 * it and rebuild the target list, which AllLevelUp works from. The lists hold plain pointers, and
 * nothing here deletes a unit. Character numbers start at 1, while the vectors behind them start
 * at 0.
 */
#include "rules/CharactorManager.h"

#include <algorithm>
#include <fstream>

#include "core/Services.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Resources.h"
#include "save/DataManager.h"
#include "rules/RulesStage.h"
#include "save/SqliteException.h"

void CharactorManager::Awake() {
  Init();
  KeepIfSingle();
}

std::string CharactorManager::NamesPath() { return Application::assetsPath() + "/names/charactors.txt"; }

// The result has MAX_CHARA entries even when the file is missing or short, so line n names
// character n and a blank line still uses up a number.
std::vector<std::string> CharactorManager::LoadNames(const std::string& path) {
  std::vector<std::string> names(MAX_CHARA);
  std::ifstream in(path);
  if (!in) {
    Log::Error("CharactorManager: cannot read the character names " + path);
    return names;
  }
  std::string line;
  int n = 0;
  while (n < MAX_CHARA && std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF file on the line, where it would become part of
    // the name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names[n++] = line;
  }
  if (n < MAX_CHARA)
    Log::Error("CharactorManager: " + path + " names " + std::to_string(n) + " of " + std::to_string(MAX_CHARA) +
               " characters; the rest stay nameless");
  return names;
}

void CharactorManager::Init() {
  level_up_list.Build();
  max_atk = 5;
  dps = 0;
  all_level = 0;
  sprites = Resources::LoadAllSprites(SHEET);
  // The index is derived from `sprites`, so it must be emptied whenever the sheet is reloaded, or
  // GetSprite would go on handing out the old pictures.
  sprite_index.clear();
  name_list = LoadNames(NamesPath());
  player_list.clear();
  if (ICharaStage* stage = Services::Get().chara_stage) {
    try {
      if (auto* db = DataBaseManager::Instance())
        for (const auto& row : db->GetCharaList())
          if (CharactorUnit* unit = stage->CreateUnit(row)) player_list.push_back(unit);
    } catch (const SqliteException& e) {
      Log::Error(std::string("CharactorManager: the owned characters could not be loaded: ") + e.what());
    }
  }
  Sort();
  UpdateTargetList();
}

std::string CharactorManager::GetName(int no) const {
  if (no < 1 || no > static_cast<int>(name_list.size())) return "";
  return name_list[no - 1];
}

namespace {
SpritePtr FindSprite(const std::vector<SpritePtr>& sprites, int no) {
  const std::string name = "kiridot_" + std::to_string(no - 1);
  for (const SpritePtr& s : sprites)
    if (s && s->name == name) return s;
  return nullptr;
}
}  // namespace

// The first valid request looks up all the names once; later ones are a plain index. Character 1
// is "kiridot_0", and a picture not found is remembered as null.
SpritePtr CharactorManager::GetSprite(int no) const {
  if (no < 1 || no > MAX_CHARA) return FindSprite(sprites, no);
  if (sprite_index.empty()) {
    sprite_index.reserve(MAX_CHARA + 1);
    // Fills slot 0, so that the character number can serve as the index unshifted.
    sprite_index.push_back(nullptr);
    for (int n = 1; n <= MAX_CHARA; ++n) sprite_index.push_back(FindSprite(sprites, n));
  }
  return sprite_index[static_cast<std::size_t>(no)];
}

void CharactorManager::AddPlayer(CharactorUnit* unit) {
  if (!unit) return;
  player_list.push_back(unit);
  Sort();
  UpdateTargetList();
}

CharactorUnit* CharactorManager::GetPlayerData(int no) const {
  for (CharactorUnit* u : player_list)
    if (u->GetNo() == no) return u;
  return nullptr;
}

// Favorites come first, then ascending numbers. GetPrevNo and GetNextNo step through this order,
// so a changed favorite mark shows there only after another sort.
void CharactorManager::Sort() {
  std::stable_sort(player_list.begin(), player_list.end(), [](const CharactorUnit* a, const CharactorUnit* b) {
    if (a->GetFavorite() != b->GetFavorite()) return a->GetFavorite() > b->GetFavorite();
    return a->GetNo() < b->GetNo();
  });
}

// A snapshot of the target marks: a unit whose mark changes later stays in or out until this runs
// again.
void CharactorManager::UpdateTargetList() {
  target_list.clear();
  for (CharactorUnit* u : player_list)
    if (u->GetTarget() == 1) target_list.push_back(u);
}

// Zero means an end is not set yet. With max 5 and min 0, an attack of 100 moves max to 100, and a
// following 40 becomes min.
void CharactorManager::SetAtk(const BigInteger& val) {
  // Both ends only ever widen: an attack that falls later (tensei) leaves the range as it was.
  if (max_atk == 0 || max_atk < val)
    max_atk = val;
  else if (min_atk == 0 || min_atk > val)
    min_atk = val;
}

int CharactorManager::GetFontSize(const BigInteger& atk) const {
  // Equal ends must be caught first, since the division below would be by zero. With a range of 40
  // to 100, an attack of 70 gives 30 * 30 / 60 = 15.
  if (max_atk == min_atk) return 15;
  if (atk <= min_atk) return 0;
  if (atk >= max_atk) return 30;
  BigInteger extra = (atk - min_atk) * 30 / (max_atk - min_atk);
  return static_cast<int>(extra.get_si());
}

void CharactorManager::CalcDPS() {
  dps = 0;
  all_level = 0;
  for (CharactorUnit* u : player_list) {
    dps += u->GetDPS();
    all_level += u->GetLevel();
  }
}

// Gold is split evenly in whole numbers: 1000 over three targets gives each 333, and what one
// leaves unspent is not passed to the next.
bool CharactorManager::AllLevelUp() {
  if (target_list.empty()) return false;
  auto* dm = DataManager::Instance();
  if (!dm) return false;
  // One share per target, fixed before the first purchase.
  BigInteger budget = dm->GetGold() / static_cast<long>(target_list.size());
  BigInteger total(0);
  std::vector<std::pair<int, int>> raised;
  for (CharactorUnit* u : target_list) {
    LevelCostTable::Purchase p = level_up_list.Buy(u->GetLevel(), budget);
    if (p.gained <= 0) continue;
    u->AddLevel(p.gained, false);
    total += p.spend;
    // Read after AddLevel, so the pair carries the new level to the save.
    raised.emplace_back(u->GetNo(), u->GetLevel());
  }
  if (total > 0) {
    if (ICharaStage* stage = Services::Get().chara_stage)
      stage->SpendGold(total);
    else
      dm->AddGold(-total);
  }
  // Must be taken before `raised` is moved into the save below.
  const bool any = !raised.empty();
  // The gold (saved also when nothing was bought) and the levels it paid for land in one commit, the
  // frame's: the statements are made and run when the frame ends.
  if (auto* db = DataBaseManager::Instance())
    db->SaveWithFrame([db, gold = dm->GetGold(), levels = std::move(raised)] {
      db->SetData("COIN", gold);
      db->SetCharaLevels(levels);
    });
  if (ICharaStage* stage = Services::Get().chara_stage) stage->RedrawTotals();
  return any;
}

int CharactorManager::IndexOf(int no) const {
  for (std::size_t i = 0; i < player_list.size(); ++i)
    if (player_list[i]->GetNo() == no) return static_cast<int>(i);
  return -1;
}

int CharactorManager::GetPrevNo(int no) const {
  int i = IndexOf(no);
  // One test covers both the first character (0) and an unknown number (-1).
  return i > 0 ? player_list[i - 1]->GetNo() : -1;
}

int CharactorManager::GetNextNo(int no) const {
  int i = IndexOf(no);
  return i >= 0 && i + 1 < static_cast<int>(player_list.size()) ? player_list[i + 1]->GetNo() : -1;
}

void CharactorManager::ResetCharactorAll() {
  for (CharactorUnit* u : player_list) u->ResetLevel();
}

void CharactorManager::StopCharactor(bool stop, bool jump) {
  for (CharactorUnit* u : player_list) u->SetStop(stop, jump);
}

void CharactorManager::HealCharactor() {
  for (CharactorUnit* u : player_list) u->Heal();
}
