#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/network/Network.h"
#include "kernel/network/Splay.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/Well.h"

namespace {

// The uses of the eight breach generators.
constexpr std::size_t kTypeOneThickness = 0;  // U(0, 1)
constexpr std::size_t kTypeOneLength = 1;     // U(10, 15)
constexpr std::size_t kTypeTwoLength = 2;     // U(1, 1.3)
constexpr std::size_t kTypeOneAspect = 3;     // U(3, 4), inverted
constexpr std::size_t kTypeTwoAspect = 4;     // U(0.5, 1.5)
constexpr std::size_t kBreachToss = 5;        // U(0, 1)
constexpr std::size_t kGrowToss = 6;          // U(0, 1)
constexpr std::size_t kAvulsionToss = 7;      // U(0, 1)
// The type II lobe is at most this much longer than the type I one, which a join point
// limits accordingly.
constexpr double kTypeTwoMaxStretch = 1.3;
// The avulsion toss's upper bound: a slope ratio of 1 is never beaten.
constexpr double kMaxSlopeRatio = 1.0;
// A levee stands too high when the bank rises above the channel axis by a fifth of the
// maximum depth, or when the ground behind it does not fall away.
constexpr double kLeveeDepthFraction = 0.2;
constexpr double kFallTolerance = 1e-6;
// Fill of the channel downstream of an avulsion and of a reach a joining route cuts off.
constexpr double kAbandonedFill = 0.005;
constexpr double kJoinedReachFill = 0.05;
constexpr double kNoFill = -1.0;
// The lobes' settings.
constexpr double kTypeOneWidest = 0.7;
constexpr double kTypeTwoWidest = 0.6;
constexpr double kTypeTwoThickness = 0.1;  // of the channel's mean depth
constexpr double kTypeTwoApexWidth = 4.0;  // half-widths
constexpr std::uint8_t kTypeOneCoarsest = 11;
constexpr std::uint8_t kTypeOneFinest = 8;
constexpr std::uint8_t kTypeTwoCoarsest = 8;
constexpr std::uint8_t kTypeTwoFinest = 5;
constexpr double kHalfLevel = 0.5;
// A kept route holds the bank point and at least two cells.
constexpr int kMinRoutePoints = 3;

Point2D position(const ChannelPoint& p) {
  return Point2D(p.getX(), p.getY());
}

int checkedIndex(double v) {
  int out = 0;
  QX_CHECK(ondal::toIntChecked(v, out));
  return out;
}

// The value read at the four nodes around grid coordinates g, blended bilinearly.
template <class Read>
double bilinearAt(const Point2D& g, const Read& read) {
  const double fi = std::floor(g.get_abscissa());
  const double fj = std::floor(g.get_ordinate());
  const int i = checkedIndex(fi);
  const int j = checkedIndex(fj);
  // The node beyond must be an int too.
  checkedIndex(fi + 1.0);
  checkedIndex(fj + 1.0);
  return ondal::bilinear(g.get_abscissa() - fi, g.get_ordinate() - fj, read(i, j), read(i + 1, j),
                         read(i, j + 1), read(i + 1, j + 1));
}

}  // namespace

// The debug traces of a levee breach, written only while the tracer's avulsion flag is on.
class Network::BreachTrace {
 public:
  explicit BreachTrace(iTracer* tracer)
      : _tracer(tracer != nullptr && tracer->isDebugAvulsion() ? tracer : nullptr) {}
  void line(const char* text) const {
    if (_tracer != nullptr) traceMessage(_tracer, QX_LEVEL_DEBUG, text);
  }
  void attempt(std::uint32_t iteration, int n, const ChannelPoint& P) const {
    if (_tracer == nullptr) return;
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 "   Attempt for Levee Breach Iter " << iteration << " #" << n << " at point " << P
                                                     << " with normal " << P.getNormal());
  }
  void levee(bool low, bool right, const Point2D& bank, double zc, double zb,
             double zbeyond) const {
    if (_tracer == nullptr) return;
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 (low ? "     Possible Levee Breach at " : "     No Levee Breach at ")
                     << (right ? "right" : "left") << " bank point [" << bank << "] : ");
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 (low ? "       The levee is Ok (" : "       The levee is too high (")
                     << zc << " ~> " << zb << " ~> " << zbeyond << ")");
  }
  void status(const char* text, PathStatus status) const {
    if (_tracer != nullptr)
      traceMessage(_tracer, QX_LEVEL_DEBUG, text << Domain::getPathStatusText(status));
  }

 private:
  iTracer* _tracer;  // null while the traces are off
};

// Where a breach would cut the bank: the bank point, its grid coordinates, the cell at the
// bank and the cell one diagonal beyond it.
struct Network::BreachSite {
  bool right = false;  // the right bank, for a negative perturbation
  Point2D bank;
  Point2D grid;
  int ci = 0;
  int cj = 0;
  int bi = 0;
  int bj = 0;
};

void Network::tryLeveeBreach(bool noSplay, double prob1, double prob2, bool forced) {
  if (!_ch) return;
  bool changed = false;
  updateAlteredTopography();
  BreachCandidates candidates;
  _ch->findVelocityPerturbationExtrema(candidates);
  if (_tracer != nullptr && _tracer->isDebugAvulsion())
    printMaxima(candidates, "Maximum velocity perturbation :");
  for (int n = 1; !candidates.empty(); ++n) {
    if (attemptLeveeBreach(candidates, n, noSplay, prob1, prob2, forced)) changed = true;
    // Also after a join: the first candidate beyond the join goes untried, as it always has,
    // so that the draws keep their order.
    if (!candidates.empty()) candidates.erase(candidates.begin());
  }
  if (changed) refreshChannel();
}

bool Network::attemptLeveeBreach(BreachCandidates& candidates, int n, bool noSplay, double prob1,
                                 double prob2, bool forced) {
  const double v = candidates.front().first;
  ChannelPoint* const P = candidates.front().second;
  const Point2D p = position(*P);
  if (_domain->isUpstreamOfGrid(p) || _domain->isDownstreamOfGrid(p)) return false;
  const BreachTrace trace(_tracer);
  trace.attempt(_iteration, n, *P);
  const BreachSite site = breachSite(*P, v);
  if (!isLeveeLow(*P, site, trace)) return false;
  if (forced) {
    trace.line("     Forced Levee Breach at point: No toss on erodibility and velocity.");
  } else if (!breachesBank(*P, v, site, trace)) {
    return false;
  }

  // The route down the floodplain from the bank.
  ChannelPoint* join = nullptr;
  PathStatus status = QX_PATH_UNKNOWN;
  PointChain route;
  {
    const ChannelSegmentGrid pairs = buildSegmentGrid(*_ch);
    route = buildSteepestRoute(site.bank, Point2D(site.ci, site.cj), Point2D(site.bi, site.bj),
                               join, status, &pairs, false);
  }
  if (!route) {
    trace.status("     Local Avulsion Failure: ", status);
    return false;
  }
  trace.status("     Local Avulsion Attempt: ", status);

  if (join != nullptr && join != _ch->getLast()) {
    if (join == P || join == P->getPrev() || join == P->getNext()) {
      trace.line("   Local Avulsion Failure: Cutoff near levee breach point");
      return false;
    }
    if (Channel::countPoints(join, P) > 0) {
      trace.line("   Local Avulsion Failure: Upstream cutoff");
      return false;
    }
    if (position(*join).distance(p) < QX_CHUTE_CUTOFF_DISTANCE * _ch->getHalfWidth()) {
      joinNewRoute(_ch.get(), std::move(route), candidates, join);
      traceMessage(_tracer, QX_LEVEL_INFO, "   Local Avulsion Success - Chute cutoff (no splay)");
      ++_nbChuteCutoffs;
      return true;
    }
  }
  if (Channel::countPoints(route.get(), nullptr) < kMinRoutePoints) return false;

  if (!noSplay &&
      !depositBreachSplays(*P, join, position(*route), site.bank - p, prob1, prob2, forced)) {
    return false;
  }

  // The avulsion, weighed by the slopes of the route and of the channel it leaves.
  const double e = slopeRatio(*P, join != nullptr ? join : _ch->getLast(), route.get());
  if (!forced && !(_breachDraws[kAvulsionToss].draw() > e)) {
    trace.line("   Local Avulsion Success - No new path downstream : Slope ratio too high");
    return false;
  }
  avulse(candidates, std::move(route), join);
  return true;
}

Network::BreachSite Network::breachSite(const ChannelPoint& P, double v) const {
  BreachSite site;
  site.right = v < 0.0;
  site.bank = site.right ? _ch->rightBankPoint(P) : _ch->leftBankPoint(P);
  Vector2D step = site.bank - position(P);
  step.normalize();
  step *= _domain->getCellDiagonal();
  site.grid = site.bank;
  _domain->localToGrid(site.grid, false);
  Point2D cell(site.bank);
  _domain->localToGrid(cell, true);
  site.ci = checkedIndex(cell.get_abscissa());
  site.cj = checkedIndex(cell.get_ordinate());
  Point2D beyondCell = _domain->cellToLocal(site.ci, site.cj) + step;
  _domain->localToGrid(beyondCell, true);
  site.bi = checkedIndex(beyondCell.get_abscissa());
  site.bj = checkedIndex(beyondCell.get_ordinate());
  return site;
}

bool Network::isLeveeLow(const ChannelPoint& P, const BreachSite& site,
                         const BreachTrace& trace) const {
  const auto surface = [this](int i, int j) {
    return _domain->getExtrapolatedElevation(true, true, i, j, QX_UNDEF_INT, QX_UNDEF_INT, false);
  };
  const double zc = P.getZ();
  const double zb = bilinearAt(site.grid, surface);
  const double zcell = surface(site.ci, site.cj);
  const double zbeyond = surface(site.bi, site.bj);
  const double rise = kLeveeDepthFraction * getCurrentMaxDepth();
  const bool low = !(zb > zc + rise || zcell > zc + rise || zbeyond > zb - kFallTolerance ||
                     zbeyond > zcell - kFallTolerance);
  trace.levee(low, site.right, site.bank, zc, zb, zbeyond);
  return low;
}

bool Network::breachesBank(const ChannelPoint& P, double v, const BreachSite& site,
                           const BreachTrace& trace) {
  for (const Well* well : _ch->getWells()) {
    if (well->channelPointScore(P) < 1.0) {
      trace.line("     No Levee Breach at point: Repulsive well too close.");
      return false;
    }
  }
  // An all-zero erodibility map gives a coefficient of 0: the bank erodes nothing then.
  const double coefficient = _domain->getErodibilityCoefficient();
  const double e = bilinearAt(
      site.grid, [this](int i, int j) { return _domain->getExtrapolatedErodibility(i, j); });
  const double erod = coefficient != 0.0 ? e / coefficient : 0.0;
  const double a = std::fabs(v);
  const double ratio = a / (_ch->getVelocity() + a);
  // The second toss is drawn only when the first one passed.
  UniformDistributionGenerator& toss = _breachDraws[kBreachToss];
  bool passed = false;
  if (erod > toss.draw()) passed = ratio > toss.draw();
  if (!passed) {
    trace.line("     No Levee Breach at point: Toss on erodibility or velocity.");
    return false;
  }
  trace.line("     Possible Levee Breach at point: Toss on erodibility and velocity OK.");
  return true;
}

void Network::avulse(BreachCandidates& candidates, PointChain route, ChannelPoint* join) {
  if (join == nullptr) {
    traceMessage(_tracer, QX_LEVEL_INFO, "   Local Avulsion Success - New path downstream");
    _ch->fillDownstreamReach(candidates.front().second, *_domain, *_massBalance, _iteration,
                             _parameters->isNoChannelFilling() ? kNoFill : kAbandonedFill);
    _ch->appendPoints(std::move(route));
    candidates.clear();
  } else {
    traceMessage(_tracer, QX_LEVEL_INFO,
                 "   Local Avulsion Success - New path joining current channel");
    joinNewRoute(_ch.get(), std::move(route), candidates, join);
  }
  ++_nbAvulsions;
  _nbCutoffsSum += _nbCutoffsSinceAvulsion;
  _nbCutoffsSinceAvulsion = 0;
  _lastAvulsion = _iteration;
}

bool Network::depositBreachSplays(const ChannelPoint& P, const ChannelPoint* join,
                                  const Point2D& start, const Vector2D& axis, double prob1,
                                  double prob2, bool forced) {
  const BreachTrace trace(_tracer);
  const bool grow = forced || _breachDraws[kGrowToss].draw() > 1.0 - prob1;
  const double hw = _ch->getHalfWidth();
  const double depth = _ch->getDepth();
  const double zP = P.getZ();

  trace.line("   Crevasse Splay Type I");
  const double thickness = depth * _breachDraws[kTypeOneThickness].draw();
  double length = _breachDraws[kTypeOneLength].draw() * hw;
  if (join != nullptr)
    length = std::min(length, position(*join).distance(start) / kTypeTwoMaxStretch);
  const double aspect = 1.0 / _breachDraws[kTypeOneAspect].draw();
  {
    SplayShape shape;
    shape.length = length;
    shape.aspect = aspect;
    shape.top = zP - P.getLastRaise();
    shape.thickness = thickness;
    shape.widestAt = kTypeOneWidest;
    shape.apexWidth = _ch->getWidth() / length;
    Splay one(_calculator, _seedGenerator, start, axis, shape);
    one.setGradation(kTypeOneCoarsest, kTypeOneFinest, kHalfLevel);
    one.deposit(*_domain, *_massBalance, _iteration, QX_FACIES_CSI);
  }
  if (!grow) {
    trace.line("   No Splay II evaluation : User toss");
    return false;
  }

  trace.line("   Crevasse Splay Type II");
  const double longer = length * _breachDraws[kTypeTwoLength].draw();
  const double wider = _breachDraws[kTypeTwoAspect].draw();
  SplayShape shape;
  shape.length = longer;
  shape.aspect = wider;
  shape.top = zP;
  shape.thickness = kTypeTwoThickness * depth;
  shape.widestAt = kTypeTwoWidest;
  shape.apexWidth = kTypeTwoApexWidth * hw / longer;
  Splay two(_calculator, _seedGenerator, start, axis, shape);
  two.setGradation(kTypeTwoCoarsest, kTypeTwoFinest, kHalfLevel);
  two.deposit(*_domain, *_massBalance, _iteration, QX_FACIES_CSII);
  SplayFeeder feeder;
  feeder.discharge = _ch->getInitialFlow();
  feeder.slope = _ch->getSlope();
  feeder.friction = _ch->getFrictionCoefficient();
  feeder.width = _ch->getWidth();
  two.depositChannels(*_domain, *_massBalance, _iteration, feeder, prob2);
  return true;
}

double Network::slopeRatio(const ChannelPoint& P, const ChannelPoint* end,
                           const ChannelPoint* route) const {
  const double xEnd = (_domain->getNx() - 1) * _domain->getDx();
  if (!(P.getX() < xEnd) || &P == end) {
    BreachTrace(_tracer).line(
        "   Slope ratio at maximal value - Centerline breach point out of the domain!");
    return kMaxSlopeRatio;
  }
  // Down the channel to the end, or to the first point at or beyond the last node column.
  double s = 0.0;
  const ChannelPoint* w = &P;
  for (const ChannelPoint* q = P.getNext(); q != nullptr; q = q->getNext()) {
    s += position(*q).distance(position(*w));
    w = q;
    if (q == end || q->getX() >= xEnd) break;
  }
  // Down the route from the breach, as far along x as the channel's point.
  double sr = position(P).distance(position(*route));
  const ChannelPoint* r = route;
  while (r->getX() < w->getX() && r->getNext() != nullptr) {
    sr += position(*r->getNext()).distance(position(*r));
    r = r->getNext();
  }
  const double sx = _domain->getSlopeX();
  const double sy = _domain->getSlopeY();
  const double zP = P.getZ();
  const double s1 =
      (zP - w->getZ() + sx * (w->getX() - P.getX()) + sy * (w->getY() - P.getY())) / s;
  const double s2 =
      (zP - r->getZ() + sx * (r->getX() - P.getX()) + sy * (r->getY() - P.getY())) / sr;
  return s1 / (s1 + s2);
}

void Network::joinNewRoute(Channel* channel, PointChain route, BreachCandidates& candidates,
                           ChannelPoint* join) {
  QX_CHECK(join != NULL);
  QX_CHECK(channel != NULL);
  QX_CHECK(!candidates.empty());
  ChannelPoint* const P = candidates.front().second;
  // The join lies downstream of P, so the tail is a channel of its own.
  const std::unique_ptr<Channel> tail = channel->splitAt(join);
  QX_CHECK(tail != nullptr);
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                  [P](const std::pair<double, ChannelPoint*>& c) {
                                    return Channel::countPoints(P, c.second) > 0;
                                  }),
                   candidates.end());
  // The reach from P to the point before the join is filled, then P and that point go too:
  // the route, which starts at P's bank, replaces them.
  ChannelPoint* const last = channel->getLast();
  if (last != P)
    channel->fillCutoffReach(P, last, *_domain, *_massBalance, _iteration, kJoinedReachFill);
  channel->removeReach(P, last);
  channel->appendPoints(std::move(route));
  channel->appendChannel(tail.get());
}
