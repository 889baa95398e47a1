/*
 * Turns the device's safe area into screen fractions, on Awake and again in any Update that finds
 * the area or screen size changed. On a root canvas they set its screen area, otherwise the rect
 * transform's anchors.
 */
#include "title/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/device/Screen.h"
#include "engine/render/Canvas.h"

Rect SafeArea::GetSafeArea() { return Screen::safeArea(); }

std::pair<Vector2, Vector2> SafeArea::AnchorsFor(Rect area, float w, float h) {
  // A screen without size gets the full range, which also avoids dividing by zero.
  if (w <= 0 || h <= 0) return {{0, 0}, {1, 1}};
  // On a 1000 by 2000 screen, an area at (0, 100) sized 1000 by 1800 gives (0, 0.05) and (1,
  // 0.95).
  return {{area.x / w, area.y / h}, {(area.x + area.w) / w, (area.y + area.h) / h}};
}

void SafeArea::Awake() {
  rectTransform_ = gameObject()->rectTransform();
  if (Canvas* c = gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) canvas_ = c;
  Apply();
}

void SafeArea::Update() { Apply(); }

void SafeArea::Apply() {
  if (!rectTransform_) return;
  const Rect area = GetSafeArea();
  const float w = Screen::width(), h = Screen::height();
  if (area.x == applied_.x && area.y == applied_.y && area.w == applied_.w && area.h == applied_.h &&
      w == applied_w_ && h == applied_h_)
    return;
  applied_ = area;
  applied_w_ = w;
  applied_h_ = h;
  const auto [min, max] = AnchorsFor(area, w, h);
  // A screen's canvas is placed by the engine: it covers the safe part instead of the whole screen.
  if (canvas_) canvas_->SetScreenArea(min, max);
  else rectTransform_->SetAnchors(min, max);
}
