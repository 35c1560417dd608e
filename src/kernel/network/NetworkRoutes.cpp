/*
 * Turns steepest-path searches over the domain into channel points, and uses them to carry a
 * channel's ends out past the margins. The channel is first marked on a segment grid so that the
 * search can tell when it meets it; the cells found become a chain of linked points, which is
 * spliced on at the end being completed or wrapped as a new channel. Cutoffs are handled here too:
 * crossings found through the channel grid are merged, measured and then either removed or filled.
 * Both jobs change the channel in place and report whether there was something to do, which the
 * update cycle relies on for the extremities.
 */
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"

namespace {

// Two successive points closer than this give no direction to an end.
constexpr double kMinEndStep = 1e-6;
// The sand fraction scale of a cut-off loop's plugs.
constexpr double kCutoffFill = 0.2;

// Cell indices travel as doubles inside a Point2D, so each is converted under a check before it is
// used as an index.
int checkedCell(double v) {
  int out = 0;
  QX_CHECK(ondal::toIntChecked(v, out));
  return out;
}

}  // namespace

Point2D Network::routePointPosition(const ChannelPoint* p) {
  return Point2D(p->getX(), p->getY());
}

// The grid covers the domain and its margins on both sides, so its indices are shifted: with mx =
// 5 and nx = 100 it has 110 columns, and domain column 0 is grid column 5.
ChannelSegmentGrid Network::buildSegmentGrid(const Channel& channel) const {
  const int mx = _domain->getMarginX();
  const int my = _domain->getMarginY();
  const double dx = _domain->getDx();
  const double dy = _domain->getDy();
  ChannelSegmentGrid grid(dx, dy, _domain->getNx() + 2 * mx, _domain->getNy() + 2 * my, -mx * dx,
                          -my * dy, 1);
  // Null is the mark of a cell without a segment, so it must be set everywhere before the channel
  // marks its own cells.
  grid.fill(nullptr);
  channel.markSegments(grid);
  return grid;
}

// The chain runs from upstream to downstream whichever way the route was searched. An upstream
// route leaves the channel's end, so it is read backwards and the origin comes last: cells c1, c2,
// c3 give c3, c2, c1, origin. Downstream, the origin comes first.
PointChain Network::buildRouteChain(const Point3D& origin, const std::vector<PathCell>& route,
                                    bool upstream) const {
  const double width = getChannelWidth();
  const std::vector<double> fractions = _parameters->getSedimentLoadFractions();
  const double dx = _domain->getDx();
  const double dy = _domain->getDy();
  // A point that fails to build (its flow refused) takes the chain built so far with it.
  PointChain chain;
  ChannelPoint* last = nullptr;
  // Only the first point is handed to the chain; later ones hang on it through the previous point
  // passed to their constructor, so the order of the calls is the order of the points.
  const auto add = [&](const Point3D& p) {
    last = new ChannelPoint(_calculator, fractions, width, p, last, nullptr);
    if (chain == nullptr) chain.reset(last);
  };
  if (upstream) {
    for (auto it = route.rbegin(); it != route.rend(); ++it)
      add(Point3D(it->i * dx, it->j * dy, it->z));
    add(origin);
  } else {
    add(origin);
    for (const PathCell& cell : route) add(Point3D(cell.i * dx, cell.j * dy, cell.z));
  }
  return chain;
}

// The current channel serves as the model of the new one, so it must still exist at this call.
std::unique_ptr<Channel> Network::buildRouteChannel(const Point3D& origin,
                                                    const std::vector<PathCell>& route) const {
  return std::make_unique<Channel>(_calculator, *_ch, buildRouteChain(origin, route, false));
}

// Returns null when the search fails, and also when it succeeds without a single route cell, so
// callers must test the chain as well as the status. The start is the exact position of the first
// point, while the two cells give the search its first step.
PointChain Network::buildSteepestRoute(const Point2D& start, const Point2D& startCell,
                                       const Point2D& secondCell, ChannelPoint*& hit,
                                       PathStatus& status, const ChannelSegmentGrid* pairs,
                                       bool upstream) {
  const double tolerance = getReferenceMaxDepth();
  hit = nullptr;
  status = QX_PATH_UNKNOWN;
  if (_tracer != nullptr && _tracer->isDebugChannel()) {
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 (upstream ? "     Finding increasing steepest path from ["
                           : "     Finding decreasing steepest path from [")
                     << startCell << "] => [" << secondCell << "]...");
  }
  const int a = checkedCell(startCell.get_abscissa());
  const int b = checkedCell(startCell.get_ordinate());
  const int c = checkedCell(secondCell.get_abscissa());
  const int d = checkedCell(secondCell.get_ordinate());
  // The origin takes its elevation from the topography at the start cell, not from the channel
  // point it continues.
  const double z0 =
      _domain->getExtrapolatedElevation(true, true, a, b, QX_UNDEF_INT, QX_UNDEF_INT, false);
  std::vector<PathCell> route;
  const bool ok = _domain->findSteepestPath(pairs, routePointPosition, *_sharedUniform, a, b, c, d,
                                            hit, route, status, tolerance, upstream);
  PointChain chain;
  if (!route.empty()) {
    chain =
        buildRouteChain(Point3D(start.get_abscissa(), start.get_ordinate(), z0), route, upstream);
  }
  if (!ok) return nullptr;
  QX_CHECK_MSG(status != QX_PATH_CUTOFF || hit != nullptr, "cp_join != NULL");
  return chain;
}

// ---------------------------------------------------------------- cutoffs

bool Network::processCutoffs(Channel* channel, bool withoutFill) {
  if (channel == nullptr || !_cg) return false;
  std::vector<std::pair<ChannelPoint*, ChannelPoint*>> pairs;
  _cg->fill(*channel);
  _cg->findCrossings(*channel, pairs);
  const int left = _cg->countEntries();
  if (left != 0)
    traceMessage(_tracer, QX_LEVEL_WARNING, "Channel grid is not empty (" << left << ")");

  // Touching necks, one's downstream point the next one's upstream point, are one cutoff.
  std::vector<std::pair<ChannelPoint*, ChannelPoint*>> cutoffs;
  // Only the last merged pair is compared, so a run of touching necks keeps growing: (A,B), (B,C),
  // (C,D) end as the single cutoff (A,D).
  for (const auto& p : pairs) {
    if (!cutoffs.empty() && cutoffs.back().second == p.first)
      cutoffs.back().second = p.second;
    else
      cutoffs.push_back(p);
  }

  // The shortest loop that counts as a meander cutoff, in channel widths. For a fluvial channel 50
  // wide, a loop of 120 is counted and one of 90 is not, though both are filled.
  const double k = _parameters->isFluvial() ? 2.0 : 3.0;
  for (const auto& [A, B] : cutoffs) {
    if (withoutFill) {
      // A and B stay and only the points between them go; when they are neighbours there is
      // nothing to remove.
      if (A->getNext() != B) channel->removeReach(A->getNext(), B->getPrev());
      continue;
    }
    const double ds = B->getCurvilinearAbscissa() - A->getCurvilinearAbscissa();
    const double width = channel->getWidth();
    if (ds > k * width) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "New meander cutoff at ds=" << ds << " at age=" << _iteration);
      // A zero abstract time means no first cutoff is recorded yet. The measures are taken before
      // the reach is filled, so they describe the channel with its loop still in place.
      if (_firstCutoff.abstractTime == 0.0) {
        CutoffRecord r;
        r.iteration = _iteration;
        r.abstractTime =
            _iteration * _calculator->abstractTimeFactor(
                             width, channel->getWavelengthParameter(), _domain->getRegionalSlope(),
                             _parameters->getReal(ondal::key::EROD_COEF));
        r.sinuosity = channel->getSinuosity(true, _domain);
        r.meanderSinuosity = channel->getMeanderSinuosity();
        r.tortuosity = channel->getTortuosity(true, _domain);
        r.wavelength = channel->getWavelength();
        r.amplitude = channel->getAmplitude();
        _firstCutoff = r;
      }
      ++_nbCutoffsSinceAvulsion;
      ++_nbCutoffs;
    }
    channel->fillCutoffReach(A, B, *_domain, *_massBalance, _iteration, kCutoffFill);
  }
  return !pairs.empty();
}

// ---------------------------------------------------------------- extremities

bool Network::manage_extremities(Channel* channel) {
  if (channel == nullptr) return false;
  const bool debug = _tracer != nullptr && _tracer->isDebugConstruction();
  std::string text;
  if (debug) {
    channel->trace(text, "Before manage_extremities", false);
    traceMessage(_tracer, QX_LEVEL_DEBUG, text);
  }
  // Both results are stored before they are combined: a direct || would skip the downstream end
  // whenever the upstream one had grown. Trimming comes last so that it also applies to the points
  // just added.
  const bool up = completeUpstream(channel);
  const bool down = completeDownstream(channel);
  const bool trimmed = channel->trimExtremities(_domain->getUpstreamMarginCorner(),
                                                _domain->getDownstreamMarginCorner(),
                                                _domain->getFlowCosine(), _domain->getFlowSine());
  if (debug) {
    text.clear();
    channel->trace(text, "After manage_extremities", false);
    traceMessage(_tracer, QX_LEVEL_DEBUG, text);
  }
  return up || down || trimmed;
}

bool Network::completeUpstream(Channel* channel) {
  return completeEnd(channel, true);
}

bool Network::completeDownstream(Channel* channel) {
  return completeEnd(channel, false);
}

// Extends one end along the steepest path, and returns true only if points were added. An end
// already beyond the margins, closer to the border line than half a width, or whose next step
// leaves the margins is left alone.
bool Network::completeEnd(Channel* channel, bool upstream) {
  if (channel == nullptr) return false;
  ChannelPoint* end = upstream ? channel->getFirst() : channel->getLast();
  if (end == nullptr) return false;
  // The neighbour that gives the end its direction, walking inward past coincident points.
  ChannelPoint* inner = upstream ? end->getNext() : end->getPrev();
  if (inner == nullptr) return false;
  const bool debugChannel = _tracer != nullptr && _tracer->isDebugChannel();
  const Point2D endPosition = routePointPosition(end);
  Vector2D v = endPosition - routePointPosition(inner);
  while (v.length() < kMinEndStep) {
    if (debugChannel) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   (upstream ? "Channel first points are equal: first="
                             : "Channel last points are equal: last=")
                       << static_cast<const Point3D&>(*end)
                       << (upstream ? " | next=" : " | previous=")
                       << static_cast<const Point3D&>(*inner));
    }
    inner = upstream ? inner->getNext() : inner->getPrev();
    if (inner == nullptr) break;
    v = endPosition - routePointPosition(inner);
  }
  if (inner == nullptr) {
    traceMessage(_tracer, QX_LEVEL_WARNING, "Not enough channel points!");
    // With all points coincident the regional flow gives the direction, reversed upstream because
    // the vector must point out of the channel.
    const double sign = upstream ? -1.0 : 1.0;
    v = Vector2D(sign * _domain->getFlowCosine(), sign * _domain->getFlowSine());
  }
  // A step of one cell diagonal always reaches another cell: with cells of 30 by 40 it is 50 long,
  // so it covers at least 30 along x or 40 along y.
  v.normalize();
  v *= _domain->getCellDiagonal();

  const auto beyond = [&](const Point2D& p) {
    return upstream ? _domain->isUpstreamOfMargins(p) : _domain->isDownstreamOfMargins(p);
  };
  // The conversion works in place, so a copy is converted and the end keeps its local coordinates
  // for the tests below.
  Point2D startCell = endPosition;
  _domain->GridParams::localToGrid(startCell, true);
  if (beyond(endPosition)) return false;
  const Line2D& border = upstream ? _domain->getUpstreamLine() : _domain->getDownstreamLine();
  if (border.distance(endPosition) < channel->getHalfWidth()) return false;
  const Point2D next = endPosition + v;
  Point2D secondCell = next;
  _domain->GridParams::localToGrid(secondCell, true);
  if (beyond(next)) return false;

  // The channel's own segments are given to the search so that a route running back into it is
  // reported as a hit and refused.
  const ChannelSegmentGrid pairs = buildSegmentGrid(*channel);
  if (debugChannel) {
    traceMessage(
        _tracer, QX_LEVEL_DEBUG,
        (upstream ? "   Channel Upstream Completion" : "   Channel Downstream Completion"));
  }
  PathStatus status = QX_PATH_UNKNOWN;
  ChannelPoint* hit = nullptr;
  PointChain chain =
      buildSteepestRoute(endPosition, startCell, secondCell, hit, status, &pairs, upstream);
  if (chain == nullptr || hit != nullptr || status != QX_PATH_OK) {
    if (debugChannel) {
      traceMessage(
          _tracer, QX_LEVEL_DEBUG,
          (upstream ? "     Upstream Completion Failed: " : "     Downstream Completion Failed: ")
              << Domain::getPathStatusText(status));
    }
    return false;
  }
  // The chain is already in downstream order, so either end takes it as it is, along with its
  // ownership.
  if (upstream)
    channel->prependPoints(std::move(chain));
  else
    channel->appendPoints(std::move(chain));
  return true;
}
