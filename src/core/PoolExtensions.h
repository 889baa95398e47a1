// The short ways to use the pool: take a live copy of an entry (placed, and released after a lifetime),
// warm an entry up, and the pool as the game's effects service.
#pragma once

#include "core/PoolItem.h"
#include "core/Services.h"
#include "engine/core/Math.h"

class GameObject;
class Transform;

class PoolExtensions {
 public:
  // A free copy, switched on; nothing for None.
  static GameObject* GetInstance(PoolItem entry);
  // The same, placed at the world position before it is switched on.
  static GameObject* GetInstance(PoolItem entry, Vector3 position);
  // The same, released again after `del_time` seconds of game time.
  static GameObject* GetInstance(PoolItem entry, Vector3 position, float del_time);
  // The same, drawn with `layer` (the display layer that asked for it: a dialog's effect draws with the
  // dialogs), on top of what that layer holds. Without a layer it stays on the pool's own canvas.
  static GameObject* GetInstanceOn(PoolItem entry, Transform* layer, Vector3 position, float del_time);
  // Warm-up: `count` new inactive copies, kept by the pool; None does nothing.
  static void CreateInstance(PoolItem entry, int count);

  // The touch effect, the level-up burst and the notice text taken from the pool (nothing while there is
  // no pool).
  static IEffects& Effects();
};
