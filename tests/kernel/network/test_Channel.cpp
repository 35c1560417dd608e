/*
 * Edits chains of channel points and checks the resulting positions, links and ownership. A
 * Channel owns its points through the first one; the edits copy a chain, adopt one that no channel
 * holds, move points between channels or delete a reach, and expectChainInvariants then examines
 * the links. Most tests lay the points on the x axis 10 apart, so a list of abscissas identifies a
 * chain. Violated preconditions are read as the text of the failed check. The remaining tests
 * cover elevations, wells and the trimming of the ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interface/iChannel.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/wells/Well.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"
#include "support/TestHydraulics.h"
#include "support/TestSupport.h"

using testing_support::abscissas;
using testing_support::checkText;
using testing_support::expectChainInvariants;
using testing_support::straightLine;

namespace {

// The Hydraulics base supplies the parameter sets, the calculators and the tracer that channels
// refer to. It is a base and not a local object, so it outlives the channels a test creates.
struct ChannelTest : ::testing::Test, testing_support::Hydraulics {
  // Points at x = x0, x0 + 10, ... along the x axis.
  std::unique_ptr<Channel> channel(int n, double x0 = 0) {
    return std::make_unique<Channel>(&fluvialCalc, straightLine(n, 10, x0));
  }
  // A chain that no channel holds, as a route search builds it.
  PointChain freeChain(std::vector<double> xs) {
    // Owns the head, and through it the points behind. For an empty list it stays null.
    PointChain chain;
    ChannelPoint* last = nullptr;
    for (double x : xs) {
      // Passing the preceding point makes the constructor link the new one behind it, so the raw
      // pointer does not leak although just the head is stored.
      last = new ChannelPoint(&fluvialCalc, load, 0, Point3D(x, 0, 0), last, nullptr);
      if (chain == nullptr) chain.reset(last);
    }
    return chain;
  }
  const std::vector<double> load = testing_support::threeClassLoad();
};

using Xs = std::vector<double>;

}  // namespace

TEST_F(ChannelTest, ConstructionFromPositions) {
  const Channel c(&fluvialCalc, {Point3D(0, 0, 5), Point3D(10, 0, 4), Point3D(20, 0, 3)});
  expectChainInvariants(c);
  EXPECT_EQ(c.getNbPoints(), 3);
  // Positions alone give no width; it stays 0 until rescale supplies one.
  EXPECT_EQ(c.getWidth(), 0);
  EXPECT_EQ(c.getPoint(1)->getZ(), 4);
  EXPECT_EQ(c.getPoint(1)->getCalculator(), &fluvialCalc);
  EXPECT_EQ(c.getTracer(), &tracer);
  // The range starts inverted, with a huge minimum and the lowest maximum, so that the first point
  // compared replaces both. The extent below starts the same way.
  EXPECT_EQ(c.getMinElevation(), QX_UNDEF_REAL);
  EXPECT_EQ(c.getMaxElevation(), QX_LOWEST_REAL);
  Point2D lo, hi;
  c.getExtent(lo, hi);
  EXPECT_EQ(lo, Point2D(QX_UNDEF_REAL, QX_UNDEF_REAL));
  EXPECT_EQ(hi, Point2D(QX_LOWEST_REAL, QX_LOWEST_REAL));
  // The mean is taken from the points, (5 + 4 + 3) / 3, and so it is right even before the range
  // was updated.
  EXPECT_DOUBLE_EQ(c.getMeanElevation(), 4);
  EXPECT_EQ(checkText([&] { Channel one(&fluvialCalc, {Point3D(0, 0, 0)}); }), "v.size() > 1");
}

// The flag tells whether the points are copied along with the hydraulic state. The copy gets
// another calculator on purpose, to show that its points refer to the new one and not to that of
// the source.
TEST_F(ChannelTest, CopiesKeepTheStateAndStartANewExtent) {
  auto a = channel(5);
  a->rescale(3, 20, 200, 0.001);
  a->resetFlows();
  a->setBirthIteration(7);
  MeanderCalculator other(&turbidite, &tracer);
  const Channel copy(&other, *a, true);
  expectChainInvariants(copy);
  EXPECT_EQ(abscissas(copy), abscissas(*a));
  EXPECT_NE(copy.getFirst(), a->getFirst());
  EXPECT_EQ(copy.getFirst()->getCalculator(), &other);
  EXPECT_EQ(copy.getHalfWidth(), 10);
  EXPECT_EQ(copy.getFrictionCoefficient(), a->getFrictionCoefficient());
  EXPECT_EQ(copy.getBirthIteration(), 7);
  EXPECT_EQ(copy.getSectionCoefficients(), a->getSectionCoefficients());
  EXPECT_EQ(copy.getMinElevation(), QX_UNDEF_REAL);
  // Without points the width and the other state still come across, which is how the edits below
  // obtain an empty channel to fill.
  const Channel empty(&other, *a, false);
  EXPECT_EQ(empty.getNbPoints(), 0);
  EXPECT_EQ(empty.getFirst(), nullptr);
  EXPECT_EQ(empty.getHalfWidth(), 10);
  // A null chain is refused here, whereas appendPoints and prependPoints ignore one.
  EXPECT_EQ(checkText([&] { Channel none(&other, *a, PointChain()); }), "cp != NULL");
}

// Every edit, then the invariants of every channel involved; the sanitizer build shows that no
// point is leaked or deleted twice.
TEST_F(ChannelTest, ChainEdits) {
  // An edit works on a channel with points at 0 to 40 and may return a second channel, which the
  // loop then checks as well.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Channel>(ChannelTest&, Channel& a)> edit;  // a: 0..40
    Xs a;
    Xs other;  // the second channel the edit returns, if any
  };
  const std::vector<Case> cases = {
      {"copyPointsFrom onto an empty channel",
       [](ChannelTest& t, Channel& a) {
         auto b = std::make_unique<Channel>(&t.fluvialCalc, a, false);
         // Copies from the given point to the end: point 2 is at 20, so 20, 30 and 40 arrive and
         // the source keeps its five points.
         b->copyPointsFrom(a.getPoint(2));
         EXPECT_NE(b->getFirst(), a.getPoint(2));
         return b;
       },
       {0, 10, 20, 30, 40},
       {20, 30, 40}},
      {"takePoints adopting a free chain",
       [](ChannelTest& t, Channel& a) {
         // Takes over the chain itself and not a copy. The channel has to be empty, otherwise the
         // call is refused.
         auto b = std::make_unique<Channel>(&t.fluvialCalc, a, false);
         b->takePoints(t.freeChain({7, 8, 9}));
         return b;
       },
       {0, 10, 20, 30, 40},
       {7, 8, 9}},
      {"constructor adopting a free chain",
       [](ChannelTest& t, Channel& a) {
         return std::make_unique<Channel>(&t.fluvialCalc, a, t.freeChain({5, 6}));
       },
       {0, 10, 20, 30, 40},
       {5, 6}},
      {"copyPointsFrom another channel",
       [](ChannelTest& t, Channel& a) {
         auto b = t.channel(2, 100);
         // The two points at 100 and 110 are replaced, not extended.
         b->copyPointsFrom(a.getPoint(3));
         return b;
       },
       {0, 10, 20, 30, 40},
       {30, 40}},
      {"copyPointsFrom its own chain",
       [](ChannelTest&, Channel& a) {
         // The start point belongs to the chain being replaced, so the copy has to be complete
         // before the old points are deleted.
         a.copyPointsFrom(a.getPoint(1));
         return nullptr;
       },
       {10, 20, 30, 40},
       {}},
      {"appendPoints",
       [](ChannelTest& t, Channel& a) {
         a.appendPoints(t.freeChain({50, 60}));
         a.appendPoints(nullptr);
         return nullptr;
       },
       {0, 10, 20, 30, 40, 50, 60},
       {}},
      {"appendPoints onto an empty channel",
       [](ChannelTest& t, Channel& a) {
         auto b = std::make_unique<Channel>(&t.fluvialCalc, a, false);
         b->appendPoints(t.freeChain({1, 2}));
         return b;
       },
       {0, 10, 20, 30, 40},
       {1, 2}},
      {"prependPoints",
       [](ChannelTest& t, Channel& a) {
         a.prependPoints(t.freeChain({-20, -10}));
         a.prependPoints(nullptr);
         return nullptr;
       },
       {-20, -10, 0, 10, 20, 30, 40},
       {}},
      {"appendChannel",
       [](ChannelTest& t, Channel& a) {
         auto b = t.channel(2, 50);
         // Moves the points: the other channel is returned empty, and its expected list is empty
         // for that reason. Had both kept them, they would be deleted twice.
         a.appendChannel(b.get());
         a.appendChannel(nullptr);
         return b;
       },
       {0, 10, 20, 30, 40, 50, 60},
       {}},
      {"splitAt the first point",
       [](ChannelTest&, Channel& a) {
         // Splitting at the head would leave nothing upstream, so no channel is returned and the
         // chain stays whole.
         EXPECT_EQ(a.splitAt(a.getFirst()), nullptr);
         return nullptr;
       },
       {0, 10, 20, 30, 40},
       {}},
      {"splitAt the second point",
       [](ChannelTest&, Channel& a) { return a.splitAt(a.getPoint(1)); },
       {0},
       {10, 20, 30, 40}},
      {"removeReach of the whole chain",
       [](ChannelTest&, Channel& a) {
         // Both ends of the reach are removed with it. Taking the whole chain is allowed and
         // leaves a channel without points.
         a.removeReach(a.getFirst(), a.getLast());
         return nullptr;
       },
       {},
       {}},
      {"removeReach of the head",
       [](ChannelTest&, Channel& a) {
         a.removeReach(a.getFirst(), a.getPoint(1));
         return nullptr;
       },
       {20, 30, 40},
       {}},
      {"removeReach of the tail",
       [](ChannelTest&, Channel& a) {
         a.removeReach(a.getPoint(3), a.getLast());
         return nullptr;
       },
       {0, 10, 20},
       {}},
      {"removeReach of the middle",
       [](ChannelTest&, Channel& a) {
         // Removes 10, 20 and 30, after which 0 and 40 must be linked to each other in both
         // directions.
         a.removeReach(a.getPoint(1), a.getPoint(3));
         return nullptr;
       },
       {0, 40},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = channel(5);
    std::unique_ptr<Channel> other = c.edit(*this, *a);
    expectChainInvariants(*a);
    EXPECT_EQ(abscissas(*a), c.a);
    if (other != nullptr) {
      expectChainInvariants(*other);
      EXPECT_EQ(abscissas(*other), c.other);
    }
  }
}

TEST_F(ChannelTest, EditsRefuseTheirPreconditions) {
  auto a = channel(3);
  auto b = channel(3, 100);
  auto empty = std::make_unique<Channel>(&fluvialCalc, *a, false);
  EXPECT_EQ(checkText([&] { a->takePoints(freeChain({7})); }), "_first == NULL");
  // A point of another channel is not met while walking the chain, so its index comes out as 0 and
  // is refused.
  EXPECT_EQ(checkText([&] { a->splitAt(b->getPoint(1)); }), "idx != 0");
  EXPECT_EQ(checkText([&] { empty->prependPoints(freeChain({7})); }), "_first != NULL");
  EXPECT_EQ(checkText([&] { empty->appendChannel(b.get()); }), "_last != NULL");
  EXPECT_EQ(checkText([&] { a->appendChannel(empty.get()); }), "other->_first != NULL");
  // A reach whose end is not after its start is refused before anything is deleted.
  EXPECT_EQ(checkText([&] { a->removeReach(a->getPoint(2), a->getPoint(0)); }),
            "countPoints(from, to) > 0");
  // The refused edits must leave the chains as they were, including that of the channel passed as
  // argument.
  EXPECT_EQ(abscissas(*a), Xs({0, 10, 20}));
  EXPECT_EQ(abscissas(*b), Xs({100, 110, 120}));
}

// Negative indices count from the end: with four points -1 is the last and -4 the first, so the
// valid range is -4 to 3.
TEST_F(ChannelTest, PointAccessAndCounts) {
  auto c = channel(4);
  const iChannel& ic = *c;
  EXPECT_EQ(ic.getPoint(0), c->getFirst());
  EXPECT_EQ(ic.getPoint(-1), c->getLast());
  EXPECT_EQ(ic.getPoint(2)->getX(), 20);
  EXPECT_EQ(ic.getPoint(-4), c->getFirst());
  EXPECT_EQ(ic.getNbPoints(), 4);
  EXPECT_EQ(checkText([&] { ic.getPoint(4); }), "idx < nb_cp");
  EXPECT_EQ(checkText([&] { ic.getPoint(-5); }), "-idx <= nb_cp");
  // The negation of INT_MIN does not fit an int, so the test has to hold without that overflow
  // slipping past it.
  EXPECT_EQ(checkText([&] { ic.getPoint(INT_MIN); }), "-idx <= nb_cp");
  ChannelPoint* p1 = c->getPoint(1);
  EXPECT_EQ(Channel::nextPoint(p1), c->getPoint(2));
  EXPECT_EQ(Channel::previousPoint(p1), c->getFirst());
  EXPECT_EQ(Channel::nextPoint(c->getLast()), nullptr);
  EXPECT_EQ(Channel::previousPoint(c->getFirst()), nullptr);
  EXPECT_EQ(Channel::countPoints(p1, p1), 1);
  EXPECT_EQ(Channel::countPoints(c->getFirst(), c->getLast()), 4);
  // A null end means up to the last point: 10, 20 and 30 make three.
  EXPECT_EQ(Channel::countPoints(p1, nullptr), 3);
  // Past the end: `to` is never met.
  EXPECT_EQ(Channel::countPoints(c->getPoint(2), p1), 0);
}

TEST_F(ChannelTest, ElevationsAndExtent) {
  Channel c(&fluvialCalc, {Point3D(0, -5, 2), Point3D(10, 3, 6), Point3D(20, 1, 4)});
  c.updateElevationRange();
  EXPECT_EQ(c.getMinElevation(), 2);
  EXPECT_EQ(c.getMaxElevation(), 6);
  // Returns the new minimum, 2 + 1.5 = 3.5, and shifts the stored range with the points, so no
  // further update is needed.
  EXPECT_EQ(c.raise(1.5), 3.5);
  EXPECT_EQ(c.getMaxElevation(), 7.5);
  EXPECT_EQ(c.getPoint(1)->getZ(), 7.5);
  // This lift is not recorded as the point's last raise.
  EXPECT_EQ(c.getPoint(1)->getLastRaise(), 0);
  // Wide enough for the resampling to keep the three points.
  c.rescale(3, 30, 200, 0.001);
  ASSERT_EQ(c.getNbPoints(), 3);
  double lo = 0, hi = 0;
  c.getYRange(lo, hi);
  // The y range includes half the width of 30 on both sides, while the extent below is that of the
  // bare points.
  EXPECT_EQ(lo, -5 - 15);
  EXPECT_EQ(hi, 3 + 15);
  Point2D emin, emax;
  c.getExtent(emin, emax);
  EXPECT_EQ(emin.get_abscissa(), 0);
  EXPECT_EQ(emax.get_abscissa(), 20);
  EXPECT_EQ(emin.get_ordinate(), -5);
  EXPECT_EQ(emax.get_ordinate(), 3);
  // Starts with two stale entries, to show that the list is replaced and resized to the number of
  // points.
  std::vector<Channel::Elevation> list(2, Channel::Elevation{0, 0, nullptr});
  c.listElevations(5, list);
  ASSERT_EQ(static_cast<int>(list.size()), c.getNbPoints());
  EXPECT_EQ(list.front().point, c.getFirst());
  EXPECT_EQ(list.front().z, c.getFirst()->getZ());
  // The first point is at 3.5 and the reference elevation at 5.
  EXPECT_EQ(list.front().distance, 1.5);
  EXPECT_EQ(list.back().point, c.getLast());
}

TEST_F(ChannelTest, TectonicsMovesOnlyThePointsInsideTheGrid) {
  testing_support::TestBlock b(10, 10, 4, 4);
  // The shift is rate times duration: 0.5 x 4 lifts the first point from 1 to 3, and -0.25 x 4
  // lowers the second from 1 to 0.
  b.domain.setTectonicRate(1, 2, 0.5);
  b.domain.setTectonicRate(3, 3, -0.25);
  // Nodes (1, 2) and (3, 3) after rounding, then a point beyond the grid.
  Channel c(&b.calculator, {Point3D(12, 18, 1), Point3D(34, 26, 1), Point3D(45, 30, 1)});
  c.applyTectonics(&b.domain, 4);
  EXPECT_EQ(c.getPoint(0)->getZ(), 3);
  EXPECT_EQ(c.getPoint(1)->getZ(), 0);
  EXPECT_EQ(c.getPoint(2)->getZ(), 1);
  EXPECT_EQ(checkText([&] { c.applyTectonics(nullptr, 1); }), "dom != NULL");
}

TEST_F(ChannelTest, Wells) {
  auto vertical = std::make_unique<Well>(&fluvial, &tracer, nullptr);
  auto deviated = std::make_unique<Well>(&fluvial, &tracer, nullptr);
  // A piece names the deviated well as its parent and is owned by it, so the pointers read below
  // stay valid as long as that well lives.
  deviated->addPiece(std::make_unique<Well>(&fluvial, &tracer, deviated.get()));
  deviated->addPiece(std::make_unique<Well>(&fluvial, &tracer, deviated.get()));
  Well* piece1 = deviated->getPieces()[0].get();
  Well* piece2 = deviated->getPieces()[1].get();
  auto c = channel(3);
  c->addWell(vertical.get());
  c->addWell(deviated.get());
  // Adding a deviated well also adds its pieces behind it, and removing it takes them out again.
  EXPECT_EQ(c->getWells(), (std::vector<Well*>{vertical.get(), deviated.get(), piece1, piece2}));
  const Channel copy(&fluvialCalc, *c, false);
  EXPECT_EQ(copy.getWells(), c->getWells());

  Well stranger(&fluvial, &tracer, nullptr);
  // A well that is not in the list is ignored.
  c->removeWell(&stranger);
  EXPECT_EQ(c->getWells().size(), 4u);
  c->removeWell(deviated.get());
  EXPECT_EQ(c->getWells(), std::vector<Well*>{vertical.get()});

  // Values that differ from those set below, so that overwritten and kept fields can be told
  // apart.
  WellConditioningSettings s;
  s.channelMaxDepth = 1;
  s.channelWidth = 2;
  s.leveeWidth = 3;
  s.flowCosine = 0.6;
  s.flowSine = 0.8;
  s.closureLimit = 40;
  s.influenceDistance = 5;
  vertical->setConditioningSettings(s);
  ASSERT_TRUE(fluvial.setValue(ondal::key::CHNL_MAX_DEPTH, 6));
  ASSERT_TRUE(fluvial.setValue(ondal::key::CHNL_WIDTH, 120));
  ASSERT_TRUE(fluvial.setValue(ondal::key::AG_LV_WIDTH, 7));
  // Refreshes the sizes from the parameters. The influence distance is recomputed as the factor
  // times the new width of 120, while the flow direction and the closure limit are kept.
  c->updateWellSettings();
  const WellConditioningSettings& r = vertical->getSettings();
  EXPECT_EQ(r.channelMaxDepth, 6);
  EXPECT_EQ(r.channelWidth, 120);
  EXPECT_EQ(r.leveeWidth, 7);
  EXPECT_EQ(r.influenceDistance, fluvial.getCondMigrationFactor() * 120.0);
  EXPECT_EQ(r.flowCosine, 0.6);
  EXPECT_EQ(r.flowSine, 0.8);
  EXPECT_EQ(r.closureLimit, 40);
}

// The ends slide onto the border lines across the flow, or go when they and their neighbour
// lie beyond; a chain of three points keeps its ends.
TEST_F(ChannelTest, TrimExtremities) {
  struct Case {
    const char* name;
    Xs xs;
    double u, d;  // x of the upstream and downstream lines (flow along +x)
    bool deleted;
    Xs after;
  };
  // One call removes at most one point at each end: with lines at 15 and 35, 0 and 50 go, although
  // 10 and 40 lie beyond as well. With four points and both lines at 15, the upstream end goes
  // first; three points remain, and the downstream end stays.
  const std::vector<Case> cases = {
      {"ends short of the lines slide onto them", {0, 10, 20, 30}, -5, 34, false, {-5, 10, 20, 34}},
      {"lines 1.5 segments away leave the ends", {0, 10, 20, 30}, -15, 35, false, {0, 10, 20, 30}},
      {"ends beyond the lines go", {0, 10, 20, 30, 40, 50}, 15, 35, true, {10, 20, 30, 40}},
      {"an end beyond a line with its neighbour inside stays",
       {0, 10, 20, 30},
       5,
       25,
       false,
       {0, 10, 20, 30}},
      {"four points lose one end", {0, 10, 20, 30}, 15, 15, true, {10, 20, 30}},
      {"three points keep both ends", {10, 20, 30}, 25, 15, false, {10, 20, 30}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<Point3D> v;
    for (double x : k.xs) v.emplace_back(x, 0, 7);
    Channel c(&fluvialCalc, v);
    // The y values 3 and -3 differ from the chain's 0 without effect, because the lines run across
    // a flow along x.
    EXPECT_EQ(c.trimExtremities(Point2D(k.u, 3), Point2D(k.d, -3), 1, 0), k.deleted);
    expectChainInvariants(c);
    EXPECT_EQ(abscissas(c), k.after);
    EXPECT_EQ(c.getFirst()->getZ(), 7);
  }
  // The network's loop ends on a short chain beyond both lines.
  Channel c(&fluvialCalc, straightLine(6, 10));
  int calls = 0;
  while (c.trimExtremities(Point2D(100, 0), Point2D(100, 0), 1, 0)) ++calls;
  // Points 0 to 50 all lie upstream of 100, so each call drops one from the head, six to three,
  // and the fourth call returns false. A loop on the return value therefore ends.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(c.getNbPoints(), 3);
}
