// A sprite in the world: drawn at the object's transform around the sprite's pivot, at the sprite's
// world size (pixels / pixelsPerUnit), tinted, optionally mirrored. Outside canvases sprites are drawn
// in sortingOrder; inside a canvas in hierarchy order with its widgets.
#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

class SpriteRenderer : public Drawable {
 public:
  SpritePtr sprite;
  Color color = Color::white();
  bool flipX = false, flipY = false;
  int sortingOrder = 0;

  SpritePtr GetSprite() const { return sprite; }
  void SetSprite(SpritePtr s) { sprite = std::move(s); }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }

  // The four world corners of the drawn quad, in the sprite's corner order (its lower-left, upper-left,
  // upper-right, lower-right; mirrored when flipped).
  bool GetWorldCorners(Vector3 out[4]) const;

  int SortingOrder() const override { return sortingOrder; }
  void Draw(RenderContext& ctx, Color tint) override;
  Component* CloneTo(GameObject* target) const override;
};
