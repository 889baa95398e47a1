// The treasure's offer: a bonus drawn when it opens (a handful of dia, a shower of coins, or, while a
// skill is in effect or cooling down, every skill ready again), paid once for watching a rewarded video
// (the advert service) or, in the share variant, for sharing the game. From the pool entry Movie, back
// to it when closed; tensei closes every open offer without paying (tag "TREASURE").
#pragma once

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "core/Services.h"
#include "engine/core/Component.h"
#include "engine/ui/WidgetRef.h"

class Text;
class Image;
class Button;

class ScriptMovie : public Component, public IBackKey {
 public:
  static constexpr int MOVIE_SKILL = 0, MOVIE_COIN = 1, MOVIE_DIA = 2, MOVIE_MAX = 3;
  static constexpr const char* NO_VIDEO = "動画の在庫がありません\nしばらくお待ちください";
  static constexpr float SHARE_PAY_DELAY = 0.6f;

  int type = MOVIE_DIA;
  int count = 0;
  WidgetRef<Image> image_chara;
  WidgetRef<Text> text_movie;
  WidgetRef<Text> text_movie_gold;
  WidgetRef<Image> image_movie;
  WidgetRef<Text> text_title;
  WidgetRef<Text> text_title2;
  WidgetRef<Text> text_button;
  WidgetRef<Transform> group_movie;
  WidgetRef<Button> button_ok;
  WidgetRef<Button> button_close;
  bool is_movie = true;
  bool is_open = false;
  bool is_reward = false;

  // An offer from the pool on the dialog layer (nullptr when it cannot be had).
  static ScriptMovie* Take();
  // The offers service the treasure opens them through.
  static IOffers& Offers();

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;
  Component* CloneTo(GameObject* target) const override;

  void SetData(bool movie);
  void OnMovieOk();
  void GetReward();
  void OnMovieClose();
  // Escape or the back key: what the close button does.
  bool OnBackKey() override;
  void OnTwitter();

 private:
  void SlideAwayAndFree();
  bool freeing_ = false;
};
