#pragma once

#include "kernel/wells/WellPoint.h"

// One point of a channel's centerline; its well side (the linked conditioning well, its
// score and kind) is the well point it extends.
class ChannelPoint : public WellPoint {
 public:
  ChannelPoint() = default;
  explicit ChannelPoint(const Point3D& p) : WellPoint(p) {}
};
