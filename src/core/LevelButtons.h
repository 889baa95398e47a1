// The 1/10/100 level buttons of a row that buys levels for gold (a character's, a skill's): the cost of
// one level and what 1, 10 or 100 levels would add, the 10 and 100 buttons shown only while the player can
// pay for them, and the single button dimmed when not. A press, and every repeat while a button is held,
// buys through the row's own handler.
#pragma once

#include <functional>

#include "core/BigInteger.h"
#include "engine/core/Ref.h"
#include "engine/ui/Templates.h"

class Button;
class CanvasGroup;
class Text;

class LevelButtons {
 public:
  Ref<Button> button_levelup, button_10levelup, button_100levelup;
  Ref<Text> text_levelup;  // the gold for one level
  Ref<Text> text_levelup_atk, text_10levelup_atk, text_100levelup_atk;
  Ref<CanvasGroup> canvas_group_levelup;

  // The layout keys of the buttons, for the row's own table (LinkTable<Row>::Part).
  static const LinkTable<LevelButtons>& Links();

  // Each button buys its levels through `buy` (1, 10 or 100).
  void Wire(std::function<void(int levels)> buy);
  // A press on the button that buys `levels`, taken as a finger's would be: only while that button is
  // shown and can be pressed. Returns whether it bought (reached the row's handler).
  bool Press(int levels) const;
  // The button that buys `levels`, for the level-up burst.
  Button* ButtonFor(int levels) const;

  // What the buttons show for a row at `level`.
  struct Ladder {
    int level = 0;
    int max_level = 0;
    BigInteger gold;
    std::function<BigInteger(int levels)> cost;         // the gold for that many more levels
    std::function<void(Text*, int levels)> write_plus;  // writes what that many more levels add
    bool steps = true;  // whether the 10 and 100 buttons may show at all (a skill not yet bought: no)
    const char* max_cost = "";  // what the cost and the single button's gain say at the highest level
    const char* max_plus = "";
  };
  void Show(const Ladder& ladder);

 private:
  std::function<void(int)> buy_;
};
