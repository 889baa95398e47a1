#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace {
struct Tints {
  std::vector<Selectable*> enabled;
  std::uint64_t groups_state = 0;  // CanvasGroup::PollInteractivity at this frame's pass
  bool hooked = false;
};
Tints& T() {
  static Tints t;
  return t;
}

// Bit for bit: a block that merely compares equal (0 and -0) is re-tinted, which changes nothing.
bool SameColors(const Selectable::ColorBlock& a, const Selectable::ColorBlock& b) {
  static_assert(sizeof(Selectable::ColorBlock) == 3 * sizeof(Color) + sizeof(float), "a block is plain floats");
  return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

bool Selectable::TintInputsChanged(std::uint64_t groups_state, std::uint64_t structure) {
  if (interactable != seen_interactable_ || transition != seen_transition_ || groups_state != seen_groups_ ||
      structure != seen_structure_ || !SameColors(colors, seen_colors_))
    return true;
  const Graphic* g = tint_target_.get();
  if (!g) g = targetGraphic();
  return g != seen_graphic_ || (g && (!tinted_ || g->color != applied_color_));
}

void Selectable::RefreshChangedTints() {
  auto& t = T();
  t.groups_state = CanvasGroup::PollInteractivity();
  const std::uint64_t structure = World::structureVersion();
  // Index loop: a tint changes no list, but stay safe if a colour setter ever does.
  for (std::size_t i = 0; i < t.enabled.size(); ++i) {
    Selectable* s = t.enabled[i];
    if (s->TintInputsChanged(t.groups_state, structure)) s->RefreshTint();
  }
}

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
    if (g->ignoreParentGroups) break;
  }
  return true;
}

bool Selectable::IsPressed() const { return pointer_down_ && pointer_inside_ && isActiveAndEnabled(); }

void Selectable::SetTargetGraphic(Graphic* g) {
  Graphic* old = targetGraphic();
  if (old == g && target_set_) return;
  // Give the old target its untinted colour back.
  if (old && tinted_ && old->color == applied_color_) old->color = base_color_;
  tinted_ = false;
  target_graphic_.Set(g);
  target_set_ = true;
  RefreshTint();
}

void Selectable::Awake() {
  if (!target_set_) {
    target_graphic_.Set(GetComponent<Graphic>());
    target_set_ = true;
  }
}

void Selectable::OnEnable() {
  auto& t = T();
  if (!t.hooked) {
    t.hooked = true;
    World::AddLateUpdateHook(&Selectable::RefreshChangedTints);
  }
  if (tint_index_ >= t.enabled.size() || t.enabled[tint_index_] != this) {
    tint_index_ = t.enabled.size();
    t.enabled.push_back(this);
  }
  RefreshTint();
}

void Selectable::OnDisable() {
  auto& t = T();
  if (tint_index_ < t.enabled.size() && t.enabled[tint_index_] == this) {
    Selectable* last = t.enabled.back();
    t.enabled[tint_index_] = last;
    last->tint_index_ = tint_index_;
    t.enabled.pop_back();
  }
  tint_index_ = static_cast<std::size_t>(-1);
  pointer_down_ = false;
  pointer_inside_ = false;
  if (Graphic* g = targetGraphic(); g && tinted_ && g->color == applied_color_) g->color = base_color_;
  tinted_ = false;
}

void Selectable::RefreshTint() {
  Graphic* g = targetGraphic();
  seen_interactable_ = interactable;
  seen_transition_ = transition;
  seen_colors_ = colors;
  seen_graphic_ = g;
  tint_target_ = g;
  seen_groups_ = T().groups_state;
  seen_structure_ = World::structureVersion();
  if (!g) return;
  // Something else set the colour since we last tinted it: that is the new base.
  if (!tinted_ || g->color != applied_color_) base_color_ = g->color;
  Color tint = colors.normalColor;
  if (transition == Transition::None || !isActiveAndEnabled()) tint = Color::white();
  else if (!IsInteractable()) tint = colors.disabledColor;
  else if (IsPressed()) tint = colors.pressedColor;
  const float m = colors.colorMultiplier;
  const Color scaled{std::min(1.0f, tint.r * m), std::min(1.0f, tint.g * m), std::min(1.0f, tint.b * m),
                     std::min(1.0f, tint.a * m)};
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
  other->tint_target_.reset();  // found again inside the copy
  other->target_set_ = target_set_;
  // The clone's graphic was copied with our tinted colour: it keeps our base under it.
  other->tinted_ = tinted_;
  other->base_color_ = base_color_;
  other->applied_color_ = applied_color_;
  other->SetEnabled(enabled());
}
