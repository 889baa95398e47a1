/*
 * Works out a pressable widget's state and multiplies the matching tint into its target graphic.
 * The pointer handlers only set two flags and call RefreshTint; LateUpdate calls it again, which
 * picks up changes in the groups above or in the graphic's colour. While tinted_ is set, a graphic
 * colour equal to applied_color_ is the tint's own work, and a different one was set from outside
 * and becomes the new base.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

// The walk starts at the widget's own object. Only the list is cached: whether a group is enabled
// or interactable is read at each use, and an entry may have gone null.
const std::vector<Ref<CanvasGroup>>& Selectable::GroupsAbove() const {
  if (groups_version_ != World::structureVersion()) {
    groups_version_ = World::structureVersion();
    groups_.clear();
    for (Transform* t = transform(); t; t = t->parent())
      if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) groups_.emplace_back(g);
  }
  return groups_;
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const Ref<CanvasGroup>& ref : GroupsAbove()) {
    CanvasGroup* g = ref.get();
    if (!g || !g->enabled()) continue;
    if (!g->interactable) return false;
    // Checked after the group's own flag, so a group that ignores its parents can still block the
    // widget itself.
    if (g->ignoreParentGroups) break;
  }
  return true;
}

// Sliding off the widget while holding ends the pressed look, and sliding back restores it, since
// pointer_down_ lasts until the release.
bool Selectable::IsPressed() const { return pointer_down_ && pointer_inside_ && isActiveAndEnabled(); }

void Selectable::SetTargetGraphic(Graphic* g) {
  Graphic* old = targetGraphic();
  if (old == g && target_set_) return;
  // Give the old target its untinted colour back.
  if (old && tinted_ && old->color == applied_color_) old->color = base_color_;
  tinted_ = false;
  target_graphic_.Set(g);
  // Set even for a null graphic, so that Awake doesn't replace a deliberate choice of none.
  target_set_ = true;
  RefreshTint();
}

void Selectable::Awake() {
  if (!target_set_) {
    target_graphic_.Set(GetComponent<Graphic>());
    target_set_ = true;
  }
}

void Selectable::OnEnable() { RefreshTint(); }

void Selectable::OnDisable() {
  pointer_down_ = false;
  pointer_inside_ = false;
  // The base goes back only if the tint is still in place; a colour set since then is left alone.
  if (Graphic* g = targetGraphic(); g && tinted_ && g->color == applied_color_) g->color = base_color_;
  tinted_ = false;
}

void Selectable::LateUpdate() { RefreshTint(); }

void Selectable::RefreshTint() {
  Graphic* g = targetGraphic();
  if (!g) return;
  // Something else set the colour since we last tinted it: that is the new base.
  if (!tinted_ || g->color != applied_color_) base_color_ = g->color;
  Color tint = colors.normalColor;
  // The order decides: a disabled state wins over a pressed one, and white leaves the base colour
  // as it is.
  if (transition == Transition::None || !isActiveAndEnabled()) tint = Color::white();
  else if (!IsInteractable()) tint = colors.disabledColor;
  else if (IsPressed()) tint = colors.pressedColor;
  const float m = colors.colorMultiplier;
  // Capped at 1, so a multiplier can weaken a dark tint but never brighten the base.
  const Color scaled{std::min(1.0f, tint.r * m), std::min(1.0f, tint.g * m), std::min(1.0f, tint.b * m),
                     std::min(1.0f, tint.a * m)};
  // Always computed from the base, so repeated calls don't darken the graphic: a base of 0.5 under
  // the default pressed tint gives about 0.39 every time.
  applied_color_ = base_color_ * scaled;
  tinted_ = true;
  if (g->color != applied_color_) g->color = applied_color_;
}

void Selectable::OnPointerDown(PointerEventData&) {
  pointer_down_ = true;
  RefreshTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
  pointer_down_ = false;
  RefreshTint();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  pointer_inside_ = true;
  RefreshTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointer_inside_ = false;
  RefreshTint();
}

void Selectable::CopySelectableTo(Selectable* other) const {
  other->interactable = interactable;
  other->transition = transition;
  other->colors = colors;
  target_graphic_.CopyTo(gameObject(), other->target_graphic_);
  other->target_set_ = target_set_;
  // The clone's graphic was copied with our tinted colour: it keeps our base under it.
  other->tinted_ = tinted_;
  other->base_color_ = base_color_;
  other->applied_color_ = applied_color_;
  other->SetEnabled(enabled());
}
