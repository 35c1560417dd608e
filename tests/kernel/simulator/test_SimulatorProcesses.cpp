/*
 * Checks which time processes and random laws of a simulator's event schedule are kept, and which
 * replaced, when the build steps run again after init. The usual path is init, then markAll to
 * leave traces in the objects, then a changed parameter, iteration or reset mark, then build,
 * after which a trace still there means the object was kept. A replaced process starts again at
 * the current iteration, and a replaced avulsion process also sets a hold. Other tests follow
 * values at their limits: negative draws, periods of 0, holds near the largest int, and processes
 * that were deleted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"

using A = SimulatorTestAccess;

namespace {

// A simulator on a 20 x 20 block whose overbank thickness and channel scale follow normal
// laws and whose base level rises periodically, quiet below errors.
struct ProcessesTest : ::testing::Test {
  ProcessesTest() {
    A::tracer(sim).setMessageCallback(testing_support::captureMessage);
    A::tracer(sim).setLevel(QX_LEVEL_ERROR);
    params().setInt(ondal::key::DOMAIN_NX, 20);
    params().setInt(ondal::key::DOMAIN_NY, 20);
    params().setInt(ondal::key::CHNL_SCALE_DIST, 2);
    params().setInt(ondal::key::AG_EP_FREQ, 1);
  }
  Parameters& params() { return A::parameters(sim); }
  // Strict init, which refuses parameters out of their bounds; tests that need such values call
  // sim.init(false) themselves.
  void init() { ASSERT_EQ(sim.init(true), QX_SIM_OK); }
  // Runs the two build steps alone, without a new init, so that the objects already in the
  // schedule meet the parameters as they are now.
  void build() {
    A::buildTimeProcesses(sim);
    A::buildDistributionGenerators(sim);
  }
  // Reads the pointers from the schedule at each call, so a list taken before a build can be
  // compared with one taken after it. Entries are null once the processes are deleted.
  std::vector<TimeProcess*> processes() {
    return {A::schedule(sim).baseLevelProcess(), A::schedule(sim).overbankProcess(),
            A::schedule(sim).localAvulsionProcess(), A::schedule(sim).regionalAvulsionProcess(),
            A::schedule(sim).statsProcess()};
  }
  // Leaves a trace in every object that a newly built one would not have: each process
  // has drawn its first interval, each normal law holds the second value of a pair, the
  // base-level law carries a fallback that no build sets.
  void markAll() {
    // Asking a process whether it happens makes it draw its first interval, which clears the
    // pending flag that marked() tests. It can also move the next event, so event numbers to
    // compare are read after markAll.
    for (TimeProcess* p : processes()) p->happensAt(sim.getIteration());
    A::schedule(sim).overbankThickness()->draw();
    A::schedule(sim).channelScale()->draw();
    A::schedule(sim).baseLevelRise()->_fallback = 123.0;
  }
  // A missing process counts as unmarked, so a null pointer fails the check instead of being
  // dereferenced.
  bool marked(TimeProcess* p) { return p != nullptr && !p->isFirstDrawPending(); }
  // A normal law with a value in hand draws nothing from the seeds.
  bool marked(DistributionGenerator* g) {
    // The check uses up the value in hand: a second call in a row on the same normal law would
    // draw a new pair, move the seeds and give false.
    const int before = A::seeder(sim).getState();
    g->draw();
    return A::seeder(sim).getState() == before;
  }
  // Needs all five processes to exist, since the pointers are not tested for null.
  std::vector<int> nextEvents() {
    std::vector<int> events;
    for (TimeProcess* p : processes()) events.push_back(p->getNextEvent());
    return events;
  }

  // GoogleTest makes a new fixture for each test, so parameters, seeds and schedule do not carry
  // over between tests.
  Simulator sim;
};

}  // namespace

TEST_F(ProcessesTest, UnchangedKeywordsKeepEveryObjectWithItsStateAndNextEvent) {
  init();
  markAll();
  const std::vector<TimeProcess*> before = processes();
  const std::vector<int> events = nextEvents();
  DistributionGenerator* thickness = A::schedule(sim).overbankThickness();
  DistributionGenerator* scale = A::schedule(sim).channelScale();
  DistributionGenerator* rise = A::schedule(sim).baseLevelRise();

  build();
  // Compares addresses: the same objects must still be there, not equal copies of them.
  EXPECT_EQ(processes(), before);
  for (TimeProcess* p : processes()) EXPECT_TRUE(marked(p));
  EXPECT_EQ(nextEvents(), events);
  EXPECT_EQ(A::schedule(sim).overbankThickness(), thickness);
  EXPECT_EQ(A::schedule(sim).channelScale(), scale);
  EXPECT_EQ(A::schedule(sim).baseLevelRise(), rise);
  EXPECT_TRUE(marked(A::schedule(sim).overbankThickness()));
  EXPECT_TRUE(marked(A::schedule(sim).channelScale()));
  EXPECT_EQ(A::schedule(sim).baseLevelRise()->_fallback, 123.0);
  // Keys of a law the generator does not follow are read, and do not count.
  params().setReal(ondal::key::AG_OB_MIN, 0.5);
  // The check above used up the waiting value, so one more draw is needed to leave the second
  // value of a new pair in hand.
  A::schedule(sim).overbankThickness()->draw();
  build();
  EXPECT_TRUE(marked(A::schedule(sim).overbankThickness()));
}

TEST_F(ProcessesTest, ChangingOneAvulsionLawRebuildsThatProcessAloneWithItsHold) {
  params().setInt(ondal::key::AV_LOC_FREQ, 1);
  init();
  // An iteration other than 0 shows that next events and holds count from the current iteration.
  sim.setIteration(37);
  struct Row {
    const char* keyword;
    int value;
    EventSchedule::Process rebuilt;
    int localHold;
    int regionalHold;
  };
  // A hold is the current iteration plus half the period or mean, in integer division: 301 / 2 =
  // 150 gives 187, and 401 / 2 = 200 gives 237. The hold of the process that is not rebuilt is 0,
  // so the local hold of the first row is gone in the second.
  const std::vector<Row> rows = {
      {ondal::key::AV_LOC_PERIOD, 301, EventSchedule::LocalAvulsion, 37 + 150, 0},
      {ondal::key::AV_REG_POISSON, 401, EventSchedule::RegionalAvulsion, 0, 37 + 200},
  };
  for (const Row& r : rows) {
    markAll();
    params().setInt(r.keyword, r.value);
    build();
    TimeProcess* rebuilt = A::schedule(sim).process(r.rebuilt);
    ASSERT_NE(rebuilt, nullptr) << r.keyword;
    EXPECT_TRUE(rebuilt->isFirstDrawPending()) << r.keyword;
    EXPECT_EQ(rebuilt->getNextEvent(), 37) << r.keyword;
    EXPECT_EQ(rebuilt->getParameter(), r.value) << r.keyword;
    for (TimeProcess* p : processes()) {
      if (p != rebuilt) {
        EXPECT_TRUE(marked(p)) << r.keyword;
      }
    }
    // This draws the waiting value, and markAll in the next row then starts a new pair.
    EXPECT_TRUE(marked(A::schedule(sim).overbankThickness())) << r.keyword;
    EXPECT_EQ(A::schedule(sim).localAvulsionHold(), r.localHold) << r.keyword;
    EXPECT_EQ(A::schedule(sim).regionalAvulsionHold(), r.regionalHold) << r.keyword;
  }
  // Nothing rebuilt: both holds back to 0.
  build();
  EXPECT_EQ(A::schedule(sim).localAvulsionHold(), 0);
  EXPECT_EQ(A::schedule(sim).regionalAvulsionHold(), 0);
}

TEST_F(ProcessesTest, WithoutAggradationTheOverbankProcessHasNoPeriod) {
  params().setInt(ondal::key::AG_OB_FREQ, 1);
  params().setInt(ondal::key::AG_OB_PERIOD, 70);
  params().setInt(ondal::key::AG_TYPE, 0);
  init();
  ASSERT_NE(A::schedule(sim).overbankProcess(), nullptr);
  // With AG_TYPE at 0 the process exists but gets 0 in place of the period of 70.
  EXPECT_EQ(A::schedule(sim).overbankProcess()->getParameter(), 0);

  // A process built at iteration 10 would have its next event there.
  sim.setIteration(10);
  params().setInt(ondal::key::AG_OB_PERIOD, 90);
  params().setInt(ondal::key::AG_OB_POISSON, 90);
  build();
  EXPECT_EQ(A::schedule(sim).overbankProcess()->getParameter(), 0);
  // The parameter was 0 before and is 0 again, so the new period and mean cause no rebuild and the
  // next event stays at 0 instead of moving to 10.
  EXPECT_EQ(A::schedule(sim).overbankProcess()->getNextEvent(), 0);

  // Now the period of 90 counts: the parameter goes from 0 to 90, and the process is rebuilt at
  // iteration 10.
  params().setInt(ondal::key::AG_TYPE, 2);
  build();
  EXPECT_EQ(A::schedule(sim).overbankProcess()->getParameter(), 90);
  EXPECT_EQ(A::schedule(sim).overbankProcess()->getNextEvent(), 10);
}

TEST_F(ProcessesTest, AResetRebuildsTheFiveProcessesAndNotTheGenerators) {
  init();
  markAll();
  // No keyword changes here, so the mark alone causes the rebuild. The build clears it, otherwise
  // each later build would start the processes again.
  A::schedule(sim).setResetMark(true);
  build();
  EXPECT_FALSE(A::schedule(sim).isResetMarked());
  for (TimeProcess* p : processes()) {
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isFirstDrawPending());
  }
  EXPECT_TRUE(marked(A::schedule(sim).overbankThickness()));
  EXPECT_TRUE(marked(A::schedule(sim).channelScale()));
  EXPECT_EQ(A::schedule(sim).baseLevelRise()->_fallback, 123.0);
}

TEST_F(ProcessesTest, ANewStatisticsIntervalRebuildsTheStatisticsProcessAlone) {
  init();
  EXPECT_EQ(A::schedule(sim).statsProcess()->getParameter(), 50);
  markAll();
  // The interval comes from the tracer and not from the parameters, yet a change in it is noticed
  // by the build in the same way.
  A::tracer(sim).setStatsInterval(20);
  build();
  EXPECT_EQ(A::schedule(sim).statsProcess()->getParameter(), 20);
  EXPECT_TRUE(A::schedule(sim).statsProcess()->isFirstDrawPending());
  EXPECT_TRUE(marked(A::schedule(sim).baseLevelProcess()));
  EXPECT_TRUE(marked(A::schedule(sim).overbankProcess()));
  EXPECT_TRUE(marked(A::schedule(sim).localAvulsionProcess()));
  EXPECT_TRUE(marked(A::schedule(sim).regionalAvulsionProcess()));
}

// A negative thickness becomes 0 and a negative channel scale becomes 10, while a base-level rise
// may be negative and keeps its -0.5. The normal law with mean -10 and deviation 0.01 gives in
// practice only negative values, so its result is exactly 0.
TEST_F(ProcessesTest, NegativeDrawsOfTheThicknessAndTheScaleAreReplaced) {
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, double>> settings;
    EventSchedule::Law generator;
    double value;
  };
  const std::vector<Row> rows = {
      {"overbank thickness",
       {{ondal::key::AG_OB_DIST, 0}, {ondal::key::AG_OB_CONST, -1.0}},
       EventSchedule::OverbankThickness,
       0.0},
      {"overbank thickness, normal law",
       {{ondal::key::AG_OB_DIST, 2},
        {ondal::key::AG_OB_NORM_MEAN, -10.0},
        {ondal::key::AG_OB_NORM_STDEV, 0.01}},
       EventSchedule::OverbankThickness,
       0.0},
      {"channel scale",
       {{ondal::key::CHNL_SCALE_DIST, 0}, {ondal::key::CHNL_SCALE_CONST, -5.0}},
       EventSchedule::ChannelScale,
       10.0},
      {"base-level rise",
       {{ondal::key::AG_EP_DIST, 0}, {ondal::key::AG_EP_CONST, -0.5}},
       EventSchedule::BaseLevelRise,
       -0.5},
      {"positive thickness",
       {{ondal::key::AG_OB_DIST, 0}, {ondal::key::AG_OB_CONST, 0.2}},
       EventSchedule::OverbankThickness,
       0.2},
  };
  for (const Row& r : rows) {
    Simulator s;
    A::tracer(s).setLevel(QX_LEVEL_FATAL);
    A::parameters(s).setInt(ondal::key::DOMAIN_NX, 20);
    A::parameters(s).setInt(ondal::key::DOMAIN_NY, 20);
    for (const auto& [keyword, value] : r.settings) A::parameters(s).setValue(keyword, value);
    // Strict is off so that values below their bounds reach the generators.
    ASSERT_EQ(s.init(false), QX_SIM_OK) << r.name;
    EXPECT_EQ(A::schedule(s).law(r.generator)->draw(), r.value) << r.name;
    EXPECT_EQ(A::schedule(s).law(r.generator)->draw(), r.value) << r.name;
    // The mean must follow the replacement too: a constant of -1.0 reports 0.0.
    EXPECT_EQ(A::schedule(s).law(r.generator)->getMean(), r.value) << r.name;
  }
}

TEST_F(ProcessesTest, AKeptGeneratorIsMadePositiveOnlyAgain) {
  params().setInt(ondal::key::AG_OB_DIST, 0);
  params().setReal(ondal::key::AG_OB_CONST, -1.0);
  params().setInt(ondal::key::CHNL_SCALE_DIST, 0);
  params().setReal(ondal::key::CHNL_SCALE_CONST, -5.0);  // below its bounds
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  DistributionGenerator* thickness = A::schedule(sim).overbankThickness();
  // Undoes by hand what the build had set, while the keywords stay the same and the generator is
  // therefore kept.
  thickness->_positiveOnly = false;
  A::schedule(sim).channelScale()->_fallback = 1.0;
  // Shows that the flag is really off: the raw constant comes through.
  EXPECT_EQ(thickness->draw(), -1.0);
  A::buildDistributionGenerators(sim);
  EXPECT_EQ(A::schedule(sim).overbankThickness(), thickness);
  // Same object, but the build has set its flag again; the fallback of the channel scale likewise
  // goes from 1.0 back to 10.
  EXPECT_EQ(thickness->draw(), 0.0);
  EXPECT_EQ(A::schedule(sim).channelScale()->draw(), 10.0);
}

// Parameters of 0 reach the processes when strict is off, and a statistics interval of 0
// is the tracer's own: such a process never fires, and asking it never loops.
TEST_F(ProcessesTest, AProcessWithoutPeriodOrMeanNeverFires) {
  params().setInt(ondal::key::AV_LOC_FREQ, 1);
  params().setInt(ondal::key::AV_LOC_PERIOD, 0);
  params().setInt(ondal::key::AV_REG_FREQ, 2);
  params().setInt(ondal::key::AV_REG_POISSON, 0);
  params().setInt(ondal::key::AG_EP_FREQ, 1);
  params().setInt(ondal::key::AG_EP_PERIOD, 0);
  A::tracer(sim).setStatsInterval(0);
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  std::vector<TimeProcess*> never = {
      A::schedule(sim).localAvulsionProcess(), A::schedule(sim).regionalAvulsionProcess(),
      A::schedule(sim).baseLevelProcess(), A::schedule(sim).statsProcess()};
  int fired = 0;
  // Both questions are put at each iteration, isDueAt first, because happensAt may change the
  // state of the process.
  for (int i = 0; i <= 2000; ++i) {
    for (TimeProcess* p : never) {
      if (p->isDueAt(i)) ++fired;
      if (p->happensAt(i)) ++fired;
    }
  }
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(A::schedule(sim).localAvulsionHold(), 0);
  EXPECT_EQ(A::schedule(sim).regionalAvulsionHold(), 0);
}

TEST_F(ProcessesTest, HoldsSaturateAtTheLargestInt) {
  params().setInt(ondal::key::AV_LOC_FREQ, 1);
  params().setInt(ondal::key::AV_LOC_PERIOD, INT_MAX);
  params().setInt(ondal::key::AV_REG_POISSON, INT_MAX - 1);
  init();
  // At iteration 0 the hold is just half the parameter, 1073741823 in both cases, and still fits.
  EXPECT_EQ(A::schedule(sim).localAvulsionHold(), INT_MAX / 2);
  EXPECT_EQ(A::schedule(sim).regionalAvulsionHold(), (INT_MAX - 1) / 2);
  sim.setIteration(2000000000);
  // The parameters are unchanged, so without the mark nothing would be rebuilt and both holds
  // would be 0. At iteration 2000000000 the sum would be 3073741823, above the largest int of
  // 2147483647, so the hold stops there.
  A::schedule(sim).setResetMark(true);
  A::buildTimeProcesses(sim);
  EXPECT_EQ(A::schedule(sim).localAvulsionHold(), INT_MAX);
  EXPECT_EQ(A::schedule(sim).regionalAvulsionHold(), INT_MAX);
}

TEST_F(ProcessesTest, DeletingTheProcessesLeavesTheGenerators) {
  params().setInt(ondal::key::AV_LOC_FREQ, 1);
  init();
  // Makes sure there is a hold to clear, so that the 0 after the deletion means something.
  ASSERT_NE(A::schedule(sim).localAvulsionHold(), 0);
  A::schedule(sim).deleteProcesses();
  for (TimeProcess* p : processes()) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(A::schedule(sim).localAvulsionHold(), 0);
  EXPECT_EQ(A::schedule(sim).regionalAvulsionHold(), 0);
  EXPECT_NE(A::schedule(sim).overbankThickness(), nullptr);
  EXPECT_NE(A::schedule(sim).channelScale(), nullptr);
  EXPECT_NE(A::schedule(sim).baseLevelRise(), nullptr);
  // The next build starts them again at the current iteration.
  sim.setIteration(12);
  // Needs neither a reset mark nor a changed keyword: a process that is absent is built.
  A::buildTimeProcesses(sim);
  for (TimeProcess* p : processes()) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getNextEvent(), 12);
  }
}
