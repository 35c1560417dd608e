/*
 * Turns the channel's course into changes of the domain's columns: fills of abandoned reaches, lag
 * and point bars on the floor, aggradation, and a discretization on a grid. The chain is walked
 * segment by segment; for each cell of a segment bedElevationAt gives the bed and the water depth,
 * and the column is then cut or raised with the mass balance passed along. The fill methods finish
 * by removing the filled points from the chain, while the floor deposits leave the chain alone and
 * flag the columns they visit. Scratch members are reused from one segment to the next, so calls
 * on one channel must not overlap.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "interface/iParameters.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/grids/GridReal.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelCellTrack.h"
#include "kernel/network/SegmentPosition.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

// Grain-size classes of the channel's deposits.
constexpr QX_int kSandPlugClass = 9;
constexpr QX_int kMudClass = 2;
constexpr QX_int kLagClass = 13;
constexpr QX_int kPointBarClass = 10;
// Grain sizes of classes 13 and 10, the defaults of a graded deposit without a profile.
constexpr double kLagGrainSize = 0.875;
constexpr double kPointBarGrainSize = 0.6875;
// Thickness of the lag laid after an incision.
constexpr double kLagThickness = 0.1;

// The segments (P-, P) of the reach (from, to): from the one that ends at the point after
// `from`, on while the next P is neither `to` nor past the chain's end. So the segment that
// ends at `to` is left out unless `to` directly follows `from`, and water stays in the
// last segment's columns of an abandoned reach.
template <class Fn>
void forEachReachSegment(const ChannelPoint* from, const ChannelPoint* to, Fn&& fn) {
  if (from == nullptr) return;
  // For points 0-1-2-3 with `from` 0 and `to` 3, the segments (0,1) and (1,2) are visited, then p
  // reaches 3 and the walk stops.
  for (const ChannelPoint* p = from->getNext(); p != nullptr;) {
    fn(*p->getPrev(), *p);
    p = p->getNext();
    if (p == to) break;
  }
}

// Every segment of the chain from first.
template <class Fn>
void forEachSegment(const ChannelPoint* first, Fn&& fn) {
  for (const ChannelPoint* a = first; a != nullptr && a->getNext() != nullptr; a = a->getNext())
    fn(*a, *a->getNext());
}

double reachLength(const ChannelPoint* from, const ChannelPoint* to) {
  // The abscissas must be up to date with the spacing of the points, since the fills compare this
  // length with a running sum of getDistPrev().
  return to->getCurvilinearAbscissa() - from->getCurvilinearAbscissa();
}

bool isFamily(const Facies& f, std::uint8_t family) {
  return f.getFamily() == family;
}

// The sand class of a channel fill. The optimized class lies midway between the two bounds
// whichever way round they are: their ranges overlap, and a difference taken modulo 256
// would give a class the facies cannot hold.
QX_int sandPlugClass(const iParameters& p) {
  if (p.isGrainsizePointBarOptim()) {
    const int a = p.getInt(ondal::key::GR_PB_OPTIM_MIN);
    const int b = p.getInt(ondal::key::GR_PB_OPTIM_MAX);
    // Bounds 12 and 7 give 7 + 5 / 2 = 9 in integer division, and so do 7 and 12.
    return std::min(a, b) + std::abs(b - a) / 2;
  }
  if (p.isGrainsizePointBar()) return p.getMedianGrainClass();
  return kSandPlugClass;
}

}  // namespace

// ---------------------------------------------------------------- fills of abandoned reaches

void Channel::fillAbandoned(Domain& domain, MassBalance& mb, std::uint32_t age, int plugSide,
                            double x) {
  if (_first == nullptr) return;  // nothing left to fill
  // A negative x is a switch, not a rate: the water is removed and nothing is deposited. Otherwise
  // x matters only to the old algorithm, where dividing by the half-width makes it a decay per
  // unit of length.
  if (x < 0.0) {
    dryReach(domain, _first, _last);
  } else if (_calculator->getParameters()->isOldFillingAlgorithm()) {
    fillReachDecaying(domain, mb, _first, _last, age, x / _halfWidth);
  } else {
    fillReachPlugs(domain, mb, _first, _last, age, plugSide);
  }
  clearPoints();
}

void Channel::fillDownstreamReach(ChannelPoint* from, Domain& domain, MassBalance& mb,
                                  std::uint32_t age, double x) {
  QX_CHECK(from != nullptr);
  if (x < 0.0) {
    dryReach(domain, from, _last);
  } else if (_calculator->getParameters()->isOldFillingAlgorithm()) {
    fillReachDecaying(domain, mb, from, _last, age, x / _halfWidth);
  } else {
    // Side -1 puts the sand at the upstream end of the reach, next to `from`.
    fillReachPlugs(domain, mb, from, _last, age, -1);
  }
  // `from` is deleted with the rest of the reach, so the caller's pointer is no longer valid
  // afterwards.
  removeReach(from, _last);
}

void Channel::fillCutoffReach(ChannelPoint* from, ChannelPoint* to, Domain& domain, MassBalance& mb,
                              std::uint32_t age, double x) {
  QX_CHECK(from != nullptr && to != nullptr);
  const double L = reachLength(from, to);
  double s = 0.0;
  if (x < 0.0) {
    dryReach(domain, from, to);
  } else if (_calculator->getParameters()->isOldFillingAlgorithm()) {
    // In the old algorithm the sand fraction decays with the distance to the nearer end, so both
    // ends of the loop get the most sand and its middle the least.
    const double k = x / _halfWidth;
    forEachReachSegment(from, to, [&](const ChannelPoint& a, const ChannelPoint& b) {
      s += b.getDistPrev();
      // The distance to the nearer end of the loop.
      const double delta = L / 2.0 > s ? s : L - s;
      fillSegment(domain, mb, a, b, std::exp(-k * delta), age);
    });
  } else {
    const double W = getWidth();
    // f is the length of the upstream sand plug and h that of the downstream one. With W = 10, a
    // loop of 100 is shared as 50 and 50, one of 150 as 90 and 60, and one of 300 gets 120 and 60
    // with a stretch of 120 between them.
    double f = L / 2.0;
    double h = L / 2.0;
    if (L > 12.0 * W) {
      h = 6.0 * W;
      f = L < 18.0 * W ? L - 6.0 * W : 12.0 * W;
    }
    // Declared outside the walk so that segments between the two plugs keep the last upstream
    // fraction, close to exp(-3) = 0.05, until the downstream plug starts to rise again.
    double w = 0.0;
    forEachReachSegment(from, to, [&](const ChannelPoint& a, const ChannelPoint& b) {
      s += b.getDistPrev();
      if (s < f) {
        w = std::exp(-3.0 * s / f);
      } else if (s > L - h) {
        w = std::exp(-3.0 * (L - s) / (6.0 * W));
      }
      fillSegment(domain, mb, a, b, w, age);
    });
  }
  // The neck's two points stay and are joined: the loop is the reach strictly between them,
  // and taking them too would leave a gap of several half-widths in the channel.
  if (from->getNext() != to) removeReach(from->getNext(), to->getPrev());
}

// Clears the water depth only; the columns keep their deposits and their tops.
void Channel::dryReach(Domain& domain, const ChannelPoint* from, const ChannelPoint* to) const {
  forEachReachSegment(from, to, [&](const ChannelPoint& a, const ChannelPoint& b) {
    _segmentCells.clear();
    segmentCells(a, b, domain, _segmentCells);
    for (const IPos& c : _segmentCells) domain.at(c.x, c.y).setWaterDepth(0.0);
  });
}

void Channel::fillReachDecaying(Domain& domain, MassBalance& mb, const ChannelPoint* from,
                                const ChannelPoint* to, std::uint32_t age, double k) const {
  // s is the distance from `from` to the downstream point of the segment, so even the first
  // segment is below a full sand fill when k is positive. With k = 0.01, a segment that ends at
  // 100 gets exp(-1) = 0.37 of sand.
  double s = 0.0;
  forEachReachSegment(from, to, [&](const ChannelPoint& a, const ChannelPoint& b) {
    s += b.getDistPrev();
    fillSegment(domain, mb, a, b, std::exp(-k * s), age);
  });
}

void Channel::fillReachPlugs(Domain& domain, MassBalance& mb, const ChannelPoint* from,
                             const ChannelPoint* to, std::uint32_t age, int side) const {
  QX_CHECK(from != nullptr && to != nullptr);
  const double L = reachLength(from, to);
  const double W = getWidth();
  double s = 0.0;
  // A side other than 1 or -1 leaves this at zero, which makes the whole reach mud.
  double w = 0.0;
  forEachReachSegment(from, to, [&](const ChannelPoint& a, const ChannelPoint& b) {
    s += b.getDistPrev();
    if (side == 1) {
      // With W = 10 and L = 200, sand starts beyond 140 at a fraction of about 0.05 and rises to 1
      // at the downstream end. A reach shorter than six widths has sand all along.
      if (s > L - std::min(L, 6.0 * W)) w = std::exp(-3.0 * (L - s) / (6.0 * W));
    } else if (side == -1) {
      // Beyond twelve widths the last fraction carries on to the reach's end.
      if (s < std::min(L, 12.0 * W)) w = std::exp(-3.0 * s / (12.0 * W));
    }
    fillSegment(domain, mb, a, b, w, age);
  });
}

// Fills each column up to the former water surface, the fraction w of the depth with sand and the
// rest with mud on top.
void Channel::fillSegment(Domain& domain, MassBalance& mb, const ChannelPoint& a,
                          const ChannelPoint& b, double w, std::uint32_t age) const {
  const iParameters& par = *_calculator->getParameters();
  const Facies sand(QX_FACIES_SP, sandPlugClass(par));
  const Facies mud(iParameters::isTurbiditeOrLobe(&par) ? QX_FACIES_HP : QX_FACIES_MP, kMudClass);
  // A running sum slightly longer than L gives an exponential just above 1, which would lift the
  // sand over the water surface.
  const double o = std::clamp(w, 0.0, 1.0);
  _segmentCells.clear();
  segmentCells(a, b, domain, _segmentCells);
  for (const IPos& cell : _segmentCells) {
    double d = 0.0;
    const double bed = bedElevationAt(domain, cell.x, cell.y, a, b, d);
    DepositionSet& c = domain.at(cell.x, cell.y);
    // The fill reaches bed + d, so no water is left above it.
    c.setWaterDepth(0.0);
    // A column an earlier segment filled at this age is not cut again.
    if (bed < c.getTop() && c.getAge() != age) c.erodeDownTo(bed, mb);
    // With a bed at 10, a depth of 4 and o = 0.25, sand goes up to 11 and mud up to 14. At o = 0
    // or o = 1 a single material fills the column.
    if (o > 0.0) c.depositUpTo(bed + o * d, sand, age, mb);
    if (o < 1.0) c.depositUpTo(bed + d, mud, age, mb);
  }
}

// ---------------------------------------------------------------- floor deposits

void Channel::depositLag(Domain& domain, MassBalance& mb, std::uint32_t age) const {
  depositAlong(domain, mb, age, Facies(QX_FACIES_CL, kLagClass), true);
}

void Channel::depositPointBars(Domain& domain, MassBalance& mb, std::uint32_t age,
                               bool erode) const {
  depositAlong(domain, mb, age, Facies(QX_FACIES_PB, kPointBarClass), erode);
}

void Channel::depositAlong(Domain& domain, MassBalance& mb, std::uint32_t age, Facies facies,
                           bool erode) const {
  const bool graded = _calculator->getParameters()->isGrainsizePointBar();
  std::size_t index = 0;
  forEachSegment(_first, [&](const ChannelPoint& a, const ChannelPoint& b) {
    // The index follows the order of the segments in the chain, so it has to advance once per
    // segment whichever branch is taken.
    const std::vector<IPos>& cells = cellsOfSegment(index++, a, b, domain);
    if (graded) {
      depositFloorGradedOn(domain, mb, a, b, cells, age, facies, erode);
    } else {
      depositFloorOn(domain, mb, a, b, cells, age, facies, erode, kLagThickness);
    }
  });
}

void Channel::depositFloor(Domain& domain, MassBalance& mb, const ChannelPoint& a,
                           const ChannelPoint& b, std::uint32_t age, Facies facies, bool erode,
                           double t) const {
  // For a single segment outside depositAlong: the cells are computed afresh into the scratch
  // list.
  _segmentCells.clear();
  segmentCells(a, b, domain, _segmentCells);
  depositFloorOn(domain, mb, a, b, _segmentCells, age, facies, erode, t);
}

void Channel::depositFloorOn(Domain& domain, MassBalance& mb, const ChannelPoint& a,
                             const ChannelPoint& b, const std::vector<IPos>& cells,
                             std::uint32_t age, Facies facies, bool erode, double t) const {
  // The thickness t limits only deposits of the HP family. Other facies follow the bed, whatever t
  // is.
  for (const IPos& cell : cells) {
    double d = 0.0;
    const double bed = bedElevationAt(domain, cell.x, cell.y, a, b, d);
    DepositionSet& c = domain.at(cell.x, cell.y);
    const double top = c.getTop();
    if (isFamily(facies, QX_FACIES_HP)) {
      // Aggradation by at most t, the water keeping the centerline's surface.
      const double e = bed + d;
      if (e < top + t) {
        // With a top at 10 and t = 0.5, a surface at 10.3 is reached by the deposit and the column
        // ends dry. A surface at 12 gives a deposit up to 10.5 under 1.5 of water.
        c.setWaterDepth(0.0);
        c.depositUpTo(e, facies, age, mb);
      } else {
        // e >= top + t, yet e - top - t may round below zero.
        c.setWaterDepth(std::max(0.0, e - top - t));
        c.depositUpTo(top + t, facies, age, mb);
      }
    } else if (bed < top) {
      // The column stands above the bed. Without `erode` its top and water stay as they are; with
      // it, a column that is already handled can still be cut deeper by a later segment.
      if (erode) {
        c.setWaterDepth(d);
        c.erodeDownTo(bed, mb);
      }
    } else if (!c.isHandled()) {
      // Only a column not yet handled is raised to the bed, so where segments overlap the first
      // one decides.
      c.setWaterDepth(d);
      c.depositUpTo(bed, facies, age, mb);
    }
    // Set even when nothing changed, and not cleared here: a column flagged before the call is not
    // raised to the bed.
    c.setHandled(true);
  }
}

void Channel::depositFloorGraded(Domain& domain, MassBalance& mb, const ChannelPoint& a,
                                 const ChannelPoint& b, std::uint32_t age, Facies facies,
                                 bool erode) const {
  _segmentCells.clear();
  segmentCells(a, b, domain, _segmentCells);
  depositFloorGradedOn(domain, mb, a, b, _segmentCells, age, facies, erode);
}

void Channel::depositFloorGradedOn(Domain& domain, MassBalance& mb, const ChannelPoint& a,
                                   const ChannelPoint& b, const std::vector<IPos>& cells,
                                   std::uint32_t age, Facies facies, bool erode) const {
  const iParameters& par = *_calculator->getParameters();
  const ondal::PointBarProfileOptions options = ondal::PointBarProfileOptions::read(par);
  const double coarsest = Facies::classToGrainSize(par.getInt(ondal::key::GR_PB_OPTIM_MAX));
  const bool lag = isFamily(facies, QX_FACIES_CL);
  const bool pointBar = isFamily(facies, QX_FACIES_PB);
  // Grain of the thin layer at the very bottom of the flow. In optim mode it is the coarsest class
  // allowed, otherwise the lag's size, even under a point bar.
  const double basalGrain = options.optim ? coarsest : kLagGrainSize;
  // Used when the profile returns no sample at all, so that the column is still filled, with one
  // uniform grain.
  const double emptyGrain = lag ? (options.optim ? coarsest : kLagGrainSize) : kPointBarGrainSize;
  const ondal::SegmentPosition position(a, b);
  std::vector<double>& grains = _profileGrains;
  std::vector<double>& elevations = _profileElevations;
  for (const IPos& cell : cells) {
    const Point2D p = domain.cellToLocal(cell.x, cell.y);
    const double highest = domain.getMaxDryNeighbourElevation(cell.x, cell.y);
    double d = 0.0;
    double bed = bedElevationAt(domain, cell.x, cell.y, a, b, d);
    const double t = position.clampedAt(p);
    // The channel bottom under the flow, from which the profile is measured.
    const double u = (1.0 - t) * a.getZ() + t * b.getZ() -
                     ((1.0 - t) * a.getFlowMaxDepth() + t * b.getFlowMaxDepth());
    // Height of the water surface above the bottom u. At t = 0.5, elevations of 100 and 98 with
    // depths of 4 and 6 give u = 99 - 5 = 94; a bed at 95 under 4 of water then gives 5.
    const double hflow = d + bed - u;
    // Amounts to bed >= u within rounding: a bed below the channel bottom would give the profile
    // negative heights.
    QX_CHECK_MSG(hflow >= d - QX_EPSILON, "hflow >= wd - QX_EPSILON");
    DepositionSet& c = domain.at(cell.x, cell.y);
    double top = c.getTop();
    grains.clear();
    elevations.clear();
    // The bed lies within the lowest hundredth of the flow. A basal sample is stored there and top
    // is raised by the same hundredth, so that the computed profile starts above it.
    if (d > 0.99 * hflow) {
      grains.push_back(basalGrain);
      top += 0.01 * hflow;
      elevations.push_back(std::min(bed, top) - u);
    }
    // A point bar never rises above the highest dry neighbour; the rest stays water.
    if (pointBar && highest < bed) {
      // The depth grows by what the bed loses, so the water surface stays put: a bed at 98 under 1
      // of water, capped at 97, gets 2 of water and the surface remains at 99.
      d = bed - highest;
      bed = highest;
    }
    if (top < bed) {
      if (!c.isHandled()) {
        // Sets the scratch flow for this cell before the profile uses it; the profile may change
        // it, so it is filled again for each cell.
        flowAt(_profileFlow, p, a, b);
        computePointBarProfile(_profileFlow, curvatureAt(p, a, b), bankSide(p, a, b), top - u,
                               bed - u, hflow, options, grains, elevations);
        c.setWaterDepth(d);
        if (grains.empty()) {
          c.depositUpTo(bed, facies, emptyGrain, age, mb);
        } else {
          // Samples are heights above u, hence the shift back to elevations. Each one closes a
          // layer that starts where the previous deposit ended.
          for (std::size_t k = 0; k < grains.size(); ++k)
            c.depositUpTo(u + elevations[k], facies, grains[k], age, mb);
        }
      }
    } else if (erode) {
      c.setWaterDepth(d);
      c.erodeDownTo(bed, mb);
    }
    c.setHandled(true);
  }
}

void Channel::aggradeChannel(Domain& domain, MassBalance& mb, std::uint32_t age, double t) const {
  // The HP family selects the aggradation branch of depositFloorOn, where t caps the rise and the
  // erode flag plays no part.
  const Facies mud(QX_FACIES_HP, kMudClass);
  forEachSegment(_first, [&](const ChannelPoint& a, const ChannelPoint& b) {
    depositFloor(domain, mb, a, b, age, mud, false, t);
  });
}

// ---------------------------------------------------------------- profiles and discretization

void Channel::computePointBarProfile(Flow& flow, double curvature, int side, double a, double b,
                                     double flowTop, const ondal::PointBarProfileOptions& options,
                                     std::vector<double>& grains,
                                     std::vector<double>& elevations) const {
  // Proxy wins over optim when both are set. Grains and elevations are filled in parallel, one
  // elevation per grain, as heights on the same scale as a and b.
  if (options.proxy) {
    computeProxyGrainSizeProfile(flow, a, b, grains, elevations);
  } else if (options.optim) {
    computeOptimGrainSizeProfile(flow, curvature, side, a, b, flowTop, grains, elevations);
  } else {
    // Done only in this mode and before the profile is read from the flow. It modifies the flow,
    // which is why callers pass a working copy.
    flow.computeConcentrations(side, options.quickC0);
    computeGrainSizeProfile(flow, curvature, side, a, b, options.threshold, grains, elevations);
  }
}

bool Channel::discretizeOn(const Domain& domain, GridReal& grid, double scale) const {
  // The cells are rebuilt on each call, so the grid follows the current course; the track then
  // computes a cell's profile only when asked for it.
  std::vector<ChannelCell> cells;
  rasterize(domain, cells);
  const ChannelCellTrack track(*this, cells);
  return domain.discretizeChannel(grid, track, scale);
}
