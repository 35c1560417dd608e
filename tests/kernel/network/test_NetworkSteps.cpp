#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/grids/PointsSet.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"

using testing_support::blockBytes;
using testing_support::capturedTrace;
using testing_support::clearCapturedMessages;
using testing_support::DriverSetup;
using testing_support::NetworkDriver;

namespace {

std::vector<double> elevations(const Channel& ch) {
  std::vector<double> z;
  for (const ChannelPoint* p = ch.getFirst(); p != nullptr; p = p->getNext())
    z.push_back(p->getZ());
  return z;
}

double sumOfTops(const Domain& dom) {
  double s = 0.0;
  for (int i = 0; i < dom.getNx(); ++i)
    for (int j = 0; j < dom.getNy(); ++j) s += dom.at(i, j).getTop();
  return s;
}

// A driver with a created channel, messages captured.
struct Steps : ::testing::Test {
  void SetUp() override {
    clearCapturedMessages();
    d.tracer.setMessageCallback(testing_support::captureMessage);
    ASSERT_EQ(d.createChannel(), 0) << d.error;
    d.run(3);
  }
  NetworkDriver d{small()};
  static DriverSetup small() {
    DriverSetup s;
    s.nx = 60;
    s.ny = 40;
    return s;
  }
};

TEST_F(Steps, ShiftTowardBaseLevel) {
  struct Case {
    const char* name;
    double baseOffset;  // from the channel's highest (> 0) or lowest (< 0) point
    double x;
  };
  const Case cases[] = {{"base above, lowest points rise", 2.0, 0.5},
                        {"base below, highest points lowered", -2.0, 0.5},
                        {"x beyond the largest distance", 2.0, 1000.0},
                        {"negative x moves nothing", 2.0, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel* ch = d.network.getChannel();
    ch->updateElevationRange();
    const double base = c.baseOffset > 0 ? ch->getMaxElevation() + c.baseOffset
                                         : ch->getMinElevation() + c.baseOffset;
    d.network.setBaseLevel(base);
    const std::vector<double> before = elevations(*ch);
    double dmax = 0.0;
    for (double z : before) dmax = std::max(dmax, std::fabs(z - base));
    const double limit = std::max(0.0, dmax - c.x);
    d.network.shiftTowardBaseLevel(c.x);
    std::size_t k = 0;
    for (const ChannelPoint* p = ch->getFirst(); p != nullptr; p = p->getNext(), ++k) {
      const double dist = std::fabs(before[k] - base);
      if (c.x < 0 || dist <= limit) {
        EXPECT_EQ(p->getZ(), before[k]);
        if (c.x >= 0) {
          EXPECT_EQ(p->getLastRaise(), 0.0);
        }
        continue;
      }
      EXPECT_NEAR(std::fabs(p->getZ() - base), limit, 1e-9);
      if (base > before[k]) {
        EXPECT_NEAR(p->getLastRaise(), dist - limit, 1e-9);
      } else {
        EXPECT_EQ(p->getLastRaise(), 0.0);
      }
    }
  }
}

TEST_F(Steps, InciseDrapingWetlandAndDrape) {
  Channel* ch = d.network.getChannel();
  d.network.setBaseLevel(1e5);
  d.network.setLastOverbank(0);
  const double mean = ch->getMeanElevation();
  d.network.incise(0.5);
  EXPECT_DOUBLE_EQ(d.network.getBaseLevel(), mean - 0.5);
  EXPECT_EQ(d.network.getLastOverbank(), d.network.getIteration());

  // No time elapsed since the last overbank: nothing to drape, and no failure.
  const std::string block = blockBytes(d.domain);
  EXPECT_NO_THROW(d.network.depositDraping(0.3));
  d.network.setLastOverbank(0);
  d.network.depositDraping(0.0);
  EXPECT_EQ(blockBytes(d.domain), block);
  // Elapsed time and a positive intensity do drape.
  d.network.depositDraping(0.3);
  EXPECT_NE(blockBytes(d.domain), block);

  // Type 0: a layer of undefined facies, the channel raised by the same thickness.
  const std::vector<double> z = elevations(*ch);
  const double top = d.domain.at(5, 5).getAbsoluteTop();
  d.network.drape(0.25, 0);
  EXPECT_NEAR(d.domain.at(5, 5).getAbsoluteTop(), top + 0.25, 1e-9);
  Facies f(QX_FACIES_PB);
  std::uint32_t age = 0;
  d.domain.at(5, 5).getUnitAt(top + 0.1, f, age);
  EXPECT_EQ(f, Facies());
  const std::vector<double> raised = elevations(*ch);
  ASSERT_EQ(raised.size(), z.size());
  for (std::size_t k = 0; k < z.size(); ++k) EXPECT_NEAR(raised[k], z[k] + 0.25, 1e-9);
}

TEST(NetworkSteps, WetlandDoesNothingInATurbiditeSystem) {
  DriverSetup s;
  s.nx = 30;
  s.ny = 20;
  s.turbidite = true;
  NetworkDriver d(s);
  d.network.setIteration(10);
  d.network.setLastOverbank(0);
  const std::string block = blockBytes(d.domain);
  d.network.depositWetland(0.5);
  EXPECT_EQ(blockBytes(d.domain), block);
}

TEST_F(Steps, InciseWithLagNeedsAChannel) {
  d.network.abandonChannel();
  EXPECT_EQ(d.network.getChannel(), nullptr);
  try {
    d.network.inciseWithLag(0.5);
    FAIL() << "no failure";
  } catch (const std::string& text) {
    EXPECT_NE(text.find("_ch != NULL"), std::string::npos) << text;
  }
}

TEST_F(Steps, GhostMigration) {
  const double m = d.network.getCurrentMaxDepth();
  const std::vector<double> z = elevations(*d.network.getChannel());
  double tops = sumOfTops(d.domain);
  for (int k = 0; k < 20; ++k) {
    d.network.setIteration(d.network.getIteration() + 1);
    try {
      d.network.migrateGhost(1, m / 8.0);
    } catch (const std::string& e) {
      FAIL() << k << ": " << e;
    }
    EXPECT_FALSE(d.network.isErosionOn());
    EXPECT_LE(d.network.getGhostAggradation(), m + 1e-12);
    if (k >= 8) {
      // Aggraded in full already: the block does not change any more.
      EXPECT_DOUBLE_EQ(sumOfTops(d.domain), tops);
    }
    tops = sumOfTops(d.domain);
  }
  EXPECT_DOUBLE_EQ(d.network.getGhostAggradation(), m);
  // The real channel stayed in place.
  EXPECT_EQ(elevations(*d.network.getChannel()), z);
  ASSERT_NE(d.network.getGhost(), nullptr);
  const ChannelPoint* g = d.network.getGhost()->getFirst()->getNext();
  const double gx = g->getX();
  const double gy = g->getY();
  d.network.endGhostMigration();
  EXPECT_TRUE(d.network.isErosionOn());
  EXPECT_EQ(d.network.getGhost(), nullptr);
  // The real channel runs through the ghost's points.
  bool found = false;
  for (const ChannelPoint* p = d.network.getChannel()->getFirst(); p != nullptr; p = p->getNext())
    found = found || (p->getX() == gx && p->getY() == gy);
  EXPECT_TRUE(found);
}

TEST_F(Steps, MoveChannelDownWithUnchangedDimensions) {
  const std::vector<double> z = elevations(*d.network.getChannel());
  d.network.setIteration(7);
  d.network.move_channel_down();
  EXPECT_EQ(capturedTrace().find("move_channel_down"), std::string::npos);
  EXPECT_EQ(d.network.getChannel()->getBirthIteration(), 7);
  // No deepening: the points keep their elevations; the update ran: new cells.
  const std::vector<double> after = elevations(*d.network.getChannel());
  EXPECT_EQ(after.size(), z.size());
  EXPECT_FALSE(d.network.getCells().empty());
}

PointsSet centerline(const std::vector<Point3D>& pts) {
  PointsSet s;
  static const std::vector<double> none;
  for (const Point3D& p : pts)
    s.addPoint(p.get_abscissa(), p.get_ordinate(), p.get_elevation(), none);
  return s;
}

TEST_F(Steps, ReplaceCenterline) {
  struct Case {
    std::vector<Point3D> points;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {{{-50, 200, 0}, {700, 200, 0}}, false, "Not enough points in the Centerline!"},
      {{{100, 200, 0}, {300, 200, 0}, {700, 200, 0}},
       false,
       "Centerline beginning is inside the domain!"},
      {{{-50, 200, 0}, {300, 200, 0}, {400, 200, 7}}, false, "Centerline ending ("},
      {{{-50, 200, 0}, {300, 1e30, 0}, {700, 200, 0}}, false, "Centerline point #2"},
      {{{-50, 200, 0}, {300, NAN, 0}, {700, 200, 0}}, false, "Centerline point #2"},
      {{{-50, 200, 99}, {300, 210, 99}, {700, 200, 99}}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    clearCapturedMessages();
    const Channel* before = d.network.getChannel();
    const bool ok = d.network.replaceCenterline(centerline(c.points));
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) {
      EXPECT_NE(capturedTrace().find(c.message), std::string::npos) << capturedTrace();
      EXPECT_EQ(d.network.getChannel(), before);
      continue;
    }
    const Channel* ch = d.network.getChannel();
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, before);
    // Elevations from the block's water surface, not the file's 99 m.
    for (const ChannelPoint* p = ch->getFirst(); p != nullptr; p = p->getNext())
      EXPECT_LT(p->getZ(), 20.0);
    std::string text;
    ch->checkCenterline(text);
    EXPECT_TRUE(text.empty()) << text;
  }
}

TEST_F(Steps, ReplaceCenterlineFromPoint) {
  EXPECT_FALSE(d.network.replaceCenterlineFromPoint(Point2D(-100, 100)));
  EXPECT_NE(capturedTrace().find("Centerline point is not inside the domain!"), std::string::npos);
  EXPECT_NE(d.network.getChannel(), nullptr);
  EXPECT_TRUE(d.network.replaceCenterlineFromPoint(Point2D(300, 200)));
  ASSERT_NE(d.network.getChannel(), nullptr);
  std::string text;
  d.network.getChannel()->checkCenterline(text);
  EXPECT_TRUE(text.empty()) << text;
}

// Points of the channel beyond the lines across the flow through the margins' corners.
int beyondUpstream(const Network& n) {
  int k = 0;
  for (const ChannelPoint* p = n.getChannel()->getFirst(); p != nullptr; p = p->getNext())
    k += n.getDomain()->isUpstreamOfMargins(Point2D(p->getX(), p->getY())) ? 1 : 0;
  return k;
}

int beyondDownstream(const Network& n) {
  int k = 0;
  for (const ChannelPoint* p = n.getChannel()->getFirst(); p != nullptr; p = p->getNext())
    k += n.getDomain()->isDownstreamOfMargins(Point2D(p->getX(), p->getY())) ? 1 : 0;
  return k;
}

// A centerline that runs on far beyond both margins: every round trims one point at each end
// and reports a change, so the update cycle would refresh again and again. It stops after 10
// rounds (the set-up's own call and nine checked rounds trim), with one warning, and still
// leaves a rasterized channel. A centerline two points beyond settles without the warning.
TEST_F(Steps, TheUpdateCycleStopsAfterTenRounds) {
  const std::string warning =
      "Channel extremities still changing after 10 updates: left as they are";
  const double hw = 0.5 * d.parameters.getReal(ondal::key::CHNL_WIDTH);
  const Domain& dom = d.domain;
  const double u = dom.getUpstreamMarginCorner().get_abscissa();
  const double w = dom.getDownstreamMarginCorner().get_abscissa();
  ASSERT_EQ(dom.getFlowCosine(), 1.0);  // the driver's block slopes along x
  struct Case {
    int beyond;  // points beyond each margin line
    bool capped;
  };
  for (const Case& c : {Case{30, true}, Case{2, false}}) {
    SCOPED_TRACE(c.beyond);
    std::vector<Point3D> points;
    for (double x = u - (c.beyond - 0.5) * hw; x < w + c.beyond * hw; x += hw)
      points.emplace_back(x, 200.0, 0.0);
    clearCapturedMessages();
    ASSERT_TRUE(d.network.replaceCenterline(centerline(points)));
    int warnings = 0;
    for (const std::string& t : testing_support::capturedTexts())
      warnings += t.find(warning) != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, c.capped ? 1 : 0);
    EXPECT_EQ(beyondUpstream(d.network), c.capped ? c.beyond - 10 : 1);
    EXPECT_EQ(beyondDownstream(d.network), c.capped ? c.beyond - 10 : 1);
    EXPECT_FALSE(d.network.getCells().empty());
  }
}

// Zero erodibility everywhere: no route grows, neither at creation nor from a point.
TEST(NetworkSteps, NoRouteOnAnUnerodibleBlock) {
  DriverSetup s;
  s.nx = 40;
  s.ny = 20;
  s.erodibility = 0.0;
  NetworkDriver d(s);
  clearCapturedMessages();
  d.tracer.setMessageCallback(testing_support::captureMessage);
  EXPECT_EQ(d.createChannel(), 4);
  EXPECT_EQ(d.error,
            "Cannot construct initial route for the channel. Check your topography/erodibility "
            "file or please, build the channel centerline manually!");
  EXPECT_EQ(d.network.getChannel(), nullptr);
  EXPECT_FALSE(d.network.replaceCenterlineFromPoint(Point2D(200, 100)));
  EXPECT_NE(capturedTrace().find("Cannot create the centerline from the given point!"),
            std::string::npos);
  EXPECT_EQ(d.network.getChannel(), nullptr);
}

}  // namespace

// The migration takes the cells of the last update again unless something has moved the
// channel since: each event here moves it (or changes the cells' form) without an update,
// and the next migration must start from the cells a rasterization made just before it
// gives.
TEST(NetworkSteps, AMigrationAfterAMoveStartsFromTheMovedChannelsCells) {
  struct Case {
    const char* name;
    std::function<void(Network&)> event;
  };
  const Case cases[] = {
      {"drape", [](Network& n) { n.drape(0.25, 0); }},
      {"incision",
       [](Network& n) {
         n.setBaseLevel(1e5);
         n.incise(0.4);
       }},
      {"channel raised", [](Network& n) { n.getChannel()->raise(0.3); }},
      {"graded point bars switched off",
       [](Network& n) { ASSERT_TRUE(n.getParameters()->setValue(ondal::key::GR_PB, 0)); }},
  };
  // Graded point bars: their fill reads the cells' elevations and flows, not only their
  // positions.
  DriverSetup s;
  s.nx = 60;
  s.ny = 40;
  s.configure = [](Parameters& p) { ASSERT_TRUE(p.setValue(ondal::key::GR_PB, 1)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkDriver taken(s);
    NetworkDriver fresh(s);
    for (NetworkDriver* d : {&taken, &fresh}) {
      ASSERT_EQ(d->createChannel(), 0) << d->error;
      d->run(3);
      EXPECT_TRUE(d->network.cellsFollowChannel());
      c.event(d->network);
      d->network.setLastOverbank(d->network.getIteration());
    }
    EXPECT_FALSE(taken.network.cellsFollowChannel());
    fresh.network.rasterizeChannel();
    EXPECT_TRUE(fresh.network.cellsFollowChannel());
    for (NetworkDriver* d : {&taken, &fresh}) d->network.migrateFree(1);
    EXPECT_EQ(blockBytes(taken.domain), blockBytes(fresh.domain));
    EXPECT_TRUE(taken.network.cellsFollowChannel());
  }
}
