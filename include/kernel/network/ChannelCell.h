#pragma once

#include <cstdint>

#include "kernel/grids/IPos.h"
#include "kernel/network/Flow.h"

class MeanderCalculator;

// One grid cell covered by the channel band between two centerline points, with what the
// channel has there. A list of cells follows the channel's segments, so a cell covered by
// two segments is listed twice.
struct ChannelCell {
  // Position (0, 0), every number 0 and an empty flow on the calculator.
  explicit ChannelCell(MeanderCalculator* calculator) : flow(calculator) {}

  IPos pos;
  double z = 0.0;          // centerline elevation, interpolated along the segment
  double zBottom = 0.0;    // channel bottom: z minus the flow's interpolated maximum thickness
  double curvature = 0.0;  // interpolated along the segment
  std::int32_t side = 0;   // 1 outer side of the bend, -1 inner side, 0 axis or straight reach
  Flow flow;               // interpolated along the segment
};
