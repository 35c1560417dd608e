#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/batch/BatchRunner.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/GridReal.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::capturedTexts;
using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using A = SimulatorTestAccess;
using Texts = std::vector<std::string>;

namespace {

// Every sequence's first lines: a small block, so that the runs stay quick.
const std::string kSmall = "DOMAIN_NX = 20\nDOMAIN_NY = 20\n";

// A simulator whose iterations are scripted: each run answers the next status of the
// script (0 once it is used up), moves the counter by the iterations asked, deposits half
// a metre everywhere and writes one statistics row; the check can be scripted too, and
// the histogram export records what it was asked.
// Everything else is the real simulator's.
class ScriptedSimulator : public Simulator {
 public:
  SimulatorStatus run(unsigned n) override {
    runs.push_back(n);
    const int status = statuses.empty() ? QX_SIM_OK : statuses.front();
    if (!statuses.empty()) statuses.pop_front();
    // Until the end condition: the run stops at it a little later.
    const int advance = n > kUntilEnd ? 100 : static_cast<int>(n);
    setIteration(getIteration() + advance);
    // Half a metre of point bar everywhere, so that the block has something to export.
    Domain& d = *A::domain(*this);
    for (int j = 0; j < d.getNy(); ++j)
      for (int i = 0; i < d.getNx(); ++i)
        d.at(i, j).deposit(0.5, Facies(QX_FACIES_PB), 1, *A::massBalance(*this));
    getTracer()->writeStats("row " + std::to_string(getIteration()));
    if (status != QX_SIM_OK) lastError = "scripted status " + std::to_string(status);
    return status;
  }
  SimulatorStatus checkParameters() override {
    return check >= 0 ? check : Simulator::checkParameters();
  }
  bool saveHistogram(const std::string& path, double classSize, int levels) override {
    histogram = {classSize, levels};
    return !path.empty();
  }
  const std::string& getLastError() const override {
    return lastError.empty() ? Simulator::getLastError() : lastError;
  }

  static constexpr unsigned kUntilEnd = 1000000;
  std::deque<int> statuses;
  std::vector<unsigned> runs;
  int check = -1;
  std::pair<double, int> histogram{0.0, 0};
  std::string lastError;
};

struct BatchRunTest : ::testing::Test {
  BatchRunTest() { configure(sim); }
  static void configure(Simulator& s) {
    A::tracer(s).setMessageCallback(testing_support::captureMessage);
  }
  std::string dir() const { return scratch.path() + "/"; }
  std::string batch() const { return dir() + "run.txt"; }
  // Loads "[GLOBAL]" + global + sequences on a new runner and runs it.
  int run(const std::string& global, const std::string& sequences, ScriptedSimulator& s) {
    writeFile(batch(), "[GLOBAL]\n" + global + sequences);
    runner = std::make_unique<BatchRunner>(&s);
    if (!runner->loadBatchFile(batch())) return -1;
    clearCapturedMessages();
    return runner->runBatch();
  }
  int run(const std::string& global, const std::string& sequences) {
    return run(global, sequences, sim);
  }
  bool said(int level, const std::string& start) const {
    const Texts texts = capturedTextsAt(level);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.rfind(start, 0) == 0; });
  }

  ScratchFolder scratch;
  ScriptedSimulator sim;
  std::unique_ptr<BatchRunner> runner;
};

std::string sequence(const std::string& body) {
  return "[NEW_SEQ]\n" + body;
}

}  // namespace

TEST_F(BatchRunTest, PeriodicExportsFollowTheScheduleAcrossTheSequences) {
  const int status = run("TGX_IT = 1000\nTGX_DZ = 1\nTGX_FACIES = 1\n",
                         sequence(kSmall + "LAUNCH_IT = 2500\n") + sequence("LAUNCH_IT = 1000\n"));
  EXPECT_EQ(status, QX_SIM_OK);
  EXPECT_EQ(sim.runs, (std::vector<unsigned>{1000, 1000, 500, 500, 500}));
  for (const char* name : {"run_001000.tgx", "run_002000.tgx", "run_003000.tgx"})
    EXPECT_TRUE(fs::exists(dir() + name)) << name;
  EXPECT_FALSE(fs::exists(dir() + "run_002500.tgx"));
  // With TGX_IT no block is written at the end of the batch.
  EXPECT_FALSE(fs::exists(dir() + "run.tgx"));
  EXPECT_TRUE(said(QX_LEVEL_INFO, "End of the simulation..."));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO).back(), "End of batch!");
}

TEST_F(BatchRunTest, AMisspeltParameterRefusesTheBatchBeforeAnyParameterIsSet) {
  const int status =
      run("STATS_IT = 10\n",
          sequence(kSmall +
                   "LAUNCH_IT = 10\nCHNL_MAX_DEPTH = 4.5\nCHNL_WIDHT = 50\nEROD_COEF = 0.7\n"));
  EXPECT_EQ(status, -1);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Unknown parameter :CHNL_WIDHT (line 8 of " + batch() + ")"});
  EXPECT_NE(sim.getParameters()->getReal(ondal::key::CHNL_MAX_DEPTH), 4.5);
  EXPECT_TRUE(sim.runs.empty());
  EXPECT_FALSE(sim.isReady(false));
}

TEST_F(BatchRunTest, ASequenceWithoutItsOwnSettingsResetsTheErodibilityAndTheOptions) {
  GridReal map(10.0, 10.0, 20, 20, 0.0, 0.0, 0.3);
  ASSERT_TRUE(map.writeGrid(dir() + "emap.tgx", nullptr, QX_GRID_TGX, "+Y +X +Z"));
  const int status =
      run("STATS_IT = 10\n",
          sequence(kSmall + "LAUNCH_IT = 10\nEMAP_FILE = emap.tgx\nSINUOSITY_INTERVAL = 4\n"
                            "CURVATURE_PTS_NB = 5\nCOND_AV_WELLS = 0\nCOND_WELLS_AV_MP = 1\n"
                            "COND_MIG_WELLS_FACTOR = 3\nTURB_AGG_HEIGHT_COEF = 2\n") +
              sequence("LAUNCH_IT = 10\n"));
  EXPECT_EQ(status, QX_SIM_OK);
  const iParameters* p = sim.getParameters();
  EXPECT_EQ(p->getSinuosityInterval(), 1u);
  EXPECT_EQ(p->getCurvaturePointsNumber(), 3u);
  EXPECT_TRUE(p->getCondAvulsion());
  EXPECT_FALSE(p->getCondAvulsionMP());
  EXPECT_FALSE(p->isCondMigrationActive());
  EXPECT_EQ(p->getTurbiditeAggradationHeight(), 1.0);
  GridReal erodibility;
  ASSERT_TRUE(sim.getEMap(erodibility));
  std::vector<double> values;
  ASSERT_TRUE(erodibility.getValues(values));
  const double constant = p->getReal(ondal::key::EROD_COEF);
  EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&](double v) { return v == constant; }));
}

TEST_F(BatchRunTest, ParameterErrorsStopTheBatchUnlessForced) {
  sim.check = QX_SIM_INVALID_PARAMETERS;
  EXPECT_EQ(run("STATS_IT = 10\n", sequence(kSmall + "LAUNCH_IT = 10\n")),
            QX_SIM_INVALID_PARAMETERS);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING),
            (Texts{"Consistency errors!... Batch stops!",
                   "Use FORCE_SIMU = 1 if you want to ignore consistency errors"}));
  EXPECT_TRUE(sim.runs.empty());

  ScriptedSimulator forced;
  configure(forced);
  forced.check = QX_SIM_INVALID_PARAMETERS;
  EXPECT_EQ(run("STATS_IT = 10\nFORCE_SIMU = 1\n", sequence(kSmall + "LAUNCH_IT = 10\n"), forced),
            QX_SIM_OK);
  EXPECT_TRUE(said(QX_LEVEL_WARNING, "Consistency errors!... Batch continues (FORCE_SIMU=1)!"));
  EXPECT_EQ(forced.runs, std::vector<unsigned>{10});
}

TEST_F(BatchRunTest, EndConditionsEndTheSequenceNormallyAndOtherStatusesStopTheBatch) {
  // The upper limit reached, then every well honoured: both sequences end, print their
  // end lines and save their snapshots (the folder made when missing), and the batch
  // goes on to its exports.
  fs::create_directory(dir() + "snap0");
  sim.statuses = {QX_SIM_UPPER_LIMIT_REACHED, QX_SIM_WELLS_HONORED};
  EXPECT_EQ(run("TGX_FILE = end.tgx\nTGX_DZ = 1\nTGX_FACIES = 1\n",
                sequence(kSmall + "LAUNCH_IT = 100\nSNAP_SAVE_DIR = snap0\n") +
                    sequence("LAUNCH_IT = 100\nSNAP_SAVE_DIR = snap1\n")),
            QX_SIM_OK);
  EXPECT_EQ(sim.runs, (std::vector<unsigned>{100, 100}));
  for (const char* folder : {"snap0", "snap1"})
    EXPECT_TRUE(fs::exists(dir() + folder + "/dyparams.txt")) << folder;
  EXPECT_TRUE(said(QX_LEVEL_INFO, "End of sequence #0"));
  EXPECT_TRUE(said(QX_LEVEL_INFO, "End of sequence #1"));
  const Texts all = capturedTexts();
  // No sand-body extension index was sampled.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& t) {
    return t == "              :   Mean Sand Bodies Extension Index: NA\n";
  }));
  EXPECT_TRUE(fs::exists(dir() + "end.tgx"));

  // No route for the channel: the batch stops with 4 and exports nothing.
  ScriptedSimulator failing;
  configure(failing);
  failing.statuses = {QX_SIM_OK, QX_SIM_NO_ROUTE};
  EXPECT_EQ(run("TGX_FILE = failed.tgx\nTGX_DZ = 1\nTGX_FACIES = 1\n",
                sequence(kSmall + "LAUNCH_IT = 10\n") + sequence("LAUNCH_IT = 10\n") +
                    sequence("LAUNCH_IT = 10\n"),
                failing),
            QX_SIM_NO_ROUTE);
  EXPECT_EQ(failing.runs.size(), 2u);
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  EXPECT_EQ(errors, (Texts{"Problem with simulator action: Sequence Run",
                           "Problem with simulator action: launch"}));
  const Texts lines = capturedTexts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "              : scripted status 4\n"), 2);
  EXPECT_FALSE(fs::exists(dir() + "failed.tgx"));
  EXPECT_FALSE(said(QX_LEVEL_INFO, "End of the simulation..."));
}

TEST_F(BatchRunTest, HistogramDefaultsStandForTheUndefinedClassSizeOrLevelCount) {
  EXPECT_EQ(run("HISTO_NZ = 12\n", sequence(kSmall + "LAUNCH_IT = 10\n")), QX_SIM_OK);
  EXPECT_EQ(sim.histogram, (std::pair<double, int>{1e30, 12}));
  ScriptedSimulator other;
  configure(other);
  EXPECT_EQ(run("HISTO_DZ = 0.25\n", sequence(kSmall + "LAUNCH_IT = 10\n"), other), QX_SIM_OK);
  EXPECT_EQ(other.histogram, (std::pair<double, int>{0.25, INT_MAX}));
  EXPECT_TRUE(said(QX_LEVEL_INFO, "Saving " + dir() + "run_histo.csv..."));
}

TEST_F(BatchRunTest, AFailingBatchLeavesTheStatisticsOfAnEarlierRunWhole) {
  const std::string global = "STATS_IT = 10\nSTATS_CL = 1\n";
  ASSERT_EQ(run(global, sequence(kSmall + "LAUNCH_IT = 10\n")), QX_SIM_OK);
  const std::string stats = readFile(dir() + "run.csv");
  const std::string centerline = readFile(dir() + "run_centerline.csv");
  EXPECT_NE(stats.find("row 10"), std::string::npos);

  // The second sequence fails in its run, after the first wrote its rows.
  ScriptedSimulator failing;
  configure(failing);
  failing.statuses = {QX_SIM_OK, QX_SIM_FAILURE};
  EXPECT_EQ(
      run(global, sequence(kSmall + "LAUNCH_IT = 20\n") + sequence("LAUNCH_IT = 10\n"), failing),
      QX_SIM_FAILURE);
  EXPECT_EQ(failing.runs, (std::vector<unsigned>{20, 10}));
  EXPECT_EQ(readFile(dir() + "run.csv"), stats);
  EXPECT_EQ(readFile(dir() + "run_centerline.csv"), centerline);
  EXPECT_FALSE(fs::exists(dir() + "run.csv.tmp"));
  EXPECT_FALSE(fs::exists(dir() + "run_centerline.csv.tmp"));
}

TEST_F(BatchRunTest, ASnapshotInTheFirstSequenceLoadsNoGlobalInputButTheCellsAreStillChecked) {
  // An earlier batch left a snapshot of a 20 x 20 block at iteration 10.
  ASSERT_EQ(run("STATS_IT = 10\n", sequence(kSmall + "LAUNCH_IT = 10\nSNAP_SAVE_DIR = snap\n")),
            QX_SIM_OK);
  ASSERT_TRUE(fs::exists(dir() + "snap/dyparams.txt"));
  // Unreadable as a well: the global inputs would fail on it.
  writeFile(dir() + "w1.onw", "x\n");

  ScriptedSimulator resumed;
  configure(resumed);
  const int status = run("WELL_FILE = w1.onw\nEXP_WELL = 3;4;-100;100\n",
                         sequence("LAUNCH_IT = 10\nSNAP_LOAD_DIR = snap\n"), resumed);
  // The scripted block is sand all through: the inference from the extracted well may find
  // no depth in it, which ends the batch with its own status after every export; nothing
  // else may fail.
  EXPECT_TRUE(status == QX_SIM_OK ||
              (status == QX_BATCH_DERIVED_MISSING &&
               capturedTextsAt(QX_LEVEL_ERROR)
                       .back()
                       .rfind("Cannot calculate Nexus from extracted wells: ", 0) == 0))
      << status << testing::PrintToString(capturedTextsAt(QX_LEVEL_ERROR));
  EXPECT_EQ(resumed.runs, std::vector<unsigned>{10});
  EXPECT_EQ(resumed.getIteration(), 20);
  EXPECT_TRUE(A::wells(resumed).empty());
  EXPECT_FALSE(said(QX_LEVEL_INFO, "Adding conditioning well"));
  EXPECT_TRUE(fs::exists(dir() + "w_3_4.onw"));

  // A cell off the snapshot's block is refused before any iteration or export.
  ScriptedSimulator refused;
  configure(refused);
  EXPECT_EQ(run("WELL_FILE = w1.onw\nEXP_WELL = 21;1;-10;10\nTGX_IT = 5\nTGX_DZ = 1\n"
                "TGX_FACIES = 1\n",
                sequence("LAUNCH_IT = 10\nSNAP_LOAD_DIR = snap\n"), refused),
            QX_SIM_INIT_REFUSED);
  EXPECT_TRUE(said(QX_LEVEL_ERROR, "Extract well indices [21;1] out of range [20;20]"));
  EXPECT_TRUE(refused.runs.empty());
  EXPECT_FALSE(fs::exists(dir() + "w_21_1.onw"));
  EXPECT_FALSE(fs::exists(dir() + "run_000010.tgx"));
}

TEST_F(BatchRunTest, TheRunningSequenceIsReadableDuringItsIterationsOnly) {
  class Watching : public ScriptedSimulator {
   public:
    SimulatorStatus run(unsigned n) override {
      if (watched != nullptr && watched->runningSequence())
        seen.push_back(*watched->runningSequence());
      return ScriptedSimulator::run(n);
    }
    const BatchRunner* watched = nullptr;
    std::vector<RunningSequence> seen;
  };
  Watching s;
  configure(s);
  writeFile(batch(), "[GLOBAL]\nSTATS_IT = 10\n" + sequence(kSmall + "LAUNCH_IT = 30\n") +
                         sequence("LAUNCH_IT = 20\n"));
  BatchRunner r(&s);
  ASSERT_TRUE(r.loadBatchFile(batch()));
  s.watched = &r;
  EXPECT_FALSE(r.runningSequence().has_value());
  EXPECT_EQ(r.runBatch(), QX_SIM_OK);
  ASSERT_EQ(s.seen.size(), 2u);
  EXPECT_EQ(s.seen[0].index, 0);
  EXPECT_EQ(s.seen[0].firstIteration, 0);
  EXPECT_EQ(s.seen[0].targetIteration, 30);
  EXPECT_EQ(s.seen[1].index, 1);
  EXPECT_EQ(s.seen[1].firstIteration, 30);
  EXPECT_EQ(s.seen[1].targetIteration, 50);
  EXPECT_FALSE(r.runningSequence().has_value());
}

TEST_F(BatchRunTest, RunBatchFileAnswersTheBatchStatusOrOneWhenTheFileCannotBeRead) {
  writeFile(batch(), "[GLOBAL]\nSTATS_IT = 10\n" + sequence(kSmall + "LAUNCH_IT = 10\n"));
  EXPECT_EQ(sim.runBatchFile(batch()), QX_SIM_OK);
  EXPECT_EQ(sim.runs, std::vector<unsigned>{10});
  EXPECT_EQ(sim.runBatchFile(dir() + "missing.txt"), QX_SIM_FAILURE);
  writeFile(dir() + "bad.txt", "[global]\n");
  EXPECT_EQ(sim.runBatchFile(dir() + "bad.txt"), QX_SIM_FAILURE);
}

TEST_F(BatchRunTest, ARealBatchRunsItsIterationsAndWritesItsExports) {
  std::unique_ptr<iSimulator> real = createSimulator();
  real->getTracer()->setMessageCallback(testing_support::captureMessage);
  writeFile(batch(),
            "[GLOBAL]\nSTATS_IT = 5\nTGX_FILE = block.tgx\nTGX_DZ = 0.5\nTGX_FACIES = 1\n"
            "SLICE_Z = 0.2\nTOPO_FILE = topo.tgx\nHISTO_DZ = 0.1\n" +
                sequence("DOMAIN_NX = 40\nDOMAIN_NY = 30\nLAUNCH_IT = 20\n") +
                sequence("LAUNCH_IT = 10\n"));
  EXPECT_EQ(real->runBatchFile(batch()), QX_SIM_OK);
  EXPECT_EQ(real->getIteration(), 30);
  EXPECT_TRUE(fs::exists(dir() + "block.tgx"));
  EXPECT_TRUE(fs::exists(dir() + "run.slice_z=0.tgx"));
  EXPECT_TRUE(fs::exists(dir() + "topo.tgx"));
  EXPECT_TRUE(fs::exists(dir() + "run_histo.csv"));
  EXPECT_NE(readFile(dir() + "run.csv").find('\n'), std::string::npos);
  EXPECT_FALSE(fs::exists(dir() + "run.csv.tmp"));
}

TEST_F(BatchRunTest, ABadInputIsRefusedBeforeTheRunWithItsReaderErrorAndLeavesEarlierExports) {
  const std::string global = "TGX_FILE = block.tgx\nTGX_DZ = 1\nTGX_FACIES = 1\n";
  ASSERT_EQ(run(global, sequence(kSmall + "LAUNCH_IT = 10\n")), QX_SIM_OK);
  const std::string block = readFile(dir() + "block.tgx");

  writeFile(dir() + "bad.tgx", "TGX_DIM 2\nTGX_NB_NODES 20\n");
  ScriptedSimulator second;
  configure(second);
  clearCapturedMessages();
  // Read by the reader the sequence reads it with, when the batch is loaded.
  EXPECT_EQ(run(global, sequence(kSmall + "LAUNCH_IT = 10\nEMAP_FILE = bad.tgx\n"), second), -1);
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  const std::string read = "Cannot read erodibility map from input file: " + dir() + "bad.tgx: ";
  EXPECT_EQ(errors[0].substr(0, read.size()), read);
  const std::string where = " (line 9 of " + batch() + ")";
  ASSERT_GT(errors[0].size(), read.size() + where.size());
  EXPECT_EQ(errors[0].substr(errors[0].size() - where.size()), where);
  EXPECT_TRUE(second.runs.empty());
  EXPECT_EQ(readFile(dir() + "block.tgx"), block);
}

TEST_F(BatchRunTest, AFailedPeriodicExportEndsTheBatchWithStatusOne) {
  // A bottom above the block's top, known only once the block stands: the block export
  // refuses it at its first periodic export (both bounds given are refused at the load).
  const int status = run("TGX_IT = 10\nTGX_DZ = 1\nTGX_FACIES = 1\nTGX_ZBOT = 500\n",
                         sequence(kSmall + "LAUNCH_IT = 30\n") + sequence("LAUNCH_IT = 10\n"));
  EXPECT_EQ(status, QX_SIM_FAILURE);
  // The first sequence stops at its first export, and the batch with it.
  EXPECT_EQ(sim.runs, std::vector<unsigned>{10});
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "Cannot save the simulation in TGX file"), 1);
  EXPECT_EQ(errors.back(), "Problem with simulator action: launch");
  EXPECT_FALSE(said(QX_LEVEL_INFO, "End of sequence #0"));
  EXPECT_FALSE(said(QX_LEVEL_INFO, "End of batch!"));
}

TEST_F(BatchRunTest, ATopographyThatLeavesTheDomainUncoveredIsRefusedWithBothExtents) {
  // 20 x 20 nodes 10 m apart; the grid reaches 40 m along X, and the resampling takes a node two
  // nodes beyond.
  const std::string narrow =
      "TGX_DIM 2\nTGX_VERSION 1\nTGX_LOCATION 0 0 0\nTGX_ROTATION 0\nTGX_ORIGIN 0 0\n"
      "TGX_NB_NODES 3 3\nTGX_LAGS 20 100\nTGX_ORDER +X +Y +Z\nTGX_NB_VARIABLES 1\n"
      "TGX_VARIABLE_1 TOPO Topography\nTGX_UNDEFINED_1 NA\nTGX_VALUES\n"
      "0\n0\n0\n0\n0\n0\n0\n0\n0\n";
  const std::string extents =
      "the grid spans x 0 to 40 m, y 0 to 200 m, the domain x 0 to 190 m, y 0 to 190 m";
  // Known at the load: refused at its line, nothing run.
  writeFile(dir() + "narrow.tgx", narrow);
  clearCapturedMessages();
  EXPECT_EQ(run("STATS_IT = 10\n", sequence(kSmall + "LAUNCH_IT = 10\nNEW_TOPO = narrow.tgx\n")),
            -1);
  const Texts refused = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], "Topography of " + dir() +
                            "narrow.tgx does not cover the domain: no value within two nodes of "
                            "the domain's node [9;0] at {90, 0}: " +
                            extents + " (line 7 of " + batch() + ")");
  EXPECT_TRUE(sim.runs.empty());

  // In a folder an earlier sequence saves, it is read only when its sequence starts: the
  // replacement's refusal then says why.
  ScriptedSimulator later;
  configure(later);
  fs::create_directories(dir() + "snap");
  writeFile(dir() + "snap/narrow.tgx", narrow);
  EXPECT_EQ(run("STATS_IT = 10\n",
                sequence(kSmall + "LAUNCH_IT = 10\nSNAP_SAVE_DIR = snap\n") +
                    sequence("LAUNCH_IT = 10\nNEW_TOPO = snap/narrow.tgx\n"),
                later),
            QX_SIM_INIT_REFUSED);
  EXPECT_EQ(later.runs, std::vector<unsigned>{10});
  EXPECT_TRUE(said(QX_LEVEL_ERROR, "Error replacing topography from file: " + dir() +
                                       "snap/narrow.tgx: no value within two nodes of the "
                                       "domain's node [9;0] at {90, 0}: " +
                                       extents))
      << testing::PrintToString(capturedTextsAt(QX_LEVEL_ERROR));
}
