/*
 * Writes small batch texts into a scratch folder, loads them with a BatchRunner and compares the
 * runner's fields and the captured messages with the expected ones; no batch is run here. Most
 * tests go through the fixture's load(), which writes the text, makes a new runner, empties the
 * message capture and loads, so that the captured texts belong to the latest load alone. Errors
 * are compared as whole lists, with the line of the batch they name, so an extra message fails a
 * test as a missing one does. Adding or removing a line in a text therefore shifts the expected
 * line numbers below it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchRunner.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"

using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using Texts = std::vector<std::string>;

namespace {

const std::string kSeq = "[NEW_SEQ]\nLAUNCH_IT = 10\n";
// The smallest global section that passes: one statistics export.
const std::string kStats = "STATS_IT = 10\n";

// The files found under a folder, with their contents.
std::vector<std::pair<std::string, std::string>> listing(const std::string& folder) {
  // Pairs of path and content, so that comparing two listings finds a file that was added, removed
  // or rewritten.
  std::vector<std::pair<std::string, std::string>> files;
  // Folders are passed over, so a folder created or removed without a file in it does not show in
  // the listing.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.emplace_back(e.path().string(), readFile(e.path().string()));
  // A directory iterator gives its entries in no specified order; without the sort, two listings
  // of an unchanged folder could differ.
  std::sort(files.begin(), files.end());
  return files;
}

// Fixture with a real simulator, whose messages go to the capture, and a scratch folder that
// already holds the input files the batches name. The order of the members matters: they are
// destroyed in reverse, so the runner goes before the simulator it points to, and the folder goes
// last.
struct BatchRunnerTest : ::testing::Test {
  BatchRunnerTest() {
    sim->getTracer()->setMessageCallback(testing_support::captureMessage);
    // The test of the traced steps expects the debug lines, so the tracer has to let them through
    // to the capture.
    sim->getTracer()->setLevel(QX_LEVEL_DEBUG);
    // One line "x" is enough for these inputs: batches that name the wells, the trajectory or the
    // flattening surface load successfully with it, so the load does not depend on their being
    // well formed.
    for (const char* name : {"w1.onw", "w2.onw", "w3.onw", "t1.txt", "topo.tgx", "flat.txt"})
      writeFile(dir() + name, "x\n");
  }
  std::string dir() const { return scratch.path() + "/"; }
  // The name "run" is what the derived export names start from, such as run.csv or run_histo.csv;
  // renaming the batch changes these expectations throughout.
  std::string batch() const { return dir() + "run.txt"; }
  // How a refusal at a line of the batch ends.
  std::string at(int line) const {
    return " (line " + std::to_string(line) + " of " + batch() + ")";
  }

  // Writes the batch "[GLOBAL]" + global + sequences and loads it on a new runner.
  bool load(const std::string& global, const std::string& sequences = kSeq) {
    // The three parts are joined as they are, so global has to end with a line feed; otherwise the
    // "[NEW_SEQ]" header would be glued to the last keyword's line.
    writeFile(batch(), "[GLOBAL]\n" + global + sequences);
    // A new runner for each load keeps the values of an earlier batch out of the checks. It stays
    // in the fixture after a refusal too, so a test can look at what was read before the load
    // failed.
    runner = std::make_unique<BatchRunner>(sim.get());
    // Emptied just before the load, so that messages from an earlier load in the same test are not
    // compared with this one's.
    clearCapturedMessages();
    return runner->loadBatchFile(batch());
  }

  ScratchFolder scratch;
  std::unique_ptr<iSimulator> sim = createSimulator();
  std::unique_ptr<BatchRunner> runner;
};

}  // namespace

// One list of defaults is checked twice: on a new runner, and on one that was changed and then
// reset. A field that is missing from the list could keep its old value through reset() without
// this test noticing.
TEST(BatchRunnerDefaults, ANewRunnerHoldsTheDefaultsAndResetRestoresThem) {
  BatchRunner r(nullptr);
  // Takes the runner as a parameter so that construction and reset() are held to the very same
  // values. For the intervals, sizes and bounds, -1 is the starting value, except for the block's
  // interval, which starts at 0.
  const auto expectDefaults = [](const BatchRunner& b) {
    EXPECT_EQ(b._traceLevel, 4);
    EXPECT_EQ(b._turbiditeOption, 0);
    EXPECT_EQ(b._userClasses.type, 1);
    EXPECT_EQ(b._basementFacies, 0);
    EXPECT_EQ(b._stats.interval, -1);
    EXPECT_EQ(b._histogram.dz, -1.0);
    EXPECT_EQ(b._histogram.nz, -1.0);
    EXPECT_EQ(b._block.dz, -1.0);
    EXPECT_EQ(b._block.interval, 0);
    EXPECT_EQ(b._block.zbot, -1.0);
    EXPECT_EQ(b._block.ztop, -1.0);
    EXPECT_EQ(b._block.order, "+Y +X +Z");
    // The flags are joined in one condition, so a failure here tells that some flag is set but not
    // which one; the same holds for the two checks of empty lists and names below.
    EXPECT_FALSE(b._forceSimu || b._stats.on || b._stats.atAvulsion || b._stats.allProportions ||
                 b._stats.centerline || b._stats.conditioningOn || b._slices.on ||
                 b._histogram.on || b._block.on || b._block.facies || b._block.grain ||
                 b._block.age || b._extracted.on || b._topoOn);
    EXPECT_TRUE(b._sequences.empty() && b._wells.files.empty() && b._wells.names.empty() &&
                b._wells.trajectoryFiles.empty() && b._userClasses.faciesIds.empty() &&
                b._userClasses.attributes.empty() && b._userClasses.minIntervals.empty() &&
                b._userClasses.maxIntervals.empty() && b._slices.files.empty() &&
                b._slices.levels.empty() && b._extracted.cells.empty() &&
                b._extracted.intervals.empty() && b._extracted.files.empty());
    EXPECT_TRUE(b._basementTopoFile.empty() && b._flatteningFile.empty() && b._stats.file.empty() &&
                b._stats.centerlineFile.empty() && b._stats.conditioningFile.empty() &&
                b._histogram.file.empty() && b._histogram.inWellsFile.empty() &&
                b._histogram.outWellsFile.empty() && b._block.file.empty() && b._topoFile.empty());
  };
  expectDefaults(r);
  EXPECT_EQ(r._simulator, nullptr);

  std::unique_ptr<iSimulator> sim = createSimulator();
  BatchRunner loaded(sim.get());
  // Changes one field of several kinds (a number, a string, a list, the sequences, a flag), so
  // that a reset that forgot one of these kinds would be seen.
  loaded._traceLevel = 5;
  loaded._block.order = "+X +Y +Z";
  loaded._wells.files.push_back("w");
  loaded._sequences.emplace_back(sim.get());
  loaded._histogram.on = true;
  loaded.reset();
  expectDefaults(loaded);
  // The simulator is given at construction and is no batch setting: reset() has to keep it, or the
  // runner could not load another batch with its messages reported.
  EXPECT_EQ(loaded._simulator, sim.get());
}

// The texts are written whole instead of through load(), because the "[GLOBAL]" header itself is
// among the things tested. Where a text is refused, exactly one error is expected: the load stops
// at the first problem instead of going on to report what follows from it.
TEST_F(BatchRunnerTest, TheLayoutOfTheFileIsCheckedWithItsTexts) {
  struct Case {
    std::string text;
    bool ok;
    Texts errors;
  };
  // In the case with a NUL byte the length is given, since a string built from the literal alone
  // would end at that byte: 9 characters for the header line, 12 for "STATS_IT = 1", the NUL, then
  // "0" and the line feed make 24. The literal is split after \0 because "\00" would be read as
  // one octal escape and lose the digit. The three bytes before "[GLOBAL]" in another case are the
  // UTF-8 byte order mark, which the load has to skip.
  const Case cases[] = {
      {"",
       false,
       {"Missing [GLOBAL] section: the batch file " + batch() + " holds nothing to run"}},
      {"\n  \n# comment\n\t# another\r\n",
       false,
       {"Missing [GLOBAL] section: the batch file " + batch() + " holds nothing to run"}},
      {"[global]\n" + kStats + kSeq, false, {"Missing [GLOBAL] section"}},
      {"[GLOBAL]   \n" + kStats + kSeq, true, {}},
      {"\xEF\xBB\xBF[GLOBAL]\n" + kStats + kSeq, true, {}},
      // A keyword that lost its '=' is named as such, not taken for the end of the section.
      {"[GLOBAL]\n" + kStats + "TGX_DZ 0.5\n" + kSeq,
       false,
       {"Line without '=' (a keyword, '=' and a value are needed): TGX_DZ 0.5" + at(3)}},
      {"[GLOBAL]\n" + kStats, false, {"Missing [NEW_SEQ] section"}},
      // Named before the checks of the global section could blame what it holds.
      {"[GLOBAL]\n" + kStats + "[NEW_SQE]\n" + kSeq, false, {"Unknown section: [NEW_SQE]" + at(3)}},
      {"[GLOBAL]\nTGX_DZ 0.5\n" + kSeq,
       false,
       {"Line without '=' (a keyword, '=' and a value are needed): TGX_DZ 0.5" + at(2)}},
      {"[GLOBAL]\n" + kStats + kSeq + "[NEW_SEQ2]\n" + kSeq,
       false,
       {"Unknown section: [NEW_SEQ2]" + at(5)}},
      {"[GLOBAL]\n" + kStats + kSeq + "LAUNCH_IT 5\n",
       false,
       {"Line without '=' (a keyword, '=' and a value are needed): LAUNCH_IT 5" + at(5)}},
      // Text that is no batch: NUL bytes, and line ends of carriage returns only.
      {std::string("[GLOBAL]\nSTATS_IT = 1\0"
                   "0\n",
                   24) +
           kSeq,
       false,
       {"Line holds a NUL byte: the batch file is no text" + at(2)}},
      {"[GLOBAL]\r" + kStats + kSeq,
       false,
       {"Lines end with carriage returns only: the batch file needs line feeds" + at(1)}},
      // Only [NEW_SEQ] repeats, and a sequence holds at least one keyword.
      {"[GLOBAL]\n" + kStats + kSeq + "[GLOBAL]\n" + kStats + kSeq,
       false,
       {"[GLOBAL] section given twice" + at(5)}},
      {"[GLOBAL]\n[GLOBAL]\n" + kStats + kSeq, false, {"[GLOBAL] section given twice" + at(2)}},
      {"[GLOBAL]\n" + kStats + "[NEW_SEQ]\n[NEW_SEQ]\nLAUNCH_IT = 5\n",
       false,
       {"Sequence #0 holds no keyword" + at(3)}},
      {"[GLOBAL]\n" + kStats + "[NEW_SEQ]\nCOND_WELL_STOP_HONORED = 1\nLAUNCH_IT = 5\n",
       false,
       {"You must define some wells in order to use 'COND_WELL_STOP_HONORED'" + at(4)}},
      {"[GLOBAL]\n" + kStats + "[NEW_SEQ]\nLAUNCH_IT = 0\n",
       false,
       {"Number of iterations cannot be null" + at(4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(batch(), c.text);
    // A runner of its own for each case, so that sections or sequences read from one text cannot
    // make the next one pass or fail.
    BatchRunner r(sim.get());
    clearCapturedMessages();
    EXPECT_EQ(r.loadBatchFile(batch()), c.ok);
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), c.errors);
  }

  // Four paths that cannot be loaded: the folder with its slash, an empty path, a file that does
  // not exist, and the folder without its slash.
  for (const std::string& path : {dir(), std::string(), dir() + "none.txt", scratch.path()}) {
    SCOPED_TRACE(path);
    BatchRunner r(sim.get());
    clearCapturedMessages();
    EXPECT_FALSE(r.loadBatchFile(path));
    // A path that is empty or ends in '/' names no file and is refused for that. The folder
    // without its slash looks like a file name, so it gets as far as the opening and fails there,
    // like the missing file.
    const std::string expected = (path.empty() || path.back() == '/')
                                     ? "Not a valid batch file path: " + path
                                     : "Error opening batch file: " + path;
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{expected});
    // The loading message comes before the path is checked, so a refused path is still announced
    // once.
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{"Loading batch file: " + path});
  }
}

// Sequences are numbered from 0 in file order, and the settings of the global section that concern
// them, FORCE_SIMU and the interval of TGX_IT, are handed to both of them.
TEST_F(BatchRunnerTest, SequencesAreNumberedInFileOrderAndTakeThePeriodicExport) {
  ASSERT_TRUE(load("TGX_IT = 50\nTGX_DZ = 0.5\nTGX_FACIES = 1\nFORCE_SIMU = 1\n",
                   kSeq + "[NEW_SEQ]\nLAUNCH_IT = 20\n"));
  ASSERT_EQ(runner->_sequences.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const BatchSequence& s = runner->_sequences[static_cast<std::size_t>(i)];
    EXPECT_EQ(s._index, i);
    EXPECT_TRUE(s._forceSimu);
    EXPECT_TRUE(s._periodicExport);
    EXPECT_EQ(s._periodicExportInterval, 50);
  }
  EXPECT_EQ(runner->_sequences[1]._nbIterations, 20);
  // With TGX_IT the block's file is kept without its extension, because each periodic export adds
  // its iteration: from "run" come names such as run_001000.tgx. Without TGX_IT the name is the
  // complete run.tgx.
  EXPECT_EQ(runner->_block.file, dir() + "run");

  // Without TGX_IT the block is still asked for, but the sequence gets no periodic export.
  ASSERT_TRUE(load("TGX_DZ = 0.5\nTGX_FACIES = 1\n"));
  EXPECT_FALSE(runner->_sequences[0]._periodicExport);

  // Without a simulator the load is silent but reads and checks the same.
  BatchRunner alone(nullptr);
  // batch() still holds the text of the load just above, which is valid, so a runner without a
  // simulator has to accept it too.
  EXPECT_TRUE(alone.loadBatchFile(batch()));
  EXPECT_EQ(alone._sequences.size(), 1u);
  // VERBOSE alone asks for no export, which is refused. With no simulator there is no tracer to
  // report it, so the returned value is all that tells of the refusal.
  writeFile(batch(), "[GLOBAL]\nVERBOSE = 1\n" + kSeq);
  BatchRunner refused(nullptr);
  EXPECT_FALSE(refused.loadBatchFile(batch()));
}

// A table of global sections, each loaded with the same valid sequence, so that what is refused or
// warned about comes from the global section.
TEST_F(BatchRunnerTest, EveryCheckAndWarningOfTheGlobalSectionGivesItsText) {
  struct Case {
    std::string global;
    bool ok;
    Texts errors;
    Texts warnings;
  };
  const std::string tgx = "TGX_DZ = 1\nTGX_FACIES = 1\n";
  // The scratch folder named from beside it: another spelling of its files.
  const std::string folderName = std::filesystem::path(scratch.path()).filename().string();
  // This folder is never created, so a file in it cannot be opened for writing. Relative and full
  // spellings of it are both used below, and the message gives the full path in both cases.
  const std::string noDir = dir() + "nodir/";
  const Case cases[] = {
      {"VERBOSE = 1\n",
       false,
       {"Nothing to export (please use STATS_IT, STATS_AV, SLICE_Z, HISTO_DZ, HISTO_NZ, TGX_DZ, "
        "EXP_WELL or STATS_COND_FILE)" +
        at(1)},
       {}},
      {kStats + "USE_TURBIDITE = 3\n",
       false,
       {"Wrong turbidite option (use 0 or 1 as 2 is now deprecated)" + at(3)},
       {}},
      {kStats + "USE_TURBIDITE = -1\n",
       false,
       {"Wrong turbidite option (use 0 or 1 as 2 is now deprecated)" + at(3)},
       {}},
      {kStats + "WELL_FILE = w1.onw\nWELL_FILE = w2.onw\nWELL_FILE = w3.onw\nWELL_NAME = a\n"
                "WELL_NAME = b\n",
       false,
       {"Please, provide the same number of well names than well files" + at(7)},
       {}},
      {kStats + "WELL_FILE = w1.onw\nWELL_NAME = ../a\n",
       false,
       {"Well name ../a is not a valid file name" + at(4)},
       {}},
      {kStats + "WELL_FILE = w1.onw\nWELL_FILE = w2.onw\nWELL_TRAJ = t1.txt\n",
       false,
       {"Please, provide the same number of well trajectories than well files" + at(5)},
       {}},
      {kStats + "WELL_FILE = none.onw\nSTATS_IT = x\n",
       false,
       {"Cannot read well file none.onw" + at(3)},
       {}},
      {kStats + "WELL_FILE = w1.onw\nWELL_TRAJ = sub/none.txt\n",
       false,
       {"Cannot read well trajectory file sub/none.txt" + at(4)},
       {}},
      {kStats + "USER_CLASS_FAC_ID = 2\n",
       false,
       {"Please, indicate the appropriate user class type (discrete (2) or continue (3))" + at(3)},
       {}},
      {kStats + "USER_CLASS_TYPE = 2\nUSER_CLASS_FAC_ID = 2\n",
       false,
       {"Using user class type 2 (discrete), facies id and attribute sizes mismatch" + at(3)},
       {}},
      {kStats + "USER_CLASS_TYPE = 2\n",
       false,
       {"Using user class type 2 (discrete), facies id and attribute sizes mismatch" + at(3)},
       {}},
      {kStats + "USER_CLASS_TYPE = 3\nUSER_CLASS_FAC_ID = 2\nUSER_CLASS_MIN_ITV = 0\n",
       false,
       {"Using user class type 3 (continue), facies id and interval sizes mismatch" + at(3)},
       {}},
      {kStats + "USER_CLASS_TYPE = 4\nUSER_CLASS_FAC_ID = 2\nUSER_CLASS_MIN_ITV = 0\n",
       true,
       {},
       {}},
      {kStats + "USER_CLASS_TYPE = 2\nUSER_CLASS_FAC_ID = 256\nUSER_CLASS_ATT = sand\n",
       false,
       {"USER_CLASS_FAC_ID value 256 out of range [0;255]" + at(4)},
       {}},
      {kStats + "USER_CLASS_TYPE = 2\nUSER_CLASS_FAC_ID = -1\nUSER_CLASS_ATT = sand\n",
       false,
       {"USER_CLASS_FAC_ID value -1 out of range [0;255]" + at(4)},
       {}},
      {kStats + "BASEMENT_TOPO = none.tgx\n",
       false,
       {"Basement topography file " + dir() + "none.tgx is not readable" + at(3)},
       {}},
      {kStats + "BASEMENT_TOPO = topo.tgx\nBASEMENT_FACIES = 14\n",
       false,
       {"Basement facies 14 out of range" + at(4)},
       {"BASEMENT_TOPO now deprecated. Please use NEW_TOPO & NEW_TOPO_FACIES and the value 1 "
        "for NEW_TOPO_MODE in the first sequence"}},
      {kStats + "BASEMENT_FACIES = 14\n",
       true,
       {},
       {"BASEMENT_TOPO now deprecated. Please use NEW_TOPO & NEW_TOPO_FACIES and the value 1 "
        "for NEW_TOPO_MODE in the first sequence"}},
      {kStats + "FLATTENING_FILE = none.txt\n",
       false,
       {"Flattening surface file " + dir() + "none.txt is not readable" + at(3)},
       {}},
      {"TGX_FACIES = 1\n", false, {"Wrong TGX_DZ value (must be > 0.)" + at(2)}, {}},
      {"TGX_FACIES = 1\nTGX_DZ = 0\n", false, {"Wrong TGX_DZ value (must be > 0.)" + at(3)}, {}},
      {"TGX_DZ = 1\nTGX_FACIES = 0\n",
       false,
       {"TGX_FACIES or TGX_GRAIN or TGX_AGE keyword is missing" + at(2)},
       {}},
      {tgx + "TGX_IT = 50\nTGX_FILE = b.tgx\n",
       true,
       {},
       {"TGX_FILE keyword is ignored while using TGX_IT."}},
      {tgx + "TGX_FILE = " + noDir + "b.tgx\n",
       false,
       {"TGX_FILE " + noDir + "b.tgx is not writable" + at(4)},
       {}},
      {tgx + "TGX_ORDER = +X +X +Z\n",
       false,
       {"TGX_ORDER value +X +X +Z is not valid" + at(4)},
       {}},
      {"TOPO_FILE = nodir/t.tgx\n",
       false,
       {"TOPO_FILE " + noDir + "t.tgx is not writable" + at(2)},
       {}},
      {"STATS_IT = 10\nSTATS_AV = 1\n",
       false,
       {"Only one out of STATS_IT or STATS_AV keyword must be used" + at(3)},
       {}},
      {"STATS_PROPS = 1\n",
       false,
       {"STATS_IT, STATS_AV or STATS_COND_FILE keyword is missing" + at(2)},
       {}},
      {"STATS_AV = 1\nSTATS_FILE = nodir/s.csv\n",
       false,
       {"STATS_FILE " + noDir + "s.csv is not writable" + at(3)},
       {}},
      {"STATS_AV = 1\nSTATS_CL_FILE = nodir/c.csv\n",
       false,
       {"STATS_CL_FILE " + noDir + "c.csv is not writable" + at(3)},
       {}},
      {"STATS_COND_FILE = c.csv\n",
       false,
       {"You must import some wells using WELL_FILE keyword for exporting conditioning "
        "statistics" +
        at(2)},
       {}},
      {"WELL_FILE = w1.onw\nSTATS_COND_FILE = nodir/c.csv\n",
       false,
       {"STATS_COND_FILE " + noDir + "c.csv is not writable" + at(3)},
       {}},
      {"SLICE_Z = 1\nSLICE_Z = 2\nSLICE_FILE = a.tgx\n",
       false,
       {"Please, provide the same number of slices file name than required slices" + at(4)},
       {}},
      {"SLICE_Z = 1\nSLICE_FILE = nodir/a.tgx\n",
       false,
       {"SLICE_FILE " + noDir + "a.tgx is not writable" + at(3)},
       {}},
      {"HISTO_FILE = h.csv\n",
       false,
       {"Wrong HISTO_DZ or HISTO_NZ value (must be > 0.)" + at(2)},
       {}},
      {"HISTO_DZ = 0\nHISTO_NZ = 5\n", false, {"Wrong HISTO_DZ value (must be > 0.)" + at(2)}, {}},
      {"HISTO_NZ = 5\n", true, {}, {}},
      {"HISTO_DZ = 1\nHISTO_FILE = nodir/h.csv\n",
       false,
       {"HISTO_FILE " + noDir + "h.csv is not writable" + at(3)},
       {}},
      {"EXP_WELL = 1; 2; 0; 10\n", true, {}, {}},
      {"EXP_WELL = 1; 2; 0\n",
       false,
       {"Bad formated line for EXP_WELL (ix; iy; bottom; top): EXP_WELL = 1; 2; 0" + at(2)},
       {}},
      {kStats + "EXP_WELL = 1; 2; 0; 1; 5\n",
       false,
       {"Bad formated line for EXP_WELL (ix; iy; bottom; top): EXP_WELL = 1; 2; 0; 1; 5" + at(3)},
       {}},
      {kStats + "EXP_WELL = 1;;0;1\n",
       false,
       {"Bad formated line for EXP_WELL (ix; iy; bottom; top): EXP_WELL = 1;;0;1" + at(3)},
       {}},
      {kStats + "EXP_WELL = a; 2; 0; 1\n",
       false,
       {"Bad formated values for EXP_WELL: EXP_WELL = a; 2; 0; 1" + at(3)},
       {}},
      {kStats + "EXP_WELL = 20abc; 2; 0; 1\n",
       false,
       {"Bad formated values for EXP_WELL: EXP_WELL = 20abc; 2; 0; 1" + at(3)},
       {}},
      // A key or a value left empty would run with the default it meant to replace.
      {kStats + "= 3\nTGX_DZ =\n",
       false,
       {"Bad formated line (a keyword, '=' and a value are needed): = 3" + at(3)},
       {}},
      {kStats + "TGX_DZ =\n",
       false,
       {"Bad formated line (a keyword, '=' and a value are needed): TGX_DZ =" + at(3)},
       {}},
      {kStats + "VERBOSE = loud\n", false, {"Bad formatted value: loud for VERBOSE" + at(3)}, {}},
      {kStats + "TRACE_LEVEL = 5 quiet\n",
       false,
       {"Bad formatted value: 5 quiet for TRACE_LEVEL" + at(3)},
       {}},
      {kStats + "TRACE_LEVEL = 1e20\n",
       false,
       {"Bad formatted value: 1e20 for TRACE_LEVEL" + at(3)},
       {}},
      {kStats + "SLICEZ = 3\n", false, {"Unknown keyword for global section: SLICEZ" + at(3)}, {}},
      {kStats + "TGX_FACIE = 1\n",
       false,
       {"Unknown keyword for global section: TGX_FACIE" + at(3)},
       {}},
      {kStats + "TOPO_FILE = a.tgx\nTOPO_FILE = b.tgx\n",
       false,
       {"TOPO_FILE given twice in the global section, first at line 3" + at(4)},
       {}},
      {"STATS_IT = 10\nSTATS_IT = 20\n",
       false,
       {"STATS_IT given twice in the global section, first at line 2" + at(3)},
       {}},
      {"SLICE_Z = 10.2\nSLICE_Z = 10.4\n",
       false,
       {"Duplicate export file name " + dir() + "run.slice_z=10.tgx" + at(3)},
       {}},
      {"EXP_WELL = 3; 4; 0; 1\nEXP_WELL = 3; 4; 5; 9\n",
       false,
       {"Duplicate export file name " + dir() + "w_3_4.onw" + at(3)},
       {}},
      {kStats + "TOPO_FILE = run.csv\n",
       false,
       {"Duplicate export file name " + dir() + "run.csv" + at(3)},
       {}},
      // An export over a file the run reads: the batch itself, a well, a surface.
      {kStats + "TOPO_FILE = run.txt\n",
       false,
       {"Export file " + dir() + "run.txt is an input of the batch" + at(3)},
       {}},
      {kStats + "WELL_FILE = w1.onw\nSLICE_Z = 1\nSLICE_FILE = ./w1.onw\n",
       false,
       {"Export file " + dir() + "./w1.onw is an input of the batch" + at(5)},
       {}},
      {kStats + "FLATTENING_FILE = flat.txt\nTOPO_FILE = ../" + folderName + "/flat.txt\n",
       false,
       {"Export file " + dir() + "../" + folderName + "/flat.txt is an input of the batch" + at(4)},
       {}},
      {kStats + "WELL_FILE = w1.onw\nWELL_FILE = w1.onw\n",
       false,
       {"Well w1 already added" + at(4)},
       {}},
      {tgx + "TGX_ZBOT = 5\nTGX_ZTOP = 5\n",
       false,
       {"Maximum elevation must be greater than minimum elevation (TGX_ZBOT = 5, TGX_ZTOP = 5)" +
        at(5)},
       {}},
      {tgx + "TGX_ZBOT = -1\nTGX_ZTOP = -3\n", true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global);
    // The cases share the scratch folder, so a file left behind by one of them would still be
    // there for the next ones.
    EXPECT_EQ(load(c.global), c.ok);
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), c.errors);
    // Warnings are compared on refused and accepted loads alike: a warning may come before an
    // error in the same load, and a load that passes may still have to warn.
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), c.warnings);
  }
}

// These file names are derived, so no keyword can point them at a folder that does not exist; the
// write test is made to fail by what already stands at the path.
TEST_F(BatchRunnerTest, ExtractedWellsAndHistogramsCheckTheirFiles) {
  // A folder in the file's place: it cannot be opened for writing.
  std::filesystem::create_directories(dir() + "run_inw_histo.csv");
  std::filesystem::create_directories(dir() + "w_5_6.onw");
  EXPECT_FALSE(load("HISTO_DZ = 1\nWELL_FILE = w1.onw\n"));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Input wells histogram file " + dir() +
                                                   "run_inw_histo.csv is not writable" + at(3)});
  EXPECT_FALSE(load("EXP_WELL = 5; 6; 0; 1\n"));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Extracted well file " + dir() + "w_5_6.onw is not writable" + at(2)});
  std::filesystem::create_directories(dir() + "run_outw_histo.csv");
  // The folder at run_inw_histo.csv is still there but does no harm, as no WELL_FILE asks for that
  // histogram. Cell 1;2 is used because w_1_2.onw can be written, so that the check gets on to the
  // histogram of the extracted wells.
  EXPECT_FALSE(load("HISTO_DZ = 1\nEXP_WELL = 1; 2; 0; 1\n"));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Extracted wells histogram file " + dir() +
                                                   "run_outw_histo.csv is not writable" + at(3)});
}

TEST_F(BatchRunnerTest, NumbersReadWholeAndAsTheirKind) {
  ASSERT_TRUE(load(kStats + "TRACE_LEVEL = 4\n"));
  EXPECT_EQ(runner->_traceLevel, 4);
  // A value of another kind is refused at its line, never run with another meaning.
  struct Refusal {
    std::string line;
    std::string error;
  };
  // The texts tell apart a number that is not whole, a whole number out of range and a switch that
  // is neither 0 nor 1. TRACE_LEVEL shows the first two: 4.9 is not whole, while 7 and -1 are
  // whole but outside [0;6].
  const Refusal refusals[] = {
      {"TRACE_LEVEL = 4.9", "TRACE_LEVEL value 4.9 is not a whole number"},
      {"TRACE_LEVEL = 7", "TRACE_LEVEL value 7 out of range [0;6]"},
      {"TRACE_LEVEL = -1", "TRACE_LEVEL value -1 out of range [0;6]"},
      {"VERBOSE = 2", "VERBOSE value 2 must be 0 or 1"},
      {"FORCE_SIMU = 0.5", "FORCE_SIMU value 0.5 must be 0 or 1"},
      {"USE_TURBIDITE = 1.5", "USE_TURBIDITE value 1.5 is not a whole number"},
      {"TGX_FACIES = 2", "TGX_FACIES value 2 must be 0 or 1"},
      {"TGX_IT = -1", "TGX_IT value -1 must be >= 0"},
      {"TGX_IT = 2.5", "TGX_IT value 2.5 is not a whole number"},
      {"HISTO_NZ = 0", "HISTO_NZ value 0 must be > 0"},
      {"HISTO_NZ = -3", "HISTO_NZ value -3 must be > 0"},
      {"HISTO_NZ = 12.7", "HISTO_NZ value 12.7 is not a whole number"},
      {"HISTO_DZ = -1", "Wrong HISTO_DZ value (must be > 0.)"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.line);
    EXPECT_FALSE(load(kStats + r.line + "\n"));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{r.error + at(3)});
  }
  const Refusal statistics[] = {
      {"STATS_IT = -5", "STATS_IT value -5 must be > 0"},
      {"STATS_IT = 0", "STATS_IT value 0 must be > 0"},
      {"STATS_IT = 2000", "Stats interval 2000 > 1000"},
      {"STATS_AV = 3", "STATS_AV value 3 must be 0 or 1"},
  };
  for (const Refusal& r : statistics) {
    SCOPED_TRACE(r.line);
    EXPECT_FALSE(load(r.line + "\n"));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{r.error + at(2)});
  }
  // The limit itself is accepted: 1000 passes where 2000 was refused above.
  ASSERT_TRUE(load("STATS_IT = 1000\n"));
  EXPECT_EQ(runner->_stats.interval, 1000);
  // VERBOSE acts on the trace level: 0 lowers it to 3 from the default of 4.
  ASSERT_TRUE(load(kStats + "VERBOSE = 0\n"));
  EXPECT_EQ(runner->_traceLevel, 3);
  // The exponent form is read as a number, and 1e0 is the whole number 1. The same form with 1e20
  // is refused as badly formatted, in the table of the global section.
  ASSERT_TRUE(load(kStats + "TRACE_LEVEL = 1e0\n"));
  EXPECT_EQ(runner->_traceLevel, 1);
  ASSERT_TRUE(load(kStats + "USE_TURBIDITE = 2\n"));
  EXPECT_EQ(runner->_turbiditeOption, 2);
  // Repeated keywords are paired by their position, here 255 with "a" and 0 with "b = c". 255 and
  // 0 are the ends of what the 8-bit facies id can hold. The line is split at its first '=' only,
  // so a value may contain another one.
  ASSERT_TRUE(load(kStats + "USER_CLASS_TYPE = 2\nUSER_CLASS_FAC_ID = 255\nUSER_CLASS_ATT = a\n"
                            "USER_CLASS_FAC_ID = 0\nUSER_CLASS_ATT = b = c\n"));
  EXPECT_EQ(runner->_userClasses.faciesIds, (std::vector<std::uint8_t>{255, 0}));
  EXPECT_EQ(runner->_userClasses.attributes, (Texts{"a", "b = c"}));
  // Any TGX keyword asks for the block, whatever its value.
  ASSERT_FALSE(load("TGX_AGE = 0\n"));
  // Read from the runner of a refused load: the flag was set when the keyword was read, which is
  // why the missing TGX_DZ is then complained about.
  EXPECT_TRUE(runner->_block.on);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Wrong TGX_DZ value (must be > 0.)" + at(2)});
  // A switch at 0 leaves the statistics as they were.
  ASSERT_TRUE(load("STATS_AV = 1\nSTATS_CL = 0\nSTATS_PROPS = 0\n"));
  // STATS_AV = 1 turned the statistics on, and the two switches at 0 after it neither turn them
  // off nor add anything; no centerline file name is derived either.
  EXPECT_TRUE(runner->_stats.on && runner->_stats.atAvulsion && !runner->_stats.centerline);
  EXPECT_TRUE(runner->_stats.centerlineFile.empty());
  ASSERT_TRUE(load(kStats + "TGX_ZBOT = -100\nTGX_ZTOP = 12.5\nTGX_DZ = 0.25\nTGX_GRAIN = 1\n"
                            "TGX_ORDER = +X +Y -Z\n"));
  EXPECT_EQ(runner->_block.zbot, -100.0);
  EXPECT_EQ(runner->_block.ztop, 12.5);
  EXPECT_EQ(runner->_block.dz, 0.25);
  EXPECT_EQ(runner->_block.order, "+X +Y -Z");
}

// Names that the batch does not give are built from its folder and its name without extension,
// "run", plus a suffix for the kind of export. An extracted well is named after its cell instead,
// so 10; 20 gives w_10_20.onw, and an input well takes the name of its file without the extension.
TEST_F(BatchRunnerTest, DerivedFileNamesComeFromTheBatchDirectoryAndName) {
  ASSERT_TRUE(
      load("STATS_AV = 1\nSTATS_CL = 1\nTGX_DZ = 1\nTGX_FACIES = 1\nSLICE_Z = -12.4\n"
           "HISTO_NZ = 10\nWELL_FILE = w1.onw\nWELL_FILE = w2.onw\nWELL_FILE = w3.onw\n"
           "EXP_WELL = 10; 20; -100; 1e30\n"));
  const BatchRunner& r = *runner;
  EXPECT_EQ(r._stats.file, dir() + "run.csv");
  EXPECT_EQ(r._stats.centerlineFile, dir() + "run_centerline.csv");
  EXPECT_EQ(r._block.file, dir() + "run.tgx");
  // The fraction of the level is left out of the name and the sign is kept: -12.4 gives
  // slice_z=-12.
  EXPECT_EQ(r._slices.files, Texts{dir() + "run.slice_z=-12.tgx"});
  EXPECT_EQ(r._histogram.file, dir() + "run_histo.csv");
  EXPECT_EQ(r._histogram.inWellsFile, dir() + "run_inw_histo.csv");
  EXPECT_EQ(r._histogram.outWellsFile, dir() + "run_outw_histo.csv");
  EXPECT_EQ(r._extracted.files, Texts{dir() + "w_10_20.onw"});
  // The four values of EXP_WELL are kept in two lists that share their index: the cell (10, 20)
  // here, and the bottom and top (-100, 1e30) in the intervals.
  EXPECT_EQ(r._extracted.cells, (std::vector<std::pair<int, int>>{{10, 20}}));
  EXPECT_EQ(r._extracted.intervals, (std::vector<std::pair<double, double>>{{-100.0, 1e30}}));
  EXPECT_TRUE(r._extracted.on);
  EXPECT_EQ(r._wells.names, (Texts{"w1", "w2", "w3"}));
  EXPECT_EQ(r._wells.files, (Texts{dir() + "w1.onw", dir() + "w2.onw", dir() + "w3.onw"}));
  // The write tests leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(dir() + "run.csv"));
  // Proving that a file can be written must not leave an empty one, which could be taken for a
  // result.
  EXPECT_FALSE(std::filesystem::exists(dir() + "w_10_20.onw"));
  // Nothing reaches the simulator at load.
  EXPECT_EQ(sim->getTracer()->getLevel(), QX_LEVEL_DEBUG);
  EXPECT_FALSE(sim->isReady(false));
}

// The load runs while the current folder is another one, so a path resolved against the current
// folder would be found out.
TEST_F(BatchRunnerTest, PathsAreTakenInTheBatchDirectoryFromAnyCurrentFolder) {
  ScratchFolder elsewhere;
  // A file of the same name in the current folder. If a bare name were looked up there first, the
  // runner would take this one instead of the batch's own.
  writeFile(elsewhere.file("w1.onw"), "current\n");
  std::filesystem::create_directories(dir() + "out");
  std::filesystem::create_directories(dir() + "sub");
  writeFile(dir() + "sub/t2.txt", "x\n");
  // The current folder belongs to the whole process, so it has to be put back for the later tests.
  // That is why the result of the load is kept in a variable and asserted after the restore: a
  // failing ASSERT returns from the test at once and would leave the process in the scratch
  // folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  const bool ok = load("WELL_FILE = w1.onw\nWELL_FILE = " + dir() +
                       "w2.onw\n"
                       "WELL_TRAJ = t1.txt\nWELL_TRAJ = sub/t2.txt\nTOPO_FILE = out/topo.tgx\n"
                       "FLATTENING_FILE = " +
                       dir() + "flat.txt\n");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(ok);
  // The relative name gets the batch directory in front of it; the full path is kept as it was
  // given.
  EXPECT_EQ(runner->_wells.files, (Texts{dir() + "w1.onw", dir() + "w2.onw"}));
  EXPECT_EQ(runner->_wells.trajectoryFiles, (Texts{dir() + "t1.txt", dir() + "sub/t2.txt"}));
  EXPECT_EQ(runner->_topoFile, dir() + "out/topo.tgx");
  EXPECT_EQ(runner->_flatteningFile, dir() + "flat.txt");
  EXPECT_TRUE(runner->_topoOn);

  // With a folder in it, a path the batch directory lacks is tried as written.
  std::filesystem::current_path(elsewhere.path());
  // Created relative to the current folder, so it is in the other scratch folder and the batch
  // directory has no "cur".
  std::filesystem::create_directories("cur");
  writeFile("cur/w9.onw", "x\n");
  const bool second = load(kStats + "WELL_FILE = cur/w9.onw\n");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(second);
  // The path stays as written, with no folder put in front of it, unlike the paths found in the
  // batch directory.
  EXPECT_EQ(runner->_wells.files, Texts{"cur/w9.onw"});
}

TEST_F(BatchRunnerTest, CrlfLineEndsGiveTheSameRunner) {
  const std::string text =
      "# a batch\n[GLOBAL]\nSTATS_IT = 10\nWELL_FILE = w1.onw\n"
      "SLICE_Z = 3\n[NEW_SEQ]\nLAUNCH_IT = 10\nSCOUR_FACTOR = 2\n"
      "[NEW_SEQ]\nLAUNCH_IT = 4\n";
  std::string crlf;
  // Turns each "\n" into "\r\n". A carriage return left on a line would end up in the values, for
  // example as a well file name that ends with it, and the comparisons below would differ.
  for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  // Both runners stay alive to be compared field by field. The two texts are written in turn to
  // the same path, so that the derived names can differ only through the line ends.
  BatchRunner lf(sim.get());
  BatchRunner cr(sim.get());
  writeFile(batch(), text);
  ASSERT_TRUE(lf.loadBatchFile(batch()));
  writeFile(batch(), crlf);
  ASSERT_TRUE(cr.loadBatchFile(batch()));
  EXPECT_EQ(lf._wells.files, cr._wells.files);
  EXPECT_EQ(lf._wells.names, cr._wells.names);
  EXPECT_EQ(lf._slices.files, cr._slices.files);
  EXPECT_EQ(lf._stats.file, cr._stats.file);
  EXPECT_EQ(lf._stats.interval, cr._stats.interval);
  // An ASSERT, because the lines below index the sequences and must not do so when one is missing.
  ASSERT_EQ(cr._sequences.size(), 2u);
  EXPECT_EQ(cr._sequences[0]._scourFactor, 2.0);
  EXPECT_EQ(cr._sequences[1]._nbIterations, 4);
}

// The load tries whether the outputs can be written before the batch is accepted. When it then
// refuses the batch, the folder has to be as it was, both in its files and in their contents.
TEST_F(BatchRunnerTest, ARefusedLoadCreatesAndChangesNoFile) {
  // This is the name the statistics get by default here, so the write test meets an existing file
  // and must keep its content.
  writeFile(dir() + "run.csv", "old stats\n");
  // Each text asks for several outputs and holds one thing to refuse: a turbidite option of 5, an
  // order that is not valid, or two slices, 1 and 1.2, that get the same file name.
  const std::string refused[] = {
      "STATS_IT = 10\nTOPO_FILE = t.tgx\nHISTO_DZ = 1\nSLICE_Z = 1\nEXP_WELL = 1;1;0;1\n"
      "USE_TURBIDITE = 5\n",
      "STATS_IT = 10\nTOPO_FILE = t.tgx\nHISTO_DZ = 1\nSLICE_Z = 1\nEXP_WELL = 1;1;0;1\n"
      "TGX_DZ = 1\nTGX_FACIES = 1\nTGX_ORDER = bad\n",
      "STATS_IT = 10\nTOPO_FILE = t.tgx\nHISTO_DZ = 1\nSLICE_Z = 1\nSLICE_Z = 1.2\n",
  };
  for (const std::string& global : refused) {
    SCOPED_TRACE(global);
    writeFile(batch(), "[GLOBAL]\n" + global + kSeq);
    // Taken after the batch is written, so that the batch file itself is the same in both
    // listings.
    const auto before = listing(scratch.path());
    BatchRunner r(sim.get());
    EXPECT_FALSE(r.loadBatchFile(batch()));
    EXPECT_EQ(listing(scratch.path()), before);
  }
}

// Pins the whole trace of a load, its order and its levels. The comment line leaves no trace, and
// the "[NEW_SEQ]" line is traced as read by the global section, which it ends, before the sequence
// announces itself.
TEST_F(BatchRunnerTest, ALoadTracesItsStepsInOrder) {
  EXPECT_TRUE(load("# wells\nSTATS_IT = 10\n"));
  // Builds a record as the capture holds it: the text with the prefix of its level and a line
  // feed, paired with that level.
  const auto at = [](int level, const std::string& text) {
    return std::make_pair(tracePrefix(level) + text + "\n", level);
  };
  const std::vector<std::pair<std::string, int>> expected = {
      at(QX_LEVEL_INFO, "Loading batch file: " + batch()),
      at(QX_LEVEL_DEBUG, "Reading line: [GLOBAL]"),
      at(QX_LEVEL_DEBUG, "Loading global parameters"),
      at(QX_LEVEL_DEBUG, "  Reading line: STATS_IT = 10"),
      at(QX_LEVEL_DEBUG, "  Reading line: [NEW_SEQ]"),
      at(QX_LEVEL_DEBUG, "Loading Sequence # 0"),
      at(QX_LEVEL_DEBUG, "  Reading line: LAUNCH_IT = 10"),
  };
  EXPECT_EQ(testing_support::capturedRecords(), expected);
}

// The README's lists are the tables' own: every keyword in their order, "+" on those that
// may be repeated, and nothing else.
TEST(BatchKeywords, TheReadmeListsTheKeywordsOfBothSectionsAsTheTablesHoldThem) {
  const std::string readme = readFile(testing_support::dataPath("../../README.md"));
  // The backquoted words of the lines after the one that holds header, up to the next item.
  const auto listed = [&readme](const std::string& header) {
    Texts words;
    // If the README no longer holds the header, find() gives npos and substr() throws, so the test
    // fails instead of comparing with an empty list.
    std::istringstream in(readme.substr(readme.find(header)));
    std::string line;
    // The header's own line is dropped, because the section name it puts in backquotes is not a
    // keyword.
    std::getline(in, line);
    // The list goes on until a blank line or the next line that starts with "- ", so a keyword
    // placed after either of them is not seen.
    while (std::getline(in, line) && line.rfind("- ", 0) != 0 && !line.empty()) {
      // Steps from one pair of backquotes to the next. In "`A`, `B+`" the first pair is at 0 and 2
      // and gives "A"; the search goes on from 3, finds 5 and 8, and gives "B+". A word has to
      // open and close on the same line.
      for (std::size_t at = line.find('`'); at != std::string::npos; at = line.find('`', at)) {
        const std::size_t end = line.find('`', at + 1);
        words.push_back(line.substr(at + 1, end - at - 1));
        at = end + 1;
      }
    }
    return words;
  };
  // Generic, so that it serves the tables of both classes: a row only needs a keyword and a
  // repeatable flag.
  const auto expected = [](const auto& table) {
    Texts words;
    for (const auto& row : table)
      words.push_back(std::string(row.keyword) + (row.repeatable ? "+" : ""));
    return words;
  };
  // The lists are compared in order, so a new keyword has to be put in the README at the same
  // place as in its table, with "+" inside the backquotes if it may be repeated.
  EXPECT_EQ(listed("- The keywords of `[GLOBAL]`"), expected(BatchRunner::keywords()));
  EXPECT_EQ(listed("- The keywords of `[NEW_SEQ]`"), expected(BatchSequence::keywords()));
}

// What the run makes before it reads it is read only then, and said so; a snapshot that an
// earlier sequence saves may be loaded by a later one; FORCE_SIMU passes the parameters'
// usual range, never the domain's own limit.
TEST_F(BatchRunnerTest, TheCheckBeforeTheRunSparesWhatTheRunMakesAndFollowsForceSimu) {
  sim->getTracer()->setLevel(QX_LEVEL_INFO);
  // Sequence #0 saves the folder "snap", #1 reads a topography from it and #2 loads it as a
  // snapshot. The folder does not exist when the batch is loaded, so this passes only because the
  // load knows that an earlier sequence makes it.
  const std::string made =
      "[NEW_SEQ]\nDOMAIN_NX = 20\nDOMAIN_NY = 20\nLAUNCH_IT = 10\nSNAP_SAVE_DIR = snap\n"
      "[NEW_SEQ]\nLAUNCH_IT = 10\nNEW_TOPO = snap/topo.tgx\n"
      "[NEW_SEQ]\nSNAP_LOAD_DIR = snap\nLAUNCH_IT = 10\n";
  ASSERT_TRUE(load(kStats, made));
  const Texts infos = capturedTextsAt(QX_LEVEL_INFO);
  EXPECT_NE(std::find(infos.begin(), infos.end(),
                      dir() + "snap/topo.tgx is made by the run: read when sequence #1 starts"),
            infos.end());
  // The same file, not made by the run: read now by the reader of the run.
  EXPECT_FALSE(load(kStats, "[NEW_SEQ]\nLAUNCH_IT = 10\nNEW_TOPO = snap/topo.tgx\n"));
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  // Only the start is compared, as the reader's own explanation follows the last colon.
  EXPECT_EQ(
      errors[0].rfind("Cannot read topography from input file: " + dir() + "snap/topo.tgx: ", 0),
      0u);

  const std::string small = "[NEW_SEQ]\nCHNL_WIDTH = 1\nLAUNCH_IT = 10\n";
  EXPECT_FALSE(load(kStats, small));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Parameter out of range: CHNL_WIDTH (1) must be >= 5 and <= 500" + at(4)});
  EXPECT_TRUE(load(kStats + "FORCE_SIMU = 1\n", small));
  EXPECT_FALSE(load(kStats + "FORCE_SIMU = 1\n", "[NEW_SEQ]\nDOMAIN_NX = 5001\nLAUNCH_IT = 10\n"));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Parameter out of range: DOMAIN_NX (5001) must be >= 20 and <= 5000" + at(5)});
}
