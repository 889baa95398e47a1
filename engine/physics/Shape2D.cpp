/*
 * Builds world-space circles and boxes with their bounding rectangles, then tests them against
 * each other and against points. Both tests reject by rectangle first and then choose the exact
 * test by kind. Overlap comparisons are strict while containment includes the edge.
 */
#include "engine/physics/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace {
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Squared distance from p to the segment a-b.
float SegmentDistance2(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float len2 = Dot(ab, ab);
  // A zero-length segment keeps t at 0, which gives the distance to a and avoids dividing by zero.
  float t = len2 > 0 ? Dot(p - a, ab) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const Vector2 d = p - (a + ab * t);
  return Dot(d, d);
}

// The axis is not normalised: both boxes are projected on the same one, so their intervals are
// scaled alike and still compare correctly.
void Project(const Vector2 (&c)[4], Vector2 axis, float& lo, float& hi) {
  lo = hi = Dot(c[0], axis);
  for (int i = 1; i < 4; ++i) {
    const float v = Dot(c[i], axis);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}

// Separating-axis test over the edge normals of `a`.
bool SeparatedOnEdgesOf(const Vector2 (&a)[4], const Vector2 (&b)[4]) {
  for (int i = 0; i < 4; ++i) {
    const Vector2 e = a[(i + 1) % 4] - a[i];
    const Vector2 axis{-e.y, e.x};
    if (Dot(axis, axis) == 0) continue;  // a collapsed edge gives no direction
    float alo, ahi, blo, bhi;
    Project(a, axis, alo, ahi);
    Project(b, axis, blo, bhi);
    // With <=, intervals that merely meet count as separated: [0,2] and [2,5] do not overlap.
    if (ahi <= blo || bhi <= alo) return true;
  }
  return false;
}

bool BoxContains(const Vector2 (&c)[4], Vector2 p) {
  // Inside a convex outline when p is on the same side of every edge (either winding).
  bool any_pos = false, any_neg = false;
  for (int i = 0; i < 4; ++i) {
    const float s = Cross(c[(i + 1) % 4] - c[i], p - c[i]);
    if (s > 0) any_pos = true;
    if (s < 0) any_neg = true;
  }
  // A point on an edge line gives s == 0 and sets neither flag, so edges count as inside.
  return !(any_pos && any_neg);
}

bool CircleBox(const Shape2D& circle, const Shape2D& box) {
  // Needed for a circle deep inside the box: with radius 1 at the middle of a 10 x 10 box, every
  // edge is at squared distance 25, not below 1.
  if (BoxContains(box.corners, circle.center)) return true;
  const float r2 = circle.radius * circle.radius;
  for (int i = 0; i < 4; ++i)
    if (SegmentDistance2(circle.center, box.corners[i], box.corners[(i + 1) % 4]) < r2) return true;
  return false;
}
}  // namespace

Shape2D Shape2D::Circle(Vector2 center, float radius) {
  Shape2D s;
  s.kind = Kind::Circle;
  s.center = center;
  // A negative radius would swap min and max and make the bounds test fail.
  s.radius = std::fabs(radius);
  s.min = {center.x - s.radius, center.y - s.radius};
  s.max = {center.x + s.radius, center.y + s.radius};
  return s;
}

Shape2D Shape2D::Box(const Vector2 (&corners)[4]) {
  Shape2D s;
  s.kind = Kind::Box;
  s.min = s.max = corners[0];
  Vector2 sum;
  for (int i = 0; i < 4; ++i) {
    s.corners[i] = corners[i];
    s.min = {std::min(s.min.x, corners[i].x), std::min(s.min.y, corners[i].y)};
    s.max = {std::max(s.max.x, corners[i].x), std::max(s.max.y, corners[i].y)};
    sum += corners[i];
  }
  s.center = sum * 0.25f;
  return s;
}

bool Shape2D::Overlaps(const Shape2D& o) const {
  if (!BoundsOverlap(o)) return false;
  if (kind == Kind::Circle && o.kind == Kind::Circle) {
    const Vector2 d = center - o.center;
    const float r = radius + o.radius;
    // Squared lengths avoid a root. Radii 1 and 2 with centres 3 apart give 9 < 9, so touching is
    // no overlap.
    return Dot(d, d) < r * r;
  }
  if (kind == Kind::Circle) return CircleBox(*this, o);
  if (o.kind == Kind::Circle) return CircleBox(o, *this);
  // Both calls are needed, since the separating direction may be an edge normal of either box.
  return !SeparatedOnEdgesOf(corners, o.corners) && !SeparatedOnEdgesOf(o.corners, corners);
}

bool Shape2D::Contains(Vector2 p) const {
  if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y) return false;
  if (kind == Kind::Circle) {
    const Vector2 d = p - center;
    return Dot(d, d) <= radius * radius;
  }
  return BoxContains(corners, p);
}
