#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/grids/GridReal.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/RunningSimulator.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestSupport.h"

using testing_support::blockBytes;
using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::readFile;
using testing_support::ScratchFolder;
using A = SimulatorTestAccess;
using Texts = std::vector<std::string>;

namespace {

const char* const kNoSequence = "Simulator::run : not ready ! Call newSequence first";
const char* const kShortWavelength =
    "Channel wavelength MUST be greater than 2 times channel width.\nThis CANNOT be overridden!";

// The progress callback's answers: false at the call numbered stopAt (from 1), true before.
int progressCalls = 0;
int progressStopAt = 0;
bool countingProgress(int) {
  ++progressCalls;
  return progressCalls != progressStopAt;
}

// A simulator on a 60 x 40 block of 10 m cells with the fluvial defaults.
struct RunTest : ::testing::Test, testing_support::RunningSimulator {
  RunTest() {
    clearCapturedMessages();
    progressCalls = 0;
    progressStopAt = 0;
  }
  // Draping of 1 m at every iteration, without a channel.
  void drapeEveryIteration() { setOverbankEvents(1, 1, 1.0); }
};

// ---------------------------------------------------------------- statuses

TEST_F(RunTest, RunNeedsASequenceOpenedSinceTheLastInit) {
  // Empty: the readiness warning and the missing sequence.
  EXPECT_EQ(sim.run(1), QX_SIM_NOT_READY);
  EXPECT_EQ(sim.getLastError(), kNoSequence);

  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  clearCapturedMessages();
  EXPECT_EQ(sim.run(1), QX_SIM_NOT_READY);
  EXPECT_EQ(sim.getLastError(), kNoSequence);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{kNoSequence});
  EXPECT_EQ(sim.getIteration(), 0);

  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  EXPECT_EQ(sim.run(2), QX_SIM_OK);
  EXPECT_EQ(sim.getIteration(), 2);

  // After clear and init the old sequence does not count.
  ASSERT_TRUE(sim.clear());
  EXPECT_FALSE(A::sequenceOpened(sim));
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  EXPECT_EQ(sim.run(1), QX_SIM_NOT_READY);
  EXPECT_EQ(sim.getLastError(), kNoSequence);
  // init alone closes it too.
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  EXPECT_EQ(sim.run(1), QX_SIM_NOT_READY);
  EXPECT_EQ(sim.getIteration(), 0);

  // A strict init refused for a parameter out of its bounds changes nothing: the open
  // sequence goes on with the block it has.
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  ASSERT_EQ(sim.run(1), QX_SIM_OK);
  params().setInt(ondal::key::DOMAIN_NX, 10);
  EXPECT_EQ(sim.init(true), QX_SIM_INIT_REFUSED);
  EXPECT_EQ(sim.run(1), QX_SIM_OK);
  EXPECT_EQ(sim.getIteration(), 2);
  EXPECT_EQ(sim.getDomain()->getNx(), 60);
}

TEST_F(RunTest, AWavelengthOfTwiceTheWidthIsTheShortestAccepted) {
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  struct Row {
    double wavelength;
    SimulatorStatus status;
  };
  const Row rows[] = {{60.01, QX_SIM_OK}, {60.0, QX_SIM_OK}, {59.99, QX_SIM_INVALID_PARAMETERS}};
  params().setReal(ondal::key::CHNL_WIDTH, 30.0);
  for (const Row& r : rows) {
    params().setReal(ondal::key::CHNL_WAVELENGTH, r.wavelength);
    clearCapturedMessages();
    EXPECT_EQ(sim.newSequence(), r.status) << r.wavelength;
    const Texts errors = r.status == QX_SIM_OK ? Texts{} : Texts{kShortWavelength};
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), errors) << r.wavelength;
  }
}

TEST_F(RunTest, AStatisticsFileThatCannotBeOpenedStillSetsTheGrainSettings) {
  ScratchFolder scratch;
  tracer().setStatsEveryInterval(true);
  tracer().setStatsFileName(scratch.file("stats.csv"));
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  sim.endSequence();  // closes what init opened
  tracer().setStatsFileName(scratch.file("missing/stats.csv"));
  const int seed = sim.getSeed();
  params().setInt(ondal::key::SIM_SEED, 4242);
  params().setReal(ondal::key::AG_EP_INIT_ELEV, 50.0);
  clearCapturedMessages();
  EXPECT_EQ(sim.newSequence(), QX_SIM_FAILURE);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Error opening CSV file:" + scratch.file("missing/stats.csv")});
  // The seed, the base level and the mass balance are skipped; the grain settings are set.
  EXPECT_EQ(sim.getSeed(), seed);
  EXPECT_NE(sim.getBaseLevel(), 50.0);
  EXPECT_DOUBLE_EQ(A::overbankMaxGrainSize(sim), 0.5625);
  EXPECT_GT(A::overbankGrainDecay(sim), 0.0);
  // A later run iterates with the processes built before.
  EXPECT_EQ(sim.run(3), QX_SIM_OK);
  EXPECT_EQ(sim.getIteration(), 3);
}

TEST_F(RunTest, TheOverbankGrainSettingsFollowTheSystemType) {
  params().setReal(ondal::key::CHNL_WIDTH, 30.0);
  params().setReal(ondal::key::AG_LV_WIDTH, 6.0);
  open();
  const double fluvialDecay = std::log(0.37) * 180.0 / std::log((0.3125 + 1e-6) / 0.5625);
  EXPECT_DOUBLE_EQ(A::overbankMaxGrainSize(sim), 0.5625);
  EXPECT_DOUBLE_EQ(A::overbankGrainDecay(sim), fluvialDecay);
  params().setTurbidite();
  params().setReal(ondal::key::CHNL_WIDTH, 30.0);
  params().setReal(ondal::key::CHNL_WAVELENGTH, 375.0);
  params().setReal(ondal::key::AG_LV_WIDTH, 6.0);
  EXPECT_EQ(sim.newSequence(), QX_SIM_OK);
  EXPECT_DOUBLE_EQ(A::overbankMaxGrainSize(sim), 0.625);
  EXPECT_DOUBLE_EQ(A::overbankGrainDecay(sim),
                   std::log(0.37) * 180.0 / std::log((0.3125 + 1e-6) / 0.625));
}

TEST_F(RunTest, TheProgressCallbackStopsTheRunWhateverTheIterationGave) {
  open();
  tracer().setProgressCallback(countingProgress);
  progressStopAt = 3;
  EXPECT_EQ(sim.run(10), QX_SIM_STOPPED);
  EXPECT_EQ(sim.getIteration(), 3);
  EXPECT_EQ(progressCalls, 3);

  // An iteration that reaches the upper limit gives 7, and a stop then turns it into 9.
  Simulator* s = &sim;
  for (SimulatorStatus expected : {QX_SIM_UPPER_LIMIT_REACHED, QX_SIM_STOPPED}) {
    ASSERT_EQ(s->init(true), QX_SIM_OK);
    drapeEveryIteration();
    ASSERT_EQ(s->newSequence(), QX_SIM_OK);
    setUpperLimitAboveTop(0.5);
    progressCalls = 0;
    progressStopAt = expected == QX_SIM_STOPPED ? 1 : 0;
    clearCapturedMessages();
    EXPECT_EQ(s->run(10), expected);
    EXPECT_EQ(s->getIteration(), 1);
    EXPECT_EQ(s->getLastError(), "Upper limit has been reached");
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO).back(), "Upper limit has been reached");
  }
  // A later run stops before any iteration: the preparation tests the same condition.
  progressStopAt = 0;
  EXPECT_EQ(sim.run(10), QX_SIM_UPPER_LIMIT_REACHED);
  EXPECT_EQ(sim.getIteration(), 1);
}

TEST_F(RunTest, AnUpperLimitOfTypeTwoIsErodedToOnceReached) {
  drapeEveryIteration();
  open();
  setUpperLimitAboveTop(0.5, 2);
  EXPECT_EQ(sim.run(10), QX_SIM_UPPER_LIMIT_REACHED);
  // The erosion counts as an iteration: the counter moves on and the processes are rebuilt
  // at the next sequence.
  EXPECT_EQ(sim.getIteration(), 2);
  EXPECT_TRUE(A::schedule(sim).isResetMarked());
  for (int i : {0, 30, 59}) EXPECT_NEAR(domain().at(i, 20).getTop(false), 0.5, 1e-9) << i;
  EXPECT_EQ(sim.getLastError(), "Upper limit has been reached");
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_WARNING).empty());
}

TEST_F(RunTest, RunOfNoIterationPreparesTheFirstChannelUnlessItOnlyDrapes) {
  open();
  EXPECT_EQ(sim.run(0), QX_SIM_OK);
  EXPECT_EQ(sim.getIteration(), 0);
  EXPECT_NE(sim.getChannel(), nullptr);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO).at(1), "Iteration 0 : Automatic channel creation");

  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  drapeEveryIteration();
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  EXPECT_EQ(sim.run(0), QX_SIM_OK);
  EXPECT_EQ(sim.getChannel(), nullptr);
  EXPECT_EQ(sim.run(2), QX_SIM_OK);
  EXPECT_EQ(sim.getChannel(), nullptr);
  EXPECT_EQ(sim.getIteration(), 2);
}

TEST_F(RunTest, ThePreparationRefusesASequenceWithoutItsRandomObjects) {
  open();
  A::schedule(sim).deleteProcesses();
  clearCapturedMessages();
  EXPECT_EQ(sim.run(5), QX_SIM_NOT_READY);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Sequence is not ready! Call newSequence before!"});
  EXPECT_EQ(sim.getIteration(), 0);
  EXPECT_EQ(sim.getChannel(), nullptr);
}

TEST_F(RunTest, LaunchEndsTheSequenceOnSuccessOnly) {
  ScratchFolder scratch;
  const std::string stats = scratch.file("stats.csv");
  tracer().setStatsEveryInterval(true);
  tracer().setStatsFileName(stats);

  // Out of bounds: 6, and no statistics file is opened.
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  sim.endSequence();
  std::filesystem::remove(stats);
  params().setReal(ondal::key::CHNL_WIDTH, 1.0);
  EXPECT_EQ(sim.launch(5), QX_SIM_INVALID_PARAMETERS);
  EXPECT_FALSE(std::filesystem::exists(stats));
  EXPECT_EQ(sim.getIteration(), 0);

  // No route for the first channel: 4, and the files stay open.
  params().setReal(ondal::key::CHNL_WIDTH, 30.0);
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  sim.endSequence();
  testing_support::DriverSetup unerodible;
  unerodible.erodibility = 0.0;
  testing_support::laySubstrate(domain(), unerodible);
  EXPECT_EQ(sim.launch(5), QX_SIM_NO_ROUTE);
  EXPECT_EQ(sim.getLastError(),
            "Cannot construct initial route for the channel. Check your topography/erodibility "
            "file or please, build the channel centerline manually!");
  tracer().writeStats("still open");
  tracer().closeStatsFile();
  EXPECT_NE(readFile(stats).find("still open"), std::string::npos);

  // A whole sequence: the file is closed at its end, the seed written back.
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  sim.endSequence();
  EXPECT_EQ(sim.launch(3), QX_SIM_OK);
  EXPECT_EQ(sim.getIteration(), 3);
  EXPECT_EQ(params().getInt(ondal::key::SIM_SEED), sim.getSeed());
  const std::string closed = readFile(stats);
  tracer().writeStats("after the end");
  EXPECT_EQ(readFile(stats), closed);
}

TEST_F(RunTest, EndSequenceWritesBackTheSeedAndTheBaseLevelEvenWhenEmpty) {
  A::baseLevel(sim) = 12.5;
  EXPECT_EQ(sim.endSequence(), QX_SIM_NOT_READY);
  EXPECT_EQ(params().getInt(ondal::key::SIM_SEED), sim.getSeed());
  EXPECT_EQ(params().getReal(ondal::key::AG_EP_INIT_ELEV), 12.5);

  params().setReal(ondal::key::AG_EP_INIT_ELEV, 20.0);
  open();
  EXPECT_EQ(sim.getBaseLevel(), 20.0);
  EXPECT_EQ(A::network(sim)->getBaseLevel(), 20.0 - domain().getReferenceElevation());
  ASSERT_EQ(sim.run(4), QX_SIM_OK);
  A::baseLevel(sim) = 21.5;
  EXPECT_EQ(sim.endSequence(), QX_SIM_OK);
  EXPECT_EQ(params().getReal(ondal::key::AG_EP_INIT_ELEV), 21.5);
}

TEST_F(RunTest, TheMassBalanceIsFedAtEachSequence) {
  params().setBool(ondal::key::MASS_BAL_ACTIVE, true);
  tracer().setLevel(QX_LEVEL_DEBUG);
  tracer().setDebugAggradation(true);
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  clearCapturedMessages();
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  const MassBalance& mb = *A::massBalance(sim);
  EXPECT_TRUE(mb.isActive());
  // No channel yet: the calculator's sinuosity. The balance keeps thicknesses: volumes over
  // the 10 m x 10 m cell.
  const MeanderCalculator& c = *sim.getMeanderCalculator();
  const double W = 30.0;
  const double a = c.flowAngleRadians(params().getReal(ondal::key::DOMAIN_GRID_DIR),
                                      params().getReal(ondal::key::CHNL_FLW_DIR));
  const double Q = (600.0 + W * 12.0) * std::fabs(std::cos(a)) *
                   (W * c.meanDepthFromMaxDepth(3.0)) * A::network(sim)->getSinuosity() *
                   (0.2 * 0.01);
  const std::vector<double> f = params().getSedimentLoadFractions();
  double total = 0.0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    EXPECT_NEAR(mb.inputVolumes()[i], Q * f[i] / 100.0, 1e-12 * Q) << i;
    total += mb.inputVolumes()[i];
  }
  EXPECT_GT(total, 0.0);
  const Texts debug = capturedTextsAt(QX_LEVEL_DEBUG);
  ASSERT_FALSE(debug.empty());
  EXPECT_EQ(debug.back().rfind("Initial Mass Balance:", 0), 0u);
  clearCapturedMessages();
  EXPECT_EQ(sim.endSequence(), QX_SIM_OK);
  ASSERT_FALSE(capturedTextsAt(QX_LEVEL_DEBUG).empty());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_DEBUG).back().rfind("Final Mass Balance:", 0), 0u);
}

// ---------------------------------------------------------------- seeds

TEST_F(RunTest, SequencesContinueTheRandomStreamUnlessANewSeedIsGiven) {
  params().setInt(ondal::key::SIM_SEED, 4242);
  open();
  EXPECT_EQ(sim.getInitialSeed(), 4242);
  ASSERT_EQ(sim.run(40), QX_SIM_OK);
  EXPECT_EQ(sim.endSequence(), QX_SIM_OK);
  const int reached = sim.getSeed();
  EXPECT_EQ(params().getInt(ondal::key::SIM_SEED), reached);
  // The next sequence leaves the seeder where it was.
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  EXPECT_EQ(sim.getSeed(), reached);
  EXPECT_EQ(sim.getInitialSeed(), 4242);  // only at iteration 0
  ASSERT_EQ(sim.run(40), QX_SIM_OK);

  // The same 80 iterations in one sequence give the same block.
  Simulator once;
  A::tracer(once).setMessageCallback(testing_support::captureMessage);
  A::parameters(once).setInt(ondal::key::DOMAIN_NX, 60);
  A::parameters(once).setInt(ondal::key::DOMAIN_NY, 40);
  A::parameters(once).setInt(ondal::key::SIM_SEED, 4242);
  ASSERT_EQ(once.init(true), QX_SIM_OK);
  ASSERT_EQ(once.newSequence(), QX_SIM_OK);
  ASSERT_EQ(once.run(40), QX_SIM_OK);
  ASSERT_EQ(once.run(40), QX_SIM_OK);
  EXPECT_EQ(blockBytes(*A::domain(once)), blockBytes(domain()));
  EXPECT_EQ(once.getSeed(), sim.getSeed());

  // A new seed restarts the stream from it.
  EXPECT_EQ(sim.endSequence(), QX_SIM_OK);
  params().setInt(ondal::key::SIM_SEED, 777);
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  SeedGenerator fresh;
  fresh.setSeed(777);
  EXPECT_EQ(sim.getSeed(), fresh.getState());
  EXPECT_EQ(sim.getInitialSeed(), 4242);
}

// ---------------------------------------------------------------- failures

// Switches the draping run to overbank flow, which needs a channel, after two iterations.
Simulator* switchedSimulator = nullptr;
bool switchToOverbankFlow(int) {
  ++progressCalls;
  if (progressCalls == 2) A::parameters(*switchedSimulator).setInt(ondal::key::AG_TYPE, 2);
  return true;
}

TEST_F(RunTest, AnExceptionInsideTheIterationEndsTheRunAndKeepsWhatWasDone) {
  drapeEveryIteration();
  open();
  switchedSimulator = &sim;
  tracer().setProgressCallback(switchToOverbankFlow);
  clearCapturedMessages();
  EXPECT_EQ(sim.run(10), QX_SIM_FAILURE);
  EXPECT_EQ(sim.getLastError().rfind("Simulator::run : _ch != NULL failed at [", 0), 0u)
      << sim.getLastError();
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], sim.getLastError());
  // Two drapings of 1 m stay in the block; the failed iteration was the third.
  EXPECT_EQ(sim.getIteration(), 3);
  EXPECT_NEAR(domain().at(10, 10).getTop(false), 2.0, 1e-9);
}

}  // namespace

// A well added after a run of no iteration, which set the channel up, reaches the channel at
// the next run of the sequence, once.
TEST_F(RunTest, AWellAddedBetweenTwoRunsReachesTheChannel) {
  open();
  ASSERT_EQ(sim.run(0), QX_SIM_OK);
  const Channel* channel = A::network(sim)->getChannel();
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->getWells().empty());
  Core core("Late");
  core.setLocation(Point2D(300, 200));
  core.setTopElevation(4.0);
  ASSERT_TRUE(core.addSample(2, 2.0, 0, 10));
  ASSERT_TRUE(sim.addWell("Late", core)) << testing::PrintToString(capturedTextsAt(QX_LEVEL_ERROR));
  ASSERT_EQ(sim.run(0), QX_SIM_OK);
  channel = A::network(sim)->getChannel();
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->getWells(), std::vector<Well*>{A::wells(sim).at("Late").get()});
  // A second well added while the channel holds one reaches it too, after the first.
  Core later("Later");
  later.setLocation(Point2D(400, 150));
  later.setTopElevation(4.0);
  ASSERT_TRUE(later.addSample(2, 2.0, 0, 10));
  ASSERT_TRUE(sim.addWell("Later", later))
      << testing::PrintToString(capturedTextsAt(QX_LEVEL_ERROR));
  const std::vector<Well*> both = {A::wells(sim).at("Late").get(), A::wells(sim).at("Later").get()};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(sim.run(1), QX_SIM_OK);
    channel = A::network(sim)->getChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->getWells(), both) << k;
  }
}
