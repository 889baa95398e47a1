// Shared services of every screen: the random draws, picture look-up, the short big-number text, the one
// button gate against double presses, the "input ok" handshake and waits for a tap, and the touch effect
// under every finger that goes down.
#pragma once

#include <string>

#include "core/BigInteger.h"
#include "core/SingletonBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

class Collider2D;
class GameObject;
class Transform;

class CommonManager : public SingletonBehaviour<CommonManager> {
 public:
  float is_button = 0;       // seconds left in the button gate; 0 = open
  bool is_input_ok = false;  // set by InputOk, cleared by WaitInputOk

  void Awake() override;
  // Counts the gate down and shows the touch effect for every finger that went down this frame.
  void Update() override;

  // True with chance num in all (r uniform over 0 .. all − 1, r < num); all ≤ 0 gives false.
  static bool GetRandom(int num, int all);
  // Uniform over start .. end (both included), never `not_value` when it lies in the range. A range
  // whose only value is `not_value` gives that value (callers always leave another one).
  static int GetRandomRange(int start, int end, int not_value);

  // Destroys every child of the object (at the end of the frame); the object itself stays.
  static void DestroyChildObject(Transform* parent);
  static void DestroyChildObject(GameObject* parent);
  // The top-most 2D collider under a screen point, seen through the main camera; nullptr if none.
  static Collider2D* getTouchCollider2D(float screen_x, float screen_y);

  // The picture called `name` in the sheet at `sheet_path`; nullptr (and a warning) when there is none.
  static SpritePtr GetSprite(const std::string& sheet_path, const std::string& name);
  // The single picture at a resource path; nullptr (and a warning) when missing.
  static SpritePtr GetSprite(const std::string& path);

  // The short text of a big number with the 78-unit table ("1.23億"; "∞" from 313 digits on).
  static std::string GetText(const BigInteger& value);

  // The gate: when open, closes it for `seconds` and returns false (go ahead); when closed, returns
  // true (ignore the press) and leaves it as it is.
  bool IsButton(float seconds);
  // Opens the gate at once.
  void NotButton() { is_button = 0; }

  void InputOk() { is_input_ok = true; }
  // Waits until InputOk was called, then 0.5 s more; clears the flag and ends.
  Routine WaitInputOk();
  // Waits until the primary pointer goes down and ends in that frame.
  static Routine WaitTap();

  // Name of the pool entry shown under every new touch, and how long it stays.
  static constexpr const char* TOUCH_EFFECT = "_3D_Hit_03";
  static constexpr float TOUCH_EFFECT_LIFETIME = 1.0f;
};
