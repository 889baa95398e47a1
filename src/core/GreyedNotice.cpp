/*
 * Turns a click on a disabled button into a floating notice. The click handler calls Explain,
 * which asks the reason callback and passes its text to the current TextManager.
 */
#include "core/GreyedNotice.h"

#include <algorithm>

#include "core/TextManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void GreyedNotice::OnPointerClick(PointerEventData&) { Explain(); }

std::string GreyedNotice::Explain() {
  Button* button = gameObject()->GetComponent<Button>();
  if (!button || button->IsInteractable() || !reason) return "";
  const std::string text = reason();
  TextManager* texts = TextManager::Current();
  if (text.empty() || !texts) return text;
  const Vector3 at = transform()->position();
  texts->SetTextError(text, at.x, at.y + 0.4f);
  return text;
}

std::string GreyedNotice::DiaNeeded(const std::string& what, int price, int owned) {
  // The shortfall is at least 1: price 100 with 70 owned says 30, with 120 owned says 1.
  return what + "にはダイヤが" + std::to_string(price) + "個必要です（あと" + std::to_string(std::max(1, price - owned)) +
         "個）";
}
