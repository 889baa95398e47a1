/*
 * Turns an ability's kind and rarity into its display name, from a fixed table up to rarity 7 and
 * from the owner's name beyond it.
 */
#include "rules/AbilityData.h"

#include "rules/CharactorManager.h"

namespace {
// Rarities 1..7, kinds ATK, SPEED, CRI_SCALE, CRI_PERCENT.
const char* const NAMES[7][4] = {
    {"グレートソード", "フェザーブーツ", "グレートアクス", "シルバーペンダント"},
    {"バルムンク", "フェアリーシューズ", "フランシスカ", "ホーリーストーン"},
    {"アポカリプス", "ペガサスウィング", "巨人の斧", "クロノスリング"},
    {"七星剣", "忍の地下足袋", "パラシュ", "タリスマン"},
    {"レーヴァテイン", "ヴィーザルの靴", "ヨルムンガルド", "ダークマター"},
    {"エクスカリバー", "スレイプニル", "ミョルニル", "デウスエクスマキナ"},
    {"天穹の剣", "疾風の下駄", "冥府の鎌", "五彩宝珠"},
};
const char* const OWN_SUFFIX[4] = {"の剣", "の靴", "の斧", "の宝玉"};
}  // namespace

std::string AbilityData::NameOf(int kind, int rare, const std::string& owner_name) {
  if (kind < 0 || kind > 3 || rare < 1) return "";
  if (rare <= 7) return NAMES[rare - 1][kind];
  return owner_name + OWN_SUFFIX[kind];
}

std::string AbilityData::GetName(int chara_no) const {
  std::string owner;
  // The owner is looked up only when the name needs it; without a character manager just the
  // suffix remains, such as "の剣".
  if (rare >= 8)
    if (auto* cm = CharactorManager::Instance()) owner = cm->GetName(chara_no);
  return NameOf(kind, rare, owner);
}
