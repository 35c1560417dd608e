#pragma once

#include <cstdint>

#include "kernel/foundations/Geometry.h"
#include "kernel/foundations/LinkedElement1D.h"

class Well;

// The well side of a channel point: its position and elevation, and the conditioning
// well linked to it with the score and kind that well gives it. The link is mutual and
// owns nothing; whichever side drops it tells the other. The network's channel point
// extends it; the chain links come with the position, so that a channel point has one.
class WellPoint : public LinkedElement1D<Point3D> {
 public:
  WellPoint() = default;
  explicit WellPoint(const Point3D& p) : LinkedElement1D<Point3D>(p) {}
  WellPoint(const WellPoint&) = delete;
  WellPoint& operator=(const WellPoint&) = delete;
  ~WellPoint() override;

  // Above 1 the well attracts the channel, below 1 it repels it, 1 is neutral.
  double getWellScore() const { return _wellScore; }
  void setWellScore(double score) { _wellScore = score; }
  // 0 no effect, 1 attraction, 2 repulsion.
  std::int32_t getWellKind() const { return _wellKind; }
  void setWellKind(std::int32_t kind) { _wellKind = kind; }

  Well* getWell() const { return _well; }
  // Records the well; a different well held before is unlinked (Well::setChannelPoint(null)).
  void setWell(Well* well);
  // The point's side of a well going away: forgotten only when it is still its well.
  void releaseWell(const Well* well) {
    if (_well == well) _well = nullptr;
  }

 private:
  double _wellScore = 0.0;
  Well* _well = nullptr;  // observed
  std::int32_t _wellKind = 0;
};
