/*
 * Runs a pooled bonus offer from opening to its return to the pool. Offers().Open takes an
 * instance and calls SetData, which draws the bonus and stores it in type and count before the
 * dialog slides in. OnMovieOk then starts a video or a share, and both routes end in GetReward,
 * which pays what was stored. GetReward and OnMovieClose share SlideAwayAndFree, which hands the
 * object back once it is off screen. Because instances are reused, SetData must clear the flags
 * left by the previous offer.
 */
#include "dialogs/ScriptMovie.h"

#include <string>

#include "core/AudioManager.h"
#include "core/CommonManager.h"
#include "core/PoolExtensions.h"
#include "core/PoolItem.h"
#include "core/TextManager.h"
#include "core/TransformExtension.h"
#include "dialogs/TimeManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "play/Drops.h"
#include "play/EnemyField.h"
#include "play/PlayManager.h"
#include "rules/SkillManager.h"
#include "save/DataManager.h"

namespace {
constexpr const char* SHEET = "Image/kirisd_16";
constexpr float AWAY_Y = 1920;
constexpr float SLIDE_TIME = 0.2f;
constexpr int TYPE_TWITTER_AD = 1;  // the sharing service's kind for the game's own advert

void PlaySE(const std::string& name) {
  if (AudioManager::HasInstance()) AudioManager::Instance()->PlaySE(name);
}

class GameOffers : public IOffers {
 public:
  void Open(bool video) override {
    if (ScriptMovie* m = ScriptMovie::Take()) m->SetData(video);
  }
};
}  // namespace

IOffers& ScriptMovie::Offers() {
  static GameOffers offers;
  return offers;
}

ScriptMovie* ScriptMovie::Take() {
  GameObject* obj = PoolExtensions::GetInstance(PoolItem::Movie);
  if (!obj) return nullptr;
  // An object without the component goes back to the pool it came from, and the caller gets
  // nullptr.
  ScriptMovie* m = obj->GetComponent<ScriptMovie>();
  if (!m) {
    Log::Error("the pool entry Movie carries no ScriptMovie; no offer");
    PoolItem::FreeInstance(obj);
  }
  return m;
}

void ScriptMovie::Bind(const nlohmann::json& p) {
  static const LinkTable<ScriptMovie> links("ScriptMovie", {
      {"image_chara", &ScriptMovie::image_chara},
      {"text_movie", &ScriptMovie::text_movie},
      {"text_movie_gold", &ScriptMovie::text_movie_gold},
      {"image_movie", &ScriptMovie::image_movie},
      {"text_title", &ScriptMovie::text_title},
      {"text_title2", &ScriptMovie::text_title2},
      {"text_button", &ScriptMovie::text_button},
      {"group_movie", &ScriptMovie::group_movie},
      {"button_ok", &ScriptMovie::button_ok},
      {"button_close", &ScriptMovie::button_close},
  });
  links.Bind(*this, p);
}

void ScriptMovie::Awake() {
  Ref<ScriptMovie> self(this);
  button_ok.Get(gameObject())->onClick.AddListener([self] {
    if (self) self->OnMovieOk();
  });
  button_close.Get(gameObject())->onClick.AddListener([self] {
    if (self) self->OnMovieClose();
  });
}

void ScriptMovie::Start() {
  // The rocking loop belongs here and not in SetData, which runs for each opening of a reused
  // dialog and would start another loop on the same picture.
  if (Image* chara = image_chara.Get(gameObject())) TransformExtension::DoRotateLoop(chara->transform(), 2, 2);
}

// The offer's state is left out on purpose: a clone that inherited is_open would make SetData
// return at once, and one that inherited is_reward could not pay before a reset.
Component* ScriptMovie::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<ScriptMovie>();
  const GameObject* me = gameObject();
  image_chara.CopyTo(me, c->image_chara);
  text_movie.CopyTo(me, c->text_movie);
  text_movie_gold.CopyTo(me, c->text_movie_gold);
  image_movie.CopyTo(me, c->image_movie);
  text_title.CopyTo(me, c->text_title);
  text_title2.CopyTo(me, c->text_title2);
  text_button.CopyTo(me, c->text_button);
  group_movie.CopyTo(me, c->group_movie);
  button_ok.CopyTo(me, c->button_ok);
  button_close.CopyTo(me, c->button_close);
  c->SetEnabled(enabled());
  return c;
}

void ScriptMovie::SetData(bool movie) {
  // A second call on an open offer is ignored, so the bonus already on show cannot be drawn again.
  if (is_open) return;
  is_open = true;
  is_reward = false;
  freeing_ = false;
  GameObject* me = gameObject();
  if (PlayManager* pm = PlayManager::Current()) transform()->SetParent(pm->GetFRCanvas(), false);
  PlaySE("se_open");

  const bool skill_in_use = SkillManager::HasInstance() && SkillManager::Instance()->GetUse();
  // Dia has its own draw first. Otherwise the lower bound decides: it is 0 (MOVIE_SKILL) while a
  // skill is in use and 1 (MOVIE_COIN) when none is, since a reset would then have nothing to do.
  if (CommonManager::GetRandom(1, 3)) type = MOVIE_DIA;
  else type = skill_in_use ? CommonManager::GetRandomRange(0, 2, -1) : CommonManager::GetRandomRange(1, 2, -1);

  is_movie = movie;
  image_chara.Get(me)->SetSprite(CommonManager::GetSprite(SHEET, movie ? "kirisd_16_11" : "kirisd_16_10"));
  text_title.Get(me)->SetText(movie ? "短い動画<size=40>を</size>視聴<size=40>して</size>\nボーナスGET！！"
                                    : "SNSシェアして\nボーナスGET！！");
  text_title2.Get(me)->gameObject()->SetActive(movie);
  text_button.Get(me)->SetText(movie ? "視聴" : "シェア");

  Transform* group = group_movie.Get(me);
  if (type == MOVIE_DIA || type == MOVIE_COIN) {
    const char* icon = "Image/icon_Gem";
    if (type == MOVIE_DIA) {
      count = movie ? CommonManager::GetRandomRange(40, 45, -1) : CommonManager::GetRandomRange(8, 16, -1);
      TransformExtension::SetLocalPosX(group, 0);
    } else {
      // Sharing pays 1000 coins less than a video from the same draw: 2600 drawn gives 2600 for
      // the video and 1600 for the share.
      count = CommonManager::GetRandomRange(2500, 3000, -1) - (movie ? 0 : 1000);
      icon = "Image/icon_Coin";
      TransformExtension::SetLocalPosX(group, -20);
    }
    group->gameObject()->SetActive(true);
    text_movie.Get(me)->SetText("");
    text_movie_gold.Get(me)->SetText("× " + std::to_string(count));
    image_movie.Get(me)->SetSprite(CommonManager::GetSprite(icon));
  } else {
    // The skill reset has no amount, so the text takes the place of the icon and number group.
    count = 0;
    text_movie.Get(me)->SetText("スペル全回復");
    group->gameObject()->SetActive(false);
  }
  // Placed off screen before the slide starts; a pooled dialog may still stand wherever its last
  // use left it.
  TransformExtension::SetLocalPosXY(transform(), 0, AWAY_Y);
  DOLocalMoveY(transform(), 0, SLIDE_TIME);
}

void ScriptMovie::OnMovieOk() {
  if (CommonManager::HasInstance() && CommonManager::Instance()->IsButton(0.2f)) return;
  PlaySE("se_ok");
  Ref<ScriptMovie> self(this);
  if (is_movie) {
    Button* ok = button_ok.Get(gameObject());
    // The position is copied now because the failure message needs it later, when the button may
    // no longer exist.
    const Vector3 at = ok ? ok->transform()->position() : Vector3{};
    Services::Get().adverts->ShowRewardAd(
        [self] {
          if (self) self->GetReward();
        },
        [at] {
          if (TextManager::HasInstance()) TextManager::Instance()->SetTextError(NO_VIDEO, at.x, at.y);
        });
  } else {
    // The share opens when the slide has finished, at 0.2 seconds. On floors divisible by 10 the
    // enemy name on the field goes along as text; on other floors the text stays empty.
    DOLocalMoveY(transform(), AWAY_Y, SLIDE_TIME)->SetEase(Ease::InOutBack)->OnComplete([] {
      std::string text;
      DataManager* dm = DataManager::Current();
      EnemyField* field = EnemyField::Current();
      if (dm && field && dm->floor % 10 == 0 && field->text_enemy_name) text = field->text_enemy_name->GetText();
      Services::Get().sharing->Share(TYPE_TWITTER_AD, 0, text);
    });
    // The payment runs on a timer of 0.6 seconds, longer than the slide, so the drops fall after
    // the dialog has left and the share was requested.
    DOTween::DelayedCall(SHARE_PAY_DELAY, [self] {
      if (self) self->GetReward();
    }, false);
  }
  is_open = false;
}

// is_reward makes the payment happen once per opening, however often the callbacks arrive. SetData
// clears it for the next offer.
void ScriptMovie::GetReward() {
  if (is_reward) return;
  is_reward = true;
  if (type == MOVIE_DIA) {
    if (Drops* d = Drops::Current()) d->DiaDrop(count);
  } else if (type == MOVIE_COIN) {
    if (Drops* d = Drops::Current()) d->CoinDrop(count);
  } else if (type == MOVIE_SKILL) {
    if (SkillManager::HasInstance()) SkillManager::Instance()->SkillButtonReset();
  }
  SlideAwayAndFree();
  if (TimeManager::HasInstance()) TimeManager::Instance()->ResetAd();
}

void ScriptMovie::OnMovieClose() {
  SlideAwayAndFree();
  PlaySE("se_close");
  is_open = false;
}

void ScriptMovie::OnTwitter() { Services::Get().sharing->Share(TYPE_TWITTER_AD, 0, ""); }

void ScriptMovie::SlideAwayAndFree() {
  // Paying and closing can both ask for the slide. Without this flag the same object could be
  // handed to the pool twice.
  if (freeing_) return;
  freeing_ = true;
  Ref<ScriptMovie> self(this);
  DOLocalMoveY(transform(), AWAY_Y, SLIDE_TIME)->SetEase(Ease::InOutBack)->OnComplete([self] {
    if (self) {
      // Cleared before the object is freed, so the next user of this instance gets past the guard
      // in SetData.
      self->is_open = false;
      PoolItem::FreeInstance(self->gameObject());
    }
  });
}

bool ScriptMovie::OnBackKey() {
  if (freeing_ || !is_open) return false;
  OnMovieClose();
  return true;
}
