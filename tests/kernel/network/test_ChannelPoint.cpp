#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iChannelPoint.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/network/ChannelPoint.h"
#include "support/TestHydraulics.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::Hydraulics;
using testing_support::threeClassLoad;

namespace {

struct ChannelPointTest : ::testing::Test, Hydraulics {
  // A point of a channel 50 m wide with the given slope, depth and flow.
  std::unique_ptr<ChannelPoint> neighbour(double x, double slope, double depth, double u0,
                                          double u1, double cf) {
    auto p =
        std::make_unique<ChannelPoint>(&fluvialCalc, load, 50, Point2D(x, 0), nullptr, nullptr);
    p->setLocalSlope(slope);
    p->setLocalMeanDepth(depth);
    p->getFlow().init(50, depth, u0, u1, cf, load);
    return p;
  }
  // A conditioning well at the local origin whose levee scores the points near it.
  std::unique_ptr<TestWell> well() {
    auto w = std::make_unique<TestWell>(&fluvial, &tracer);
    w->setName("W");
    w->setBricks(0, {WellUnit(Facies(QX_FACIES_LV), 5, 0)});
    w->setConditioningSettings(testing_support::scoreSettings());
    w->init(Point2D(0, 0), Point2D(0, 0));
    return w;
  }

  const std::vector<double> load = threeClassLoad();
};

}  // namespace

TEST_F(ChannelPointTest, PointWithoutNeighboursIsEmpty) {
  ChannelPoint p(&fluvialCalc, load, 50, Point2D(3, 4), nullptr, nullptr);
  EXPECT_EQ(p.getX(), 3);
  EXPECT_EQ(p.getY(), 4);
  EXPECT_EQ(p.getZ(), 0);
  EXPECT_EQ(p.getLocalSlope(), 0);
  EXPECT_EQ(p.getLocalMeanDepth(), 0);
  EXPECT_TRUE(p.getFlow().getGrains().empty());
  EXPECT_EQ(p.getFlow().getMaxThickness(), 0);
  EXPECT_EQ(p.getFlow().getCalculator(), &fluvialCalc);
  EXPECT_EQ(p.getNormal(), Vector2D(0, 1));
  EXPECT_EQ(p.getWellScore(), 0);
  EXPECT_EQ(p.getWellKind(), 0);
  EXPECT_EQ(p.getWell(), nullptr);
  EXPECT_EQ(p.getPrev(), nullptr);
  EXPECT_EQ(p.getNext(), nullptr);
  EXPECT_EQ(p.getCalculator(), &fluvialCalc);
  const ChannelPoint q(&fluvialCalc, load, 50, Point3D(3, 4, 5), nullptr, nullptr);
  EXPECT_EQ(q.getZ(), 5);
}

TEST_F(ChannelPointTest, NeighboursGiveTheMeanStateAndNextsFriction) {
  auto a = neighbour(0, 0.001, 2, 1.0, 0.2, 0.004);
  auto b = neighbour(100, 0.003, 4, 2.0, -0.6, 0.008);
  ChannelPoint m(&fluvialCalc, load, 60, Point2D(50, 0), a.get(), b.get());
  EXPECT_EQ(a->getNext(), &m);
  EXPECT_EQ(b->getPrev(), &m);
  EXPECT_EQ(m.getPrev(), a.get());
  EXPECT_EQ(m.getNext(), b.get());
  EXPECT_DOUBLE_EQ(m.getLocalSlope(), 0.002);
  EXPECT_EQ(m.getLocalMeanDepth(), 3);
  const Flow& f = m.getFlow();
  EXPECT_EQ(f.getWidth(), 60);
  EXPECT_EQ(f.getMeanThickness(), 3);
  EXPECT_EQ(f.getVelocity(), 1.5);
  EXPECT_DOUBLE_EQ(f.getVelocityPerturbation(), -0.2);
  EXPECT_EQ(f.getFrictionCoefficient(), 0.008);
  EXPECT_EQ(f.getGrains().size(), 15u);

  // One neighbour: its own state; a neighbour without depth: the flow stays empty.
  ChannelPoint end(&fluvialCalc, load, 60, Point2D(150, 0), b.get(), nullptr);
  EXPECT_EQ(end.getLocalMeanDepth(), 4);
  EXPECT_EQ(end.getFlow().getFrictionCoefficient(), 0.008);
  EXPECT_EQ(end.getFlow().getVelocity(), 2.0);
  auto dry = neighbour(200, 0.005, 0, 1, 0, 0.004);
  ChannelPoint after(&fluvialCalc, load, 60, Point2D(250, 0), dry.get(), nullptr);
  EXPECT_EQ(after.getLocalSlope(), 0.005);
  EXPECT_TRUE(after.getFlow().getGrains().empty());
  EXPECT_EQ(after.getFlow().getVelocity(), 0);

  // Through the interface.
  const iChannelPoint& i = m;
  EXPECT_EQ(i.getFlowMeanDepth(), 3);
  EXPECT_DOUBLE_EQ(i.getFlowMaxDepth(), 4.5);
  EXPECT_EQ(i.getFlowDepth(), fluvialCalc.checkedMeanDepth(3));
  EXPECT_EQ(i.getVelocity(), 1.5);
  EXPECT_DOUBLE_EQ(i.getVelocityPerturbation(), -0.2);
  EXPECT_DOUBLE_EQ(i.getLocalSlope(), 0.002);
  EXPECT_EQ(i.getLocalMeanDepth(), 3);
}

// A failed set-up throws before the new point is linked: the neighbours keep their links.
TEST_F(ChannelPointTest, FailedSetUpLeavesTheChainAlone) {
  auto a = neighbour(0, 0.001, 2, 1.0, 0.2, 0.004);
  auto b = neighbour(100, 0.003, 4, 2.0, -0.6, 0.008);
  a->setNext(b.get());
  b->setPrev(a.get());
  EXPECT_EQ(testing_support::checkText([&] {
              ChannelPoint(&fluvialCalc, std::vector<double>(3, 0.1), 60, Point2D(50, 0), a.get(),
                           b.get());
            }),
            "fractions.size() >= kClassCount");
  EXPECT_EQ(a->getNext(), b.get());
  EXPECT_EQ(b->getPrev(), a.get());
}

TEST_F(ChannelPointTest, LifeWithAWell) {
  auto w = well();
  auto source = neighbour(120, 0.001, 2, 1.0, 0.2, 0.004);
  source->set_elevation(7);
  source->setCurvature(0.002);
  source->setDistPrev(12);
  source->setCurvilinearAbscissa(340);
  source->setNormal(Vector2D(1, 0));
  source->raise(0.5);
  w->setChannelPoint(source.get());
  ASSERT_EQ(source->getWell(), w.get());
  ASSERT_EQ(w->getChannelPoint(), source.get());
  const double score = w->channelPointScore(*source);
  EXPECT_EQ(source->getWellScore(), score);
  EXPECT_NE(score, 1);
  EXPECT_EQ(source->getWellKind(), score > 1 ? 1 : 2);

  // A copy keeps the score and everything else, but not the well.
  auto prev = neighbour(0, 0, 1, 1, 0, 0.004);
  ChannelPoint copy(&turbiditeCalc, *source, prev.get(), nullptr);
  EXPECT_EQ(prev->getNext(), &copy);
  EXPECT_EQ(copy.getPrev(), prev.get());
  EXPECT_EQ(copy.getWell(), nullptr);
  EXPECT_EQ(copy.getWellKind(), 0);
  EXPECT_EQ(copy.getWellScore(), score);
  EXPECT_EQ(w->getChannelPoint(), source.get());
  EXPECT_EQ(copy.getZ(), 7.5);
  EXPECT_EQ(copy.getX(), 120);
  EXPECT_EQ(copy.getLocalSlope(), 0.001);
  EXPECT_EQ(copy.getLocalMeanDepth(), 2);
  EXPECT_EQ(copy.getCurvature(), 0.002);
  EXPECT_EQ(copy.getDistPrev(), 12);
  EXPECT_EQ(copy.getCurvilinearAbscissa(), 340);
  EXPECT_EQ(copy.getNormal(), Vector2D(1, 0));
  EXPECT_EQ(copy.getLastRaise(), 0.5);
  EXPECT_EQ(copy.getVelocity(), 1.0);
  EXPECT_EQ(copy.getFlow().getGrains().size(), 15u);
  EXPECT_EQ(copy.getFlow().getCalculator(), &turbiditeCalc);
  EXPECT_EQ(copy.getCalculator(), &turbiditeCalc);

  // Cleared: neutral, and the well has no point.
  source->clearWell();
  EXPECT_EQ(source->getWell(), nullptr);
  EXPECT_EQ(source->getWellScore(), 1.0);
  EXPECT_EQ(source->getWellKind(), 0);
  EXPECT_EQ(w->getChannelPoint(), nullptr);
  source->clearWell();  // nothing linked: stays neutral
  EXPECT_EQ(source->getWellScore(), 1.0);

  // Destroyed while linked: the well has no point.
  w->setChannelPoint(source.get());
  ASSERT_EQ(w->getChannelPoint(), source.get());
  source.reset();
  EXPECT_EQ(w->getChannelPoint(), nullptr);
}

TEST_F(ChannelPointTest, RaiseAndLower) {
  ChannelPoint p(Point3D(0, 0, 10));
  p.raise(1.5);
  EXPECT_EQ(p.getZ(), 11.5);
  EXPECT_EQ(p.getLastRaise(), 1.5);
  EXPECT_EQ(p.lower(0.5), 11);
  EXPECT_EQ(p.getZ(), 11);
  EXPECT_EQ(p.getLastRaise(), 0);
  p.setLastRaise(0.25);
  EXPECT_EQ(p.getLastRaise(), 0.25);
}

TEST_F(ChannelPointTest, SmoothElevations) {
  // A chain of five points at elevations 3, 9, 0, 6, 12.
  std::vector<std::unique_ptr<ChannelPoint>> chain;
  auto reset = [&chain] {
    const double z[] = {3, 9, 0, 6, 12};
    chain.clear();
    for (int k = 0; k < 5; ++k) {
      ChannelPoint* prev = chain.empty() ? nullptr : chain.back().get();
      chain.push_back(std::make_unique<ChannelPoint>(Point3D(k, 0, z[k])));
      if (prev != nullptr) {
        prev->setNext(chain.back().get());
        chain.back()->setPrev(prev);
      }
    }
  };
  auto elevations = [&chain] {
    std::vector<double> z;
    for (const auto& p : chain) z.push_back(p->getZ());
    return z;
  };
  struct Row {
    int from, to;  // -1: no end point given
    std::vector<double> expected;
  };
  const Row rows[] = {
      // Two points a, b: (2a + b) / 3 and (2b + a) / 3, from the old values.
      {0, 1, {5, 7, 0, 6, 12}},
      // The inner points take the mean of three; the ends of the pass weigh themselves twice.
      {1, 3, {3, 6, 5, 4, 12}},
      // To the end of the chain when `to` is not met.
      {2, -1, {3, 9, 2, 6, 10}},
      // Nothing when from is to, or from has no next point.
      {2, 2, {3, 9, 0, 6, 12}},
      {4, -1, {3, 9, 0, 6, 12}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    reset();
    ChannelPoint::smoothElevations(
        chain[static_cast<std::size_t>(r.from)].get(),
        r.to < 0 ? nullptr : chain[static_cast<std::size_t>(r.to)].get());
    const std::vector<double> z = elevations();
    for (std::size_t k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(z[k], r.expected[k]) << k;
  }
}

// The block: 10 m cells, 4 x 3 nodes; column (2, 2) holds 1 m of class 3 (0.25) under 1 m
// of class 11 (0.75) with erodibility 3e-8, (3, 1) is empty with 5e-8, (1, 2) has 7e-8.
struct BankTest : ChannelPointTest {
  void SetUp() override {
    domain = std::make_unique<Domain>(&fluvialCalc, nullptr, nullptr, nullptr, 10, 10, 4, 3,
                                      Point2D(0, 0), 0, 0, 0, Facies());
    DepositionSet& c = domain->at(2, 2);
    c.deposit(1, Facies(QX_FACIES_PB, 3), 1, mb);
    c.deposit(1, Facies(QX_FACIES_PB, 11), 2, mb);
    setErodibility(2, 2, 3e-8);
    setErodibility(3, 1, 5e-8);
    setErodibility(1, 2, 7e-8);
    defaultErodibility = fluvialCalc.defaultErodCoef();
  }
  void setErodibility(int i, int j, double e) {
    domain->at(i, j).setErodibilityProfile({e}, QX_UNDEF_REAL, 0);
    domain->at(i, j).updateErodibilityIndex();
  }
  MassBalance mb;
  std::unique_ptr<Domain> domain;
  double defaultErodibility = 0;
};

TEST_F(BankTest, BankErodibility) {
  ASSERT_EQ(domain->at(2, 2).getTop(), 2);
  ASSERT_EQ(domain->at(3, 1).getTop(), 0);
  struct Row {
    const char* name;
    Point2D bank;  // local; the nearest node is the position the direction starts from
    Vector2D direction;
    double z, hmax, beta;  // beta 0: bank erodibility off
    double expected;
  };
  const Row rows[] = {
      // From node (1, 1) along +x: the cell is (2, 2) (j + 1 as the y component is not negative).
      {"T below z, off", {14, 10}, {1, 0}, 3, 1, 0, 3e-8},
      {"T below z, on, T = z - hmax", {14, 10}, {1, 0}, 3, 1, 0.4, 3e-8},
      {"T below z, on, T above z - hmax", {14, 10}, {1, 0}, 2.9, 1, 0.4, 1.2 * 3e-8},
      {"T = z", {14, 10}, {1, 0}, 2, 1, 0.4, 1.2 * 3e-8},
      {"T above z, off", {14, 10}, {1, 0}, 1.5, 1, 0, 3e-8 * 1 / 1.5},
      // g over [0.5, 2] = (0.25 x 0.5 + 0.75) / 1.5; fg = 2 x 0.4 x g + 0.6.
      {"T above z, on", {14, 10}, {1, 0}, 1.5, 1, 0.4, (0.8 * 0.875 / 1.5 + 0.6) * 3e-8 / 1.5},
      // From node (2, 2) along -x, -y: the cell is (2, 2) itself.
      {"negative direction", {21, 19}, {-1, -1}, 1.5, 1, 0, 3e-8 / 1.5},
      // The empty column (3, 1): no grain size (1e30), fg = 1.
      {"no sediment", {20, 0}, {1, 0}, -0.5, 1, 0.4, 5e-8 / 1.5},
      // Outside: the extrapolated erodibility at the node itself.
      {"outside along x", {30, 10}, {1, 0}, 0, 1, 0.4, 5e-8},
      {"outside along y", {10, 20}, {0, 1}, 0, 1, 0.4, 7e-8},
      {"outside, another node", {0, 20}, {0, 1}, 0, 1, 0.4, defaultErodibility},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fluvial.setBankErodibility(r.beta);
    ChannelPoint p(&fluvialCalc, load, 50, Point3D(10, 10, r.z), nullptr, nullptr);
    EXPECT_NEAR(p.bankErodibility(*domain, r.bank, r.direction, r.hmax), r.expected,
                1e-12 * r.expected);
  }
}

TEST_F(BankTest, GridCellAndTrueElevation) {
  struct Row {
    Point2D at;
    bool inside;
    int i, j;
  };
  const Row rows[] = {
      {{14, 15}, true, 1, 2},  {{0, 0}, true, 0, 0},      {{30, 20}, true, 3, 2},
      {{35, 10}, false, 3, 1}, {{-5, 10}, false, 0, 1},   {{-4.9, 10}, true, 0, 1},
      {{12, 26}, false, 1, 2}, {{-50, -50}, false, 0, 0}, {{1e12, 1e12}, false, 3, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.at.toString());
    const ChannelPoint p(Point3D(r.at, 0));
    int i = -7, j = -7;
    EXPECT_EQ(p.gridCell(*domain, i, j), r.inside);
    EXPECT_EQ(i, r.i);
    EXPECT_EQ(j, r.j);
  }

  // Without the slope, the point agrees with the block's own de-trended topography for a
  // diagonal flow; without the depth, 1.5 x the local mean depth goes too.
  domain->setMargins(2, 2);
  domain->setRegionalSlope(0.001, 30);
  ASSERT_NE(domain->getSlopeY(), 0);
  domain->at(3, 2).setAlteredTopography(4);
  ChannelPoint p(&fluvialCalc, load, 50, Point3D(domain->cellToLocal(3, 2), 4), nullptr, nullptr);
  p.setLocalMeanDepth(2);
  const double plain =
      domain->getExtrapolatedElevation(false, false, 3, 2, QX_UNDEF_INT, QX_UNDEF_INT, true);
  EXPECT_DOUBLE_EQ(p.getTrueElevation(*domain, true, false), plain);
  EXPECT_DOUBLE_EQ(p.getTrueElevation(*domain, true, true), plain - 3);
  EXPECT_EQ(p.getTrueElevation(*domain, false, true), 1);
  EXPECT_EQ(p.getTrueElevation(*domain, false, false), 4);
}

TEST_F(ChannelPointTest, DirectionalDistance) {
  // The other point 3 m west of this one: along +x the distance is stretched by e.
  const ChannelPoint p(Point3D(3, 0, 0));
  const Point2D other(0, 0);
  EXPECT_DOUBLE_EQ(p.directionalDistance(other, 1, 0), 3 * std::exp(1.0));
  EXPECT_DOUBLE_EQ(p.directionalDistance(other, -1, 0), 3 * std::exp(-1.0));
  EXPECT_DOUBLE_EQ(p.directionalDistance(other, 0, 1), 3);
  EXPECT_DOUBLE_EQ(p.directionalDistance(other, 0, -1), 3);
  const ChannelPoint q(Point3D(3, 4, 0));
  EXPECT_DOUBLE_EQ(q.directionalDistance(other, 0.6, 0.8), 5 * std::exp(1.0));
  // At the same place: 0, the nearest of all.
  EXPECT_EQ(p.directionalDistance(Point2D(3, 0), 1, 0), 0);
}

TEST_F(ChannelPointTest, TextForms) {
  const ChannelPoint fresh(&fluvialCalc, load, 50, Point2D(1.5, -2), nullptr, nullptr);
  EXPECT_EQ(fresh.toString(),
            "Pt= (  1.500 -2.000  0.000) ds=  0.000 s=       0.000 C=  0.000 R=       NaN "
            "N= (  0.000  1.000) I=    0.000 u0=      0 hmean=      0 u1=      0  ");
  ChannelPoint p(&fluvialCalc, load, 50, Point3D(1234.5678, 20, 3.25), nullptr, nullptr);
  p.setCurvature(-0.004);
  p.setDistPrev(99999);
  p.setCurvilinearAbscissa(1e14);
  p.setNormal(Vector2D(0.6, -0.8));
  p.setLocalSlope(0.0016);
  p.getFlow().init(50, 2, 1.25, -0.1, 0.005, load);
  EXPECT_EQ(p.toString(),
            "Pt= (1234.568 20.000  3.250) ds=    NaN s=         NaN C= -0.004 R=  -250.000 "
            "N= (  0.600 -0.800) I=    0.002 u0=   1.25 hmean=      2 u1=   -0.1  ");
  std::ostringstream s;
  s << p;
  EXPECT_EQ(s.str(), "1234.57 20 3.25");
}
