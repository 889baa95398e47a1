#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/PlacedList.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace {
struct Tints {
  std::vector<Selectable*> enabled;
  std::uint64_t groups_state = 0;  // CanvasGroup::PollInteractivity at the last pass
  std::uint64_t structure = 0;     // World::structureVersion at the last pass
  bool hooked = false;
};
Tints& T() {
  static Tints t;
  return t;
}

// Bit for bit, a word at a time without branches: plain floats that merely compare equal (0 and -0)
// count as changed, which costs one re-tint to the same colour.
template <class T>
T Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <std::size_t N, std::size_t... I>
bool SameWords(const char* a, const char* b, std::index_sequence<I...>) {
  std::uint64_t diff = 0;
  ((diff |= Load<std::uint64_t>(a + 8 * I) ^ Load<std::uint64_t>(b + 8 * I)), ...);
  if constexpr (N % 8 != 0) diff |= Load<std::uint32_t>(a + N - 4) ^ Load<std::uint32_t>(b + N - 4);
  return diff == 0;
}
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(sizeof(T) % 4 == 0, "whole words");
  return SameWords<sizeof(T)>(reinterpret_cast<const char*>(&a), reinterpret_cast<const char*>(&b),
                              std::make_index_sequence<sizeof(T) / 8>());
}
static_assert(sizeof(Selectable::ColorBlock) == 3 * sizeof(Color) + sizeof(float), "a block is plain floats");
static_assert(sizeof(Color) == 4 * sizeof(float), "a colour is plain floats");
}  // namespace

bool Selectable::TintInputsChanged() {
  if (interactable != seen_interactable_ || transition != seen_transition_ ||
      !SameBits(colors, seen_colors_))
    return true;
  const Graphic* g = tint_target_.get();
  if (!g) g = targetGraphic();
  return g != seen_graphic_ || (g && (!tinted_ || !SameBits(g->color, applied_color_)));
}

void Selectable::RefreshChangedTints() {
  auto& t = T();
  const std::uint64_t groups = CanvasGroup::PollInteractivity();
  const std::uint64_t structure = World::structureVersion();
  // A group's flags or the hierarchy changed: any widget may read differently.
  const bool all = groups != t.groups_state || structure != t.structure;
  t.groups_state = groups;
  t.structure = structure;
  // Index loop: a tint changes no list, but stay safe if a colour setter ever does.
  for (std::size_t i = 0; i < t.enabled.size(); ++i) {
    Selectable* s = t.enabled[i];
    if (all || s->TintInputsChanged()) s->RefreshTint();
  }
}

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

void Selectable::OnEnable() {
  auto& t = T();
  if (!t.hooked) {
    t.hooked = true;
    World::AddLateUpdateHook(&Selectable::RefreshChangedTints);
  }
  PlacedList::Add(t.enabled, this, &Selectable::tint_index_);
  RefreshTint();
}

void Selectable::OnDisable() {
  auto& t = T();
  PlacedList::Remove(t.enabled, this, &Selectable::tint_index_);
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
