// Puts a pooled object back as it was handed out: remembers its rotation and scale when it is switched on,
// and when it is switched off restores them and parks it far off the field at (9999, 9999).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class UndoMovement : public Component {
 public:
  static constexpr Vector3 PARK_POSITION{9999, 9999, 0};

  Vector3 initialRotation;  // local x and y turns, world turn about z (degrees)
  Vector3 initialScale{1, 1, 1};

  void OnEnable() override;
  void OnDisable() override;
};
