#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interface/iChannel.h"
#include "interface/iChannelPoint.h"
#include "kernel/block/Domain.h"
#include "kernel/grids/GridReal.h"
#include "kernel/network/Channel.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"

using testing_support::TestBlock;

namespace {

constexpr double kBound = 2e-7;  // the upper bound the default table gives EROD_COEF

double node(const GridReal& g, int i, int j) {
  double v = 0;
  EXPECT_TRUE(g.getValue(i, j, v)) << i << "," << j;
  return v;
}

// A centerline the block reads through the interface only: positions and the chain.
class LinePoint : public iChannelPoint {
 public:
  LinePoint(double x, double y) : _x(x), _y(y) {}
  double getX() const override { return _x; }
  double getY() const override { return _y; }
  double getZ() const override { return 0; }
  double getCurvature() const override { return 0; }
  double getCurvilinearAbscissa() const override { return 0; }
  double getLocalSlope() const override { return 0; }
  double getLocalMeanDepth() const override { return 0; }
  double getFlowMaxDepth() const override { return 0; }
  double getFlowMeanDepth() const override { return 0; }
  double getFlowDepth() const override { return 0; }
  double getVelocity() const override { return 0; }
  double getVelocityPerturbation() const override { return 0; }
  const iChannelPoint* getNextPoint() const override { return _next; }
  const LinePoint* _next = nullptr;

 private:
  double _x, _y;
};

class Line : public iChannel {
 public:
  Line(double width, const std::vector<Point2D>& points) : _width(width) {
    for (const Point2D& p : points) _points.emplace_back(p.get_abscissa(), p.get_ordinate());
    for (std::size_t k = 1; k < _points.size(); ++k) _points[k - 1]._next = &_points[k];
  }
  double getWidth() const override { return _width; }
  double getSlope() const override { return 0; }
  double getMeanElevation() const override { return 0; }
  double getMaxElevation() const override { return 0; }
  double getMinElevation() const override { return 0; }
  double getVelocity() const override { return 0; }
  double getMeanVelocityPerturbation() const override { return 0; }
  double getDepth() const override { return 0; }
  double getSinuosity(bool, const iDomain*) const override { return 1; }
  double getMeanderSinuosity() const override { return 1; }
  double getTortuosity(bool, const iDomain*) const override { return 1; }
  double getWavelength() const override { return 0; }
  double getAmplitude() const override { return 0; }
  int getNbPoints() const override { return static_cast<int>(_points.size()); }
  const iChannelPoint* getPoint(int idx) const override {
    const int n = getNbPoints();
    return &_points[static_cast<std::size_t>(idx >= 0 ? idx : n + idx)];
  }

 private:
  double _width;
  std::vector<LinePoint> _points;
};

}  // namespace

// ---------------------------------------------------------------- from the upper limit

TEST(UpperLimitErodibility, OneHeightOverAFlatBlockGivesLow) {
  TestBlock b(10, 10, 4, 3);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) b.domain.at(i, j).setUpperLimit(10);
  b.domain.setErodibilityFromUpperLimit(1e-7);
  GridReal map;
  ASSERT_TRUE(b.domain.getErodibilityMap(map));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(node(map, i, j), 5e-8);
  EXPECT_DOUBLE_EQ(b.domain.getMaxErodibility(), 5e-8);
  EXPECT_DOUBLE_EQ(b.domain.getMeanErodibility(), 5e-8);
}

// From low at the smallest distance below the limit to high at the largest; 1.5 times the
// coefficient passes the maximum, so high is the default table's bound.
TEST(UpperLimitErodibility, LinearInTheDistanceBelowTheLimit) {
  TestBlock b(10, 10, 3, 2);
  Domain& d = b.domain;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) d.at(i, j).setUpperLimit(10);
  d.at(0, 0).setUpperLimit(QX_UNDEF_REAL);  // no limit: distance 0
  d.at(1, 0).setUpperLimit(5);
  d.at(2, 0).setWaterDepth(2);   // the water surface counts: distance 8
  d.at(0, 1).setUpperLimit(-3);  // above its limit: distance 0
  d.setErodibilityFromUpperLimit(1.5e-7);
  const double low = 7.5e-8;
  const double high = kBound;
  GridReal map;
  ASSERT_TRUE(d.getErodibilityMap(map));
  EXPECT_DOUBLE_EQ(node(map, 0, 0), low);
  EXPECT_DOUBLE_EQ(node(map, 0, 1), low);
  EXPECT_DOUBLE_EQ(node(map, 1, 0), (low + high) / 2);
  EXPECT_DOUBLE_EQ(node(map, 2, 0), low + 0.8 * (high - low));
  EXPECT_DOUBLE_EQ(node(map, 1, 1), high);
  EXPECT_DOUBLE_EQ(d.getMaxErodibility(), high);
  // A coefficient whose half passes the maximum makes both ends the bound.
  d.setErodibilityFromUpperLimit(1e-6);
  ASSERT_TRUE(d.getErodibilityMap(map));
  EXPECT_EQ(node(map, 0, 0), kBound);
  EXPECT_EQ(node(map, 1, 1), kBound);
}

// ---------------------------------------------------------------- from the centerline

namespace {

// Low 5e-8 and high 1.5e-7 from the coefficient 1e-7.
constexpr double kLow = 5e-8;
constexpr double kHigh = 1.5e-7;
double gaussian(double u, double w) {
  return kLow + (kHigh - kLow) * std::exp(-(u * u + w * w));
}

}  // namespace

TEST(CenterlineErodibility, TwoPointsBuildNoSegment) {
  TestBlock b(10, 10, 6, 5);
  const Line line(10, {Point2D(0, 20), Point2D(50, 20)});
  GridReal g;
  ASSERT_TRUE(b.domain.getErodibilityMapFromCenterline(g, line, 1e-7, 1, 1));
  EXPECT_TRUE(g.isCompatible(b.domain, true, false));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(node(g, i, j), kLow);
}

TEST(CenterlineErodibility, NonPositiveScaleLeavesTheGrid) {
  TestBlock b(10, 10, 6, 5);
  const Line line(10, {Point2D(0, 20), Point2D(30, 20), Point2D(60, 20)});
  GridReal g(5, 5, 2, 2, 0, 0, 3.0);
  for (double f : {0.0, -1.0}) {
    EXPECT_FALSE(b.domain.getErodibilityMapFromCenterline(g, line, 1e-7, f, 1));
    EXPECT_FALSE(b.domain.getErodibilityMapFromCenterline(g, line, 1e-7, 1, f));
  }
  EXPECT_EQ(g.getNx(), 2);
  EXPECT_EQ(node(g, 1, 1), 3.0);
}

// A straight channel along y = 50 whose segments run from x = -100 to 200 (the one to the
// last point, at 300, is left out); widths 10 scaled by 3 along x and 2 along y.
TEST(CenterlineErodibility, GaussianAcrossAStraightChannel) {
  TestBlock b(10, 10, 32, 11);
  const Line line(10, {Point2D(-100, 50), Point2D(0, 50), Point2D(100, 50), Point2D(200, 50),
                       Point2D(300, 50)});
  GridReal g;
  ASSERT_TRUE(b.domain.getErodibilityMapFromCenterline(g, line, 1e-7, 3, 2));
  struct Case {
    int i, j;
    double expected;
  };
  const std::vector<Case> cases = {
      {5, 5, kHigh},              // on the centerline
      {5, 4, gaussian(0, 0.5)},   // 10 m across, sy = 20
      {5, 7, gaussian(0, 1.0)},   // 20 m
      {12, 2, gaussian(0, 1.5)},  // 30 m
      {0, 0, gaussian(0, 2.5)},   // 50 m, still inside the 3 sy box
      {23, 5, gaussian(1.0, 0)},  // 30 m past the last used point, sx = 30
      {29, 5, gaussian(3.0, 0)},  // at the box's edge
      {30, 5, kLow},              // beyond every box
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(node(g, c.i, c.j), c.expected) << c.i << "," << c.j;
}

// A corner: the node takes the greater of the two segments' values, not their sum.
TEST(CenterlineErodibility, NodeNearTwoSegmentsKeepsTheGreater) {
  TestBlock b(10, 10, 16, 16);
  const Line line(10, {Point2D(0, 0), Point2D(100, 0), Point2D(100, 100), Point2D(100, 200)});
  GridReal g;
  ASSERT_TRUE(b.domain.getErodibilityMapFromCenterline(g, line, 1e-7, 2, 2));
  // (60, 30): 30 m from the first segment, 40 m from the second.
  EXPECT_DOUBLE_EQ(node(g, 6, 3), gaussian(0, 1.5));
  // (80, 50): 50 m from the first, 20 m from the second.
  EXPECT_DOUBLE_EQ(node(g, 8, 5), gaussian(1.0, 0));
}

// A real channel, walked point to point: five points 40 m apart along y = 0, 60 m wide.
TEST(CenterlineErodibility, RealChannelLeavesOutItsLastSegment) {
  TestBlock b(10, 10, 25, 10);
  Channel c(&b.calculator, testing_support::straightLine(5, 40));
  c.rescale(3, 60, 1000, 0.001);
  ASSERT_EQ(c.getNbPoints(), 5);
  GridReal g;
  ASSERT_TRUE(b.domain.getErodibilityMapFromCenterline(g, c, 1e-7, 0.5, 0.5));
  EXPECT_DOUBLE_EQ(node(g, 10, 2), gaussian(0, 20.0 / 30));
  // x = 160 is the last point: 40 m past the last segment used.
  EXPECT_DOUBLE_EQ(node(g, 16, 0), gaussian(40.0 / 30, 0));
}

// ---------------------------------------------------------------- getters

TEST(MapGetters, GridsOnTheBlocksGeometry) {
  TestBlock b(10, 20, 3, 2, 100.0, Point2D(500, 600), 15.0);
  Domain& d = b.domain;
  d.setTectonicRate(2, 1, 0.003);
  d.at(1, 0).deposit(2, Facies(QX_FACIES_OB), 4, b.massBalance);
  d.at(1, 0).deposit(1, Facies(QX_FACIES_PB), 9, b.massBalance);
  GridReal rates, limits, horizon;
  ASSERT_TRUE(d.getTectonicMap(rates));
  ASSERT_TRUE(d.getUpperLimit(limits));
  ASSERT_TRUE(d.getAgeHorizon(horizon, 5));
  for (const GridReal* g : {&rates, &limits, &horizon})
    EXPECT_TRUE(g->isCompatible(d, true, false));
  EXPECT_EQ(node(rates, 2, 1), 0.003);
  EXPECT_EQ(node(rates, 0, 0), 0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(node(limits, i, j), QX_UNDEF_REAL);
  // At age 5 the column held the overbank only.
  EXPECT_DOUBLE_EQ(node(horizon, 1, 0), 102);
}
