// The shared motions of objects on every screen: placing by parts of a position, slide-ins from a given
// x or y, scale-ins, the pendulum swing, the pop-in, the press pulse and the squash-and-hop.
// Every tween starts at once with the default easing and is tied to the object's life.
#pragma once

#include "engine/tween/Tween.h"

class Transform;

class TransformExtension {
 public:
  static void SetPos(Transform* t, float x, float y);          // world (x, y, 0)
  static void SetPosX(Transform* t, float x);                  // world x; y kept; z 0
  static void SetLocalPosX(Transform* t, float x);             // local x; y kept; z 0
  static void SetLocalPosY(Transform* t, float y);             // local y; x kept; z 0
  static void SetLocalPosXY(Transform* t, float x, float y);   // local (x, y, 0)

  // Jumps to local x = from and slides back to where it was.
  static TweenPtr DOLocalMoveFromX(Transform* t, float from, float time, float delay);
  // Local x (or y) = from at once, then slides to `to`.
  static TweenPtr DOLocalMoveFromToX(Transform* t, float from, float to, float time, float delay);
  static TweenPtr DOLocalMoveFromToY(Transform* t, float from, float to, float time, float delay);
  // Local scale (from, from, 0) at once, then every axis to `to`.
  static TweenPtr DOScaleFromTo(Transform* t, float from, float to, float time, float delay);
  // Local scale x = from (y kept) at once, then x to `to`.
  static TweenPtr DOScaleFromToX(Transform* t, float from, float to, float time, float delay);

  // A pendulum: turned by z degrees at once, then swinging to −z and back, one way per `time` seconds,
  // forever (until the object goes).
  static TweenPtr DoRotateLoop(Transform* t, float z, float time);
  // Pop-in: from nothing up to `scale` in 0.2 s, then down to 1 in 0.2 s.
  static TweenPtr DoScaleUpDown(Transform* t, float scale);
  // Pulse: from the current scale up by the factor in 0.2 s, then back in 0.2 s.
  static TweenPtr DoScaleUpDownNow(Transform* t, float scale);
  // Squash to (x, y) and back in 0.1 s each way; from 0.1 s on, a hop up by `power` and back down in
  // 0.2 s each way. Returns the hop.
  static TweenPtr Jump(Transform* t, float power, float x, float y);
};
