#include "kernel/network/SegmentPosition.h"

#include <algorithm>

#include "kernel/network/ChannelPoint.h"

namespace ondal {

namespace {
// The horizontal position, without the interface's virtual calls.
const Point2D& planeOf(const ChannelPoint& p) {
  return p;
}
}  // namespace

SegmentPosition::SegmentPosition(const ChannelPoint& a, const ChannelPoint& b)
    : _a(planeOf(a)),
      _ab(planeOf(b) - planeOf(a)),
      _ab2(_ab.squaredLength()),
      _normalA(planeOf(a), planeOf(a) + a.getNormal()),
      _normalB(planeOf(b), planeOf(b) + b.getNormal()) {}

double SegmentPosition::projection(const Point2D& p) const {
  return _ab2 > 0.0 ? _ab.dot(p - _a) / _ab2 : 0.0;
}

double SegmentPosition::at(const Point2D& p) const {
  // A segment too short to give a direction has no parallel through p.
  if (!(_ab2 > QX_EPSILON)) return projection(p);
  const Line2D parallel(p, _ab);
  Point2D ia;
  Point2D ib;
  if (!parallel.intersect(_normalA, ia) || !parallel.intersect(_normalB, ib)) return projection(p);
  const double e = ia.distance(ib);
  if (e > 0.0) return p.distance(ia) / e;
  return projection(p);
}

double SegmentPosition::clampedAt(const Point2D& p) const {
  return std::clamp(at(p), 0.0, 1.0);
}

}  // namespace ondal
