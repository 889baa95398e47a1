// Lets layout files put trigger shapes and bodies on objects.
#pragma once

// "CircleCollider2D" (radius, offset, isTrigger), "BoxCollider2D" (size, offset, isTrigger),
// "Rigidbody2D" (isKinematic).
void RegisterPhysicsComponents();
