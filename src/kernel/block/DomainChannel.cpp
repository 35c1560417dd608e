#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interface/iChannel.h"
#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/block/ChannelTrack.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/grids/GridReal.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {
// The point bars of the fills: family PB with the grain-size class of its family.
constexpr QX_int kPointBarClass = 10;

// A column the fill takes: wet and not handled by the channel's own deposits. Dried, with
// its former water depth in w; a column listed again is dry by then, so it is filled once.
bool takeWater(DepositionSet& c, double& w) {
  if (c.getWaterDepth() == 0.0 || c.isHandled()) return false;
  w = c.getWaterDepth();
  c.setWaterDepth(0.0);
  return true;
}
}  // namespace

bool Domain::discretizeChannel(GridReal& grid, const iChannel* channel) const {
  const auto* network = dynamic_cast<const ondal::DiscretizableChannel*>(channel);
  if (network == nullptr) return false;
  return network->discretizeOn(*this, grid, 1.0);
}

bool Domain::discretizeChannel(GridReal& grid, const ondal::ChannelTrack& track,
                               double scale) const {
  grid.setGeometry(GridParams(*this));
  grid.fill(-1.0);
  const std::size_t n = track.getNbCells();
  const double reference = getReferenceElevation();
  // The absolute centerline elevation without the regional slope, recomputed in the second
  // pass rather than kept, so that the discretization allocates nothing.
  auto detrended = [&](std::size_t k) {
    const IPos p = track.getCellPosition(k);
    return reference + track.getCellElevation(k) + at(p.x, p.y).getFlattening() -
           static_cast<double>(p.x) * _dx * _slopeX - static_cast<double>(p.y) * _dy * _slopeY;
  };
  double emin = QX_UNDEF_REAL;
  double emax = QX_LOWEST_REAL;
  for (std::size_t k = 0; k < n; ++k) {
    const double e = detrended(k);
    emin = std::min(emin, e);
    emax = std::max(emax, e);
  }
  if (!(emax > emin + QX_EPSILON)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Error calculating discretized channel");
    return false;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const IPos p = track.getCellPosition(k);
    grid.setValue(p.x, p.y, scale * (detrended(k) - emin) / (emax - emin));
  }
  return true;
}

void Domain::fillPointBars(const ondal::ChannelTrack& track, std::uint32_t age) {
  QX_CHECK(_massBalance != nullptr);
  const Facies pointBar(QX_FACIES_PB, kPointBarClass);
  const std::size_t n = track.getNbCells();
  for (std::size_t k = 0; k < n; ++k) {
    const IPos p = track.getCellPosition(k);
    DepositionSet& c = at(p.x, p.y);
    double w = 0.0;
    if (takeWater(c, w)) c.deposit(w, pointBar, age, *_massBalance);
  }
}

void Domain::fillPointBarsGraded(const ondal::ChannelTrack& track, std::uint32_t age) {
  QX_CHECK(_massBalance != nullptr);
  const ondal::PointBarProfileOptions options =
      ondal::PointBarProfileOptions::read(*_calculator->getParameters());
  const Facies pointBar(QX_FACIES_PB, kPointBarClass);
  std::vector<double>& grains = _profileGrains;
  std::vector<double>& elevations = _profileElevations;
  const std::size_t n = track.getNbCells();
  for (std::size_t k = 0; k < n; ++k) {
    const IPos p = track.getCellPosition(k);
    DepositionSet& c = at(p.x, p.y);
    double w = 0.0;
    if (!takeWater(c, w)) continue;
    const double top = c.getTop();
    double fill = top + w;
    double highest = top;
    highestDryNeighbour(p.x, p.y, highest);
    // The fill never rises above the highest dry neighbour unless the column already does.
    if (fill > highest && top < highest) fill = highest;
    const double r = track.getCellBottom(k);
    grains.clear();
    elevations.clear();
    track.computeCellProfile(k, options, top - r, fill - r, grains, elevations);
    if (grains.empty()) {
      c.depositUpTo(fill, pointBar, age, *_massBalance);
      continue;
    }
    QX_CHECK(grains.size() == elevations.size());
    for (std::size_t s = 0; s < grains.size(); ++s)
      c.depositUpTo(r + elevations[s], pointBar, grains[s], age, *_massBalance);
  }
}
