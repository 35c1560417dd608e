// One migration step of a channel: its hydraulics, the curvature and velocity perturbation
// of every point, the displacement of the points and the wells that draw or repel them.
// Every pass walks the chain once, so that a step costs time linear in its points.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/foundations/Check.h"
#include "kernel/grids/IPos.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/wells/Well.h"

namespace {

// Points between the one whose bank column migrate finds and asks of the cache and the one
// it moves: enough for the memory to answer at 20,000 points (4 and 16 did no better).
constexpr std::size_t QX_BANK_LOOKAHEAD = 8;

// The sign rules of the migration count 0 as positive.
double signOf(double v) {
  return v >= 0 ? 1.0 : -1.0;
}

double perturbation(const ChannelPoint* p) {
  return p->getFlow().getVelocityPerturbation();
}

// Signed curvature at b of the circle through a, b and c: negative for a left turn, 0 when
// the three are collinear within 1e-6. Computed about b, whose translation leaves the
// circle unchanged and keeps the squares of far coordinates out of the sums.
double circleCurvature(const Point2D& a, const Point2D& b, const Point2D& c) {
  const double ax = a.get_abscissa() - b.get_abscissa();
  const double ay = a.get_ordinate() - b.get_ordinate();
  const double cx = c.get_abscissa() - b.get_abscissa();
  const double cy = c.get_ordinate() - b.get_ordinate();
  const double h = ay * cx - ax * cy;  // (b - a) x (c - b)
  if (std::fabs(h) < QX_EPSILON) return 0.0;
  const double a2 = ax * ax + ay * ay;
  const double c2 = cx * cx + cy * cy;
  const double ox = (c2 * ay - a2 * cy) / (2.0 * h);
  const double oy = (a2 * cx - c2 * ax) / (2.0 * h);
  const double lr = std::sqrt(ox * ox + oy * oy);
  QX_CHECK(lr > 0.);
  return h > 0 ? -1.0 / lr : 1.0 / lr;
}

}  // namespace

double Channel::getMeanVelocityPerturbation() const {
  if (_meanVelocityPerturbation != QX_UNDEF_REAL) return _meanVelocityPerturbation;
  // The measure resamples the chain and sets the points' curvatures and perturbations: on a
  // copy, since the next step reads them.
  Channel copy(_calculator, *this, true);
  copy.computeVelocityPerturbation();
  return copy._meanVelocityPerturbation;
}

int Channel::computeVelocityPerturbation() {
  markMoved();
  checkThreePoints();
  QX_CHECK(_hmean < QX_MAX_REAL_VALUE && _hmean > QX_MIN_REAL_VALUE);
  resample();
  computeCurvatures(_calculator->getParameters()->getCurvaturePointsNumber());
  return propagateVelocityPerturbation();
}

void Channel::updateHydraulics() {
  markMoved();
  checkThreePoints();
  QX_CHECK(_hmean < QX_MAX_REAL_VALUE && _hmean > QX_MIN_REAL_VALUE);
  if (_meanVelocityPerturbation == QX_UNDEF_REAL) computeVelocityPerturbation();
  const double sinuosity = _calculator->getParameters()->getSinuosityInterval() != 0
                               ? meanderSinuosity(true)
                               : QX_UNDEF_REAL;
  _hmean = _calculator->depthForSinuosity(_initialMeanDepth, sinuosity);
  _velocity = _calculator->velocityForSinuosity(_initialVelocity, sinuosity);
  const double w = 2.0 * _halfWidth;
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    p->setLocalMeanDepth(_hmean);
    p->getFlow().update(w, _hmean, _velocity, p->getCurvature());
  }
}

void Channel::computeCurvatures(unsigned n) {
  markMoved();
  QX_CHECK(_nbPoints >= 3);
  const std::ptrdiff_t count = _nbPoints;
  const std::ptrdiff_t most = static_cast<std::ptrdiff_t>(n);
  auto halfWidthAt = [count, most](std::ptrdiff_t k) {
    return std::min(most, std::min(k, count - 1 - k));
  };
  // The window (back, mid, front) = (P(k - w), Pk, P(k + w)) slides along the chain; w
  // changes by at most one from a point to the next, so each end moves by 0, 1 or 2 points.
  ChannelPoint* mid = _first->getNext();
  std::ptrdiff_t w = halfWidthAt(1);
  ChannelPoint* back = w > 0 ? _first : mid;
  ChannelPoint* front = w > 0 ? mid->getNext() : mid;
  for (std::ptrdiff_t k = 1;; ++k) {
    mid->setCurvature(circleCurvature(*back, *mid, *front));
    if (k == count - 2) break;
    const std::ptrdiff_t next = halfWidthAt(k + 1);
    if (next > w) {
      front = front->getNext()->getNext();
    } else if (next == w) {
      back = back->getNext();
      front = front->getNext();
    } else {
      back = back->getNext()->getNext();
    }
    mid = mid->getNext();
    w = next;
  }
  // The last point first: with three points its formula reads the first point's former
  // curvature.
  ChannelPoint* beforeLast = _last->getPrev();
  _last->setCurvature(1.9 * beforeLast->getCurvature() - beforeLast->getPrev()->getCurvature());
  ChannelPoint* second = _first->getNext();
  _first->setCurvature(1.9 * second->getCurvature() - second->getNext()->getCurvature());
}

int Channel::propagateVelocityPerturbation() {
  markMoved();
  QX_CHECK(_nbPoints >= 3);
  // The upstream boundary takes the perturbation that the point before the last had,
  // turned to the first point's side unless the first point is nearly straight.
  const ChannelPoint* source = _last->getPrev();
  const double ks = source->getCurvature();
  const double k0 = _first->getCurvature();
  double u = perturbation(source);
  if (!(0.2 * std::fabs(ks) > std::fabs(k0))) u = u * signOf(ks) * signOf(k0);
  _first->getFlow().setVelocityPerturbation(u);

  double sum = std::fabs(u);
  double kPrev = k0;
  QX_int count = 1;
  QX_int refused = 0;
  for (ChannelPoint* p = _first->getNext(); p != nullptr; p = p->getNext()) {
    const std::array<double, 4>& c = p->getFlow().getPerturbationCoefficients();
    const double a = c[0];
    const double b = c[1];
    const double cc = c[2];
    const double d = c[3];
    const double ds = p->getDistPrev();
    const double kappa = p->getCurvature();
    // A is the flow's velocity: a flow the calculator refused has none, and would carry an
    // infinite or undefined perturbation into every point downstream.
    if (a > QX_EPSILON) {
      u = ((a - ds * b) * u + (ds * d - cc) * kPrev + cc * kappa) / a;
    } else {
      u = 0.0;
      ++refused;
    }
    p->getFlow().setVelocityPerturbation(u);
    sum += std::fabs(u);
    kPrev = kappa;
    ++count;
  }
  if (refused > 0)
    traceMessage(_tracer, QX_LEVEL_WARNING,
                 "propagateVelocityPerturbation : no flow velocity at "
                     << refused << " point(s), their velocity perturbation is set to 0");
  _meanVelocityPerturbation = sum / count;
  return count;
}

void Channel::migrate(const Domain& domain, double duration) {
  markMoved();
  QX_CHECK(_first != NULL);
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != _last);
  // smoothElevations, movePoints and updateExtent in one walk, so that a long chain goes
  // through the cache once: a point's smoothing reads its neighbours' elevations, which no
  // displacement changes, and its displacement reads its own smoothed elevation only.
  double before = 0.0;  // the previous point's elevation before smoothing
  // On a long chain the bank columns lie far apart in a block of many megabytes, and each
  // read would wait for the memory: a point's column is found QX_BANK_LOOKAHEAD points
  // ahead of its displacement and asked of the cache then. No point before it moves it.
  std::array<ChannelPoint::BankColumn, QX_BANK_LOOKAHEAD> banks;
  const ChannelPoint* ahead = _first;
  for (std::size_t k = 0; k < banks.size() && ahead != nullptr; ++k, ahead = ahead->getNext())
    banks[k] = bankOf(*ahead, domain);
  std::size_t slot = 0;
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    const ChannelPoint::BankColumn bank = banks[slot];
    if (ahead != nullptr) {
      banks[slot] = bankOf(*ahead, domain);
      if (banks[slot].column != nullptr) banks[slot].column->prefetchBank();
      ahead = ahead->getNext();
    }
    slot = slot + 1 == banks.size() ? 0 : slot + 1;
    const double own = p->get_elevation();
    const ChannelPoint* next = p->getNext();
    const double after = next != nullptr ? next->get_elevation() : 0.0;
    p->set_elevation(
        ChannelPoint::smoothedElevation(before, own, after, p == _first, next == nullptr));
    before = own;
    movePoint(p, domain, bank, duration);
    extendTo(*p);
  }
  markMeasuresStale();
}

void Channel::smoothElevations() {
  markMoved();
  QX_CHECK(_first != NULL);
  QX_CHECK(_last != NULL);
  QX_CHECK(_first != _last);
  ChannelPoint::smoothElevations(_first, _last);
}

void Channel::movePoints(const Domain& domain, double duration) {
  markMoved();
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) movePoint(p, domain, duration);
  updateExtent();
}

ChannelPoint::BankColumn Channel::bankOf(const ChannelPoint& p, const Domain& domain) const {
  const Vector2D& n = p.getNormal();
  const Vector2D direction = perturbation(&p) >= 0 ? n : Vector2D(-n);
  const Point2D& at = p;
  return ChannelPoint::bankColumn(domain, at + _halfWidth * direction, direction);
}

void Channel::movePoint(ChannelPoint* p, const Domain& domain, double duration) const {
  movePoint(p, domain, bankOf(*p, domain), duration);
}

void Channel::movePoint(ChannelPoint* p, const Domain& domain, const ChannelPoint::BankColumn& bank,
                        double duration) const {
  const double u = perturbation(p);
  const Vector2D& n = p->getNormal();
  const Point2D& at = *p;
  const double e = p->bankErodibility(domain, bank, p->getFlowMaxDepth());
  const QX_int kind = p->getWellKind();
  const double k = kind == 1 || kind == 2 ? p->getWellScore() : 1.0;
  const double step = k * e * duration * u;
  p->set_abscissa(at.get_abscissa() + step * n.get_abscissa());
  p->set_ordinate(at.get_ordinate() + step * n.get_ordinate());
}

void Channel::migrateConditional(const Domain& domain, double duration) {
  markMoved();
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) p->clearWell();
  smoothElevations();
  linkWells(domain);

  // One well per bend (a run of one perturbation sign): a repulsion beats an attraction,
  // the lower repulsion and the higher attraction win, the first point wins ties.
  double sign = signOf(perturbation(_first));
  ChannelPoint* kept = nullptr;
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) {
    if (perturbation(p) * sign < 0) {
      sign = -sign;
      kept = nullptr;
    }
    if (p->getWell() == nullptr) continue;
    if (kept == nullptr) {
      kept = p;
      continue;
    }
    const bool replaces = (p->getWellKind() == 2 && p->getWellScore() < kept->getWellScore()) ||
                          (p->getWellKind() == 1 && kept->getWellKind() == 1 &&
                           p->getWellScore() > kept->getWellScore());
    if (replaces) {
      kept->clearWell();
      kept = p;
    } else {
      p->clearWell();
    }
  }

  // Each kept well's kind and score over its bend, up to the points that do not move its way.
  for (ChannelPoint* q = _first; q != nullptr;) {
    if (q->getWellKind() == 0) {
      q = q->getNext();
      continue;
    }
    const double a = signOf(perturbation(q));
    const QX_int kind = q->getWellKind();
    const double score = q->getWellScore();
    for (ChannelPoint* p = q->getPrev(); p != nullptr && perturbation(p) * a > 0;
         p = p->getPrev()) {
      p->setWellKind(kind);
      p->setWellScore(score);
    }
    ChannelPoint* p = q->getNext();
    for (; p != nullptr && perturbation(p) * a > 0; p = p->getNext()) {
      p->setWellKind(kind);
      p->setWellScore(score);
    }
    q = p;
  }
  movePoints(domain, duration);
}

void Channel::linkWells(const Domain& domain) {
  const double c = domain.getFlowCosine();
  const double s = domain.getFlowSine();
  for (Well* w : _wells) {
    w->setChannelPoint(nullptr);
    // A single point has no direction to tell the sides by.
    if (_first == _last) continue;
    const Point2D& at = w->getPosition();
    ChannelPoint* nearest = _first;
    double best = _first->directionalDistance(at, c, s);
    for (ChannelPoint* p = _first->getNext(); p != nullptr; p = p->getNext()) {
      const double d = p->directionalDistance(at, c, s);
      if (d < best) {
        best = d;
        nearest = p;
      }
    }
    const Point2D& q = *nearest;
    const Point2D tangent = nearest->getPrev() != nullptr
                                ? q - static_cast<const Point2D&>(*nearest->getPrev())
                                : static_cast<const Point2D&>(*nearest->getNext()) - q;
    // On the side toward which the point moves, on the channel line, or the point still.
    if (cross(tangent, at - q) * perturbation(nearest) >= 0) w->setChannelPoint(nearest);
  }
}

void Channel::findVelocityPerturbationExtrema(
    std::vector<std::pair<double, ChannelPoint*>>& list) const {
  list.clear();
  if (_first == nullptr) return;
  for (ChannelPoint* p = _first->getNext(); p != nullptr && p != _last; p = p->getNext()) {
    const double u = perturbation(p);
    if ((u - perturbation(p->getNext())) * (u - perturbation(p->getPrev())) > 0)
      list.emplace_back(u, p);
  }
}

void Channel::deepen(Domain& domain, MassBalance& massBalance, double h) {
  markMoved();
  checkThreePoints();
  const double m = _calculator->maxDepthFromMeanDepth(_initialMeanDepth);
  if (h >= m) return;
  const double a = m - h;
  // The columns keep their tops at the former bed and hold water up to the lowered axis.
  std::vector<IPos> cells;
  for (const ChannelPoint* p = _first; p != _last; p = p->getNext()) {
    const ChannelPoint& b = *p->getNext();
    cells.clear();
    segmentCells(*p, b, domain, cells);
    for (const IPos& c : cells) {
      double d = 0.0;
      const double e = bedElevationAt(domain, c.x, c.y, *p, b, d);
      DepositionSet& column = domain.at(c.x, c.y);
      column.setWaterDepth(d > a ? d - a : 0.0);
      column.erodeDownTo(e, massBalance);
    }
  }
  for (ChannelPoint* p = _first; p != nullptr; p = p->getNext()) p->set_elevation(p->getZ() - a);
}
