// The arithmetic tweens need on every value kind they animate (float, int, Vector2, Vector3, Color):
// sums, differences, scaling and an interpolation that lands exactly on both ends.
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace TweenMath {

inline float Add(float a, float b) { return a + b; }
inline float Sub(float a, float b) { return a - b; }
inline float Scale(float a, float s) { return a * s; }
// a + (b - a) * t can miss b by a rounding step at t = 1, so the end is returned as given.
inline float Lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }

inline int Add(int a, int b) { return a + b; }
inline int Sub(int a, int b) { return a - b; }
inline int Scale(int a, float s) { return static_cast<int>(std::lround(a * s)); }
inline int Lerp(int a, int b, float t) { return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t)); }

inline Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
inline Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
inline Vector2 Scale(Vector2 a, float s) { return a * s; }
inline Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }

inline Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
inline Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
inline Vector3 Scale(Vector3 a, float s) { return a * s; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color Scale(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace TweenMath
