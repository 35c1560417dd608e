/*
 * Drives a simulator through chosen numbers of iterations and checks which events come due, in
 * which order and with what effect on channel, block and wells. A test sets parameters, calls
 * open, often uses run(0) to get a first channel without advancing, then runs on and reads the
 * journal or the state. The message capture is shared by all simulators in the process, so it is
 * cleared just before the stretch under test. SimulatorTestAccess reaches the schedule, seeder and
 * wells that the simulator's own interface does not offer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/grids/GridReal.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/RunningSimulator.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestWell.h"

using testing_support::blockBytes;
using testing_support::capturedTextsAt;
using testing_support::capturedTrace;
using testing_support::clearCapturedMessages;
using A = SimulatorTestAccess;
using Texts = std::vector<std::string>;

namespace {

const char* const kBreaches = "Levee Breaches (others)";
// The leading spaces count, because captured texts are compared whole with this one.
const char* const kBlocked = "   Local Avulsion Blocked by Conditioning";

// The plan positions of the current channel's points.
std::vector<std::pair<double, double>> plan(const Channel& channel) {
  std::vector<std::pair<double, double>> xy;
  for (const ChannelPoint* q = channel.getFirst(); q != nullptr; q = q->getNext()) {
    xy.emplace_back(q->getX(), q->getY());
  }
  return xy;
}

// The journal lines of one text, as "<iteration> : <text>".
Texts linesOf(const std::string& text) {
  Texts lines;
  for (const std::string& l : testing_support::RunningSimulator::journal()) {
    // Only the end of a line is compared, so a short text such as "m" picks up every line ending
    // in it, and "Overbank Flow" would also match "Levee Breaches during Overbank Flow". The
    // strict size test demands something before the text, so a line without its iteration prefix
    // is left out.
    if (l.size() > text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) {
      lines.push_back(l);
    }
  }
  return lines;
}

// A well that the block does not update, so that its state stays as the test sets it.
TestWell& addTestWell(testing_support::RunningSimulator& s, const std::string& name,
                      const std::vector<WellUnit>& bricks) {
  auto w = std::make_unique<TestWell>(&s.params(), &s.tracer());
  w->setName(name);
  w->setBricks(0, bricks);
  w->init(Point2D(300, 200), Point2D(30, 20));
  // Taken before the move below empties w. The well itself stays where it is on the heap, so the
  // reference holds until the simulator drops the well or another one is added under the same
  // name.
  TestWell& well = *w;
  A::ownedWells(s.sim)[name] = std::move(w);
  A::updateWellConditioningSettings(s.sim);
  return well;
}

// Overbank mud, point bar and overbank mud, the active level in the point bar's top: a wet
// well under it blocks an avulsion that would take more than half of sand.
TestWell& addBlockingWell(testing_support::RunningSimulator& s) {
  s.params().setCondBlockAvulsion(true);
  s.params().setCondSandRatio(0.5);
  TestWell& w = addTestWell(
      s, "W1",
      {{Facies(QX_FACIES_OB), 2, 0}, {Facies(QX_FACIES_PB), 3, 0}, {Facies(QX_FACIES_OB), 1, 0}});
  w.moveActiveLevel(5.5);
  w.setWet(true);
  w.setDomainElevation(1);
  return w;
}

// Inheriting from RunningSimulator gives each test its own simulator and lets it call params(),
// open() and sim directly. The zero periods keep avulsions out of the journal unless a test asks
// for them, which the exact journal comparisons rely on.
struct IterationTest : ::testing::Test, testing_support::RunningSimulator {
  IterationTest() {
    clearCapturedMessages();
    setAvulsionPeriods(0, 0);
  }
};

// ---------------------------------------------------------------- periodic jobs

TEST_F(IterationTest, TheMeanTopographyIsJournaledEveryTenThousandIterations) {
  // Two significant digits in the default notation: 123.456 is written 1.2e+02.
  params().setReal(ondal::key::DOMAIN_ZREF, 123.456);
  open();
  ASSERT_EQ(sim.run(0), QX_SIM_OK);
  // Jumping to 9998 makes the three iterations 9999, 10000 and 10001, so just one multiple of ten
  // thousand is crossed and one line is expected.
  sim.setIteration(9998);
  clearCapturedMessages();
  ASSERT_EQ(sim.run(3), QX_SIM_OK);
  EXPECT_EQ(linesOf("m"), Texts{"10000 : Mean topo (Struct.): 1.2e+02m"});
}

TEST_F(IterationTest, TheTectonicMapIsAppliedEveryThousandIterationsBeforeTheEvents) {
  setOverbankEvents(2, 1000, 0.1);
  open();
  ASSERT_EQ(sim.run(0), QX_SIM_OK);
  sim.setIteration(998);
  ASSERT_EQ(sim.run(3), QX_SIM_OK);
  // Without a loaded map, passing iteration 1000 journals no deformation.
  EXPECT_TRUE(linesOf("Apply tectonic deformation").empty());

  GridReal rates(domain().getGridParams());
  rates.fill(0.001);
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  ASSERT_TRUE(sim.loadTectoMap(rates));
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  ASSERT_EQ(sim.run(0), QX_SIM_OK);
  sim.setIteration(998);
  clearCapturedMessages();
  ASSERT_EQ(sim.run(3), QX_SIM_OK);
  // Both jobs fall due at 1000, as the overbank period is 1000 too. Comparing the whole journal
  // therefore fixes their order as well as their presence.
  EXPECT_EQ(journal(), (Texts{"1000 : Apply tectonic deformation", "1000 : Overbank Flow"}));
}

// ---------------------------------------------------------------- aggradation types

TEST_F(IterationTest, DrapingOnlyDrapesAtEachOverbankEvent) {
  setOverbankEvents(2, 100, 0.1);
  // These periods would come due several times within 300 iterations, so the journal below also
  // shows that draping holds avulsions back.
  setAvulsionPeriods(50, 70);
  open();
  ASSERT_EQ(sim.run(0), QX_SIM_OK);  // a channel, to show it does not move
  const auto before = plan(*network().getChannel());
  params().setInt(ondal::key::AG_TYPE, 1);
  clearCapturedMessages();
  ASSERT_EQ(sim.run(300), QX_SIM_OK);
  EXPECT_EQ(journal(), (Texts{"100 : Draping", "200 : Draping", "300 : Draping"}));
  ASSERT_NE(network().getChannel(), nullptr);
  EXPECT_EQ(plan(*network().getChannel()), before);
  // Three drapings of 0.1 each, at 100, 200 and 300, raise the top to 0.3.
  EXPECT_NEAR(domain().at(0, 0).getTop(false), 0.3, 1e-9);
}

TEST_F(IterationTest, GhostMigrationInAFluvialSystemLeavesTheChannelStill) {
  setOverbankEvents(3, 10, 0.1);
  open();
  ASSERT_EQ(sim.run(0), QX_SIM_OK);
  const auto before = plan(*network().getChannel());
  ASSERT_EQ(sim.run(30), QX_SIM_OK);
  // The same aggradation type that may carry a ghost elsewhere creates none here, and erosion
  // stays on.
  EXPECT_EQ(network().getGhost(), nullptr);
  EXPECT_EQ(plan(*network().getChannel()), before);
  EXPECT_TRUE(network().isErosionOn());
}

TEST_F(IterationTest, ATurbiditeGhostEndsWhenTheTypeChangesAndTheOverbankEventsRestart) {
  useTurbiditeGhost();
  open();
  ASSERT_EQ(sim.run(0), QX_SIM_OK);
  ASSERT_NE(network().getChannel(), nullptr);
  ASSERT_EQ(sim.run(5), QX_SIM_OK);
  ASSERT_NE(network().getGhost(), nullptr);
  EXPECT_FALSE(network().isErosionOn());
  // The ghost's channel aggrades by the mean thickness over the period each iteration.
  EXPECT_NEAR(network().getGhostAggradation(), 5 * 2.0 / 24, 1e-9);

  params().setInt(ondal::key::AG_TYPE, 2);
  clearCapturedMessages();
  ASSERT_EQ(sim.run(1), QX_SIM_OK);
  EXPECT_EQ(network().getGhost(), nullptr);
  EXPECT_TRUE(network().isErosionOn());
  // The type changes in iteration 6, and the overbank period of 24 is counted afresh from there,
  // giving 30.
  EXPECT_EQ(A::schedule(sim).overbankProcess()->getNextEvent(), 6 + 24);
  EXPECT_TRUE(linesOf("Overbank Flow").empty());
}

TEST_F(IterationTest, AGhostWithoutOverbankEventsAggradesNothing) {
  useTurbiditeGhost();
  params().setInt(ondal::key::AG_OB_FREQ, 0);
  open();
  ASSERT_EQ(A::schedule(sim).overbankProcess()->getParameter(), 0);
  ASSERT_EQ(sim.run(3), QX_SIM_OK);
  ASSERT_NE(network().getGhost(), nullptr);
  // The growth per iteration is a thickness divided by the period, which is 0 here. The exact
  // comparison rules out an infinite or NaN result as well as a small one.
  EXPECT_EQ(network().getGhostAggradation(), 0.0);
}

// ---------------------------------------------------------------- wells

TEST_F(IterationTest, ABlockedLeveeBreachIsPostponedNotDropped) {
  struct Row {
    double relax;
    Texts breaches;
    std::size_t blocked;
  };
  // A breach is journaled when it comes due, even if the well then blocks it. With no relaxation
  // the breach due at 30 is blocked and tried again 20 iterations later, at 50 and 70; the next,
  // at 90, lies beyond the 75 run. With full relaxation nothing is blocked and the normal period
  // of 30 gives 30 and 60.
  const Row rows[] = {
      {0.0,
       {"30 : Levee Breaches (others)", "50 : Levee Breaches (others)",
        "70 : Levee Breaches (others)"},
       3},
      {100.0, {"30 : Levee Breaches (others)", "60 : Levee Breaches (others)"}, 0},
  };
  for (const Row& r : rows) {
    // Each row needs a fresh simulator starting at iteration 0, so the fixture's own is not used.
    testing_support::RunningSimulator s;
    // The verdicts counted below are debug messages, so the tracer has to let that level through.
    A::tracer(s.sim).setLevel(QX_LEVEL_DEBUG);
    A::tracer(s.sim).setDebugConditioning(true);
    s.setOverbankEvents(0, 10, 0.1);
    s.setAvulsionPeriods(30, 0);
    s.params().setReal(ondal::key::COND_WELL_RELAX, r.relax);
    s.open();
    addBlockingWell(s);
    clearCapturedMessages();
    ASSERT_EQ(s.sim.run(75), QX_SIM_OK);
    EXPECT_EQ(linesOf(kBreaches), r.breaches) << r.relax;
    std::size_t blocked = 0;
    for (const std::string& t : capturedTextsAt(QX_LEVEL_INFO)) blocked += t == kBlocked;
    EXPECT_EQ(blocked, r.blocked) << r.relax;
    const Texts debug = capturedTextsAt(QX_LEVEL_DEBUG);
    const std::string verdict =
        r.relax == 0.0 ? "   Blocking avulsion confirmed" : "   Blocking avulsion relaxed";
    std::size_t verdicts = 0;
    for (const std::string& t : debug) verdicts += t == verdict;
    // One verdict for each breach that came due: three when blocked, two when relaxed.
    EXPECT_EQ(verdicts, r.relax == 0.0 ? 3u : 2u) << r.relax;
  }
}

TEST_F(IterationTest, TheRelaxationDrawDecidesABlockingWellOnly) {
  open();
  EXPECT_TRUE(A::isAggradationAllowed(sim));
  int p = -1;
  EXPECT_TRUE(A::isAvulsionAllowed(sim, p));
  const int untouched = sim.getSeed();
  EXPECT_EQ(untouched, A::seeder(sim).getState());  // nothing blocks: no draw

  addBlockingWell(*this);
  for (double relax : {0.0, 35.0, 70.0, 100.0}) {
    params().setReal(ondal::key::COND_WELL_RELAX, relax);
    // Drawing from a copy foretells the simulator's next number without using it up. The avulsion
    // is allowed when the draw is at most relax / 100, so at 35 a draw of 0.30 passes and 0.40 is
    // blocked. Each round copies the state left by the one before.
    SeedGenerator copy = A::seeder(sim);
    UniformDistributionGenerator u(copy, 0.0, 1.0);
    const bool allowed = !(u.draw() > relax / 100.0);
    p = -1;
    EXPECT_EQ(A::isAvulsionAllowed(sim, p), allowed) << relax;
    // The delay is reported whether or not the relaxation lets the avulsion through.
    EXPECT_EQ(p, 20) << relax;
    // Equal states mean the simulator drew exactly once, even at 0 and 100 where the outcome is
    // practically settled beforehand.
    EXPECT_EQ(sim.getSeed(), copy.getState()) << relax;  // one draw
  }
}

TEST_F(IterationTest, AForcedLocalAvulsionHoldsTheNextForHalfThePeriod) {
  setOverbankEvents(0, 10, 0.1);
  // Half of 25 is rounded down to 12, which gives 1, 13, 25, 37 and 49. As the process restarts
  // every 12 iterations, its period of 25 never runs out.
  setAvulsionPeriods(25, 0);
  open();
  // A dry point bar asks for an avulsion.
  TestWell& w = addTestWell(*this, "W1", {{Facies(QX_FACIES_PB), 10, 0}});
  w.setDomainElevation(4);
  clearCapturedMessages();
  ASSERT_EQ(sim.run(50), QX_SIM_OK);
  // The process kept from init holds nothing; each forced breach holds the next 12.
  EXPECT_EQ(linesOf("Local Avulsion Forced by Conditioning"),
            (Texts{"1 : Local Avulsion Forced by Conditioning",
                   "13 : Local Avulsion Forced by Conditioning",
                   "25 : Local Avulsion Forced by Conditioning",
                   "37 : Local Avulsion Forced by Conditioning",
                   "49 : Local Avulsion Forced by Conditioning"}));
  EXPECT_EQ(A::schedule(sim).localAvulsionHold(), 49 + 12);
  // Each forced breach restarts the process: no ordinary breach came due.
  EXPECT_TRUE(linesOf(kBreaches).empty());
}

TEST_F(IterationTest, AllWellsHonouredStopsTheRunOnlyWithWellsAndTheSetting) {
  setOverbankEvents(1, 1, 1.0);
  open();
  params().setBool(ondal::key::COND_WELL_STOP_HONORED, true);
  EXPECT_EQ(sim.run(2), QX_SIM_OK);  // no well: nothing to honour
  TestWell& w = addTestWell(*this, "W1", {{Facies(QX_FACIES_PB), 1, 0}});
  w.moveActiveLevel(2);
  ASSERT_TRUE(w.isCompletelyHonored());
  params().setBool(ondal::key::COND_WELL_STOP_HONORED, false);
  EXPECT_EQ(sim.run(2), QX_SIM_OK);
  params().setBool(ondal::key::COND_WELL_STOP_HONORED, true);
  clearCapturedMessages();
  // The wells are tested before the first iteration, so the run ends at once and the count stays
  // at the 4 reached by the two earlier runs.
  EXPECT_EQ(sim.run(2), QX_SIM_WELLS_HONORED);
  EXPECT_EQ(sim.getIteration(), 4);
  EXPECT_EQ(sim.getLastError(), "All wells are honored");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{"All wells are honored"});

  // Reached in an iteration, the upper limit wins over the wells.
  setUpperLimitAboveTop(0.5);
  EXPECT_EQ(A::iterate(sim), QX_SIM_UPPER_LIMIT_REACHED);
  EXPECT_EQ(sim.getLastError(), "Upper limit has been reached");
  // In the preparation the later test wins.
  EXPECT_EQ(sim.run(1), QX_SIM_WELLS_HONORED);
  EXPECT_EQ(sim.getIteration(), 5);
}

// ---------------------------------------------------------------- reproducibility

struct Outcome {
  std::string block;
  std::string journal;
};

// Runs a complete simulation from a seed and returns its block and trace. Checks here use EXPECT
// because the ASSERT macros need a function returning void. The trace is copied out before the
// next call clears the shared capture.
Outcome runFresh(int seed) {
  testing_support::RunningSimulator s;
  s.params().setInt(ondal::key::SIM_SEED, seed);
  s.setOverbankEvents(2, 20, 0.1);
  s.params().setBool(ondal::key::AV_LV_OB, true);
  s.setAvulsionPeriods(50, 150);
  s.open();
  clearCapturedMessages();
  EXPECT_EQ(s.sim.run(600), QX_SIM_OK);
  EXPECT_EQ(s.sim.getIteration(), 600);
  return {blockBytes(s.domain()), capturedTrace()};
}

TEST(IterationRuns, TheSameSeedGivesTheSameBlockAndJournal) {
  const Outcome a = runFresh(4242);
  const Outcome b = runFresh(4242);
  EXPECT_EQ(a.block, b.block);
  EXPECT_EQ(a.journal, b.journal);
  // Two runs in which nothing happened would also be equal, so each kind of event must have
  // occurred. With periods of 20, 50 and 150, 600 iterations leave ample time for them.
  for (const char* event :
       {"Overbank Flow", "Levee Breaches during Overbank Flow", kBreaches, "Regional Avulsion"}) {
    EXPECT_NE(a.journal.find(event), std::string::npos) << event;
  }
  // A different seed has to change the block, otherwise the equality above would say nothing about
  // the seed.
  const Outcome c = runFresh(777);
  EXPECT_NE(c.block, a.block);
}

}  // namespace
