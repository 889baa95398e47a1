// Marks an object (and the colliders on it and its children) as a body that takes part in contacts.
// There are no dynamics: bodies move only when their transforms are moved. As in the classic engines,
// a pair of colliders is reported only when at least one side has a body.
#pragma once

#include "engine/core/Component.h"

class Rigidbody2D final : public Component {
 public:
  ~Rigidbody2D() override;

  // Kept for the templates' sake; every body behaves as kinematic.
  bool isKinematic = true;

  Component* CloneTo(GameObject* target) const override;
  // An enabled body on an active object is known to Physics2D, which finds bodies by owner.
  void OnEnable() final;
  void OnDisable() final;
};
