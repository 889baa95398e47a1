/*
 * Gives layout groups their shared arithmetic: which children take part, where a block of content
 * starts inside the padding, and how a child's anchors, size and position are written. Enabled
 * groups sit in the LayoutSystem's list, whose run calls their SetLayout for x and then y.
 */
#include "engine/ui/LayoutGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutSystem.h"

void LayoutGroup::OnEnable() {
  // A record kept from before the group was disabled could match and make the next run skip it.
  settled.Forget();
  LayoutSystem::Add(this);
}

// The run compares these numbers to decide whether to skip the group, so a setting missing here
// could change without a new layout.
int LayoutGroup::WriteSettings(float* out) const {
  out[0] = padding.left;
  out[1] = padding.right;
  out[2] = padding.top;
  out[3] = padding.bottom;
  out[4] = static_cast<float>(childAlignment);
  return 5;
}
void LayoutGroup::OnDisable() { LayoutSystem::Remove(this); }

// Each call refills the one shared list, so a reference from an earlier call changes with it.
const std::vector<RectTransform*>& LayoutGroup::RectChildren() const {
  std::vector<RectTransform*>& out = children_;
  out.clear();
  if (!transform()) return out;
  for (Transform* t : transform()->children()) {
    GameObject* g = t->gameObject();
    RectTransform* rt = t->AsRect();
    if (!rt || g->destroyed() || !g->activeInHierarchy()) continue;
    auto* e = g->GetComponent<LayoutElement>();
    if (e && e->enabled() && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  // Value 5 gives 5 % 3 = 2, so 1 on x, and 5 / 3 = 1, so 0.5 on y.
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::Size(int axis) const {
  RectTransform* rt = rectTransform();
  if (!rt) return 0;
  const Rect r = rt->rect();
  return axis == 0 ? r.w : r.h;
}

float LayoutGroup::StartOffset(int axis, float required_without_padding) const {
  const float required = required_without_padding + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float surplus = Size(axis) - required;
  // Width 100, padding 10 + 10 and content 60 leave 20; centred, the content starts at 10 + 10 =
  // 20. Content too large makes the surplus negative.
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (!child) return;
  // Read before the anchors move, since a stretched child's size depends on them.
  const Rect before = child->rect();
  if (size < 0) size = axis == 0 ? before.w : before.h;
  Vector2 amin = child->anchorMin(), amax = child->anchorMax();
  if (axis == 0) amin.x = amax.x = 0;
  else amin.y = amax.y = 1;
  if (amin != child->anchorMin() || amax != child->anchorMax()) child->SetAnchors(amin, amax);
  Vector2 sd = child->sizeDelta();
  (axis == 0 ? sd.x : sd.y) = size;  // anchors meet on this axis: the size delta is the size
  if (sd != child->sizeDelta()) child->SetSizeDelta(sd);
  Vector2 ap = child->anchoredPosition();
  // The anchored position locates the pivot: pos 10, size 40, pivot 0.5 gives x = 30, or y = -30
  // as y points up.
  if (axis == 0) ap.x = pos + size * child->pivot().x;
  else ap.y = -pos - size * (1 - child->pivot().y);
  if (ap != child->anchoredPosition()) child->SetAnchoredPosition(ap);
}

void LayoutGroup::CopyLayoutGroupTo(LayoutGroup* other) const {
  other->padding = padding;
  other->childAlignment = childAlignment;
  other->SetEnabled(enabled());
}
