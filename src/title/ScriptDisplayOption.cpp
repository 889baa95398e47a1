/*
 * Shows the notation choices, four on/off switches and the progress chart on a page that slides
 * away when closed. Bind has to fill the links before Awake attaches listeners to them; Start then
 * moves the page to the front layer and draws its three parts. A tap writes to PlayerSettings and
 * then redraws the marks from there, so the page keeps no copy of a setting that could drift. The
 * chart comes from ProgressHistory and is not rebuilt by a tap. g_open names the current page, and
 * closing_ marks one that is on its way out.
 */
#include "title/ScriptDisplayOption.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/AudioManager.h"
#include "core/BigText.h"
#include "core/PlayerSettings.h"
#include "core/Services.h"
#include "core/TextExtension.h"
#include "core/TransformExtension.h"
#include "engine/core/GameObject.h"
#include "engine/render/Image.h"
#include "engine/render/LineChart.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Templates.h"
#include "save/ProgressHistory.h"
#include "title/DialogLayer.h"

namespace {
// The page last opened. It can still point to a page that is sliding away, so callers go through
// Current, which checks closing_ too.
Ref<ScriptDisplayOption> g_open;

const Color FLOOR_LINE{0.18f, 0.55f, 0.25f, 1};
const Color GOLD_LINE{0.85f, 0.6f, 0.05f, 1};

void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}
void Show(const Ref<Image>& mark, bool on) {
  if (mark) mark->gameObject()->SetActive(on);
}
// 10 to the power n, so 3 gives 1000. A negative n counts as 0 and gives 1: GMP takes an unsigned
// exponent, and a negative one would turn into a huge number in the cast.
BigInteger PowerOfTen(int n) {
  BigInteger v;
  mpz_ui_pow_ui(v.get_mpz_t(), 10, static_cast<unsigned long>(std::max(0, n)));
  return v;
}
}  // namespace

// A closing page lives on for CLOSE_TIME but is reported as null here, so Open can build a fresh
// page during the slide.
ScriptDisplayOption* ScriptDisplayOption::Current() {
  ScriptDisplayOption* open = g_open.get();
  return open && !open->closing_ ? open : nullptr;
}

ScriptDisplayOption* ScriptDisplayOption::Open() {
  if (ScriptDisplayOption* open = Current()) return open;
  ScriptDisplayOption* page = CreateDialog<ScriptDisplayOption>(TEMPLATE, "display and controls page");
  if (page) g_open = Ref<ScriptDisplayOption>(page);
  return page;
}

std::string ScriptDisplayOption::DurationText(long long seconds) {
  if (seconds < 0) seconds = 0;
  // 7384 seconds give h = 2 and m = 184 / 60 = 3, so "2時間03分"; the 4 seconds left are dropped.
  // Minutes get a leading zero only when hours stand before them.
  const long long h = seconds / 3600, m = seconds % 3600 / 60;
  char buf[64];
  if (h == 0) std::snprintf(buf, sizeof buf, "%lld分", m);
  else std::snprintf(buf, sizeof buf, "%lld時間%02lld分", h, m);
  return buf;
}

void ScriptDisplayOption::Bind(const nlohmann::json& p) {
  // Built on the first call and shared by later pages: it holds member pointers, not objects, so
  // Bind can apply it to whichever page is being filled.
  static const LinkTable<ScriptDisplayOption> links("ScriptDisplayOption", {
      {"button_notation", &ScriptDisplayOption::button_notation},
      {"image_notation", &ScriptDisplayOption::image_notation},
      {"text_sample", &ScriptDisplayOption::text_sample},
      {"button_reduce_motion", &ScriptDisplayOption::button_reduce_motion},
      {"button_larger_text", &ScriptDisplayOption::button_larger_text},
      {"button_rarity_marks", &ScriptDisplayOption::button_rarity_marks},
      {"button_band_patterns", &ScriptDisplayOption::button_band_patterns},
      {"image_check_reduce_motion", &ScriptDisplayOption::image_check_reduce_motion},
      {"image_check_larger_text", &ScriptDisplayOption::image_check_larger_text},
      {"image_check_rarity_marks", &ScriptDisplayOption::image_check_rarity_marks},
      {"image_check_band_patterns", &ScriptDisplayOption::image_check_band_patterns},
      {"chart", &ScriptDisplayOption::chart},
      {"text_floor_top", &ScriptDisplayOption::text_floor_top},
      {"text_floor_bottom", &ScriptDisplayOption::text_floor_bottom},
      {"text_gold_top", &ScriptDisplayOption::text_gold_top},
      {"text_gold_bottom", &ScriptDisplayOption::text_gold_bottom},
      {"text_time", &ScriptDisplayOption::text_time},
      {"text_chart_empty", &ScriptDisplayOption::text_chart_empty},
      {"text_legend_floor", &ScriptDisplayOption::text_legend_floor},
      {"text_legend_gold", &ScriptDisplayOption::text_legend_gold},
      {"button_close", &ScriptDisplayOption::button_close}
  });
  links.Bind(*this, p);
}

void ScriptDisplayOption::Awake() {
  // The listeners hold this Ref and test it before use, rather than capturing a bare this that
  // could outlive the page.
  Ref<ScriptDisplayOption> self(this);
  for (std::size_t i = 0; i < button_notation.size(); ++i) {
    if (!button_notation[i]) continue;
    // The position in button_notation is the Notation value itself, so the order of the linked
    // buttons must match the enum.
    button_notation[i]->onClick.AddListener([self, i] {
      if (self) self->OnNotation(static_cast<int>(i));
    });
  }
  for (const Ref<Button>* b : {&button_reduce_motion, &button_larger_text, &button_rarity_marks, &button_band_patterns}) {
    if (!*b) continue;
    Ref<Button> button = *b;
    button->onClick.AddListener([self, button] {
      if (self && button) self->OnSwitch(button.get());
    });
  }
  if (button_close) button_close->onClick.AddListener([self] {
    if (self) self->OnClose();
  });
}

void ScriptDisplayOption::Start() {
  // Covers a page that was not created through Open; one that is already registered is left in
  // place.
  if (!g_open) g_open = Ref<ScriptDisplayOption>(this);
  if (Transform* layer = Services::Get().layers->FrontLayer()) transform()->SetParent(layer, false);
  AudioManager::Se("se_open");
  TransformExtension::SetLocalPosY(transform(), 0);
  TransformExtension::DoScaleUpDown(transform(), 1.1f);
  const BigInteger sample = SampleValue();
  // Both limits matter: the list may hold fewer texts than there are notations, and an extra text
  // must not be cast to a Notation beyond the last.
  for (std::size_t i = 0; i < text_sample.size() && i < NOTATION_COUNT; ++i)
    SetText(text_sample[i], BigText::Short(sample, static_cast<Notation>(i)));
  UpdateNotation();
  UpdateSwitches();
  UpdateChart();
}

void ScriptDisplayOption::OnDestroy() {
  // By the time a closed page is destroyed, a new one may have registered itself. Clearing without
  // this comparison would make Current lose the new page.
  if (g_open.get() == this) g_open.reset();
}

void ScriptDisplayOption::UpdateNotation() {
  const int chosen = static_cast<int>(PlayerSettings::GetNotation());
  for (std::size_t i = 0; i < image_notation.size(); ++i) Show(image_notation[i], static_cast<int>(i) == chosen);
}

void ScriptDisplayOption::UpdateSwitches() {
  Show(image_check_reduce_motion, PlayerSettings::ReduceMotion());
  Show(image_check_larger_text, PlayerSettings::LargerText());
  Show(image_check_rarity_marks, PlayerSettings::RarityMarks());
  Show(image_check_band_patterns, PlayerSettings::BandPatterns());
}

// Works in two passes: the first finds the ranges of floor and gold, the second turns the history
// into points. With no history the chart and its labels are hidden, the "empty" text is shown and
// the function stops before points.front(), which needs at least one entry.
void ScriptDisplayOption::UpdateChart() {
  const std::vector<ProgressHistory::Point>& points = ProgressHistory::Points();
  const bool empty = points.empty();
  if (text_chart_empty) text_chart_empty->gameObject()->SetActive(empty);
  for (const Ref<Text>* t : {&text_floor_top, &text_floor_bottom, &text_gold_top, &text_gold_bottom, &text_time})
    if (*t) (*t)->gameObject()->SetActive(!empty);
  if (!chart) return;
  chart->gameObject()->SetActive(!empty);
  // Drops the lines of an earlier call, so that none stay behind when the history is empty.
  chart->ClearSeries();
  if (empty) {
    SetText(text_legend_floor, "");
    SetText(text_legend_gold, "");
    return;
  }
  // Floors from 0 to the best reached; gold on a log scale between whole powers of ten.
  int top_floor = 1;
  // gold_log10 is already a logarithm, so the scale can be linear in it.
  double low = points.front().gold_log10, high = low;
  for (const auto& p : points) {
    top_floor = std::max(top_floor, p.best_floor);
    low = std::min(low, p.gold_log10);
    high = std::max(high, p.gold_log10);
  }
  const int low_power = static_cast<int>(std::floor(low));
  // Gold logs from 2.3 to 5.1 give the range 2 to 6. If all are exactly 4.0, floor and ceil both
  // give 4, and the + 1 widens the range to 4 to 5 so that it never has zero height. top_floor
  // starts at 1 for the same reason.
  const int high_power = std::max(low_power + 1, static_cast<int>(std::ceil(high)));
  LineChart::Series floors{{}, FLOOR_LINE, 0, static_cast<float>(top_floor)};
  LineChart::Series gold{{}, GOLD_LINE, static_cast<float>(low_power), static_cast<float>(high_power)};
  for (const auto& p : points) {
    const float x = static_cast<float>(p.play_time);
    floors.points.push_back({x, static_cast<float>(p.best_floor)});
    gold.points.push_back({x, static_cast<float>(p.gold_log10)});
  }
  // The ends come from the first and last points, so the history must be in order of play time.
  chart->SetXRange(static_cast<float>(points.front().play_time), static_cast<float>(points.back().play_time));
  // Gold first, so the floor line stays readable where they cross.
  chart->SetSeries(0, std::move(gold));
  chart->SetSeries(1, std::move(floors));

  SetText(text_floor_top, std::to_string(top_floor) + "F");
  SetText(text_floor_bottom, "0F");
  // The gold labels follow the notation when the player changes it on this page.
  if (text_gold_top) TextExtension::SetText(text_gold_top.get(), PowerOfTen(high_power));
  if (text_gold_bottom) TextExtension::SetText(text_gold_bottom.get(), PowerOfTen(low_power));
  SetText(text_time, "プレイ時間 " + DurationText(points.front().play_time) + " 〜 " + DurationText(points.back().play_time));
  // The legend names the floor of the latest point, while the axis label above uses the highest of
  // all points.
  SetText(text_legend_floor, "━ 最高到達 " + std::to_string(points.back().best_floor) + "F");
  SetText(text_legend_gold, "━ ゴールド（対数目盛）");
}

// The index is checked before the cast, so a button beyond the fourth changes nothing and makes no
// sound.
void ScriptDisplayOption::OnNotation(int index) {
  if (index < 0 || index >= NOTATION_COUNT) return;
  AudioManager::Se("se_ok");
  PlayerSettings::SetNotation(static_cast<Notation>(index));
  UpdateNotation();
}

// Finds the setting by comparing the button's address with the links, then flips the stored value.
// A button that matches none returns before the sound.
void ScriptDisplayOption::OnSwitch(Button* button) {
  if (!button) return;
  if (button == button_reduce_motion.get()) PlayerSettings::SetReduceMotion(!PlayerSettings::ReduceMotion());
  else if (button == button_larger_text.get()) PlayerSettings::SetLargerText(!PlayerSettings::LargerText());
  else if (button == button_rarity_marks.get()) PlayerSettings::SetRarityMarks(!PlayerSettings::RarityMarks());
  else if (button == button_band_patterns.get()) PlayerSettings::SetBandPatterns(!PlayerSettings::BandPatterns());
  else return;
  AudioManager::Se("se_ok");
  UpdateSwitches();
}

void ScriptDisplayOption::OnClose() {
  if (closing_) return;
  closing_ = true;
  DOLocalMoveY(transform(), CLOSE_Y, CLOSE_TIME)->SetEase(Ease::InOutBack);
  AudioManager::Se("se_close");
  // Destroyed only after CLOSE_TIME, so that the slide started above can finish; closing_ keeps a
  // second tap from starting both again.
  Destroy(gameObject(), CLOSE_TIME);
}

// True means that this press closed the page. During the slide it returns false and does nothing.
bool ScriptDisplayOption::OnBackKey() {
  if (closing_) return false;
  OnClose();
  return true;
}
