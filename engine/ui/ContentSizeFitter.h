// Sizes its own rectangle to what its content asks for (a scroll list's content grows with its rows, a
// label with its text), on each axis that is not left unconstrained.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutSystem.h"

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis);
  // The layout run's record of the last time the fitter changed nothing.
  LayoutSettled settled;
  void OnEnable() override;
  void OnDisable() override;
  Component* CloneTo(GameObject* target) const override;
};
