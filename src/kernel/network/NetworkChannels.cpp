/*
 * Gives the network its channel, by searching for a route from entry points or by taking a
 * centerline or a single point from the caller, and retires the channel it replaces. The automatic
 * search tries entry points until a route succeeds, then builds the channel from that route. A
 * given centerline passes its checks on positions, reach and length before the current channel is
 * filled and dropped, so a refused line leaves that channel in place. In each successful case the
 * new channel is stored in _ch before setupChannel runs on it.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"

namespace {

// The simulator's status for a missing initial channel route.
constexpr int kNoInitialRoute = 4;
// Handed to fillAbandoned when channel filling is enabled; abandonChannel passes -1.0 in its place
// when it is not.
constexpr double kAbandonedFill = 0.005;
// The longest centerline taken in: the resampling's own limit of a channel's abscissa
// (1000 km), far beyond any channel of the largest domain.
constexpr double QX_MAX_CENTERLINE_LENGTH = 1e6;

// Converts a grid coordinate to an integer index; a value the checked conversion rejects stops at
// QX_CHECK instead of becoming a wrong index.
int cellIndex(double v) {
  int out = 0;
  QX_CHECK(ondal::toIntChecked(v, out));
  return out;
}

// Both tests are needed: the undefined marker is a huge but finite number, so isfinite alone would
// let it through.
bool isUsableCoordinate(double v) {
  return std::isfinite(v) && !isUndefined(v);
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Network::createSteepestChannel() {
  // The altered topography, the entry weights and the route search all use the same depth t, and
  // the topography is computed first because the later steps work on the domain it has changed.
  QX_CHECK(_sharedUniform != NULL);
  const double t = getReferenceMaxDepth();
  _domain->computeAlteredTopography(t, *_sharedUniform);
  _entryPoints.prepareWeights(*_domain, t);
  const bool debug = _tracer != nullptr && _tracer->isDebugConstruction();
  const double dx = _domain->getDx();
  const double dy = _domain->getDy();
  EntryPoint entry;
  int attempt = 0;
  std::vector<PathCell> route;
  while (_entryPoints.chooseEntry(*_seedGenerator, entry)) {
    ++attempt;
    const int m = entry.i;
    const int o = entry.j;
    // The second cell starts as a copy of the entry and is moved one step along the flow, so that
    // the search receives the entry and a neighbouring cell that gives it a heading.
    int u = m;
    int v = o;
    _domain->stepAlongFlow(u, v, false);
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "   Attempt for Creating New Channel Iter "
                       << _iteration << " #" << attempt << " from " << m << ", " << o << " to " << u
                       << ", " << v);
    }
    // The outputs of the search are reset for each entry, so nothing from a failed attempt reaches
    // the next one.
    ChannelPoint* hit = nullptr;
    PathStatus status = QX_PATH_UNKNOWN;
    route.clear();
    const bool ok = _domain->findSteepestPath(nullptr, routePointPosition, *_sharedUniform, m, o, u,
                                              v, hit, route, status, t, false);
    std::unique_ptr<Channel> temporary;
    if (!route.empty()) {
      // The entry cell is put ahead of the route cells with its own extrapolated elevation, hence
      // the reserve of one extra point: a route of 40 cells gives 41 points.
      const double w =
          _domain->getExtrapolatedElevation(true, true, m, o, QX_UNDEF_INT, QX_UNDEF_INT, false);
      std::vector<Point3D> points;
      points.reserve(route.size() + 1);
      points.emplace_back(m * dx, o * dy, w);
      for (const PathCell& c : route) points.emplace_back(c.i * dx, c.j * dy, c.z);
      temporary = std::make_unique<Channel>(_calculator, points);
    }
    // Success needs both a positive search result and a non-empty route, since temporary exists
    // only when there were cells to build it from.
    if (ok && temporary) {
      if (debug) {
        traceMessage(
            _tracer, QX_LEVEL_DEBUG,
            "     Steepest Channel Creation Attempt: " << Domain::getPathStatusText(status));
      }
      _ch = std::make_unique<Channel>(_calculator, *temporary, true);
      traceMessage(_tracer, QX_LEVEL_INFO, "   Steepest Channel Creation Success");
      return true;
    }
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "     Steepest Channel Creation Failure: " << Domain::getPathStatusText(status));
    }
  }
  traceMessage(_tracer, QX_LEVEL_INFO, "   Steepest Channel Creation Failed !!!");
  // Reached once chooseEntry has no more entries to give. Any earlier channel is dropped too, so a
  // failed search leaves the network without one.
  _ch.reset();
  return false;
}

// Returns 0 on success and kNoInitialRoute otherwise; error is written only on failure, and
// setupChannel runs only once a channel exists.
int Network::createChannel(std::string& error) {
  logAction("Automatic channel creation");
  if (createSteepestChannel()) {
    setupChannel();
    return 0;
  }
  error =
      "Cannot construct initial route for the channel. Check your topography/erodibility file or "
      "please, build the channel centerline manually!";
  traceMessage(_tracer, QX_LEVEL_ERROR, error);
  return kNoInitialRoute;
}

// ---------------------------------------------------------------- abandonment, replacement

void Network::abandonChannel(int plugSide) {
  // Without a channel there is nothing to fill, so callers need not test for one first.
  if (!_ch) return;
  if (_parameters->isNoChannelFilling()) {
    _ch->fillAbandoned(*_domain, *_massBalance, _iteration, 0, -1.0);
  } else {
    _ch->fillAbandoned(*_domain, *_massBalance, _iteration, plugSide, kAbandonedFill);
  }
  // The channel is released only after fillAbandoned, which is called on it and reports to the
  // mass balance.
  _ch.reset();
}

bool Network::replaceCenterline(const PointsSet& centerline, std::string* refusal) {
  // Logs the reason, copies it to the caller when a string was supplied, and returns false so that
  // a check can refuse and return in one statement.
  const auto refuse = [&](const std::string& text) {
    traceMessage(_tracer, QX_LEVEL_ERROR, text);
    if (refusal != nullptr) *refusal = text;
    return false;
  };
  const int n = centerline.size();
  if (n <= 2) return refuse("Not enough points in the Centerline!");
  // A points set's undefined value as a coordinate would make resampling fill a gap of
  // 1e30 m: refused before anything changes.
  for (int i = 0; i < n; ++i) {
    const Point3D q = centerline.getPoint(i);
    // The elevation is not tested because it is never used for the channel: each point's z is read
    // from the domain further down.
    if (!isUsableCoordinate(q.get_abscissa()) || !isUsableCoordinate(q.get_ordinate())) {
      std::ostringstream text;
      text << "Centerline point #" << i + 1 << " has an undefined position!";
      return refuse(text.str());
    }
  }
  // Runs before the cell indices are computed, so distant points are refused before their
  // coordinates are converted to integers.
  if (!isCenterlineInBounds(centerline, refuse)) return false;
  updateAlteredTopography();
  std::vector<Point3D> positions;
  positions.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Point3D q = centerline.getPoint(i);
    Point2D local(q.get_abscissa(), q.get_ordinate());
    _domain->GridParams::worldToLocal(local);
    Point2D g(local);
    _domain->localToGrid(g, true);
    const bool inside = _domain->isInsideNodes(g);
    // The line must enter and leave the domain: its first and last points have to lie outside the
    // nodes, while those between may lie anywhere within the bounds.
    if (i == 0 && inside) return refuse("Centerline beginning is inside the domain!");
    if (i == n - 1 && inside) {
      std::ostringstream text;
      text << "Centerline ending (" << g << ") = {" << q.get_abscissa() << ", " << q.get_ordinate()
           << ", " << q.get_elevation() << "} is inside the domain!";
      return refuse(text.str());
    }
    const double z = _domain->getExtrapolatedElevation(true, true, cellIndex(g.get_abscissa()),
                                                       cellIndex(g.get_ordinate()), 0, 0, false);
    positions.emplace_back(local.get_abscissa(), local.get_ordinate(), z);
  }
  auto channel = std::make_unique<Channel>(_calculator, positions);
  if (channel->getFirst() == nullptr) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Memory problem creating the centerline!");
    return false;
  }
  // The new channel is already built here, so the old one is given up only when its replacement is
  // ready.
  abandonChannel(0);
  _ch = std::move(channel);
  setupChannel();
  return true;
}

// Converts the world positions to local ones, because the limits are measured from the domain's
// own origin.
bool Network::isCenterlineInBounds(const PointsSet& centerline,
                                   const std::function<bool(const std::string&)>& refuse) const {
  std::vector<Point2D> local;
  local.reserve(static_cast<std::size_t>(centerline.size()));
  for (int i = 0; i < centerline.size(); ++i) {
    const Point3D q = centerline.getPoint(i);
    Point2D p(q.get_abscissa(), q.get_ordinate());
    local.push_back(_domain->GridParams::worldToLocal(p));
  }
  return isLineInBounds(local, "Centerline point", refuse);
}

namespace ondal {

// Returns the zero-based index of the first point too far out, or -1. The length is complete only
// when -1 is returned, as the sum stops at the refused point.
int firstPointOutOfReach(const std::vector<Point2D>& local, double extentX, double extentY,
                         double marginX, double marginY, double& length) {
  // How far beyond the margins a coordinate lies, 0 within them.
  const auto beyond = [](double v, double extent, double m) {
    // With an extent of 1000 m and a margin of 200 m, v = -1500 gives 1300, which exceeds the
    // extent and is refused; v = 2100 gives 900 and is accepted.
    return std::max({0.0, -m - v, v - extent - m});
  };
  length = 0.0;
  for (std::size_t i = 0; i < local.size(); ++i) {
    const Point2D& p = local[i];
    // Farther than the domain's own extent beyond its margins, a point is no channel's:
    // the resampling would fill the whole distance with channel points. A position that is
    // no number is refused the same way.
    if (!(beyond(p.get_abscissa(), extentX, marginX) <= extentX) ||
        !(beyond(p.get_ordinate(), extentY, marginY) <= extentY))
      return static_cast<int>(i);
    if (i > 0) length += local[i - 1].distance(p);
  }
  return -1;
}

std::string lineLengthRefusal(double length, double width) {
  // An empty string means the length is accepted; a line of exactly the limit still passes.
  if (!(length > QX_MAX_CENTERLINE_LENGTH)) return std::string();
  // The point count in the message assumes a spacing of half the channel width: 2,000,000 m at a
  // width of 100 m gives about 40,000 points. A width that is not positive falls back to one point
  // per metre, which avoids the division.
  const double halfWidth = width / 2.0;
  std::ostringstream text;
  text << "Centerline of " << length << " m is longer than " << QX_MAX_CENTERLINE_LENGTH
       << " m: its resampling would make about " << (halfWidth > 0.0 ? length / halfWidth : length)
       << " points";
  return text.str();
}

}  // namespace ondal

bool Network::isLineInBounds(const std::vector<Point2D>& local, const std::string& what,
                             const std::function<bool(const std::string&)>& refuse) const {
  const double dx = _domain->getDx();
  const double dy = _domain->getDy();
  // An undefined or negative margin counts as zero, so the undefined marker is never multiplied
  // into a distance.
  const auto margin = [](QX_int cells, double size) {
    return cells == QX_UNDEF_INT || cells < 0 ? 0.0 : static_cast<double>(cells) * size;
  };
  double length = 0.0;
  const int far = ondal::firstPointOutOfReach(
      local, (_domain->getNx() - 1) * dx, (_domain->getNy() - 1) * dy,
      margin(_domain->getMarginX(), dx), margin(_domain->getMarginY(), dy), length);
  if (far >= 0) {
    // The point goes back to world coordinates and is numbered from 1, so the message matches the
    // caller's own input.
    Point2D world(local[static_cast<std::size_t>(far)]);
    _domain->GridParams::localToWorld(world);
    std::ostringstream text;
    text << what << " #" << far + 1 << " {" << world.get_abscissa() << ", " << world.get_ordinate()
         << "} lies farther from the domain than its margins and its "
         << "own extent allow";
    return refuse(text.str());
  }
  const std::string tooLong =
      ondal::lineLengthRefusal(length, _parameters->getReal(ondal::key::CHNL_WIDTH));
  // Here refuse supplies the result, so a callback passed in must return false for the refusal to
  // hold.
  return tooLong.empty() || refuse(tooLong);
}

// The current channel is abandoned before the new one is tried, because the new routes run
// on the filled block: a failure leaves the network without a channel.
bool Network::replaceCenterlineFromPoint(const Point2D& worldPoint) {
  updateAlteredTopography();
  Point2D g(worldPoint);
  _domain->GridParams::worldToGrid(g, true);
  if (!_domain->isInsideNodes(g)) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Centerline point is not inside the domain!");
    return false;
  }
  const int i = cellIndex(g.get_abscissa());
  const int j = cellIndex(g.get_ordinate());
  const double z =
      _domain->getExtrapolatedElevation(true, true, i, j, QX_UNDEF_INT, QX_UNDEF_INT, false);
  // The start is rebuilt from the integer indices, so it sits on the very node whose elevation was
  // read.
  Point2D a(i, j);
  _domain->GridParams::gridToLocal(a);
  // The seed line is one cell diagonal long in the flow direction: with 10 m cells and a flow
  // cosine of 1, b lies about 14.1 m from a along x. Both ends share the same z.
  const double diagonal = std::hypot(_domain->getDx(), _domain->getDy());
  const Point2D b(a.get_abscissa() + _domain->getFlowCosine() * diagonal,
                  a.get_ordinate() + _domain->getFlowSine() * diagonal);
  const std::vector<Point3D> positions = {Point3D(a, z), Point3D(b, z)};
  auto channel = std::make_unique<Channel>(_calculator, positions);
  if (channel->getFirst() == nullptr) {
    traceMessage(_tracer, QX_LEVEL_ERROR, "Memory problem creating the centerline!");
    return false;
  }
  abandonChannel(0);
  // The two-point channel is still owned locally while its extremities are handled; it moves into
  // _ch only on success and is destroyed on return otherwise.
  if (manage_extremities(channel.get())) {
    _ch = std::move(channel);
    setupChannel();
    return true;
  }
  traceMessage(_tracer, QX_LEVEL_ERROR,
               "Cannot create the centerline from the given point! The network is left without "
               "a channel.");
  return false;
}
