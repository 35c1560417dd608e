#pragma once

#include <vector>

#include "kernel/grids/Grid2D.h"
#include "kernel/grids/IPos.h"
#include "kernel/network/ChannelCell.h"

// One cell of the map an overbank event spreads its sheet over: the cell's ground, its
// distance to the channel, and what the flood carries there. A plain value; the fields are
// in the order the event fills them.
struct AggradInfo {
  // Status: not reached yet, a channel cell (a source of the flood), computed.
  static constexpr int QX_UNVISITED = -1;
  static constexpr int QX_SOURCE = -2;
  static constexpr int QX_COMPUTED = 0;
  // Thinner than this, a flood neither deposits nor passes on (m).
  static constexpr double QX_MIN_THICKNESS = 0.001;

  IPos pos;            // column and row in the map
  double z = 0.0;      // ground: the water surface of the column, extrapolated outside the block
  double dch = 0.0;    // distance to the nearest channel cell (m)
  double thdec = 0.0;  // thickness decrease length (m)
  double thp = 0.0;    // thickness carried outward, before the uphill correction (m)
  double th = 0.0;     // thickness before the deposit factor (m)
  double df = 0.0;     // deposit factor: the deposit is df * th
  int status = QX_UNVISITED;
  double zflow = 0.0;  // flood surface (m)
  double gr = 0.0;     // grain size, (class + 1) / 16
  double grdec = 1.0;  // grain-size decrease length (m)

  // Called on the record that accumulates a cell's feeders: adds the feeder's values, carried
  // to this cell, to sums and their squares to this record; false when it brings nothing.
  bool addFeeder(const AggradInfo& feeder, AggradInfo& sums);
  // Carries the flood outward by -delta metres (delta < 0): the thickness and the flood
  // surface (with the checks of both lengths), then the grain size.
  void decreaseThickness(double delta);
  void decreaseGrainSize(double delta);
  // Each accumulated field over its sum: the feeders' mean, each weighing by its own value.
  void divide(const AggradInfo& sums);
  // The computed fields and the status.
  void copyComputed(const AggradInfo& from);
};

// Increasing distance to the channel.
inline bool compareByDistance(const AggradInfo* a, const AggradInfo* b) {
  return a->dch < b->dch;
}

// The four-point sequential vector distance transform of the map from the channel cells
// (positions in the map): every record's position and distance, and order filled with every
// record by increasing distance.
void computeChannelDistances(const std::vector<ChannelCell>& cells, Grid2D<AggradInfo>& map,
                             std::vector<AggradInfo*>& order);
