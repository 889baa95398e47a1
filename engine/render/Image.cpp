/*
 * Turns an Image's settings into one draw call on the RenderContext. Draw takes its rectangle from
 * DrawRect, multiplies the widget's colour by the inherited tint and picks the sliced, filled or
 * simple call. Native size, preferred size and sliced borders share one sprite-to-canvas scale, so
 * they agree on how big a sprite pixel is.
 */
#include "engine/render/Image.h"

#include "engine/core/GameObject.h"

namespace {
// Canvas pixels per sprite pixel: a sprite made at 100 pixels per unit shows one to one.
float CanvasPerSpritePixel(const Sprite& s) { return s.pixelsPerUnit > 0 ? 100.0f / s.pixelsPerUnit : 1.0f; }
}  // namespace

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  const float k = CanvasPerSpritePixel(*sprite);
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());  // a native size is a fixed size
  rt->SetSizeDelta({sprite->w * k, sprite->h * k});
}

// Without a sprite this asks for 0, not the base class's -1 for "no preference".
float Image::preferredWidth() const { return sprite ? sprite->w * CanvasPerSpritePixel(*sprite) : 0; }
float Image::preferredHeight() const { return sprite ? sprite->h * CanvasPerSpritePixel(*sprite) : 0; }

Rect Image::DrawRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  if (preserveAspect && sprite && sprite->w > 0 && sprite->h > 0 && r.w > 0 && r.h > 0 &&
      (type == Type::Simple || type == Type::Filled)) {
    // Shrink one side so the picture keeps its shape; the pivot stays where it was.
    const float aspect = static_cast<float>(sprite->w) / sprite->h;
    const Vector2 pivot = rt->pivot();
    // A 200 x 100 sprite (aspect 2) in a 300 x 100 rectangle is too wide: w becomes 200 and x
    // moves by 100 * pivot.x, so 50 for a centred pivot.
    if (r.w / r.h > aspect) {
      const float w = r.h * aspect;
      r.x += (r.w - w) * pivot.x;
      r.w = w;
    } else {
      const float h = r.w / aspect;
      r.y += (r.h - h) * pivot.y;
      r.h = h;
    }
  }
  return r;
}

void Image::Draw(RenderContext& ctx, Color tint) {
  if (!rectTransform()) return;
  const Rect r = DrawRect();
  if (r.w == 0 || r.h == 0) return;
  const Affine2D& m = transform()->localToWorld();
  const Color c = color * tint;
  const Sprite* s = sprite.get();
  switch (type) {
    case Type::Sliced:
      if (s && (s->border_l > 0 || s->border_r > 0 || s->border_b > 0 || s->border_t > 0)) {
        // The floor of 0.01 keeps a zero or negative multiplier from dividing by zero or turning
        // the borders inside out.
        ctx.DrawSliced(*s, m, r, c, CanvasPerSpritePixel(*s) / std::max(pixelsPerUnitMultiplier, 0.01f), fillCenter);
        return;
      }
      break;
    case Type::Filled:
      ctx.DrawFilled(s, m, r, fillMethod, fillOrigin, fillAmount, fillClockwise, c);
      return;
    default:
      break;
  }
  ctx.DrawSimple(s, m, r, c);
}

Component* Image::CloneTo(GameObject* target) const {
  auto* i = target->AddComponent<Image>();
  CopyGraphicTo(i);
  i->sprite = sprite;
  i->type = type;
  i->fillMethod = fillMethod;
  i->fillOrigin = fillOrigin;
  i->fillAmount = fillAmount;
  i->fillClockwise = fillClockwise;
  i->fillCenter = fillCenter;
  i->preserveAspect = preserveAspect;
  i->pixelsPerUnitMultiplier = pixelsPerUnitMultiplier;
  return i;
}
