/*
 * Shows one owned character and lets the player spend dia on copies and ability rolls or flip its
 * switches. Open replaces any earlier screen and SetNo selects the character; UpdateData redraws
 * everything from the unit that Unit() looks up afresh. Presses change the unit first and redraw
 * afterwards, both here and in the footer's rows. Purchases save the gain before taking the dia,
 * so a refused gain costs nothing. closing_ shuts out further presses while the screen slides
 * away, and shown_dia_ lets Update notice dia that changed elsewhere.
 */
#include "dialogs/ScriptStatus.h"

#include <cstdio>
#include <string>

#include "core/AudioManager.h"
#include "core/ButtonExtension.h"
#include "core/GreyedNotice.h"
#include "core/ImageExtension.h"
#include "core/PlayerSettings.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/TextExtension.h"
#include "core/TransformExtension.h"
#include "core/Services.h"
#include "dialogs/FooterTabs.h"
#include "dialogs/ScriptAbility.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "play/HeaderCounters.h"
#include "play/PlayManager.h"
#include "play/ScriptPlayer.h"
#include "rules/AbilityManager.h"
#include "rules/CharactorManager.h"
#include "save/DataManager.h"
#include "save/SqliteException.h"

namespace {
constexpr float CLOSE_Y = 1920;
constexpr float CLOSE_TIME = 0.2f;
// Longer than CLOSE_TIME, so OnClose removes the screen after its slide has ended.
constexpr float REMOVE_TIME = 0.3f;
constexpr float SWAY = 10, SWAY_TIME = 0.6f;
constexpr float EFFECT_TIME = 3;

// The screen opened last. OnClose leaves it set, so a closing screen can still be found here until
// it is destroyed; closing_ tells the two states apart.
Ref<ScriptStatus> open_status;

void PlaySE(const char* name) {
  if (AudioManager::HasInstance()) AudioManager::Instance()->PlaySE(name);
}
PlayManager* Play() { return PlayManager::HasInstance() ? PlayManager::Instance() : nullptr; }
CharactorManager* Roster() { return CharactorManager::HasInstance() ? CharactorManager::Instance() : nullptr; }
DataManager* State() { return DataManager::HasInstance() ? DataManager::Instance() : nullptr; }
// Without a DataManager the player counts as having no dia, which keeps the purchases shut.
int Dia() { return State() ? State()->GetDia() : 0; }

template <class R>
void Show(const R& ref, bool on) {
  // Skips unset references and objects already in the wanted state, so repeated redraws do not
  // toggle them.
  if (ref && ref->gameObject()->activeSelf() != on) ref->gameObject()->SetActive(on);
}
void ShowObject(const Ref<GameObject>& obj, bool on) {
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

void SpendDia(int price) {
  // Goes through the header when there is one and straight to the data otherwise, so the price is
  // taken once. A failed save can throw out of here; the callers catch it.
  if (HeaderCounters* header = HeaderCounters::Current()) header->UpdateDia(-price, 0);
  else if (DataManager* dm = State()) dm->AddDia(-price);
}

// Every row, the character totals and the combo attack.
void RedrawRows(bool rebuild) {
  if (FooterTabs* tabs = FooterTabs::Current()) tabs->UpdateChara(rebuild);
}

// Removal for a screen that is being replaced: it is destroyed when the slide completes, and the
// Ref allows for it having been destroyed earlier by other means.
void SlideAway(ScriptStatus* status) {
  Ref<GameObject> obj(status->gameObject());
  DOLocalMoveY(status->transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack)->OnComplete([obj] {
    if (obj) Destroy(obj.get());
  });
}

std::string Speed(float speed) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(speed));
  return std::string(buf) + "秒";
}

// The first copy gives no bonus, so 1 shows nothing and 4 shows +3%.
std::string CountText(int count) { return count > 1 ? "+" + std::to_string(count - 1) + "%" : ""; }

// One switch flipped and saved: 1 becomes 0, anything else 1. A switch the save refuses stays as it was.
bool Flip(ScriptPlayer& unit, int now, void (ScriptPlayer::*set)(int), const char* what) {
  try {
    (unit.*set)(now == 1 ? 0 : 1);
    return true;
  } catch (const SqliteException& e) {
    Log::Error("character " + std::to_string(unit.GetNo()) + ": the " + what + " switch could not be saved: " + e.what());
    // The setter may have changed the value in memory before its save threw, so it is called once
    // more with the old value. That call can be refused as well, which is caught here.
    try {
      (unit.*set)(now);
    } catch (const SqliteException&) {
      // the value in memory is back; the save still holds it too
    }
    return false;
  }
}
}  // namespace

// The price rises by 10 for every 100000 copies, by integer division: counts 1 to 100000 cost 10,
// 100001 costs 20, and from 900001 on the cap of 100 applies.
int ScriptStatus::GetUseCountDia(int count) {
  const int price = 10 + 10 * ((count - 1) / 100000);
  return price < 100 ? price : 100;
}

ScriptStatus* ScriptStatus::GetOpen() { return open_status.get(); }

ScriptStatus* ScriptStatus::Open(int no) {
  PlayManager* pm = Play();
  Transform* layer = pm ? pm->GetFRCanvas() : nullptr;
  if (!layer) {
    Log::Warning("the status screen needs the play screen's dialog layer; not opened");
    return nullptr;
  }
  if (ScriptStatus* old = open_status.get()) {
    // SlideAway does not set this flag itself, and OnClose is not used here because it would also
    // play the closing sound.
    old->closing_ = true;  // no more presses on the one going away
    SlideAway(old);
  }
  // Cleared before the new screen is built, so a failure below leaves no screen registered.
  open_status.reset();
  GameObject* obj = Templates::Instantiate(TEMPLATE, layer);
  if (!obj) return nullptr;  // Templates said why
  auto* status = obj->GetComponent<ScriptStatus>();
  if (!status) {
    Log::Error(std::string("the layout ") + TEMPLATE + " carries no ScriptStatus; no status screen");
    Destroy(obj);
    return nullptr;
  }
  // Registered before SetNo, so GetOpen already finds the screen while it is being filled.
  open_status = Ref<ScriptStatus>(status);
  status->SetNo(no, true);
  return status;
}

void ScriptStatus::CloseOpen() {
  if (ScriptStatus* status = open_status.get()) status->OnClose();
}

void ScriptStatus::Bind(const nlohmann::json& p) {
  // Being static, the table is built at the first Bind and shared by later instances.
  static const LinkTable<ScriptStatus> links("ScriptStatus", {
      {"text_no", &ScriptStatus::text_no},
      {"text_name", &ScriptStatus::text_name},
      {"text_count", &ScriptStatus::text_count},
      {"text_level", &ScriptStatus::text_level},
      {"text_atk", &ScriptStatus::text_atk},
      {"text_spd", &ScriptStatus::text_spd},
      {"text_cri", &ScriptStatus::text_cri},
      {"text_dps", &ScriptStatus::text_dps},
      {"image_chara", &ScriptStatus::image_chara},
      {"button_left", &ScriptStatus::button_left},
      {"button_right", &ScriptStatus::button_right},
      {"image_visible", &ScriptStatus::image_visible},
      {"image_favorite", &ScriptStatus::image_favorite},
      {"image_tagert", &ScriptStatus::image_tagert},
      {"button_count", &ScriptStatus::button_count},
      {"text_use_count_dia", &ScriptStatus::text_use_count_dia},
      {"image_rare_over", &ScriptStatus::image_rare_over},
      {"image_rare_over_window", &ScriptStatus::image_rare_over_window},
      {"text_use_dia_rare7", &ScriptStatus::text_use_dia_rare7},
      {"text_use_dia_rare8", &ScriptStatus::text_use_dia_rare8},
      {"text_rare_7", &ScriptStatus::text_rare_7},
      {"text_rare_8", &ScriptStatus::text_rare_8},
      {"text_rare_7_get", &ScriptStatus::text_rare_7_get},
      {"text_rare_8_get", &ScriptStatus::text_rare_8_get},
      {"text_rare_help", &ScriptStatus::text_rare_help},
      {"ability_list", &ScriptStatus::ability_list},
      {"button_visible", &ScriptStatus::button_visible},
      {"button_favorite", &ScriptStatus::button_favorite},
      {"button_target", &ScriptStatus::button_target},
      {"button_twitter", &ScriptStatus::button_twitter},
      {"button_close", &ScriptStatus::button_close},
      {"button_rare7", &ScriptStatus::button_rare7},
      {"button_rare8", &ScriptStatus::button_rare8},
      {"button_rare_cancel", &ScriptStatus::button_rare_cancel}
  });
  links.Bind(*this, p);
}

void ScriptStatus::Awake() {
  Ref<ScriptStatus> self(this);
  // Wraps a handler in a listener that holds a Ref to the screen and drops the press when the
  // screen is gone. The handler is copied into the listener, so it outlives this function.
  auto wire = [&](const Ref<Button>& b, auto handler) {
    b->onClick.AddListener([self, handler] {
      if (self) handler(*self.get());
    });
  };
  wire(button_left, [](ScriptStatus& s) { s.OnMove(0); });
  wire(button_right, [](ScriptStatus& s) { s.OnMove(1); });
  wire(button_visible, [](ScriptStatus& s) { s.OnVisible(); });
  wire(button_favorite, [](ScriptStatus& s) { s.OnFavorite(); });
  wire(button_target, [](ScriptStatus& s) { s.OnTarget(); });
  wire(button_count, [](ScriptStatus& s) { s.OnCount(); });
  wire(button_twitter, [](ScriptStatus& s) { s.OnTwitter(); });
  wire(button_close, [](ScriptStatus& s) { s.OnClose(); });
  wire(button_rare7, [](ScriptStatus& s) { s.OnRareOverRare7(); });
  wire(button_rare8, [](ScriptStatus& s) { s.OnRareOverRare8(true); });
  wire(button_rare_cancel, [](ScriptStatus& s) { s.OnRareOverCancel(); });
  // Greyed out, the copy and the rarity-over choices say what they wait for.
  button_count->gameObject()->AddComponent<GreyedNotice>()->reason = [self]() -> std::string {
    if (!self) return "";
    ScriptPlayer* unit = self->Unit();
    // The limit is checked before the price, because at the limit more dia would not help.
    if (unit && unit->GetCount() >= MAX_COUNT) return "これ以上は増やせません（最大" + std::to_string(MAX_COUNT) + "体）";
    return GreyedNotice::DiaNeeded("仲間を増やす", self->GetUseCountDia(), Dia());
  };
  for (const Ref<Button>& choice : {button_rare7, button_rare8})
    choice->gameObject()->AddComponent<GreyedNotice>()->reason = [self]() -> std::string {
      // ability_no is read when the notice is asked for, so one function serves whichever slot the
      // choice was opened on.
      return self ? GreyedNotice::DiaNeeded("装備", ScriptAbility::GetUseDia(self->ability_no), Dia()) : "";
    };
  // RollFlourish finds a slot at index slot - 1, so the list has to be in order of id: index 0
  // must hold id 1. A mismatch is logged and the screen carries on.
  for (std::size_t i = 0; i < ability_list.size(); ++i)
    if (ability_list[i]->id != static_cast<int>(i) + 1)
      Log::Error(Templates::PathOf(TEMPLATE) + ": ability slot " + std::to_string(i + 1) + " of the status screen has id " +
                 std::to_string(ability_list[i]->id));
}

// SetRelative measures the 10 units from where the layout put the arrows. Without it they would be
// moved to x = 10 and x = -10.
void ScriptStatus::Start() {
  // The arrows sway towards the picture; the picture rocks.
  DOLocalMoveX(button_left->transform(), SWAY, SWAY_TIME)->SetRelative()->SetLoops(-1, LoopType::Yoyo);
  DOLocalMoveX(button_right->transform(), -SWAY, SWAY_TIME)->SetRelative()->SetLoops(-1, LoopType::Yoyo);
  TransformExtension::DoRotateLoop(image_chara->transform(), 2, 2);
}

void ScriptStatus::Update() {
  // Dia can change outside this screen, so the amount is compared on each update and the buttons
  // are redrawn only when it differs.
  if (!closing_ && Dia() != shown_dia_) UpdateButtons();
}

void ScriptStatus::UpdateButtons() {
  // Stored first, so that Update does not ask for the same redraw again.
  shown_dia_ = Dia();
  UpdateCount();
  for (const Ref<ScriptAbility>& slot : ability_list)
    slot->UpdateData();
  // The two choices are priced by ability_no, which belongs to the choice on show, so they are
  // left alone while it is hidden.
  if (RareOverShown()) {
    const bool can_pay = Dia() >= ScriptAbility::GetUseDia(ability_no);
    ButtonExtension::SetEnable(button_rare7.get(), can_pay);
    ButtonExtension::SetEnable(button_rare8.get(), can_pay);
  }
}

// Looked up by number on each call and not stored. The result is nullptr without a roster, for a
// character it does not return, or for an entry that is not a ScriptPlayer, so callers test it.
ScriptPlayer* ScriptStatus::Unit() const {
  CharactorManager* cm = Roster();
  return cm ? dynamic_cast<ScriptPlayer*>(cm->GetPlayerData(no)) : nullptr;
}

bool ScriptStatus::RareOverShown() const { return image_rare_over->activeSelf(); }

// With show set, the screen is placed on the dialog layer and pops open. Without it, OnMove is
// changing the character on a screen already in place, so just the sound and the contents change.
void ScriptStatus::SetNo(int no_, bool show) {
  no = no_;
  if (show) {
    if (PlayManager* pm = Play()) transform()->SetParent(pm->GetFRCanvas(), false);
    TransformExtension::SetLocalPosY(transform(), 0);
    Transform* window = transform()->Find("Window");
    // A layout without a child called Window has its whole screen scaled instead.
    TransformExtension::DoScaleUpDown(window ? window : transform(), 1.1f);
    PlaySE("se_open");
  } else {
    PlaySE("se_ok");
  }
  UpdateData();
}

void ScriptStatus::UpdateData() {
  // A full redraw also closes the rarity choice. That is how the choice disappears after a stored
  // roll, and why it cannot stay open for a slot of the previous character.
  ShowObject(image_rare_over, false);
  ScriptPlayer* unit = Unit();
  CharactorManager* cm = Roster();
  if (!unit || !cm) {
    Log::Warning("status screen: character " + std::to_string(no) + " is not owned");
    return;
  }
  text_no->SetText("No." + std::to_string(no));
  text_name->SetText(cm->GetName(no));
  image_chara->SetSprite(cm->GetSprite(no));
  text_count->SetText(CountText(unit->GetCount()));
  text_level->SetText(std::to_string(unit->GetLevel()));
  TextExtension::SetText(text_atk.get(), unit->GetAtk());
  text_spd->SetText(Speed(unit->GetSpeed()));
  text_cri->SetText(std::to_string(unit->GetCriScale()) + "倍/" + std::to_string(unit->GetCriPercent()) + "%");
  TextExtension::SetText(text_dps.get(), unit->GetDPS());

  Show(image_visible, unit->GetVisible() == 1);
  Show(image_favorite, unit->GetFavorite() == 1);
  Show(image_tagert, unit->GetTarget() == 1);

  // The neighbour lookup returns -1 at the ends of the list, and the arrow there is hidden; OnMove
  // makes the same test.
  Show(button_left, cm->GetPrevNo(no) != -1);
  Show(button_right, cm->GetNextNo(no) != -1);

  for (const Ref<ScriptAbility>& slot : ability_list)
    slot->SetData(no);
  UpdateCount();
  // The buttons now match this amount, so the next Update has nothing to do.
  shown_dia_ = Dia();
}

int ScriptStatus::GetUseCountDia() const {
  ScriptPlayer* unit = Unit();
  // An unknown character is priced like a single copy, at 10 dia; UpdateCount keeps the button
  // disabled in that case.
  return GetUseCountDia(unit ? unit->GetCount() : 1);
}

void ScriptStatus::UpdateCount() {
  ScriptPlayer* unit = Unit();
  const int price = GetUseCountDia();
  text_use_count_dia->SetText(std::to_string(price));
  ButtonExtension::SetEnable(button_count.get(), unit && Dia() >= price && unit->GetCount() < MAX_COUNT);
}

// A val of 0 goes to the previous character, any other value to the next.
void ScriptStatus::OnMove(int val) {
  if (closing_) return;
  CharactorManager* cm = Roster();
  if (!cm) return;
  const int next = val != 0 ? cm->GetNextNo(no) : cm->GetPrevNo(no);
  if (next == -1) return;
  SetNo(next, false);
}

// Entry point for a press on an ability slot, numbered from 1. Locked slots and empty slots out of
// turn are ignored; with two abilities held, slot 3 is the one empty slot that reacts. Rarity 7
// and above opens the choice first, and the rest rolls directly.
void ScriptStatus::OnAbility(int slot) {
  if (closing_ || RareOverShown()) return;
  ScriptPlayer* unit = Unit();
  if (!unit || slot < 1 || slot > SLOT_MAX) return;
  const AbilityData* a = unit->GetAbilityData(slot);
  if (a && a->GetLock() == 1) return;
  // Slots fill in order; a later empty slot waits for the one before it.
  if (!a && slot != static_cast<int>(unit->GetAbilityTotalData().GetList().size()) + 1) return;
  if (a && a->GetRare() > 6) {
    // Remembered for the button that is pressed later, since the choice buttons carry no slot of
    // their own.
    ability_no = slot;
    ShowObject(image_rare_over, true);
    TransformExtension::DOScaleFromTo(image_rare_over_window->transform(), 0, 1, 0.2f, 0);
    const std::string price = std::to_string(ScriptAbility::GetUseDia(slot));
    text_use_dia_rare7->SetText(price);
    text_use_dia_rare8->SetText(price);
    const std::string rare = std::to_string(a->GetRare());
    // The labels follow the slot's real rarity, not the 7 and 8 in the field names: at rarity 8
    // the first choice reads 8 and the second 9.
    text_rare_7->SetText(rare);
    text_rare_7_get->SetText(rare + "装備をGETする");
    // From rarity 10 there is no step up to offer, so the second choice becomes a reset to 1 and
    // the help text says the rarity will fall.
    if (a->GetRare() > 9) {
      text_rare_8->SetText("1");
      text_rare_8_get->SetText("1装備にリセットする");
      text_rare_help->SetText("※レア度が<color=#FF0000>必ず</color>下がります");
    } else {
      const std::string up = std::to_string(a->GetRare() + 1);
      text_rare_8->SetText(up);
      text_rare_8_get->SetText(up + "装備に挑戦する");
      text_rare_help->SetText("※レア度が下がる場合があります");
    }
    // Comes after the choice is shown and ability_no is set, because UpdateButtons depends on both
    // to enable the two buttons.
    UpdateButtons();
    PlaySE("se_open");
    return;
  }
  GetAbility(slot);
}

// Saves a finished roll, then takes the dia. A roll that cannot be saved returns false with the
// old abilities restored and no dia taken. A failure while taking the dia is logged, and the roll
// stands. The price depends on the slot alone, so it is the same after the roll as before.
bool ScriptStatus::StoreRoll(int slot, int kind, int rare, int value) {
  ScriptPlayer* unit = Unit();
  if (!unit) return false;
  AbilityTotalData& total = unit->GetAbilityTotalData();
  // A full copy of the list, because AddData may already have changed it in memory when the save
  // throws.
  const std::vector<AbilityData> before = total.GetList();
  const AbilityData* current = unit->GetAbilityData(slot);
  // The slot's lock is carried over to the new ability, and an empty slot starts unlocked. It is
  // read before AddData, which may change the entry behind the pointer.
  const int lock = current ? current->GetLock() : 0;
  try {
    total.AddData(no, slot, kind, rare, value, lock);
  } catch (const SqliteException& e) {
    total.SetList(before);
    Log::Error("character " + std::to_string(no) + ", slot " + std::to_string(slot) +
               ": the roll could not be saved, no dia taken: " + e.what());
    return false;
  }
  try {
    SpendDia(ScriptAbility::GetUseDia(slot));
  } catch (const SqliteException& e) {
    Log::Error(std::string("status screen: the dia could not be saved: ") + e.what());
  }
  // The unit takes in the new ability first, so the screen redrawn on the next line reads its new
  // values.
  unit->UpdateData();
  UpdateData();
  return true;
}

// Plays the effects for a stored roll at the slot's button. got_new adds a flash and a second
// sound; with reduced motion the flash is dropped and the sound remains.
void ScriptStatus::RollFlourish(int slot, bool got_new) {
  if (slot < 1 || slot > static_cast<int>(ability_list.size())) return;
  ScriptAbility* ability = ability_list[static_cast<std::size_t>(slot - 1)].get();
  const Vector2 at = ability->GetEffectPosition();
  PoolExtensions::GetInstance(PoolItem::SkillUp, {at.x, at.y, 0}, EFFECT_TIME);
  PlaySE("se_levelup");
  if (Button* b = ability->GetButton())
    if (Image* face = b->gameObject()->GetComponent<Image>()) ImageExtension::Spread(face, 1.8f, 0.5f);
  if (got_new) {
    if (!PlayerSettings::ReduceMotion()) PoolExtensions::GetInstance(PoolItem::flashA, {at.x, at.y, 0}, EFFECT_TIME);
    PlaySE("se_get_new");
  }
}

// A direct roll, for an empty slot or one up to rarity 6. The price is checked again here,
// whatever state the button was in.
void ScriptStatus::GetAbility(int slot) {
  ScriptPlayer* unit = Unit();
  AbilityManager* rolls = AbilityManager::Instance();
  if (closing_ || !unit || !rolls) return;
  const int price = ScriptAbility::GetUseDia(slot);
  if (Dia() < price) {
    Log::Info("status screen: slot " + std::to_string(slot) + " needs " + std::to_string(price) + " dia, " +
              std::to_string(Dia()) + " owned; not rolled");
    return;
  }
  const AbilityData* current = unit->GetAbilityData(slot);
  // Read before StoreRoll, which may overwrite the entry that current points at. An empty slot
  // counts as 0, so a first roll of rarity 5 is celebrated, while going from 6 to 5 is not.
  const int old_rare = current ? current->GetRare() : 0;
  const AbilityData t = rolls->GetData(slot, current);
  if (!StoreRoll(slot, t.GetKind(), t.GetRare(), t.GetValue())) return;
  // A roll that lifts the slot to rarity 5 or more is celebrated like a rarity-over success.
  RollFlourish(slot, t.GetRare() >= 5 && t.GetRare() > old_rare);
  RedrawRows(false);
}

// Both choices run the same code and cost the same; the flag passed on to GetRareOver is the one
// difference.
void ScriptStatus::OnRareOverRare7() { OnRareOverRare8(false); }

void ScriptStatus::OnRareOverRare8(bool limit) {
  if (closing_ || !RareOverShown()) return;
  ScriptPlayer* unit = Unit();
  AbilityManager* rolls = AbilityManager::Instance();
  if (!unit || !rolls) return;
  const int slot = ability_no;
  const int price = ScriptAbility::GetUseDia(slot);
  if (Dia() < price) {
    Log::Info("status screen: the rarity-over roll of slot " + std::to_string(slot) + " needs " + std::to_string(price) +
              " dia, " + std::to_string(Dia()) + " owned; not rolled");
    return;
  }
  const AbilityData* current = unit->GetAbilityData(slot);
  // This roll starts from an existing ability, so an empty slot ends here, before anything is
  // paid.
  if (!current) return;
  const AbilityData r = rolls->GetRareOver(slot, current, limit);
  if (!StoreRoll(slot, r.GetKind(), r.GetRare(), r.GetValue())) return;
  // Judged on the new rarity alone: going from 8 to 7 still gets the flash, while a reset to 1
  // gets just the plain effect.
  RollFlourish(slot, r.GetRare() > 4);
  RedrawRows(false);
}

void ScriptStatus::OnRareOverCancel() { ShowObject(image_rare_over, false); }

void ScriptStatus::OnCount() {
  if (closing_) return;
  ScriptPlayer* unit = Unit();
  if (!unit) return;
  // The price is fixed before the copy is added. Adding to 100000 copies costs 10, though the
  // count of 100001 it leads to is already priced at 20.
  const int price = GetUseCountDia();
  if (button_count->IsInteractable() && Dia() >= price && unit->GetCount() < MAX_COUNT) {
    const int before = unit->GetCount();
    bool saved = true;
    try {
      unit->AddCount(1);
    } catch (const SqliteException& e) {
      saved = false;
      // Written to the field directly, since going through AddCount would attempt another save;
      // UpdateData then brings the unit's values back in line.
      unit->count = before;
      unit->UpdateData();
      Log::Error("character " + std::to_string(no) + ": the new copy could not be saved, no dia taken: " + e.what());
    }
    if (saved) {
      PoolExtensions::GetInstance(PoolItem::SkillUp, button_count->transform()->position(), EFFECT_TIME);
      PlaySE("se_levelup");
      if (Image* face = button_count->gameObject()->GetComponent<Image>()) ImageExtension::Spread(face, 1.8f, 0.5f);
      try {
        // Taken after the copy is saved. If saving the dia fails, that is logged and the copy
        // stays.
        SpendDia(price);
      } catch (const SqliteException& e) {
        Log::Error(std::string("status screen: the dia could not be saved: ") + e.what());
      }
    }
  } else if (Dia() < price) {
    Log::Info("status screen: a copy costs " + std::to_string(price) + " dia, " + std::to_string(Dia()) + " owned");
  }
  // Runs after failures too, so the price, the button and the rows show what the unit really
  // holds.
  UpdateData();
  RedrawRows(false);
}

void ScriptStatus::OnVisible() {
  ScriptPlayer* unit = Unit();
  if (closing_ || !unit) return;
  Flip(*unit, unit->GetVisible(), &ScriptPlayer::SetVisible, "field");
  UpdateData();
  RedrawRows(false);  // the row's shadow follows at once
}

void ScriptStatus::OnFavorite() {
  ScriptPlayer* unit = Unit();
  if (closing_ || !unit) return;
  // The order changes only when the switch was saved, so a refused flip leaves the list as it was.
  if (Flip(*unit, unit->GetFavorite(), &ScriptPlayer::SetFavorite, "favourite"))
    if (CharactorManager* cm = Roster()) cm->Sort();
  RedrawRows(true);  // the list is rebuilt in the new order
  // Follows the sort because the character may have new neighbours, which decide whether the
  // arrows show.
  UpdateData();
}

void ScriptStatus::OnTarget() {
  ScriptPlayer* unit = Unit();
  if (closing_ || !unit) return;
  Flip(*unit, unit->GetTarget(), &ScriptPlayer::SetTarget, "all-level-up");
  UpdateData();
  RedrawRows(false);
  // The target list is refreshed after the flip, so that it is built from the new value.
  if (CharactorManager* cm = Roster()) cm->UpdateTargetList();
}

void ScriptStatus::OnTwitter() {
  if (closing_) return;
  Services::Get().sharing->Share(TYPE_TWITTER_STATUS, no, "");
}

void ScriptStatus::OnClose() {
  if (closing_) return;
  closing_ = true;
  DOLocalMoveY(transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack);
  PlaySE("se_close");
  // The removal runs on its own timer and not on the slide's completion. The Ref covers the screen
  // being destroyed before the 0.3 seconds are over.
  Ref<GameObject> obj(gameObject());
  DOTween::DelayedCall(REMOVE_TIME, [obj] {
    if (obj) Destroy(obj.get());
  });
}

bool ScriptStatus::OnBackKey() {
  if (closing_) return false;
  // The back key leaves one layer at a time: an open rarity choice is cancelled first, and the
  // next press closes the screen.
  if (RareOverShown()) OnRareOverCancel();
  else OnClose();
  return true;
}
