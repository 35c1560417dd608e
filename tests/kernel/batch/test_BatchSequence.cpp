/*
 * Checks how the text of one batch section becomes a BatchSequence record, which texts are
 * refused, and with which messages. The fixture gives each test a scratch folder, a simulator
 * whose messages go to a capture, and a helper that wraps a text in a line reader and hands it to
 * readSequence. A test then compares three things: the answer, the fields of the record, and the
 * captured texts of a given level. The capture is shared state that is emptied before a read, so
 * its texts have to be looked at before the next one. The line member carries what ended a section
 * from one call to the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchSequence.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"

using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using Texts = std::vector<std::string>;

namespace {

// The name the sections' refusals give as their file.
const std::string kBatch = "run.txt";

// " (line <n> of run.txt)"
std::string atLine(int n) {
  return " (line " + std::to_string(n) + " of " + kBatch + ")";
}

// A simulator whose every message is captured, and a batch folder with the inputs a
// section may name.
struct BatchSequenceTest : ::testing::Test {
  // The level is lowered to debug so that the reading trace and the warnings reach the capture as
  // well as the errors. The capture is emptied last, so nothing reported while the simulator was
  // set up can be taken for a message of the section under test.
  BatchSequenceTest() {
    sim->getTracer()->setMessageCallback(testing_support::captureMessage);
    sim->getTracer()->setLevel(QX_LEVEL_DEBUG);
    // One line of text is enough content: these tests look at names and paths, and the sections
    // naming these files are accepted although none of them holds a real grid or centerline.
    for (const char* name : {"topo.tgx", "zul.tgx", "emap.tgx", "tecto.tgx", "cl.txt"})
      writeFile(dir() + name, "x\n");
    clearCapturedMessages();
  }
  // Ends with a slash because callers append a name directly, and because readSequence receives it
  // as the folder in front of relative file names.
  std::string dir() const { return scratch.path() + "/"; }

  // Reads one section; line keeps what ended it.
  bool read(const std::string& section, BatchSequence& seq, int index = 0) {
    // A new reader starts counting at 1, so atLine(1) is the first line of the given text. The
    // section heading is not part of that text; it would already have been consumed by whoever
    // read the line before.
    std::istringstream in(section);
    ondal::BatchLineReader reader(in, kBatch);
    clearCapturedMessages();
    return seq.readSequence(reader, line, index, false, dir());
  }

  // The folder is declared before the simulator and is therefore destroyed after it. Both exist
  // before the constructor body runs, which needs the folder for its files and the simulator for
  // its tracer.
  ScratchFolder scratch;
  std::unique_ptr<iSimulator> sim = createSimulator();
  // Starts as the heading that would have led to the section. readSequence overwrites it with the
  // next heading, or leaves it empty when the text is used up.
  std::string line = "[NEW_SEQ]";
};

}  // namespace

// INT_MAX, 1e30 and -1 are the values fields keep when no keyword sets them, and other tests rely
// on them to show that a refused value was not stored. Some defaults are usable values instead,
// such as the sinuosity interval of 1 or the topography mode of 1, which lies inside the accepted
// range of 1 to 4.
TEST_F(BatchSequenceTest, ANewRecordHoldsItsDefaultsAndCopiesShareTheSimulator) {
  const BatchSequence s(sim.get());
  EXPECT_EQ(s._index, INT_MAX);
  EXPECT_FALSE(s._forceSimu || s._nexusOn || s._neqsusOn);
  EXPECT_EQ(s._nexusTargets.maxDepth, 1e30);
  EXPECT_EQ(s._nexusTargets.sandBodyIndex, INT_MAX);
  EXPECT_TRUE(s._nexusTargets.adaptGrid && s._neqsusTargets.adaptGrid);
  EXPECT_TRUE(s._userParameters.empty() && s._sedimentLoadVolumes.empty());
  EXPECT_EQ(s._nbIterations, INT_MAX);
  EXPECT_EQ(s._sinuosityInterval, 1u);
  EXPECT_EQ(s._curvaturePointsNumber, 3);
  EXPECT_EQ(s._scourFactor, -1.0);
  EXPECT_EQ(s._frictionCoefficient, -1.0);
  EXPECT_EQ(s._bankErodibility, 1e30);
  EXPECT_EQ(s._turbiditeAggradationHeight, 1.0);
  EXPECT_EQ(s._condMigrationFactor, -1);
  EXPECT_TRUE(s._condAvulsion && s._condForceAvulsion && !s._condAvulsionMP &&
              s._condBlockAvulsion);
  EXPECT_FALSE(s._periodicExport);
  EXPECT_EQ(s._periodicExportInterval, -1);
  EXPECT_EQ(s._upperLimitValue, 1e30);
  EXPECT_EQ(s._emapOffset, 1e30);
  EXPECT_EQ(s._newCenterlinePoint.get_abscissa(), 1e30);
  EXPECT_EQ(s._newCenterlinePoint.get_ordinate(), 1e30);
  EXPECT_EQ(s._newTopoMode, 1);
  EXPECT_EQ(s._newTopoFacies, 0);
  EXPECT_FALSE(s._upperLimitOn || s._emapOn || s._emapOffsetOn || s._newCenterlineOn ||
               s._newTopoOn || s._tectoOn || s._snapLoadOn || s._snapSaveOn || s._eraseOn ||
               s._eraseFakeOn);
  EXPECT_EQ(s._eraseElevation, 0.0);
  EXPECT_EQ(s._eraseFakeElevation, 0.0);
  EXPECT_FALSE(s.stopsWhenWellsHonored());

  // The copy points to the same simulator but has its own parameter map: adding "A" to the copy
  // must leave the map of the source empty.
  BatchSequence copy = s;
  copy._userParameters["A"] = 1.0;
  EXPECT_EQ(copy._simulator, sim.get());
  EXPECT_TRUE(s._userParameters.empty());
}

// Each section with the check's answer, its errors and warnings, and what it sets.
TEST_F(BatchSequenceTest, SectionsGiveTheirFieldsAndTheCheckItsFirstFailure) {
  // One section and all it must produce. The two message lists are complete, so an empty list
  // means that no message of that level may appear. The last member may be null where the answer
  // and messages say enough.
  struct Row {
    std::string section;
    bool ok;
    Texts errors;
    Texts warnings;
    std::function<void(const BatchSequence&)> fields;
  };
  const std::string zulMissing = "Use ZUL_FILE or ZUL_TOPO keyword if you want to use Upper Limit";
  const std::string typeError = "Upper limit type value out of range. ZUL_TYPE keyword value.";
  // Builds a field check for an expected count. The inner lambda captures n by value because the
  // parameter is gone by the time a row is run.
  const auto iterations = [](int n) {
    return [n](const BatchSequence& s) { EXPECT_EQ(s._nbIterations, n); };
  };
  // Also used on refused rows: a type of 4, 0 or -1 is stored first and judged by the check
  // afterwards, so the record still holds it. Types 1 to 3 pass.
  const auto zulType = [](double t) {
    return
        [t](const BatchSequence& s) { EXPECT_EQ(s._userParameters.at(ondal::key::ZUL_TYPE), t); };
  };
  // A count of -1 asks for no iteration limit and needs an upper limit to end the run. 1e12
  // exceeds an int and is treated the same way, both leaving INT_MAX. With SCOUR_FACTOR alone the
  // same refusal carries no line, as there is no LAUNCH_IT to point at. A count of 0 is stored and
  // then refused by the check, whereas 0.9 is refused while being read, so the field keeps
  // INT_MAX.
  const Row rows[] = {
      {"LAUNCH_IT = 2\n", true, {}, {}, iterations(2)},
      {"LAUNCH_IT = 1\n", true, {}, {}, iterations(1)},
      // A check's refusal names the line of its keyword.
      {"LAUNCH_IT = -1\n", false, {zulMissing + atLine(1)}, {}, iterations(INT_MAX)},
      {"LAUNCH_IT = 1e12\n", false, {zulMissing + atLine(1)}, {}, iterations(INT_MAX)},
      {"SCOUR_FACTOR = 2\n", false, {zulMissing}, {}, iterations(INT_MAX)},
      {"LAUNCH_IT = 0\n",
       false,
       {"Number of iterations cannot be null" + atLine(1)},
       {},
       iterations(0)},
      {"LAUNCH_IT = 0.9\n",
       false,
       {"LAUNCH_IT value 0.9 is not a whole number" + atLine(1)},
       {},
       iterations(INT_MAX)},
      {"LAUNCH_IT = -1\nZUL_TOPO = 120\n",
       true,
       {},
       {},
       [](const BatchSequence& s) {
         // ZUL_TOPO alone switches the limit on and adds a ZUL_TYPE of 1, which is the single
         // entry of the parameter map.
         EXPECT_TRUE(s._upperLimitOn);
         EXPECT_EQ(s._upperLimitValue, 120.0);
         EXPECT_EQ(s._userParameters.size(), 1u);
         EXPECT_EQ(s._userParameters.at(ondal::key::ZUL_TYPE), 1.0);
       }},
      {"LAUNCH_IT = -1\nZUL_TOPO = 120\nZUL_TYPE = 4\n",
       false,
       {typeError + atLine(3)},
       {},
       zulType(4)},
      {"LAUNCH_IT = -1\nZUL_TOPO = 120\nZUL_TYPE = 0\n",
       false,
       {typeError + atLine(3)},
       {},
       zulType(0)},
      {"LAUNCH_IT = -1\nZUL_TOPO = 120\nZUL_TYPE = -1\n",
       false,
       {typeError + atLine(3)},
       {},
       zulType(-1)},
      {"LAUNCH_IT = -1\nZUL_TOPO = 120\nZUL_TYPE = 3\n", true, {}, {}, zulType(3)},
      {"LAUNCH_IT = 5\nZUL_TYPE = 2\n",
       false,
       {"Upper limit topography not defined" + atLine(2)},
       {},
       [](const BatchSequence& s) { EXPECT_TRUE(s._upperLimitOn); }},
      {"LAUNCH_IT = 5\nZUL_FILE = zul.tgx\nEMAP_FILE = gone.tgx\nEMAP_OFFSET = 2\nZUL_TYPE = 3\n",
       true,
       {},
       {"EMap file will be ignored because upper limit is stratigraphic"},
       [](const BatchSequence& s) {
         // The type arrives after both EMAP keywords, so ignoring the map means undoing what they
         // had stored: the switches, the name and the offset all return to their defaults. The
         // file gone.tgx does not exist, yet that causes no error.
         EXPECT_FALSE(s._emapOn || s._emapOffsetOn);
         EXPECT_EQ(s._emapFile, "");
         EXPECT_EQ(s._emapOffset, 1e30);
       }},
      {"LAUNCH_IT = 5\nZUL_FILE = zul.tgx\nEMAP_FILE = emap.tgx\nZUL_TYPE = 2\n",
       true,
       {},
       {},
       [](const BatchSequence& s) { EXPECT_TRUE(s._emapOn); }},
      {"LAUNCH_IT = 5\nNEXUS_HMAX = 4\nNEQSUS_SAND = 30\n",
       false,
       {"Cannot apply Nexus and Neqsus" + atLine(3)},
       {},
       [](const BatchSequence& s) {
         EXPECT_EQ(s._nexusTargets.maxDepth, 4.0);
         EXPECT_EQ(s._neqsusTargets.netToGross, 30.0);
       }},
      {"LAUNCH_IT = 5\nNEXUS_ISBX = 3\nNEXUS_GRID = 0\n",
       true,
       {},
       {},
       [](const BatchSequence& s) {
         // Index and grid switch go to the same target set, and NEXUS_GRID = 0 has to override an
         // adaptGrid that starts as true.
         EXPECT_TRUE(s._nexusOn);
         EXPECT_EQ(s._nexusTargets.sandBodyIndex, 3);
         EXPECT_FALSE(s._nexusTargets.adaptGrid);
       }},
      {"LAUNCH_IT = 5\nNEW_TOPO_MODE = 2\n",
       false,
       {"Topography not defined" + atLine(2)},
       {},
       [](const BatchSequence& s) { EXPECT_TRUE(s._newTopoOn); }},
      {"LAUNCH_IT = 5\nNEW_TOPO = topo.tgx\nNEW_TOPO_MODE = 5\n",
       false,
       {"Topography mode 5 out of range" + atLine(3)},
       {},
       nullptr},
      {"LAUNCH_IT = 5\nNEW_TOPO = topo.tgx\nNEW_TOPO_MODE = 0\n",
       false,
       {"Topography mode 0 out of range" + atLine(3)},
       {},
       nullptr},
      {"LAUNCH_IT = 5\nNEW_TOPO = topo.tgx\nNEW_TOPO_FACIES = 14\n",
       false,
       {"Topography facies 14 out of range" + atLine(3)},
       {},
       nullptr},
      {"LAUNCH_IT = 5\nNEW_TOPO = topo.tgx\nNEW_TOPO_MODE = 4\nNEW_TOPO_FACIES = 13\n",
       true,
       {},
       {},
       [](const BatchSequence& s) {
         // These are the highest accepted values; the rows above show 5 and 14 refused, and 0
         // refused as a mode. A facies of 0 is the default and passes when the keyword is absent.
         EXPECT_EQ(s._newTopoMode, 4);
         EXPECT_EQ(s._newTopoFacies, 13);
       }},
      // The files are read when the whole batch is checked, by the readers of the run.
      {"LAUNCH_IT = 5\nNEW_TOPO = none.tgx\nNEW_CL_FILE = none.txt\nEMAP_FILE = none.tgx\n",
       true,
       {},
       {},
       nullptr},
      {"LAUNCH_IT = 5\nNEW_TOPO = topo.tgx\nNEW_CL_FILE = cl.txt\nTECTO_FILE = tecto.tgx\n"
       "ZUL_FILE = zul.tgx\nEMAP_FILE = emap.tgx\n",
       true,
       {},
       {},
       nullptr},
      {"LAUNCH_ZUL = 95.5\n",
       true,
       {},
       {"LAUNCH_ZUL keyword is deprecated. Please, use LAUNCH_IT = -1 and ZUL_FILE/ZUL_TOPO = "
        "95.5"},
       [](const BatchSequence& s) {
         // The deprecated keyword supplies the elevation and leaves the count at INT_MAX, which
         // equals LAUNCH_IT = -1 with ZUL_TOPO = 95.5. That is why this section passes without any
         // LAUNCH_IT.
         EXPECT_EQ(s._upperLimitValue, 95.5);
         EXPECT_EQ(s._nbIterations, INT_MAX);
       }},
  };
  // Each row needs a record of its own, since a field set by one section would otherwise still be
  // there for the next and hide a keyword that was not read.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.section);
    BatchSequence s(sim.get());
    EXPECT_EQ(read(r.section, s), r.ok);
    Texts errors = r.errors;
    for (std::string& e : errors) {
      const std::string::size_type at = e.find("DIR/");
      if (at != std::string::npos) e.replace(at, 4, dir());
    }
    // Whole lists are compared, so one message too many, or two in another order, fails just as a
    // missing one does.
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), errors);
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), r.warnings);
    // Calling an empty std::function throws, hence the test before the call.
    if (r.fields) r.fields(s);
  }
}

// Apart from COND_AV_WELLS, which repeats the default true, the values differ from those of a new
// record, so a keyword that is recognised but stored nowhere makes its expectation fail.
TEST_F(BatchSequenceTest, RecordedKeywordsSetTheirFields) {
  BatchSequence s(sim.get());
  ASSERT_TRUE(
      read("LAUNCH_IT = 10\nSINUOSITY_INTERVAL = 4\nCURVATURE_PTS_NB = 5\n"
           "SCOUR_FACTOR = 2.5\nFRICTION_COEFF = 0.02\nBANK_EROD_COEFF = 0.3\n"
           "TURB_AGG_HEIGHT_COEF = 0.7\nCOND_MIG_WELLS_FACTOR = 6\n"
           "COND_AV_WELLS = 1\n"
           "COND_WELLS_FORCE_AV = 0\nCOND_WELLS_AV_MP = 1\nCOND_WELLS_BLOCK_AV = 0\n"
           "ERASE_FACIES = -3\nERASE_FACIES_FK = 7\nNEQSUS_HMAX = 6\nNEQSUS_ISBX = 2\n"
           "NEQSUS_GRID = 0\nSNAP_SAVE_DIR = out\nEMAP_FILE = emap.tgx\nEMAP_OFFSET = 0.5\n"
           "SED_LOAD_MEAN = 12\nCOND_WELL_STOP_HONORED = 1\n",
           s, 3));
  EXPECT_EQ(s._index, 3);
  EXPECT_EQ(s._nbIterations, 10);
  EXPECT_EQ(s._sinuosityInterval, 4u);
  EXPECT_EQ(s._curvaturePointsNumber, 5);
  EXPECT_EQ(s._scourFactor, 2.5);
  EXPECT_EQ(s._frictionCoefficient, 0.02);
  EXPECT_EQ(s._bankErodibility, 0.3);
  EXPECT_EQ(s._turbiditeAggradationHeight, 0.7);
  EXPECT_EQ(s._condMigrationFactor, 6);
  EXPECT_TRUE(s._condAvulsion);
  EXPECT_FALSE(s._condForceAvulsion);
  EXPECT_TRUE(s._condAvulsionMP);
  EXPECT_FALSE(s._condBlockAvulsion);
  EXPECT_TRUE(s._eraseOn && s._eraseFakeOn);
  // The number given with ERASE_FACIES ends up as an elevation and may be negative; the same holds
  // for the field of ERASE_FACIES_FK, which is kept apart from it.
  EXPECT_EQ(s._eraseElevation, -3.0);
  EXPECT_EQ(s._eraseFakeElevation, 7.0);
  // The NEQSUS keywords must fill their own target set and leave the Nexus switch off, because a
  // record with both switched on is refused.
  EXPECT_TRUE(s._neqsusOn);
  EXPECT_FALSE(s._nexusOn);
  EXPECT_EQ(s._neqsusTargets.maxDepth, 6.0);
  EXPECT_EQ(s._neqsusTargets.sandBodyIndex, 2);
  EXPECT_FALSE(s._neqsusTargets.adaptGrid);
  EXPECT_TRUE(s._snapSaveOn);
  // The folder "out" does not exist when the section is read. Its name is completed with the batch
  // folder and accepted as it stands.
  EXPECT_EQ(s._snapSaveDir, dir() + "out");
  EXPECT_TRUE(s._emapOffsetOn);
  EXPECT_EQ(s._emapOffset, 0.5);
  // A keyword with a field of its own is not copied into the parameter map as well, so this long
  // section leaves no more than two entries there.
  EXPECT_EQ(s._userParameters.size(), 2u);
  EXPECT_EQ(s._userParameters.at(ondal::key::SED_LOAD_MEAN), 12.0);
  EXPECT_TRUE(s.stopsWhenWellsHonored());
  // The text ended without another heading, which tells the caller that no section follows.
  EXPECT_EQ(line, "");
}

// A switch is 0 or 1: any other number would be taken with another meaning.
TEST_F(BatchSequenceTest, ASwitchTakesZeroOrOneOnly) {
  // The value is compared as a number and not as text, so "-0" counts as zero.
  const std::pair<const char*, bool> accepted[] = {{"0", false}, {"-0", false}, {"1", true}};
  for (const auto& [value, on] : accepted) {
    SCOPED_TRACE(value);
    BatchSequence s(sim.get());
    ASSERT_TRUE(read(std::string("LAUNCH_IT = 10\nCOND_WELLS_AV_MP = ") + value + "\n", s));
    EXPECT_EQ(s._condAvulsionMP, on);
  }
  // The fractions matter most here: converted to an integer, -0.5 and 0.5 would both become 0 and
  // pass for a switch that is off.
  for (const char* value : {"-1", "-0.5", "0.5", "2"}) {
    SCOPED_TRACE(value);
    BatchSequence s(sim.get());
    EXPECT_FALSE(read(std::string("LAUNCH_IT = 10\nCOND_WELLS_AV_MP = ") + value + "\n", s));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{std::string("COND_WELLS_AV_MP value ") +
                                                     value + " must be 0 or 1" + atLine(2)});
  }
}

TEST_F(BatchSequenceTest, CenterlinePointTakesTwoNumbersAndTheLastOfPointAndFileWins) {
  BatchSequence s(sim.get());
  // Spaces round the semicolon are allowed.
  ASSERT_TRUE(read("LAUNCH_IT = 5\nNEW_CL_POINT = 100 ; 200\n", s));
  EXPECT_TRUE(s._newCenterlineOn);
  EXPECT_EQ(s._newCenterlinePoint.get_abscissa(), 100.0);
  EXPECT_EQ(s._newCenterlinePoint.get_ordinate(), 200.0);

  // In turn: no second number, no first number, no separator, a word in place of a number, one
  // number too many, and 1e400, which is beyond the largest double of about 1.8e308.
  for (const char* value : {"100;", ";200", "500", "100;abc", "100;200;300", "1e400;2"}) {
    SCOPED_TRACE(value);
    BatchSequence bad(sim.get());
    EXPECT_FALSE(read(std::string("LAUNCH_IT = 5\nNEW_CL_POINT = ") + value + "\n", bad));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
              Texts{std::string("Bad formated line for NEW_CL_POINT (x; y): NEW_CL_POINT = ") +
                    value + atLine(2)});
    // The pair is stored as a whole or not at all. In "100;abc" the first number is readable, yet
    // the abscissa stays at 1e30 and the switch stays off.
    EXPECT_FALSE(bad._newCenterlineOn);
    EXPECT_EQ(bad._newCenterlinePoint.get_abscissa(), 1e30);
  }

  // Naming the file puts the point back to 1e30, so the record never holds two sources for the
  // centerline. The next record checks the other order, where the point empties the file name.
  BatchSequence fileLast(sim.get());
  ASSERT_TRUE(read("LAUNCH_IT = 5\nNEW_CL_POINT = 1;2\nNEW_CL_FILE = cl.txt\n", fileLast));
  EXPECT_EQ(fileLast._newCenterlineFile, dir() + "cl.txt");
  EXPECT_EQ(fileLast._newCenterlinePoint.get_abscissa(), 1e30);
  EXPECT_EQ(fileLast._newCenterlinePoint.get_ordinate(), 1e30);

  BatchSequence pointLast(sim.get());
  ASSERT_TRUE(read("LAUNCH_IT = 5\nNEW_CL_FILE = none.txt\nNEW_CL_POINT = 1;2\n", pointLast));
  EXPECT_EQ(pointLast._newCenterlineFile, "");
  EXPECT_EQ(pointLast._newCenterlinePoint.get_abscissa(), 1.0);
  EXPECT_EQ(pointLast._newCenterlinePoint.get_ordinate(), 2.0);
}

TEST_F(BatchSequenceTest, SedimentLoadTakesFifteenIntegersOnce) {
  const std::string first = "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15";
  const std::string second = "0; 0 ;0;0;0;0;0;0;0;0;0;0;0;0;100";
  const std::vector<int> firstValues = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  BatchSequence s(sim.get());
  ASSERT_TRUE(read("LAUNCH_IT = 5\nSED_LOAD_VOL = " + first + "\n", s));
  EXPECT_EQ(s._sedimentLoadVolumes, firstValues);

  // In turn: too few numbers, a word, an empty last number, sixteen numbers, a fraction, and
  // 3000000000, which exceeds the largest int, 2147483647. The last two have the right count and
  // fail on a single entry.
  const std::vector<std::string> bads = {"10;20",
                                         "10;x;20",
                                         "10;20;",
                                         first + ";16",
                                         "1;2;3;4;5;6;7;8;9;10;11;12;13;14;1.5",
                                         "1;2;3;4;5;6;7;8;9;10;11;12;13;14;3000000000"};
  for (const std::string& bad : bads) {
    SCOPED_TRACE(bad);
    BatchSequence t(sim.get());
    EXPECT_FALSE(read("LAUNCH_IT = 5\nSED_LOAD_VOL = " + bad + "\n", t));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
              Texts{"Bad formated line for SED_LOAD_VOL (15 whole numbers): SED_LOAD_VOL = " + bad +
                    atLine(2)});
    EXPECT_TRUE(t._sedimentLoadVolumes.empty());
  }

  // A second template would silently replace the first.
  BatchSequence twice(sim.get());
  EXPECT_FALSE(
      read("LAUNCH_IT = 5\nSED_LOAD_VOL = " + first + "\nSED_LOAD_VOL = " + second + "\n", twice));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"SED_LOAD_VOL given twice in sequence #0, first at line 2" + atLine(3)});
}

TEST_F(BatchSequenceTest, LinesAreSplitAtTheLastEqualAndTheNextSectionFollows) {
  BatchSequence s(sim.get());
  const std::string section =
      "  # a comment\n\n LAUNCH_IT = 5 \r\n"
      "# LAUNCH_IT = 0\n"
      "COND_WELLS_NEW_ALGO = 1\n"
      "SED_LOAD_VOL_14 = 30\n"
      "COND_MIG_WELLS_FACTOR = 2\n"
      "[NEW_SEQ]\n"
      "LAUNCH_IT = 0\n";
  // The reader is built here and not by the helper because it has to live through two calls and
  // keep its position and line count between them.
  std::istringstream in(section);
  ondal::BatchLineReader reader(in, kBatch);
  clearCapturedMessages();
  ASSERT_TRUE(s.readSequence(reader, line, 7, true, dir()));
  // The heading is handed back to the caller, which learns from it that another section follows in
  // the same reader.
  EXPECT_EQ(line, "[NEW_SEQ]");
  EXPECT_EQ(s._index, 7);
  EXPECT_TRUE(s._forceSimu);
  EXPECT_EQ(s._nbIterations, 5);
  // A single share goes into the parameter map under its full keyword, unlike SED_LOAD_VOL, which
  // fills the vector of fifteen.
  EXPECT_EQ(s._userParameters, (std::map<std::string, double>{{"SED_LOAD_VOL_14", 30.0}}));
  EXPECT_EQ(s._condMigrationFactor, 2);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts{});
  // This keyword is reported at error level but does not refuse the section, so an error in the
  // capture does not by itself mean that the answer was false.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"COND_WELLS_NEW_ALGO keyword is deprecated. New algo (>v5.5 always used)"});
  const Texts debug = capturedTextsAt(QX_LEVEL_DEBUG);
  // One text for the start, four keyword lines and the heading make six. Comments and blank lines
  // are skipped without a trace, and the first traced line shows that outer spaces and the
  // carriage return are removed.
  ASSERT_EQ(debug.size(), 6u);
  EXPECT_EQ(debug.front(), "Loading Sequence # 7");
  EXPECT_EQ(debug[1], "  Reading line: LAUNCH_IT = 5");
  EXPECT_EQ(debug.back(), "  Reading line: [NEW_SEQ]");

  // The next section starts after the line that ended this one.
  BatchSequence next(sim.get());
  clearCapturedMessages();
  EXPECT_FALSE(next.readSequence(reader, line, 8, false, dir()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Number of iterations cannot be null" + atLine(9)});
  EXPECT_EQ(line, "");
}

// Each mistake refuses the section at its own line, whatever would have followed it.
TEST_F(BatchSequenceTest, MistakesRefuseTheSectionNamingTheirLine) {
  struct Row {
    std::string section;
    std::string error;
  };
  // The whole value has to be a number, so 120abc fails, and it has to fit its field: 1e20 and
  // -3e9 exceed an int, while 1e10 and -2 do not fit an unsigned one. A line is cut at its last
  // '=', which makes "A = B" the keyword of "A = B = 3". Shares run from 0 to 14, so 15 is
  // unknown. A section without keywords has no line to name and gives 0. The last two rows lie one
  // beyond the limits of 1000 and 20.
  const Row rows[] = {
      {"LAUNCH_IT = 5\nDOMAIN_NX = abc\n", "Bad formated value for DOMAIN_NX: abc" + atLine(2)},
      {"LAUNCH_IT = 5\nDOMAIN_NX = 120abc\n",
       "Bad formated value for DOMAIN_NX: 120abc" + atLine(2)},
      {"LAUNCH_IT = 5\nDOMAIN_NX = 1e20\n", "Bad formated value for DOMAIN_NX: 1e20" + atLine(2)},
      {"LAUNCH_IT = abc\n", "Bad formated value for LAUNCH_IT: abc" + atLine(1)},
      {"LAUNCH_IT = 5\nSIM_TYPE = Turbidite\n",
       "Bad formated value for SIM_TYPE: Turbidite" + atLine(2)},
      {"LAUNCH_IT = 5\nCOND_AV_WELLS = abc\n",
       "Bad formated value for COND_AV_WELLS: abc" + atLine(2)},
      {"LAUNCH_IT = 5\nNEXUS_ISBX = 1e20\n", "Bad formated value for NEXUS_ISBX: 1e20" + atLine(2)},
      {"LAUNCH_IT = 5\nCURVATURE_PTS_NB = -3e9\n",
       "Bad formated value for CURVATURE_PTS_NB: -3e9" + atLine(2)},
      {"LAUNCH_IT = 5\nSINUOSITY_INTERVAL = 1e10\n",
       "Bad formated value for SINUOSITY_INTERVAL: 1e10" + atLine(2)},
      {"LAUNCH_IT = 5\nSINUOSITY_INTERVAL = -2\n",
       "Bad formated value for SINUOSITY_INTERVAL: -2" + atLine(2)},
      {"LAUNCH_IT = 5\nEMAP_FLE = emap.tgx\n", "Unknown parameter :EMAP_FLE" + atLine(2)},
      {"LAUNCH_IT = 5\nA = B = 3\n", "Unknown parameter :A = B" + atLine(2)},
      {"LAUNCH_IT = 5\nSED_LOAD_VOL_15 = 3\n", "Unknown parameter :SED_LOAD_VOL_15" + atLine(2)},
      // A share is named by its index as written without a sign or a leading zero.
      {"LAUNCH_IT = 5\nSED_LOAD_VOL_01 = 3\n", "Unknown parameter :SED_LOAD_VOL_01" + atLine(2)},
      {"LAUNCH_IT = 5\nSED_LOAD_VOL_+1 = 3\n", "Unknown parameter :SED_LOAD_VOL_+1" + atLine(2)},
      {"LAUNCH_IT = 5\nSED_LOAD_VOL_-1 = 3\n", "Unknown parameter :SED_LOAD_VOL_-1" + atLine(2)},
      {"LAUNCH_IT = 5\nDOMAIN_NX = 100\n\nDOMAIN_NX = 50\n",
       "DOMAIN_NX given twice in sequence #0, first at line 2" + atLine(4)},
      {"NEW_TOPO = topo.tgx\nLAUNCH_IT = 5\nNEW_TOPO = topo.tgx\n",
       "NEW_TOPO given twice in sequence #0, first at line 1" + atLine(3)},
      {"# nothing but a comment\n\n[NEW_SEQ]\n", "Sequence #0 holds no keyword" + atLine(0)},
      // A key or a value left empty: the run would keep the default or drop the input.
      {"LAUNCH_IT = 5\nCHNL_WIDTH =\n",
       "Bad formated line (a keyword, '=' and a value are needed): CHNL_WIDTH =" + atLine(2)},
      {"LAUNCH_IT = 5\nEMAP_FILE =\n",
       "Bad formated line (a keyword, '=' and a value are needed): EMAP_FILE =" + atLine(2)},
      {"LAUNCH_IT = 5\n= 4\n",
       "Bad formated line (a keyword, '=' and a value are needed): = 4" + atLine(2)},
      // A line without '=' is a keyword that lost it, not the end of the section.
      {"\nCHNL_WIDTH 25\nLAUNCH_IT = 5\n",
       "Line without '=' (a keyword, '=' and a value are needed): CHNL_WIDTH 25" + atLine(2)},
      {"LAUNCH_IT = 5\nCHNL_WIDTH 25\n",
       "Line without '=' (a keyword, '=' and a value are needed): CHNL_WIDTH 25" + atLine(2)},
      // Values of another kind than their keyword's: never run with another meaning.
      {"LAUNCH_IT = 5\nDOMAIN_NX = 121.5\n",
       "DOMAIN_NX value 121.5 is not a whole number" + atLine(2)},
      {"LAUNCH_IT = 5\nSIM_SEED = 2.5\n", "SIM_SEED value 2.5 is not a whole number" + atLine(2)},
      {"LAUNCH_IT = 5\nNEW_TOPO = topo.tgx\nNEW_TOPO_MODE = 1.5\n",
       "NEW_TOPO_MODE value 1.5 is not a whole number" + atLine(3)},
      {"LAUNCH_IT = 5\nNEXUS_ISBX = 3.7\n",
       "NEXUS_ISBX value 3.7 is not a whole number" + atLine(2)},
      {"LAUNCH_IT = 5\nCOND_AV_WELLS = 0.5\n",
       "COND_AV_WELLS value 0.5 must be 0 or 1" + atLine(2)},
      {"LAUNCH_IT = 5\nNEXUS_GRID = 2\n", "NEXUS_GRID value 2 must be 0 or 1" + atLine(2)},
      {"LAUNCH_IT = 5\nSINUOSITY_INTERVAL = 1001\n", "Sinuo interval 1001 > 1000" + atLine(2)},
      {"LAUNCH_IT = 5\nCURVATURE_PTS_NB = 21\n",
       "Point number for curvature 21 < 0 or > 20" + atLine(2)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.section);
    BatchSequence s(sim.get());
    EXPECT_FALSE(read(r.section, s));
    // Exactly one error is expected. Reading stops at the first mistake, so no later check may add
    // a second text about a value that was never stored.
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{r.error});
  }
}

TEST_F(BatchSequenceTest, MessagesFollowTheVerbosity) {
  // Set before the read, this must silence the warning about LAUNCH_ZUL and the reading trace,
  // leaving the error alone. The simulator belongs to this test's fixture, so other tests keep
  // their debug level.
  sim->getTracer()->setLevel(QX_LEVEL_ERROR);
  BatchSequence s(sim.get());
  EXPECT_FALSE(read("LAUNCH_ZUL = 4\nLAUNCH_IT = 0\n", s));
  // This accessor gives the texts as they were sent, with the level prefix and the final newline;
  // the expectations on capturedTextsAt elsewhere hold neither.
  EXPECT_EQ(testing_support::capturedTexts(),
            Texts{"##  ERROR  ## : Number of iterations cannot be null" + atLine(2) + "\n"});
}

TEST_F(BatchSequenceTest, AStreamThatIsNotGoodIsRefused) {
  std::istringstream in("LAUNCH_IT = 5\n");
  // The text itself would be accepted. The fail bit alone causes the refusal, before a line has
  // been read, and so the message names no line.
  in.setstate(std::ios_base::failbit);
  ondal::BatchLineReader reader(in, kBatch);
  BatchSequence s(sim.get());
  clearCapturedMessages();
  EXPECT_FALSE(s.readSequence(reader, line, 0, false, dir()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Error reading batch file (not good)"});
}

// The current folder belongs to the whole process. It is put back right after the read, ahead of
// the expectations and before the temporary folder is removed at the end of the test.
TEST_F(BatchSequenceTest, PathsAreTakenInTheBatchDirectoryWhateverTheCurrentFolder) {
  const ScratchFolder elsewhere;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::create_directory(dir() + "run");
  writeFile(dir() + "run/topo.tgx", "x\n");
  std::filesystem::current_path(elsewhere.path());

  BatchSequence s(sim.get());
  // Three kinds of name: a file present in the run folder, an absolute path that must stay as
  // written, and cl.txt, which exists one level up but not in the run folder.
  std::istringstream in("LAUNCH_IT = 5\nNEW_TOPO = topo.tgx\nZUL_FILE = " + dir() +
                        "zul.tgx\nNEW_CL_FILE = cl.txt\n");
  ondal::BatchLineReader reader(in, kBatch);
  const bool ok = s.readSequence(reader, line, 0, false, dir() + "run/");
  std::filesystem::current_path(previous);

  EXPECT_TRUE(ok);
  // Both relative names are completed with the folder passed to readSequence. The centerline path
  // is stored although no such file exists, because existence is not looked at here.
  EXPECT_EQ(s._newTopoFile, dir() + "run/topo.tgx");
  EXPECT_EQ(s._upperLimitFile, dir() + "zul.tgx");
  EXPECT_EQ(s._newCenterlineFile, dir() + "run/cl.txt");
}
