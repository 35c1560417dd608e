/*
 * Traces a route across the block cell by cell, heading upstream or downstream, through the grid,
 * its margins and a bounded area beyond. findSteepestPath holds the walk: from two given cells it
 * asks findRouteCandidates for weighted neighbours, draws one at random when there are several,
 * and repeats until it passes the margin, meets a channel or fails. Water elevations limit the
 * jump between cells, while altered elevations give the slopes that rank them. The visited marks
 * are local to one search; the route, the channel point met and the status go back through
 * references, so a caller reads them together with the returned bool.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/random/DistributionGenerator.h"

namespace {

// The route search's own value of pi and of a whole turn: the sector bounds and the
// turning angles are given in them.
constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 6.2831853;
// Beyond this an angle gives no direction: its remainder would be noise (the undefined
// 1e30 of a block whose flow is not yet set lands here).
constexpr double kMaxAngle = 1e9;
// Smallest cross product of an incoming step straight against the flow, and the smallest
// slope a wrong-way weight divides by.
constexpr double kStraightTolerance = 1e-6;
constexpr double kMinSlope = 1e-6;
// The route runs at most this many margins beyond the domain on each side.
constexpr int kSearchMargins = 10;

// The octant (0 for +x, counter-clockwise) of a step.
int octant(double x, double y) {
  // Rounds to the nearest multiple of 45 degrees, then folds negatives into 0 to 7: the step (0,
  // -1) gives -2, which becomes 6.
  const double a = std::atan2(y, x) / (kPi / 4.0);
  const long k = std::lround(a);
  return static_cast<int>(((k % 8) + 8) % 8);
}

// ((cos theta + 1) / 2)^2 for the turning angles of 0 to 4 octants.
double turnWeight(int octants) {
  // About 1, 0.73, 0.25, 0.02 and 0, so going straight is strongly preferred to a sharp bend. The
  // index must stay within 0 to 4, which findRouteCandidates ensures by taking the shorter way
  // round.
  static const double w[5] = {
      1.0,
      std::pow((std::cos(kPi / 4.0) + 1.0) / 2.0, 2.0),
      std::pow((std::cos(kPi / 2.0) + 1.0) / 2.0, 2.0),
      std::pow((std::cos(3.0 * kPi / 4.0) + 1.0) / 2.0, 2.0),
      std::pow((std::cos(kPi) + 1.0) / 2.0, 2.0),
  };
  return w[octants];
}

// The lowest and highest index along one axis the search may stand on: ten margins beyond
// the grid, and at least one cell beyond it when there is no margin, so that the bound is
// never a row or column of the grid itself.
struct SearchBounds {
  std::int64_t low;
  std::int64_t high;
};

SearchBounds searchBounds(int n, int margin) {
  const std::int64_t m = static_cast<std::int64_t>(kSearchMargins) * margin;
  // For 100 cells and a margin of 5 the bounds are -50 and 150; without a margin they are -1 and
  // 100. The product is formed in 64 bits so that a large margin cannot overflow.
  return {-std::max<std::int64_t>(m, 1), static_cast<std::int64_t>(n) + m};
}

}  // namespace

const char* Domain::getPathStatusText(PathStatus status) {
  switch (status) {
    case QX_PATH_CUTOFF:
      return "Cutoff";
    case QX_PATH_OK:
      return "OK";
    case QX_PATH_SELF_INTERSECTION:
      return "Self intersection";
    case QX_PATH_EXIT:
      return "Exit upstream or downstream";
    case QX_PATH_TOO_SHORT:
      return "New path too short";
    case QX_PATH_DEPRESSION_TRAP:
      return "Depression trap";
    case QX_PATH_OUTSIDE:
      return "Path goes outside extrapolated domain";
    case QX_PATH_BOTH_IN_MARGINS:
      return "Both old and new path are in margins";
    case QX_PATH_INCOMPLETE:
      return "Unable to complete path up to margins";
    // Also answers for QX_PATH_UNKNOWN, the status a search starts with.
    default:
      return "Unknown reason";
  }
}

// The elevation used for the jump between two cells, compared with the tolerance, and stored in
// the route.
double Domain::routeWater(int i, int j) const {
  return getExtrapolatedElevation(true, true, i, j, QX_UNDEF_INT, QX_UNDEF_INT, false);
}

// The elevation used to decide which way is up or down. It must not be mixed with routeWater:
// slopes and the running extreme compare altered values with each other.
double Domain::routeAltered(int i, int j) const {
  return getExtrapolatedElevation(false, false, i, j, QX_UNDEF_INT, QX_UNDEF_INT, true);
}

bool Domain::hasPassedMargin(int i, int j, bool upstream) const {
  // Indices may be negative or past the grid here, since the route walks in the margins and
  // beyond.
  const Point2D p(i * _dx, j * _dy);
  return upstream ? isUpstreamOfMargins(p) : isDownstreamOfMargins(p);
}

Vector2D Domain::neighbourStepForAngle(double angle) const {
  // Written as a negated comparison so that NaN is refused as well. The null step returned then
  // leaves stepAlongFlow on its cell.
  if (!(std::fabs(angle) < kMaxAngle)) {
    traceMessage(_tracer, QX_LEVEL_FATAL,
                 "Wrong angle: a=" << angle << " should be inside [0, 2*PI=" << kTwoPi << "]");
    return Vector2D(0.0, 0.0);
  }
  // fmod keeps the sign of its argument, hence the added turn. For -pi/2, x becomes 3*pi/2, or 12
  // s, which falls between 11 s and 13 s and gives (0, -1).
  double x = std::fmod(angle, kTwoPi);
  if (x < 0.0) x += kTwoPi;
  const double s = kPi / 8.0;
  // Sectors are 45 degrees wide and centred on the eight directions, so the one for +x straddles
  // zero and needs two tests. The following tests give just the upper bound and depend on their
  // order.
  if (x >= 15.0 * s || x < s) return Vector2D(1.0, 0.0);
  if (x < 3.0 * s) return Vector2D(1.0, 1.0);
  if (x < 5.0 * s) return Vector2D(0.0, 1.0);
  if (x < 7.0 * s) return Vector2D(-1.0, 1.0);
  if (x < 9.0 * s) return Vector2D(-1.0, 0.0);
  if (x < 11.0 * s) return Vector2D(-1.0, -1.0);
  if (x < 13.0 * s) return Vector2D(0.0, -1.0);
  return Vector2D(1.0, -1.0);
}

void Domain::stepAlongFlow(int& i, int& j, bool reverse) const {
  // Adding half a turn may exceed a full turn, which neighbourStepForAngle folds back. The new
  // indices are not checked against the grid.
  const Vector2D o = neighbourStepForAngle(reverse ? _flowAngle + kPi : _flowAngle);
  i += static_cast<int>(o.get_abscissa());
  j += static_cast<int>(o.get_ordinate());
}

// Fills cells and weights with the neighbours the route may take and returns their number, 0 when
// there is none. With leaving false, a neighbour must improve on the current altered elevation;
// with leaving true, that is replaced by a test on the flow direction, so the route can cross a
// bump or a depression. The weights are shares of 1.
int Domain::findRouteCandidates(const IPos& cur, double wCur, double aCur, const IPos& prev,
                                bool leaving, bool upstream, double tolerance,
                                std::array<IPos, 8>& cells, std::array<double, 8>& weights) const {
  const int vx = cur.x - prev.x;
  const int vy = cur.y - prev.y;
  const double sign = upstream ? -1.0 : 1.0;
  // Direction of travel: the flow itself, or its opposite when going upstream. A positive dot
  // product with it means an advance.
  const double Dx = sign * _flowCosine;
  const double Dy = sign * _flowSine;
  const double e = vx * Dx + vy * Dy;
  const double g = vx * Dy - vy * Dx;
  // An incoming step straight against the flow may only go on against it.
  const bool against = e < 0.0 && std::fabs(g) <= kStraightTolerance;
  const int inOctant = octant(vx, vy);
  std::array<double, 8> slopes{};
  std::array<double, 8> turns{};
  int n = 0;
  const std::array<Vector2D, 8>& offsets = neighbourOffsets();
  for (const Vector2D& o : offsets) {
    const int ox = static_cast<int>(o.get_abscissa());
    const int oy = static_cast<int>(o.get_ordinate());
    const IPos k{cur.x + ox, cur.y + oy};
    if (k == prev) continue;
    if (leaving) {
      const double f = ox * Dx + oy * Dy;
      if (against ? !(f < 0.0) : !(f > 0.0)) continue;
    }
    // This test and the next are negated so that a NaN erodibility or elevation excludes the cell.
    if (!(getExtrapolatedErodibility(k.x, k.y) > 0.0)) continue;
    if (!(tolerance > std::fabs(routeWater(k.x, k.y) - wCur))) continue;
    const double ak = routeAltered(k.x, k.y);
    if (!leaving && !(upstream ? ak > aCur : ak < aCur)) continue;
    // The raw gap between octants can go the long way round: 7 and 0 differ by 7, but min(7, 8 -
    // 7) gives a turn of one octant.
    const int d = std::abs(octant(ox, oy) - inOctant);
    const double length = ox == 0 ? _dy : (oy == 0 ? _dx : _cellDiagonal);
    cells[static_cast<std::size_t>(n)] = k;
    turns[static_cast<std::size_t>(n)] = turnWeight(std::min(d, 8 - d));
    slopes[static_cast<std::size_t>(n)] = (ak - aCur) / length;
    ++n;
  }
  const std::size_t count = static_cast<std::size_t>(n);
  // One neighbour sloping the right way is enough to discard those that do not. A mix can arise
  // when leaving, because the other mode has already filtered on elevation.
  bool rightWay = false;
  for (std::size_t k = 0; k < count; ++k)
    rightWay = rightWay || (upstream ? slopes[k] > 0.0 : slopes[k] < 0.0);
  std::size_t kept = 0;
  double sum = 0.0;
  for (std::size_t k = 0; k < count; ++k) {
    const double s = slopes[k];
    double w = 0.0;
    if (rightWay) {
      if (!(upstream ? s > 0.0 : s < 0.0)) continue;
      // A straight step of slope 0.02 weighs 0.02 and a one-octant turn of slope 0.03 about 0.022,
      // so after normalizing they get roughly 48% and 52%.
      w = turns[k] * std::fabs(s);
    } else {
      // Only wrong-way steps: the gentlest is preferred.
      w = turns[k] / std::max(std::fabs(s), kMinSlope);
    }
    // Compacts in place: kept never passes k, so no entry is overwritten before it is read.
    cells[kept] = cells[k];
    weights[kept] = w;
    sum += w;
    ++kept;
  }
  for (std::size_t k = 0; k < kept; ++k) weights[k] /= sum;
  return static_cast<int>(kept);
}

bool Domain::findSteepestPath(const ChannelSegmentGrid* pairs, ChannelPointLocator locate,
                              DistributionGenerator& uniform, int a, int b, int c, int d,
                              ChannelPoint*& hit, std::vector<PathCell>& route, PathStatus& status,
                              double tolerance, bool upstream) const {
  // Outputs are reset before the first return, so results of an earlier search cannot be taken for
  // this one.
  route.clear();
  status = QX_PATH_UNKNOWN;
  hit = nullptr;
  const bool debug = _tracer != nullptr && _tracer->isDebugChannel();
  const double wStart = routeWater(a, b);
  const double wSecond = routeWater(c, d);
  const double eStart = getExtrapolatedErodibility(a, b);
  const double eSecond = getExtrapolatedErodibility(c, d);
  if (debug) {
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 "     Start point ("
                     << a << ", " << b << ") :"
                     << " true_topo_prev = " << wStart << " true_topo_cur = " << wSecond
                     << " true_erod_prev = " << eStart << " true_erod_cur = " << eSecond);
  }
  // (a, b) gives the incoming direction and (c, d) is the first cell stored. The starting pair is
  // allowed twice the jump accepted between later cells.
  if (!(eStart > 0.0) || !(eSecond > 0.0) || std::fabs(wSecond - wStart) > 2.0 * tolerance) {
    status = QX_PATH_TOO_SHORT;
    return false;
  }

  const int mx = _marginX;
  const int my = _marginY;
  // The visited grid covers the block plus its margins, the same layout as pairs, so one shifted
  // index serves both.
  const std::int64_t gnx = static_cast<std::int64_t>(_nx) + 2 * static_cast<std::int64_t>(mx);
  const std::int64_t gny = static_cast<std::int64_t>(_ny) + 2 * static_cast<std::int64_t>(my);
  if (pairs != nullptr) {
    QX_CHECK(pairs->getNx() == gnx && pairs->getNy() == gny);
    QX_CHECK(locate != nullptr);
  }
  std::vector<std::uint8_t> visited(static_cast<std::size_t>(gnx * gny), 0);
  const auto isVisited = [&](std::int64_t gi, std::int64_t gj) {
    return gi >= 0 && gi < gnx && gj >= 0 && gj < gny &&
           visited[static_cast<std::size_t>(gi + gj * gnx)] != 0;
  };
  const SearchBounds bi = searchBounds(_nx, mx);
  const SearchBounds bj = searchBounds(_ny, my);
  // Outside the visited grid nothing stops a cycle; no route can be longer than its area.
  const std::size_t maxCells =
      static_cast<std::size_t>((bi.high - bi.low + 1) * (bj.high - bj.low + 1));

  // Best altered elevation reached so far: the highest when going upstream, the lowest when going
  // downstream.
  double extreme = routeAltered(a, b);
  double wPrev = wStart;
  IPos prev{a, b};
  IPos cur{c, d};
  std::array<IPos, 8> cells{};
  std::array<double, 8> weights{};
  for (;;) {
    // Tested before the cell is recorded, so the cell that ends the walk is not in the route yet;
    // it is appended after the final checks.
    if (cur.x <= bi.low || cur.x >= bi.high || cur.y <= bj.low || cur.y >= bj.high ||
        hasPassedMargin(cur.x, cur.y, upstream))
      break;
    if (route.size() >= maxCells) {
      status = QX_PATH_INCOMPLETE;
      return false;
    }
    const double wCur = routeWater(cur.x, cur.y);
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "     Current point ("
                       << cur.x << ", " << cur.y << ") : "
                       << " true_topo_prev = " << wPrev << " true_topo_cur = " << wCur
                       << " true_erod_prev = " << eStart << " true_erod_cur = " << eSecond);
    }
    if (cur.x >= -mx && cur.x < _nx + mx && cur.y >= -my && cur.y < _ny + my) {
      const std::int64_t gi = static_cast<std::int64_t>(cur.x) + mx;
      const std::int64_t gj = static_cast<std::int64_t>(cur.y) + my;
      const std::int64_t pi = static_cast<std::int64_t>(prev.x) + mx;
      const std::int64_t pj = static_cast<std::int64_t>(prev.y) + my;
      int around = 0;
      const std::int64_t ni[4] = {gi - 1, gi, gi + 1, gi};
      const std::int64_t nj[4] = {gj, gj - 1, gj, gj + 1};
      for (int k = 0; k < 4; ++k) {
        // Skips neighbours in the previous cell's row or column. After a step along +x this leaves
        // the two side cells, after a diagonal step the two cells ahead; if both are visited, the
        // route is squeezing through itself.
        if (ni[k] == pi || nj[k] == pj) continue;
        if (isVisited(ni[k], nj[k])) ++around;
      }
      if (isVisited(gi, gj) || around >= 2) {
        status = route.size() >= 2 ? QX_PATH_SELF_INTERSECTION : QX_PATH_TOO_SHORT;
        return false;
      }
      if (pairs != nullptr) {
        ChannelPoint* met = pairs->at(static_cast<int>(gi), static_cast<int>(gj));
        if (met != nullptr) {
          if (route.size() < 2) {
            status = QX_PATH_TOO_SHORT;
            return false;
          }
          // The hit and the cutoff status are set even when the met point lies off the wrong end
          // of the grid and the result is false, so the status alone does not mean success. The
          // meeting cell is not added to the route.
          hit = met;
          status = QX_PATH_CUTOFF;
          const Point2D p = locate(met);
          return upstream ? !isDownstreamOfGrid(p) : !isUpstreamOfGrid(p);
        }
      }
      // Marked after the tests above, or the cell would be found to cross itself.
      visited[static_cast<std::size_t>(gi + gj * gnx)] = 1;
    }
    route.push_back({cur.x, cur.y, wCur});

    const double aCur = routeAltered(cur.x, cur.y);
    bool leaving = true;
    // Going downstream with extreme = 12, a cell at 11.8 sets a new extreme and must go lower
    // still; one at 12.3 is in a depression and may leave it in the direction of travel.
    if (upstream ? aCur > extreme : aCur < extreme) {
      extreme = aCur;
      leaving = false;
    }
    if (leaving && debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   (upstream ? "     Leaving bump (" : "     Leaving depression (")
                       << aCur << (upstream ? " < " : " > ") << extreme << ") at i,j = " << cur.x
                       << "," << cur.y);
    }
    int n =
        findRouteCandidates(cur, wCur, aCur, prev, leaving, upstream, tolerance, cells, weights);
    // No neighbour improves on this cell, so elevation is given up in favour of direction before
    // the search is declared trapped.
    if (n == 0 && !leaving)
      n = findRouteCandidates(cur, wCur, aCur, prev, true, upstream, tolerance, cells, weights);
    if (n == 0) {
      status = QX_PATH_DEPRESSION_TRAP;
      return false;
    }
    std::size_t chosen = 0;
    if (n > 1) {
      // A number is drawn just when there is a choice. Drawing at other times would shift the
      // random sequence and change later routes for the same seed.
      const double u = uniform.draw();
      const std::size_t last = static_cast<std::size_t>(n) - 1;
      double cumulated = 0.0;
      // The last cell is the default, which absorbs rounding in the cumulated shares. With shares
      // 0.2, 0.5, 0.3 and u = 0.6, the sums 0.2 and 0.7 select the second.
      chosen = last;
      for (std::size_t k = 0; k < last; ++k) {
        cumulated += weights[k];
        if (cumulated >= u) {
          chosen = k;
          break;
        }
      }
    }
    prev = cur;
    wPrev = wCur;
    cur = cells[chosen];
  }

  if (route.empty()) {
    status = QX_PATH_TOO_SHORT;
    return false;
  }
  const Point2D end(cur.x * _dx, cur.y * _dy);
  // The walk ended behind the grid relative to its direction. This comes before the search-area
  // test so that such a route is reported as an exit.
  if (upstream ? isDownstreamOfGrid(end) : isUpstreamOfGrid(end)) {
    status = QX_PATH_EXIT;
    return false;
  }
  // A route that stopped on the bound of the search area has not reached the far side.
  if (!hasPassedMargin(cur.x, cur.y, upstream)) {
    status = QX_PATH_OUTSIDE;
    return false;
  }
  const double wEnd = routeWater(cur.x, cur.y);
  route.push_back({cur.x, cur.y, wEnd});
  if (debug) {
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 "     Current point (" << cur.x << ", " << cur.y << ") : "
                                        << "true_topo = " << wEnd);
  }
  status = QX_PATH_OK;
  return true;
}
