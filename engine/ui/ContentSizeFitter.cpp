/*
 * Turns the minimum or preferred size LayoutSystem reports for a rectangle into its size delta,
 * one axis per call, while enabled fitters stay registered there.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutSystem.h"

void ContentSizeFitter::OnEnable() {
  settled.Forget();
  LayoutSystem::Add(this);
}
void ContentSizeFitter::OnDisable() { LayoutSystem::Remove(this); }

void ContentSizeFitter::SetLayout(int axis) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  if (fit == FitMode::Unconstrained) return;
  const float size = fit == FitMode::MinSize ? LayoutSystem::GetMinSize(rt, axis) : LayoutSystem::GetPreferredSize(rt, axis);
  // Keep the anchors: the size delta is what the size exceeds the anchored span by.
  float span = 0;
  // Without a parent rectangle the span stays 0. In a parent 400 wide, anchors 0 to 1 span 400, so
  // a wanted width of 300 gives a delta of -100.
  if (RectTransform* pr = rt->parent() ? rt->parent()->AsRect() : nullptr) {
    const Rect r = pr->rect();
    span = axis == 0 ? r.w * (rt->anchorMax().x - rt->anchorMin().x) : r.h * (rt->anchorMax().y - rt->anchorMin().y);
  }
  Vector2 sd = rt->sizeDelta();
  (axis == 0 ? sd.x : sd.y) = size - span;
  // An unchanged size writes nothing to the transform.
  if (sd != rt->sizeDelta()) rt->SetSizeDelta(sd);
}

Component* ContentSizeFitter::CloneTo(GameObject* target) const {
  auto* f = target->AddComponent<ContentSizeFitter>();
  f->horizontalFit = horizontalFit;
  f->verticalFit = verticalFit;
  f->SetEnabled(enabled());
  return f;
}
