// The play screen's counters: gold, dia and the floor in the header with their icons, the real DPS of the
// last second, the tap attack and the combo attack, and the whole party's DPS over the character panel.
// Gold and dia pass through here so the counter and the save's figure move together. Lives beside the
// play screen's controller on the same object.
#pragma once

#include <nlohmann/json.hpp>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Templates.h"

class Image;
class Text;

class HeaderCounters : public SingletonBehaviour<HeaderCounters> {
 public:
  Ref<Text> text_gold, text_dia, text_floor, text_real_dps, text_tap, text_combo_atk, text_dps;
  Ref<Image> image_gold, image_dia, image_floor;

  // Links the widget fields from the layout's properties (paths relative to this object).
  void Bind(const nlohmann::json& props);

  void Awake() override;
  // The counters as the screen starts: gold, dia, tap and combo attack drawn, the real-DPS sampler running.
  void Begin();

  // Gold arrives `time` seconds later with a pulse of the icon; spending (time 0) shows at once.
  void UpdateGold(const BigInteger& val = BigInteger(0), float time = 0);
  void UpdateDia(int val, float time);
  // The floor on the field, with the plate's flash.
  void ShowFloor(int floor);
  // The tap attack, then the combo attack.
  void UpdateTap();
  void UpdateComboAtk();
  // The whole party's DPS over the character panel.
  void ShowPartyDps(const BigInteger& dps);

  // Damage dealt on the field, counted toward this second's real DPS.
  void AddDamage(const BigInteger& val) { real_dps += val; }
  // What was dealt so far this second, and over the last full second (kept for sharing).
  const BigInteger& GetDpsThisSecond() const { return real_dps; }
  const BigInteger& GetDpsLastSecond() const { return real_dps_twitter; }

 private:
  BigInteger real_dps;
  BigInteger real_dps_twitter;
  TweenPtr gold_tween, dia_tween;

  Routine RealDpsSampler();
  // The counter icon's pulse when gold or dia arrives (with the spark when coin effects are on).
  void PulseCounter(Image* icon, TweenPtr& tween, const char* effect, float effect_time);
};
