#pragma once

#include <cstdint>
#include <vector>

#include "kernel/grids/GridGeometry.h"
#include "kernel/grids/IPos.h"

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

// The distances from a map's cells to its channel cells, as an overbank event walks them.
struct ChannelDistances {
  std::vector<std::uint32_t> order;     // every cell's index, by increasing distance, ties by index
  std::vector<std::uint32_t> rankEnds;  // for each distinct distance, the order's end of its cells
  std::vector<double> rankDistances;    // the distinct distances, rising (m)
};

// The map of one overbank event: its geometry over the block widened by its margins, and,
// over the window of it that the flood can reach, a state byte per cell and the records of
// the cells that feed the flood while a neighbour may still take from them. The flood walks
// the window by distance, so that only a band of records along its front is alive at once:
// a map of the whole block and its margins takes nine bytes a cell, not a record's 72.
struct AggradationMap {
  // The channel cell of the map that feeds the flood, with what it gives the flood.
  struct Source {
    IPos pos;  // in the whole map
    AggradInfo values;
  };
  // A record that feeds, with the count of its neighbours still to be computed.
  struct Live {
    AggradInfo record;
    int readers = 0;
  };
  static constexpr std::uint32_t kNoRecord = UINT32_MAX;
  // A cell's state: its status in the low bits, then whether a cell that feeds lies next to
  // it while it is not computed yet.
  static constexpr std::uint8_t kUnvisited = 0;
  static constexpr std::uint8_t kSource = 1;
  static constexpr std::uint8_t kComputed = 2;
  static constexpr std::uint8_t kStatusBits = 3;
  static constexpr std::uint8_t kTouched = 4;

  // The window of columns [x0, x0 + nx) and rows [y0, y0 + ny) of the whole map, every cell
  // not reached and without a record.
  void resetWindow(int x0, int y0, int nx, int ny);
  // Frees the window's storage: between events only the map's geometry stays.
  void release();
  std::size_t indexOf(int x, int y) const {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(nx);
  }
  static std::uint8_t statusOf(std::uint8_t state) { return state & kStatusBits; }
  // The record of a cell that feeds, made or replaced, to be read by its neighbours not
  // computed yet.
  void keep(std::size_t cell, const AggradInfo& record);
  // Frees the cell's record if no neighbour is left to read it.
  void dropIfUnread(std::size_t cell);
  // A neighbour of the cell's has taken what it needs of the cell's record.
  void read(std::size_t cell);

  GridParams whole;
  int x0 = 0;
  int y0 = 0;
  int nx = 0;
  int ny = 0;
  std::vector<std::uint8_t> state;
  // Per cell: its record in `records`, or kNoRecord. The distance transform leaves its ranks
  // here first, from which it builds the order.
  std::vector<std::uint32_t> recordOf;
  std::vector<Live> records;
  std::vector<std::uint32_t> freeRecords;
  ChannelDistances distances;
  std::vector<Source> sources;
  std::vector<IPos> sourceCells;  // in the window
  // The deposits of the event in their order, laid once the window holds the flood: each
  // one's column in the block, thickness and grain class.
  std::vector<std::uint32_t> depositColumns;
  std::vector<double> depositThicknesses;
  std::vector<std::uint8_t> depositClasses;
};

// The four-point sequential vector distance transform of nx x ny cells of lags dx and dy, in
// row order, from the channel cells at positions: each cell's rank (the index of its distance
// among the distinct distances) in ranks, and the distances with the cells in their order.
void computeChannelDistances(const std::vector<IPos>& positions, double dx, double dy, int nx,
                             int ny, std::vector<std::uint32_t>& ranks,
                             ChannelDistances& distances);
