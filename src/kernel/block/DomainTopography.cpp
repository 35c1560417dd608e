/*
 * Derives an altered topography from the columns' tops, erodibility and well scores, and applies
 * deposits, tectonic rates and flattening across the block. The altered surface and the border
 * extremes form one state: they are computed, saved and restored together. Reads outside the block
 * mirror cells back over the border, and elevations are clamped to those extremes, so the extremes
 * must exist before an elevation is asked for outside. The deposit and tectonic loops do not
 * refresh them; the two border methods do.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/wells/Well.h"

namespace {

// Half-width of the noise that breaks ties between equal cells of the altered topography.
constexpr double kAlteredNoise = 1e-5;

// One index mirrored back into an axis of n cells: the cell to read, its weight and
// whether the value is reflected about the border cell.
struct Mirrored {
  // Within the axis for an axis of at least one cell, so it can be read without another range
  // test.
  int index = 0;
  // Distance of the read cell from the border divided by the margin used: 0 on the border cell, 1
  // a full margin inside.
  double weight = 0.0;
  bool reflected = false;
  bool outside = false;
};

// Folds an index outside the axis back and forth over a strip of m cells along the nearer border.
// With n = 10 and margin 4, k = 11 reads cell 7 with weight 0.5 and is reflected; k = 15 reads
// cell 7 again, but on the way back, so it is not reflected.
Mirrored mirror(int k, int n, int margin) {
  Mirrored r;
  if (k >= 0 && k < n) {
    r.index = k;
    return r;
  }
  r.outside = true;
  // An axis of one cell has nothing to reflect: the only cell stands, weight 0.
  if (n == 1) return r;
  // The strip must fit in the axis and the period must not be zero, so the margin is held between
  // 1 and n - 1.
  const int m = std::max(1, std::min(margin, n - 1));
  const std::int64_t period = 2 * static_cast<std::int64_t>(m);
  // 64-bit arithmetic keeps the distance and the period from overflowing for indices near the ends
  // of int.
  if (k >= n) {
    const std::int64_t rem = (static_cast<std::int64_t>(k) - n + 1) % period;
    r.reflected = rem <= m;
    r.index = static_cast<int>(r.reflected ? n - 1 - rem : n - 1 - period + rem);
    r.weight = static_cast<double>(n - 1 - r.index) / m;
  } else {
    // The remainder of a negative k is zero or negative in C++, hence the sign change: with n = 10
    // and margin 4, k = -6 gives rem 6 and reads cell 2.
    const std::int64_t rem = -(static_cast<std::int64_t>(k) % period);
    r.reflected = rem <= m;
    r.index = static_cast<int>(r.reflected ? rem : period - rem);
    r.weight = static_cast<double>(r.index) / m;
  }
  return r;
}

// Up the first column, along the last row, down the last column, back along the first
// row; corners come twice.
template <class Visit>
void walkBorder(int nx, int ny, const Visit& visit) {
  // Needs nx and ny of at least 1. With a single row or column the same cells are visited again,
  // which minima and maxima tolerate but a sum would not.
  for (int j = 0; j < ny; ++j) visit(0, j);
  for (int i = 0; i < nx; ++i) visit(i, ny - 1);
  for (int j = ny - 1; j >= 0; --j) visit(nx - 1, j);
  for (int i = nx - 1; i >= 0; --i) visit(i, 0);
}

}  // namespace

// ---------------------------------------------------------------- altered topography

void Domain::computeAlteredTopography(double depthScale, DistributionGenerator& perturbation) {
  // Runs in three steps: find the relief and weigh the wells, compute each cell, then shift the
  // whole surface. The random draws are taken in a fixed order, so moving a loop or a draw changes
  // the result for a given seed.
  QX_CHECK(_seedGenerator != nullptr);
  double zmin = QX_UNDEF_REAL;
  double zmax = QX_LOWEST_REAL;
  std::vector<std::pair<const Well*, double>> wells;
  for (int j = 0; j < _ny; ++j) {
    for (int i = 0; i < _nx; ++i) {
      const DepositionSet& c = column(i, j);
      zmin = std::min(zmin, c.getTop());
      zmax = std::max(zmax, c.getTop());
      if (c.getWell() != nullptr) {
        // One draw per column holding a well, taken row by row; it is kept for the whole pass so
        // that a well pulls with the same strength on every cell.
        const double weight = perturbation.draw() + 1.0;
        wells.emplace_back(c.getWell(), weight);
      }
    }
  }
  UniformDistributionGenerator noise(*_seedGenerator, -kAlteredNoise, kAlteredNoise);
  const double r = perturbation.draw();
  // The relief of the block is the least scale used, so a small depthScale cannot make the erosion
  // and well terms negligible against the existing slopes.
  const double scale = std::max(depthScale, zmax - zmin);
  // A block of zero erodibility everywhere is legal; dividing by it would store NaN.
  const bool withErodibility = _maxErodibility != 0.0;
  if (!withErodibility) {
    traceMessage(_tracer, QX_LEVEL_WARNING,
                 "Maximum erodibility is null: the altered topography ignores the erodibility");
  }
  double highest = QX_LOWEST_REAL;
  for (int j = 0; j < _ny; ++j) {
    for (int i = 0; i < _nx; ++i) {
      DepositionSet& c = at(i, j);
      const double u = noise.draw();
      // Relative to the most erodible cell: with r = 0.2, a cell at half the maximum gives 0.6,
      // and a scale of 10 then lowers it by 6.
      const double erosion =
          withErodibility ? c.getErodibility() * (r + 1.0) / _maxErodibility : 0.0;
      double attraction = 0.0;
      const Point3D here(GridParams::cellToLocal(i, j), 0.0);
      for (const auto& w : wells) {
        attraction += w.first->conditioningScore(here, nullptr, nullptr, nullptr) * w.second;
      }
      // The noise is added to the top with water, while zmin and zmax come from getTop() without
      // that argument.
      const double a = u + c.getTop(true) - (erosion + attraction) * scale;
      highest = std::max(highest, a);
      if (a >= QX_UNDEF_REAL) {
        traceMessage(_tracer, QX_LEVEL_WARNING,
                     "Computed altered topo is invalid at cell (" << i << "," << j << ")");
      }
      c.setAlteredTopography(a);
    }
  }
  // Brings the highest altered value back to the highest top: if zmax is 100 and the highest value
  // is 103, every cell goes down by 3. Differences between cells are unchanged.
  const double shift = highest - zmax;
  for (int j = 0; j < _ny; ++j) {
    for (int i = 0; i < _nx; ++i) {
      DepositionSet& c = at(i, j);
      const double a = c.getAlteredTopography() - shift;
      c.setAlteredTopography(a);
      if (a >= QX_UNDEF_REAL) {
        traceMessage(_tracer, QX_LEVEL_WARNING,
                     "Computed altered topo is invalid at cell (" << i << "," << j << ")");
      }
    }
  }
  // The extremes must follow the shifted values, since extrapolated elevations are clamped to
  // them.
  computeMinBorderElevations();
  computeMaxBorderElevations();
}

// Takes a copy of the altered value of each cell in storage order, plus all four border extremes,
// because the extremes are read later without being recomputed.
Domain::AlteredTopographyState Domain::saveAlteredTopography() const {
  AlteredTopographyState state;
  const std::size_t n = getCellCount();
  state.altered.resize(n);
  for (std::size_t k = 0; k < n; ++k) state.altered[k] = _first_element[k].getAlteredTopography();
  state.minBorderWaterSurface = _minBorderWaterSurface;
  state.minBorderAlteredTopography = _minBorderAlteredTopography;
  state.maxBorderWaterSurface = _maxBorderWaterSurface;
  state.maxBorderAlteredTopography = _maxBorderAlteredTopography;
  return state;
}

void Domain::restoreAlteredTopography(const AlteredTopographyState& state) {
  const std::size_t n = getCellCount();
  // Values are matched to cells by storage position alone, so the state must come from a block
  // with the same cell count.
  QX_CHECK(state.altered.size() == n);
  for (std::size_t k = 0; k < n; ++k) _first_element[k].setAlteredTopography(state.altered[k]);
  _minBorderWaterSurface = state.minBorderWaterSurface;
  _minBorderAlteredTopography = state.minBorderAlteredTopography;
  _maxBorderWaterSurface = state.maxBorderWaterSurface;
  _maxBorderAlteredTopography = state.maxBorderAlteredTopography;
}

// ---------------------------------------------------------------- block-wide deposits

void Domain::depositDraping(double dt, double pel_drap_int, std::uint32_t age) {
  QX_CHECK(dt > 0 && pel_drap_int > 0);
  QX_CHECK(_massBalance != nullptr);
  const bool fluvial = _calculator->getParameters()->isFluvial();
  const Facies facies(fluvial ? QX_FACIES_DR : QX_FACIES_PL, 1);
  // With pel_drap_int = 2 and dt = 500 the layer is 0.1 thick. Only columns with a water depth of
  // exactly zero receive it.
  const double thickness = pel_drap_int * dt / 10000.0;
  const std::size_t n = getCellCount();
  for (std::size_t k = 0; k < n; ++k) {
    DepositionSet& c = _first_element[k];
    if (c.getWaterDepth() == 0.0) c.deposit(thickness, facies, age, *_massBalance);
  }
}

// Fills the low dry columns toward a level picked from the ranked dry tops. The deposit is
// proportional to the gap below that level, so the lowest columns gain the most and those at or
// above it gain nothing.
void Domain::depositWetland(double dt, double fraction, double rate, double factor,
                            std::uint32_t age) {
  if (fraction <= 0.0 || dt <= 0.0) return;
  QX_CHECK(_massBalance != nullptr);
  std::vector<std::pair<double, std::size_t>> dry;
  const std::size_t n = getCellCount();
  for (std::size_t k = 0; k < n; ++k) {
    const DepositionSet& c = _first_element[k];
    if (c.getWaterDepth() == 0.0) dry.emplace_back(c.getTop(), k);
  }
  if (dry.empty()) return;
  // Equal tops keep storage order, so a run repeats whatever the sort.
  std::stable_sort(dry.begin(), dry.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  const std::size_t e = dry.size();
  // The rank is truncated: 10 dry columns and a fraction of 0.25 give k = 2, the third lowest top.
  // A fraction of 1 gives k = 10, which the next line brings back to the last entry.
  const std::size_t k = static_cast<std::size_t>(static_cast<double>(e) * std::min(1.0, fraction));
  const double level = dry[std::min(k, e - 1)].first;
  // Tends to factor * 0.1 as dt * rate grows. With dt * rate = 1 and factor 1 it is about 0.063,
  // so a column 2 below the level gains about 0.126.
  const double growth = (1.0 - std::exp(-dt * rate)) * factor * 0.1;
  const Facies wetland(QX_FACIES_WL, 1);
  for (const auto& d : dry) {
    // Tops are sorted, so the first one not below the level ends the work. Tops were read before
    // any deposit, so the order of deposits has no effect on the amounts.
    if (!(d.first < level)) break;
    _first_element[d.second].deposit((level - d.first) * growth, wetland, age, *_massBalance);
  }
}

// Unlike draping and wetland, this reaches wet columns too.
void Domain::depositLayer(double thickness, Facies facies, std::uint32_t age) {
  QX_CHECK(_massBalance != nullptr);
  const std::size_t n = getCellCount();
  for (std::size_t k = 0; k < n; ++k) {
    _first_element[k].deposit(thickness, facies, age, *_massBalance);
  }
}

void Domain::applyTectonics(std::uint32_t iterations) {
  const std::size_t n = getCellCount();
  // A table whose size differs from the cell count, the empty one included, counts as a rate of
  // zero everywhere.
  const bool rated = _tectonicRates.size() == n;
  for (std::size_t k = 0; k < n; ++k)
    _first_element[k].applyTectonics(iterations, rated ? _tectonicRates[k] : 0.0);
}

double Domain::getTectonicRate(int i, int j) const {
  // The index is checked before the empty test, so the check also runs when no rate was ever set.
  const std::size_t k = checkedIndex(i, j);
  return _tectonicRates.empty() ? 0.0 : _tectonicRates[k];
}

void Domain::setTectonicRate(int i, int j, double rate) {
  const std::size_t k = checkedIndex(i, j);
  // The table is created at the first rate set, with zero for the other cells; until then it stays
  // empty.
  if (_tectonicRates.empty()) _tectonicRates.assign(getCellCount(), 0.0);
  _tectonicRates[k] = rate;
}

void Domain::resetResidualThicknesses() {
  const std::size_t n = getCellCount();
  for (std::size_t k = 0; k < n; ++k) _first_element[k].setResidual(0.0);
}

// ---------------------------------------------------------------- border extremes

void Domain::computeMinBorderElevations() {
  _minBorderWaterSurface = QX_UNDEF_REAL;
  _minBorderAlteredTopography = QX_UNDEF_REAL;
  // On a block without cells the extremes keep these sentinels, which getExtrapolatedElevation
  // tests for.
  if (!hasCells()) return;
  walkBorder(_nx, _ny, [this](int i, int j) {
    const DepositionSet& c = column(i, j);
    _minBorderWaterSurface = std::min(_minBorderWaterSurface, c.getTop(true));
    _minBorderAlteredTopography = std::min(_minBorderAlteredTopography, c.getAlteredTopography());
  });
}

void Domain::computeMaxBorderElevations() {
  _maxBorderWaterSurface = QX_LOWEST_REAL;
  _maxBorderAlteredTopography = QX_LOWEST_REAL;
  if (!hasCells()) return;
  walkBorder(_nx, _ny, [this](int i, int j) {
    const DepositionSet& c = column(i, j);
    _maxBorderWaterSurface = std::max(_maxBorderWaterSurface, c.getTop(true));
    _maxBorderAlteredTopography = std::max(_maxBorderAlteredTopography, c.getAlteredTopography());
  });
}

// ---------------------------------------------------------------- extrapolation

// The value at a mirrored position, blended toward the border row and column by the
// squared weights; with clamp each blend is held within [low, high].
template <class Value>
double Domain::extrapolate(const Value& value, int i, int j, int marginX, int marginY, bool clamp,
                           double low, double high) const {
  // The upper bound is applied last, so it wins if low were above high.
  auto held = [clamp, low, high](double v) { return clamp ? std::min(std::max(v, low), high) : v; };
  const Mirrored mi = mirror(i, _nx, marginX);
  const Mirrored mj = mirror(j, _ny, marginY);
  // For an index inside the axis this falls on the last cell, but the value is used only when that
  // axis is outside.
  const int ib = i < 0 ? 0 : _nx - 1;
  const int jb = j < 0 ? 0 : _ny - 1;
  double v = value(mi.index, mj.index);
  const double wy2 = mj.weight * mj.weight;
  if (mj.outside) {
    const double b = value(mi.index, jb);
    // With a border value of 10, a mirrored value of 6 and weight 0.5, the blend is 0.25 * 10 +
    // 0.75 * 6 = 7. Reflected about the border it becomes 13, so the rise continues outward. At
    // weight 1 the blend equals the border value, so the reflected and returning halves join
    // without a jump.
    v = held(wy2 * b + (1.0 - wy2) * v);
    if (mj.reflected) v = held(2.0 * b - v);
  }
  if (!mi.outside) return v;
  // Gives the border column the same treatment along j, so that the blend along i uses a border
  // value for this very row, even past a corner. The clamp acts on v, not on t.
  double t = value(ib, mj.index);
  if (mj.outside) {
    const double c = value(ib, jb);
    t = wy2 * c + (1.0 - wy2) * t;
    if (mj.reflected) t = 2.0 * c - t;
  }
  const double wx2 = mi.weight * mi.weight;
  v = held((1.0 - wx2) * v + wx2 * t);
  if (mi.reflected) v = held(2.0 * t - v);
  return v;
}

// Reflection can go below zero: a border value of 1 and a blend of 4 give -2, which is cut to 0.
// No upper bound is applied.
double Domain::getExtrapolatedErodibility(int i, int j) const {
  if (i >= 0 && i < _nx && j >= 0 && j < _ny) return column(i, j).getErodibility();
  const auto value = [this](int a, int b) { return column(a, b).getErodibility(); };
  return std::max(0.0, extrapolate(value, i, j, _marginX, _marginY, false, 0.0, 0.0));
}

double Domain::getExtrapolatedElevation(bool trueSurface, bool withWater, int i, int j, int marginX,
                                        int marginY, bool withoutSlope) const {
  // Slope removal concerns the altered topography only; for the true surface the flag has no
  // effect.
  const bool sloped = !trueSurface && withoutSlope;
  if (i >= 0 && i < _nx && j >= 0 && j < _ny) {
    const DepositionSet& c = column(i, j);
    if (trueSurface) return c.getTop(withWater);
    const double a = c.getAlteredTopography();
    return sloped ? a - (i * _dx * _slopeX + j * _dy * _slopeY) : a;
  }
  double low = trueSurface ? _minBorderWaterSurface : _minBorderAlteredTopography;
  double high = trueSurface ? _maxBorderWaterSurface : _maxBorderAlteredTopography;
  // Sentinels mean no extremes were computed. The altered surface can then fall back on the water
  // surface extremes; if those are missing too, the check fails.
  if (low >= QX_UNDEF_REAL || high <= QX_LOWEST_REAL) {
    traceMessage(_tracer, QX_LEVEL_WARNING,
                 "Domain border elevations not yet computed... Is there any valid domain?");
    low = _minBorderWaterSurface;
    high = _maxBorderWaterSurface;
    if (low >= QX_UNDEF_REAL || high <= QX_LOWEST_REAL) QX_CHECK(false);
  }
  const int mx = marginX == QX_UNDEF_INT ? _marginX : marginX;
  const int my = marginY == QX_UNDEF_INT ? _marginY : marginY;
  double v = 0.0;
  if (trueSurface) {
    const auto value = [this, withWater](int a, int b) { return column(a, b).getTop(withWater); };
    v = extrapolate(value, i, j, mx, my, true, low, high);
  } else {
    const auto value = [this](int a, int b) { return column(a, b).getAlteredTopography(); };
    v = extrapolate(value, i, j, mx, my, true, low, high);
  }
  // The plane is taken off after clamping, since the bounds include the slope. It uses the
  // requested indices: with i = -2, dx = 50 and slope 0.01 along x, the result rises by 1.
  return sloped ? v - (i * _dx * _slopeX + j * _dy * _slopeY) : v;
}

// Looks at the up to eight cells around (i, j), which may itself lie outside the block. The output
// is written only when a dry cell is found, so a caller's value survives a false return.
bool Domain::highestDryNeighbour(int i, int j, double& top) const {
  // Widened to 64 bits so that adding or subtracting 1 cannot overflow at the limits of int.
  const std::int64_t a0 = std::max<std::int64_t>(static_cast<std::int64_t>(i) - 1, 0);
  const std::int64_t a1 = std::min<std::int64_t>(static_cast<std::int64_t>(i) + 1, _nx - 1);
  const std::int64_t b0 = std::max<std::int64_t>(static_cast<std::int64_t>(j) - 1, 0);
  const std::int64_t b1 = std::min<std::int64_t>(static_cast<std::int64_t>(j) + 1, _ny - 1);
  bool found = false;
  double best = QX_LOWEST_REAL;
  for (std::int64_t b = b0; b <= b1; ++b) {
    for (std::int64_t a = a0; a <= a1; ++a) {
      if (a == i && b == j) continue;
      const DepositionSet& c = column(static_cast<int>(a), static_cast<int>(b));
      if (c.getWaterDepth() != 0.0) continue;
      best = found ? std::max(best, c.getTop(true)) : c.getTop(true);
      found = true;
    }
  }
  if (found) top = best;
  return found;
}

double Domain::getMaxDryNeighbourElevation(int i, int j) const {
  double best = QX_LOWEST_REAL;
  if (highestDryNeighbour(i, j, best)) return best;
  // With no dry neighbour, an inside cell gives its own top with water and an outside one an
  // extrapolated surface.
  return getExtrapolatedElevation(true, true, i, j, QX_UNDEF_INT, QX_UNDEF_INT, false);
}

// ---------------------------------------------------------------- flattening

bool Domain::applyFlattening() {
  // Having no surface counts as success, and the columns keep the flattening they had.
  if (_flatteningSurface == nullptr || !_flatteningSurface->hasValues()) return true;
  const Topo& surface = *_flatteningSurface;
  // Read node by node at the columns' indices, so it must have the block's nodes.
  if (!surface.isCompatible(*this, false, false)) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Flattening surface not compatible with the domain: no flattening applied");
    return false;
  }
  // The first pass reads every node and writes nothing, so an undefined value leaves all columns
  // as they were.
  double lowest = QX_UNDEF_REAL;
  for (int j = 0; j < _ny; ++j) {
    for (int i = 0; i < _nx; ++i) {
      double v = QX_UNDEF_REAL;
      if (!surface.getValue(i, j, v) || isUndefined(v)) {
        traceMessage(_tracer, QX_LEVEL_ERROR,
                     "Flattening surface not defined at [" << i << "," << j << "]");
        return false;
      }
      lowest = std::min(lowest, v);
    }
  }
  for (int j = 0; j < _ny; ++j) {
    for (int i = 0; i < _nx; ++i) {
      double v = 0.0;
      surface.getValue(i, j, v);
      // Stored relative to the lowest node, so the values are never negative: nodes at 120 and 100
      // give 20 and 0.
      at(i, j).setFlattening(v - lowest);
    }
  }
  return true;
}
