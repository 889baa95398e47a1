#include "core/UndoMovement.h"

#include "engine/core/GameObject.h"

void UndoMovement::OnEnable() {
  Transform* t = transform();
  const Vector3 e = t->localEulerAngles();
  initialRotation = {e.x, e.y, t->eulerZ()};
  initialScale = t->localScale();
}

void UndoMovement::OnDisable() {
  Transform* t = transform();
  t->SetPosition(PARK_POSITION);
  const Vector3 e = t->localEulerAngles();
  t->SetLocalEulerAngles({initialRotation.x, initialRotation.y, e.z});
  t->SetEulerZ(initialRotation.z);
  t->SetLocalScale(initialScale);
  // Our bodies have no velocities or inertia to reset: they move only with their transforms.
}
