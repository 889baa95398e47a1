/*
 * Decides whether a point hits a widget by testing its own rectangle and then each enabled mask
 * above it.
 */
#include "engine/render/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/Canvas.h"
#include "engine/render/Mask.h"

bool Graphic::Raycast(Vector3 world_point) const {
  RectTransform* rt = rectTransform();
  if (!rt || !rt->ContainsWorldPoint(world_point)) return false;
  // A widget scrolled out of its mask cannot be hit.
  for (Transform* p = rt->parent(); p; p = p->parent()) {
    // The walk starts at the parent, so a mask on this object does not limit its own hits.
    auto* m = p->gameObject()->GetComponent<Mask>();
    if (m && m->enabled())
      if (RectTransform* mr = p->AsRect(); mr && !mr->ContainsWorldPoint(world_point)) return false;
  }
  return true;
}

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }
