// The catalogue of pooled templates: one named entry per template (coins, numbers, effects, bullets, a few
// dialogs). An entry is a plain value compared by its id, which is its row in the pool index.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// A forward declaration is enough here, since GameObject appears only as a pointer.
class GameObject;

// A small value that owns nothing, so it can be copied and passed freely. The Id does the work:
// Get and GetShortName use it as the row number in PoolIndex, and equality and hashing look at
// nothing else. A new entry needs a declaration here, a definition below the class, a place in the
// table in PoolItem.cpp, a matching row in the index file and a higher COUNT.
class PoolItem {
 public:
  // One more than the last id (Treasure, 77). It sizes the table behind All() and bounds FromId.
  // Set too low, the table no longer compiles; set too high, its tail fills with default items,
  // which are None.
  static constexpr int COUNT = 78;

  // Row number in the pool index, from 0; a negative value means no entry.
  int Id = -1;
  // A view, not a copy: the catalogue entries point at string literals, which live as long as the
  // program. An item built over a temporary string would be left with a dangling name. FromName
  // searches by this text, while GetShortName reads the index row's own name instead.
  std::string_view Name = "None";

  // A default item has the same id and name as None.
  constexpr PoolItem() = default;
  // Nothing is checked here, neither the id's range nor that the name belongs to it. Being
  // constexpr, it lets the entries be compile-time constants, ready before any static object that
  // is initialized at run time.
  constexpr PoolItem(int id, std::string_view name) : Id(id), Name(name) {}

  // The name is ignored, so PoolItem(20, "x") equals Coin.
  constexpr bool operator==(const PoolItem& o) const { return Id == o.Id; }
  // Any negative id counts, whereas == None matches only -1; use this test to ask whether an item
  // is empty.
  constexpr bool IsNone() const { return Id < 0; }

  // The entry's template (built from its layout on first use); nothing for None or a broken layout.
  GameObject* Get() const;
  // The index row's name reduced to ASCII letters, digits and "_".
  std::string GetShortName() const;

  // Releases a pooled object now (deactivates it), or after `seconds` of game time.
  static void FreeInstance(GameObject* obj);
  static void FreeInstance(GameObject* obj, float seconds);

  // The catalogue entry of an id (None outside 0..COUNT-1) or of a name (None when unknown).
  static PoolItem FromId(int id);
  static PoolItem FromName(std::string_view name);
  // The table in id order, so All()[20] is Coin. It holds no None, so a loop over it meets real
  // entries only.
  static const std::array<PoolItem, COUNT>& All();

  // The entries can only be declared here, because PoolItem is still an incomplete type inside its
  // own body and cannot be constructed yet. The constexpr values follow after the class, and
  // inline lets each source file include them without duplicate definitions.
  static const PoolItem None;
  static const PoolItem _2D_AirExplode_03;
  static const PoolItem _2D_BoostAttack_01;
  static const PoolItem _2D_BoostSpeed_01;
  static const PoolItem _2D_Buff_01;
  static const PoolItem _2D_Buff_03;
  static const PoolItem _2D_Charge_03;
  static const PoolItem _2D_DarkHit_01;
  static const PoolItem _2D_PickItem_01;
  static const PoolItem _2D_PickItem_03;
  static const PoolItem _2D_PickItem_04;
  static const PoolItem _2D_Recovery_01;
  static const PoolItem _2D_Sing_01;
  static const PoolItem _2D_ThunderMagic_01;
  static const PoolItem _3D_Hit_03;
  static const PoolItem Ability1;
  static const PoolItem AdClosePresent;
  static const PoolItem Bullet;
  static const PoolItem ButtonSkill1;
  static const PoolItem Chara;
  static const PoolItem charge1;
  static const PoolItem Coin;
  static const PoolItem Coin_01;
  static const PoolItem Cutin;
  static const PoolItem DataText;
  static const PoolItem Dia;
  static const PoolItem e_fire_hit_1;
  static const PoolItem e_lightning_hit_1;
  static const PoolItem effect_levelup;
  static const PoolItem effect_shield;
  static const PoolItem Energy10;
  static const PoolItem Energy15;
  static const PoolItem Energy16;
  static const PoolItem Energy2;
  static const PoolItem Energy21;
  static const PoolItem Energy5;
  static const PoolItem Energy7;
  static const PoolItem Firework_02;
  static const PoolItem flashA;
  static const PoolItem Gacha;
  static const PoolItem God_ray_03;
  static const PoolItem heal_lv3;
  static const PoolItem Heal3;
  static const PoolItem Heal4;
  static const PoolItem Heal6;
  static const PoolItem Help;
  static const PoolItem hit_blue_2;
  static const PoolItem hit_orange_2;
  static const PoolItem hit_yellow_2;
  static const PoolItem ImageEnemy;
  static const PoolItem Knife;
  static const PoolItem Login;
  static const PoolItem Movie;
  static const PoolItem Option;
  static const PoolItem Other;
  static const PoolItem OtherGet;
  static const PoolItem Player;
  static const PoolItem punch_1;
  static const PoolItem punch_2;
  static const PoolItem Ranking;
  static const PoolItem RankingDetail;
  static const PoolItem Review;
  static const PoolItem Skill;
  static const PoolItem SkillUp;
  static const PoolItem Status;
  static const PoolItem TakeOver;
  static const PoolItem TakeOverA;
  static const PoolItem TakeOverB;
  static const PoolItem Tensei;
  static const PoolItem TextBlack;
  static const PoolItem TextError;
  static const PoolItem TextTap;
  static const PoolItem TextWhite;
  static const PoolItem TextYellow;
  static const PoolItem thander_lv5;
  static const PoolItem timeMagicFast;
  static const PoolItem timeMagicReturn;
  static const PoolItem timeMagicStop;
  static const PoolItem Treasure;
};

inline constexpr PoolItem PoolItem::None{-1, "None"};
// From here the ids run from 0 without gaps, in the same order as the table in PoolItem.cpp and
// the rows of the index. Inserting an entry in the middle shifts each later id, and all three
// places must shift together, or an item would fetch another entry's template. The leading
// underscore is there because an identifier cannot start with a digit; it is part of the name too,
// so FromName needs "_2D_AirExplode_03".
inline constexpr PoolItem PoolItem::_2D_AirExplode_03{0, "_2D_AirExplode_03"};
inline constexpr PoolItem PoolItem::_2D_BoostAttack_01{1, "_2D_BoostAttack_01"};
inline constexpr PoolItem PoolItem::_2D_BoostSpeed_01{2, "_2D_BoostSpeed_01"};
inline constexpr PoolItem PoolItem::_2D_Buff_01{3, "_2D_Buff_01"};
inline constexpr PoolItem PoolItem::_2D_Buff_03{4, "_2D_Buff_03"};
inline constexpr PoolItem PoolItem::_2D_Charge_03{5, "_2D_Charge_03"};
inline constexpr PoolItem PoolItem::_2D_DarkHit_01{6, "_2D_DarkHit_01"};
inline constexpr PoolItem PoolItem::_2D_PickItem_01{7, "_2D_PickItem_01"};
inline constexpr PoolItem PoolItem::_2D_PickItem_03{8, "_2D_PickItem_03"};
inline constexpr PoolItem PoolItem::_2D_PickItem_04{9, "_2D_PickItem_04"};
inline constexpr PoolItem PoolItem::_2D_Recovery_01{10, "_2D_Recovery_01"};
inline constexpr PoolItem PoolItem::_2D_Sing_01{11, "_2D_Sing_01"};
inline constexpr PoolItem PoolItem::_2D_ThunderMagic_01{12, "_2D_ThunderMagic_01"};
inline constexpr PoolItem PoolItem::_3D_Hit_03{13, "_3D_Hit_03"};
inline constexpr PoolItem PoolItem::Ability1{14, "Ability1"};
inline constexpr PoolItem PoolItem::AdClosePresent{15, "AdClosePresent"};
inline constexpr PoolItem PoolItem::Bullet{16, "Bullet"};
inline constexpr PoolItem PoolItem::ButtonSkill1{17, "ButtonSkill1"};
inline constexpr PoolItem PoolItem::Chara{18, "Chara"};
inline constexpr PoolItem PoolItem::charge1{19, "charge1"};
inline constexpr PoolItem PoolItem::Coin{20, "Coin"};
inline constexpr PoolItem PoolItem::Coin_01{21, "Coin_01"};
inline constexpr PoolItem PoolItem::Cutin{22, "Cutin"};
inline constexpr PoolItem PoolItem::DataText{23, "DataText"};
inline constexpr PoolItem PoolItem::Dia{24, "Dia"};
inline constexpr PoolItem PoolItem::e_fire_hit_1{25, "e_fire_hit_1"};
inline constexpr PoolItem PoolItem::e_lightning_hit_1{26, "e_lightning_hit_1"};
inline constexpr PoolItem PoolItem::effect_levelup{27, "effect_levelup"};
inline constexpr PoolItem PoolItem::effect_shield{28, "effect_shield"};
inline constexpr PoolItem PoolItem::Energy10{29, "Energy10"};
inline constexpr PoolItem PoolItem::Energy15{30, "Energy15"};
inline constexpr PoolItem PoolItem::Energy16{31, "Energy16"};
// The order is that of text, not of numbers: Energy2 comes after Energy16 and before Energy21. The
// digits in a name say nothing about its id.
inline constexpr PoolItem PoolItem::Energy2{32, "Energy2"};
inline constexpr PoolItem PoolItem::Energy21{33, "Energy21"};
inline constexpr PoolItem PoolItem::Energy5{34, "Energy5"};
inline constexpr PoolItem PoolItem::Energy7{35, "Energy7"};
inline constexpr PoolItem PoolItem::Firework_02{36, "Firework_02"};
inline constexpr PoolItem PoolItem::flashA{37, "flashA"};
inline constexpr PoolItem PoolItem::Gacha{38, "Gacha"};
inline constexpr PoolItem PoolItem::God_ray_03{39, "God_ray_03"};
inline constexpr PoolItem PoolItem::heal_lv3{40, "heal_lv3"};
inline constexpr PoolItem PoolItem::Heal3{41, "Heal3"};
inline constexpr PoolItem PoolItem::Heal4{42, "Heal4"};
inline constexpr PoolItem PoolItem::Heal6{43, "Heal6"};
inline constexpr PoolItem PoolItem::Help{44, "Help"};
inline constexpr PoolItem PoolItem::hit_blue_2{45, "hit_blue_2"};
inline constexpr PoolItem PoolItem::hit_orange_2{46, "hit_orange_2"};
inline constexpr PoolItem PoolItem::hit_yellow_2{47, "hit_yellow_2"};
inline constexpr PoolItem PoolItem::ImageEnemy{48, "ImageEnemy"};
inline constexpr PoolItem PoolItem::Knife{49, "Knife"};
inline constexpr PoolItem PoolItem::Login{50, "Login"};
inline constexpr PoolItem PoolItem::Movie{51, "Movie"};
inline constexpr PoolItem PoolItem::Option{52, "Option"};
inline constexpr PoolItem PoolItem::Other{53, "Other"};
inline constexpr PoolItem PoolItem::OtherGet{54, "OtherGet"};
inline constexpr PoolItem PoolItem::Player{55, "Player"};
inline constexpr PoolItem PoolItem::punch_1{56, "punch_1"};
inline constexpr PoolItem PoolItem::punch_2{57, "punch_2"};
inline constexpr PoolItem PoolItem::Ranking{58, "Ranking"};
inline constexpr PoolItem PoolItem::RankingDetail{59, "RankingDetail"};
inline constexpr PoolItem PoolItem::Review{60, "Review"};
inline constexpr PoolItem PoolItem::Skill{61, "Skill"};
inline constexpr PoolItem PoolItem::SkillUp{62, "SkillUp"};
inline constexpr PoolItem PoolItem::Status{63, "Status"};
inline constexpr PoolItem PoolItem::TakeOver{64, "TakeOver"};
inline constexpr PoolItem PoolItem::TakeOverA{65, "TakeOverA"};
inline constexpr PoolItem PoolItem::TakeOverB{66, "TakeOverB"};
inline constexpr PoolItem PoolItem::Tensei{67, "Tensei"};
inline constexpr PoolItem PoolItem::TextBlack{68, "TextBlack"};
inline constexpr PoolItem PoolItem::TextError{69, "TextError"};
inline constexpr PoolItem PoolItem::TextTap{70, "TextTap"};
inline constexpr PoolItem PoolItem::TextWhite{71, "TextWhite"};
inline constexpr PoolItem PoolItem::TextYellow{72, "TextYellow"};
inline constexpr PoolItem PoolItem::thander_lv5{73, "thander_lv5"};
inline constexpr PoolItem PoolItem::timeMagicFast{74, "timeMagicFast"};
inline constexpr PoolItem PoolItem::timeMagicReturn{75, "timeMagicReturn"};
inline constexpr PoolItem PoolItem::timeMagicStop{76, "timeMagicStop"};
inline constexpr PoolItem PoolItem::Treasure{77, "Treasure"};

// Lets PoolItem be a key in std::unordered_map and std::unordered_set.
template <>
struct std::hash<PoolItem> {
  // Hashes the Id alone, to agree with ==: items that compare equal must hash equal, which adding
  // Name could break.
  std::size_t operator()(const PoolItem& item) const noexcept { return std::hash<int>()(item.Id); }
};
