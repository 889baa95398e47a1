/*
 * Builds a character row from its layout and keeps its labels, buttons and shadow in step with one
 * unit. SetNo looks the unit up by number and draws it; UpdateData copies the unit's figures into
 * the widgets and hands the level buttons their prices. A press on one of those buttons comes back
 * through OnLevelUp, which takes the gold, raises the level, saves both and draws the row again.
 * Bind has to run before Awake and SetNo, since both use the linked widgets unchecked.
 */
#include "dialogs/ScriptChara.h"

#include <cstdio>
#include <string>

#include "core/ButtonExtension.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/TextExtension.h"
#include "dialogs/FooterTabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Templates.h"
#include "play/HeaderCounters.h"
#include "play/ScriptPlayer.h"
#include "rules/CharactorManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "save/SqliteException.h"

namespace {

// An unset reference is skipped, and SetActive is called only when the state really changes.
void Show(const auto& ref, bool on) {
  if (ref && ref->gameObject()->activeSelf() != on) ref->gameObject()->SetActive(on);
}

// "(+1.23万)": the attack that some more levels would add.
void SetAtkPlus(Text* label, const ScriptPlayer& unit, int levels) {
  if (label) TextExtension::SetText(label, unit.GetAtkPlus(levels), "(+", ")");
}
}  // namespace

ScriptChara* ScriptChara::Create(Transform* parent) {
  GameObject* obj = Templates::Instantiate(TEMPLATE, parent);
  if (!obj) return nullptr;  // Templates said why
  auto* row = obj->GetComponent<ScriptChara>();
  // The instance already hangs under the parent here, so it is destroyed rather than left there as
  // a dead row.
  if (!row) {
    Log::Error(std::string("the layout ") + TEMPLATE + " carries no ScriptChara; no character row");
    Destroy(obj);
  }
  return row;
}

void ScriptChara::Bind(const nlohmann::json& p) {
  using Links = LinkTable<ScriptChara>;
  // Built on the first Bind and shared by all later rows, as the table holds member pointers and
  // not widgets.
  static const Links links = [] {
    Links t("ScriptChara", {
        {"image_chara", &ScriptChara::image_chara},
        {"text_level", &ScriptChara::text_level},
        {"text_rare", &ScriptChara::text_rare},
        {"text_name", &ScriptChara::text_name},
        {"text_atk", &ScriptChara::text_atk},
        {"text_dps", &ScriptChara::text_dps},
        {"text_cri", &ScriptChara::text_cri},
        {"text_count", &ScriptChara::text_count},
        {"text_spd", &ScriptChara::text_spd},
        {"image_shadow", &ScriptChara::image_shadow},
    });
    t.Add(Links::Part(&ScriptChara::level_buttons, LevelButtons::Links()));
    return t;
  }();
  links.Bind(*this, p);
}

void ScriptChara::Awake() {
  // The callbacks hold a Ref instead of `this`, so a press that arrives after the row is gone does
  // nothing.
  Ref<ScriptChara> row(this);
  level_buttons.Wire([row](int n) {
    if (row) row->OnLevelUp(n);
  });
  if (Button* picture = image_chara->gameObject()->GetComponent<Button>()) {
    Ref<ScriptChara> self(this);
    picture->onClick.AddListener([self] {
      if (self) self->OnStatus();
    });
  }
}

void ScriptChara::SetNo(int no_) {
  no = no_;
  CharactorManager* cm = CharactorManager::Current();
  // Without a manager, or with a number that yields no ScriptPlayer, `data` is null and UpdateData
  // leaves the widgets as they were.
  data = Ref<ScriptPlayer>(cm ? dynamic_cast<ScriptPlayer*>(cm->GetPlayerData(no)) : nullptr);
  UpdateData();
}

void ScriptChara::UpdateData() {
  ScriptPlayer* unit = data.get();
  CharactorManager* cm = CharactorManager::Current();
  // Cleared before the early return, so a row without a unit does not stay marked.
  stale_ = false;
  if (!unit || !cm) return;
  image_chara->SetSprite(cm->GetSprite(no));
  // The price callback below reads this copy, so it must be fresh before the ladder is shown.
  level = unit->GetLevel();
  text_level->SetText(std::to_string(level));
  text_name->SetText(cm->GetName(no));
  TextExtension::SetText(text_atk.get(), unit->GetAtk());
  TextExtension::SetText(text_dps.get(), unit->GetDPS());
  // Rarity, criticals, copies and speed change only with abilities and copies: their texts are made
  // again only then.
  const Plain plain{unit->GetRare(), unit->GetCriScale(), unit->GetCriPercent(), unit->GetCount(), unit->GetSpeed()};
  // Empty until the first draw, which therefore writes all four texts.
  if (!plain_ || !(*plain_ == plain)) {
    text_rare->SetText(std::to_string(plain.rare));
    text_cri->SetText(std::to_string(plain.cri_scale) + "倍/" + std::to_string(plain.cri_percent) + "%");
    // The first copy gives nothing: 1 owned leaves the label empty, 3 owned show "+2%".
    text_count->SetText(plain.count > 1 ? "+" + std::to_string(plain.count - 1) + "%" : "");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(plain.speed));
    text_spd->SetText(std::string(buf) + "秒");
    plain_ = plain;
  }

  LevelButtons::Ladder ladder;
  ladder.level = level;
  ladder.max_level = MAX_LEVEL;
  ladder.gold = DataManager::Current() ? DataManager::Current()->GetGold() : BigInteger(0);
  ladder.cost = [cm, this](int n) { return cm->GetLevelUpGold(level, n); };
  ladder.write_plus = [unit](Text* label, int n) { SetAtkPlus(label, *unit, n); };
  ladder.max_cost = "MAXレベル";
  ladder.max_plus = "(MAX)";
  level_buttons.Show(ladder);
  Show(image_shadow, unit->GetVisible() != 1);
}

// A purchase is made whole or not at all: at level 9990 a press for 10 is refused, not cut down to
// 9.
void ScriptChara::OnLevelUp(int val) {
  ScriptPlayer* unit = data.get();
  CharactorManager* cm = CharactorManager::Current();
  DataManager* dm = DataManager::Current();
  if (!unit || !cm || !dm || val <= 0) return;
  // Never past the highest level, whatever called (a held button, a script).
  if (unit->GetLevel() + val > MAX_LEVEL) return;
  // Priced before AddLevel, because the cost depends on the level the unit starts from.
  const BigInteger cost = cm->GetLevelUpGold(unit->GetLevel(), val);
  if (dm->GetGold() < cost) return;
  if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateGold(-cost, 0);
  else dm->AddGold(-cost);
  {
    // The new level and the gold it cost are saved in one commit.
    DataBaseManager* db = DataBaseManager::HasInstance() ? DataBaseManager::Instance() : nullptr;
    DataBaseManager::Batch batch(db);
    try {
      unit->AddLevel(val, true);
    } catch (const SqliteException& e) {
      Log::Error("character " + std::to_string(no) + ": the new level could not be saved: " + e.what());
    }
    if (db) {
      try {
        // Stores the total left after the payment above, not the difference.
        db->SetData("COIN", dm->GetGold());
      } catch (const SqliteException& e) {
        Log::Error(std::string("character row: the gold could not be saved: ") + e.what());
      }
    }
  }
  UpdateData();

  // An amount that matches no button has nothing to animate.
  if (Button* pressed = level_buttons.ButtonFor(val)) ButtonExtension::LevelUp(pressed);
  PoolExtensions::GetInstance(PoolItem::effect_levelup, image_chara->transform()->position(), 0.5f);
  if (FooterTabs* tabs = FooterTabs::Current()) tabs->UpdateChara(false);
}

void ScriptChara::OnStatus() {
  if (FooterTabs* tabs = FooterTabs::Current()) tabs->Status(no);
}
