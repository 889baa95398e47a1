/*
 * Drives the 1, 10 and 100 level-up buttons from a Ladder of level, gold and costs. Wire stores
 * the purchase callback and attaches it to the buttons, while Press runs the same callback from
 * code. Show redraws everything for the ladder it is given, testing the largest step first and
 * returning at the first one that is affordable.
 */
#include "core/LevelButtons.h"

#include "core/ButtonExtension.h"
#include "core/TextExtension.h"
#include "engine/core/GameObject.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace {
void ShowButton(const Ref<Button>& button, bool on) {
  if (button) button->gameObject()->SetActive(on);
}
}  // namespace

const LinkTable<LevelButtons>& LevelButtons::Links() {
  static const LinkTable<LevelButtons> links("LevelButtons", {
      {"button_100levelup", &LevelButtons::button_100levelup},
      {"button_10levelup", &LevelButtons::button_10levelup},
      {"button_levelup", &LevelButtons::button_levelup},
      {"text_levelup_atk", &LevelButtons::text_levelup_atk},
      {"text_10levelup_atk", &LevelButtons::text_10levelup_atk},
      {"text_100levelup_atk", &LevelButtons::text_100levelup_atk},
      {"text_levelup", &LevelButtons::text_levelup},
      {"canvas_group_levelup", &LevelButtons::canvas_group_levelup},
  });
  return links;
}

void LevelButtons::Wire(std::function<void(int)> buy) {
  buy_ = std::move(buy);
  // Each listener holds its own copy of the callback and step. Listeners are added, not replaced,
  // so a second Wire would make one press buy twice.
  for (int levels : {1, 10, 100})
    ButtonExtension::OnPress(ButtonFor(levels), [buy = buy_, levels] { buy(levels); });
}

bool LevelButtons::Press(int levels) const {
  Button* button = ButtonFor(levels);
  // Returns false before Wire has run or while the button is hidden or disabled, and then buys
  // nothing.
  if (!buy_ || !ButtonExtension::Pressable(button)) return false;
  buy_(levels);
  return true;
}

Button* LevelButtons::ButtonFor(int levels) const {
  // Amounts between steps round down: 50 picks the 10 button, 5 the single one.
  return (levels >= 100 ? button_100levelup : levels >= 10 ? button_10levelup : button_levelup).get();
}

void LevelButtons::Show(const Ladder& l) {
  TextExtension::SetText(text_levelup.get(), l.cost(1));
  text_levelup_atk->color = Color::white();
  l.write_plus(text_levelup_atk.get(), 1);
  auto usable = [this](bool on) {
    button_levelup->SetInteractable(on);
    canvas_group_levelup->alpha = on ? 1.0f : 0.5f;
  };
  // With a maximum of 1000, level 900 passes and 901 does not. The level test comes first, so
  // cost(100) is asked only when 100 levels fit.
  if (l.level <= l.max_level - 100 && l.gold >= l.cost(100)) {
    ShowButton(button_100levelup, l.steps);
    // Affording 100 levels is taken to cover 10 as well, so cost(10) is not checked here.
    ShowButton(button_10levelup, l.steps);
    usable(true);
    l.write_plus(text_10levelup_atk.get(), 10);
    l.write_plus(text_100levelup_atk.get(), 100);
    return;
  }
  ShowButton(button_100levelup, false);
  if (l.level <= l.max_level - 10 && l.gold >= l.cost(10)) {
    ShowButton(button_10levelup, l.steps);
    usable(true);
    l.write_plus(text_10levelup_atk.get(), 10);
    return;
  }
  ShowButton(button_10levelup, false);
  if (l.level < l.max_level && l.gold >= l.cost(1)) {
    usable(true);
    return;
  }
  // At the maximum, the cost and gain written at the top are replaced; when only gold is short
  // they stay visible on the dimmed button.
  if (l.level >= l.max_level) {
    text_levelup->SetText(l.max_cost);
    text_levelup_atk->SetText(l.max_plus);
  }
  usable(false);
}
