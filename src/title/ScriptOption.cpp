/*
 * Shows the player's settings and statistics and writes changes straight back to their owners:
 * volumes to AudioManager, effect switches and the name to DataManager. Bind must fill the links
 * before Awake sets up the controls; Start then places the dialog and calls UpdateData for the
 * first fill. After a change the handlers read the stored value again to redraw, so the display
 * follows what was really kept. Values are put into controls without notifying, which keeps a
 * redraw from acting like player input. A coroutine counts the play time until OnClose stops it.
 */
#include "title/ScriptOption.h"

#include <cmath>
#include <cstdio>

#include "core/AudioManager.h"
#include "core/Services.h"
#include "core/TransformExtension.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Templates.h"
#include "rules/CharactorManager.h"
#include "rules/EnemyManager.h"
#include "save/DataBaseManager.h"
#include "save/DataManager.h"
#include "title/DialogLayer.h"
#include "title/ScriptDisplayOption.h"
#include "title/ScriptReview.h"

namespace {
// Set by Open, or by Start when the dialog was made another way, and cleared in OnDestroy.
Ref<ScriptOption> g_open;

void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
}  // namespace

// Null as soon as closing begins, although the object remains for the length of the slide; Open
// may then create the next dialog beside it.
ScriptOption* ScriptOption::Current() {
  ScriptOption* open = g_open.get();
  return open && !open->closing_ ? open : nullptr;
}

ScriptOption* ScriptOption::Open() {
  if (ScriptOption* open = Current()) return open;
  ScriptOption* dialog = CreateDialog<ScriptOption>(TEMPLATE, "options dialog");
  if (dialog) g_open = Ref<ScriptOption>(dialog);
  return dialog;
}

// 90061 seconds give h = 25, m = 61 / 60 = 1 and s = 1, so "25：01：01": hours do not roll over into
// days. A negative time is shown as zero.
std::string ScriptOption::PlayTimeText(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long h = seconds / 3600, m = (seconds - h * 3600) / 60, s = seconds % 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld：%02lld：%02lld", h, m, s);
  return buf;
}

// Counts characters rather than bytes, since one Japanese character takes several bytes in UTF-8
// and size() would make it look long enough. "あ" counts as 1 and gets two spaces in front, an
// empty name becomes three spaces, and a name of three or more is returned as typed, never cut.
std::string ScriptOption::PaddedName(const std::string& typed) {
  const int have = InputField::CountCharacters(typed);
  return have < NAME_LENGTH ? std::string(static_cast<std::size_t>(NAME_LENGTH - have), ' ') + typed : typed;
}

void ScriptOption::Bind(const nlohmann::json& p) {
  // Keys are the property names in the template data. A new linked member needs a row here as
  // well, or Bind leaves it empty and the null checks below skip it silently.
  static const LinkTable<ScriptOption> links("ScriptOption", {
      {"text_version", &ScriptOption::text_version},
      {"slider_se", &ScriptOption::slider_se},
      {"slider_bgm", &ScriptOption::slider_bgm},
      {"slider_voice", &ScriptOption::slider_voice},
      {"text_se", &ScriptOption::text_se},
      {"text_bgm", &ScriptOption::text_bgm},
      {"text_voice", &ScriptOption::text_voice},
      {"image_check_attack", &ScriptOption::image_check_attack},
      {"image_check_coin", &ScriptOption::image_check_coin},
      {"image_check_heal", &ScriptOption::image_check_heal},
      {"image_check_damage", &ScriptOption::image_check_damage},
      {"image_check_boss", &ScriptOption::image_check_boss},
      {"button_check_attack", &ScriptOption::button_check_attack},
      {"button_check_coin", &ScriptOption::button_check_coin},
      {"button_check_heal", &ScriptOption::button_check_heal},
      {"button_check_damage", &ScriptOption::button_check_damage},
      {"button_check_boss", &ScriptOption::button_check_boss},
      {"input_field_name", &ScriptOption::input_field_name},
      {"text_name", &ScriptOption::text_name},
      {"text_best_floor", &ScriptOption::text_best_floor},
      {"text_tensei", &ScriptOption::text_tensei},
      {"text_chara", &ScriptOption::text_chara},
      {"text_other", &ScriptOption::text_other},
      {"text_play_time", &ScriptOption::text_play_time},
      {"text_play_date", &ScriptOption::text_play_date},
      {"text_total_enemy", &ScriptOption::text_total_enemy},
      {"text_total_dia", &ScriptOption::text_total_dia},
      {"button_review", &ScriptOption::button_review},
      {"button_mailer", &ScriptOption::button_mailer},
      {"button_bgm", &ScriptOption::button_bgm},
      {"button_developer", &ScriptOption::button_developer},
      {"button_follow", &ScriptOption::button_follow},
      {"button_privacy", &ScriptOption::button_privacy},
      {"button_take_over", &ScriptOption::button_take_over},
      {"button_display", &ScriptOption::button_display},
      {"button_close", &ScriptOption::button_close},
      {"text_ad_consent", &ScriptOption::text_ad_consent},
      {"button_ad_consent", &ScriptOption::button_ad_consent},
  });
  links.Bind(*this, p);
}

void ScriptOption::Awake() {
  Ref<ScriptOption> self(this);
  // Connects one button to one handler without arguments. A button that is not linked is skipped,
  // and the Ref is tested at click time in case the dialog is gone.
  auto wire = [&](const Ref<Button>& b, void (ScriptOption::*handler)()) {
    if (b) b->onClick.AddListener([self, handler] {
      if (self) (self.get()->*handler)();
    });
  };
  wire(button_review, &ScriptOption::OnReview);
  wire(button_mailer, &ScriptOption::OnOpenMailer);
  wire(button_bgm, &ScriptOption::OnBGMTwitter);
  wire(button_developer, &ScriptOption::OnDeveloper);
  wire(button_follow, &ScriptOption::OnFollow);
  wire(button_privacy, &ScriptOption::OnPrivacyPolicy);
  wire(button_take_over, &ScriptOption::OnTakeOver);
  wire(button_display, &ScriptOption::OnDisplay);
  wire(button_close, &ScriptOption::OnClose);
  wire(button_ad_consent, &ScriptOption::OnAdConsent);
  // A link without an address is not offered.
  const IOutboundLinks& outbound = *Services::Get().links;
  for (auto [button, kind] : {std::pair{&button_review, IOutboundLinks::REVIEW}, std::pair{&button_mailer, IOutboundLinks::MAILER},
                              std::pair{&button_bgm, IOutboundLinks::BGM}, std::pair{&button_developer, IOutboundLinks::DEVELOPER},
                              std::pair{&button_follow, IOutboundLinks::FOLLOW}, std::pair{&button_privacy, IOutboundLinks::PRIVACY}})
    if (*button && !outbound.Has(kind)) (*button)->gameObject()->SetActive(false);
  // Range and whole steps are set before the listener is added, so a value shifted by the new
  // limits cannot reach OnSliderChange and overwrite a stored volume.
  for (const Ref<Slider>* s : {&slider_se, &slider_bgm, &slider_voice}) {
    if (!*s) continue;
    (*s)->SetMinValue(0);
    (*s)->SetMaxValue(10);
    (*s)->SetWholeNumbers(true);
    // The listener keeps its own Ref to the slider, because OnSliderChange tells the three apart
    // by address.
    Ref<Slider> slider = *s;
    (*s)->onValueChanged.AddListener([self, slider](float) {
      if (self && slider) self->OnSliderChange(slider.get());
    });
  }
  const std::pair<Ref<Button>*, Ref<Image>*> checks[] = {{&button_check_attack, &image_check_attack},
                                                          {&button_check_coin, &image_check_coin},
                                                          {&button_check_heal, &image_check_heal},
                                                          {&button_check_damage, &image_check_damage},
                                                          {&button_check_boss, &image_check_boss}};
  // The listener passes the check mark, not the button, since OnEffectChange picks the setting by
  // the mark. A button whose mark is not linked therefore does nothing when clicked.
  for (auto [button, image] : checks) {
    if (!*button) continue;
    Ref<Image> mark = *image;
    (*button)->onClick.AddListener([self, mark] {
      if (self && mark) self->OnEffectChange(mark.get());
    });
  }
  // The text handed over is ignored; OnName reads the field itself.
  if (input_field_name) input_field_name->onEndEdit.AddListener([self](const std::string&) {
    if (self) self->OnName();
  });
}

void ScriptOption::Start() {
  if (!g_open) g_open = Ref<ScriptOption>(this);
  SetText(text_version, "v." + Application::version());
  if (Transform* layer = Services::Get().layers->FrontLayer()) transform()->SetParent(layer, false);
  AudioManager::Se("se_open");
  TransformExtension::SetLocalPosY(transform(), 0);
  TransformExtension::DoScaleUpDown(transform(), 1.1f);
  UpdateData();
}

void ScriptOption::OnDestroy() {
  // An older dialog may be destroyed after a newer one has registered, and must not erase that
  // entry.
  if (g_open.get() == this) g_open.reset();
}

// The consent dialog is answered over the options: its line follows the answer.
void ScriptOption::Update() {
  if (text_ad_consent && Services::Get().ad_consent) {
    const std::string summary = Services::Get().ad_consent->Summary();
    // Compared first, so the text is set when the summary changes and not on every frame.
    if (text_ad_consent->GetText() != summary) text_ad_consent->SetText(summary);
  }
}

void ScriptOption::OnAdConsent() {
  AudioManager::Se("se_ok");
  Services::Get().ad_consent->ResetAndAsk();
}

// Fills each part from its own manager and copes with those that are absent: without DataManager
// the name and its statistics stay as they are, while the two counts below fall back to 0.
void ScriptOption::UpdateData() {
  DataManager* dm = DataManager::Current();
  if (input_field_name && dm) input_field_name->SetTextWithoutNotify(dm->GetName());
  UpdateSlider();
  UpdateEffect();
  DataBaseManager* db = DataBaseManager::Current();
  // A first value from the database; the clock started at the end writes DataManager's figure over
  // it, or 0 without one.
  if (db && db->IsReady()) UpdatePlayTime(db->GetInt("PLAYTIME"));
  if (dm) {
    SetText(text_best_floor, std::to_string(dm->GetBestFloor()) + "F");
    SetText(text_tensei, std::to_string(dm->GetTensei()) + "回");
    SetText(text_play_date, std::to_string(dm->GetLoginCount()) + "日");
    SetText(text_total_enemy, std::to_string(dm->GetTotalEnemy()) + "匹");
    SetText(text_total_dia, std::to_string(dm->GetTotalDia()) + "個");
  }
  const CharactorManager* cm = CharactorManager::Current();
  const std::size_t charas = cm ? cm->GetPlayerList().size() : 0;
  SetText(text_chara, std::to_string(charas) + "体");
  const EnemyManager* em = EnemyManager::Current();
  const int cards = em ? em->GetCardCount() : 0;
  SetText(text_other, std::to_string(cards) + "種");
  // UpdateData can run again while the dialog is open. Two clocks would then write different times
  // to the same label in turn.
  if (clock_.running()) StopCoroutine(clock_);
  clock_ = StartCoroutine(PlayTimeClock(dm ? dm->GetPlayTime() : 0));
}

// Also called from OnSliderChange, so the values are set without notifying; otherwise each redraw
// could trigger the handler that asked for it.
void ScriptOption::UpdateSlider() {
  AudioManager* am = AudioManager::Current();
  if (!am) return;
  const std::pair<const Ref<Slider>*, const Ref<Text>*> rows[] = {
      {&slider_se, &text_se}, {&slider_bgm, &text_bgm}, {&slider_voice, &text_voice}};
  const int values[] = {am->GetVolumeSE(), am->GetVolumeBGM(), am->GetVolumeVOICE()};
  for (int i = 0; i < 3; ++i) {
    if (*rows[i].first) (*rows[i].first)->SetValueWithoutNotify(static_cast<float>(values[i]));
    // Read back from the slider, so the percentage matches the handle even if the slider limited
    // the stored value. A 7 shows as "70%"; with no slider the stored value is used directly.
    const int shown = *rows[i].first ? static_cast<int>(std::lround((*rows[i].first)->value())) : values[i];
    SetText(*rows[i].second, std::to_string(shown * 10) + "%");
  }
}

void ScriptOption::UpdateEffect() {
  DataManager* dm = DataManager::Current();
  if (!dm) return;
  // Only exactly 1 counts as on, the same test that OnEffectChange uses to flip.
  auto show = [](const Ref<Image>& mark, int on) {
    if (mark) mark->gameObject()->SetActive(on == 1);
  };
  show(image_check_attack, dm->GetEffectAttack());
  show(image_check_coin, dm->GetEffectCoin());
  show(image_check_heal, dm->GetEffectHeal());
  show(image_check_damage, dm->GetEffectDamage());
  show(image_check_boss, dm->GetEffectBoss());
}

void ScriptOption::UpdatePlayTime(long long seconds) { SetText(text_play_time, PlayTimeText(seconds)); }

Routine ScriptOption::PlayTimeClock(long long seconds) {
  // Counts on its own from the time the dialog opened; the player state is not read again.
  UpdatePlayTime(seconds);
  // Has no end of its own: OnClose or the next UpdateData stops it through clock_.
  while (true) {
    co_await Wait(1.0f);
    ++seconds;
    UpdatePlayTime(seconds);
  }
}

void ScriptOption::OnSliderChange(Slider* slider) {
  AudioManager* am = AudioManager::Current();
  if (!am || !slider) return;
  // Rounded, not cut off: a float just under 7 must give 7, where a plain cast would give 6.
  const int v = static_cast<int>(std::lround(slider->value()));
  if (slider == slider_se.get()) am->SetVolumeSE(v, true);
  else if (slider == slider_bgm.get()) am->SetVolumeBGM(v, true);
  else if (slider == slider_voice.get()) am->SetVolumeVOICE(v, true);
  UpdateSlider();
}

void ScriptOption::OnEffectChange(Image* image) {
  DataManager* dm = DataManager::Current();
  if (!dm || !image) return;
  // A stored value other than 0 or 1 counts as off, so the first tap turns it to 1.
  auto flip = [](int v) { return v == 1 ? 0 : 1; };
  if (image == image_check_attack.get()) dm->SetEffectAttack(flip(dm->GetEffectAttack()));
  else if (image == image_check_coin.get()) dm->SetEffectCoin(flip(dm->GetEffectCoin()));
  else if (image == image_check_heal.get()) dm->SetEffectHeal(flip(dm->GetEffectHeal()));
  else if (image == image_check_damage.get()) dm->SetEffectDamage(flip(dm->GetEffectDamage()));
  else if (image == image_check_boss.get()) dm->SetEffectBoss(flip(dm->GetEffectBoss()));
  AudioManager::Se("se_ok");
  UpdateEffect();
}

// The padded name goes both to the save and back into the field, so the player sees exactly what
// was stored. Setting the field does not notify, so saving does not start another round.
void ScriptOption::OnName() {
  DataManager* dm = DataManager::Current();
  if (!dm || !input_field_name) return;
  const std::string name = PaddedName(input_field_name->text());
  dm->SetName(name);
  input_field_name->SetTextWithoutNotify(name);
}

// Goes through RateNow rather than straight to the link, so that rating from here also keeps the
// review prompt away.
void ScriptOption::OnReview() { ScriptReview::RateNow(); }
void ScriptOption::OnOpenMailer() { Services::Get().links->OpenMailer(); }
void ScriptOption::OnBGMTwitter() { Services::Get().links->BGMTwitter(); }
void ScriptOption::OnDeveloper() { Services::Get().links->Developer(); }
void ScriptOption::OnFollow() { Services::Get().links->Follow(); }
void ScriptOption::OnPrivacyPolicy() { Services::Get().links->Privacy(); }

// Closing only starts the slide, so the take-over menu opens while this dialog is still moving
// out.
void ScriptOption::OnTakeOver() {
  OnClose();
  Services::Get().take_over->Open();
}

// This dialog stays open underneath and is there again when the page closes.
void ScriptOption::OnDisplay() { ScriptDisplayOption::Open(); }

// closing_ is set first, so the button, the back key and OnTakeOver cannot close twice. The clock
// stops before the slide, which leaves the label still while the dialog moves out.
void ScriptOption::OnClose() {
  if (closing_) return;
  closing_ = true;
  if (clock_.running()) StopCoroutine(clock_);
  Ref<GameObject> obj(gameObject());
  DOLocalMoveY(transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack);
  AudioManager::Se("se_close");
  Destroy(obj.get(), CLOSE_TIME);
}

// Returns true only for the press that starts the closing.
bool ScriptOption::OnBackKey() {
  if (closing_) return false;
  OnClose();
  return true;
}
