/*
 * Connects four header buttons to their actions: three open a dialog and the fourth hands a text
 * to the sharing service. Bind fills the button references from the layout's properties, and Awake
 * then adds the press listeners, so a button has to be linked by that time to respond.
 */
#include "app/HeaderButtons.h"

#include "core/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "online/ScriptRanking.h"
#include "play/EnemyField.h"
#include "save/DataManager.h"
#include "title/ScriptHelp.h"
#include "title/ScriptOption.h"

std::string HeaderButtons::ShareText(int floor, const std::string& enemy_name) {
  // Floor 20 gives the enemy's name and floor 21 an empty text; floor 0 also counts as a tenth.
  return floor % 10 == 0 ? enemy_name : std::string();
}

void HeaderButtons::Bind(const nlohmann::json& p) {
  static const LinkTable<HeaderButtons> links("HeaderButtons", {
      {"button_option", &HeaderButtons::button_option},
      {"button_help", &HeaderButtons::button_help},
      {"button_ranking", &HeaderButtons::button_ranking},
      {"button_twitter", &HeaderButtons::button_twitter}
  });
  links.Bind(*this, p);
}

void HeaderButtons::Awake() {
  Ref<HeaderButtons> self(this);
  auto wire = [&](const Ref<Button>& b, void (HeaderButtons::*handler)()) {
    // An unlinked button is skipped. The listener tests its Ref at press time, so the handler is
    // not called on a component that has gone.
    if (b) b->onClick.AddListener([self, handler] {
      if (self) (self.get()->*handler)();
    });
  };
  wire(button_option, &HeaderButtons::OnOption);
  wire(button_help, &HeaderButtons::OnHelp);
  wire(button_ranking, &HeaderButtons::OnRanking);
  wire(button_twitter, &HeaderButtons::OnTwitter);
}

void HeaderButtons::OnOption() { ScriptOption::Open(); }
void HeaderButtons::OnHelp() { ScriptHelp::Open(); }
void HeaderButtons::OnRanking() { ScriptRanking::Open(); }

void HeaderButtons::OnTwitter() {
  const DataManager* dm = DataManager::Current();
  // Without save data the floor counts as 1, which makes the shared text empty.
  const int floor = dm ? dm->GetFloor() : 1;
  EnemyField* field = EnemyField::Current();
  const std::string name = field ? field->text_enemy_name->GetText() : std::string();
  Services::Get().sharing->Share(TYPE_TWITTER_NORMAL, 0, ShareText(floor, name));
}
