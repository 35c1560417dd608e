/*
 * Drives the channel through the steps of a simulation: resizing, migration, aggradation, incision
 * and tectonics. Steps that displace the channel in plan end in the update cycle, which settles
 * the extremities, processes cutoffs, deposits point bars and rasterizes the channel again. The
 * cells left by one update describe the position before the next move, so they must match the
 * channel when a migration starts; a moved flag and a raster key tell whether they still do.
 * During ghost migration a copy moves while the real channel only aggrades, and the copy's points
 * are handed back at the end.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/network/ChannelCellTrack.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"

namespace {

// One year of 365.25 days, in seconds; the product is formed in doubles so that no count of
// years overflows it.
constexpr double kSecondsPerYear = 31557600.0;
// The wetland's deposit rate and its factor.
constexpr double kWetlandRate = 0.05;
constexpr double kWetlandFactor = 0.6;
// A dimension below this fraction of the current one deepens the channel first.
constexpr double kDeepenRatio = 0.25;

// In 32-bit unsigned arithmetic 137 years would already overflow, at 4,323,391,200 seconds.
double duration(unsigned years) {
  return static_cast<double>(years) * kSecondsPerYear;
}

void clearHandled(Domain& dom, const std::vector<ChannelCell>& cells) {
  for (const ChannelCell& c : cells) {
    // Channel cells may lie in the margins, outside the domain's own cells, and carry no flag to
    // clear there.
    if (c.pos.x < 0 || c.pos.y < 0 || c.pos.x >= dom.getNx() || c.pos.y >= dom.getNy()) continue;
    dom.at(c.pos.x, c.pos.y).setHandled(false);
  }
}

// The segment cells a channel keeps for one update round, dropped however the round ends.
class KeptSegmentCells {
 public:
  // Holds a reference only, so the channel must outlive this object; copies are forbidden because
  // each would drop the cells again.
  KeptSegmentCells(Channel& channel, const GridParams& grid) : _channel(channel) {
    _channel.collectSegmentCells(grid);
  }
  ~KeptSegmentCells() { _channel.dropSegmentCells(); }
  KeptSegmentCells(const KeptSegmentCells&) = delete;
  KeptSegmentCells& operator=(const KeptSegmentCells&) = delete;

 private:
  Channel& _channel;
};

}  // namespace

// Gathers what the rasterized cells depend on besides the channel's position. The cell count is
// included so that a list whose size was changed elsewhere no longer matches.
Network::RasterKey Network::rasterKeyOf(const GridParams& grid, bool withFlow, std::size_t cells) {
  RasterKey k;
  k.withFlow = withFlow;
  k.nx = grid.getNx();
  k.ny = grid.getNy();
  k.dx = grid.getDx();
  k.dy = grid.getDy();
  k.ox = grid.getOx();
  k.oy = grid.getOy();
  k.cells = cells;
  return k;
}

// ---------------------------------------------------------------- the update cycle

void Network::resizeChannel() {
  const double w = _parameters->getReal(ondal::key::CHNL_WIDTH);
  const double h = _parameters->getReal(ondal::key::CHNL_MAX_DEPTH);
  const double l = _parameters->getReal(ondal::key::CHNL_WAVELENGTH);
  const double s = _parameters->getReal(ondal::key::DOMAIN_SLOPE);
  // The dimensions come first, since the flows are reset and the hydraulics computed for the new
  // size.
  _ch->rescale(h, w, l, s);
  _ch->setBirthIteration(static_cast<QX_int>(_iteration));
  _ch->resetFlows();
  _ch->updateHydraulics();
}

void Network::setupChannel() {
  if (_ch) {
    resizeChannel();
    manage_extremities(_ch.get());
    refreshChannel();
  }
  // Cleared after the refresh, so cutoffs made while the channel is being set up are not counted.
  _nbCutoffs = 0;
  _nbChuteCutoffs = 0;
  _nbAvulsions = 0;
  _nbCutoffsSinceAvulsion = 0;
  _nbCutoffsSum = 0;
  _firstCutoff = CutoffRecord();
}

void Network::refreshChannel() {
  runUpdateCycle(true);
}

void Network::updateChannel() {
  runUpdateCycle(false);
}

// Completion and trimming may undo each other: the cycle is a loop with a cap, whose last
// round leaves the extremities as they are so that the cells still follow the channel.
void Network::runUpdateCycle(bool refreshFirst) {
  if (!_ch) return;
  bool refresh = refreshFirst;
  for (int round = 1;; ++round) {
    if (refresh) {
      resizeChannel();
      buildChannelGrid();
    }
    const bool last = round >= QX_MAX_UPDATE_ROUNDS;
    if (last) {
      traceMessage(_tracer, QX_LEVEL_WARNING,
                   "Channel extremities still changing after " << QX_MAX_UPDATE_ROUNDS
                                                               << " updates: left as they are");
    }
    // A false return means the ends changed, so the next round resizes the channel and rebuilds
    // its grid for the new points. The last round skips that check and therefore always returns
    // here.
    if (updateRound(!last)) return;
    refresh = true;
  }
}

bool Network::updateRound(bool checkExtremities) {
  // Leaves before any cutoff or deposit is made, so a repeated round does not deposit twice.
  if (checkExtremities && manage_extremities(_ch.get())) return false;
  processCutoffs(_ch.get(), false);
  if (_ch->isSinuosityIteration(static_cast<int>(_iteration))) _ch->updateHydraulics();
  _ch->computeVelocityPerturbation();
  _ch->updateExtent();
  _ch->updateElevationRange();
  clearHandled(*_domain, _cells);
  // The point bars and the rasterization below cover the same segments: their cells are
  // built once.
  const KeptSegmentCells kept(*_ch, _domain->getGridParams());
  _ch->depositPointBars(*_domain, *_massBalance, _iteration, _erosionOn);
  // The track pairs the moved channel with the cells of its former position, which is why the
  // rasterization has to wait until the bars are filled.
  const ChannelCellTrack track(*_ch, _cells);
  if (_parameters->isGrainsizePointBar()) {
    _domain->fillPointBarsGraded(track, _iteration);
  } else {
    _domain->fillPointBars(track, _iteration);
  }
  // Must precede the rasterization, which empties the list and with it the positions of the flags
  // to clear.
  clearHandled(*_domain, _cells);
  rasterizeChannel();
  return true;
}

void Network::rasterizeChannel() {
  if (!_ch) return;
  _cells.clear();
  const GridParams grid = _domain->getGridParams();
  const bool withFlow = _parameters->isGrainsizePointBar();
  if (withFlow) {
    _ch->rasterizeWithFlow(grid, _cells);
  } else {
    _ch->rasterize(grid, _cells);
  }
  // Clearing the moved flag and storing the key together declare the cells up to date;
  // cellsFollowChannel tests both.
  _ch->clearMoved();
  _rasterKey = rasterKeyOf(grid, withFlow, _cells.size());
}

bool Network::cellsFollowChannel() const {
  return _ch && !_ch->hasMoved() &&
         _rasterKey == rasterKeyOf(_domain->getGridParams(), _parameters->isGrainsizePointBar(),
                                   _cells.size());
}

// ---------------------------------------------------------------- migration

void Network::migrate(unsigned years, bool conditional) {
  if (!_ch) return;
  if (_tracer != nullptr && _tracer->isDebugMigration())
    logAction(conditional ? "Conditional Migration" : "Free Migration");
  // The cells of the position before the move: those of the last update unless something
  // has moved the channel since.
  if (!cellsFollowChannel()) rasterizeChannel();
  if (conditional) {
    _ch->migrateConditional(*_domain, duration(years));
  } else {
    _ch->migrate(*_domain, duration(years));
  }
  updateChannel();
}

void Network::migrateFree(unsigned years) {
  migrate(years, false);
}

void Network::migrateConditional(unsigned years) {
  migrate(years, true);
}

void Network::migrateGhost(unsigned years, double thickness) {
  if (!_ch) return;
  // Erosion stays off for the point bars until endGhostMigration turns it on again.
  _erosionOn = false;
  if (!_ghost) {
    _ghost = std::make_unique<Channel>(_calculator, *_ch, true);
    _ghostAggradation = 0.0;
  }
  const double m = getCurrentMaxDepth();
  // Total aggradation is capped at the current maximum depth: with a depth of 10 and 8 already
  // laid, a thickness of 5 adds only 2, and later calls add nothing.
  if (_ghostAggradation < m) {
    double t = thickness;
    if (_ghostAggradation + t > m) t = m - _ghostAggradation;
    _ch->aggradeChannel(*_domain, *_massBalance, _iteration, t);
    _ghostAggradation += t;
  }
  if (_ghost->isSinuosityIteration(static_cast<int>(_iteration))) _ghost->updateHydraulics();
  _ghost->migrate(*_domain, duration(years));
  // The ghost's loops are cut without fill, so they leave no deposit and do not enter the cutoff
  // counts.
  processCutoffs(_ghost.get(), true);
  _ghost->computeVelocityPerturbation();
}

void Network::endGhostMigration() {
  if (!_ch) return;
  _erosionOn = true;
  if (!_ghost) return;
  // The points are copied before the ghost is released, and the refresh then brings the ends, grid
  // and cells into line with them.
  _ch->copyPointsFrom(_ghost->getFirst());
  _ghost.reset();
  refreshChannel();
}

// ---------------------------------------------------------------- vertical moves

void Network::drape(double thickness, int faciesType) {
  Facies facies;
  if (faciesType == QX_FACIES_DR) {
    facies = Facies(QX_FACIES_DR, 1);
  } else if (faciesType == QX_FACIES_PL) {
    facies = Facies(QX_FACIES_PL, 1);
  }
  _domain->depositLayer(thickness, facies, _iteration);
  // The channel rises with the layer just laid, so it keeps its height relative to the surface.
  if (_ch) _ch->raise(thickness);
}

void Network::shiftTowardBaseLevel(double depth) {
  if (depth < 0.0 || !_ch) return;
  // The points move one by one, past the channel's own operations.
  _ch->markMoved();
  std::vector<Channel::Elevation> list;
  _ch->listElevations(_baseLevel, list);
  if (list.empty()) return;
  std::stable_sort(list.begin(), list.end(),
                   [](const Channel::Elevation& a, const Channel::Elevation& b) {
                     return a.distance < b.distance;
                   });
  // The farthest point moves by the full depth and the others only as far as the same limit.
  // Distances 2, 5 and 9 with a depth of 6 give a limit of 3: 9 moves by 6, 5 by 2, and 2 stays. A
  // depth beyond the farthest distance gives a limit of 0.
  const double limit = std::max(0.0, list.back().distance - depth);
  std::size_t k = list.size();
  while (k > 0 && list[k - 1].distance > limit) {
    --k;
    const Channel::Elevation& e = list[k];
    const double move = e.distance - limit;
    if (e.z > _baseLevel) {
      e.point->lower(move);
    } else {
      e.point->raise(move);
    }
  }
  // Points that did not move get a zero raise, so none keeps the value of an earlier move.
  for (std::size_t r = 0; r < k; ++r) list[r].point->setLastRaise(0.0);
}

void Network::incise(double depth) {
  if (!_ch) return;
  const double mean = _ch->getMeanElevation();
  // The base level only ever goes down here, to leave room for the incision: with a mean of 100
  // and a depth of 5, a base of 98 becomes 95 and one of 90 stays.
  if (_baseLevel > mean - depth) _baseLevel = mean - depth;
  shiftTowardBaseLevel(depth);
  _lastOverbank = _iteration;
}

void Network::inciseWithLag(double depth) {
  QX_CHECK(_ch != NULL);
  // Unlike incise, this keeps the base level as it is, and the lag is laid at the lowered
  // position.
  shiftTowardBaseLevel(depth);
  _ch->depositLag(*_domain, *_massBalance, _iteration);
}

// An iteration with no time elapsed since the last overbank event has nothing to drape: the
// block's own check refuses it.
void Network::depositDraping(double thickness) {
  // Written as a negation so that a NaN thickness is refused too.
  if (!(thickness > 0.0) || _iteration == _lastOverbank) return;
  _domain->depositDraping(static_cast<double>(_iteration - _lastOverbank), thickness, _iteration);
}

void Network::depositWetland(double fraction) {
  if (!_parameters->isFluvial() || !(fraction > 0.0)) return;
  _domain->depositWetland(static_cast<double>(_iteration - _lastOverbank), fraction, kWetlandRate,
                          kWetlandFactor, _iteration);
}

void Network::applyTectonics(int iterations) {
  // Checked before the cast, which would turn -1 into 4,294,967,295 iterations.
  QX_CHECK(iterations >= 0);
  const auto k = static_cast<std::uint32_t>(iterations);
  _domain->applyTectonics(k);
  updateAlteredTopography();
  if (_ch) {
    _ch->applyTectonics(_domain, k);
    updateChannel();
  }
}

void Network::updateAlteredTopography() {
  QX_CHECK(_sharedUniform != NULL);
  _domain->computeAlteredTopography(getReferenceMaxDepth(), *_sharedUniform);
}

void Network::move_channel_down() {
  if (!_ch) return;
  const double h = _parameters->getReal(ondal::key::CHNL_MAX_DEPTH);
  const double w = _parameters->getReal(ondal::key::CHNL_WIDTH);
  // The new dimensions are compared with the current ones, so this must come before the resize.
  // With a current depth of 12, a new depth of 2 deepens the channel first and one of 3 does not,
  // unless the width calls for it.
  if (h < kDeepenRatio * getCurrentMaxDepth() || w < kDeepenRatio * getChannelWidth()) {
    traceMessage(_tracer, QX_LEVEL_INFO, "move_channel_down");
    _ch->deepen(*_domain, *_massBalance, h);
  }
  resizeChannel();
  updateChannel();
}
