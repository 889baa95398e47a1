// Sizes its own rectangle to what its content asks for (a scroll list's content grows with its rows, a
// label with its text), on each axis that is not left unconstrained.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis);
  void OnEnable() override;
  void OnDisable() override;
  Component* CloneTo(GameObject* target) const override;
};
