#include "core/GreyedNotice.h"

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
