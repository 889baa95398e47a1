// The moves coins and dia stones share: placing them on the play screen's front layer, the "+" label of a
// collected piece, the curved flight to a counter icon, the half turn, and stopping all of a piece's motions
// when it goes back to the pool.
#pragma once

#include <functional>
#include <string>

#include "core/PoolExtensions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class Text;
class Transform;

class CurrencyFlight {
 public:
  // A piece from the pool, switched on but not yet armed; nullptr when the pool has none to give.
  template <class Script>
  static Script* Take(PoolItem entry) {
    GameObject* obj = PoolExtensions::GetInstance(entry);
    Script* script = obj ? obj->GetComponent<Script>() : nullptr;
    if (obj && !script) {
      Log::Error("the " + std::string(entry.Name) + " template carries no script to arm it");
      PoolItem::FreeInstance(obj);
    }
    return script;
  }
  // Under the field's drop layer (not keeping its world position), then at the world position.
  static void PutOnField(Transform* t, Vector3 world);
  // A pooled TextBlack on the front layer, drawn on top, at the world position; released after `life`.
  static Text* PlusText(Vector3 world, float life);
  // Swings out sideways (away from the middle) and up by up to `rise` units, then curves into `target`
  // over `time` seconds; the piece goes back to the pool when it arrives.
  static TweenPtr FlyTo(GameObject* piece, Vector3 target, float rise, float time);
  // A half turn about the vertical axis over 0.3 s: the face narrows to an edge and widens again.
  static TweenPtr HalfTurn(Transform* t);
  // Calls `action` after `seconds` of game time unless the piece's motions are stopped first.
  static TweenPtr Later(Transform* t, float seconds, std::function<void()> action);
  // Ends every tween of the piece (moves, scales, turns, pending calls) without their callbacks.
  static void StopMotions(Transform* t);

  static constexpr float TURN_TIME = 0.3f;
};
