// A UI picture: a sprite (or a plain colour without one) stretched, nine-sliced or filled into the
// widget's rectangle, optionally keeping the sprite's aspect ratio.
#pragma once

#include "engine/render/Graphic.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };  // Tiled draws as Simple
  using FillMethod = ::FillMethod;
  // Fill origins (see RenderContext::DrawFilled): horizontal Left 0 / Right 1, vertical Bottom 0 / Top 1,
  // radial 360 Bottom 0 / Right 1 / Top 2 / Left 3.
  static constexpr int ORIGIN_LEFT = 0, ORIGIN_RIGHT = 1, ORIGIN_BOTTOM = 0, ORIGIN_TOP = 1;
  static constexpr int ORIGIN_360_BOTTOM = 0, ORIGIN_360_RIGHT = 1, ORIGIN_360_TOP = 2, ORIGIN_360_LEFT = 3;

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool fillCenter = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1;  // sliced borders: bigger = thinner

  SpritePtr GetSprite() const { return sprite; }
  void SetSprite(SpritePtr s) { sprite = std::move(s); }
  float GetFillAmount() const { return fillAmount; }
  void SetFillAmount(float a) { fillAmount = Mathf::Clamp01(a); }
  // Sizes the rectangle to the sprite's pixels (100 sprite pixels per world unit = 1 canvas pixel each).
  void SetNativeSize();

  float preferredWidth() const override;
  float preferredHeight() const override;

  // The rectangle actually drawn (the widget's, or the aspect-kept part of it).
  Rect DrawRect() const;

  void Draw(RenderContext& ctx, Color tint) override;
  Component* CloneTo(GameObject* target) const override;
};
