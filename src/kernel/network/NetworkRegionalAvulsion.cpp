#include <cstddef>
#include <memory>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/network/Network.h"

namespace {

// True when a cell of the segment grid over the block proper holds a segment.
bool coversGrid(const ChannelSegmentGrid& segments, int mx, int my, int nx, int ny) {
  for (int j = my; j < my + ny; ++j) {
    for (int i = mx; i < mx + nx; ++i) {
      if (segments.at(i, j) != nullptr) return true;
    }
  }
  return false;
}

bool entersGrid(const std::vector<PathCell>& route, int nx, int ny) {
  for (const PathCell& c : route) {
    if (c.i >= 0 && c.i < nx && c.j >= 0 && c.j < ny) return true;
  }
  return false;
}

}  // namespace

double Network::marginRouteAcceptance(int marginX, int marginY, int nx, int ny) {
  const double m = 2.0 * (static_cast<double>(marginX) + static_cast<double>(marginY));
  const double total = m + static_cast<double>(nx) + static_cast<double>(ny);
  return total > 0.0 ? m / total : 0.0;
}

bool Network::tryRegionalAvulsion(double scaleFactor) {
  if (!_ch) return false;
  QX_CHECK(_sharedUniform != NULL);
  scaleChannel(scaleFactor);
  // The tolerance and the width of the routes are the current channel's, before it takes
  // the scaled dimensions at its refresh.
  const double depth = getReferenceMaxDepth();
  updateAlteredTopography();

  const int nx = _domain->getNx();
  const int ny = _domain->getNy();
  const int mx = _domain->getMarginX();
  const int my = _domain->getMarginY();
  const double dx = _domain->getDx();
  const double dy = _domain->getDy();
  const ChannelSegmentGrid pairs = buildSegmentGrid(*_ch);
  const bool oldInDomain = coversGrid(pairs, mx, my, nx, ny);
  _entryPoints.prepareWeights(*_domain, depth);

  const bool debug = _tracer != nullptr && _tracer->isDebugAvulsion();
  std::vector<PathCell> route;
  route.reserve(2 * (static_cast<std::size_t>(nx) + static_cast<std::size_t>(ny) +
                     static_cast<std::size_t>(mx) + static_cast<std::size_t>(my)));
  EntryPoint entry;
  int attempt = 0;
  while (_entryPoints.chooseEntry(*_seedGenerator, entry)) {
    ++attempt;
    const int o = entry.i;
    const int t = entry.j;
    int o2 = o;
    int t2 = t;
    _domain->stepAlongFlow(o2, t2, false);
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "   Attempt for Regional Avulsion Iter " << _iteration << " #" << attempt
                                                            << " from " << o << ", " << t << " to "
                                                            << o2 << ", " << t2);
    }
    ChannelPoint* hit = nullptr;
    PathStatus status = QX_PATH_UNKNOWN;
    route.clear();
    bool found = _domain->findSteepestPath(&pairs, routePointPosition, *_sharedUniform, o, t, o2,
                                           t2, hit, route, status, depth, false);
    // A route and an old channel that both lie in the margins are kept only by chance, in
    // proportion to the margins' share of the border.
    if (found && !oldInDomain && !entersGrid(route, nx, ny)) {
      status = QX_PATH_BOTH_IN_MARGINS;
      const double p = _sharedUniform->draw();
      found = p < marginRouteAcceptance(mx, my, nx, ny);
    }
    if (!found) {
      if (debug) {
        traceMessage(_tracer, QX_LEVEL_DEBUG,
                     "     Regional Avulsion Failure: " << Domain::getPathStatusText(status));
      }
      continue;
    }

    const double z0 =
        _domain->getExtrapolatedElevation(true, true, o, t, QX_UNDEF_INT, QX_UNDEF_INT, false);
    std::unique_ptr<Channel> candidate = buildRouteChannel(Point3D(o * dx, t * dy, z0), route);
    int plugSide = 0;
    if (status == QX_PATH_CUTOFF) {
      QX_CHECK_MSG(hit != NULL, "cp_join != NULL");
      if (debug) {
        traceMessage(_tracer, QX_LEVEL_DEBUG,
                     "     New route crosses channel downstream at "
                         << static_cast<const Point3D&>(*hit) << "!");
      }
      if (hit == _ch->getFirst()) {
        // The whole channel lies downstream of the junction: every point moves to the new
        // channel, nothing is abandoned, and the emptied channel goes once, here.
        candidate->appendChannel(_ch.get());
        _ch.reset();
      } else {
        const std::unique_ptr<Channel> downstream = _ch->splitAt(hit);
        candidate->appendChannel(downstream.get());
        plugSide = 1;
      }
    }
    abandonChannel(plugSide);
    _ch = std::move(candidate);
    ++_nbAvulsions;
    _nbCutoffsSum += _nbCutoffsSinceAvulsion;
    _nbCutoffsSinceAvulsion = 0;
    _lastAvulsion = _iteration;
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "     Regional Avulsion Attempt: " << Domain::getPathStatusText(status));
    }
    refreshChannel();
    return true;
  }
  return false;
}
