// The one orthographic 2D camera: 10 world units tall, centred on its position. Screen points are in
// logical pixels of the game screen (1080 x 1920 by default) with the origin at the bottom-left, y up.
#pragma once

#include "engine/core/Math.h"

class Camera {
 public:
  static Vector3 position;         // world point at the screen's centre
  static float orthographicSize;   // half the view height in world units
  static float pixelWidth, pixelHeight;  // logical screen size

  static float aspect() { return pixelWidth / pixelHeight; }
  static float worldHeight() { return orthographicSize * 2; }
  static float worldWidth() { return worldHeight() * aspect(); }

  static Vector3 ScreenToWorldPoint(Vector3 screen) {
    return {position.x + (screen.x / pixelWidth - 0.5f) * worldWidth(),
            position.y + (screen.y / pixelHeight - 0.5f) * worldHeight(), 0};
  }
  static Vector3 WorldToScreenPoint(Vector3 world) {
    return {((world.x - position.x) / worldWidth() + 0.5f) * pixelWidth,
            ((world.y - position.y) / worldHeight() + 0.5f) * pixelHeight, 0};
  }
  // Screen pixels per world unit (192 on a 1920-pixel-tall screen).
  static float pixelsPerUnit() { return pixelHeight / worldHeight(); }
};
