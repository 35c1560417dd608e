/*
 * Lays a grid of deposition columns and keeps a flow frame over it, which tells where a point lies
 * along the flow. The constructor gives the columns a common starting state from the calculator's
 * default erodibility. setRegionalSlope then turns a slope and a direction into the stored angle,
 * corners, border lines and their four crossings. The upstream and downstream tests and the flow
 * length only read that stored state, so they answer for its last call and need one first.
 */
#include "kernel/block/Domain.h"

#include <cmath>
#include <utility>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

// Below this a flow component counts as not negative, so an axis-aligned flow keeps
// its low ends upstream.
constexpr double kComponentTolerance = 1e-6;

// Called from the initializer list because the tracer's initializer already dereferences the
// calculator. Members initialise in declaration order, so _calculator has to stay declared ahead
// of _tracer.
MeanderCalculator* checkedCalculator(MeanderCalculator* calculator) {
  QX_CHECK(calculator != nullptr);
  return calculator;
}

}  // namespace

const std::array<Vector2D, 8>& Domain::neighbourOffsets() {
  // Rows of rising y, x fastest, centre left out. _flowDotProducts shares this index, so the order
  // matters to whatever pairs the two.
  static const std::array<Vector2D, 8> offsets = {
      Vector2D(-1.0, -1.0), Vector2D(0.0, -1.0), Vector2D(1.0, -1.0), Vector2D(-1.0, 0.0),
      Vector2D(1.0, 0.0),   Vector2D(-1.0, 1.0), Vector2D(0.0, 1.0),  Vector2D(1.0, 1.0)};
  return offsets;
}

Domain::Domain(MeanderCalculator* calculator, SeedGenerator* seedGenerator,
               MassBalance* massBalance, Topo* flatteningSurface, double dx, double dy, int nx,
               int ny, const Point2D& location, double rotation, double referenceElevation,
               std::uint32_t initialAge, Facies initialFacies)
    : Grid2D<DepositionSet>(dx, dy, nx, ny, 0.0, 0.0, 1),
      _calculator(checkedCalculator(calculator)),
      _tracer(calculator->getTracer()),
      _seedGenerator(seedGenerator),
      _massBalance(massBalance),
      _flatteningSurface(flatteningSurface) {
  const double erodibility = _calculator->defaultErodCoef();
  _maxErodibility = erodibility;
  _meanErodibility = erodibility;
  setLocation(location.get_abscissa(), location.get_ordinate(), referenceElevation);
  setRotation(rotation);
  // One level with an undefined step lets a new column hold the value directly, without allocating
  // its extras.
  const std::vector<double> profile(1, erodibility);
  for (int j = 0; j < _ny; ++j) {
    for (int i = 0; i < _nx; ++i) {
      DepositionSet& c = at(i, j);
      c.setAge(initialAge);
      c.setLastFacies(initialFacies);
      c.setErodibilityProfile(profile, QX_UNDEF_REAL, 0.0);
      c.updateErodibilityIndex();
      c.setReferenceElevation(referenceElevation);
    }
  }
  applyFlattening();
  _cellDiagonal = std::sqrt(_dx * _dx + _dy * _dy);
}

// ---------------------------------------------------------------- flow frame

void Domain::setRegionalSlope(double slope, double flowDirection) {
  _flowAngle = _calculator->flowAngleRadians(getRotation(), flowDirection);
  _regionalSlope = slope;
  _flowCosine = std::cos(_flowAngle);
  _flowSine = std::sin(_flowAngle);
  _slopeX = _flowCosine * slope;
  _slopeY = _flowSine * slope;
  const std::array<Vector2D, 8>& offsets = neighbourOffsets();
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    // Offsets count cells and are not normalised: for flow along +x the diagonal (1, 1) gives 1,
    // the same as (1, 0), and (0, 1) gives 0.
    _flowDotProducts[k] =
        _flowCosine * offsets[k].get_abscissa() + _flowSine * offsets[k].get_ordinate();
  }

  // In doubles: the margins may still hold the largest int.
  const double mx = static_cast<double>(_marginX);
  const double my = static_cast<double>(_marginY);
  const double lastI = static_cast<double>(_nx - 1);
  const double lastJ = static_cast<double>(_ny - 1);
  // At three quarters of a turn the computed cosine is about -2e-16; a plain test against zero
  // would swap the x ends.
  const bool towardLowX = _flowCosine < -kComponentTolerance;
  const bool towardLowY = _flowSine < -kComponentTolerance;
  // Upstream and downstream ends of one axis, in grid coordinates, as local coordinates.
  auto ends = [](double low, double high, bool swapped, double lag, double& up, double& down) {
    // With low -10, high 110 and a lag of 50, up is -500 and down 5500; swapped, they trade
    // places.
    up = (swapped ? high : low) * lag;
    down = (swapped ? low : high) * lag;
  };
  double ux = 0.0, dxEnd = 0.0, uy = 0.0, dyEnd = 0.0;
  ends(-mx, lastI + mx, towardLowX, _dx, ux, dxEnd);
  ends(-my, lastJ + my, towardLowY, _dy, uy, dyEnd);
  _upstreamMarginCorner.set(ux, uy);
  _downstreamMarginCorner.set(dxEnd, dyEnd);
  ends(0.0, lastI, towardLowX, _dx, ux, dxEnd);
  ends(0.0, lastJ, towardLowY, _dy, uy, dyEnd);
  _upstreamGridCorner.set(ux, uy);
  _downstreamGridCorner.set(dxEnd, dyEnd);

  const Vector2D across(-_flowSine, _flowCosine);
  const Vector2D along(_flowCosine, _flowSine);
  _upstreamLine = Line2D(_upstreamMarginCorner, across);
  _downstreamLine = Line2D(_downstreamMarginCorner, across);
  // Lines a and b follow the flow through the two side corners of the margin rectangle. With the
  // upstream and downstream lines they enclose it in a rectangle aligned with the flow.
  const Line2D a(
      Point2D(_downstreamMarginCorner.get_abscissa(), _upstreamMarginCorner.get_ordinate()), along);
  const Line2D b(
      Point2D(_upstreamMarginCorner.get_abscissa(), _downstreamMarginCorner.get_ordinate()), along);
  // Lines across and along the flow are perpendicular, so each pair meets.
  a.intersect(_upstreamLine, _q1);
  b.intersect(_downstreamLine, _q2);
  a.intersect(_downstreamLine, _q3);
  b.intersect(_upstreamLine, _q4);

  computeMinBorderElevations();
  computeMaxBorderElevations();
}

bool Domain::isUpstreamOfMargins(const Point2D& p) const {
  // Signed distance from the corner along the flow; the strict comparison leaves a point on the
  // border line outside neither end.
  return (p - _upstreamMarginCorner).dot(Point2D(_flowCosine, _flowSine)) < 0.0;
}

bool Domain::isDownstreamOfMargins(const Point2D& p) const {
  return (p - _downstreamMarginCorner).dot(Point2D(_flowCosine, _flowSine)) > 0.0;
}

bool Domain::isUpstreamOfGrid(const Point2D& p) const {
  // Measured from the grid's own corner, so a point in the upstream margin can pass here and still
  // fail isUpstreamOfMargins.
  return (p - _upstreamGridCorner).dot(Point2D(_flowCosine, _flowSine)) < 0.0;
}

bool Domain::isDownstreamOfGrid(const Point2D& p) const {
  return (p - _downstreamGridCorner).dot(Point2D(_flowCosine, _flowSine)) > 0.0;
}

double Domain::getFlowLength() const {
  // _q1 and _q3 both lie on line a, so this is the enclosing rectangle's side along the flow. A
  // 6000 by 2000 margin rectangle with cosine 0.8 and sine 0.6 gives 4800 + 1200 = 6000.
  return _q1.distance(_q3);
}

// ---------------------------------------------------------------- iDomain

double Domain::getFlowDirection() const {
  return _calculator->flowDirectionDegrees(getRotation(), _flowAngle);
}

Point2D Domain::localToWorld(const Point2D& local) const {
  Point2D p(local.get_abscissa(), local.get_ordinate());
  // The qualifier selects the base conversion; the bare name would be looked up in Domain first.
  return GridParams::localToWorld(p);
}

Point2D Domain::worldToLocal(const Point2D& world) const {
  Point2D p(world.get_abscissa(), world.get_ordinate());
  return GridParams::worldToLocal(p);
}

Point2D Domain::localToGrid(const Point2D& local) const {
  Point2D p(local.get_abscissa(), local.get_ordinate());
  return GridParams::localToGrid(p, true);
}

Point2D Domain::worldToGrid(const Point2D& world) const {
  Point2D p(world.get_abscissa(), world.get_ordinate());
  return GridParams::worldToGrid(p, true);
}

bool Domain::isInside(int i, int j) const {
  return isInsideNodes(Point2D(static_cast<double>(i), static_cast<double>(j)));
}
