#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "kernel/foundations/Geometry.h"
#include "kernel/grids/Grid2D.h"
#include "kernel/grids/IPos.h"

class Channel;
class ChannelPoint;

// The points of one cell by their index along the chain, in increasing index: a sorted
// vector of 24 bytes where an ordered map takes 48 (the grid covers the extended domain;
// only the channel's cells hold points, a few each).
class ChannelGridCell {
 public:
  using Entry = std::pair<int, ChannelPoint*>;

  bool empty() const { return _entries.empty(); }
  std::size_t size() const { return _entries.size(); }
  std::size_t count(int index) const { return find(index) != _entries.end() ? 1 : 0; }
  // The point of the index, which the cell holds.
  ChannelPoint* at(int index) const;
  const Entry& front() const { return _entries.front(); }
  std::vector<Entry>::const_reverse_iterator rbegin() const { return _entries.rbegin(); }
  std::vector<Entry>::const_reverse_iterator rend() const { return _entries.rend(); }
  // Indices arrive in increasing order (the chain's); false, the cell unchanged, otherwise.
  bool append(int index, ChannelPoint* p);
  void eraseFront() { _entries.erase(_entries.begin()); }
  void eraseBelow(int index) {
    _entries.erase(_entries.begin(),
                   std::lower_bound(_entries.begin(), _entries.end(), index, before));
  }
  // Frees the entries' storage too: a cell the channel has left keeps nothing.
  void clear() { std::vector<Entry>().swap(_entries); }
  bool operator==(const ChannelGridCell& o) const { return _entries == o._entries; }

 private:
  static bool before(const Entry& e, int index) { return e.first < index; }
  std::vector<Entry>::const_iterator find(int index) const;
  std::vector<Entry> _entries;
};

// The spatial index through which the network finds the necks of its channel's meanders
// without comparing every pair of points: a coarse grid laid over the channel, each cell
// keeping the points that fall in it by their index along the chain. Filled from the chain
// at each cutoff check and emptied by the query; the points are the channel's.
class ChannelGrid : public Grid2D<ChannelGridCell> {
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
