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
  const bool debug = _tracer != nullptr && _tracer->isDebugAvulsion();
  if (debug) {
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 "   Attempt for Levee Breach Iter " << _iteration << " #" << n << " at point "
                                                     << *P << " with normal " << P->getNormal());
  }

  // The outer bank and the cells at and beyond it.
  const bool right = v < 0.0;
  const Point2D bank = right ? _ch->rightBankPoint(*P) : _ch->leftBankPoint(*P);
  Vector2D step = bank - p;
  step.normalize();
  step *= _domain->getCellDiagonal();
  Point2D g(bank);
  _domain->localToGrid(g, false);
  Point2D cell(bank);
  _domain->localToGrid(cell, true);
  const int ci = checkedIndex(cell.get_abscissa());
  const int cj = checkedIndex(cell.get_ordinate());
  Point2D beyondCell = _domain->cellToLocal(ci, cj) + step;
  _domain->localToGrid(beyondCell, true);
  const int bi = checkedIndex(beyondCell.get_abscissa());
  const int bj = checkedIndex(beyondCell.get_ordinate());

  // The levee test on the water surfaces.
  const auto surface = [this](int i, int j) {
    return _domain->getExtrapolatedElevation(true, true, i, j, QX_UNDEF_INT, QX_UNDEF_INT, false);
  };
  const double zc = P->getZ();
  const double zb = bilinearAt(g, surface);
  const double zcell = surface(ci, cj);
  const double zbeyond = surface(bi, bj);
  const double rise = kLeveeDepthFraction * getCurrentMaxDepth();
  const char* bankName = right ? "right" : "left";
  if (zb > zc + rise || zcell > zc + rise || zbeyond > zb - kFallTolerance ||
      zbeyond > zcell - kFallTolerance) {
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "     No Levee Breach at " << bankName << " bank point [" << bank << "] : ");
      traceMessage(
          _tracer, QX_LEVEL_DEBUG,
          "       The levee is too high (" << zc << " ~> " << zb << " ~> " << zbeyond << ")");
    }
    return false;
  }
  if (debug) {
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 "     Possible Levee Breach at " << bankName << " bank point [" << bank << "] : ");
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 "       The levee is Ok (" << zc << " ~> " << zb << " ~> " << zbeyond << ")");
  }

  if (forced) {
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "     Forced Levee Breach at point: No toss on erodibility and velocity.");
    }
  } else {
    for (const Well* well : _ch->getWells()) {
      if (well->channelPointScore(*P) < 1.0) {
        if (debug) {
          traceMessage(_tracer, QX_LEVEL_DEBUG,
                       "     No Levee Breach at point: Repulsive well too close.");
        }
        return false;
      }
    }
    // An all-zero erodibility map gives a coefficient of 0: the bank erodes nothing then.
    const double coefficient = _domain->getErodibilityCoefficient();
    const double e =
        bilinearAt(g, [this](int i, int j) { return _domain->getExtrapolatedErodibility(i, j); });
    const double erod = coefficient != 0.0 ? e / coefficient : 0.0;
    const double a = std::fabs(v);
    const double ratio = a / (_ch->getVelocity() + a);
    UniformDistributionGenerator& toss = _breachDraws[kBreachToss];
    bool passed = false;
    if (erod > toss.draw()) passed = ratio > toss.draw();
    if (!passed) {
      if (debug) {
        traceMessage(_tracer, QX_LEVEL_DEBUG,
                     "     No Levee Breach at point: Toss on erodibility or velocity.");
      }
      return false;
    }
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "     Possible Levee Breach at point: Toss on erodibility and velocity OK.");
    }
  }

  // The route down the floodplain from the bank.
  ChannelPoint* join = nullptr;
  PathStatus status = QX_PATH_UNKNOWN;
  PointChain route;
  {
    const ChannelPairGrid pairs = buildPairGrid(*_ch);
    route = buildSteepestRoute(bank, Point2D(ci, cj), Point2D(bi, bj), join, status, &pairs, false);
  }
  if (!route) {
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "     Local Avulsion Failure: " << Domain::getPathStatusText(status));
    }
    return false;
  }
  if (debug) {
    traceMessage(_tracer, QX_LEVEL_DEBUG,
                 "     Local Avulsion Attempt: " << Domain::getPathStatusText(status));
  }

  const double hw = _ch->getHalfWidth();
  if (join != nullptr && join != _ch->getLast()) {
    if (join == P || join == P->getPrev() || join == P->getNext()) {
      if (debug) {
        traceMessage(_tracer, QX_LEVEL_DEBUG,
                     "   Local Avulsion Failure: Cutoff near levee breach point");
      }
      return false;
    }
    if (Channel::countPoints(join, P) > 0) {
      if (debug)
        traceMessage(_tracer, QX_LEVEL_DEBUG, "   Local Avulsion Failure: Upstream cutoff");
      return false;
    }
    if (position(*join).distance(p) < QX_CHUTE_CUTOFF_DISTANCE * hw) {
      joinNewRoute(_ch.get(), std::move(route), candidates, join);
      traceMessage(_tracer, QX_LEVEL_INFO, "   Local Avulsion Success - Chute cutoff (no splay)");
      ++_nbChuteCutoffs;
      return true;
    }
  }
  if (Channel::countPoints(route.get(), nullptr) < kMinRoutePoints) return false;

  if (!noSplay &&
      !depositBreachSplays(*P, join, position(*route), bank - p, prob1, prob2, forced)) {
    return false;
  }

  // The avulsion, weighed by the slopes of the route and of the channel it leaves.
  const double e = slopeRatio(*P, join != nullptr ? join : _ch->getLast(), route.get());
  if (!forced && !(_breachDraws[kAvulsionToss].draw() > e)) {
    if (debug) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "   Local Avulsion Success - No new path downstream : Slope ratio too high");
    }
    return false;
  }
  if (join == nullptr) {
    traceMessage(_tracer, QX_LEVEL_INFO, "   Local Avulsion Success - New path downstream");
    _ch->fillDownstreamReach(P, *_domain, *_massBalance, _iteration,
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
  return true;
}

bool Network::depositBreachSplays(const ChannelPoint& P, const ChannelPoint* join,
                                  const Point2D& start, const Vector2D& axis, double prob1,
                                  double prob2, bool forced) {
  const bool debug = _tracer != nullptr && _tracer->isDebugAvulsion();
  const bool grow = forced || _breachDraws[kGrowToss].draw() > 1.0 - prob1;
  const double hw = _ch->getHalfWidth();
  const double depth = _ch->getDepth();
  const double zP = P.getZ();

  if (debug) traceMessage(_tracer, QX_LEVEL_DEBUG, "   Crevasse Splay Type I");
  const double thickness = depth * _breachDraws[kTypeOneThickness].draw();
  double length = _breachDraws[kTypeOneLength].draw() * hw;
  if (join != nullptr)
    length = std::min(length, position(*join).distance(start) / kTypeTwoMaxStretch);
  const double aspect = 1.0 / _breachDraws[kTypeOneAspect].draw();
  {
    Splay one(_calculator, _seedGenerator, start, axis, length, aspect, zP - P.getLastRaise(),
              thickness, kTypeOneWidest, _ch->getWidth() / length, 0.0, 1.0);
    one.setGradation(kTypeOneCoarsest, kTypeOneFinest, kHalfLevel);
    one.deposit(*_domain, *_massBalance, _iteration, QX_FACIES_CSI);
  }
  if (!grow) {
    if (debug) traceMessage(_tracer, QX_LEVEL_DEBUG, "   No Splay II evaluation : User toss");
    return false;
  }

  if (debug) traceMessage(_tracer, QX_LEVEL_DEBUG, "   Crevasse Splay Type II");
  const double longer = length * _breachDraws[kTypeTwoLength].draw();
  const double wider = _breachDraws[kTypeTwoAspect].draw();
  Splay two(_calculator, _seedGenerator, start, axis, longer, wider, zP, kTypeTwoThickness * depth,
            kTypeTwoWidest, kTypeTwoApexWidth * hw / longer, 0.0, 1.0);
  two.setGradation(kTypeTwoCoarsest, kTypeTwoFinest, kHalfLevel);
  two.deposit(*_domain, *_massBalance, _iteration, QX_FACIES_CSII);
  two.depositChannels(*_domain, *_massBalance, _iteration, _ch->getInitialFlow(), _ch->getSlope(),
                      _ch->getFrictionCoefficient(), _ch->getWidth(), prob2);
  return true;
}

double Network::slopeRatio(const ChannelPoint& P, const ChannelPoint* end,
                           const ChannelPoint* route) const {
  const double xEnd = (_domain->getNx() - 1) * _domain->getDx();
  if (!(P.getX() < xEnd) || &P == end) {
    if (_tracer != nullptr && _tracer->isDebugAvulsion()) {
      traceMessage(_tracer, QX_LEVEL_DEBUG,
                   "   Slope ratio at maximal value - Centerline breach point out of the domain!");
    }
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
