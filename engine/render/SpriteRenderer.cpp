/*
 * Places a sprite's rectangle around its pivot, carries the four corners into the world with the
 * object's transform and hands them to the render context.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderContext.h"

bool SpriteRenderer::GetWorldCorners(Vector3 out[4]) const {
  if (!sprite || !transform()) return false;
  const Vector2 size = sprite->worldSize();
  // Corners in the texture's order; mirroring moves them to the other side of the object's origin.
  float x0 = -sprite->pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -sprite->pivot.y * size.y, y1 = y0 + size.y;
  // Negating both ends mirrors around the pivot, not the middle of the picture: a width of 2 with
  // pivot.x 0.25 spans -0.5 to 1.5, and flipped 0.5 to -1.5.
  if (flipX) x0 = -x0, x1 = -x1;
  if (flipY) y0 = -y0, y1 = -y1;
  const Affine2D& m = transform()->localToWorld();
  out[0] = m.Apply({x0, y0, 0});
  out[1] = m.Apply({x0, y1, 0});
  out[2] = m.Apply({x1, y1, 0});
  out[3] = m.Apply({x1, y0, 0});
  return true;
}

void SpriteRenderer::Draw(RenderContext& ctx, Color tint) {
  Vector3 c[4];
  if (!GetWorldCorners(c)) return;
  ctx.DrawSprite(*sprite, c, color * tint);
}

Component* SpriteRenderer::CloneTo(GameObject* target) const {
  auto* s = target->AddComponent<SpriteRenderer>();
  s->sprite = sprite;
  s->color = color;
  s->flipX = flipX;
  s->flipY = flipY;
  s->sortingOrder = sortingOrder;
  s->SetEnabled(enabled());
  return s;
}
