// Erodibility maps that the block builds itself, from the upper limit or from a channel's
// centerline, and the columns' state handed back as 2D grids.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interface/iChannel.h"
#include "interface/iChannelPoint.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

// The bound the default parameter table gives EROD_COEF: a built value above the
// calculator's maximum takes it.
constexpr double kDefaultErodibilityBound = 2e-7;

// A node box index range from a coordinate range, clamped to [0, n - 1] in doubles
// before any conversion; false when nothing of it lies in the grid.
bool nodeRange(double low, double high, double lag, int n, int& first, int& last) {
  // The range is widened outwards to whole nodes, then cut to the grid. With lag 50 and n 10, the
  // range -30 to 120 gives nodes 0 to 3, while 600 to 700 gives 12 against 9 and is refused.
  const double a = std::max(0.0, std::floor(low / lag));
  const double b = std::min(static_cast<double>(n - 1), std::ceil(high / lag));
  if (!(a <= b)) return false;
  first = static_cast<int>(a);
  last = static_cast<int>(b);
  return true;
}

}  // namespace

// Gives the ends of the erodibility band shared by both built maps: half and one and a half times
// the coefficient, never negative. Each end is tested on its own: with 1.6e-7 and a maximum of
// 2e-7, low stays 8e-8 and high, 2.4e-7, becomes 2e-7.
void Domain::erodibilityRange(double coefficient, double& low, double& high) const {
  const double maximum = _calculator->maxErodCoef();
  low = std::max(0.0, 0.5 * coefficient);
  high = std::max(0.0, 1.5 * coefficient);
  if (low > maximum) low = kDefaultErodibilityBound;
  if (high > maximum) high = kDefaultErodibilityBound;
}

// Takes the block's geometry first, then calls value once per column and stores its result at the
// same indices.
template <class Value>
void Domain::fillGrid(GridReal& grid, const Value& value) const {
  grid.setGeometry(GridParams(*this));
  for (int i = 0; i < _nx; ++i)
    for (int j = 0; j < _ny; ++j) grid.setValue(i, j, value(column(i, j)));
}

// ---------------------------------------------------------------- built maps

void Domain::setErodibilityFromUpperLimit(double coefficient) {
  double low = 0.0;
  double high = 0.0;
  erodibilityRange(coefficient, low, high);
  // The room between a column's top and its upper limit. A column without a limit, or already
  // above it, counts as zero.
  const auto distance = [](const DepositionSet& c) {
    const double limit = c.getUpperLimit();
    return limit == QX_UNDEF_REAL ? 0.0 : std::max(0.0, limit - c.getTop(true));
  };
  double dmin = QX_UNDEF_REAL;
  double dmax = QX_LOWEST_REAL;
  const std::size_t n = getCellCount();
  for (std::size_t k = 0; k < n; ++k) {
    const double d = distance(_first_element[k]);
    dmin = std::min(dmin, d);
    dmax = std::max(dmax, d);
  }
  const double range = dmax - dmin;
  EMap map(GridParams(*this));
  for (int i = 0; i < _nx; ++i) {
    for (int j = 0; j < _ny; ++j) {
      const double d = distance(column(i, j));
      // Linear between the extremes: dmin gives low and dmax gives high. With distances from 0 to
      // 10 and a band of 5e-8 to 1.5e-7, a distance of 4 gives 9e-8. When all distances are equal
      // the division is skipped and the map is low everywhere.
      map.setValue(i, j, range > 0.0 ? (dmax * low - dmin * high + (high - low) * d) / range : low);
    }
  }
  loadErodibilityMap(map);
}

bool Domain::getErodibilityMapFromCenterline(GridReal& grid, const iChannel& channel,
                                             double coefficient, double fx, double fy) const {
  const double sx = channel.getWidth() * fx;
  const double sy = channel.getWidth() * fy;
  // Both lengths divide below, so zero, negative or NaN values are refused before the grid is
  // touched.
  if (!(sx > 0.0) || !(sy > 0.0)) return false;
  double low = 0.0;
  double high = 0.0;
  erodibilityRange(coefficient, low, high);
  grid.setGeometry(GridParams(*this));
  grid.fill(low);
  if (channel.getNbPoints() == 0) return true;
  const iChannelPoint* a = channel.getPoint(0);
  // The segment that ends at the last point is left out.
  for (const iChannelPoint* b = a->getNextPoint(); b != nullptr && b->getNextPoint() != nullptr;
       a = b, b = b->getNextPoint()) {
    const double xa = a->getX();
    const double ya = a->getY();
    const double ex = b->getX() - xa;
    const double ey = b->getY() - ya;
    const double length2 = ex * ex + ey * ey;
    // Two points at the same place have no direction and would divide by zero in the projection.
    if (length2 == 0.0) continue;
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    // Only nodes within three decay lengths are visited; beyond that the rise above low is under
    // exp(-9), about 0.0001 of the band.
    if (!nodeRange(std::min(xa, xa + ex) - 3.0 * sx, std::max(xa, xa + ex) + 3.0 * sx, _dx, _nx, i0,
                   i1) ||
        !nodeRange(std::min(ya, ya + ey) - 3.0 * sy, std::max(ya, ya + ey) + 3.0 * sy, _dy, _ny, j0,
                   j1))
      continue;
    for (int i = i0; i <= i1; ++i) {
      const double x = i * _dx;
      for (int j = j0; j <= j1; ++j) {
        const double y = j * _dy;
        // The nearest point of the segment, held between its ends. From (0,0) to (100,0), node
        // (130,20) projects to 1.3, cut to 1; with sx and sy at 50, u is 0.6, w is 0.4 and the
        // factor exp(-0.52), about 0.59.
        const double t = std::clamp(((x - xa) * ex + (y - ya) * ey) / length2, 0.0, 1.0);
        const double u = (x - (xa + t * ex)) / sx;
        const double w = (y - (ya + t * ey)) / sy;
        const double v = low + (high - low) * std::exp(-(u * u + w * w));
        double current = 0.0;
        grid.getValue(i, j, current);
        // Keeping the largest value stops overlapping segments from adding up, so the result stays
        // within the band.
        if (v > current) grid.setValue(i, j, v);
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------- getters

bool Domain::getErodibilityMap(GridReal& grid) const {
  fillGrid(grid, [](const DepositionSet& c) { return c.getErodibility(); });
  return true;
}

bool Domain::getTectonicMap(GridReal& grid) const {
  grid.setGeometry(GridParams(*this));
  for (int i = 0; i < _nx; ++i)
    for (int j = 0; j < _ny; ++j) grid.setValue(i, j, getTectonicRate(i, j));
  return true;
}

bool Domain::getUpperLimit(GridReal& grid) const {
  fillGrid(grid, [](const DepositionSet& c) {
    const double limit = c.getUpperLimit();
    // Limits are held relative to the column's reference, so both offsets are added back. The
    // undefined marker passes unchanged, or it would no longer be recognised.
    return limit == QX_UNDEF_REAL ? limit : limit + c.getReferenceElevation() + c.getFlattening();
  });
  return true;
}

bool Domain::getAgeHorizon(GridReal& grid, int age) const {
  return getTopography(grid, false, age);
}
