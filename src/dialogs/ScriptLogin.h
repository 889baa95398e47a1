// The login dialog: the daily bonus in dia once per calendar day, or the coins earned while the player
// was away, shown on the dialog layer and paid as a dropped shower when its OK button is pressed.
#pragma once

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "engine/core/Component.h"
#include "engine/ui/WidgetRef.h"

class Text;
class Image;
class Button;

class ScriptLogin : public Component, public IBackKey {
 public:
  static constexpr int LOGIN_DAY = 0;   // the daily bonus
  static constexpr int LOGIN_HOUR = 1;  // the offline earnings
  static constexpr const char* TEMPLATE = "pool/Login";

  int type = LOGIN_DAY;
  int coin = 0;  // coins to drop
  int dia = 0;   // dia to drop
  int date = 0;  // the login day count
  WidgetRef<Text> text_title;
  WidgetRef<Image> image_chara;   // the character picture
  WidgetRef<Image> image_login;   // the reward icon
  WidgetRef<Text> text_gold;      // "× " + the amount
  WidgetRef<Transform> group_login;  // icon and amount
  WidgetRef<Image> image_window;  // the dialog's picture, spread when it opens
  WidgetRef<Button> button_ok;

  // A new dialog from its template on the play screen's dialog layer; nullptr when it cannot be built.
  static ScriptLogin* Create();
  // The daily bonus of login day `day`: 1000, 500, 100, 50 on multiples of those, 30 on multiples of
  // 10, 20 on multiples of 5, else 10.
  static int GetDayBonus(int day);

  void Bind(const nlohmann::json& props);
  void Awake() override;
  Component* CloneTo(GameObject* target) const override;

  // Fills and shows the dialog, or removes it when there is nothing to pay.
  void SetData(int type);
  void OnLoginOk();
  // Pays: the coin shower, or the dia shower followed by the offline-earnings dialog when there is any.
  void Login();

  // Escape or the back key: OK, the only way out (the bonus is paid as with the button).
  bool OnBackKey() override;

 private:
  bool closing_ = false;
};
