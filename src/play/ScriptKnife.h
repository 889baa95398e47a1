// A knife of skill 2's volley: it appears beside the field in one of four start bands, turns to face the
// enemy, spins, flies through it and strikes for the tap attack times the skill's value in percent.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class Image;
class GameObject;

class ScriptKnife : public Component {
 public:
  static constexpr float POS_BASE = 0.5f;   // world units: the start bands sit this far up
  static constexpr float POS_RANGE = 1.5f;  // the height of one start band

  Ref<Image> image_knife;
  Ref<GameObject> trail;

  // Takes a knife from the pool and launches it from slot 0..3 (the skill manager's volley).
  static void Throw(int slot);

  // The start point of a slot: x from 1 to the field's right edge (0.8 of it for slots 1 and 2), y in
  // the slot's band; any other slot starts at (0, 0).
  static Vector2 StartPoint(int pos, float max_x);
  // The knife's turn toward q from p, in degrees.
  static float GetAngle(Vector2 p, Vector2 q);

  void Awake() override;
  Component* CloneTo(GameObject* target) const override;

  // Switches the trail off and starts the flight from slot `pos`.
  void SetData(int pos);

 private:
  Routine KnifeRoutine(int pos);
};
