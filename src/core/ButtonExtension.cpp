/*
 * Adds feedback and press handling to UI buttons through static helpers that keep no state of
 * their own. Pressable is the shared test: OnPress wraps an action in it, and LevelUp combines a
 * pooled effect, a sound, Push and an image spread.
 */
#include "core/ButtonExtension.h"

#include "core/AudioManager.h"
#include "core/Services.h"
#include "core/ImageExtension.h"
#include "core/UGuiLongPress.h"
#include "engine/core/GameObject.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"
#include "engine/ui/Button.h"

void ButtonExtension::SetEnable(Button* button, bool enable) {
  button->SetInteractable(enable);
  const float alpha = enable ? 1.0f : 0.5f;
  for (Transform* child : button->transform()->children()) {
    GameObject* obj = child->gameObject();
    if (auto* image = obj->GetComponent<Image>()) image->color.a = alpha;
    if (auto* text = obj->GetComponent<Text>()) text->color.a = alpha;
  }
}

TweenPtr ButtonExtension::Push(Button* button, float scale) {
  Transform* t = button->transform();
  // Starting from full size stops a push that interrupts another from taking a half-swung scale as
  // its resting point.
  t->SetLocalScale({1, 1, 0});
  // Ends on (1, 1) even when a second push began while the first was still swinging.
  return DOScale(t, scale, 0.1f)->SetLoops(2, LoopType::Yoyo)->OnComplete([t] { t->SetLocalScale({1, 1, 0}); });
}

void ButtonExtension::LevelUp(Button* button) {
  Services::Get().effects->Spawn("Energy15", button->transform()->position(), 3.0f);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySE("se_levelup");
  Push(button, 1.1f);
  ImageExtension::Spread(button->GetComponent<Image>(), 1.8f, 0.5f);
}

bool ButtonExtension::Pressable(const Button* button) {
  return button && button->IsInteractable() && button->gameObject()->activeInHierarchy();
}

void ButtonExtension::OnPress(Button* button, std::function<void()> action) {
  if (!button) return;
  Ref<Button> b(button);
  auto press = [b, action = std::move(action)] {
    // The state is read at each press, not at wiring time, and a null pointer fails Pressable
    // before the action runs.
    if (Pressable(b.get())) action();
  };
  // One event only is wired; listening to both could run the action twice for one press.
  if (auto* hold = button->GetComponent<UGuiLongPress>()) hold->onLongPress.AddListener(press);
  else button->onClick.AddListener(press);
}
