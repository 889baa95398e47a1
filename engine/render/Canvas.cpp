#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

bool Canvas::isRootCanvas() const {
  Transform* t = transform();
  for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::SetScreenArea(Vector2 min, Vector2 max) {
  area_min_ = {Mathf::Clamp01(min.x), Mathf::Clamp01(min.y)};
  area_max_ = {std::max(area_min_.x, Mathf::Clamp01(max.x)), std::max(area_min_.y, Mathf::Clamp01(max.y))};
  FitToScreen();
}

Vector2 Canvas::screenAreaPixels() const {
  return {Camera::pixelWidth * (area_max_.x - area_min_.x), Camera::pixelHeight * (area_max_.y - area_min_.y)};
}

float Canvas::scaleFactor() const {
  // Screen pixels per canvas pixel: the width and height ratios blended in log space by the match value.
  const Vector2 area = screenAreaPixels();
  const float w = area.x, h = area.y;
  if (w <= 0 || h <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return 1;
  const float lw = std::log2(w / referenceWidth), lh = std::log2(h / referenceHeight);
  return std::exp2(Mathf::Lerp(lw, lh, Mathf::Clamp01(matchWidthOrHeight)));
}

void Canvas::FitToScreen() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  if (!isRootCanvas()) return;
  const float s = scaleFactor();
  const Vector2 area = screenAreaPixels();
  const Vector2 size{area.x / s, area.y / s};
  const float unit = s / Camera::pixelsPerUnit();  // world units per canvas pixel
  // Only touch what changed: every widget below caches its world placement.
  if (rt->anchorMin() != Vector2{0.5f, 0.5f} || rt->anchorMax() != Vector2{0.5f, 0.5f})
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  if (rt->localScale() != Vector3{unit, unit, 1}) rt->SetLocalScale({unit, unit, 1});
  if (rt->localEulerAngles() != Vector3{}) rt->SetLocalEulerAngles({});
  // The covered part's centre: the screen's centre moved by the part's offset, in world units.
  const float ppu = Camera::pixelsPerUnit();
  const Vector3 centre{Camera::position.x + ((area_min_.x + area_max_.x) / 2 - 0.5f) * Camera::pixelWidth / ppu,
                       Camera::position.y + ((area_min_.y + area_max_.y) / 2 - 0.5f) * Camera::pixelHeight / ppu, 0};
  const Vector3 pos = rt->position();
  if (std::fabs(pos.x - centre.x) > 1e-5f || std::fabs(pos.y - centre.y) > 1e-5f) rt->SetPosition(centre);
}

void Canvas::FitAllToScreen() {
  for (GameObject* root : World::Roots()) {
    if (!root->activeSelf() || root->destroyed()) continue;
    // Root canvases are nearly always root objects; a canvas deeper down is fitted while drawing.
    if (auto* c = root->GetComponent<Canvas>()) c->FitToScreen();
  }
}

void Canvas::Awake() {
  if (!rectTransform()) {
    Log::Warning("a Canvas needs a UI rectangle: " + gameObject()->Path());
    return;
  }
  FitToScreen();
}

Component* Canvas::CloneTo(GameObject* target) const {
  auto* c = target->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  c->referenceWidth = referenceWidth;
  c->referenceHeight = referenceHeight;
  c->matchWidthOrHeight = matchWidthOrHeight;
  c->overrideSorting = overrideSorting;
  c->area_min_ = area_min_;
  c->area_max_ = area_max_;
  c->SetEnabled(enabled());
  c->FitToScreen();
  return c;
}
