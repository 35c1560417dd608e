#pragma once

#include "kernel/foundations/Geometry.h"

class ChannelPoint;

namespace ondal {

// Where points lie between two successive centerline points A and B, measured between
// their normal lines: 0 on A's, 1 on B's. The two normal lines are built once, so that the
// many cells under one segment each cost two line crossings.
class SegmentPosition {
 public:
  SegmentPosition(const ChannelPoint& a, const ChannelPoint& b);

  // Along the parallel to AB through p, the distance from A's normal line over the distance
  // between the two normal lines; never negative. Where that parallel misses a normal line,
  // or the lines meet it at one point, the projection parameter of p on AB; 0 when B is A.
  double at(const Point2D& p) const;
  // The same clamped into [0, 1], as the interpolations along the segment use it.
  double clampedAt(const Point2D& p) const;

 private:
  // ((B - A) . (p - A)) / |B - A|^2, 0 for a segment of no length.
  double projection(const Point2D& p) const;

  Point2D _a;
  Vector2D _ab;     // B - A
  double _ab2;      // |B - A|^2
  Line2D _normalA;  // through A and A + nA
  Line2D _normalB;  // through B and B + nB
};

}  // namespace ondal
