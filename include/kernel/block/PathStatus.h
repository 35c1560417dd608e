#pragma once

#include <utility>

#include "kernel/grids/Grid2D.h"

class ChannelPoint;

// How a route search, or an operation built on it, ended; Domain::getPathStatusText gives
// its text.
using PathStatus = int;
constexpr PathStatus QX_PATH_UNKNOWN = -2;
constexpr PathStatus QX_PATH_CUTOFF = -1;
constexpr PathStatus QX_PATH_OK = 0;
constexpr PathStatus QX_PATH_SELF_INTERSECTION = 1;
constexpr PathStatus QX_PATH_EXIT = 2;
constexpr PathStatus QX_PATH_TOO_SHORT = 3;
constexpr PathStatus QX_PATH_DEPRESSION_TRAP = 4;
constexpr PathStatus QX_PATH_OUTSIDE = 5;
constexpr PathStatus QX_PATH_BOTH_IN_MARGINS = 6;
constexpr PathStatus QX_PATH_INCOMPLETE = 7;

// One cell of a route: its indices and the water surface when it was entered.
struct PathCell {
  int i;
  int j;
  double z;
};

// The segments of a channel over the domain extended by its margins, domain cell (i, j) at
// (i + mx, j + my): a cell that is not null is crossed by the segment that starts at that
// point (the last segment over it, where several cross it).
using ChannelSegmentGrid = Grid2D<ChannelPoint*>;

// The plane position of a channel point in the domain's local frame. The block reads the
// points of a segment grid only through it, since the points belong to the network.
using ChannelPointLocator = Point2D (*)(const ChannelPoint*);
