#include "kernel/network/Splay.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "interface/iParameters.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/ChannelPoint.h"

namespace {

constexpr double kGravity = 9.81;
// The nested outlines step by twentieths of the lobe: level p belongs to scale 1.05 - p.
constexpr double kLevelStep = 0.05;
constexpr double kTopScale = 1.05;
// The laws of the splay's own generators.
constexpr double kNoiseStdev = 0.001;
constexpr double kMinDischargeRatio = 0.08;
constexpr double kMaxDischargeRatio = 0.09;
// Hydraulic geometry of a splay channel: half-width 3.5 Q^0.46.
constexpr double kHalfWidthFactor = 3.5;
constexpr double kHalfWidthExponent = 0.46;
// The grain class of a splay channel's fill.
constexpr QX_int kChannelFillClass = 8;
// Gradation of a splay channel's terminal lobe.
constexpr std::uint8_t kLobeCoarsest = 10;
constexpr std::uint8_t kLobeFinest = 7;
constexpr double kLobeHalfLevel = 0.5;

SeedGenerator& checkedSeeds(SeedGenerator* seedGenerator) {
  QX_CHECK(seedGenerator != NULL);
  return *seedGenerator;
}

QX_int familyOf(std::uint8_t id) {
  if (id == QX_FACIES_CSI) return QX_FACIES_CSI;
  if (id == QX_FACIES_CSII) return QX_FACIES_CSII;
  return QX_FACIES_CCH;
}

// A grid index in [0, n - 1] from a coordinate already floored; NaN goes to 0.
int clampedIndex(double v, int n) {
  if (!(v > 0.0)) return 0;
  if (v >= n - 1.0) return n - 1;
  return static_cast<int>(v);
}

}  // namespace

Splay::Splay(MeanderCalculator* calculator, SeedGenerator* seedGenerator, const Point2D& origin,
             const Point2D& direction, const SplayShape& shape)
    : _origin(origin),
      _direction(direction),
      _zTop(shape.top),
      _length(shape.length),
      _aspect(shape.aspect),
      _thickness(shape.thickness),
      _widestAt(shape.widestAt),
      _apexWidth(shape.apexWidth),
      _apexOffset(shape.apexOffset),
      _steepness(shape.steepness),
      _noise(checkedSeeds(seedGenerator), 0.0, kNoiseStdev),
      _toss(*seedGenerator, 0.0, 1.0),
      _dischargeRatio(*seedGenerator, kMinDischargeRatio, kMaxDischargeRatio),
      _seedGenerator(seedGenerator),
      _calculator(calculator) {
  _direction.normalize();
}

// ---------------------------------------------------------------- gradation and outline

void Splay::setGradation(std::uint8_t grmax, std::uint8_t grmin, double z_halfgr) {
  QX_CHECK(grmax <= FACIES_MAX_GRAIN && grmin <= FACIES_MAX_GRAIN && z_halfgr > 0. &&
           z_halfgr < 1.);
  QX_CHECK(grmax >= grmin);
  _maxgr = Facies::classToGrainSize(grmax);
  _mingr = Facies::classToGrainSize(grmin);
  _zhalfgr = z_halfgr;
}

int Splay::getGrainClass(double z_ratio) const {
  QX_CHECK(z_ratio >= 0. && z_ratio <= 1.);
  const double h = _zhalfgr;
  const double e = (_mingr + _maxgr) / 2.0;
  const double gr = z_ratio < h ? (e - _mingr) * (z_ratio - h) / h + e
                                : (_maxgr - e) * (z_ratio - h) / (1.0 - h) + e;
  QX_CHECK(gr >= _mingr && gr <= _maxgr);
  return Facies::grainSizeToClass(gr);
}

double Splay::halfWidth(double x, double a) const {
  const double c = _length * a;
  const double d = c == 0.0 ? _length : c;
  const double f = _widestAt;
  // The axis stretched so that the widest section falls at f d and the tip at d.
  const double g = x < f * d ? x / (2.0 * f) : ((x - f * d) / (1.0 - f) + d) / 2.0;
  const double beta = (std::tanh(-_steepness * (x - a * _apexOffset * _length)) + 1.0) / 2.0;
  const double apex = _length * _apexWidth;
  // At the tip g (c - g) is 0 but may round below it: no half-width is negative.
  const double squared = (1.0 - beta) * _aspect * _aspect * g * (c - g) + beta * apex * apex / 4.0;
  return std::sqrt(std::max(0.0, squared));
}

double Splay::levelAt(double k, double lambda) const {
  const double L = _length;
  const double widest = _aspect * L;
  const double outline = halfWidth(k, 1.0);
  const auto scale = [](double p) { return kTopScale - p; };
  // The innermost nested outline that reaches the node's axis distance.
  double p = 1.0;
  double limit = 0.0;
  bool reached = true;
  while (k > scale(p) * L) {
    if (p - kLevelStep <= 0.0) {
      p = 0.0;
      limit = widest;
      reached = false;
      break;
    }
    p -= kLevelStep;
  }
  if (reached) limit = std::min(outline, halfWidth(k, scale(p)));
  // Outward, one twentieth at a time, until an outline holds the node; level 0 is the whole
  // box, which holds every node the caller keeps.
  while (lambda > limit && p > 0.0) {
    double s = limit;
    do {
      p -= kLevelStep;
      if (p <= 0.0) {
        p = 0.0;
        s = widest;
      } else if (k < scale(p) * L) {
        s = std::min(outline, halfWidth(k, scale(p)));
      } else {
        s = limit;
      }
    } while (!(s > limit) && p > 0.0);
    limit = s;
  }
  return p;
}

// ---------------------------------------------------------------- the water surface

void Splay::getSurface(const Domain& domain, const Point2D& point, double& z,
                       Point3D& gradient) const {
  Point2D g(point);
  domain.localToGrid(g, false);
  const double X = g.get_abscissa();
  const double Y = g.get_ordinate();
  const double fi = std::floor(X);
  const double fj = std::floor(Y);
  const int nx = domain.getNx();
  const int ny = domain.getNy();
  const auto H = [&domain](int i, int j) { return domain.at(i, j).getTop(true); };
  if (fi >= 0.0 && fi < nx - 1.0 && fj >= 0.0 && fj < ny - 1.0) {
    const int i = static_cast<int>(fi);
    const int j = static_cast<int>(fj);
    const double a = X - fi;
    const double c = Y - fj;
    const double h00 = H(i, j);
    const double h10 = H(i + 1, j);
    const double h01 = H(i, j + 1);
    const double h11 = H(i + 1, j + 1);
    z = ondal::bilinear(a, c, h00, h10, h01, h11);
    gradient.set(((h01 - h11) * c + (h00 - h10) * (1.0 - c)) / domain.getDx(),
                 ((h10 - h11) * a + (h00 - h01) * (1.0 - a)) / domain.getDy(), 0.0);
    return;
  }
  z = H(clampedIndex(fi, nx), clampedIndex(fj, ny));
  gradient.set(0.0, 0.0, 0.0);
}

// ---------------------------------------------------------------- the lobe

void Splay::deposit(Domain& domain, MassBalance& mb, std::uint32_t age,
                    std::uint8_t familyId) const {
  const double L = _length;
  const double kL = _aspect * L;
  Point2D side(_direction);
  side.rotate90();
  side *= kL;
  const Point2D tip = _origin + L * _direction;
  const Point2D corners[4] = {_origin + side, _origin - side, tip + side, tip - side};
  double xmin = corners[0].get_abscissa();
  double xmax = xmin;
  double ymin = corners[0].get_ordinate();
  double ymax = ymin;
  for (const Point2D& c : corners) {
    xmin = std::min(xmin, c.get_abscissa());
    xmax = std::max(xmax, c.get_abscissa());
    ymin = std::min(ymin, c.get_ordinate());
    ymax = std::max(ymax, c.get_ordinate());
  }
  const double dx = domain.getDx();
  const double dy = domain.getDy();
  const int nx = domain.getNx();
  const int ny = domain.getNy();
  // Node indices of the box clipped to the grid; an empty (or undefined) range lays nothing,
  // and within it the bounds are whole numbers of the grid.
  const double i0 = std::ceil(std::max(0.0, xmin) / dx);
  const double i1 = std::floor(std::min(xmax, (nx - 1) * dx) / dx);
  const double j0 = std::ceil(std::max(0.0, ymin) / dy);
  const double j1 = std::floor(std::min(ymax, (ny - 1) * dy) / dy);
  if (!(i0 <= i1) || !(j0 <= j1)) return;
  const QX_int family = familyOf(familyId);
  for (int i = static_cast<int>(i0); i <= static_cast<int>(i1); ++i) {
    for (int j = static_cast<int>(j0); j <= static_cast<int>(j1); ++j) {
      const Point2D n(i * dx, j * dy);
      const Point2D v = n - _origin;
      const double k = _direction.dot(v);
      const double lambda = std::fabs(cross(_direction, v));
      if (k < 0.0 || k > L || lambda > kL) continue;
      const double p = levelAt(k, lambda);
      const double t = p * _thickness;
      if (!(t > 0.0)) continue;
      DepositionSet& column = domain.at(i, j);
      const double top = column.getTop();
      if (!(_zTop > top) || column.getWaterDepth() != 0.0) continue;
      const Facies facies(family, getGrainClass(p));
      if (_zTop > top + t) {
        column.deposit(t, facies, age, mb);
      } else {
        column.depositUpTo(_zTop, facies, age, mb);
      }
      // The splay's marks are not cleared when its event ends: the block file stores the
      // mark, and the channel's aggradation while a ghost migrates reads it on columns the
      // network has not cleared, so clearing them here would change the block a run gives.
      // The network clears the channel's own cells before and after its deposits.
      column.setHandled(true);
    }
  }
}

// ---------------------------------------------------------------- splay channels

// Hydraulic geometry of a splay channel of discharge q on slope s with friction cf:
// b = 3.5 q^0.46, u = (q g s / (2 b cf))^(1/3), h = q / (2 b u).
Splay::ChannelFlow Splay::channelFlow(double q, double s, double cf) {
  ChannelFlow flow;
  flow.halfWidth = kHalfWidthFactor * std::pow(q, kHalfWidthExponent);
  flow.velocity = std::cbrt(q * kGravity * s / (2.0 * flow.halfWidth * cf));
  flow.depth = q / (2.0 * flow.halfWidth * flow.velocity);
  return flow;
}

void Splay::depositChannels(Domain& domain, MassBalance& mb, std::uint32_t age,
                            const SplayFeeder& feeder, double p2) {
  QX_CHECK(_calculator != NULL);
  const std::vector<double> fractions = _calculator->getParameters()->getSedimentLoadFractions();
  std::vector<Point2D> nodes;

  bool more = _toss.draw() > 1.0 - p2;
  for (int made = 0; more && made < QX_MAX_SPLAY_CHANNELS; ++made) {
    const ChannelFlow flow =
        channelFlow(_dischargeRatio.draw() * feeder.discharge, feeder.slope, feeder.friction);
    const double b = flow.halfWidth;
    const double maxSteps = QX_MAX_WALK_LENGTHS * _length / b;

    // The channel's points, deleted with it: they never join a channel. A point that fails
    // to build is not linked, so the chain stays whole for its deletion.
    const PointChain chain(new ChannelPoint(_calculator, fractions, feeder.width,
                                            Point3D(_origin, _zTop), nullptr, nullptr));
    ChannelPoint* prev = chain.get();
    double theta = _direction.angle();
    Point2D np(_direction);
    np.rotate90();
    Vector2D d;
    for (int steps = 1;; ++steps) {
      d = Vector2D(std::cos(theta), std::sin(theta));
      const Point2D to = Point2D(prev->getX(), prev->getY()) + b * d;
      double zs = 0.0;
      Point3D gradient;
      getSurface(domain, to, zs, gradient);
      ChannelPoint* next = new ChannelPoint(_calculator, fractions, feeder.width,
                                            Point3D(to, std::min(_zTop, zs)), prev, nullptr);
      Point2D n(d);
      n.rotate90();
      cutAndFill(domain, mb, age, *prev, *next, np, n, flow, nodes);
      // Steered down the water surface, with a little noise drawn at every step.
      const double epsilon = _noise.draw();
      theta += (n.dot(gradient) + epsilon) * kGravity * b / (flow.velocity * flow.velocity);
      if (!isInsideOutline(to) || !(steps + 1 <= maxSteps)) break;
      np = n;
      prev = next;
    }
    depositTerminalLobe(domain, mb, age, *prev, d, b);
    more = _toss.draw() > 1.0 - p2;
  }
}

void Splay::cutAndFill(Domain& domain, MassBalance& mb, std::uint32_t age, const ChannelPoint& prev,
                       const ChannelPoint& next, const Point2D& np, const Point2D& n,
                       const ChannelFlow& flow, std::vector<Point2D>& nodes) const {
  const GridParams grid = domain.getGridParams();
  const int nx = domain.getNx();
  const int ny = domain.getNy();
  const double b = flow.halfWidth;
  const double h = flow.depth;
  const Facies fill(QX_FACIES_CCH, kChannelFillClass);
  const Point2D from(prev.getX(), prev.getY());
  const Point2D to(next.getX(), next.getY());
  ConvexPolyedra2D quad;
  quad.addVertex(from + b * np);
  quad.addVertex(to + b * n);
  quad.addVertex(to - b * n);
  quad.addVertex(from - b * np);
  grid.localToGrid(quad);
  // A quadrilateral off the grid (or without a position) lists nothing worth scanning.
  if (quad.getXmax() >= 0.0 && quad.getYmax() >= 0.0 && quad.getXmin() <= nx - 1.0 &&
      quad.getYmin() <= ny - 1.0) {
    quad.getInnerNodes(nodes);
  } else {
    nodes.clear();
  }
  const Point2D step = to - from;
  const double stepSquared = step.squaredLength();
  for (const Point2D& node : nodes) {
    const double x = node.get_abscissa();
    const double y = node.get_ordinate();
    if (!(x >= 0.0 && x < nx && y >= 0.0 && y < ny)) continue;
    const int i = static_cast<int>(x);
    const int j = static_cast<int>(y);
    const Point2D c = grid.cellToLocal(i, j) - from;
    const double lambda = n.dot(c);
    double tau = stepSquared > 0.0 ? step.dot(c) / stepSquared : 0.0;
    tau = std::min(1.0, std::max(0.0, tau));
    // The bed of a parabolic section h (1 - lambda^2 / b^2) under the interpolated axis.
    const double zi = tau * next.getZ() + (1.0 - tau) * prev.getZ();
    const double depth = std::max(0.0, h * (1.0 - lambda * lambda / (b * b)));
    const double bed = zi - depth;
    DepositionSet& column = domain.at(i, j);
    if (column.getTop() > bed) column.erodeDownTo(bed, mb);
    if (column.getTop() < zi) {
      column.depositUpTo(zi, fill, age, mb);
      column.setHandled(true);
    }
  }
}

bool Splay::isInsideOutline(const Point2D& p) const {
  const Point2D fromOrigin = p - _origin;
  const double lx = _direction.dot(fromOrigin);
  const double m = cross(_direction, fromOrigin);
  return lx >= 0.0 && lx < _length && halfWidth(lx, 1.0) - std::fabs(m) > 0.0;
}

void Splay::depositTerminalLobe(Domain& domain, MassBalance& mb, std::uint32_t age,
                                const ChannelPoint& at, const Vector2D& d, double b) const {
  SplayShape shape;
  shape.length = QX_CHANNEL_LOBE_LENGTH * b;
  shape.aspect = QX_CHANNEL_LOBE_ASPECT;
  shape.top = at.getZ();
  shape.thickness = QX_CHANNEL_LOBE_THICKNESS;
  shape.widestAt = QX_CHANNEL_LOBE_WIDEST;
  shape.apexWidth = QX_CHANNEL_LOBE_APEX_WIDTH;
  Splay lobe(_calculator, _seedGenerator, Point2D(at.getX(), at.getY()), d, shape);
  lobe.setGradation(kLobeCoarsest, kLobeFinest, kLobeHalfLevel);
  lobe.deposit(domain, mb, age, QX_FACIES_CCH);
}
