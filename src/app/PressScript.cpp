/*
 * Feeds a time-sorted list of presses into the input, one at a time, with finger down and finger
 * up on separate calls of Step.
 */
#include "app/PressScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiDump.h"

std::optional<PressScript::Press> PressScript::Parse(const std::string& text) {
  const auto at = text.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return std::nullopt;
  double seconds = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data() + at + 1, end, seconds);
  // Trailing text such as "1.5s" is refused, and so are "inf" and "nan", which from_chars accepts.
  if (ec != std::errc() || p != end || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return Press{text.substr(0, at), seconds};
}

PressScript::PressScript(std::vector<Press> presses) : presses_(std::move(presses)) {
  std::stable_sort(presses_.begin(), presses_.end(), [](const Press& a, const Press& b) { return a.at < b.at; });
}

void PressScript::Step() {
  // The release takes the whole call, so two presses both due at 2.0 go down, up, down, up over
  // four frames.
  if (down_) {
    Input::InjectPointerUp(Input::mousePosition());
    down_ = false;
    return;
  }
  if (next_ >= presses_.size() || Time::unscaledTime < presses_[next_].at) return;
  // The press is used up before its target is looked for, so a missing widget is logged and not
  // retried.
  const Press& press = presses_[next_++];
  GameObject* target = UiDump::FindByPath(press.path);
  if (!target || !target->activeInHierarchy()) {
    Log::Error("press at " + std::to_string(press.at) + " s: no widget on screen at " + press.path);
    return;
  }
  Input::InjectPointerDown(UiDump::ScreenPointOf(target));
  down_ = true;
  Log::Info("press " + press.path);
}
