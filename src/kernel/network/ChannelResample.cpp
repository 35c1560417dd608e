#include <cmath>
#include <iomanip>
#include <new>
#include <vector>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"

namespace {

// The horizontal position, read without the interface's virtual calls.
const Point2D& planeOf(const ChannelPoint* p) {
  return *p;
}

Vector2D unit(const Point2D& v) {
  return Vector2D(v).normalize();
}

// Beyond 1000 km the abscissa is no channel's: the discretization went wrong.
void checkAbscissa(iTracer* tracer, double s) {
  if (s <= 0 || s > 1e6)
    traceMessage(tracer, QX_LEVEL_ERROR, "Error while computing discretization");
}

// v over its length l, as Vector2D::normalize makes it, from a length the walk already has.
Vector2D unitOf(const Point2D& v, double l) {
  return l > 1e-6 ? Vector2D(v / l) : Vector2D(v);
}

// Unit normal of c to the left of the flow, from its neighbours b and n at distances la and
// lb.
Vector2D normalAt(const Point2D& b, const Point2D& c, const Point2D& n, double la, double lb) {
  const Point2D a = c - b;
  const Point2D d = n - c;
  if (std::fabs(cross(a, d)) >= 1e-6) {
    // The bisector of the bend points away from its centre, so it is turned over in a left
    // turn. Only the bisector: the straight-reach normal is already on the left, whatever
    // the sign of a cross product that rounding alone made.
    Vector2D bisector = unit(unitOf(a, la) - unitOf(d, lb));
    if (bisector.dot(bisector) >= 1e-6) {
      if (cross(a, n - b) > 0) bisector = -bisector;
      return bisector;
    }
  }
  Vector2D left = unitOf(d, lb);
  left.rotate90();
  return left;
}

}  // namespace

void Channel::resample() {
  markMoved();
  QX_CHECK(_nbPoints >= 3);
  // Read on the first insertion only: a walk that inserts nothing allocates nothing.
  std::vector<double> fractions;
  _first->setDistPrev(0.0);
  _first->setCurvilinearAbscissa(0.0);

  ChannelPoint* c = _first;
  ChannelPoint* n = c->getNext();
  double ds = planeOf(c).distance(planeOf(n));
  adjustNextPoint(fractions, c, n, ds);
  n->setDistPrev(ds);
  n->setCurvilinearAbscissa(c->getCurvilinearAbscissa() + ds);
  checkAbscissa(_tracer, n->getCurvilinearAbscissa());

  for (c = n; c != _last; c = n) {
    const ChannelPoint* b = c->getPrev();
    n = c->getNext();
    ds = planeOf(c).distance(planeOf(n));
    adjustNextPoint(fractions, c, n, ds);
    QX_CHECK(ds >= 0. && ds < QX_MAX_REAL_VALUE);
    n->setDistPrev(ds);
    n->setCurvilinearAbscissa(c->getCurvilinearAbscissa() + ds);
    checkAbscissa(_tracer, n->getCurvilinearAbscissa());
    c->setNormal(normalAt(planeOf(b), planeOf(c), planeOf(n), c->getDistPrev(), ds));
  }

  if (_last->getDistPrev() < 0.5 * _halfWidth) {
    erasePoint(_last);
    checkAbscissa(_tracer, _last->getCurvilinearAbscissa());
  }
  // The deletions may have left too short a chain: its ends would have no interior point
  // to take their normals from.
  QX_CHECK(_nbPoints >= 3);
  _last->setNormal(_last->getPrev()->getNormal());
  _first->setNormal(_first->getNext()->getNormal());
}

void Channel::adjustNextPoint(std::vector<double>& fractions, ChannelPoint* c, ChannelPoint*& n,
                              double& ds) {
  const double hw = _halfWidth;
  if (ds > 1.5 * hw) {
    const Point2D cp = planeOf(c);
    const Point2D p1 = cp + hw * unit(planeOf(n) - cp);
    const ChannelPoint* b = c->getPrev();
    Point2D p2(0.0, 0.0);
    Point2D p = p1;
    if (b != nullptr) {
      p2 = cp + hw * unit(cp - planeOf(b));
      p = 0.5 * (p1 + p2);
    }
    const double d1 = p.distance(cp);
    if (std::isfinite(d1) && d1 >= 1e-6) {
      if (fractions.empty()) fractions = _calculator->getParameters()->getSedimentLoadFractions();
      const double d2 = planeOf(n).distance(p);
      const double z = (c->getZ() * d2 + n->getZ() * d1) / (d1 + d2);
      ChannelPoint* tcp =
          new (std::nothrow) ChannelPoint(_calculator, fractions, 2.0 * hw, p, c, n);
      QX_CHECK(tcp != NULL);
      ++_nbPoints;
      tcp->set_elevation(z);
      tcp->setDistPrev(d1);
      n = tcp;
      ds = d1;
      return;
    }
    if (std::isinf(d1))
      traceMessage(_tracer, QX_LEVEL_WARNING,
                   "Error while adding a channel point (d1 is infinite)");
    else
      traceMessage(_tracer, QX_LEVEL_WARNING, "Error while adding a channel point (d1 is null)");
    traceMessage(_tracer, QX_LEVEL_WARNING, "ds=" << ds << ", d1=" << d1);
    if (b != nullptr && b->getPrev() != nullptr)
      traceMessage(_tracer, QX_LEVEL_WARNING, "p0=" << planeOf(b->getPrev()));
    traceMessage(_tracer, QX_LEVEL_WARNING,
                 "p1=" << (b != nullptr ? planeOf(b) : Point2D(0.0, 0.0)));
    traceMessage(_tracer, QX_LEVEL_WARNING, "p2=" << cp);
    traceMessage(_tracer, QX_LEVEL_WARNING, "p_new=" << p);
    traceMessage(_tracer, QX_LEVEL_WARNING, "p3=" << planeOf(n));
    if (n->getNext() != nullptr)
      traceMessage(_tracer, QX_LEVEL_WARNING, "p4=" << planeOf(n->getNext()));
    traceMessage(_tracer, QX_LEVEL_WARNING, "p_new1=" << p1);
    traceMessage(_tracer, QX_LEVEL_WARNING, "p_new2=" << p2);
    // The last point has no point after it to take its place: the gap stays.
    if (n == _last) return;
    ChannelPoint* m = n->getNext();
    traceMessage(_tracer, QX_LEVEL_WARNING,
                 "Deleting point: ("
                     << std::setw(6) << n->getX() << ", " << std::setw(6) << n->getY() << ")"
                     << " between (" << std::setw(6) << c->getX() << ", " << std::setw(6)
                     << c->getY() << ")"
                     << " and (" << std::setw(6) << m->getX() << ", " << std::setw(6) << m->getY()
                     << ")");
    erasePoint(n);
    n = m;
    ds = planeOf(n).distance(cp);
  } else {
    while (n != _last && ds < 0.5 * hw) {
      do {
        ChannelPoint* m = n->getNext();
        erasePoint(n);
        n = m;
        ds = planeOf(n).distance(planeOf(c));
      } while (ds < 1e-6 && n != _last);
    }
    QX_CHECK(!std::isinf(ds));
    if (n == _last) QX_CHECK(ds >= QX_EPSILON);
  }
  n->setDistPrev(ds);
}
