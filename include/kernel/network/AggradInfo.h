#pragma once

#include <cstdint>
#include <vector>

#include "kernel/facies/Facies.h"
#include "kernel/grids/Grid2D.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/grids/IPos.h"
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

// The map of one overbank event: its geometry over the block widened by its margins, and
// the records of the window of it that the flood can reach, a record per cell with each
// cell's status a byte beside it, in the window's row order. Kept from event to event, so
// that its storage is not taken and cleared again each time.
struct AggradationMap {
  // The channel cell of the map that feeds the flood, with what it gives the flood.
  struct Source {
    IPos pos;  // in the whole map
    AggradInfo values;
  };

  // The window of columns [x0, x0 + nx) and rows [y0, y0 + ny) of the whole map, every
  // record new and not reached.
  void resetWindow(int x0, int y0, int nx, int ny);
  std::size_t indexOf(int x, int y) const {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(nx);
  }

  GridParams whole;
  int x0 = 0;
  int y0 = 0;
  int nx = 0;
  int ny = 0;
  std::vector<AggradInfo> records;
  std::vector<std::int8_t> status;
  std::vector<std::uint32_t> order;
  // Cells next to a cell that feeds, not computed yet: while there is one, the flood may go on.
  std::vector<std::uint8_t> touched;
  std::vector<Source> sources;
  std::vector<IPos> sourceCells;  // in the window
  // The deposits of the event in their order, laid once the window holds the flood.
  struct Deposit {
    std::size_t column;  // index in the block
    double thickness;
    Facies facies;
  };
  std::vector<Deposit> deposits;
};

// The four-point sequential vector distance transform of the map from the channel cells
// (positions in the map): every record's distance, and order filled with every record's
// index by increasing distance, equal distances in index order.
void computeChannelDistances(const std::vector<ChannelCell>& cells, Grid2D<AggradInfo>& map,
                             std::vector<std::uint32_t>& order);
// The same on nx x ny records of lags dx and dy in row order, from the cells at positions.
void computeChannelDistances(const std::vector<IPos>& positions, double dx, double dy, int nx,
                             int ny, AggradInfo* records, std::vector<std::uint32_t>& order);
