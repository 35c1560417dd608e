#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"

using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::TestBlock;

namespace {

// A network on a 40 x 20 block of 10 m cells, the flow along +x, margins of 3 cells (the
// 30 m width once), so the extended domain runs from x = -30 to x = 420 m.
struct RouteNetwork : TestBlock {
  RouteNetwork()
      : TestBlock(10.0, 10.0, 40, 20),
        uniform(seeds, 0.0, 1.0),
        network(&calculator, &parameters, &domain, &seeds, &massBalance, &uniform) {
    parameters.setReal(ondal::key::CHNL_MARGIN, 1.0);
    network.updateFromParameters();
    tracer.setMessageCallback(testing_support::captureMessage);
    tracer.setLevel(QX_LEVEL_DEBUG);
    clearCapturedMessages();
  }
  // Only row j keeps its erodibility, so that every route along it has one candidate.
  void corridor(int row) {
    for (int j = 0; j < domain.getNy(); ++j) {
      if (j == row) continue;
      for (int i = 0; i < domain.getNx(); ++i) {
        domain.at(i, j).setErodibilityProfile({0.0}, QX_UNDEF_REAL, 0.0);
        domain.at(i, j).updateErodibilityIndex();
      }
    }
  }
  std::unique_ptr<Channel> channelThrough(const std::vector<Point2D>& pts, double width) {
    std::vector<Point3D> v;
    for (const Point2D& p : pts) v.emplace_back(p, 0.0);
    auto c = testing_support::sizedChannel(calculator, v, width);
    c->computeCurvatures(1);
    return c;
  }
  UniformDistributionGenerator uniform;
  Network network;
};

// Points along y = 100 from x0 to x1 inclusive, every step.
std::vector<Point2D> along(double x0, double x1, double step) {
  std::vector<Point2D> v;
  for (double x = x0; x <= x1 + 1e-9; x += step) v.emplace_back(x, 100.0);
  return v;
}

std::vector<Point2D> positions(const ChannelPoint* p) {
  std::vector<Point2D> v;
  for (; p != nullptr; p = p->getNext()) v.emplace_back(p->getX(), p->getY());
  return v;
}

bool hasText(const std::vector<std::string>& texts, const std::string& s) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(s) != std::string::npos; });
}

}  // namespace

TEST(NetworkRoutes, TheChainRunsDownstreamWhicheverWayTheRouteWasFound) {
  RouteNetwork n;
  n.corridor(10);
  n.tracer.setDebugConstruction(true);
  ChannelPoint* hit = nullptr;
  PathStatus status = QX_PATH_UNKNOWN;
  // Downstream from (20, 10): the start, then cells 21 ... 43 (past x = 420).
  const PointChain down = n.network.buildSteepestRoute(
      Point2D(203.0, 101.0), Point2D(20, 10), Point2D(21, 10), hit, status, nullptr, false);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(status, QX_PATH_OK);
  std::vector<Point2D> p = positions(down.get());
  ASSERT_EQ(p.size(), 1u + 23u);
  EXPECT_EQ(p[0], Point2D(203.0, 101.0));
  for (std::size_t k = 1; k < p.size(); ++k)
    EXPECT_EQ(p[k], Point2D(200.0 + 10.0 * static_cast<double>(k), 100.0)) << k;
  EXPECT_EQ(down->getZ(), n.domain.at(20, 10).getTop(true));
  EXPECT_TRUE(hasText(capturedTextsAt(QX_LEVEL_DEBUG),
                      "     Finding decreasing steepest path from [20 10] => [21 10]..."));

  // Upstream from (10, 10): cells 9 ... -4 walked, given back from -4 up to the start.
  const PointChain up = n.network.buildSteepestRoute(Point2D(100.0, 100.0), Point2D(10, 10),
                                                     Point2D(9, 10), hit, status, nullptr, true);
  ASSERT_NE(up, nullptr);
  p = positions(up.get());
  ASSERT_EQ(p.size(), 14u + 1u);
  for (std::size_t k = 0; k + 1 < p.size(); ++k)
    EXPECT_EQ(p[k], Point2D(-40.0 + 10.0 * static_cast<double>(k), 100.0)) << k;
  EXPECT_EQ(p.back(), Point2D(100.0, 100.0));
  EXPECT_EQ(up->getPrev(), nullptr);
  EXPECT_TRUE(
      hasText(capturedTextsAt(QX_LEVEL_DEBUG), "     Finding increasing steepest path from ["));

  // A failed search gives no chain and says why.
  n.domain.at(21, 10).setErodibilityProfile({0.0}, QX_UNDEF_REAL, 0.0);
  n.domain.at(21, 10).updateErodibilityIndex();
  EXPECT_EQ(n.network.buildSteepestRoute(Point2D(200.0, 100.0), Point2D(20, 10), Point2D(21, 10),
                                         hit, status, nullptr, false),
            nullptr);
  EXPECT_EQ(status, QX_PATH_TOO_SHORT);
}

TEST(NetworkRoutes, AnEndShortOfTheMarginsIsCompletedAndOneOnTheBorderLineIsNot) {
  struct Case {
    double last;  // x of the last point, the border line at 420
    bool completed;
  };
  for (const Case& c : std::vector<Case>{{200, true}, {400, true}, {410, false}, {430, false}}) {
    SCOPED_TRACE(c.last);
    RouteNetwork n;
    auto ch = n.channelThrough(along(c.last - 100.0, c.last, 10.0), 30.0);
    const int before = ch->getNbPoints();
    EXPECT_EQ(n.network.completeDownstream(ch.get()), c.completed);
    testing_support::expectChainInvariants(*ch);
    if (!c.completed) {
      EXPECT_EQ(ch->getNbPoints(), before);
      continue;
    }
    EXPECT_GT(ch->getNbPoints(), before);
    EXPECT_TRUE(n.domain.isDownstreamOfMargins(Point2D(ch->getLast()->getX(), 0.0)));
    // The route starts on the old end and only moves on downstream.
    const ChannelPoint* start = ch->getPoint(before);
    EXPECT_EQ(start->getX(), c.last);
    for (const ChannelPoint* q = start->getNext(); q != nullptr; q = q->getNext())
      EXPECT_GT(q->getX(), q->getPrev()->getX());
  }
}

TEST(NetworkRoutes, TheUpstreamEndIsCompletedUphillBeforeTheFirstPoint) {
  RouteNetwork n;
  n.corridor(10);
  auto ch = n.channelThrough(along(100.0, 200.0, 10.0), 30.0);
  const ChannelPoint* oldFirst = ch->getFirst();
  ASSERT_TRUE(n.network.completeUpstream(ch.get()));
  testing_support::expectChainInvariants(*ch);
  EXPECT_EQ(ch->getFirst()->getX(), -40.0);
  EXPECT_EQ(oldFirst->getPrev()->getX(), 100.0);  // the route's start on the old end
  EXPECT_EQ(ch->getNbPoints(), 11 + 15);
}

TEST(NetworkRoutes, CoincidentEndPointsTakeTheNextDistinctPointOrTheFlow) {
  RouteNetwork n;
  n.tracer.setDebugConstruction(true);
  // The last two points coincide; the direction comes from (190, 100): 45 degrees.
  std::vector<Point2D> pts = along(100.0, 190.0, 10.0);
  pts.emplace_back(200.0, 110.0);
  pts.emplace_back(200.0, 110.0);
  // Unsized: a resampling would take the coincident point away.
  std::vector<Point3D> v;
  for (const Point2D& p : pts) v.emplace_back(p, 0.0);
  auto ch = std::make_unique<Channel>(&n.calculator, v);
  ASSERT_EQ(ch->getNbPoints(), 12);
  ASSERT_TRUE(n.network.completeDownstream(ch.get()));
  const ChannelPoint* start = ch->getPoint(12);
  EXPECT_EQ(Point2D(start->getX(), start->getY()), Point2D(200.0, 110.0));
  EXPECT_EQ(Point2D(start->getNext()->getX(), start->getNext()->getY()), Point2D(210.0, 120.0));
  EXPECT_TRUE(hasText(capturedTextsAt(QX_LEVEL_DEBUG),
                      "Channel last points are equal: last=200 110 0 | previous=200 110 0"));

  // Two coincident points: a warning and the flow's direction.
  clearCapturedMessages();
  Channel two(&n.calculator, {Point3D(200.0, 100.0, 0.0), Point3D(200.0, 100.0, 0.0)});
  ASSERT_TRUE(n.network.completeDownstream(&two));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING),
            std::vector<std::string>{"Not enough channel points!"});
  const ChannelPoint* s = two.getPoint(2);
  EXPECT_EQ(Point2D(s->getNext()->getX(), s->getNext()->getY()), Point2D(210.0, 100.0));
}

TEST(NetworkRoutes, ManagedExtremitiesReachBothBorderLines) {
  RouteNetwork n;
  n.tracer.setDebugConstruction(true);
  auto ch = n.channelThrough(along(100.0, 200.0, 10.0), 30.0);
  EXPECT_TRUE(n.network.manage_extremities(ch.get()));
  EXPECT_LE(ch->getFirst()->getX(), -30.0);
  EXPECT_GE(ch->getLast()->getX(), 420.0);
  const auto debug = capturedTextsAt(QX_LEVEL_DEBUG);
  EXPECT_TRUE(hasText(debug, "Before manage_extremities"));
  EXPECT_TRUE(hasText(debug, "After manage_extremities"));
  EXPECT_TRUE(hasText(debug, "   Channel Upstream Completion"));
  EXPECT_TRUE(hasText(debug, "   Channel Downstream Completion"));
  // Both ends now lie on or beyond the lines: nothing more to complete.
  EXPECT_FALSE(n.network.completeUpstream(ch.get()));
  EXPECT_FALSE(n.network.completeDownstream(ch.get()));
  EXPECT_FALSE(n.network.manage_extremities(nullptr));
}

namespace {

// A loop between A = (100, 100) and B = (110, 100) of five 10 m legs, its top leg raised
// by rise, on a straight reach of 15 m steps; a width of 25 m pairs exactly A and B.
std::vector<Point2D> loopReach(double rise) {
  std::vector<Point2D> v = along(10.0, 85.0, 15.0);
  const double top = 120.0 + rise;
  for (const Point2D& p : {Point2D(100, 100), Point2D(100, 110), Point2D(100, top),
                           Point2D(110, top), Point2D(110, 110), Point2D(110, 100)})
    v.push_back(p);
  for (const Point2D& p : along(125.0, 250.0, 15.0)) v.push_back(p);
  return v;
}

constexpr int kA = 6;  // index of A in loopReach

// After the cutoffs the chain is whole, its points no further apart than the given gap
// (one width across a neck, the span of merged necks), and no neck is left closer than one
// width.
void expectContinuousWithoutNeck(Network& net, Channel& ch, double gap) {
  testing_support::expectChainInvariants(ch);
  for (const ChannelPoint* p = ch.getFirst()->getNext(); p != nullptr; p = p->getNext()) {
    const double d = std::hypot(p->getX() - p->getPrev()->getX(), p->getY() - p->getPrev()->getY());
    EXPECT_LE(d, gap);
    EXPECT_GT(d, 0.0);
  }
  std::vector<std::pair<ChannelPoint*, ChannelPoint*>> pairs;
  net.getChannelGrid()->fill(ch);
  net.getChannelGrid()->findCrossings(ch, pairs);
  EXPECT_TRUE(pairs.empty());
}

}  // namespace

TEST(NetworkRoutes, ALoopOfTwoWidthsIsFilledButNotCounted) {
  struct Case {
    double rise;
    bool counted;
  };
  for (const Case& c : std::vector<Case>{{0.0, false}, {0.5, true}}) {
    SCOPED_TRACE(c.rise);
    RouteNetwork n;
    n.network.setIteration(5);
    n.network.setChannel(n.channelThrough(loopReach(c.rise), 25.0));
    ASSERT_TRUE(n.network.buildChannelGrid());
    Channel& ch = *n.network.getChannel();
    ChannelPoint* A = ch.getPoint(kA);
    ChannelPoint* B = ch.getPoint(kA + 5);
    ASSERT_DOUBLE_EQ(B->getCurvilinearAbscissa() - A->getCurvilinearAbscissa(), 50.0 + 2 * c.rise);
    const int before = ch.getNbPoints();
    const std::size_t unitsBefore = n.domain.at(10, 12).size();

    EXPECT_TRUE(n.network.processCutoffs(&ch, false));
    EXPECT_EQ(ch.getNbPoints(), before - 4);
    EXPECT_EQ(A->getNext(), B);
    EXPECT_GT(n.domain.at(10, 12).size(), unitsBefore);  // under the loop's top
    EXPECT_EQ(n.network.getNbCutoffs(), c.counted ? 1 : 0);
    EXPECT_EQ(n.network.getNbCutoffsSinceAvulsion(), c.counted ? 1 : 0);
    EXPECT_EQ(n.network.getNbCutoffsSum(), 0);
    EXPECT_EQ(n.network.getFirstCutoff().iteration, c.counted ? 5u : 0u);
    EXPECT_EQ(n.network.getFirstCutoff().abstractTime > 0.0, c.counted);
    EXPECT_EQ(hasText(capturedTextsAt(QX_LEVEL_DEBUG), "New meander cutoff at ds=51 at age=5"),
              c.counted);
    // Apart from the neck the points keep their resampling spacing (at most 15 m here).
    expectContinuousWithoutNeck(n.network, ch, 15.0);
    // Nothing left to cut.
    EXPECT_FALSE(n.network.processCutoffs(&ch, false));
  }
}

TEST(NetworkRoutes, OnlyTheFirstCountedCutoffFillsTheRecord) {
  RouteNetwork n;
  n.network.setIteration(5);
  n.network.setChannel(n.channelThrough(loopReach(0.5), 25.0));
  ASSERT_TRUE(n.network.buildChannelGrid());
  ASSERT_TRUE(n.network.processCutoffs(n.network.getChannel(), false));
  const CutoffRecord first = n.network.getFirstCutoff();
  EXPECT_GT(first.sinuosity, 0.0);

  n.network.setIteration(9);
  n.network.setChannel(n.channelThrough(loopReach(1.0), 25.0));
  ASSERT_TRUE(n.network.buildChannelGrid());
  ASSERT_TRUE(n.network.processCutoffs(n.network.getChannel(), false));
  EXPECT_EQ(n.network.getNbCutoffs(), 2);
  EXPECT_EQ(n.network.getNbCutoffsSinceAvulsion(), 2);
  EXPECT_EQ(n.network.getFirstCutoff().iteration, 5u);
  EXPECT_EQ(n.network.getFirstCutoff().abstractTime, first.abstractTime);
  EXPECT_EQ(n.network.getFirstCutoff().sinuosity, first.sinuosity);
}

TEST(NetworkRoutes, TouchingNecksAreOneCutoff) {
  // Three loops in a row, up, down and up, each neck's downstream point the next one's
  // upstream point: A1 (100, 100), B1 = A2 (118, 100), B2 = A3 (136, 100), B3 (154, 100).
  std::vector<Point2D> v = along(10.0, 90.0, 10.0);
  double x = 100.0;
  for (int k = 0; k < 3; ++k) {
    const double s = k == 1 ? -1.0 : 1.0;
    for (const Point2D& p : {Point2D(x, 100), Point2D(x, 100 + s * 10), Point2D(x, 100 + s * 20),
                             Point2D(x + 9, 100 + s * 25), Point2D(x + 18, 100 + s * 20),
                             Point2D(x + 18, 100 + s * 10)})
      v.push_back(p);
    x += 18.0;
  }
  for (const Point2D& p : along(154.0, 300.0, 10.0)) v.push_back(p);
  RouteNetwork n;
  n.network.setIteration(3);
  n.network.setChannel(n.channelThrough(v, 20.0));
  ASSERT_TRUE(n.network.buildChannelGrid());
  Channel& ch = *n.network.getChannel();
  ChannelPoint* A1 = ch.getPoint(9);
  ChannelPoint* B3 = ch.getPoint(9 + 18);
  ASSERT_EQ(A1->getX(), 100.0);
  ASSERT_EQ(B3->getX(), 154.0);
  const int before = ch.getNbPoints();
  EXPECT_TRUE(n.network.processCutoffs(&ch, false));
  EXPECT_EQ(A1->getNext(), B3);
  EXPECT_EQ(ch.getNbPoints(), before - 17);
  EXPECT_EQ(n.network.getNbCutoffs(), 1);
  // The merged cutoff joins A1 to B3, across the three necks (3 x 18 m).
  expectContinuousWithoutNeck(n.network, ch, 54.0);
}

TEST(NetworkRoutes, AGhostOnlyLosesItsLoop) {
  RouteNetwork n;
  n.network.setIteration(5);
  n.network.setChannel(n.channelThrough(loopReach(0.5), 25.0));
  ASSERT_TRUE(n.network.buildChannelGrid());
  auto ghost = n.channelThrough(loopReach(0.5), 25.0);
  ChannelPoint* A = ghost->getPoint(kA);
  ChannelPoint* B = ghost->getPoint(kA + 5);
  const MassBalance::Volumes booked = n.massBalance.depositedVolumes();
  EXPECT_TRUE(n.network.processCutoffs(ghost.get(), true));
  EXPECT_EQ(A->getNext(), B);
  EXPECT_EQ(n.network.getNbCutoffs(), 0);
  EXPECT_EQ(n.network.getNbCutoffsSinceAvulsion(), 0);
  EXPECT_EQ(n.network.getFirstCutoff().iteration, 0u);
  EXPECT_EQ(n.domain.at(10, 12).size(), 0u);
  EXPECT_EQ(n.massBalance.depositedVolumes(), booked);
  expectContinuousWithoutNeck(n.network, *ghost, 15.0);
}

TEST(NetworkRoutes, CutoffsNeedABlockAChannelAndItsGrid) {
  RouteNetwork n;
  auto ch = n.channelThrough(loopReach(0.5), 25.0);
  EXPECT_FALSE(n.network.processCutoffs(ch.get(), false));  // no channel grid yet
  EXPECT_FALSE(n.network.processCutoffs(nullptr, false));
  EXPECT_EQ(ch->getNbPoints(), 6 + 6 + 9);
}
