// Owns the trigger contacts between 2D colliders: finds overlapping pairs once a frame (sweep and prune
// on x, then the exact shape test) and sends enter, stay and exit to both objects. Also answers point
// queries ("which collider is under the finger").
//
// Per step, events go out in this order: exits, then enters, then stays, each sorted by the pair's
// collider serials so runs repeat exactly. A handler may destroy, deactivate or create objects: changes
// show at the next step, and an exit always follows an enter of the same pair.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

class Collider2D;
class GameObject;
class Rigidbody2D;

class Physics2D {
 public:
  // Once per frame, after input has moved the tap trigger and before the components' Update.
  static void Step();

  // The top-most live collider containing the world point, or null. Top-most: the smallest world z
  // (the camera looks down +z), then the one later in the hierarchy (drawn later).
  static Collider2D* OverlapPoint(Vector2 world);
  // Every live collider containing the point, top-most first.
  static std::vector<Collider2D*> OverlapPointAll(Vector2 world);

  // Number of pairs in contact now (for tests and the debug overlay).
  static std::size_t ContactCount();
  // Forgets every contact without sending exits (tests, after World::Clear).
  static void Reset();

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  static void AddBody(Rigidbody2D* b);
  static void RemoveBody(Rigidbody2D* b);
  static void Register(Collider2D* c);
  // A collider is being destroyed: its contacts end now and, with send_exits, the survivors hear the exit
  // (the dying collider is still whole while they do).
  static void Unregister(Collider2D* c, bool send_exits);
};
