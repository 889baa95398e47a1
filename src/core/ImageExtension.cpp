/*
 * Sets and fades image alpha, and builds short-lived copies for the spread effect. Both spread
 * methods go through MakeSpread, which places a sibling copy, starts its scale and fade tweens
 * together and schedules its destruction for the same moment.
 */
#include "core/ImageExtension.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Image.h"
#include "engine/tween/DOShortcuts.h"

namespace {
// A fresh picture with the same sprite and size under the image's parent, growing and fading out.
GameObject* MakeSpread(Image* image, const std::string& name, float scale, float time, bool pivot0) {
  if (!image) return nullptr;
  Transform* src = image->transform();
  GameObject* copy = GameObject::Create(name, src->parent(), true);
  copy->transform()->SetParent(src->parent(), false);
  RectTransform* rt = copy->rectTransform();
  // A source without a rectangle has no size to read, so 100 by 100 stands in.
  const Vector2 size = src->AsRect() ? src->AsRect()->size() : Vector2{100, 100};
  rt->SetSizeDelta(size);
  if (pivot0) {
    const Vector3 p = src->localPosition();
    // Local coordinates work here because both share a parent; a height of 80 lifts the copy by
    // 40.
    rt->SetLocalPosition({p.x, p.y + size.y * 0.5f, p.z});
  } else {
    rt->SetPosition(src->position());
    rt->SetEulerZ(src->eulerZ());
  }
  auto* img = copy->AddComponent<Image>();
  // Only the sprite is taken over, not the source's colour or alpha.
  img->sprite = image->sprite;
  img->raycastTarget = false;
  DOScale(rt, scale, time);
  DOFade(img, 0, time);
  Destroy(copy, time);
  return copy;
}
}  // namespace

void ImageExtension::SetAlpha(Image* image, float alpha) { image->color.a = alpha; }

TweenPtr ImageExtension::DoFadeFromTo(Image* image, float from, float to, float time) {
  SetAlpha(image, from);
  return DOFade(image, to, time);
}

GameObject* ImageExtension::Spread(Image* image, float scale, float time) {
  return MakeSpread(image, "Spread", scale, time, false);
}

GameObject* ImageExtension::SpreadPivot0(Image* image, float scale, float time) {
  return MakeSpread(image, "SpreadXY", scale, time, true);
}
