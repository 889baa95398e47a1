// The card-get dialog: flies in (out of the boss, or in the middle for the tensei card), counts the card
// into the collection and shows it with "NEW!" or "n枚目!" and its gold bonus; OK sends it flying into the
// footer's card tab, and a first win may ask for a review. At most one is open: a new card closes the
// old dialog first.
#pragma once

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "core/Services.h"
#include "engine/core/Component.h"
#include "engine/ui/WidgetRef.h"

class Button;
class Image;
class Text;

class ScriptOtherGet : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/OtherGet";
  static constexpr float CLOSE_TIME = 0.2f;

  WidgetRef<Image> image_chara;
  WidgetRef<Text> text_name;
  WidgetRef<Text> text_count;  // the card's bonus
  WidgetRef<Text> text_new;    // "NEW!" or the count
  WidgetRef<Button> button_ok;
  WidgetRef<Button> button_twitter;
  WidgetRef<Image> image_back;
  WidgetRef<Image> image_rare;
  WidgetRef<Text> text_rare;
  WidgetRef<Text> text_rare_mark;
  bool is_new = false;

  // The dialog as the game's card-get service.
  static ICardGet& Service();
  // The dialog open now, or nullptr.
  static ScriptOtherGet* Current();

  void Bind(const nlohmann::json& props);
  void Awake() override;

  void SetData(SpritePtr sprite, bool center, bool counted = false);
  void OnClose();
  void DestroyAndReview();
  void OnTwitter();
  bool Closing() const { return closing_; }

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  bool closing_ = false;
};
