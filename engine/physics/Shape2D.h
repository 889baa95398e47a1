// A collider's shape placed in the world for one step: a circle or a convex four-corner box, with its
// bounding rectangle, and the overlap tests between shapes and points.
#pragma once

#include "engine/core/Math.h"

struct Shape2D {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  Vector2 center;       // circle centre (boxes: the middle of the corners)
  float radius = 0;     // circle only
  Vector2 corners[4];   // box only, in order around the box
  Vector2 min, max;     // world bounding rectangle

  static Shape2D Circle(Vector2 center, float radius);
  // The corners must go round the box (either direction); a rotated or sheared box stays exact.
  static Shape2D Box(const Vector2 (&corners)[4]);

  bool BoundsOverlap(const Shape2D& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  // Exact overlap of the two areas; shapes that only touch at an edge do not overlap.
  bool Overlaps(const Shape2D& o) const;
  // The point lies inside or on the edge.
  bool Contains(Vector2 p) const;
};
