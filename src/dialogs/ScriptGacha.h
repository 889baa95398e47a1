// The gacha result: draws one of the 110 characters, adds a new one to the roster (its unit on the field,
// its saved row, its line in the character list) or gives the owned one another copy, and shows who came
// with a banner, sounds and a voice. Closing it now and then asks for a review after a new character.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Button;
class GameObject;
class Image;
class Text;

class ScriptGacha : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/Gacha";
  // While the player owns this many characters or fewer, every draw is a new one.
  static constexpr int NEW_ONLY_MAX = 9;
  static constexpr int TYPE_TWITTER_CHARA = 2;  // the share kind of a character won

  int no = 0;
  Ref<Text> text_no;
  Ref<Text> text_name;
  Ref<Image> image_chara;
  Ref<Text> text_new;
  Ref<GameObject> effect;
  bool is_new = false;
  Ref<Image> image_window;  // the dialog's picture, spread when it opens
  Ref<Button> button_close;
  Ref<Button> button_twitter;


  // A new dialog from its layout under `parent`; nullptr when it cannot be built (the log says why).
  static ScriptGacha* Create(Transform* parent);
  // The draw: uniform over the 110 characters, drawn again while `owned` characters or fewer are owned
  // (up to NEW_ONLY_MAX) and the drawn one is among them.
  static int Draw(const std::function<bool(int no)>& owned, int owned_count);

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;

  // `dia` is the price paid; the dialog shows nothing of it.
  void SetData(int dia);
  void OnClose();
  // Shares the character won.
  void OnTwitter();
  void DestroyAndReview();

  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  void ShowNew();
  void ShowCopy();
  bool closing_ = false;
};
