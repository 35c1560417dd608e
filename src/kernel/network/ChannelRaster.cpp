/*
 * Turns the band between the channel's banks into grid cells, one segment (two consecutive points)
 * at a time. A single routine lists the cells of a segment; the single-segment query, the marking
 * of a grid and the full raster, with or without flow, are built on it. The cell lists can be
 * collected beforehand, and the raster then reuses them until they are dropped. The const methods
 * write to buffers held by the channel, so two of them must not run at once on the same channel.
 */
#include <cstdint>
#include <vector>

#include "kernel/foundations/Geometry.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/network/Channel.h"
#include "kernel/network/SegmentPosition.h"

// Appends to cells without emptying it, so the caller clears the list first.
void Channel::segmentCells(const ChannelPoint& a, const ChannelPoint& b, const GridParams& grid,
                           std::vector<IPos>& cells) const {
  const Point2D& pa = a;
  const Point2D& pb = b;
  // The bank points in grid coordinates, not rounded to nodes: a rounded vertex would move
  // the band's edge by up to half a cell and list nodes beyond the banks.
  Point2D v[4] = {pa + _halfWidth * a.getNormal(), pb + _halfWidth * b.getNormal(),
                  pb - _halfWidth * b.getNormal(), pa - _halfWidth * a.getNormal()};
  // The four vertices go round the band: left of a, left of b, right of b, right of a.
  ConvexPolyedra2D band;
  for (Point2D& p : v) band.addVertex(grid.localToGrid(p, false));
  const double nx = grid.getNx();
  const double ny = grid.getNy();
  // A band wholly off the grid is left out before its nodes are listed. With nx = 100, one
  // starting at x = 100.6 stops here, while one starting at 100.2 goes on and has its nodes tested
  // below.
  if (band.getXmax() < -0.5 || band.getYmax() < -0.5 || band.getXmin() > nx + 0.5 ||
      band.getYmin() > ny + 0.5)
    return;
  band.getInnerNodes(_innerNodes);
  for (const Point2D& node : _innerNodes) {
    const double x = node.get_abscissa();
    const double y = node.get_ordinate();
    // Whole numbers inside the grid: their conversion is exact.
    if (x >= 0 && x < nx && y >= 0 && y < ny)
      cells.push_back(IPos{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  }
}

void Channel::collectSegmentCells(const GridParams& grid) {
  std::size_t n = 0;
  for (const ChannelPoint* a = _first; a != nullptr && a->getNext() != nullptr; a = a->getNext()) {
    if (n == _keptCells.size()) _keptCells.emplace_back();
    std::vector<IPos>& cells = _keptCells[n];
    cells.clear();
    segmentCells(*a, *a->getNext(), grid, cells);
    if (n == _keptSegments.size()) _keptSegments.emplace_back();
    // The two addresses are the key by which cellsOfSegment recognizes the list at the same index.
    _keptSegments[n] = {a, a->getNext()};
    ++n;
  }
  // The lists beyond the channel's segments keep their storage for a longer channel.
  _keptSegments.resize(n);
  _segmentsKept = true;
}

void Channel::dropSegmentCells() {
  _segmentsKept = false;
  _keptSegments.clear();
}

// A kept list is matched by the addresses of the points alone, not by their positions or by the
// grid. Collect again after a move, and ask with the grid used for collecting. Otherwise the
// result is the shared buffer, which the next uncollected query overwrites.
const std::vector<IPos>& Channel::cellsOfSegment(std::size_t index, const ChannelPoint& a,
                                                 const ChannelPoint& b,
                                                 const GridParams& grid) const {
  if (_segmentsKept && index < _keptSegments.size() && _keptSegments[index].first == &a &&
      _keptSegments[index].second == &b)
    return _keptCells[index];
  _segmentCells.clear();
  segmentCells(a, b, grid, _segmentCells);
  return _segmentCells;
}

void Channel::rasterize(const GridParams& grid, std::vector<ChannelCell>& cells) const {
  rasterizeCells(grid, cells, false);
}

void Channel::rasterizeWithFlow(const GridParams& grid, std::vector<ChannelCell>& cells) const {
  rasterizeCells(grid, cells, true);
}

void Channel::rasterizeCells(const GridParams& grid, std::vector<ChannelCell>& cells,
                             bool withFlow) const {
  const Flow empty(_calculator);
  std::size_t n = 0;
  std::size_t index = 0;
  for (const ChannelPoint* a = _first; a != _last && a != nullptr; a = a->getNext()) {
    const ChannelPoint& b = *a->getNext();
    // The index advances before the empty test, so it stays in step with the order of
    // collectSegmentCells.
    const std::vector<IPos>& segment = cellsOfSegment(index++, *a, b, grid);
    if (segment.empty()) continue;
    const ondal::SegmentPosition position(*a, b);
    for (const IPos& c : segment) {
      const Point2D p = grid.cellToLocal(c.x, c.y);
      const double t = position.clampedAt(p);
      // The cells of the former list are rewritten, so that their flows keep their storage.
      ChannelCell& cell = n < cells.size() ? cells[n] : cells.emplace_back(_calculator);
      ++n;
      cell.pos = c;
      // With t = 0.25 between elevations 10 and 6, the cell gets 0.75 * 10 + 0.25 * 6 = 9.
      cell.z = (1.0 - t) * a->getZ() + t * b.getZ();
      if (withFlow) {
        cell.zBottom = cell.z - ((1.0 - t) * a->getFlowMaxDepth() + t * b.getFlowMaxDepth());
        cell.curvature = (1.0 - t) * a->getCurvature() + t * b.getCurvature();
        cell.flow.interpolate(a->getFlow(), b.getFlow(), t);
        cell.side = sideOfBend(p, *a, b, cell.curvature);
      } else {
        cell.zBottom = 0.0;
        cell.curvature = 0.0;
        cell.side = 0;
        cell.flow = empty;
      }
    }
  }
  // Each pass reuses a cell or adds one, so n never exceeds the size; what remains of a longer
  // former list goes.
  cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(n), cells.end());
}

// Each covered cell receives the first point of its segment. Where bands overlap the later segment
// wins, and cells outside the channel keep their value.
void Channel::markSegments(Grid2D<ChannelPoint*>& grid) const {
  for (ChannelPoint* a = _first; a != _last && a != nullptr; a = a->getNext()) {
    ChannelPoint* b = a->getNext();
    _segmentCells.clear();
    segmentCells(*a, *b, grid, _segmentCells);
    for (const IPos& c : _segmentCells) grid.at(c.x, c.y) = a;
  }
}
