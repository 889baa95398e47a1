// An on/off switch: each click flips isOn, shows or hides its check mark graphic and tells its listeners.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;

  bool isOn() const { return is_on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Graphic* graphic() const { return graphic_.Get(gameObject()); }
  void SetGraphic(Graphic* g);

  void OnEnable() override;
  void OnPointerClick(PointerEventData& data) override;
  Component* CloneTo(GameObject* target) const override;

 private:
  void ShowGraphic();
  bool is_on_ = true;
  WidgetRef<Graphic> graphic_;
};
