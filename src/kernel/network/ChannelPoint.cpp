/*
 * Builds the points of a channel's doubly linked chain, smooths their elevations, places them on
 * grids and rates how easily the bank beside them erodes. A new point takes its state from its
 * neighbours or from a source point and is then linked between the two points named by the caller.
 * For a displacement, bankColumn picks the column and bankErodibility reads it later with the
 * point's current elevation, which lets migrate look columns up ahead of time. Points made with
 * new share one memory pool, to which delete returns them.
 */
#include "kernel/network/ChannelPoint.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "interface/iDomain.h"
#include "interface/iParameters.h"
#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/SlotPool.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/hydraulics/MeanderCalculator.h"

// A bare position: its flow gets a null calculator and no neighbour is linked.
ChannelPoint::ChannelPoint(const Point3D& p) : WellPoint(p), _flow(nullptr) {}

ChannelPoint::ChannelPoint(MeanderCalculator* calculator, const std::vector<double>& fractions,
                           double width, const Point2D& position, ChannelPoint* prev,
                           ChannelPoint* next)
    : ChannelPoint(calculator, fractions, width, Point3D(position, 0.0), prev, next) {}

ChannelPoint::ChannelPoint(MeanderCalculator* calculator, const std::vector<double>& fractions,
                           double width, const Point3D& position, ChannelPoint* prev,
                           ChannelPoint* next)
    : WellPoint(position), _flow(calculator), _calculator(calculator) {
  // Set up before linking: a failed set-up leaves the neighbours as they were.
  initFromNeighbours(width, fractions, prev, next);
  link(prev, next);
}

// Copies the state of a point into another chain: the flow is tied to the given calculator, and
// the links come from the arguments, not from the source. Of the well data only the score is
// carried over.
ChannelPoint::ChannelPoint(MeanderCalculator* calculator, const ChannelPoint& source,
                           ChannelPoint* prev, ChannelPoint* next)
    : WellPoint(static_cast<const Point3D&>(source)),
      _localSlope(source._localSlope),
      _meanDepth(source._meanDepth),
      _flow(source._flow, calculator),
      _curvature(source._curvature),
      _distPrev(source._distPrev),
      _curvAbscissa(source._curvAbscissa),
      _normal(source._normal),
      _lastRaise(source._lastRaise),
      _calculator(calculator) {
  setWellScore(source.getWellScore());
  link(prev, next);
}

// Sets both directions at once, so inserting between two points takes a single call with both. A
// null side makes this point an end of the chain; any record of the first or last point is left
// for the caller to update.
void ChannelPoint::link(ChannelPoint* prev, ChannelPoint* next) {
  _prev = prev;
  _next = next;
  if (prev != nullptr) prev->_next = this;
  if (next != nullptr) next->_prev = this;
}

void ChannelPoint::deleteChain(ChannelPoint* first) {
  while (first != nullptr) {
    // Read before the delete, since the link goes with the point. The loop follows next only, so
    // points upstream of first are not freed.
    ChannelPoint* next = first->getNext();
    delete first;
    first = next;
  }
}

double ChannelPoint::getFlowDepth() const {
  return _calculator->checkedMeanDepth(_flow.getMeanThickness());
}

void ChannelPoint::initFromNeighbours(double width, const std::vector<double>& fractions,
                                      const ChannelPoint* prev, const ChannelPoint* next) {
  _localSlope = 0.0;
  _meanDepth = 0.0;
  _curvature = 0.0;
  _distPrev = 0.0;
  _curvAbscissa = 0.0;
  _normal = Vector2D(0.0, 1.0);
  int n = 0;
  double u0 = 0.0;
  double u1 = 0.0;
  double cf = 0.0;
  for (const ChannelPoint* p : {prev, next}) {
    if (p == nullptr) continue;
    ++n;
    _localSlope += p->_localSlope;
    _meanDepth += p->_meanDepth;
    u0 += p->_flow.getVelocity();
    u1 += p->_flow.getVelocityPerturbation();
    // Not averaged: with two neighbours, the downstream one's friction coefficient is kept.
    cf = p->_flow.getFrictionCoefficient();
  }
  // Neighbours with depths 2 and 4 give a depth of 3, and a single neighbour passes its values on
  // unchanged. With no neighbour, or no positive depth, the flow is not initialised here.
  if (n > 0 && _meanDepth > 0) {
    _localSlope /= n;
    _meanDepth /= n;
    _flow.init(width, _meanDepth, u0 / n, u1 / n, cf, fractions);
  }
}

void ChannelPoint::clearWell() {
  setWell(nullptr);
  setWellKind(0);
  // A neutral factor: movePoint multiplies the displacement by the score of an attracting or
  // repelling well.
  setWellScore(1.0);
}

double ChannelPoint::getTrueElevation(const iDomain& domain, bool removeSlope,
                                      bool removeDepth) const {
  // The block's own plane, so that the result agrees with the block whatever the flow's
  // direction.
  const double s = removeSlope ? domain.getSlopeX() * _x + domain.getSlopeY() * _y : 0.0;
  const double d = removeDepth ? _calculator->maxDepthFromMeanDepth(_meanDepth) : 0.0;
  // With an elevation of 100, a slope share of 3 and a maximum depth of 5, removing both gives 92.
  return _z - s - d;
}

// Smooths in place from one point to another, or to the end of the chain if that comes first.
// migrate does the same smoothing inside its own walk, so a change to the rule for the ends or the
// neighbours belongs in both.
void ChannelPoint::smoothElevations(ChannelPoint* from, const ChannelPoint* to) {
  if (from == to || from == nullptr || from->getNext() == nullptr) return;
  double before = 0.0;  // the previous point's elevation before the pass
  for (ChannelPoint* p = from; p != nullptr; p = p->getNext()) {
    const double own = p->_z;
    const bool last = p == to || p->getNext() == nullptr;
    const double after = last ? 0.0 : p->getNext()->_z;
    p->_z = smoothedElevation(before, own, after, p == from, last);
    // The next point must see this elevation unsmoothed; reading it back from the chain would
    // carry the smoothing downstream.
    before = own;
    if (last) break;
  }
}

ChannelPoint::BankColumn ChannelPoint::bankColumn(const Domain& domain, const Point2D& bankPosition,
                                                  const Vector2D& direction) {
  Point2D p(bankPosition);
  domain.localToGrid(p, true);
  // Whole numbers within the int range after the rounding.
  BankColumn bank;
  bank.i = static_cast<int>(p.get_abscissa());
  bank.j = static_cast<int>(p.get_ordinate());
  // The column is set only if the neighbour lies inside the domain; bankErodibility takes a null
  // column as the sign to extrapolate from i and j.
  if (domain.isNeighbourInside(p, direction)) {
    // Steps by the sign of the direction, with 0 counted as positive: from node (10, 5), direction
    // (-0.6, 0.8) leads to column (10, 6).
    const int i = direction.get_abscissa() >= 0 ? bank.i + 1 : bank.i;
    const int j = direction.get_ordinate() >= 0 ? bank.j + 1 : bank.j;
    bank.column = &domain.at(i, j);
  }
  return bank;
}

double ChannelPoint::bankErodibility(const Domain& domain, const BankColumn& bank,
                                     double hmax) const {
  if (bank.column == nullptr) return domain.getExtrapolatedErodibility(bank.i, bank.j);
  const DepositionSet& column = *bank.column;
  const double top = column.getTop();
  // A higher bank erodes more slowly: standing 3 above the point with hmax 1, it gets 1 / (3 + 1)
  // = 0.25. A top at or below the point gives the full factor of 1.
  const double fh = top - _z <= 0 ? 1.0 : hmax / (top - _z + hmax);
  double fg = 1.0;
  const iParameters* params = _calculator->getParameters();
  // The second condition ensures that there is some thickness between the channel's base and the
  // column's top to average the grain size over.
  if (params->isBankErodibilityActive() && top > _z - hmax) {
    const double beta = params->getBankErodibility();
    const double g = column.getMeanGrainSize(_z - hmax, top);
    // A grain size of 0.5 leaves the factor at 1 whatever beta is; with beta 0.5, a grain size of
    // 0.2 gives 0.2 + 1 - 0.5 = 0.7. An undefined grain size keeps the factor at 1.
    if (!isUndefined(g)) fg = 2.0 * beta * g + 1.0 - beta;
  }
  return fg * column.getErodibility() * fh;
}

bool ChannelPoint::gridCell(const GridParams& grid, int& i, int& j) const {
  Point2D p(_x, _y);
  grid.localToGrid(p, true);
  // Tested before the clamping, which would make any point look inside. On 50 nodes, a rounded
  // abscissa of 53 gives i = 49 and false, so a caller that ignores the result, as
  // ChannelGrid::fill does, still gets a valid cell.
  const bool inside = grid.isInsideNodes(p);
  // Rounded within the int range; clamped in doubles before the conversion.
  i = static_cast<int>(std::min(std::max(p.get_abscissa(), 0.0), grid.getNx() - 1.0));
  j = static_cast<int>(std::min(std::max(p.get_ordinate(), 0.0), grid.getNy() - 1.0));
  return inside;
}

double ChannelPoint::directionalDistance(const Point2D& other, double a, double b) const {
  const double dx = _x - other.get_abscissa();
  const double dy = _y - other.get_ordinate();
  const double d = std::sqrt(dx * dx + dy * dy);
  // At the same place: the nearest of all, where 0/0 would never be chosen.
  if (d == 0.0) return 0.0;
  // With (a, b) a unit vector, the exponent is the cosine of the angle between it and the line
  // from other to this point. At distance 10 the result runs from about 3.7 for a point straight
  // against the direction to 27.2 for one straight along it, so linkWells favours points upstream
  // of a well.
  return d * std::exp((a * dx + b * dy) / d);
}

std::string ChannelPoint::toString() const {
  std::ostringstream s;
  s << std::fixed << std::setprecision(3);
  s << "Pt= (" << std::setw(7) << _x << " " << std::setw(6) << _y << " " << std::setw(6) << _z
    << ") ";
  // Values too large to be real distances print as NaN, padded to the same width so that the
  // columns stay aligned.
  if (_distPrev < 99999)
    s << "ds= " << std::setw(6) << _distPrev << " ";
  else
    s << "ds=    NaN ";
  if (_curvAbscissa < 99999999999999)
    s << "s= " << std::setw(11) << _curvAbscissa << " ";
  else
    s << "s=         NaN ";
  s << "C= " << std::setw(6) << _curvature << " ";
  // The radius is the inverse of the curvature, 100 for 0.01; a nearly straight point has no
  // useful one.
  if (std::fabs(_curvature) > 1e-6)
    s << "R= " << std::setw(9) << 1.0 / _curvature << " ";
  else
    s << "R=       NaN ";
  s << "N= (" << std::setw(7) << _normal.get_abscissa() << " " << std::setw(6)
    << _normal.get_ordinate() << ") ";
  s << "I= " << std::setw(8) << _localSlope << " ";
  s << _flow.toString() << " ";
  return s.str();
}

std::ostream& operator<<(std::ostream& os, const ChannelPoint& p) {
  // Prints the position alone; toString gives the full state.
  return os << static_cast<const Point3D&>(p);
}

namespace {

// Never destroyed: a point that outlives the other statics still has its pool.
ondal::SlotPool& pointPool() {
  static ondal::SlotPool* pool = new ondal::SlotPool(sizeof(ChannelPoint));
  return *pool;
}

}  // namespace

void* ChannelPoint::operator new(std::size_t bytes) {
  // The pool's slots have the size of a ChannelPoint, so a larger derived class would not fit.
  QX_CHECK(bytes == sizeof(ChannelPoint));
  return pointPool().allocate();
}

// Reports a wrong size or exhausted memory by returning null, as callers of the nothrow form
// expect.
void* ChannelPoint::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  if (bytes != sizeof(ChannelPoint)) return nullptr;
  try {
    return pointPool().allocate();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Also runs when a constructor throws inside a new expression, so a failed set-up gives its slot
// back.
void ChannelPoint::operator delete(void* point) noexcept {
  pointPool().release(point);
}

// The language calls this form when a constructor throws after the nothrow new; it must release to
// the same pool.
void ChannelPoint::operator delete(void* point, const std::nothrow_t&) noexcept {
  pointPool().release(point);
}
