#include "engine/device/Screen.h"

#include <optional>

#include "engine/render/Camera.h"

namespace {
std::optional<Vector2> g_size;
std::optional<Rect> g_safe;
}  // namespace

float Screen::width() { return g_size ? g_size->x : Camera::pixelWidth; }
float Screen::height() { return g_size ? g_size->y : Camera::pixelHeight; }

Rect Screen::safeArea() {
  // SDL 2 reports no safe area of its own; a phone port fills this in from the platform.
  if (g_safe) return *g_safe;
  return {0, 0, width(), height()};
}

void Screen::SetSize(float w, float h) { g_size = Vector2{w, h}; }
void Screen::SetSafeArea(Rect area) { g_safe = area; }
void Screen::Reset() {
  g_size.reset();
  g_safe.reset();
}
