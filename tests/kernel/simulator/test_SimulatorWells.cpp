/*
 * Runs a simulator on a small block through adding, deleting, saving, loading and listing wells
 * and through cutting cores, and compares the exact messages, files and links each step leaves.
 * The fixture gives each test a fresh initialised simulator whose messages go to a capture record
 * shared by the whole process. A test therefore clears that record just before the call it checks,
 * then reads it by level or whole. Private state such as the well map, the domain and the network
 * is reached through the access class, so a refusal can be checked both by its message and by what
 * stayed unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/FileSizeLimit.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestChannel.h"
#include "support/TestSupport.h"
#include "support/VerticalCore.h"

namespace fs = std::filesystem;
using testing_support::capturedRecords;
using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::dataPath;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using A = SimulatorTestAccess;
using Texts = std::vector<std::string>;

namespace {

// The two capture helpers return different things: capturedRecords gives the prefix, the text, the
// final newline and the level as sent, while capturedTextsAt gives the bare text of one level.
// These prefixes are needed just for comparisons with whole records.
const std::string kError = "##  ERROR  ## : ";
const std::string kWarning = "#  WARNING  # : ";
const std::string kInfo = "    Info      : ";
const std::string kSlowWarning = "Using more than 55 wells could really slow down the simulation!";

using testing_support::verticalCore;

// World x or y of the column or row counted from 1 on the 10 m grid.
double at(int index) {
  // Index 1 gives 0 m and index 3 gives 20 m. The simulator's "already a well at" message counts
  // from zero, so a well placed with at(3), at(3) is reported there as 2 2.
  return 10.0 * (index - 1);
}

// A simulator on a 25 x 25 block of 10 m cells at the origin, initialised, every message
// captured.
struct WellsTest : ::testing::Test {
  // The block size and the capture callback are in place before init runs. EXPECT is used because
  // the ASSERT macros return from the function, which a constructor does not allow. The last two
  // lines drop the messages of init and any thrower left armed by an earlier test, as both live
  // outside the fixture.
  WellsTest() {
    configure(sim);
    EXPECT_EQ(sim.init(false), QX_SIM_OK);
    clearCapturedMessages();
    testing_support::throwOnNextMessage() = nullptr;
  }
  // Static so that a test can also prepare a simulator of its own, either to load files into or to
  // leave without init.
  static void configure(Simulator& s) {
    A::tracer(s).setMessageCallback(testing_support::throwingCapture);
    A::tracer(s).setLevel(QX_LEVEL_LISTING);
    A::parameters(s).setInt(ondal::key::DOMAIN_NX, 25);
    A::parameters(s).setInt(ondal::key::DOMAIN_NY, 25);
  }
  // The well at column (i, j) counted from 1, with its name.
  bool addAt(const std::string& name, int i, int j) {
    // The name is given twice, once as the key of the well and once to the core it is built from.
    return sim.addWell(name, verticalCore(name, at(i), at(j)));
  }
  // Columns holding a well or a piece, as "i j name", counted from 1.
  std::vector<std::string> attached() {
    // Read from the cells rather than from the well map, so a link left behind by a refused or
    // deleted well shows up here. Rows are the outer loop, so "4 3 D_2" comes before "3 4 X".
    // Domain::at counts from zero, hence the + 1 in the text.
    std::vector<std::string> v;
    Domain& d = *A::domain(sim);
    for (int j = 0; j < d.getNy(); ++j)
      for (int i = 0; i < d.getNx(); ++i)
        if (const Well* w = d.at(i, j).getWell())
          v.push_back(std::to_string(i + 1) + " " + std::to_string(j + 1) + " " + w->getName());
    return v;
  }
  // Keys of the well map in name order. Pieces of a deviated well are not keys: they belong to
  // their head well and appear just in attached().
  Texts wellNames() {
    Texts names;
    for (const auto& entry : A::wells(sim)) names.push_back(entry.first);
    return names;
  }

  Simulator sim;
};

// Every entry of a folder, by name.
Texts folderEntries(const std::string& folder) {
  Texts names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // A directory iterator gives entries in no set order, so they are sorted before being compared
  // with a list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// ---------------------------------------------------------------- admission

TEST_F(WellsTest, TheWellSetWarnsFromFiftyFiveWellsAndStopsAtAHundred) {
  // Well k at column (1 + k % 25, 1 + k / 25).
  auto addNumber = [this](int k) {
    // Cleared before each add, so the messages read after a call belong to that add alone.
    clearCapturedMessages();
    // For example k = 99 goes to column (25, 4) and k = 100 to (1, 5). Each k has a free column,
    // so the number of wells is the sole ground for a refusal.
    return addAt("W" + std::to_string(1000 + k), 1 + k % 25, 1 + k / 25);
  };
  for (int k = 0; k < 54; ++k) ASSERT_TRUE(addNumber(k));
  // With 54 present the 55th goes in silently; from 55 present on, each add warns.
  ASSERT_TRUE(addNumber(54));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_WARNING).empty());
  ASSERT_TRUE(addNumber(55));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts{kSlowWarning});
  for (int k = 56; k < 99; ++k) ASSERT_TRUE(addNumber(k));
  ASSERT_TRUE(addNumber(99));
  // The hundredth well still goes in with the same single warning, since 99 are present when it is
  // added.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts{kSlowWarning});
  EXPECT_EQ(A::wells(sim).size(), 100u);

  // The journal line comes before the refusal.
  EXPECT_FALSE(addNumber(100));
  EXPECT_EQ(capturedRecords(), (std::vector<std::pair<std::string, int>>{
                                   {kInfo + "Iteration 0 : Add well W1100\n", 4},
                                   {kError + "Cannot add more than 100 wells!\n", 2}}));
  EXPECT_EQ(A::wells(sim).size(), 100u);
  // The refused well must not hold its column either: 100 wells, 100 columns.
  EXPECT_EQ(attached().size(), 100u);
}

// The second W1 and the nameless well both aim at the free column (5, 5), so the name alone can
// cause the refusal.
TEST_F(WellsTest, ARepeatedOrEmptyNameIsRefusedAndTheFirstWellStays) {
  ASSERT_TRUE(addAt("W1", 3, 3));
  clearCapturedMessages();
  EXPECT_FALSE(addAt("W1", 5, 5));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Well W1 already added"});
  EXPECT_EQ(attached(), Texts{"3 3 W1"});
  // getCell counts from 1, unlike Domain::at.
  EXPECT_EQ(A::wells(sim).at("W1")->getCell(), Point2D(3, 3));

  clearCapturedMessages();
  EXPECT_FALSE(addAt("", 5, 5));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"A well needs a name"});
  EXPECT_EQ(wellNames(), Texts{"W1"});
}

TEST_F(WellsTest, AfterTheFirstIterationWellsAreLoadedButNeitherAddedNorDeleted) {
  ScratchFolder folder;
  const std::string file = folder.file("w1.dat");
  // The file has to be made while the iteration is still 0. W1 is then deleted so that the later
  // load meets neither its own name nor a taken column.
  ASSERT_TRUE(addAt("W1", 3, 3));
  ASSERT_TRUE(sim.saveWell("W1", file));
  ASSERT_TRUE(sim.deleteWell("W1"));
  ASSERT_TRUE(addAt("W2", 4, 4));
  sim.setIteration(1);
  clearCapturedMessages();

  EXPECT_FALSE(addAt("W3", 5, 5));
  EXPECT_FALSE(sim.addWellFromFile("W4", dataPath("wells/conditioning_deviated.onw"), ""));
  EXPECT_FALSE(sim.deleteWell("W2"));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"Only add well before first iteration", "Only add well before first iteration",
                   "Only delete well before first iteration"}));
  // The adds journal before their check; the delete checks the iteration first.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            (Texts{"Iteration 1 : Add well W3", "Iteration 1 : Add well W4"}));

  // Loading a binary file is not bound to the first iteration, and the well goes back to the
  // column stored with it.
  EXPECT_TRUE(sim.loadWell(file));
  EXPECT_EQ(wellNames(), (Texts{"W1", "W2"}));
  EXPECT_EQ(attached(), (Texts{"3 3 W1", "4 4 W2"}));
}

TEST_F(WellsTest, AnEmptySimulatorRefusesWellsAndGivesEmptyCores) {
  // Configured but never initialised, so there is no grid to work on.
  Simulator empty;
  configure(empty);
  clearCapturedMessages();
  const std::string notReady = "Simulator not ready (call init method first)";

  EXPECT_FALSE(empty.addWell("W1", verticalCore("W1", 0, 0)));
  EXPECT_FALSE(empty.addWellFromFile("W1", dataPath("wells/conditioning_deviated.onw"), ""));
  EXPECT_FALSE(empty.deleteWell("W1"));
  EXPECT_FALSE(empty.loadWell(dataPath("wells/none.dat")));
  // One warning for each of the four calls, and no error beside it.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts(4, notReady));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());

  clearCapturedMessages();
  const Core c = empty.getCoreAt(125.5, 30, 1e30, 1e30);
  // Without a grid the core is named after the world position. On an initialised block the same
  // point gives "Well_at_14-4", from the column.
  EXPECT_EQ(c.getName(), "Well_at_125.5-30");
  EXPECT_EQ(c.getNbSamples(), 0);
  // The old element shows that the output list is emptied even when there is nothing to fill it
  // with. The call still returns true.
  std::vector<Core> cores{Core("stale")};
  EXPECT_TRUE(empty.getGridCores(cores, 1, 1, 10, 10, 1e30, 1e30));
  EXPECT_TRUE(cores.empty());
  EXPECT_EQ(empty.getWellName(1, 1), "");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts(3, notReady));

  clearCapturedMessages();
  ScratchFolder folder;
  // Unlike the calls above, saving reports an error instead of the not-ready warning, and must not
  // leave a list file in the folder.
  EXPECT_FALSE(empty.saveWells(folder.path()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            Texts{"Cannot save wells into folder " + folder.path()});
  EXPECT_TRUE(folderEntries(folder.path()).empty());
}

// ---------------------------------------------------------------- refused wells leave nothing

TEST_F(WellsTest, ADeviatedWellWhosePieceMeetsAnotherWellLeavesNoLinkBehind) {
  // The deviated fixture lies in columns (2, 3), (3, 3), (4, 3): V takes the second one.
  ASSERT_TRUE(addAt("V", 3, 3));
  // A channel keeps its own list of plain pointers to wells, a second place besides the cells
  // where a link could outlive its well.
  Network& network = *A::network(sim);
  network.setChannel(std::make_unique<Channel>(sim.getMeanderCalculator(),
                                               testing_support::straightLine(30, 10, -20)));
  Channel& channel = *network.getChannel();
  // V is put in the channel's list by hand, so the list has a known content before the refusals
  // and something to lose when V is deleted.
  channel.addWell(A::wells(sim).at("V").get());

  const std::string file = dataPath("wells/conditioning_deviated.onw");
  // The same fixture is read once into a core, so both ways of adding meet the same collision.
  Core deviated("D", &A::tracer(sim));
  ASSERT_TRUE(deviated.readWellFile(file));
  // The two ways differ just in the last message, which names the well for a core and the path for
  // a file. The name D is free again for the second round because the first left nothing.
  for (const bool fromFile : {false, true}) {
    clearCapturedMessages();
    EXPECT_FALSE(fromFile ? sim.addWellFromFile("D", file, "") : sim.addWell("D", deviated));
    EXPECT_EQ(
        capturedTextsAt(QX_LEVEL_ERROR),
        (Texts{"There is already a well at 2 2", "Cannot add well " + (fromFile ? file : "D")}));
    // The head's column (2, 3) is free and it is the next one that collides, so a head linked
    // before the collision was found would appear here.
    EXPECT_EQ(attached(), Texts{"3 3 V"});
    EXPECT_EQ(wellNames(), Texts{"V"});
    EXPECT_EQ(channel.getWells(), std::vector<Well*>{A::wells(sim).at("V").get()});
  }

  // Deleting a well takes it out of its column and of the channel's list.
  clearCapturedMessages();
  EXPECT_TRUE(sim.deleteWell("V"));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{"Iteration 0 : Delete well"});
  EXPECT_TRUE(attached().empty());
  // The list holds bare pointers, so an entry left after the delete would point to a destroyed
  // well.
  EXPECT_TRUE(channel.getWells().empty());
  EXPECT_TRUE(A::wells(sim).empty());

  // Alone, the deviated well goes in with its pieces.
  EXPECT_TRUE(sim.addWellFromFile("D", file, ""));
  // Success here also shows that the two refusals did not keep the name or a column occupied.
  EXPECT_EQ(attached(), (Texts{"2 3 D", "3 3 D_1", "4 3 D_2"}));
  clearCapturedMessages();
  EXPECT_FALSE(sim.deleteWell("X"));
  // The delete is journalled before the name is looked up, so even an unknown name leaves this
  // line.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{"Iteration 0 : Delete well"});
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Unknown well X"});
}

TEST_F(WellsTest, WellFilesThatCannotBeReadAreRefusedWithTheReadersReason) {
  ScratchFolder folder;
  const std::string missing = folder.file("missing.onw");
  // Its x of 5000 m lies far past the last column at 240 m, so the file is read correctly and the
  // refusal comes from placing the head.
  const std::string outside = folder.file("outside.onw");
  const std::string las = dataPath("las/example.las");
  // Never created. It is passed with each file, but it matters just for the LAS log, which needs a
  // trajectory from a second file.
  const std::string noTrajectory = folder.file("none.txt");
  // The deviated fixture moved off the block.
  writeFile(outside,
            "X_WELL=5000\nY_WELL=20\nZ_TOP=50\nZ_BOTTOM=30\nFACIES_COLUMN=1\nXS_BOT=2\n"
            "YS_BOT=3\nZS_BOT=4\nAGE_COLUMN=5\n~Ascii\n 2 5000 20 40 5\n 8 5000 20 30 3\n");
  // The whole list of errors is compared in order, so an extra message fails the test as much as
  // an absent one.
  struct Case {
    std::string file;
    Texts errors;
  };
  const std::vector<Case> cases = {
      // The reader gives no reason for a file it cannot open.
      {missing, {"Error when reading well file " + missing}},
      {las,
       {"Error when reading well file " + las + "\nCannot read trajectory file " + noTrajectory}},
      {outside,
       {"Well W head at [5000 20 50]m is not inside the grid!",
        "Unable to load well W from file " + outside}},
  };
  for (const Case& c : cases) {
    clearCapturedMessages();
    EXPECT_FALSE(sim.addWellFromFile("W", c.file, noTrajectory)) << c.file;
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), c.errors) << c.file;
    EXPECT_TRUE(A::wells(sim).empty());
    EXPECT_TRUE(attached().empty());
  }
}

TEST_F(WellsTest, WhatTheOperationsThrowBecomesTheirLastError) {
  // The setup makes each of the four operations able to succeed: W1 is on file but not in the
  // simulator, W2 can be deleted, and the new wells have free names. A failure can then come from
  // the throw alone.
  ScratchFolder folder;
  ASSERT_TRUE(addAt("W1", 3, 3));
  ASSERT_TRUE(sim.saveWell("W1", folder.file("w1.dat")));
  ASSERT_TRUE(sim.deleteWell("W1"));
  ASSERT_TRUE(addAt("W2", 4, 4));
  const std::string file = dataPath("wells/conditioning_deviated.onw");
  struct Case {
    std::string operation;
    std::function<bool()> call;
  };
  const std::vector<Case> cases = {
      {"addWell", [this] { return addAt("W3", 5, 5); }},
      {"addWellFromFile", [&] { return sim.addWellFromFile("W4", file, ""); }},
      {"deleteWell", [this] { return sim.deleteWell("W2"); }},
      {"loadWell", [&] { return sim.loadWell(folder.file("w1.dat")); }},
  };
  for (const Case& c : cases) {
    clearCapturedMessages();
    // The journal line is the first message of each.
    testing_support::throwOnNextMessage() = [] { throw std::string("boom"); };
    // The capture callback throws out of the journal line, through the operation, which turns the
    // string into its last error. The error message that follows is captured normally, so the
    // thrower fires once and must be armed again for each case.
    EXPECT_FALSE(c.call()) << c.operation;
    EXPECT_EQ(sim.getLastError(), "Simulator::" + c.operation + " : boom");
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Simulator::" + c.operation + " : boom"});
    // The journal line comes before any change, so even the interrupted delete keeps W2 and its
    // column.
    EXPECT_EQ(wellNames(), Texts{"W2"});
    EXPECT_EQ(attached(), Texts{"4 4 W2"});
  }
}

// ---------------------------------------------------------------- well files, reports, listing

TEST_F(WellsTest, WellsFromTheOwnFormatAndFromALasLogAreReportedAndListed) {
  A::domain(sim)->depositLayer(3.0, Facies(8), 0);
  ASSERT_TRUE(sim.addWellFromFile("D", dataPath("wells/conditioning_deviated.onw"), ""));
  // The log's values become facies through the user classes.
  UserClassList classes;
  // Facies 2 must stand before facies 8, as setUserClasses refuses the opposite order. The classes
  // are set before the LAS file is added because they are applied while it is read.
  classes.setType(QX_CLASSES_DISCRETE);
  ASSERT_TRUE(classes.addClass(UserClass(2, "5")));
  ASSERT_TRUE(classes.addClass(UserClass(8, "3")));
  ASSERT_TRUE(sim.setUserClasses(classes));
  ASSERT_TRUE(sim.addWellFromFile("EXAMPLE-1", dataPath("las/example.las"),
                                  dataPath("las/example_trajectory.txt")));
  EXPECT_EQ(attached(), (Texts{"2 3 D", "3 3 D_1", "4 3 D_2", "11 21 EXAMPLE-1"}));

  // The report of the well at a column, head or piece; none elsewhere, without a message.
  clearCapturedMessages();
  const Well& las = *A::wells(sim).at("EXAMPLE-1");
  EXPECT_EQ(las.size(), 1u);
  // The point (100, 200) is node (10, 20), which is column (11, 21), so both lookups must give the
  // same report.
  EXPECT_EQ(sim.getWellNameAt(100, 200), las.describe(1));
  EXPECT_EQ(sim.getWellName(11, 21), las.describe(1));
  // getPieces leaves out the head: D itself stands at (2, 3), and its element 0 is the piece at
  // (3, 3).
  EXPECT_EQ(sim.getWellName(3, 3), A::wells(sim).at("D")->getPieces()[0]->describe(1));
  EXPECT_EQ(sim.getWellName(12, 21), "");
  EXPECT_EQ(sim.getWellName(0, 21), "");
  // At 10 m a cell this is column 1e11, beyond the range of an int, so the position has to be
  // checked before it is turned into an index.
  EXPECT_EQ(sim.getWellNameAt(1e12, 200), "");
  EXPECT_TRUE(capturedRecords().empty());

  // One core per well, in name order, rebuilt from the wells.
  std::vector<Core> cores;
  ASSERT_TRUE(sim.getWellCores(cores));
  // Two cores for four occupied columns: the pieces of D are part of its core.
  ASSERT_EQ(cores.size(), 2u);
  EXPECT_EQ(cores[0].getName(), "");
  EXPECT_EQ(cores[1].location(), Point2D(100, 200));
  EXPECT_EQ(cores[1].getNbSamples(), 1);

  clearCapturedMessages();
  // The listing must arrive although the level now lets through errors at most, so it does not
  // pass the level filter. It is one record holding the whole text.
  A::tracer(sim).setLevel(QX_LEVEL_ERROR);
  sim.printWells(1);
  ASSERT_EQ(capturedRecords().size(), 1u);
  EXPECT_EQ(capturedRecords()[0].second, QX_LEVEL_LISTING);
  EXPECT_EQ(capturedRecords()[0].first, readFile(dataPath("simulator/print_wells.txt")));
}

TEST_F(WellsTest, PrintWellsWithoutWellsPrintsNothing) {
  // Neither a simulator without wells nor one without init says anything, not even the not-ready
  // warning that other calls give.
  sim.printWells(1);
  Simulator empty;
  configure(empty);
  empty.printWells(0);
  EXPECT_TRUE(capturedRecords().empty());
}

TEST_F(WellsTest, RefusedUserClassesLeaveNoneAndTheirReason) {
  UserClassList good;
  good.setType(QX_CLASSES_DISCRETE);
  ASSERT_TRUE(good.addClass(UserClass(2, "5")));
  // A valid list is set first, so the later count of 0 shows that a refusal clears the previous
  // classes instead of keeping them.
  ASSERT_TRUE(sim.setUserClasses(good));
  EXPECT_EQ(A::userClasses(sim).getNbClasses(), 1);

  UserClassList reversed;
  reversed.setType(QX_CLASSES_DISCRETE);
  ASSERT_TRUE(reversed.addClass(UserClass(8, "3")));
  // addClass accepts the wrong order; the order is checked when the list is given to the
  // simulator.
  ASSERT_TRUE(reversed.addClass(UserClass(2, "5")));
  clearCapturedMessages();
  EXPECT_FALSE(sim.setUserClasses(reversed));
  EXPECT_EQ(sim.getLastError(), "Your classes must be ordered in decreasing grain size");
  EXPECT_EQ(A::userClasses(sim).getNbClasses(), 0);
  EXPECT_EQ(A::userClasses(sim).getType(), QX_CLASSES_UNDEFINED);
  // The reason is found through getLastError alone, as no message is sent.
  EXPECT_TRUE(capturedRecords().empty());
}

// ---------------------------------------------------------------- cores of the block

TEST_F(WellsTest, CoresAtACellAtAPointAndOverRangesOfColumns) {
  A::domain(sim)->depositLayer(2.0, Facies(8), 0);

  // Columns count from 1, so 0 is just outside. The caller still gets a core with its name but
  // without samples.
  Core c = sim.getCore(0, 5, 1e30, 1e30);
  EXPECT_EQ(c.getName(), "Well_at_0-5");
  EXPECT_EQ(c.getNbSamples(), 0);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"Core indices [0;5] out of range [25;25]", "Cannot retrieve the core"}));

  // (125.5, 30) is nearest node (13, 3), column (14, 4).
  clearCapturedMessages();
  const Core byCell = sim.getCore(14, 4, 1e30, 1e30);
  // Stops the test if the core is empty, since two empty cores would compare equal below and prove
  // nothing.
  ASSERT_GT(byCell.getNbSamples(), 0);
  const Core byPoint = sim.getCoreAt(125.5, 30, 1e30, 1e30);
  EXPECT_EQ(byPoint.getName(), "Well_at_14-4");
  EXPECT_EQ(byPoint.toString(), byCell.toString());
  EXPECT_TRUE(capturedRecords().empty());
  // -100 m is node -10, which is column -9. The index is not clamped to the edge, so the point is
  // refused.
  const Core outside = sim.getCoreAt(-100, 30, 1e30, 1e30);
  EXPECT_EQ(outside.getName(), "Well_at_-9-4");
  EXPECT_EQ(outside.getNbSamples(), 0);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"Core indices [-9;4] out of range [25;25]", "Cannot retrieve the core"}));

  // Consecutive ranges share no column: each limit is excluded.
  auto names = [](const std::vector<Core>& cores) {
    Texts v;
    for (const Core& k : cores) v.push_back(k.getName());
    return v;
  };
  auto columns = [](int first, int limit) {
    Texts v;
    for (int i = first; i < limit; ++i) v.push_back("Well_at_" + std::to_string(i) + "-1");
    return v;
  };
  std::vector<Core> cores;
  // Columns 1 to 10 of row 1, ten cores. The next call starts at 11 and replaces the list rather
  // than adding to it.
  ASSERT_TRUE(sim.getGridCores(cores, 1, 1, 11, 2, 1e30, 1e30));
  EXPECT_EQ(names(cores), columns(1, 11));
  ASSERT_TRUE(sim.getGridCores(cores, 11, 1, 21, 2, 1e30, 1e30));
  EXPECT_EQ(names(cores), columns(11, 21));

  // The widest bounds: every column, rows fastest, the last column and row included.
  int progressCalls = 0;
  // The callback has no captures, so it reaches the counter through a static pointer. The pointer
  // is assigned in a separate statement because a static initialiser runs once, and a repeated run
  // of the test would otherwise write to the counter of the first.
  static int* calls = nullptr;
  calls = &progressCalls;
  A::tracer(sim).setProgressCallback([](int n) {
    *calls += n;
    return false;
  });
  // The bounds have to be cut to 1 to 25 before any loop or size is computed from them, as the
  // width of this range does not fit an int.
  ASSERT_TRUE(
      sim.getGridCores(cores, -2147483647, -2147483647, 2147483647, 2147483647, 1e30, 1e30));
  ASSERT_EQ(cores.size(), 625u);
  EXPECT_EQ(cores.front().getName(), "Well_at_1-1");
  EXPECT_EQ(cores[1].getName(), "Well_at_1-2");
  EXPECT_EQ(cores.back().getName(), "Well_at_25-25");
  EXPECT_EQ(cores.back().toString(), sim.getCore(25, 25, 1e30, 1e30).toString());
  EXPECT_EQ(progressCalls, 25);  // once per column; its answer is not used

  // Ranges beside the block, or empty ones, give no core.
  ASSERT_TRUE(sim.getGridCores(cores, 26, 1, 2147483647, 2147483647, 1e30, 1e30));
  EXPECT_TRUE(cores.empty());
  // The smallest int, written as a difference because 2147483648 is not an int literal.
  // Subtracting 1 from this limit to make it inclusive would overflow.
  ASSERT_TRUE(sim.getGridCores(cores, 1, 1, -2147483647 - 1, 5, 1e30, 1e30));
  EXPECT_TRUE(cores.empty());
}

// ---------------------------------------------------------------- binary well files

TEST_F(WellsTest, SaveWellOfAnUnknownNameOrAFailedWriteKeepsTheOldFile) {
  ScratchFolder folder;
  const std::string file = folder.file("old.dat");
  // A known content, so that a partial overwrite or a truncation of the old file would show.
  const std::string old(4096, 'x');
  writeFile(file, old);
  ASSERT_TRUE(addAt("W1", 3, 3));

  clearCapturedMessages();
  EXPECT_FALSE(sim.saveWell("W9", file));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Unknown well W9"});
  EXPECT_EQ(readFile(file), old);

  // The file size limit stops the temporary file after 20 bytes, as a full device would.
  clearCapturedMessages();
  bool saved = false;
  {
    // The limit holds until the end of this inner block, so the checks and the later saves run
    // without it. The result is kept in a variable declared outside for that reason.
    const testing_support::FileSizeLimit limit(20);
    saved = sim.saveWell("W1", file);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Cannot save well W1 into file " + file});
  EXPECT_EQ(readFile(file), old);
  // The record is written beside the old file and takes its place once complete. After a failure
  // the temporary file must be gone too.
  EXPECT_EQ(folderEntries(folder.path()), Texts{"old.dat"});

  // A folder that does not exist.
  clearCapturedMessages();
  const std::string nowhere = folder.file("no/such.dat");
  EXPECT_FALSE(sim.saveWell("W1", nowhere));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR), Texts{"Cannot save well W1 into file " + nowhere});

  ASSERT_TRUE(sim.saveWell("W1", file));
  EXPECT_NE(readFile(file), old);
}

TEST_F(WellsTest, BinaryWellFilesThatCannotBeLoadedAreRefused) {
  ScratchFolder folder;
  ASSERT_TRUE(addAt("W1", 3, 3));
  const std::string good = folder.file("w1.dat");
  ASSERT_TRUE(sim.saveWell("W1", good));
  const std::string record = readFile(good);
  const std::string cut = folder.file("cut.dat");
  // Half a record opens like a good file and runs out while being read, which is a different
  // refusal from a file that cannot be opened.
  writeFile(cut, record.substr(0, record.size() / 2));
  const std::string missing = folder.file("missing.dat");

  struct Case {
    std::string file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {missing, "Cannot open well from binary file " + missing},
      {cut, "Binary well file " + cut + " format not correct"},
      {good, "Well W1 already added"},
  };
  for (const Case& c : cases) {
    clearCapturedMessages();
    EXPECT_FALSE(sim.loadWell(c.file)) << c.file;
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO), Texts{"Iteration 0 : Load well"});
    // Reading a damaged record may give more detailed errors first, so just the last one is
    // compared.
    const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), c.error);
    EXPECT_EQ(wellNames(), Texts{"W1"});
  }

  // A well whose column is taken by another.
  ASSERT_TRUE(sim.deleteWell("W1"));
  ASSERT_TRUE(addAt("W2", 3, 3));
  clearCapturedMessages();
  EXPECT_FALSE(sim.loadWell(good));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"There is already a well at 2 2", "Cannot add well " + good}));
  EXPECT_EQ(attached(), Texts{"3 3 W2"});
}

// ---------------------------------------------------------------- the wells folder

TEST_F(WellsTest, TheWellsFolderSavesAndLoadsBackByteForByte) {
  ScratchFolder folder;
  // B is added before A, so the list and the journal below show name order and not the order of
  // adding.
  ASSERT_TRUE(addAt("B", 4, 4));
  ASSERT_TRUE(sim.addWellFromFile("A", dataPath("wells/conditioning_deviated.onw"), ""));
  clearCapturedMessages();
  ASSERT_TRUE(sim.saveWells(folder.path()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            (Texts{"Iteration 0 : Save wells", "Iteration 0 : Save well A",
                   "Iteration 0 : Save well B"}));
  // The count comes first and the entries are numbered from 1. The pieces of A get no entry or
  // file of their own.
  EXPECT_EQ(readFile(folder.file("wells.txt")), "NB_WELLS=2\nWELL_1=A\nWELL_2=B\n");
  EXPECT_EQ(folderEntries(folder.path()), (Texts{"A.dat", "B.dat", "wells.txt"}));

  Simulator fresh;
  configure(fresh);
  ASSERT_EQ(fresh.init(false), QX_SIM_OK);
  ASSERT_TRUE(fresh.loadWells(folder.path()));
  ASSERT_EQ(A::wells(fresh).size(), 2u);
  for (const char* name : {"A", "B"})
    EXPECT_EQ(A::wells(fresh).at(name)->describe(1), A::wells(sim).at(name)->describe(1));
  // The pieces come back from A.dat with their head, two besides the head itself.
  EXPECT_EQ(A::wells(fresh).at("A")->getPieces().size(), 2u);

  ScratchFolder again;
  // Saving the loaded wells again and comparing bytes also covers stored values that the report
  // does not print.
  ASSERT_TRUE(fresh.saveWells(again.path()));
  for (const char* file : {"wells.txt", "A.dat", "B.dat"})
    EXPECT_EQ(readFile(again.file(file)), readFile(folder.file(file))) << file;
}

TEST_F(WellsTest, ListsWithoutWellsWithoutCountOrMissingLoadAsTheyShould) {
  ScratchFolder folder;
  // An empty set still writes its list, so the folder can be loaded again.
  ASSERT_TRUE(sim.saveWells(folder.path()));
  EXPECT_EQ(readFile(folder.file("wells.txt")), "NB_WELLS=0\n");
  EXPECT_TRUE(sim.loadWells(folder.path()));

  writeFile(folder.file("wells.txt"), "WELL_1=A\n");
  // A list without NB_WELLS counts as zero wells: WELL_1 is not looked at, and the load succeeds
  // although there is no A.dat.
  EXPECT_TRUE(sim.loadWells(folder.path()));
  ScratchFolder none;
  EXPECT_FALSE(sim.loadWells(none.path()));
  // A count above the names listed stops at the first missing one.
  writeFile(folder.file("wells.txt"), "NB_WELLS=3\n");
  EXPECT_FALSE(sim.loadWells(folder.path()));
  EXPECT_TRUE(A::wells(sim).empty());
}

TEST_F(WellsTest, WellNamesBecomeSafeFileNamesAndLoadBackWhole) {
  // Separators, spaces, and dots before a separator or at the end become "_", while "well-2.A"
  // keeps its dot. A name that needs no change keeps its stem, so "Well A" yields to "Well_A" and
  // gets "_2" though it sorts first. "a\b" finds "a_b" taken by "a b" and "a_b_2" by a well of
  // that name, and ends as "a_b_3". Stems that differ in case alone also clash, hence "w1_2"
  // beside "W1".
  struct Case {
    std::string name;
    std::string file;  // the stem listed in "wells.txt"
  };
  // In name order, as the list gives them.
  const std::vector<Case> cases = {
      {"../up", ".__up"},   {"15/9-F-11 A", "15_9-F-11_A"},
      {"W1", "W1"},         {"Well A", "Well_A_2"},
      {"Well_A", "Well_A"}, {"a b", "a_b"},
      {"a\\b", "a_b_3"},    {"a_b_2", "a_b_2"},
      {"w1", "w1_2"},       {"well-2.A", "well-2.A"},
      {"x.", "x_"},
  };
  int k = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(addAt(c.name, 2 + k % 20, 2 + k / 20)) << c.name;
    ++k;
  }
  ScratchFolder scratch;
  // The wells go one level below the scratch folder, so a file written through "../up" would land
  // in the scratch folder and be seen there.
  const std::string folder = scratch.file("wells");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.saveWells(folder));

  std::string list = "NB_WELLS=" + std::to_string(cases.size()) + "\n";
  Texts files{"wells.txt"};
  for (std::size_t n = 0; n < cases.size(); ++n) {
    // The list holds the stems and not the well names.
    list += "WELL_" + std::to_string(n + 1) + "=" + cases[n].file + "\n";
    files.push_back(cases[n].file + ".dat");
  }
  EXPECT_EQ(readFile(folder + "/wells.txt"), list);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(folderEntries(folder), files);
  EXPECT_EQ(folderEntries(scratch.path()), Texts{"wells"});

  Simulator fresh;
  configure(fresh);
  ASSERT_EQ(fresh.init(false), QX_SIM_OK);
  ASSERT_TRUE(fresh.loadWells(folder));
  Texts loaded;
  for (const auto& entry : A::wells(fresh)) loaded.push_back(entry.first);
  // The names come back whole, with their slashes and spaces, so they are read from the binary
  // files and not rebuilt from the stems.
  EXPECT_EQ(loaded, wellNames());
}

TEST_F(WellsTest, AListThatNamesFilesOutsideTheFolderIsRefused) {
  ScratchFolder scratch;
  const std::string folder = scratch.file("wells");
  fs::create_directories(folder + "/a");
  // Readable well files where the unsafe names lead: none may be opened.
  ASSERT_TRUE(addAt("W1", 3, 3));
  // "../x" leads to this file and "a/b" to the next one. W1 is then deleted, so a load through
  // either name would succeed and be noticed.
  ASSERT_TRUE(sim.saveWell("W1", scratch.file("x.dat")));
  ASSERT_TRUE(sim.saveWell("W1", folder + "/a/b.dat"));
  ASSERT_TRUE(sim.deleteWell("W1"));

  for (const std::string name : {"../x", "a/b", "a\\b", ".."}) {
    writeFile(folder + "/wells.txt", "NB_WELLS=1\nWELL_1=" + name + "\n");
    clearCapturedMessages();
    EXPECT_FALSE(sim.loadWells(folder)) << name;
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
              Texts{"Well file name " + name + " in " + folder + "/wells.txt is not a file name"});
    // Loading a well file journals a line first, so an empty info list means the name was refused
    // before its file was touched.
    EXPECT_TRUE(capturedTextsAt(QX_LEVEL_INFO).empty()) << "no load was tried";
    EXPECT_TRUE(A::wells(sim).empty());
  }
}
