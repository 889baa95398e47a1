// A journey through waypoints, starting from wherever the target is when play begins, at an even speed along
// the path: straight segments (Linear) or a smooth curve through every point (CatmullRom).
#pragma once

#include <vector>

#include "engine/tween/MotionTweener.h"

enum class PathType { Linear, CatmullRom };

class PathTweener : public MotionTweener {
 public:
  // resolution: samples per curve segment used to measure its length (Linear paths are measured exactly).
  PathTweener(Getter getter, Setter setter, std::vector<Vector3> waypoints, float duration, PathType type,
              int resolution);

 protected:
  void Prepare() override;
  Vector3 ValueAt(float t, int increments) const override;

 private:
  Vector3 PointOnSegment(size_t segment, float u) const;

  std::vector<Vector3> waypoints;  // as given (offsets from the start when relative)
  PathType type;
  int samples_per_segment;
  std::vector<Vector3> points;     // the start, then the waypoints, absolute
  std::vector<float> distance;     // path length up to each sample
};
