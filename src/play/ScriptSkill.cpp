/*
 * Draws one skill row from the skill manager's numbers and buys levels with gold. Binding settles
 * the skill number, Init writes the fixed texts and sets the cover, and UpdateData fills in level,
 * strength and button prices. The cover image doubles as state: while it shows, UpdateData returns
 * at once, so Unlock has to hide it before redrawing. A purchase rereads the level from the
 * manager, takes the gold, raises the level and then has the manager refresh the rows.
 */
#include "play/ScriptSkill.h"

#include <cstdio>

#include "core/BigText.h"
#include "core/ButtonExtension.h"
#include "core/CommonManager.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/TextExtension.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Templates.h"
#include "play/HeaderCounters.h"
#include "rules/SkillManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "save/SqliteException.h"

namespace {
// The manager wakes the rows before it is registered as the instance: look it up, do not wait for it.
SkillManager* Skills() { return SkillManager::Instance(); }

// A strength in hundredths, written with two decimals ("50.30").
std::string Hundredths(const BigInteger& value) {
  char buf[64];
  // The value passes through a double, so very large strengths lose their last digits; this is for
  // display only. 5030 becomes 50.3 and is written "50.30". Text longer than 63 characters is cut,
  // not overrun.
  std::snprintf(buf, sizeof buf, "%.2f", BigToDouble(value) / 100.0);
  return buf;
}

void Show(const auto& ref, bool on) {
  if (ref) ref->gameObject()->SetActive(on);
}
// A missing image counts as not shown, so a row without a cover is treated as uncovered.
bool Shown(const auto& ref) { return ref && ref->gameObject()->activeSelf(); }
}  // namespace

void ScriptSkill::Bind(const nlohmann::json& p) {
  using Links = LinkTable<ScriptSkill>;
  static const Links links = [] {
    Links t("ScriptSkill", {
        {"text_title", &ScriptSkill::text_title},
        {"text_level", &ScriptSkill::text_level},
        {"text_atk", &ScriptSkill::text_atk},
        {"text_note", &ScriptSkill::text_note},
        {"image_chara", &ScriptSkill::image_chara},
        {"text_skill_get", &ScriptSkill::text_skill_get},
        {"image_unlock", &ScriptSkill::image_unlock},
        {"text_unlock", &ScriptSkill::text_unlock},
        {"image_shadow", &ScriptSkill::image_shadow},
        Links::Value("skill"),
    });
    t.Add(Links::Part(&ScriptSkill::level_buttons, LevelButtons::Links()));
    return t;
  }();
  links.Bind(*this, p);
  if (auto it = p.find("skill"); it != p.end()) {
    // A rejected number is logged and leaves the skill as it was, which is 0 in a fresh row.
    if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < SkillManager::SKILL_MAX)
      skill = it->get<int>();
    else
      Log::Error(Templates::Context(gameObject()) + ": \"skill\" must be a skill number 0..7");
  }
  // The highest level depends on the skill, so it is read only after the number is settled.
  max_level = SkillManager::GetMaxLevel(skill);
}

void ScriptSkill::Awake() {
  // The callback tests its own reference before use, so a late press on a row that is gone does
  // nothing.
  Ref<ScriptSkill> self(this);
  level_buttons.Wire([self](int n) {
    if (self) self->OnLevelUp(n);
  });
}

void ScriptSkill::Init() {
  SkillManager* sm = Skills();
  if (!sm) return;
  text_title->SetText(sm->GetTitle(skill));
  text_note->SetText(sm->GetNote(skill));
  text_unlock->SetText("天輪破陣Lv." + std::to_string(sm->GetUnlock(skill)) + "で解放");
  image_chara->SetSprite(sm->GetSprite(skill));
  if (skill == SkillManager::SKILL_TAP) {
    Show(image_unlock, false);
    Show(image_shadow, false);
    for (int n : {1, 10, 100})
      if (Button* b = level_buttons.ButtonFor(n)) b->SetInteractable(true);
  } else {
    // Covered until the tap skill is high enough (the manager asks Unlock right after).
    Show(image_unlock, true);
    Show(image_shadow, true);
  }
  max_level = SkillManager::GetMaxLevel(skill);
  // For a row covered just above this returns without drawing; its first drawing then comes from
  // Unlock.
  UpdateData();
}

void ScriptSkill::Unlock() {
  SkillManager* sm = Skills();
  // Leaving when the cover is already gone makes repeated calls harmless; one follows every
  // purchase of tap levels.
  if (!sm || !Shown(image_unlock)) return;
  if (sm->GetLevel(SkillManager::SKILL_TAP) < sm->GetUnlock(skill)) return;
  Show(image_unlock, false);
  // A skill that is uncovered but still at level 0 keeps its shadow; the first purchase in
  // OnLevelUp removes it.
  if (sm->GetLevel(skill) > 0) Show(image_shadow, false);
  UpdateData();  // the row was not drawn while covered
}

std::string ScriptSkill::AtkText(int skill, const BigInteger& atk) {
  const std::string v = Hundredths(atk);
  // Skills 1 and 2 are multipliers, 4 is a reduction and the rest are additions. A strength of 250
  // reads "2.50倍" for skill 1, "-2.50%" for skill 4 and "+2.50%" for skill 3.
  switch (skill) {
    case 1:
    case 2: return v + "倍";
    case 4: return "-" + v + "%";
    default: return "+" + v + "%";
  }
}

void ScriptSkill::UpdateAtkPlus(Text* txt, int levels) {
  SkillManager* sm = Skills();
  if (!txt || !sm) return;
  const BigInteger plus = sm->GetAtkPlus(skill, levels);
  // The tap skill's gain is a plain number, so it skips the division by 100 that the other skills
  // get.
  if (skill == SkillManager::SKILL_TAP) {
    TextExtension::SetText(txt, plus, "(+", ")");
    return;
  }
  const std::string w = Hundredths(plus);
  switch (skill) {
    case 1:
    case 2: txt->SetText("(+" + w + "倍)"); break;
    case 4: txt->SetText("(-" + w + "%)"); break;
    default: txt->SetText("(+" + w + "%)"); break;
  }
}

BigInteger ScriptSkill::GetLevelUpGold(int skill, int level, int range) {
  return SkillManager::GetLevelUpGold(skill, level, range);
}

void ScriptSkill::UpdateData() {
  SkillManager* sm = Skills();
  if (!sm || Shown(image_unlock)) return;  // a covered row is not redrawn
  level = sm->GetLevel(skill);
  if (level == 0) {
    text_level->SetText("0");
    text_atk->SetText("----");
    text_skill_get->SetText("GET");
  } else {
    text_skill_get->SetText("LvUP");
    text_level->SetText(std::to_string(level));
    if (skill == SkillManager::SKILL_TAP) {
      const DataManager* dm = DataManager::Current();
      const int tensei = dm ? dm->GetTensei() : 0;
      // The numbers are captured by copy, so the function does not depend on the row. The notation
      // is read inside it, so each run uses the setting of that moment. With tensei above 0 the
      // text shows the present strength, an arrow and the strength without tensei.
      TextExtension::SetTextComposed(text_atk.get(), [atk = sm->GetAtk(skill), before_tensei = tensei > 0 ? sm->GetNotTenseiAtk(skill) : BigInteger(0),
                                                      tensei] {
        const std::string now = BigText::Short(atk, PlayerSettings::GetNotation());
        return tensei > 0 ? now + "←" + CommonManager::GetText(before_tensei) : now;
      });
    } else {
      text_atk->SetText(AtkText(skill, sm->GetAtk(skill)));
    }
  }
  // The price callback reads the level field, so the level has to be refreshed above before the
  // buttons are shown.
  LevelButtons::Ladder ladder;
  ladder.level = level;
  ladder.max_level = max_level;
  ladder.gold = DataManager::Current() ? DataManager::Current()->GetGold() : BigInteger(0);
  ladder.cost = [this](int n) { return GetLevelUpGold(skill, level, n); };
  ladder.write_plus = [this](Text* txt, int n) { UpdateAtkPlus(txt, n); };
  ladder.steps = level > 0;  // a skill not bought yet shows only its GET
  ladder.max_cost = "LvMAX";
  level_buttons.Show(ladder);
}

void ScriptSkill::OnLevelUp(int val) {
  SkillManager* sm = Skills();
  DataManager* dm = DataManager::Current();
  if (!sm || !dm || val <= 0) return;
  // The manager's level is used here because the row's own field is not refreshed while the row is
  // covered. A step that would pass the cap is refused whole, not trimmed: at 9950 of 10000,
  // buying 100 does nothing.
  const int before = sm->GetLevel(skill);
  // Never past the highest level, whatever called (a held button, a script).
  if (before + val > max_level) return;
  const BigInteger cost = GetLevelUpGold(skill, before, val);
  if (dm->GetGold() < cost) return;
  // Only one of the two branches runs, so the price is taken once whether or not a header is
  // present.
  if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateGold(-cost, 0);
  else dm->AddGold(-cost);
  sm->AddLevel(skill, val);

  if (Button* pressed = level_buttons.ButtonFor(val)) ButtonExtension::LevelUp(pressed);
  PoolExtensions::GetInstance(PoolItem::effect_levelup, image_chara->transform()->position(), 0.5f);

  if (skill == SkillManager::SKILL_TAP) {
    sm->Unlock();  // other rows may uncover
  } else if (before == 0) {
    // Buttons are counted from 0 but start with skill 1, hence the minus one. This runs only on
    // the first purchase, when the level was 0.
    sm->SetButtonEnable(skill - 1);
    Show(image_shadow, false);
  }
  sm->UpdateScriptSkill();
  if (auto* db = DataBaseManager::Instance()) {
    try {
      // A failed save is only logged: the level and the gold already changed in memory stay as
      // they are.
      db->SetData("COIN", dm->GetGold());
    } catch (const SqliteException& e) {
      Log::Error(std::string("skill row: the gold could not be saved: ") + e.what());
    }
  }
}
