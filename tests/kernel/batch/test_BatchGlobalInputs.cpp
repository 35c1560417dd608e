#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/batch/BatchRunner.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using A = SimulatorTestAccess;
using Texts = std::vector<std::string>;

namespace {

const std::string kSeq = "[NEW_SEQ]\nLAUNCH_IT = 10\n";
constexpr int kN = 20;  // the block's nodes along x and y

// A simulator on a 20 x 20 block of 10 m cells, every message captured, and the batch
// files of one test in a scratch folder.
struct BatchInputsTest : ::testing::Test {
  BatchInputsTest() { configure(sim); }
  static void configure(Simulator& s) {
    A::tracer(s).setMessageCallback(testing_support::captureMessage);
    A::tracer(s).setLevel(QX_LEVEL_INFO);
    A::parameters(s).setInt("DOMAIN_NX", kN);
    A::parameters(s).setInt("DOMAIN_NY", kN);
  }
  std::string dir() const { return scratch.path() + "/"; }
  std::string batch() const { return dir() + "run.txt"; }
  // Writes the batch "[GLOBAL]" + global + sequences and loads it on a new runner.
  bool load(const std::string& global, Simulator& s, const std::string& sequences = kSeq) {
    writeFile(batch(), "[GLOBAL]\n" + global + sequences);
    runner = std::make_unique<BatchRunner>(&s);
    return runner->loadBatchFile(batch());
  }
  bool load(const std::string& global) { return load(global, sim); }
  // Deposits thickness metres of point bar on every column.
  void depositEverywhere(double thickness, std::uint32_t age) {
    Domain& d = *A::domain(sim);
    for (int j = 0; j < d.getNy(); ++j)
      for (int i = 0; i < d.getNx(); ++i)
        d.at(i, j).deposit(thickness, Facies(QX_FACIES_PB), age, *A::massBalance(sim));
  }

  ScratchFolder scratch;
  Simulator sim;
  std::unique_ptr<BatchRunner> runner;
};

}  // namespace

TEST_F(BatchInputsTest, ThePeriodicExportNamesCarryTheIterationOnSixDigitsOrMore) {
  ASSERT_TRUE(load("TGX_IT = 1000\nTGX_DZ = 0.5\nTGX_FACIES = 1\n"));
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  depositEverywhere(2.0, 1);
  const double bottom = A::domain(sim)->getMinAbsoluteBottom();
  const double top = A::domain(sim)->getMeanTopography(true);

  sim.setIteration(2500);
  clearCapturedMessages();
  ASSERT_TRUE(runner->exportBlock(true));
  EXPECT_TRUE(fs::exists(dir() + "run_002500.tgx"));
  std::ostringstream saving;
  saving << "Saving " << dir() << "run_002500.tgx between {" << bottom << "m, " << top
         << "m} by 0.5m...";
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{saving.str()});
  const std::string first = readFile(dir() + "run_002500.tgx");

  // Elevations left at -1 are fixed by the first export: a higher block later is exported
  // between the same levels, so the two files share their geometry.
  EXPECT_EQ(runner->_tgxZbot, bottom);
  EXPECT_EQ(runner->_tgxZtop, top);
  depositEverywhere(3.0, 2);
  sim.setIteration(1234567);
  ASSERT_TRUE(runner->exportBlock(true));
  EXPECT_TRUE(fs::exists(dir() + "run_1234567.tgx"));
  EXPECT_EQ(runner->_tgxZtop, top);
  const auto nodes = [](const std::string& text) {
    return text.substr(text.find("TGX_NB_NODES"), text.find('\n', text.find("TGX_NB_NODES")) -
                                                      text.find("TGX_NB_NODES"));
  };
  EXPECT_EQ(nodes(readFile(dir() + "run_1234567.tgx")), nodes(first));
}

TEST_F(BatchInputsTest, TheFinalExportKeepsTheFileNameAndGivenElevations) {
  ASSERT_TRUE(load("TGX_FILE = block.tgx\nTGX_DZ = 1\nTGX_AGE = 1\nTGX_ZBOT = -5\nTGX_ZTOP = 5\n"));
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  depositEverywhere(2.0, 1);
  ASSERT_TRUE(runner->exportBlock(false));
  EXPECT_TRUE(fs::exists(dir() + "block.tgx"));
  EXPECT_EQ(runner->_tgxZbot, -5.0);
  EXPECT_EQ(runner->_tgxZtop, 5.0);
  // An empty simulator exports nothing.
  Simulator empty;
  configure(empty);
  ASSERT_TRUE(load("TGX_FILE = other.tgx\nTGX_DZ = 1\nTGX_AGE = 1\n", empty));
  EXPECT_FALSE(runner->exportBlock(false));
  EXPECT_FALSE(fs::exists(dir() + "other.tgx"));
}

TEST_F(BatchInputsTest, ExtractedWellCellsMustLieOnTheBlock) {
  struct Case {
    int ix, iy;
    bool accepted;
  };
  const Case cases[] = {{0, 5, false}, {kN + 1, 1, false}, {1, kN + 1, false}, {5, 0, false},
                        {kN, kN, true},  {1, 1, true},      {-3, 4, false}};
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  for (const Case& c : cases) {
    std::ostringstream global;
    global << "EXP_WELL = " << c.ix << ";" << c.iy << ";-10;10\n";
    ASSERT_TRUE(load(global.str())) << c.ix << " " << c.iy;
    clearCapturedMessages();
    EXPECT_EQ(runner->checkExportWellCells(), c.accepted) << c.ix << " " << c.iy;
    std::ostringstream error;
    error << "Extract well indices [" << c.ix << ";" << c.iy << "] out of range [20;20]";
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), c.accepted ? Texts{} : Texts{error.str()});
  }
}
