/*
 * Drives a simulator through creation, init, clear, the parameter check and the guard that turns
 * exceptions into results. The tests plant state in its internal objects, or read it there,
 * through SimulatorTestAccess. A callback records messages as pairs of text and level, so a test
 * clears the records, acts and compares what is left. The last error keeps the bare text, while
 * the emitted message adds a prefix and a newline. For the exception tests the callback can also
 * be armed with a function that throws at the next message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "interface/iChannel.h"
#include "kernel/block/Domain.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestSupport.h"

using testing_support::capturedRecords;
using testing_support::clearCapturedMessages;
using A = SimulatorTestAccess;
using Records = std::vector<std::pair<std::string, int>>;

namespace {

// Sample text in the shape of a failed check. The throwers below wrap it in std::string, because
// throwing the bare pointer would throw another type and take another path through the guard.
const char* const kCheckText = "x > 0 failed at [/src/kernel/simulator/Simulator.cpp, line: 12]";
// Prefix of the messages recorded at level 2. getLastError() returns the same text without this
// prefix and without the closing newline.
const std::string kError = "##  ERROR  ## : ";
// Prefix of the messages recorded at level 3.
const std::string kWarning = "#  WARNING  # : ";

// A simulator on a 20 x 20 block, every message captured.
struct SimulatorTest : ::testing::Test {
  // Twenty columns is the lower bound shown by the range message below, so strict init accepts
  // this block while it stays small. The thrower is shared by the tests and is reset here, or one
  // armed earlier could fire in the next test. Clearing comes after the setters, so anything they
  // emit is not counted.
  SimulatorTest() {
    tracer().setMessageCallback(testing_support::throwingCapture);
    tracer().setLevel(QX_LEVEL_LISTING);
    params().setInt(ondal::key::DOMAIN_NX, 20);
    params().setInt(ondal::key::DOMAIN_NY, 20);
    clearCapturedMessages();
    testing_support::throwOnNextMessage() = nullptr;
  }
  Parameters& params() { return A::parameters(sim); }
  Tracer& tracer() { return A::tracer(sim); }

  // Gtest makes a new fixture object per test, so no simulator state passes from one test to the
  // next.
  Simulator sim;
};

}  // namespace

TEST(SimulatorFactory, AFreshSimulatorIsEmptyWithItsServicesAndFluvialDefaults) {
  std::unique_ptr<iSimulator> s = createSimulator();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isReady(false));
  EXPECT_EQ(s->getDomain(), nullptr);
  EXPECT_EQ(s->getChannel(), nullptr);
  ASSERT_NE(s->getParameters(), nullptr);
  EXPECT_EQ(s->getParameters()->getString(ondal::key::SIM_TYPE), "Fluvial");
  ASSERT_NE(s->getTracer(), nullptr);
  EXPECT_EQ(s->getTracer()->getLevel(), 4);
  ASSERT_NE(s->getMeanderCalculator(), nullptr);
  // Pointers are compared, not contents: the calculator must use the simulator's own parameters
  // and tracer, so that a value set later on the simulator is the one it reads.
  EXPECT_EQ(s->getMeanderCalculator()->getParameters(), s->getParameters());
  EXPECT_EQ(s->getMeanderCalculator()->getTracer(), s->getTracer());
  // The downcast is unchecked and holds because the factory's object is a Simulator. It opens the
  // way to the internals that the interface does not give.
  auto& sim = static_cast<Simulator&>(*s);
  EXPECT_EQ(s->getSeed(), A::seeder(sim).getState());
  EXPECT_EQ(s->getInitialSeed(), 165426111);
  // Zero holds just until the first clear or init, which both leave 9999.0 as the tests below
  // show.
  EXPECT_EQ(s->getBaseLevel(), 0.0);
  EXPECT_EQ(s->getLastError(), "");
  EXPECT_EQ(A::massBalance(sim), nullptr);
  EXPECT_EQ(A::schedule(sim).overbankProcess(), nullptr);
  EXPECT_EQ(A::schedule(sim).channelScale(), nullptr);
  // The schedule starts marked for reset, and a successful init takes the mark away.
  EXPECT_TRUE(A::schedule(sim).isResetMarked());
  EXPECT_FALSE(A::flattening(sim).hasValues());
}

TEST_F(SimulatorTest, AnEmptySimulatorAnswersQuietlyOrWithTheReadinessWarning) {
  EXPECT_EQ(sim.getIteration(), 0);
  EXPECT_FALSE(sim.isReady(false));
  EXPECT_TRUE(capturedRecords().empty());

  // Without a network there is nowhere to keep an iteration, so the call is ignored and a warning
  // goes out.
  sim.setIteration(5);
  EXPECT_EQ(sim.getIteration(), 0);
  EXPECT_FALSE(sim.isReady(true));
  const std::string warning = kWarning + "Simulator not ready (call init method first)\n";
  // One warning comes from setIteration(5) and the other from isReady(true). isReady(false) asks
  // the same question silently.
  EXPECT_EQ(capturedRecords(), (Records{{warning, 3}, {warning, 3}}));

  // Below the warning level the test stays silent.
  clearCapturedMessages();
  // Lower levels are more severe: a threshold at error stops the warnings of level 3.
  tracer().setLevel(QX_LEVEL_ERROR);
  sim.setIteration(5);
  EXPECT_TRUE(capturedRecords().empty());
}

TEST_F(SimulatorTest, ClearOnAnEmptySimulatorResetsTheBaseLevelAndKeepsTheLastError) {
  A::baseLevel(sim) = 12.5;
  A::lastError(sim) = "the error before";
  // Three different values tell where clear takes the base level from: 12.5 would mean the field
  // was kept, 50.0 that the parameter was read, and 9999.0 means the default is used.
  params().setReal(ondal::key::AG_EP_INIT_ELEV, 50.0);
  EXPECT_TRUE(sim.clear());
  EXPECT_EQ(sim.getBaseLevel(), 9999.0);  // the default, not the current value
  // Clear does not wipe the last error, so the text can still be read after it.
  EXPECT_EQ(sim.getLastError(), "the error before");
  EXPECT_TRUE(A::schedule(sim).isResetMarked());
  EXPECT_TRUE(capturedRecords().empty());
}

TEST_F(SimulatorTest, TheBannerGoesOutAtListingLevelWhateverTheVerbosity) {
  tracer().setLevel(QX_LEVEL_ERROR);
  // The threshold that silences warnings does not hold back the banner, although its level 6 is
  // far less severe.
  sim.print();
  EXPECT_EQ(capturedRecords(), (Records{{"Ondal (8.601) / 2026-04-10\n", 6}}));
}

TEST_F(SimulatorTest, JournalLinesGoThroughTheNetworkOnceItExists) {
  // The line needs an iteration number from the network. Without one it is dropped, with no
  // warning.
  A::logAction(sim, "before init");
  EXPECT_TRUE(capturedRecords().empty());
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  // The 7 must turn up in the journal text, which shows that the number is read when the line is
  // written.
  sim.setIteration(7);
  clearCapturedMessages();
  A::logAction(sim, "Launching system Fluvial");
  EXPECT_EQ(capturedRecords(),
            (Records{{"    Info      : Iteration 7 : Launching system Fluvial\n", 4}}));
}

// ---------------------------------------------------------------- init

TEST_F(SimulatorTest, InitBuildsTheBlockTheNetworkAndTheRandomObjectsFromTheParameters) {
  // Sizes, counts, reference and direction all differ, so a parameter passed on to the wrong place
  // shows in the checks below.
  params().setReal(ondal::key::DOMAIN_DX, 12.0);
  params().setReal(ondal::key::DOMAIN_DY, 8.0);
  params().setInt(ondal::key::DOMAIN_NX, 30);
  params().setInt(ondal::key::DOMAIN_NY, 25);
  params().setReal(ondal::key::DOMAIN_ZREF, -40.0);
  params().setReal(ondal::key::DOMAIN_GRID_DIR, 15.0);
  params().setReal(ondal::key::AG_EP_INIT_ELEV, 50.0);
  params().setBool(ondal::key::MASS_BAL_ACTIVE, true);
  // Leftovers planted on purpose: the flattening surface, its loaded flag and the last error must
  // all be gone after init.
  A::flattening(sim) = Topo(12.0, 8.0, 30, 25, 0.0, 0.0, 0.0);
  A::flatteningLoaded(sim) = true;
  A::lastError(sim) = "stale";

  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  EXPECT_TRUE(sim.isReady(false));
  EXPECT_EQ(sim.getLastError(), "");  // the range check's empty report
  EXPECT_TRUE(capturedRecords().empty());
  EXPECT_EQ(sim.getIteration(), 0);
  // The initial elevation was set to 50.0, yet init itself leaves the base level at the default.
  EXPECT_EQ(sim.getBaseLevel(), 9999.0);
  ASSERT_NE(sim.getDomain(), nullptr);
  // The pointer is converted to the interface type first, so both sides name the same subobject of
  // the block.
  EXPECT_EQ(sim.getDomain(), static_cast<iDomain*>(A::domain(sim)));
  EXPECT_EQ(sim.getDomain()->getNx(), 30);
  EXPECT_EQ(sim.getDomain()->getNy(), 25);
  EXPECT_EQ(sim.getDomain()->getReferenceElevation(), -40.0);
  EXPECT_EQ(sim.getDomain()->getRotation(), 15.0);
  // The network has read the flow from the parameters.
  EXPECT_LT(sim.getDomain()->getRegionalSlope(), 1e30);
  // Init builds the network but no channel, so callers must expect null here even when the
  // simulator is ready.
  EXPECT_EQ(sim.getChannel(), nullptr);
  ASSERT_NE(A::massBalance(sim), nullptr);
  EXPECT_TRUE(A::massBalance(sim)->isActive());
  // The area of one cell: 12.0 times 8.0.
  EXPECT_EQ(A::massBalance(sim)->getCoefficient(), 96.0);
  EXPECT_FALSE(A::flattening(sim).hasValues());
  EXPECT_FALSE(A::flatteningLoaded(sim));
  EXPECT_NE(A::schedule(sim).baseLevelProcess(), nullptr);
  EXPECT_NE(A::schedule(sim).overbankProcess(), nullptr);
  EXPECT_NE(A::schedule(sim).localAvulsionProcess(), nullptr);
  EXPECT_NE(A::schedule(sim).regionalAvulsionProcess(), nullptr);
  EXPECT_NE(A::schedule(sim).statsProcess(), nullptr);
  EXPECT_NE(A::schedule(sim).baseLevelRise(), nullptr);
  EXPECT_NE(A::schedule(sim).overbankThickness(), nullptr);
  EXPECT_NE(A::schedule(sim).channelScale(), nullptr);
  EXPECT_FALSE(A::schedule(sim).isResetMarked());
}

TEST_F(SimulatorTest, StrictInitRefusesParametersOutOfTheirBoundsAndLaxInitGoesOn) {
  params().setInt(ondal::key::DOMAIN_NX, 10);
  const std::string range =
      "Following parameters are out of range:\n- DOMAIN_NX (10) must be >= 20 and <= 5000";

  // A strict refusal comes before anything is built: block, mass balance and schedule stay null.
  // The report is both emitted and kept as the last error.
  EXPECT_EQ(sim.init(true), QX_SIM_INIT_REFUSED);
  EXPECT_EQ(sim.getLastError(), range);
  EXPECT_EQ(capturedRecords(), (Records{{kError + range + "\n", 2}}));
  EXPECT_FALSE(sim.isReady(false));
  EXPECT_EQ(sim.getDomain(), nullptr);
  EXPECT_EQ(A::massBalance(sim), nullptr);
  EXPECT_EQ(A::schedule(sim).overbankProcess(), nullptr);

  clearCapturedMessages();
  // Lax init reports the same range error but goes on and builds the block with 10 columns. A
  // status of OK can therefore come with a last error that is not empty.
  EXPECT_EQ(sim.init(false), QX_SIM_OK);
  EXPECT_EQ(capturedRecords(), (Records{{kError + range + "\n", 2}}));
  EXPECT_EQ(sim.getLastError(), range);
  EXPECT_TRUE(sim.isReady(false));
  EXPECT_EQ(sim.getDomain()->getNx(), 10);
}

TEST_F(SimulatorTest, ASecondInitClearsFirst) {
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  sim.setIteration(50);
  EXPECT_EQ(sim.getIteration(), 50);
  A::baseLevel(sim) = 3.0;
  // The new size shows that the block is built again and not reused, while iteration 50 and base
  // level 3.0 must both be forgotten.
  params().setInt(ondal::key::DOMAIN_NX, 40);
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  EXPECT_EQ(sim.getIteration(), 0);
  EXPECT_EQ(sim.getBaseLevel(), 9999.0);
  EXPECT_EQ(sim.getDomain()->getNx(), 40);
}

TEST_F(SimulatorTest, InitOpensTheStatisticsFilesAndClearClosesThem) {
  testing_support::ScratchFolder folder;
  const std::string path = folder.file("stats.csv");
  // The file name and the interval flag go in before init, which opens the file. With the flag
  // alone init fails, as the guard test below shows.
  tracer().setStatsFileName(path);
  tracer().setStatsEveryInterval(true);
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  tracer().writeStats("row while open");
  ASSERT_TRUE(sim.clear());
  EXPECT_FALSE(sim.isReady(false));
  EXPECT_EQ(A::massBalance(sim), nullptr);
  EXPECT_EQ(A::schedule(sim).statsProcess(), nullptr);
  EXPECT_EQ(A::schedule(sim).overbankThickness(), nullptr);
  // The file is closed by now, so this row is dropped and the file holds just the header and the
  // first row.
  tracer().writeStats("row after clear");
  const std::string text = testing_support::readFile(path);
  EXPECT_EQ(text, Tracer::statsHeader(false) + "\nrow while open\n");
}

// A simulator initialised and destroyed: the sanitizer build reports any leak.
TEST(SimulatorFactory, AnInitialisedSimulatorIsDestroyedWhole) {
  std::unique_ptr<iSimulator> s = createSimulator();
  ASSERT_NE(s, nullptr);
  s->getParameters()->setInt(ondal::key::DOMAIN_NX, 20);
  s->getParameters()->setInt(ondal::key::DOMAIN_NY, 20);
  s->getTracer()->setLevel(QX_LEVEL_ERROR);
  ASSERT_EQ(s->init(true), QX_SIM_OK);
  // Deletion goes through the iSimulator pointer, so the derived destructor has to run for the
  // block, the network and the random objects to be freed.
  s.reset();
}

// ---------------------------------------------------------------- parameter check

TEST(SimulatorCheckParameters, RangeAndConsistencyVerdicts) {
  // Warnings and errors on consistency both open with this sentence. The prefix, the level and the
  // status tell them apart.
  const std::string unusual = "Some parameters are out of the usual range of values:";
  // The 300 comes from the row that sets AG_OB_POISSON, and the 280 from the defaults. Since 280
  // is less than 300 the warning is due.
  const std::string warningText =
      "\n- Inconsistency between overbank period and local avulsion period. Interval between "
      "local avulsions (280 iterations) should be greater or equal than interval between "
      "overbank flow (300 iterations)";
  // The rows set a width of 19, just under the 20 the message asks for, and a thickness decrease
  // of 50, which is under the 57 it names, three times that width.
  const std::string errorText =
      "\n- Inconsistency between width and maximum depth of the channel. For a channel maximum "
      "depth of 3m channel width (19) must be greater than 20m and less than 60m"
      "\n- Inconsistency between thickness exponential decrease and levee width.\n No "
      "overbank will be deposited. For a levee width of 6m  and a channel width of 19m, "
      "\n the thickness exponential decrease must be greater than 57m.";
  const std::string range =
      "Following parameters are out of range:\n- DOMAIN_NX (10) must be >= 20 and <= 5000";
  struct Row {
    const char* name;
    int verbosity;
    // Values are given as double, also for integer keywords such as DOMAIN_NX, so one table can
    // hold them all.
    std::vector<std::pair<const char*, double>> settings;
    SimulatorStatus status;
    std::string lastError;
    Records emitted;
  };
  // The wavelength of 237.5 is 12.5 times the width of 19, and the expected text has no complaint
  // about it. Verbosity 1 stops the emission but changes neither status nor last error, while 5
  // turns the consistency verdict into OK with an empty last error and still emits the text.
  const std::vector<Row> rows = {
      {"defaults", 4, {}, QX_SIM_OK, "", {}},
      {"out of bounds",
       4,
       {{ondal::key::DOMAIN_NX, 10}},
       QX_SIM_INVALID_PARAMETERS,
       range,
       {{kError + range + "\n", 2}}},
      {"unusual",
       4,
       {{ondal::key::AG_OB_POISSON, 300}},
       QX_SIM_UNUSUAL_PARAMETERS,
       unusual + warningText,
       {{kWarning + unusual + warningText + "\n", 3}}},
      {"inconsistent",
       4,
       {{ondal::key::CHNL_WIDTH, 19},
        {ondal::key::CHNL_WAVELENGTH, 237.5},
        {ondal::key::AG_EXP_DEC_THICK, 50}},
       QX_SIM_INVALID_PARAMETERS,
       unusual + errorText,
       {{kError + unusual + errorText + "\n", 2}}},
      {"inconsistent, silent below the error level",
       1,
       {{ondal::key::CHNL_WIDTH, 19},
        {ondal::key::CHNL_WAVELENGTH, 237.5},
        {ondal::key::AG_EXP_DEC_THICK, 50}},
       QX_SIM_INVALID_PARAMETERS,
       unusual + errorText,
       {}},
      // In debug the calculator's verdict is shown, not enforced.
      {"unusual in debug",
       5,
       {{ondal::key::AG_OB_POISSON, 300}},
       QX_SIM_OK,
       "",
       {{kWarning + unusual + warningText + "\n", 3}}},
      {"inconsistent in debug",
       5,
       {{ondal::key::CHNL_WIDTH, 19},
        {ondal::key::CHNL_WAVELENGTH, 237.5},
        {ondal::key::AG_EXP_DEC_THICK, 50}},
       QX_SIM_OK,
       "",
       {{kError + unusual + errorText + "\n", 2}}},
      // The bounds are not the calculator's verdict: debug does not waive them.
      {"out of bounds in debug",
       5,
       {{ondal::key::DOMAIN_NX, 10}},
       QX_SIM_INVALID_PARAMETERS,
       range,
       {{kError + range + "\n", 2}}},
  };
  for (const Row& r : rows) {
    // A new simulator per row, so the settings of one row do not add to those of the next.
    Simulator sim;
    A::tracer(sim).setMessageCallback(testing_support::captureMessage);
    A::tracer(sim).setLevel(r.verbosity);
    for (const auto& [keyword, value] : r.settings) {
      ASSERT_TRUE(A::parameters(sim).setValue(keyword, value)) << r.name;
    }
    // The rows that end with OK expect an empty text, so the check must overwrite an earlier error
    // even when it finds nothing to keep.
    A::lastError(sim) = "stale";
    clearCapturedMessages();
    EXPECT_EQ(sim.checkParameters(), r.status) << r.name;
    EXPECT_EQ(sim.getLastError(), r.lastError) << r.name;
    EXPECT_EQ(capturedRecords(), r.emitted) << r.name;
  }
}

// ---------------------------------------------------------------- error guard

TEST_F(SimulatorTest, InitTurnsAnExceptionIntoStatusTwoAndLeavesTheSimulatorEmpty) {
  // Statistics wanted without a file name: the tracer complains at the last step of init,
  // when the block and the network exist, and the complaint throws.
  tracer().setStatsEveryInterval(true);
  struct Row {
    const char* name;
    std::function<void()> thrower;
    std::string lastError;
    Records emitted;
  };
  const std::string text = std::string("Simulator::init : ") + kCheckText;
  // A thrown string is kept with the operation's name in front and emitted. Other types, standard
  // exceptions included, give init's fixed memory text and no message, so the "bad" of the
  // runtime_error appears nowhere.
  const std::vector<Row> rows = {
      {"text", [] { throw std::string(kCheckText); }, text, {{kError + text + "\n", 2}}},
      {"int", [] { throw 3; }, "Memory problem during simulator creation", {}},
      {"standard exception",
       [] { throw std::runtime_error("bad"); },
       "Memory problem during simulator creation",
       {}},
  };
  for (const Row& r : rows) {
    // The second pass starts from a simulator that is already built, to show that a failed init
    // also leaves nothing of the earlier state.
    for (const bool initialisedBefore : {false, true}) {
      if (initialisedBefore) {
        // The flag goes off for the preparing init, which would otherwise meet the missing file
        // name too, and on again for the one under test.
        tracer().setStatsEveryInterval(false);
        ASSERT_EQ(sim.init(true), QX_SIM_OK) << r.name;
        tracer().setStatsEveryInterval(true);
      }
      clearCapturedMessages();
      // Armed last, since the next message fires it. It fires once, in place of the tracer's
      // complaint, which is therefore not recorded, so the guard's own report can still go out.
      testing_support::throwOnNextMessage() = r.thrower;
      EXPECT_EQ(sim.init(true), QX_SIM_INIT_REFUSED) << r.name;
      EXPECT_EQ(sim.getLastError(), r.lastError) << r.name;
      EXPECT_EQ(capturedRecords(), r.emitted) << r.name;
      EXPECT_FALSE(sim.isReady(false)) << r.name;
      EXPECT_EQ(A::massBalance(sim), nullptr) << r.name;
      EXPECT_EQ(A::schedule(sim).statsProcess(), nullptr) << r.name;
    }
  }
}

TEST_F(SimulatorTest, AConsistencyCheckFailingWhileBuildingIsReportedAsInitsError) {
  // Strict off lets a block without columns reach the block's own check.
  params().setInt(ondal::key::DOMAIN_NX, 0);
  // Planted to see how far init gets before the failure.
  A::flattening(sim) = Topo(10.0, 10.0, 20, 20, 0.0, 0.0, 0.0);
  EXPECT_EQ(sim.init(false), QX_SIM_INIT_REFUSED);
  // rfind with position 0 tests for a beginning. The rest of the text names a source location and
  // is left open.
  EXPECT_EQ(sim.getLastError().rfind("Simulator::init : nx > 0 failed at [", 0), 0u)
      << sim.getLastError();
  const Records records = capturedRecords();
  // Zero columns are also out of bounds, so lax init first emits its range report, and the guard's
  // report follows as the second record.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], std::make_pair(kError + sim.getLastError() + "\n", 2));
  EXPECT_FALSE(sim.isReady(false));
  EXPECT_EQ(A::massBalance(sim), nullptr);
  // An init that succeeds drops this surface. One that stops while building the block has not
  // reached that step.
  EXPECT_TRUE(A::flattening(sim).hasValues());
}

TEST_F(SimulatorTest, TheGuardTurnsWhatIsThrownIntoTheOperationsResult) {
  using Guard = SimulatorTestAccess::Guard;
  const Guard truth = A::truthOperation("replaceTopo");
  const Guard run = A::runOperation("run");
  // Same name and fallback text as run, with just the flag turned off, so the two "bad cast" rows
  // differ by the flag alone.
  const Guard noStandard = {"run", A::exceptionText(), false};
  const std::string other = "Exception thrown: look at message window for more details";
  struct Row {
    const char* name;
    Guard operation;
    std::function<void()> thrower;
    std::string lastError;
    Records emitted;
  };
  // A string gives the same result in all the operations here: name, colon and text, both kept and
  // emitted. For other types the operation decides. With the flag a standard exception shows its
  // own text; without it the fallback text is kept silently. Save does the reverse: it emits the
  // general text and leaves the last error alone.
  const std::vector<Row> rows = {
      {"text in a truth operation",
       truth,
       [] { throw std::string(kCheckText); },
       std::string("Simulator::replaceTopo : ") + kCheckText,
       {{kError + "Simulator::replaceTopo : " + kCheckText + "\n", 2}}},
      {"int in a truth operation", truth, [] { throw 3; }, other, {}},
      {"standard exception in a truth operation",
       truth,
       [] { throw std::runtime_error("bad"); },
       other,
       {}},
      {"standard exception with the flag",
       run,
       [] { throw std::runtime_error("bad cast"); },
       "Simulator::run : bad cast",
       {{kError + "Simulator::run : bad cast\n", 2}}},
      {"standard exception without the flag",
       noStandard,
       [] { throw std::runtime_error("bad cast"); },
       other,
       {}},
      {"int with the flag", run, [] { throw 3; }, other, {}},
      {"int in clear",
       A::clearOperation(),
       [] { throw 3; },
       "Memory problem encountered during simulator deletion",
       {}},
      {"text in clear",
       A::clearOperation(),
       [] { throw std::string("t"); },
       "Simulator::clear : t",
       {{kError + "Simulator::clear : t\n", 2}}},
      {"int in the upper limit's file load",
       A::upperLimitFileOperation(),
       [] { throw 3; },
       "Exception thrown: Look at message window for more details",
       {}},
      {"int in save",
       A::saveOperation(),
       [] { throw 3; },
       "previous",
       {{kError + other + "\n", 2}}},
      {"standard exception in save",
       A::saveOperation(),
       [] { throw std::runtime_error("bad"); },
       "previous",
       {{kError + other + "\n", 2}}},
      {"text in save",
       A::saveOperation(),
       [] { throw std::string("t"); },
       "Simulator::save : t",
       {{kError + "Simulator::save : t\n", 2}}},
  };
  for (const Row& r : rows) {
    // A known text shows whether the guard replaced the last error or, as in two of the save rows,
    // left it.
    A::lastError(sim) = "previous";
    clearCapturedMessages();
    // The work would answer true if its thrower returned, so a false can come just from the
    // failure value handed to the guard.
    EXPECT_FALSE(A::guarded(sim, r.operation, false, [&] {
      r.thrower();
      return true;
    })) << r.name;
    EXPECT_EQ(sim.getLastError(), r.lastError) << r.name;
    EXPECT_EQ(capturedRecords(), r.emitted) << r.name;
  }

  // Status results: the failure value is the operation's own.
  EXPECT_EQ(A::guarded(sim, run, QX_SIM_FAILURE, []() -> SimulatorStatus { throw 3; }),
            QX_SIM_FAILURE);
  // Without an exception the work's answer passes and nothing is touched.
  A::lastError(sim) = "previous";
  clearCapturedMessages();
  // The failure value differs from the work's answer, so a mix-up of the two would show.
  EXPECT_EQ(A::guarded(sim, run, QX_SIM_FAILURE, [] { return QX_SIM_STOPPED; }), QX_SIM_STOPPED);
  EXPECT_EQ(sim.getLastError(), "previous");
  EXPECT_TRUE(capturedRecords().empty());
  // Below the error level the text is kept and nothing goes out.
  tracer().setLevel(QX_LEVEL_FATAL);
  // The return type is written out because a lambda that does nothing but throw is deduced as
  // void, which would not match the bool failure value.
  EXPECT_FALSE(A::guarded(sim, truth, false, []() -> bool { throw std::string("t"); }));
  EXPECT_EQ(sim.getLastError(), "Simulator::replaceTopo : t");
  EXPECT_TRUE(capturedRecords().empty());
}
