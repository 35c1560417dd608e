#pragma once

#include <cstdint>
#include <vector>

#include "kernel/grids/Grid2D.h"
#include "kernel/network/ChannelCell.h"

// One cell of the map an overbank event spreads its sheet over: the cell's ground, its
// distance to the channel, and what the flood carries there. A plain value; the fields are
// in the order the event fills them. The cell's position is its index in the map, and its
// status is kept beside the map, so that a record is nine doubles.
struct AggradInfo {
  // Status: not reached yet, a channel cell (a source of the flood), computed.
  static constexpr int QX_UNVISITED = -1;
  static constexpr int QX_SOURCE = -2;
  static constexpr int QX_COMPUTED = 0;
  // Thinner than this, a flood neither deposits nor passes on (m).
  static constexpr double QX_MIN_THICKNESS = 0.001;

  double z = 0.0;      // ground: the water surface of the column, extrapolated outside the block
  double dch = 0.0;    // distance to the nearest channel cell (m)
  double thdec = 0.0;  // thickness decrease length (m)
  double thp = 0.0;    // thickness carried outward, before the uphill correction (m)
  double th = 0.0;     // thickness before the deposit factor (m)
  double df = 0.0;     // deposit factor: the deposit is df * th
  double zflow = 0.0;  // flood surface (m)
  double gr = 0.0;     // grain size, (class + 1) / 16
  double grdec = 1.0;  // grain-size decrease length (m)

  // Called on the record that accumulates a computed cell's feeders: adds the feeder's
  // values (the feeder a source or computed, as its status says), carried to this cell, to
  // sums and their squares to this record; false when it brings nothing.
  bool addFeeder(const AggradInfo& feeder, int feederStatus, AggradInfo& sums);
  // Carries the flood outward by -delta metres (delta < 0): the thickness and the flood
  // surface (with the checks of both lengths), then the grain size.
  void decreaseThickness(double delta);
  void decreaseGrainSize(double delta);
  // Each accumulated field over its sum: the feeders' mean, each weighing by its own value.
  void divide(const AggradInfo& sums);
  // The computed fields.
  void copyComputed(const AggradInfo& from);
};
static_assert(sizeof(AggradInfo) == 9 * sizeof(double), "a map record is its nine fields");

// The map of one overbank event: a record per cell, and each cell's status, a byte in the
// records' order.
struct AggradationMap {
  AggradationMap(double dx, double dy, int nx, int ny, double ox, double oy)
      : records(dx, dy, nx, ny, ox, oy), status(records.getCellCount(), AggradInfo::QX_UNVISITED) {}

  Grid2D<AggradInfo> records;
  std::vector<std::int8_t> status;
};

// The four-point sequential vector distance transform of the map from the channel cells
// (positions in the map): every record's distance, and order filled with every record's
// index by increasing distance, equal distances in index order.
void computeChannelDistances(const std::vector<ChannelCell>& cells, Grid2D<AggradInfo>& map,
                             std::vector<std::uint32_t>& order);
