// The "表示と操作" page, opened from the options dialog over it: how big numbers are written (four
// notations, each showing the same sample number), the four switches for motion, text size, rarity
// marks and band patterns, and the chart of best floor and gold over play time. The page only writes
// the settings; the screens read them.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/BackKey.h"
#include "core/BigInteger.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Button;
class Image;
class LineChart;
class Text;

class ScriptDisplayOption : public Component, public IBackKey {
 public:
  static constexpr const char* TEMPLATE = "pool/DisplayOption";
  static constexpr float CLOSE_Y = 1920;
  static constexpr float CLOSE_TIME = 0.2f;
  static constexpr int NOTATION_COUNT = 4;
  // The number every choice shows, in its own form: 12.34京, 1.23e17, 123e15, 123aa.
  static BigInteger SampleValue() { return BigInteger("123456789012345678"); }

  std::vector<Ref<Button>> button_notation;
  std::vector<Ref<Image>> image_notation;
  std::vector<Ref<Text>> text_sample;
  Ref<Button> button_reduce_motion, button_larger_text, button_rarity_marks, button_band_patterns;
  Ref<Image> image_check_reduce_motion, image_check_larger_text, image_check_rarity_marks, image_check_band_patterns;
  Ref<LineChart> chart;
  Ref<Text> text_floor_top, text_floor_bottom, text_gold_top, text_gold_bottom, text_time, text_chart_empty;
  Ref<Text> text_legend_floor, text_legend_gold;
  Ref<Button> button_close;

  // Opens the page on the dialog layer; while one is open (and not closing), that one.
  static ScriptDisplayOption* Open();
  static ScriptDisplayOption* Current();
  // "3時間05分" for 11100 seconds; minutes alone below an hour ("12分").
  static std::string DurationText(long long seconds);

  void Bind(const nlohmann::json& props);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void UpdateNotation();
  void UpdateSwitches();
  // The chart from the kept history (and its labels in the current notation).
  void UpdateChart();
  void OnNotation(int index);
  void OnSwitch(Button* button);
  void OnClose();
  bool closing() const { return closing_; }
  // Escape or the back key: what the close button does.
  bool OnBackKey() override;

 private:
  bool closing_ = false;
};
