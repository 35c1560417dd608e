#pragma once

#include <map>
#include <utility>
#include <vector>

#include "kernel/foundations/Geometry.h"
#include "kernel/grids/Grid2D.h"
#include "kernel/grids/IPos.h"

class Channel;
class ChannelPoint;

// The spatial index through which the network finds the necks of its channel's meanders
// without comparing every pair of points: a coarse grid laid over the channel, each cell
// keeping the points that fall in it by their index along the chain. Filled from the chain
// at each cutoff check and emptied by the query; the points are the channel's.
class ChannelGrid : public Grid2D<std::map<int, ChannelPoint*>> {
 public:
  // Square cells as wide as the channel are what the query expects (dx = dy = width).
  ChannelGrid(double dx, double dy, int nx, int ny, double ox, double oy);
  ~ChannelGrid() override = default;

  // Empties every cell and the list of the points' cells.
  virtual void clear();
  // Clears the grid, then indexes every point of the chain in its nearest cell.
  void fill(const Channel& channel);
  // The pairs (point, later point) where the channel comes within one width of itself, one
  // per neck; consumes the cells, so every cell is empty afterwards.
  void findCrossings(const Channel& channel,
                     std::vector<std::pair<ChannelPoint*, ChannelPoint*>>& pairs);
  // Entries left in all cells.
  int countEntries() const;

  const std::vector<IPos>& getPointCells() const { return _pointCells; }

 private:
  std::vector<IPos> _pointCells;  // the cell of every point, in chain order
  // The points' plane positions in chain order, so that the query reads a compact array
  // rather than the points themselves.
  std::vector<Point2D> _positions;
};
