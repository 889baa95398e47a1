// A card row of the card panel: one per boss picture, drawn from its card (rules/CardData) as a black
// silhouette with "????" while not owned, and with its picture, name, count and bonus once it is. The new
// mark pulses on the first redraw after the card's first win. Pressing an owned card opens the zoom.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/WidgetRef.h"
#include "rules/RulesStage.h"

class Button;
class CardData;
class Image;
class Text;

class ScriptOther : public Component {
 public:
  static constexpr const char* TEMPLATE = "pool/Other";

  WidgetRef<Text> text_name;    // the card's name, or "????"
  WidgetRef<Text> text_count;   // "n枚（+p%）", or empty
  WidgetRef<Image> image_chara; // the boss picture (a black silhouette while not owned)
  WidgetRef<Image> image_frame; // black while not owned
  WidgetRef<Image> image_back;  // the rarity background (faded while not owned)
  WidgetRef<Image> image_rare;  // the rarity frame
  WidgetRef<Text> text_rare;    // the rarity letter
  WidgetRef<Text> text_rare_mark;  // its diamonds, shown with rarity marks on
  WidgetRef<Image> image_count; // the badge behind the count, shown when owned
  WidgetRef<Text> text_new;     // the new mark
  WidgetRef<Button> button;

  // The card panel's rows, as the rules ask for them.
  static ICardRows& Rows();
  // A row for `card` under `container` (nullptr when the template cannot be built).
  static ScriptOther* Create(Transform* container, CardData& card);

  void Bind(const nlohmann::json& props);
  void Awake() override;

  // Draws from `card` from now on (the card calls back through its redraw, which ends with this row; the
  // panel destroys its rows before the card list is built again).
  void SetData(CardData& card);
  void UpdateGUI();
  // The press: the zoom of an owned card; a card not owned does not open.
  void OnOtherScale();
  CardData* GetCard() const { return card_; }

 private:
  CardData* card_ = nullptr;
  TweenPtr pulse_;
};
