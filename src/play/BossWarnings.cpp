/*
 * Plays a boss's arrival on widgets that Bind links from the layout. ShowWarnings starts every
 * motion at once as tweens and returns without waiting: both bands last 2 s, and a great boss adds
 * an entrance that ends at the same moment. The bands and the entrance switch themselves off when
 * done, but the magic circle stays on until HideCircle or HideCircles is called.
 */
#include "play/BossWarnings.h"

#include "core/AudioManager.h"
#include "core/ImageExtension.h"
#include "core/PlayerSettings.h"
#include "core/TransformExtension.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Templates.h"

namespace {
constexpr Color YELLOW{1, 0.92156863f, 0.015686275f, 1};

}  // namespace

void BossWarnings::Bind(const nlohmann::json& p) {
  static const LinkTable<BossWarnings> links("BossWarnings", {
      {"group_warning1", &BossWarnings::group_warning1},
      {"group_warning2", &BossWarnings::group_warning2},
      {"group_warning3", &BossWarnings::group_warning3},
      {"image_warning1", &BossWarnings::image_warning1},
      {"image_warning2", &BossWarnings::image_warning2},
      {"warning_enemy", &BossWarnings::warning_enemy},
      {"text_warning1", &BossWarnings::text_warning1},
      {"text_warning2", &BossWarnings::text_warning2},
      {"text_warning3", &BossWarnings::text_warning3},
      {"magic_circle", &BossWarnings::magic_circle},
      {"band_patterns", &BossWarnings::band_patterns},
  });
  links.Bind(*this, p);
}

void BossWarnings::Awake() { KeepIfSingle(); }

std::string BossWarnings::PatternRow(bool great) {
  // Wide enough for the band's 1500 pixels at the rows' size.
  std::string row;
  // Each round adds two glyphs, so a row has 84, about 18 pixels apiece over the 1500.
  for (int i = 0; i < 42; ++i) row += great ? "■□" : "▲△";
  return row;
}

void BossWarnings::HideCircle(bool great) {
  // The same index as in ShowWarnings, so the circle hidden is the one that was shown. The size
  // check covers a layout that lists fewer than two circles.
  const std::size_t circle = great ? 0 : 1;
  if (circle < magic_circle.size()) magic_circle[circle]->SetActive(false);
}

void BossWarnings::HideCircles() {
  for (auto& c : magic_circle)
    if (c) c->SetActive(false);
}

void BossWarnings::ShowWarnings(bool great, const SpritePtr& boss) {
  AudioManager::Se("se_warning", 0.05f);
  if (great) AudioManager::Se("se_warning2", 0.05f);
  const Color band = great ? Color{1, 0, 0, 1} : YELLOW;
  const std::string words = great ? "DANGER　DANGER　DANGER　DANGER　DANGER"
                                  : "WARNING　WARNING　WARNING　WARNING　WARNING";
  auto run_band = [&](const Ref<CanvasGroup>& group, const Ref<Image>& image, const Ref<Text>& text, float from) {
    group->gameObject()->SetActive(true);
    image->color = band;
    text->SetText(words);
    group->alpha = 0;
    // The bands blink in and out; with calm motion they fade in once and stay.
    if (PlayerSettings::ReduceMotion()) DOFade(group.get(), 0.6f, 0.5f);
    else DOFade(group.get(), 0.6f, 0.5f)->SetLoops(4, LoopType::Yoyo);
    Ref<GameObject> obj(group->gameObject());
    TransformExtension::DOLocalMoveFromToX(group->transform(), from, -from, 2, 0)
        ->SetEase(Ease::Linear)
        ->OnComplete([obj] {
          // The band is switched off only after the crossing, and the reference is tested first
          // because the object may be gone by then.
          if (obj) obj->SetActive(false);
        });
  };
  for (const Ref<Text>& row : band_patterns) {
    row->gameObject()->SetActive(PlayerSettings::BandPatterns());
    row->SetText(PatternRow(great));
  }
  run_band(group_warning1, image_warning1, text_warning1, -300);
  // The opposite start makes the second band cross against the first: 300 to -300 instead of -300
  // to 300.
  run_band(group_warning2, image_warning2, text_warning2, 300);
  const std::size_t circle = great ? 0 : 1;
  if (circle < magic_circle.size()) magic_circle[circle]->SetActive(true);
  if (!great) return;
  GameObject* g3 = group_warning3->gameObject();
  g3->SetActive(true);
  // The exit below leaves this group at scale 1.3 and alpha 0, so both are set back before each
  // entrance.
  g3->transform()->SetLocalScale({1, 1, 0});
  group_warning3->alpha = 1;
  warning_enemy->SetSprite(boss);
  ImageExtension::DoFadeFromTo(warning_enemy.get(), 0, 1, 1);
  Transform* wt = warning_enemy->transform();
  wt->SetLocalScale({4, 4, 0});
  if (PlayerSettings::ReduceMotion()) {
    DOScale(wt, Vector3{1, 1, 0}, 0.5f);
  } else {
    auto seq = DOTween::Sequence();
    // The picture slams down from 4 to 1.05 in 0.3 s and settles to 1 in 1.5 s, 1.8 s in all,
    // which is when the exit starts.
    seq->Append(DOScale(wt, Vector3{1.05f, 1.05f, 0}, 0.3f));
    seq->Append(DOScale(wt, Vector3{1, 1, 0}, 1.5f));
    seq->SetLink(warning_enemy->gameObject()->token());
  }
  Transform* tt = text_warning3->transform();
  TransformExtension::DOScaleFromTo(tt, 4, 1, 0.2f, 0);
  DOShakePosition(tt, 1.8f, {30, 30, 0}, 100)->SetEase(Ease::Linear);
  // The exit: at 1.8 s the words stretch to 5 wide and flatten to nothing, while the group swells
  // and fades out by 2.0 s.
  DOScale(tt, Vector3{5, 0, 0}, 0.1f)->SetDelay(1.8f);
  Ref<CanvasGroup> group(group_warning3.get());
  DOScale(g3->transform(), 1.3f, 0.1f)->SetDelay(1.8f);
  DOFade(group_warning3.get(), 0, 0.2f)->SetDelay(1.8f)->OnComplete([group] {
    if (group) group->gameObject()->SetActive(false);
  });
}
