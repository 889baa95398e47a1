// Base of the widgets a player presses (Button, Toggle, Slider, InputField): whether it reacts, and a
// colour tint of its target graphic for the normal, pressed and disabled states. A CanvasGroup above
// with interactable off makes it unresponsive as well.
//
// The tint is folded into the target graphic's colour: the colour the game last set is kept as the
// base and multiplied by the state's tint, so game code may keep setting the colour of a button image.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Graphic.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/WidgetRef.h"

class CanvasGroup;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  Selectable() { watches_ancestors_ = true; }

  enum class Transition { None, ColorTint };
  struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1};
    Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
    float colorMultiplier = 1;
  };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;

  // The widget's own flag and every CanvasGroup above it.
  bool IsInteractable() const;
  bool IsPressed() const;
  Graphic* targetGraphic() const { return target_graphic_.Get(gameObject()); }
  void SetTargetGraphic(Graphic* g);
  void SetInteractable(bool on) {
    interactable = on;
    RefreshTint();
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

  // Re-applies the state tint now.
  void RefreshTint();
  // Re-tints every enabled widget where something the tint reads has changed since its last tint: its
  // own fields, its graphic's colour, a CanvasGroup above or the hierarchy. The frame calls it after
  // LateUpdate; pointer events and SetInteractable tint at once.
  static void RefreshChangedTints();

 protected:
  // Copies the base fields onto a clone (the target graphic is found again inside the copy).
  void CopySelectableTo(Selectable* other) const;

  bool pointer_down_ = false;
  bool pointer_inside_ = false;

 private:
  WidgetRef<Graphic> target_graphic_;
  bool target_set_ = false;
  Color base_color_;
  Color applied_color_;
  bool tinted_ = false;
  // The CanvasGroups above (nearest first), found again only when a parent or a component list in the
  // world has changed since.
  const std::vector<Ref<CanvasGroup>>& GroupsAbove() const;
  mutable std::vector<Ref<CanvasGroup>> groups_;
  mutable std::uint64_t groups_version_ = 0;
  // What the last tint read of the widget's own inputs, for RefreshChangedTints (the groups and the
  // hierarchy are compared once for all).
  bool TintInputsChanged();
  std::size_t tint_index_ = static_cast<std::size_t>(-1);  // place among the enabled widgets
  bool seen_interactable_ = true;
  Transition seen_transition_ = Transition::ColorTint;
  ColorBlock seen_colors_;
  const Graphic* seen_graphic_ = nullptr;
  Ref<Graphic> tint_target_;  // the target graphic as last found (found again once it is gone)
};
