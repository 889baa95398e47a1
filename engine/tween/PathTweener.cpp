/*
 * Plays a route at even speed by measuring it beforehand. Prepare turns the waypoints into
 * absolute points and walks them in small samples, storing the running length in distance. ValueAt
 * then turns progress into a length, searches that table for the sample holding it and asks
 * PointOnSegment for the position.
 */
#include "engine/tween/PathTweener.h"

#include <algorithm>

#include "engine/tween/TweenMath.h"

PathTweener::PathTweener(Getter getter, Setter setter, std::vector<Vector3> waypoints, float duration,
                         PathType type, int resolution)
    : MotionTweener(std::move(getter), std::move(setter), duration),
      waypoints(std::move(waypoints)),
      type(type),
      samples_per_segment(type == PathType::Linear ? 1 : std::clamp(resolution, 1, 100)) {}

void PathTweener::Prepare() {
  points.clear();
  points.reserve(waypoints.size() + 1);
  points.push_back(start);
  for (const Vector3& w : waypoints) points.push_back(IsRelative() ? start + w : w);
  // The table starts with 0 for the start point, so entry i is the length after i samples.
  distance.assign(1, 0.0f);
  if (points.size() < 2) return;
  Vector3 previous = points[0];
  for (size_t segment = 0; segment + 1 < points.size(); ++segment) {
    for (int s = 1; s <= samples_per_segment; ++s) {
      const Vector3 p = PointOnSegment(segment, static_cast<float>(s) / samples_per_segment);
      distance.push_back(distance.back() + (p - previous).Length());
      previous = p;
    }
  }
}

Vector3 PathTweener::PointOnSegment(size_t segment, float u) const {
  const Vector3& p1 = points[segment];
  const Vector3& p2 = points[segment + 1];
  if (type == PathType::Linear) return TweenMath::Lerp(p1, p2, u);
  // Returns the waypoint itself, free of the rounding in the cubic below.
  if (u >= 1) return p2;
  // The path's ends are continued by mirroring their neighbours, so the curve leaves and arrives naturally.
  const Vector3 p0 = segment > 0 ? points[segment - 1] : p1 * 2 - p2;
  const Vector3 p3 = segment + 2 < points.size() ? points[segment + 2] : p2 * 2 - p1;
  const float u2 = u * u, u3 = u2 * u;
  return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

Vector3 PathTweener::ValueAt(float t, int increments) const {
  const Vector3 offset = (points.back() - points.front()) * static_cast<float>(increments);
  const float total = distance.back();
  // A total of 0 means there is no length to divide up, so the target stays at the start.
  if (points.size() < 2 || !(total > 0) || !(t > 0)) return points.front() + offset;
  if (t >= 1) return points.back() + offset;
  // Find the sample interval holding this distance, then the curve parameter within it.
  const float wanted = t * total;
  // upper_bound finds the first entry beyond the wanted length. The clamp keeps both i - 1 and i
  // inside the table even if rounding puts wanted at the very end.
  const size_t i = std::clamp<size_t>(std::upper_bound(distance.begin(), distance.end(), wanted) - distance.begin(),
                                      1, distance.size() - 1);
  const float length = distance[i] - distance[i - 1];
  const float within = length > 0 ? (wanted - distance[i - 1]) / length : 0;
  const size_t sample = i - 1;
  const size_t segment = sample / samples_per_segment;
  // With 10 samples per segment, sample 23 and within = 0.5 give segment 2 and u = (3 + 0.5) / 10
  // = 0.35.
  const float u = (static_cast<float>(sample % samples_per_segment) + within) / samples_per_segment;
  return PointOnSegment(segment, u) + offset;
}
