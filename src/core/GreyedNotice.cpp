#include "core/GreyedNotice.h"

#include "core/TextManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void GreyedNotice::OnPointerClick(PointerEventData&) { Explain(); }

std::string GreyedNotice::Explain() {
  Button* button = gameObject()->GetComponent<Button>();
  if (!button || button->IsInteractable() || !reason) return "";
  const std::string text = reason();
  if (text.empty() || !TextManager::HasInstance()) return text;
  const Vector3 at = transform()->position();
  TextManager::Instance()->SetTextError(text, at.x, at.y + 0.4f);
  return text;
}
