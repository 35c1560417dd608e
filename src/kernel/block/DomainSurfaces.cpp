// Imported grids turned into the columns' state: erodibility profiles, tectonic rates, the
// topography and the upper limit. Every grid is read node by node through world
// coordinates, so it keeps its own lags, location and rotation.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

// Messages of one kind written in a load before they are cut short by "...".
constexpr int kMessageCap = 10;

// Counts the messages of one kind in a load: true while one may still be written; the
// first one past the cap is written as "..." alone.
class CappedMessages {
 public:
  explicit CappedMessages(iTracer* tracer, int level) : _tracer(tracer), _level(level) {}
  // The caller writes the message itself when this returns true. The eleventh call writes "..."
  // and returns false; later calls return false in silence.
  bool next() {
    ++_count;
    if (_count == kMessageCap + 1) traceMessage(_tracer, _level, "...");
    return _count <= kMessageCap;
  }

 private:
  iTracer* _tracer;
  int _level;
  int _count = 0;
};

// The node of the imported grid nearest to block node (i, j), in 64 bits: a far-away grid
// gives saturated indices whose neighbours must not overflow.
struct NearestNode {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool covered = false;
  Point2D rounded;
};

// Goes through world coordinates, converting the position in place to rounded node indices of the
// imported grid. The coverage warnings print those indices, not the block's.
NearestNode nearestNode(const Domain& d, const GridReal& grid, int i, int j) {
  NearestNode n;
  n.rounded = d.cellToWorld(i, j);
  grid.worldToGrid(n.rounded, true);
  n.x = static_cast<std::int64_t>(n.rounded.get_abscissa());
  n.y = static_cast<std::int64_t>(n.rounded.get_ordinate());
  n.covered = grid.isInsideNodes(n.rounded);
  return n;
}

// The first defined value of level k at the nodes around (x, y), x outer, y inner.
bool neighbourValue(const GridReal& grid, std::int64_t x, std::int64_t y, int k, double& value) {
  // The centre is part of the search, and nodes off the grid are skipped before the cast to int. A
  // position just outside still finds the edge: for x = -1 the loop reaches column 0. When nothing
  // is defined, value is left as it was.
  for (std::int64_t a = x - 1; a <= x + 1; ++a) {
    if (a < 0 || a >= grid.getNx()) continue;
    for (std::int64_t b = y - 1; b <= y + 1; ++b) {
      if (b < 0 || b >= grid.getNy()) continue;
      double v = QX_UNDEF_REAL;
      if (grid.getValue(static_cast<int>(a), static_cast<int>(b), k, v) && v != QX_UNDEF_REAL) {
        value = v;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- erodibility

bool Domain::loadErodibilityMap(const GridReal& map) {
  // The mean is the last resort for holes, so a map without one is refused before any column
  // changes.
  const double mean = map.getMean();
  if (mean == QX_UNDEF_REAL) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Erodibility map holds no defined value!");
    return false;
  }
  const int nz = map.getNz();
  const Topo* flat = _flatteningSurface;
  // Flattening applies to 3D maps alone, and a surface that is empty or does not fit the block is
  // ignored without a message.
  const bool flattened =
      map.is3D() && flat != nullptr && flat->hasValues() && flat->isCompatible(*this, false, false);
  // Every flattening value is read before any column changes, so a hole changes nothing.
  double flatMinimum = 0.0;
  if (flattened) {
    flatMinimum = flat->getMinimum();
    for (int i = 0; i < _nx; ++i) {
      for (int j = 0; j < _ny; ++j) {
        double v = QX_UNDEF_REAL;
        if (!flat->getValue(i, j, v) || v == QX_UNDEF_REAL) {
          traceMessage(_tracer, QX_LEVEL_ERROR,
                       "Flattening surface not defined at [" << i << "," << j << "]");
          return false;
        }
      }
    }
  }
  const double maximum = _calculator->maxErodCoef();
  const double reference = getReferenceElevation();
  const double step = map.is3D() ? map.getDz() : QX_UNDEF_REAL;
  // Bottom of the map's first level: half a level below its location, taken relative to the
  // reference elevation.
  const double origin = map.getLocation().get_elevation() - map.getDz() / 2.0 - reference;
  CappedMessages coverage(_tracer, QX_LEVEL_WARNING);
  CappedMessages debug(_tracer, QX_LEVEL_DEBUG);
  double sum = 0.0;
  double highest = QX_LOWEST_REAL;
  std::vector<double> read;
  std::vector<double> values;
  for (int i = 0; i < _nx; ++i) {
    for (int j = 0; j < _ny; ++j) {
      const NearestNode n = nearestNode(*this, map, i, j);
      // Reset for each column, so that one the map does not cover stays undefined and goes through
      // the filling below instead of keeping its predecessor's values.
      read.assign(static_cast<std::size_t>(nz), QX_UNDEF_REAL);
      if (n.covered) {
        map.getColumn(static_cast<int>(n.x), static_cast<int>(n.y), read);
        QX_CHECK_MSG(static_cast<QX_int>(read.size()) == nz, "(QX_int)f_erod.size() == f_nz");
      } else if (coverage.next()) {
        traceMessage(_tracer, QX_LEVEL_WARNING,
                     "Domain not fully covered by Imported Emap at : " << n.rounded.toString());
      }
      // Filling is done in a copy, so the search among the levels above sees what the map holds
      // and not values already filled or clamped.
      values = read;
      for (int l = 0; l < nz; ++l) {
        double& v = values[static_cast<std::size_t>(l)];
        // Holes are filled from the surrounding nodes at the same level, then from the level
        // below, already filled. Level 0 has none below and takes the first defined value above
        // it. A lone column read as undefined, 0.3, undefined becomes 0.3 throughout.
        if (v == QX_UNDEF_REAL && !neighbourValue(map, n.x, n.y, l, v)) {
          if (l > 0) {
            v = values[static_cast<std::size_t>(l - 1)];
          } else {
            for (std::size_t above = 1; v == QX_UNDEF_REAL && above < read.size(); ++above)
              v = read[above];
          }
        }
        // Just level 0 can get here, since higher levels inherit a defined value from below. The
        // mean then spreads upwards until a level has its own value or a neighbour's.
        if (v == QX_UNDEF_REAL) {
          v = mean;
          if (debug.next()) {
            traceMessage(_tracer, QX_LEVEL_DEBUG,
                         "Erodibility map value at [" << i << "," << j << "," << l
                                                      << "] is undefined and has been set to "
                                                         "emap mean value");
          }
        }
        // Values are brought into 0 to maximum before being summed, so the block's mean and
        // highest describe what the columns receive, not the raw map.
        if (v < 0.0) {
          if (debug.next()) {
            traceMessage(_tracer, QX_LEVEL_DEBUG,
                         "Erodibility map value " << v << " at [" << i << "," << j << "," << l
                                                  << "] is < to minimal value "
                                                  << "and has been set to " << 0);
          }
          v = 0.0;
        } else if (v > maximum) {
          if (debug.next()) {
            traceMessage(_tracer, QX_LEVEL_DEBUG,
                         "Erodibility map value " << v << " at [" << i << "," << j << "," << l
                                                  << "] is > to maximal value "
                                                  << "and has been set to " << maximum);
          }
          v = maximum;
        }
        sum += v;
        highest = std::max(highest, v);
      }
      double columnOrigin = origin;
      if (flattened) {
        double f = 0.0;
        flat->getValue(i, j, f);
        // Lowers the profile by the column's height above the surface's minimum: with a minimum of
        // 5 and a value of 8, the origin drops by 3. The read needs no test here because the first
        // loop has already refused holes.
        columnOrigin -= f - flatMinimum;
      }
      DepositionSet& c = at(i, j);
      c.setErodibilityProfile(values, step, columnOrigin);
      // Called once the new profile is in place, so the order of these two calls matters.
      c.updateErodibilityIndex();
    }
  }
  _maxErodibility = highest;
  _meanErodibility = sum / (static_cast<double>(_nx) * static_cast<double>(_ny) * nz);
  return true;
}

// ---------------------------------------------------------------- tectonics

bool Domain::loadTectonicMap(const GridReal& map) {
  // Every rate is found before any column takes one.
  std::vector<double> rates;
  rates.reserve(getCellCount());
  CappedMessages coverage(_tracer, QX_LEVEL_WARNING);
  for (int i = 0; i < _nx; ++i) {
    for (int j = 0; j < _ny; ++j) {
      const NearestNode n = nearestNode(*this, map, i, j);
      double v = QX_UNDEF_REAL;
      if (n.covered) {
        map.getValue(static_cast<int>(n.x), static_cast<int>(n.y), v);
      } else if (coverage.next()) {
        traceMessage(
            _tracer, QX_LEVEL_WARNING,
            "Domain not fully covered by Imported Tectonic Map at : " << n.rounded.toString());
      }
      // Unlike the erodibility map, a hole that no surrounding node can fill is an error, with no
      // fallback to a mean. The columns still have their previous rates at this point.
      if (v == QX_UNDEF_REAL && !neighbourValue(map, n.x, n.y, 0, v)) {
        traceMessage(
            _tracer, QX_LEVEL_ERROR,
            "At location iX=" << i << ",iY=" << j << " the tectonic value is not defined!");
        return false;
      }
      rates.push_back(v);
    }
  }
  // Rates are taken back by position, so these loops must run in the same order as those that
  // filled the vector.
  std::size_t k = 0;
  for (int i = 0; i < _nx; ++i)
    for (int j = 0; j < _ny; ++j) setTectonicRate(i, j, rates[k++]);
  return true;
}

// ---------------------------------------------------------------- topography and upper limit

bool Domain::migrateSurface(const GridReal& surface, Topo& result) const {
  // The block's geometry has to be set first, because it defines the nodes that the migration
  // fills.
  result.setGeometry(GridParams(*this));
  if (!result.migrate(surface, true, true, _tracer)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Error while migrating topography");
    return false;
  }
  const double reference = getReferenceElevation();
  for (int i = 0; i < _nx; ++i) {
    for (int j = 0; j < _ny; ++j) {
      double v = QX_UNDEF_REAL;
      // A single undefined node rejects the surface. Callers rely on this and read the migrated
      // values without testing them.
      if (!result.getValue(i, j, v) || v == QX_UNDEF_REAL) {
        traceMessage(_tracer, QX_LEVEL_ERROR,
                     "At Domain location {" << i << " " << j << "} the topography is not defined!");
        return false;
      }
      // Values become relative to the reference elevation, the frame in which replaceTopography
      // compares them with getTop and getBottom.
      result.setValue(i, j, v - reference);
    }
  }
  // The shift is applied last, on values already relative. On failure the result may be partly
  // converted, so callers work on a local surface and drop it.
  if (_flatteningSurface != nullptr && _flatteningSurface->hasValues() &&
      !result.shift_down(*_flatteningSurface)) {
    traceMessage(_tracer, QX_LEVEL_ERROR,
                 "Cannot shift down topography: " << result.getLastError());
    return false;
  }
  return true;
}

bool Domain::checkReplacementMode(int mode) const {
  // Mode 0 is known but refused, with a message different from that for an unknown mode. Modes 1
  // to 4 pass.
  if (mode == 0) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "SURF_EXCD mode not supported to replace topography!");
    return false;
  }
  if (mode < 1 || mode > 4) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Unknown mode (" << mode << ") to replace topography!");
    return false;
  }
  return true;
}

bool Domain::replaceTopography(const GridReal& surface, int mode, int age, QX_int family) {
  // The mode and the whole surface are checked before the first column is touched.
  if (!checkReplacementMode(mode)) return false;
  Topo migrated;
  if (!migrateSurface(surface, migrated)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Cannot migrate input topography!");
    return false;
  }
  const Facies facies(family);
  const bool deposits = mode == 1 || mode == 2;
  // An age is required where sediment may be deposited, in modes 1 and 2. The others may pass a
  // negative one, which the next line clamps to avoid wrapping to a huge unsigned value.
  QX_CHECK(!deposits || age >= 0);
  const std::uint32_t when = static_cast<std::uint32_t>(std::max(age, 0));
  QX_CHECK(_massBalance != nullptr);
  MassBalance& mb = *_massBalance;
  for (int i = 0; i < _nx; ++i) {
    for (int j = 0; j < _ny; ++j) {
      double v = 0.0;
      migrated.getValue(i, j, v);
      DepositionSet& c = at(i, j);
      // Read once, before any change, so that in mode 1 a column is either eroded or filled, not
      // both: with s = 12 and v = 10, 2 is eroded and the second test stays false.
      const double s = c.getTop(true);
      switch (mode) {
        case 1:
          // Mode 1 matches the surface both ways, mode 2 just fills up to it and mode 3 just cuts
          // down to it. Amounts passed are thicknesses and stay positive thanks to the tests.
          if (s > v) c.erode(s - v, mb);
          if (v > s) c.deposit(v - s, facies, when, mb);
          break;
        case 2:
          if (v > s) c.deposit(v - s, facies, when, mb);
          break;
        case 3:
          if (s > v) c.erode(s - v, mb);
          break;
        default:
          // The mode check leaves mode 4 alone here: the surface becomes the new bottom where it
          // is higher, and a column whose bottom is already at or above it is unchanged.
          if (v > c.getBottom()) c.trimBottom(v - c.getBottom());
          break;
      }
    }
  }
  return true;
}

bool Domain::loadUpperLimit(const GridReal& surface) {
  Topo migrated;
  if (!migrateSurface(surface, migrated)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Cannot migrate input upper limit topography!");
    return false;
  }
  for (int i = 0; i < _nx; ++i) {
    for (int j = 0; j < _ny; ++j) {
      double v = QX_UNDEF_REAL;
      migrated.getValue(i, j, v);
      // The limit is stored in the same relative frame as getTop, which getUpperLimitProgress
      // needs for its comparison.
      at(i, j).setUpperLimit(v);
    }
  }
  return true;
}

// Percentage of the block's columns whose top with water is still under their limit, so it falls
// as they fill. The count of columns having a limit goes out through the optional pointer.
int Domain::getUpperLimitProgress(std::size_t* defined) const {
  std::size_t below = 0;
  std::size_t limited = 0;
  const std::size_t n = getCellCount();
  for (std::size_t k = 0; k < n; ++k) {
    const DepositionSet& c = _first_element[k];
    const double limit = c.getUpperLimit();
    if (limit == QX_UNDEF_REAL) continue;
    ++limited;
    if (limit > c.getTop(true)) ++below;
  }
  if (defined != nullptr) *defined = limited;
  // Settles the empty block as well, before the division by n.
  if (below == 0) return 0;
  const double p = static_cast<double>(below) * 100.0 / static_cast<double>(n);
  // Zero is kept for the case where no column remains: 5 of 1000 gives 0.5 and is reported as 1,
  // while 257 of 1000 gives 25.7 and is cut to 25. Columns without a limit still count in n.
  return p < 1.0 ? 1 : static_cast<int>(p);
}

bool Domain::replaceFacies(QX_int family) {
  const Facies facies(family);
  const std::size_t n = getCellCount();
  // Goes through storage directly, since the same facies is given to all columns and their
  // position does not matter.
  for (std::size_t k = 0; k < n; ++k) _first_element[k].replaceFacies(facies);
  return true;
}
