// The exports of the simulator: the topography (now, at an age, or extended beyond the
// block), an age horizon, the erodibility maps, the channel's centerline as points or on a
// grid, the tectonic map, the flattening surface, and the thickness histogram of the sand
// bodies. Each one builds its grid for the call and hands it to the writer of its format;
// none catches what the block or the writers throw.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/FaciesGroups.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/ChannelCellTrack.h"
#include "kernel/network/Network.h"
#include "kernel/proportions/Histogram.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/simulator/Simulator.h"

namespace {

const char* const kDefaultOrder = "+Y +X +Z";

// A histogram of more levels is no picture of a block: the cap also keeps the level count
// far inside an int and the tables in memory.
constexpr double kMaxHistogramLevels = 100000.0;

}  // namespace

bool Simulator::writeExport(const GridReal& grid, const std::string& path, GridFormat format,
                            const std::string& cellsOrder, const std::string& failure) {
  if (grid.writeGrid(path, _tracer.get(), format, cellsOrder)) return true;
  message(QX_LEVEL_ERROR, failure);
  return false;
}

// ---------------------------------------------------------------- the channel

bool Simulator::saveCenterline(const std::string& path) {
  if (!isReady(true)) return false;
  logAction("Save centerline");
  Centerline centerline;
  if (!_network->getCenterline(centerline)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve centerline");
    return false;
  }
  if (!centerline.writeFile(path)) {
    message(QX_LEVEL_ERROR,
            "Cannot write centerline into file " + path + centerline.getLastError());
    return false;
  }
  return true;
}

bool Simulator::saveCenterlineDisc(const std::string& path, double largestValue) {
  if (!isReady(true)) return false;
  CenterlineDisc grid;
  const Channel* channel = _network->getChannel();
  bool built = false;
  if (channel != nullptr) {
    const ChannelCellTrack track(*channel, _network->getCells());
    built = _domain->discretizeChannel(grid, track, largestValue);
  }
  if (!built) {
    message(QX_LEVEL_WARNING, "Cannot retrieve discrete centerline");
    return false;
  }
  grid.setName("CenterlineDisc");
  return writeExport(grid, path, QX_GRID_TGX, kDefaultOrder,
                     "Cannot write discrete centerline into file " + path);
}

// ---------------------------------------------------------------- topography

bool Simulator::saveTopo(const std::string& path, GridFormat format, const std::string& cellsOrder,
                         bool withWater, unsigned int age) {
  if (!isReady(true)) return false;
  logAction("Save topography");
  Topo grid;
  // Every age from 2147483647 on is the present top.
  const int when = age >= static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(age);
  if (!_domain->getTopography(grid, withWater, when)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve topography");
    return false;
  }
  grid.setName("Z Elevation");
  return writeExport(grid, path, format, cellsOrder, "Cannot write topography into file " + path);
}

bool Simulator::buildExtrapolatedTopo(Topo& grid, int mx, int my, bool trueTopography) const {
  const Domain& d = *_domain;
  const int nx = d.getNx();
  const int ny = d.getNy();
  // The block's geometry widened by the margins: its cells keep their world positions.
  GridParams geometry(d);
  geometry.setGeometry2D(d.getDx(), d.getDy(), nx + 2 * mx, ny + 2 * my, d.getOx() - mx * d.getDx(),
                         d.getOy() - my * d.getDy());
  geometry.force2D();
  grid = Topo(geometry);
  grid.fill(0.0);
  const bool flattened = _flattening.hasValues();
  double lowest = 0.0;
  if (flattened) {
    // Read at the columns' indices, so it must stand on the block's nodes.
    if (!_flattening.isCompatible(d, false, false)) {
      message(QX_LEVEL_ERROR,
              "Cannot shift up extrapolated topography:the flattening surface does not match "
              "the block");
      return false;
    }
    lowest = _flattening.getMinimum();
  }
  const double reference = d.getReferenceElevation();
  for (int i = 0; i < nx + 2 * mx; ++i) {
    for (int j = 0; j < ny + 2 * my; ++j) {
      double v = d.getExtrapolatedElevation(trueTopography, true, i - mx, j - my, QX_UNDEF_INT,
                                            QX_UNDEF_INT, true) +
                 reference;
      if (flattened) {
        // A margin node takes the offset of the nearest column of the block.
        const int a = std::clamp(i - mx, 0, nx - 1);
        const int b = std::clamp(j - my, 0, ny - 1);
        double f = QX_UNDEF_REAL;
        if (!_flattening.getValue(a, b, f) || f == QX_UNDEF_REAL) {
          message(QX_LEVEL_ERROR,
                  "Cannot shift up extrapolated topography:the flattening "
                  "surface is not defined at [" +
                      std::to_string(a) + "," + std::to_string(b) + "]");
          return false;
        }
        v += f - lowest;
      }
      grid.setValue(i, j, v);
    }
  }
  return true;
}

bool Simulator::saveExtrapolatedTopo(const std::string& path, int margins, bool trueTopography) {
  if (!isReady(true)) return false;
  const Domain& d = *_domain;
  // The widened counts in 64 bits: a count that leaves no node or no int is refused.
  const std::int64_t mx = static_cast<std::int64_t>(margins) * d.getMarginX();
  const std::int64_t my = static_cast<std::int64_t>(margins) * d.getMarginY();
  const std::int64_t nx = d.getNx() + 2 * mx;
  const std::int64_t ny = d.getNy() + 2 * my;
  if (margins < 0 || d.getMarginX() < 0 || d.getMarginY() < 0 || nx > INT_MAX || ny > INT_MAX ||
      nx * ny > static_cast<std::int64_t>(INT_MAX)) {
    message(QX_LEVEL_ERROR,
            "Wrong number of margins for extrapolated topography: " + std::to_string(margins));
    return false;
  }
  logAction(std::string("Save extrapolated ") + (trueTopography ? "true" : "modified") +
            " topography with " + std::to_string(margins) + " margin(s)");
  Topo grid;
  bool built = false;
  if (trueTopography) {
    built = buildExtrapolatedTopo(grid, static_cast<int>(mx), static_cast<int>(my), true);
  } else {
    // The altered topography is computed afresh for the picture only: it draws from the
    // simulation's random source, whose state and the block's altered topography are put
    // back afterwards, so that the run goes on as if nothing had been exported.
    const SeedGenerator seeds = *_seeder;
    const Domain::AlteredTopographyState altered = _domain->saveAlteredTopography();
    try {
      _network->updateAlteredTopography();
      built = buildExtrapolatedTopo(grid, static_cast<int>(mx), static_cast<int>(my), false);
    } catch (...) {
      *_seeder = seeds;
      _domain->restoreAlteredTopography(altered);
      throw;
    }
    *_seeder = seeds;
    _domain->restoreAlteredTopography(altered);
  }
  if (!built) return false;
  grid.setName(trueTopography ? "Extrapolated True Topography"
                              : "Extrapolated Modified Topography");
  return writeExport(grid, path, QX_GRID_TGX, kDefaultOrder,
                     "Cannot save extrapolated topography to" + path);
}

bool Simulator::saveAgeHorizon(const std::string& path, int age) {
  if (!isReady(true)) return false;
  logAction("Save age horizon");
  Topo grid;
  if (!_domain->getAgeHorizon(grid, age)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve age horizon");
    return false;
  }
  if (!grid.writeGrid(path, _tracer.get(), QX_GRID_TGX, kDefaultOrder)) {
    message(QX_LEVEL_ERROR, "Cannot write age horizon into file " + path + grid.getLastError());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- maps and surfaces

bool Simulator::saveEMap(const std::string& path, GridFormat format,
                         const std::string& cellsOrder) {
  if (!isReady(true)) return false;
  logAction("Save erodibility map");
  EMap grid;
  if (!_domain->getErodibilityMap(grid)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve erodibility map");
    return false;
  }
  grid.setName("Erodibility");
  return writeExport(grid, path, format, cellsOrder,
                     "Cannot save erodibility map into file " + path);
}

bool Simulator::saveEMapFromCenterline(const std::string& path, double mean, double extensionX,
                                       double extensionY, GridFormat format,
                                       const std::string& cellsOrder) {
  if (!isReady(true)) return false;
  logAction("Save erodibility map built from centerline");
  EMap grid;
  if (!_network->getErodibilityMapFromCenterline(grid, mean, extensionX, extensionY)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve erodibility map from centerline");
    return false;
  }
  grid.setName("Erodibility");
  return writeExport(grid, path, format, cellsOrder,
                     "Cannot save erodibility map into file " + path);
}

bool Simulator::saveTectoMap(const std::string& path, GridFormat format,
                             const std::string& cellsOrder) {
  if (!isReady(true)) return false;
  logAction("Save tectonic deformation map");
  TectoMap grid;
  if (!_domain->getTectonicMap(grid)) {
    message(QX_LEVEL_ERROR, "Cannot retrieve tectonic map");
    return false;
  }
  grid.setName("Tectonic");
  return writeExport(grid, path, format, cellsOrder, "Cannot save tectonic map into file " + path);
}

bool Simulator::saveFlattening(const std::string& path, GridFormat format,
                               const std::string& cellsOrder) {
  if (!isReady(true)) return false;
  logAction("Save flattening surface");
  Topo grid;
  grid = _flattening;
  grid.setName("Flattening surface");
  return writeExport(grid, path, format, cellsOrder,
                     "Cannot save flattening surface into file " + path);
}

// ---------------------------------------------------------------- histogram

bool Simulator::saveHistogram(const std::string& path, double classSize, int levels) {
  const bool sizeGiven = classSize != QX_UNDEF_REAL;
  const bool levelsGiven = levels != INT_MAX;
  if (sizeGiven && !(classSize >= 1e-6)) {
    message(QX_LEVEL_ERROR, "Wrong class size for histogram calculation");
    return false;
  }
  if (!sizeGiven && !levelsGiven) {
    message(QX_LEVEL_ERROR,
            "Either class size or number of levels is required for histogram calculation");
    return false;
  }
  // No level cannot hold a histogram: zero is refused with the negative counts.
  if (levelsGiven && levels <= 0) {
    message(QX_LEVEL_ERROR, "Wrong number of levels for histogram calculation");
    return false;
  }
  // One core per column of the whole block; the readiness warning is the cores' own.
  std::vector<Core> cores;
  if (!getGridCores(cores, -INT_MAX, -INT_MAX, INT_MAX, INT_MAX, QX_UNDEF_REAL, QX_UNDEF_REAL))
    return false;
  double thickest = QX_LOWEST_REAL;
  for (Core& core : cores) {
    core.mergeSimilarSamples(QX_GROUP_SAND);
    core.binarizeFacies(QX_GROUP_SAND);
    thickest = std::max(thickest, core.maxRunThickness(QX_GROUP_SAND));
  }
  if (!cores.empty() && !(thickest > 0.0)) {
    message(QX_LEVEL_ERROR, "Cannot compute histogram: no sand body in the block");
    return false;
  }
  // The missing one of the two, in doubles, so that no count is converted unchecked.
  const double size = sizeGiven ? classSize : thickest / levels;
  const double count = levelsGiven ? static_cast<double>(levels) : std::ceil(thickest / size);
  if (size > thickest) {
    message(QX_LEVEL_ERROR, "Class size for histogram calculation is too high!");
    return false;
  }
  if (cores.empty() || !(size > 0.0) || !(count >= 1.0)) {
    message(QX_LEVEL_ERROR, "Wrong class size for histogram calculation");
    return false;
  }
  if (count > kMaxHistogramLevels) {
    message(QX_LEVEL_ERROR, "Too many levels for histogram calculation (at most 100000)");
    return false;
  }
  const QX_int nl = static_cast<QX_int>(count);
  Histogram histogram(0, true, 1);
  histogram.computeByCountAndThickness({"PB"}, cores, nl, size, 0.0, nl * size);
  OutDataFile out(path, true);
  const bool written = histogram.writeColumnTitles(out, false, false, false, false) &&
                       histogram.writeRows(out, false, false, false) && out.commit();
  if (!written) {
    message(QX_LEVEL_ERROR, "Cannot write histogram into file " + path);
    return false;
  }
  return true;
}
