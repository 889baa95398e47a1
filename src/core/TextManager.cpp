#include "core/TextManager.h"

#include "core/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "engine/tween/DOShortcuts.h"

namespace {
// The pool's "TextError" label, or a plain one made here while there is no pool.
Text* MakeNotice(Transform* layer, bool& pooled) {
  pooled = false;
  if (Text* t = Services::Get().effects->TakeNotice()) {
    pooled = true;
    return t;
  }
  GameObject* obj = GameObject::Create("TextError", layer, true);
  obj->rectTransform()->SetSizeDelta({1000, 200});
  auto* t = obj->AddComponent<Text>();
  t->fontSize = 48;
  t->alignment = TextAnchor::MiddleCenter;
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->verticalOverflow = VerticalWrapMode::Overflow;
  return t;
}
}  // namespace

void TextManager::Awake() { KeepIfSingle(); }

Text* TextManager::SetTextError(const std::string& text, float x, float y) {
  Transform* layer = Services::Get().layers->FrontLayer();
  if (!layer) {
    Log::Warning("notice not shown, there is no dialog layer: " + text);
    return nullptr;
  }
  bool pooled = false;
  Text* label = MakeNotice(layer, pooled);
  label->text = text;
  label->color = NOTICE_COLOR;
  Transform* t = label->transform();
  t->SetParent(layer, false);
  t->SetPosition({x, y, 0});

  DOMove(t, {0, 0.2f, 0}, 1.0f)->SetRelative();
  DOFade(label, 0, 0.2f)->SetDelay(0.8f)->OnComplete([label, pooled] {
    // The fade is tied to the label's life, so the label is still there when this runs.
    if (pooled) Services::Get().effects->ReleaseNotice(label);
    else Destroy(label->gameObject());
  });
  return label;
}
