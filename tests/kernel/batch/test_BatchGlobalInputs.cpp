/*
 * Checks what a BatchRunner does with the [GLOBAL] part of a batch: the inputs that set up the
 * simulator and the exports written from its block. Each test writes a batch file into a scratch
 * folder, loads it on a new runner and calls one step directly, without running a sequence.
 * Results are judged by the return code, the files written and the exact messages captured from
 * the tracer. Exports need an initialised simulator with deposits, so most tests call init and
 * deposit first; prepareGlobalInputs does the initialising itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/batch/BatchRunner.h"
#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/facies/Facies.h"
#include "kernel/grids/GridReal.h"
#include "kernel/parameters/ParameterKeys.h"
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

// The sequence that load appends unless told otherwise. The tests call the runner's steps
// themselves, so its iterations are not run.
const std::string kSeq = "[NEW_SEQ]\nLAUNCH_IT = 10\n";
constexpr int kN = 20;  // the block's nodes along x and y

// A simulator on a 20 x 20 block of 10 m cells, every message captured, and the batch
// files of one test in a scratch folder.
struct BatchInputsTest : ::testing::Test {
  // configure is static so that the extra simulators some tests create get the same tracer and
  // block size as the fixture's own. They share one message store, which is why tests clear it
  // right before the step they check.
  BatchInputsTest() { configure(sim); }
  static void configure(Simulator& s) {
    A::tracer(s).setMessageCallback(testing_support::captureMessage);
    A::tracer(s).setLevel(QX_LEVEL_INFO);
    A::parameters(s).setInt(ondal::key::DOMAIN_NX, kN);
    A::parameters(s).setInt(ondal::key::DOMAIN_NY, kN);
  }
  // Ends with a separator, as the directory of the batch file does, so the paths built here match
  // those in the messages letter for letter.
  std::string dir() const { return scratch.path() + "/"; }
  std::string batch() const { return dir() + "run.txt"; }
  // Writes the batch "[GLOBAL]" + global + sequences and loads it on a new runner.
  bool load(const std::string& global, Simulator& s, const std::string& sequences = kSeq) {
    // Each load overwrites the same file and replaces the runner, so no setting of an earlier
    // batch survives, such as elevations fixed by an export. The simulator passed in keeps its
    // deposits and wells.
    writeFile(batch(), "[GLOBAL]\n" + global + sequences);
    runner = std::make_unique<BatchRunner>(&s);
    return runner->loadBatchFile(batch());
  }
  bool load(const std::string& global) { return load(global, sim); }
  // Deposits thickness metres of point bar on every column.
  void depositEverywhere(double thickness, std::uint32_t age) {
    // The domain and the mass balance are dereferenced unchecked, so the simulator must have been
    // initialised before.
    Domain& d = *A::domain(sim);
    for (int j = 0; j < d.getNy(); ++j)
      for (int i = 0; i < d.getNx(); ++i)
        d.at(i, j).deposit(thickness, Facies(QX_FACIES_PB), age, *A::massBalance(sim));
  }

  // Members are destroyed in reverse order: the runner, which was given the simulator's address,
  // goes before the simulator, and the folder goes last.
  ScratchFolder scratch;
  Simulator sim;
  std::unique_ptr<BatchRunner> runner;
};

}  // namespace

// The number is padded to six digits but never cut: 2500 gives "002500", 1234567 keeps its seven.
TEST_F(BatchInputsTest, ThePeriodicExportNamesCarryTheIterationOnSixDigitsOrMore) {
  ASSERT_TRUE(load("TGX_IT = 1000\nTGX_DZ = 0.5\nTGX_FACIES = 1\n"));
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  depositEverywhere(2.0, 1);
  // Taken before the export, as the levels it should choose by itself: the batch names no TGX_ZBOT
  // or TGX_ZTOP.
  const double bottom = A::domain(sim)->getMinAbsoluteBottom();
  const double top = A::domain(sim)->getMeanTopography(true);

  sim.setIteration(2500);
  clearCapturedMessages();
  ASSERT_TRUE(runner->exportBlock(true));
  EXPECT_TRUE(fs::exists(dir() + "run_002500.tgx"));
  // A plain stream prints six significant digits, and the message has to show the levels in the
  // same way.
  std::ostringstream saving;
  saving << "Saving " << dir() << "run_002500.tgx between {" << bottom << "m, " << top
         << "m} by 0.5m...";
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{saving.str()});
  const std::string first = readFile(dir() + "run_002500.tgx");

  // Elevations left at -1 are fixed by the first export: a higher block later is exported
  // between the same levels, so the two files share their geometry.
  EXPECT_EQ(runner->_block.zbot, bottom);
  EXPECT_EQ(runner->_block.ztop, top);
  // Three more metres raise the block well above the fixed top, so an export that measured it
  // again would show a different ztop.
  depositEverywhere(3.0, 2);
  sim.setIteration(1234567);
  ASSERT_TRUE(runner->exportBlock(true));
  EXPECT_TRUE(fs::exists(dir() + "run_1234567.tgx"));
  EXPECT_EQ(runner->_block.ztop, top);
  // Cuts out the line that starts at "TGX_NB_NODES", up to its line end. Equal lines mean equal
  // node counts, which is what makes the two files comparable.
  const auto nodes = [](const std::string& text) {
    return text.substr(text.find("TGX_NB_NODES"),
                       text.find('\n', text.find("TGX_NB_NODES")) - text.find("TGX_NB_NODES"));
  };
  EXPECT_EQ(nodes(readFile(dir() + "run_1234567.tgx")), nodes(first));
}

// The final export takes the name as given, without an iteration number. Levels from the batch win
// over the block's own: -5 to 5 m is kept although only 2 m were deposited.
TEST_F(BatchInputsTest, TheFinalExportKeepsTheFileNameAndGivenElevations) {
  ASSERT_TRUE(load("TGX_FILE = block.tgx\nTGX_DZ = 1\nTGX_AGE = 1\nTGX_ZBOT = -5\nTGX_ZTOP = 5\n"));
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  depositEverywhere(2.0, 1);
  ASSERT_TRUE(runner->exportBlock(false));
  EXPECT_TRUE(fs::exists(dir() + "block.tgx"));
  EXPECT_EQ(runner->_block.zbot, -5.0);
  EXPECT_EQ(runner->_block.ztop, 5.0);
  // An empty simulator exports nothing.
  Simulator empty;
  configure(empty);
  // Loading succeeds on a simulator that was never initialised; the refusal comes from the export.
  ASSERT_TRUE(load("TGX_FILE = other.tgx\nTGX_DZ = 1\nTGX_AGE = 1\n", empty));
  EXPECT_FALSE(runner->exportBlock(false));
  EXPECT_FALSE(fs::exists(dir() + "other.tgx"));
}

// The indices in a batch count from 1, with both ends included: 1 and 20 are accepted, 0, 21 and
// -3 refused.
TEST_F(BatchInputsTest, ExtractedWellCellsMustLieOnTheBlock) {
  struct Case {
    int ix, iy;
    bool accepted;
  };
  const Case cases[] = {{0, 5, false},  {kN + 1, 1, false}, {1, kN + 1, false}, {5, 0, false},
                        {kN, kN, true}, {1, 1, true},       {-3, 4, false}};
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  for (const Case& c : cases) {
    std::ostringstream global;
    global << "EXP_WELL = " << c.ix << ";" << c.iy << ";-10;10\n";
    // The batch itself loads even with a bad cell, since the indices are compared with the block
    // only by the check below.
    ASSERT_TRUE(load(global.str())) << c.ix << " " << c.iy;
    clearCapturedMessages();
    EXPECT_EQ(runner->checkExportWellCells(), c.accepted) << c.ix << " " << c.iy;
    std::ostringstream error;
    error << "Extract well indices [" << c.ix << ";" << c.iy << "] out of range [20;20]";
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), c.accepted ? Texts{} : Texts{error.str()});
  }
}

namespace {

// An own-format well file of two samples, point bar over overbank, at world (x, y); with
// classed, its attributes are the words "sand" and "shale" that user classes map.
std::string wellFile(double x, double y, bool classed = false) {
  // The five columns are attribute, depth, height, age and facies. Depth grows downwards: 2 m,
  // then 3 m more down to 5 m, which is the distance from Z_TOP=3 to Z_BOTTOM=-2. Without classed,
  // the attributes 2 and 8 are the standard numbers of PB and OB.
  std::ostringstream s;
  s << "X_WELL=" << x << "\nY_WELL=" << y << "\nZ_BOTTOM=-2.0\nZ_TOP=3.0\n"
    << "ATTRIBUTE_COLUMN=1\nDEPTH_COLUMN=2\nHEIGHT_COLUMN=3\nAGE_COLUMN=4\nFACIES_ID=5\n"
    << "DISCRETE_ATTRIBUTE=1\nSTANDARD_FACIES=" << (classed ? 0 : 1) << "\n~Ascii\n"
    << (classed ? "  sand" : "  2") << "  2.0000  2.0000  2  PB\n"
    << (classed ? "  shale" : "  8") << "  5.0000  3.0000  1  OB\n";
  return s.str();
}

// The facies values of a 2D grid file, row by row (j outer), as integers.
std::vector<int> sliceValues(const std::string& path) {
  // A function that returns a value can't use the ASSERT macros, so a grid that fails to load is
  // recorded as a failure and the loop still runs.
  GridReal grid;
  EXPECT_TRUE(grid.readGrid(path)) << grid.getLastError();
  std::vector<int> values;
  for (int j = 0; j < grid.getNy(); ++j)
    for (int i = 0; i < grid.getNx(); ++i) {
      double v = 0.0;
      EXPECT_TRUE(grid.getValue(i, j, v));
      values.push_back(static_cast<int>(v));
    }
  return values;
}

// The search goes on one character after each match, so a phrase inside a longer one is counted
// too. The statistics test relies on this.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// The block gets 2 m of point bar everywhere and 1 m of overbank on columns 0 to 4. Taken from the
// bottom, 1.0 m lies in the point bar, 2.6 m in the overbank or above the shorter columns, and 10
// m and -5 m miss the block on either side.
TEST_F(BatchInputsTest, SlicesGiveEachColumnsFaciesAndNoDepositOutsideTheBlock) {
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  depositEverywhere(2.0, 1);
  // Overbank on the five first columns only.
  Domain& d = *A::domain(sim);
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < 5; ++i)
      d.at(i, j).deposit(1.0, Facies(QX_FACIES_OB), 2, *A::massBalance(sim));
  const double bottom = d.getMinAbsoluteBottom();
  const double levels[] = {bottom + 1.0, bottom + 2.6, bottom + 10.0, bottom - 5.0};
  std::ostringstream global;
  // Each level is followed by the file its slice goes to, which gives four pairs.
  for (int s = 0; s < 4; ++s)
    global << "SLICE_Z = " << levels[s] << "\nSLICE_FILE = slice" << s << ".tgx\n";
  ASSERT_TRUE(load(global.str()));
  clearCapturedMessages();
  ASSERT_TRUE(runner->exportSlices());

  // The expected grids have 20 x 20 = 400 values, j outer, in the order sliceValues returns. 255
  // is written where a column has no deposit at the level.
  std::vector<int> pointBar(kN * kN, QX_FACIES_PB);
  std::vector<int> mixed;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) mixed.push_back(i < 5 ? QX_FACIES_OB : 255);
  const std::vector<int> none(kN * kN, 255);
  EXPECT_EQ(sliceValues(dir() + "slice0.tgx"), pointBar);
  EXPECT_EQ(sliceValues(dir() + "slice1.tgx"), mixed);
  // Outside the block the slice is still taken where it was asked, and says so.
  EXPECT_EQ(sliceValues(dir() + "slice2.tgx"), none);
  EXPECT_EQ(sliceValues(dir() + "slice3.tgx"), none);
  Texts warnings;
  // The slice at 2.6 m is empty on fifteen of the twenty columns yet gives no warning: only a
  // level outside the whole block does.
  for (int s : {2, 3}) {
    std::ostringstream w;
    w << "Slice level " << levels[s] << "m lies outside the block: no deposit at that level";
    warnings.push_back(w.str());
  }
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), warnings);
  std::ostringstream name;
  // The variable's name carries the level with six decimals, unlike the messages, which use the
  // short form.
  name << "TGX_VARIABLE_1 Slice_at_" << std::fixed << std::setprecision(6) << levels[2] << "m\n";
  EXPECT_NE(readFile(dir() + "slice2.tgx").find(name.str()), std::string::npos);
  std::ostringstream saving;
  saving << "Saving " << dir() << "slice0.tgx at " << levels[0] << "m...";
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO).at(0), saving.str());
}

TEST_F(BatchInputsTest, AnExtractedWellWithoutDepositIsNamedAndTheOtherExportsAreWritten) {
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  Domain& d = *A::domain(sim);
  // The domain counts from 0 and the batch from 1, so the cell (2, 3) filled here is the well 3;4,
  // and its file is w_3_4.onw.
  d.at(2, 3).deposit(2.0, Facies(QX_FACIES_PB), 1, *A::massBalance(sim));
  d.at(2, 3).deposit(1.0, Facies(QX_FACIES_OB), 2, *A::massBalance(sim));
  // The second cell holds no deposit between 50 m and 60 m.
  ASSERT_TRUE(load("EXP_WELL = 3;4;-100;100\nEXP_WELL = 6;7;50;60\n"));
  clearCapturedMessages();
  // False means that at least one well is missing, not that nothing was written: the first well's
  // file is there.
  EXPECT_FALSE(runner->exportWells());
  const std::string first = readFile(dir() + "w_3_4.onw");
  EXPECT_NE(first.find("Well automatically extracted by Ondal at 3,4"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir() + "w_6_7.onw"));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Cannot retrieve the well " + dir() + "w_6_7.onw"});
  // The inference still runs on the well that was extracted.
  const Texts extracting = capturedTextsAt(QX_LEVEL_INFO);
  // At least three messages are needed for the slices below: two extraction lines in the batch's
  // order, then the inference as the last one.
  ASSERT_GE(extracting.size(), 3u);
  EXPECT_EQ(Texts(extracting.begin(), extracting.begin() + 2),
            (Texts{"Extracting well at indices [3;4]...", "Extracting well at indices [6;7]..."}));
  // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
  // numbers behind the prefix are not checked.
  EXPECT_EQ(extracting.back().rfind("Nexus automatic inference from extracted wells gives ", 0),
            0u);

  // Among the global exports the failure is a derived result's: the conditioning
  // statistics after it are still tried (they fail here too: no well was loaded), and the
  // last word names both.
  writeFile(dir() + "w1.onw", wellFile(55.0, 65.0));
  ASSERT_TRUE(
      load("WELL_FILE = w1.onw\nSTATS_COND_FILE = cond.txt\n"
           "EXP_WELL = 3;4;-100;100\nEXP_WELL = 6;7;50;60\n"));
  clearCapturedMessages();
  EXPECT_EQ(runner->writeGlobalExports(), QX_BATCH_DERIVED_MISSING);
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  EXPECT_EQ(errors, (Texts{"Cannot retrieve the well " + dir() + "w_6_7.onw",
                           "No deposits found inside wells to compute statistics",
                           "Cannot save conditioning wells statistics in " + dir() + "cond.txt"}));

  // Every core found: the wells are written and the targets they suggest reported.
  ASSERT_TRUE(load("EXP_WELL = 3;4;-100;100\n"));
  clearCapturedMessages();
  EXPECT_TRUE(runner->exportWells());
  const Texts infos = capturedTextsAt(QX_LEVEL_INFO);
  // Exactly one inference is reported.
  EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                          [](const std::string& t) {
                            return t.rfind("Nexus automatic inference from extracted wells gives ",
                                           0) == 0;
                          }),
            1);
}

TEST_F(BatchInputsTest, TheConditioningStatisticsHoldEachWellAndTheTotalOnce) {
  writeFile(dir() + "w1.onw", wellFile(55.0, 65.0));
  writeFile(dir() + "w2.onw", wellFile(125.0, 105.0));
  ASSERT_TRUE(load("WELL_FILE = w1.onw\nWELL_FILE = w2.onw\nSTATS_COND_FILE = cond.txt\n"));
  const std::string path = dir() + "cond.txt";
  // The batch names two wells, but init alone does not add them, which is why the first export
  // fails.
  ASSERT_EQ(sim.init(false), QX_SIM_OK);
  // Without a well in the block there is no total: nothing is written.
  clearCapturedMessages();
  EXPECT_FALSE(runner->exportConditioningStatistics());
  EXPECT_FALSE(fs::exists(path));
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "Cannot save conditioning wells statistics in " + path);

  // The wells are added by hand, under the names the statistics are expected to print. Both
  // positions lie on the 200 m block.
  for (const char* name : {"w1", "w2"}) {
    Core core(name);
    ASSERT_TRUE(core.readWellFile(dir() + name + ".onw")) << core.getLastError();
    ASSERT_TRUE(sim.addWell(name, core));
  }
  // The statistics need deposits inside the wells, so the block is filled before the second try.
  depositEverywhere(3.0, 1);
  ASSERT_TRUE(runner->exportConditioningStatistics());
  const std::string text = readFile(path);
  // Two names in all and one of each: neither well is missing or written twice.
  EXPECT_EQ(occurrences(text, "Well name: "), 2u);
  EXPECT_EQ(occurrences(text, "Well name: w1\n"), 1u);
  EXPECT_EQ(occurrences(text, "Well name: w2\n"), 1u);
  // Each "Global Well Data" also counts as a "Global", so one more "Global" means that the total
  // is there exactly once.
  EXPECT_EQ(occurrences(text, "Global"), occurrences(text, "Global Well Data") + 1);
}

TEST_F(BatchInputsTest, TheGlobalInputsInitialiseTheSimulatorWithWellsClassesAndFlattening) {
  // These wells hold the words "sand" and "shale" as attributes, which only the user classes of
  // the batch turn into facies.
  writeFile(dir() + "w1.onw", wellFile(55.0, 65.0, true));
  writeFile(dir() + "w2.onw", wellFile(125.0, 105.0, true));
  // A GSLIB surface holds values only, node after node on the block: 3 m to 6.99 m.
  std::ostringstream gslib;
  gslib << "flattening\n1\nz\n";
  for (int k = 0; k < kN * kN; ++k) gslib << 3.0 + 0.01 * k << "\n";
  writeFile(dir() + "flat.gslib", gslib.str());
  // Each USER_CLASS_FAC_ID goes with the USER_CLASS_ATT after it: 2 with "sand" and 8 with
  // "shale", the same numbers the unclassed wells use directly.
  ASSERT_TRUE(
      load("WELL_FILE = w1.onw\nWELL_FILE = w2.onw\nFLATTENING_FILE = flat.gslib\n"
           "USER_CLASS_TYPE = 2\nUSER_CLASS_FAC_ID = 2\nUSER_CLASS_ATT = sand\n"
           "USER_CLASS_FAC_ID = 8\nUSER_CLASS_ATT = shale\nSTATS_IT = 10\n"));
  clearCapturedMessages();
  // There is no init call in this test: preparing the inputs initialises the simulator, and
  // isReady confirms it.
  ASSERT_EQ(runner->prepareGlobalInputs(), QX_SIM_OK);
  EXPECT_TRUE(sim.isReady(false));
  EXPECT_EQ(A::wells(sim).size(), 2u);
  EXPECT_EQ(A::userClasses(sim).getNbClasses(), 2);
  double low = 0.0;
  double high = 0.0;
  ASSERT_TRUE(sim.getFlatteningRange(low, high));
  EXPECT_DOUBLE_EQ(low, 3.0);
  // The last of the 400 nodes holds 3 + 0.01 * 399 = 6.99. The values went through text, so the
  // comparison allows a few units in the last place.
  EXPECT_DOUBLE_EQ(high, 3.0 + 0.01 * (kN * kN - 1));

  const Texts infos = capturedTextsAt(QX_LEVEL_INFO);
  const auto has = [&infos](const std::string& start) {
    return std::any_of(infos.begin(), infos.end(),
                       [&](const std::string& t) { return t.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has("Adding conditioning well w1"));
  EXPECT_TRUE(has("Adding conditioning well w2"));
  // Printed whether the inference from two short wells succeeds or not.
  EXPECT_TRUE(has("Nexus automatic inference from input wells gives "));
  const Texts listing = capturedTextsAt(QX_LEVEL_LISTING);
  EXPECT_TRUE(std::any_of(listing.begin(), listing.end(), [](const std::string& t) {
    return t.find("Wells content:") != std::string::npos;
  }));

  // Once initialised the simulator keeps what it holds: nothing is loaded twice.
  clearCapturedMessages();
  EXPECT_EQ(runner->prepareGlobalInputs(), QX_SIM_OK);
  EXPECT_EQ(A::wells(sim).size(), 2u);
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty());
}

TEST_F(BatchInputsTest, AFailedNexusInferenceFromTheInputWellsIsReportedAndThePreparationGoesOn) {
  // One thin well: the avoidance fit has too few points to give a depth.
  writeFile(dir() + "w1.onw", wellFile(55.0, 65.0));
  ASSERT_TRUE(load("WELL_FILE = w1.onw\nSTATS_IT = 10\n"));
  clearCapturedMessages();
  // A failed inference is not fatal: the result is still QX_SIM_OK, with one error that gives the
  // reason and the usual result line after all.
  ASSERT_EQ(runner->prepareGlobalInputs(), QX_SIM_OK);
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Cannot calculate Nexus from input wells: ", 0), 0u);
  const Texts infos = capturedTextsAt(QX_LEVEL_INFO);
  EXPECT_TRUE(std::any_of(infos.begin(), infos.end(), [](const std::string& t) {
    return t.rfind("Nexus automatic inference from input wells gives ", 0) == 0;
  }));
}

// The three refusals have different causes but the same result code, so the message is what tells
// them apart. Each runs on its own simulator, so none meets a state left by the one before.
TEST_F(BatchInputsTest, GlobalInputsRefuseCellsOffTheBlockAndABasementOutsideTgx) {
  ASSERT_TRUE(load("EXP_WELL = 21;1;-10;10\n"));
  clearCapturedMessages();
  // Cell 21 lies just past the 20 nodes along x. The preparation stops there instead of leaving
  // the bad cell for the export to find.
  EXPECT_EQ(runner->prepareGlobalInputs(), QX_SIM_INIT_REFUSED);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Extract well indices [21;1] out of range [20;20]"});

  Simulator other;
  configure(other);
  writeFile(dir() + "base.gslib", "basement\n1\nz\n1\n");
  ASSERT_TRUE(load("BASEMENT_TOPO = base.gslib\nSTATS_IT = 10\n", other));
  clearCapturedMessages();
  EXPECT_EQ(runner->prepareGlobalInputs(), QX_SIM_INIT_REFUSED);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Basement topography file must be TGX format: " + dir() + "base.gslib"});

  // A basement that leaves the block's far columns without a value: the refusal says where.
  Simulator narrow;
  configure(narrow);
  // Three nodes at lags of 20 and 100 m cover x from 0 to 40 m and y from 0 to 200 m, while the
  // block reaches 190 m both ways, so only x falls short.
  writeFile(dir() + "base.tgx",
            "TGX_DIM 2\nTGX_VERSION 1\nTGX_LOCATION 0 0 0\nTGX_ROTATION 0\nTGX_ORIGIN 0 0\n"
            "TGX_NB_NODES 3 3\nTGX_LAGS 20 100\nTGX_ORDER +X +Y +Z\nTGX_NB_VARIABLES 1\n"
            "TGX_VARIABLE_1 TOPO Topography\nTGX_UNDEFINED_1 NA\nTGX_VALUES\n"
            "0\n0\n0\n0\n0\n0\n0\n0\n0\n");
  ASSERT_TRUE(load("BASEMENT_TOPO = base.tgx\nSTATS_IT = 10\n", narrow));
  clearCapturedMessages();
  EXPECT_EQ(runner->prepareGlobalInputs(), QX_SIM_INIT_REFUSED);
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_FALSE(errors.empty());
  // A node may borrow a value from up to two grid nodes away, here 2 * 20 = 40 m beyond the edge
  // at 40 m. The block's node at 80 m is still served and the one at 90 m is the first without a
  // value; its index 9 counts from 0.
  EXPECT_EQ(errors.back(), "Cannot load basement topography from input file: " + dir() +
                               "base.tgx: no value within two nodes of the domain's node [9;0] "
                               "at {90, 0}: the grid spans x 0 to 40 m, y 0 to 200 m, the "
                               "domain x 0 to 190 m, y 0 to 190 m");
}
