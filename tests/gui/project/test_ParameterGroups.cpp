// The parameter groups and their journal sections: a golden journal, a journal read back
// into a fresh parameter table, the older layouts each group recognises, and bad input.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "JournalTestSupport.h"
#include "gui/project/DescriptionJournal.h"
#include "gui/project/ZCutParams.h"
#include "kernel/foundations/Constants.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/random/TimeProcess.h"

namespace {

using journal_test::dataFile;
using journal_test::JournalGroups;
using journal_test::JournalTest;
using journal_test::readFile;
using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using testing_support::capturedTexts;
using testing_support::clearCapturedMessages;

// Adds nothing to the shared fixture. It only gives these tests a suite name of their own, while
// file(), journalOf(), parameters() and useFreshSimulator() come from the base.
class ParameterGroupsTest : public JournalTest {};

// Distinctive values in every group; reals that six digits do not hold among them. The laws
// keep the fields they do not use (a journal holds only those in use).
void fill(JournalGroups& g, bool fluvial) {
  // Every test that needs a populated journal starts here. The values are deliberately far from
  // plain defaults, so a field dropped by a reader or a writer shows up when journals or parameter
  // tables are compared.
  g.simulation._seed = 424242;
  g.domain._systemType = fluvial ? "Fluvial" : "Turbidite";
  // Eight significant digits: written with six, this would come back as 512346 and the exact
  // comparison after the read would fail.
  g.domain._locationX = 512345.67;
  g.domain._locationY = -1234.5;
  g.domain._dx = 10.0;
  g.domain._dy = 20.0;
  // Not a multiple of the 10 m lag on purpose. The section stores node counts, so 1005 / 10 =
  // 100.5 lags rounds to 101, which makes 102 nodes and a length of 1010 when read back.
  g.domain._length = 1005.0;
  g.domain._width = 500.0;
  g.domain._rotation = 12.5;
  g.domain._elevation = 100.25;
  g.domain._flatteningFile = "flat surface.tgx";
  g.surface._type = 2;
  g.surface._option = 2;
  // The facies follows the system type, 12 for fluvial and 13 for turbidite, and the draping
  // facies at the end uses the same pair.
  g.surface._fillingFacies = fluvial ? 12 : 13;
  g.surface._constantElevation = 3.5;
  g.surface._surfaceFile = "topo.tgx";
  g.wells.well_files = {"well A.onw", "w2.las"};
  // The count and the list of names are separate fields, so a caller that changes one has to set
  // the other as well.
  g.wells.n_wells = 2;
  g.wells.user_classes.setType(QX_CLASSES_DISCRETE);
  for (int i = 0; i < 2; ++i) {
    UserClass c(static_cast<std::uint8_t>(i == 0 ? 0xa1 : 0x38), i == 0 ? "S" : "C");
    c.setName(i == 0 ? "sand" : "clay");
    c.setColor(ColorRGB(i == 0 ? 1.0 : 0.25, 0.5, 0.75));
    c.setMaster(i == 0);
    c.setFixedValue(i == 1);
    // A fatal assertion leaves only this function. If a class were refused, the later groups would
    // keep their previous values and the calling test would still go on, with the failure
    // recorded.
    ASSERT_TRUE(g.wells.user_classes.addClass(c));
  }
  g.wells.relax = 27.5;
  g.wells.closure_on = true;
  g.wells.stop_honored = true;
  g.wells.closure_limit = 0.15;
  g.network._tossFromPoint = true;
  g.network._tossX = 100.0;
  g.network._tossY = 250.5;
  g.network._width = 35.5;
  g.network._maxDepth = 3.25;
  g.network._wavelength = 440.0;
  g.network._scale._type = 1;
  g.network._scale._min = 90.0;
  g.network._scale._max = 110.0;
  g.network._margin = 8.0;
  g.network._flowDirection = 90.0;
  g.network._slope = 0.0015;
  g.erodibility._mode = 2;
  g.erodibility._coefficient = 1.2345678e-5;
  g.erodibility._offset = 0.5;
  g.erodibility._file = "emap rel.tgx";
  g.avulsion._leveeBreachOverbank = true;
  g.avulsion._noSplay = false;
  // For these time laws type 1 goes with a period and type 2 with a Poisson mean. The field that
  // the chosen type does not use is left alone.
  g.avulsion._local._type = 1;
  g.avulsion._local._period = 150;
  g.avulsion._regional._type = 2;
  g.avulsion._regional._poissonMean = 2000;
  g.avulsion._probability1 = 0.3;
  g.avulsion._probability2 = 0.05;
  g.profile._elevation = -2.5;
  g.profile._changes._type = 1;
  g.profile._changes._period = 500;
  g.profile._variation._type = 2;
  g.profile._variation._normalMean = 0.1;
  g.profile._variation._normalStdev = 0.05;
  g.grainsize._quickInitialConcentration = true;
  g.grainsize._rouseThreshold = 0.15;
  g.grainsize._variable = true;
  g.grainsize._proxy = false;
  g.grainsize._optimized = true;
  g.grainsize._minClass = 3;
  g.grainsize._maxClass = 12;
  g.grainsize._alpha = 1.5;
  g.sediment._concentration = 0.0125;
  // Fifteen classes whose shares add up to 100: 2 + 3 + 6 + 13 + 27 + 26 + 10 + 8 + 5, with zeros
  // at both ends.
  g.sediment._volumes = {0, 0, 0, 0, 2, 3, 6, 13, 27, 26, 10, 8, 5, 0, 0};
  g.massBalance._active = true;
  g.massBalance._coefficient = 0.35;
  g.aggradation._type = 2;
  g.aggradation._decrease = 250.0;
  g.aggradation._leveeWidth = 2.5;
  g.aggradation._randomize = true;
  g.aggradation._occurrence._type = 2;
  g.aggradation._occurrence._poissonMean = 40;
  g.aggradation._thickness._type = 3;
  g.aggradation._thickness._lognormalMean = 0.2;
  g.aggradation._thickness._lognormalStdev = 0.1;
  g.aggradation._wetland = 15.0;
  g.aggradation._intensity = 0.8;
  g.aggradation._drapingFacies = fluvial ? 12 : 13;
}

// The sequences change a few values.
void nextSequence(JournalGroups& g, int k) {
  // The seed accumulates while the other values are set outright. Calls with k = 1, 2 and 3 in
  // turn give 425242, 427242 and 430242, whereas a single call with k = 2 gives 426242.
  g.simulation._seed += 1000 * k;
  // The first sequence uses type 0 and later ones type 1, so the blocks cover both. The period set
  // on the next line is 1400 for k = 2 and 2100 for k = 3.
  g.avulsion._regional._type = k == 1 ? 0 : 1;
  g.avulsion._regional._period = 700 * k;
  g.aggradation._intensity = 0.8 + 0.1 * k;
  // On for even k only, so consecutive sequences differ in this flag too.
  g.wells.closure_on = k % 2 == 0;
}

// Compares whole files byte for byte: an initial block, two sequences from one writer and a third
// from another. A change in spacing, labels or number format therefore fails here even when the
// journal can still be read.
TEST_F(ParameterGroupsTest, GoldenJournal) {
  JournalGroups g;
  fill(g, true);
  const std::string path = file("golden.jnl").string();
  JournalWriter journal(path);
  ASSERT_FALSE(journal_test::writeInitialBlock(journal, g));
  for (int k = 1; k <= 2; ++k) {
    nextSequence(g, k);
    // The iteration counts are 150 and 250, distinct from each other and from the 10 of the last
    // block.
    ASSERT_FALSE(journal_test::appendSequence(journal, g, 100 * k + 50));
  }
  // Alignment is state of the writer, not of the file. Starting again with a new object on the
  // same path puts right-aligned values into the golden text after blocks whose writer had already
  // passed an integer.
  JournalWriter fresh(path);  // a writer that has not written an integer yet
  nextSequence(g, 3);
  ASSERT_FALSE(journal_test::appendSequence(fresh, g, 10));
  EXPECT_EQ(readFile(path), readFile(dataFile("golden.jnl")));
}

// Every keyword of the table, reals bit for bit, through the table's own file.
std::string keywordValues(iParameters* p, const std::string& path) {
  // A fatal assertion cannot be used in a function that returns a value, so a failed save is only
  // recorded and the file is read regardless.
  EXPECT_TRUE(p->saveParameters(path));
  return readFile(path);
}

// Two routes to the same table are compared. First the groups are written straight to the
// parameters and the table is saved; then a new simulator is fed only from the journal and its
// table must save to the same text. This runs once for each system type.
TEST_F(ParameterGroupsTest, AJournalReadBackGivesTheSameParameters) {
  for (const bool fluvial : {true, false}) {
    SCOPED_TRACE(fluvial ? "fluvial" : "turbidite");
    useFreshSimulator();
    // Has to come before the groups are applied, because a change of system type resets parameters
    // to the defaults of the new type and would wipe what was already written.
    if (!fluvial) parameters()->setTurbidite();
    JournalGroups g;
    fill(g, fluvial);
    g.toParameters(true);
    const std::string path = file("journal.jnl").string();
    JournalWriter journal(path);
    ASSERT_FALSE(journal_test::writeInitialBlock(journal, g));
    // With k = 2 the seed becomes 426242 and the regional period 1400, so the sequence block
    // differs from the initial one and has to be read for the tables to agree.
    nextSequence(g, 2);
    g.toParameters(false);
    ASSERT_FALSE(journal_test::appendSequence(journal, g, 120));
    const std::string expected = keywordValues(parameters(), file("a.par").string());
    // The label must be present in a fluvial journal and absent from a turbidite one; comparing
    // with the flag checks both directions in one line.
    EXPECT_EQ(readFile(path).find("Peatland proportion (%)") != std::string::npos, fluvial);

    // The second half needs a new table. Values left over from the first half would hide an entry
    // that the journal fails to carry.
    useFreshSimulator();
    InputJournalFile in(path);
    ASSERT_FALSE(in.open());
    // The system type resets the defaults: the later groups start from those of the type.
    SimuParamParams simulation;
    DomainParams domain;
    // The readers return true on failure, and || stops at the first one. The order is that of the
    // file, since each reader takes up where the one before it stopped.
    ASSERT_FALSE(simulation.fromJournal(in) || domain.fromJournal(in, true));
    JournalGroups read;
    read.simulation = simulation;
    read.domain = domain;
    ASSERT_FALSE(read.fromJournalAfterDomain(in, true));
    read.toParameters(true);
    bool more = false;
    // The flag that announces a further sequence is read by the caller. The group reader expects
    // to stand on the line after it.
    ASSERT_FALSE(in.readBool(more));
    ASSERT_TRUE(more);
    // Starts as a copy of the initial block because a sequence block has no Domain section. What
    // the block does not mention has to hold over from before.
    JournalGroups sequence = read;
    ASSERT_FALSE(sequence.fromJournal(in, false));
    int iterations = 0;
    // The number of iterations closes the block, after the last group, and is likewise left to the
    // caller.
    ASSERT_FALSE(in.readInt(iterations));
    EXPECT_EQ(iterations, 120);
    sequence.toParameters(false);
    EXPECT_EQ(keywordValues(parameters(), file("b.par").string()), expected);
    EXPECT_EQ(parameters()->getReal(ondal::key::DOMAIN_OX), 512345.67);
    EXPECT_EQ(read.domain._flatteningFile, "flat surface.tgx");
    EXPECT_EQ(read.erodibility._file, "emap rel.tgx");
    EXPECT_EQ(read.wells.well_files, g.wells.well_files);
    ASSERT_EQ(read.wells.user_classes.getNbClasses(), 2);
    EXPECT_EQ(read.wells.user_classes.classAt(1).getName(), "clay");
    EXPECT_EQ(read.wells.user_classes.classAt(1).getFacies(), 0x38);
    EXPECT_EQ(read.wells.user_classes.classAt(0).getIndex(), 0);
    EXPECT_EQ(capturedTexts(), std::vector<std::string>{});
  }
}

// Follows one length through the node count and back, then the limits of the integer conversions,
// then the reset that comes with a system type read from a journal.
TEST_F(ParameterGroupsTest, DomainNodeCountsAndSystemTypes) {
  DomainParams domain;
  domain._dx = 10.0;
  domain._length = 1005.0;
  domain.toParameters(false);
  EXPECT_NE(parameters()->getInt(ondal::key::DOMAIN_NX), 102) << "nothing is written without apply";
  domain.toParameters(true);
  EXPECT_EQ(parameters()->getInt(ondal::key::DOMAIN_NX), 102);
  DomainParams back;
  back.fromParameters();
  EXPECT_EQ(back._length, 1010.0);
  EXPECT_EQ(domain.toGridParams().getNx(), 102);
  // No int holds these counts: the undefined int, never an undefined conversion.
  for (const auto& [extent, lag] : std::vector<std::pair<double, double>>{
           {1e30, 10.0}, {1000.0, 0.0}, {1000.0, 1e30}, {1e12, 1e-3}, {-1e12, 1e-3}}) {
    // 1000 over 0 is infinite and 1e12 over 1e-3 is 1e15, far beyond 2147483647. Converting such a
    // value to int is undefined behaviour in C++, so the range has to be tested before the cast.
    EXPECT_EQ(ondal::nodeCountFor(extent, lag), QX_UNDEF_INT) << extent << " / " << lag;
  }
  // -15 / 10 = -1.5 rounds to -2, and adding one node gives -1. Rounding halves upwards would give
  // 0 instead.
  EXPECT_EQ(ondal::nodeCountFor(-15.0, 10.0), -1) << "halves away from zero";
  // The largest int is itself refused as a count, so an ordinary result cannot be mistaken for the
  // undefined marker.
  EXPECT_EQ(ondal::roundedOrUndefined(2147483647.0), QX_UNDEF_INT);
  // Truncation drops the fraction towards zero; rounding would have given -4.
  EXPECT_EQ(ondal::truncatedOrUndefined(-3.7), -3);

  const std::string section =
      "Turbidite      # Simulation / System Type\n"
      "0              # Domain / Origin / X (m)\n0 # Y\n101 # NX\n51 # NY\n10 # DX\n10 # DY\n"
      "0 # Grid Direction (degrees)\nnone # Flattening Surface File\n0 # Z\n";
  // Moved off its default first, otherwise the reset caused by the system type could not be seen.
  parameters()->setReal(ondal::key::CHNL_MARGIN, 33.0);
  DomainParams turbidite;
  // Reading the section already changes the parameter table: the system type takes effect and the
  // margin is reset, although toParameters is never called on this group.
  EXPECT_FALSE(turbidite.fromJournal(journalOf(section), true));
  EXPECT_TRUE(parameters()->isTurbidite());
  EXPECT_EQ(parameters()->getReal(ondal::key::CHNL_MARGIN),
            parameters()->getDefaultReal(ondal::key::CHNL_MARGIN));
  // 101 nodes at a lag of 10 are 100 intervals, so 1000.
  EXPECT_EQ(turbidite._length, 1000.0);
  EXPECT_EQ(turbidite._flatteningFile, "");

  std::string lobe = section;
  // Nine characters replace nine, so the rest of the section stays as it was and only the type
  // word is different.
  lobe.replace(0, 9, "Lobe     ");
  DomainParams refused;
  clearCapturedMessages();
  EXPECT_TRUE(refused.fromJournal(journalOf(lobe), true));
  EXPECT_EQ(capturedTexts(), std::vector<std::string>{
                                 "##  ERROR  ## : Cannot open old Ondal projects were version is "
                                 "less than v5.00\n"});
  EXPECT_FALSE(refused.fromJournal(journalOf(lobe), false)) << "a disabled reader reads nothing";
}

// The groups treat a missing entry in different ways: Domain and Avulsion keep the value they
// hold, while Aggradation overwrites it with a default. Each case presets the field so that the
// two can be told apart.
TEST_F(ParameterGroupsTest, OlderLayouts) {
  {  // Domain without the flattening entry.
    InputJournalFile& in = journalOf(readFile(dataFile("domain_before_8_3.jnl")));
    DomainParams domain;
    domain._flatteningFile = "kept.tgx";
    // The captured texts are compared as a whole list, so messages from earlier steps have to be
    // cleared first.
    clearCapturedMessages();
    EXPECT_FALSE(domain.fromJournal(in, true));
    EXPECT_EQ(domain._elevation, 105.5);
    EXPECT_EQ(domain._flatteningFile, "kept.tgx");
    EXPECT_EQ(capturedTexts(),
              std::vector<std::string>{"#  WARNING  # : Old journal detected < 8.3\n"});
  }
  {  // Channel without the variable scale.
    InputJournalFile& in = journalOf(readFile(dataFile("channel_before_5_701.jnl")));
    NetworkParams network;
    clearCapturedMessages();
    // The read succeeds even though an error text is captured: the scale law is not recognised,
    // and the section is then taken as the older layout, with a warning of its own.
    EXPECT_FALSE(network.fromJournal(in));
    EXPECT_EQ(network._margin, 12.0);
    EXPECT_EQ(network._flowDirection, 95.0);
    EXPECT_EQ(network._slope, 0.002);
    EXPECT_EQ(network._wavelength, 400.0);
    EXPECT_EQ(capturedTexts(),
              (std::vector<std::string>{
                  "##  ERROR  ## : Unknown distribution option in input journal\n",
                  "#  WARNING  # : Old journal detected < 5.701. Domain margin is set to default "
                  "value\n"}));
  }
  {  // Avulsions without the no-splay entry.
    InputJournalFile& in = journalOf(readFile(dataFile("avulsion_before_no_splay.jnl")));
    AvulsionParams avulsion;
    avulsion._noSplay = true;
    EXPECT_FALSE(avulsion.fromJournal(in));
    EXPECT_EQ(avulsion._probability1, 0.3);
    EXPECT_EQ(avulsion._probability2, 0.05);
    EXPECT_TRUE(avulsion._noSplay);
    EXPECT_EQ(avulsion._local._type, 1);
    EXPECT_EQ(avulsion._local._period, 150);
  }
  {  // Aggradation without the draping facies, followed by a sequence block.
    InputJournalFile& in = journalOf(readFile(dataFile("aggradation_before_5_906.jnl")));
    AggradationParams aggradation;
    aggradation._drapingFacies = 12;
    clearCapturedMessages();
    EXPECT_FALSE(aggradation.fromJournal(in, "", true));
    // The preset 12 is replaced, so a caller that wants a valid facies for its system type cannot
    // rely on the value it had before the read.
    EXPECT_EQ(aggradation._drapingFacies, 0);
    EXPECT_EQ(aggradation._wetland, 20.0);
    EXPECT_EQ(capturedTexts(), std::vector<std::string>{
                                   "#  WARNING  # : Old journal detected < 5.906. Draping facies "
                                   "is set to default value\n"});
    bool more = false;
    EXPECT_FALSE(in.readBool(more)) << "the next block's first line is still there";
    EXPECT_TRUE(more);
  }
  {  // Wells without the stop line.
    InputJournalFile& in = journalOf(readFile(dataFile("wells_before_stop.jnl")));
    WellsParams wells;
    EXPECT_FALSE(wells.fromJournal(in, true));
    EXPECT_EQ(wells.well_files, std::vector<wxString>{"old well.onw"});
    EXPECT_EQ(wells.closure_limit, 0.2);
    EXPECT_FALSE(wells.stop_honored);
    int next = 0;
    // The value after the section is read as a marker. Getting 77 shows that looking for the
    // absent stop line did not use up what follows it.
    EXPECT_FALSE(in.readInt(next));
    EXPECT_EQ(next, 77);
  }
}

TEST_F(ParameterGroupsTest, AJournalWithoutGrainSizeSedimentAndMassBalance) {
  InputJournalFile in(dataFile("journal_before_grainsize.jnl").string());
  ASSERT_FALSE(in.open());
  // An untouched set of groups for comparison: sections absent from the journal must leave the
  // constructed values as they are and must not fail the read.
  JournalGroups defaults;
  JournalGroups g;
  ASSERT_FALSE(g.fromJournal(in, true));
  EXPECT_TRUE(parameters()->isTurbidite());
  EXPECT_EQ(g.grainsize._rouseThreshold, defaults.grainsize._rouseThreshold);
  EXPECT_EQ(g.sediment._volumes, defaults.sediment._volumes);
  EXPECT_EQ(g.massBalance._active, defaults.massBalance._active);
  // The same old word means different things in two sections: type 3 here, but filling facies 10
  // in the Surface group.
  EXPECT_EQ(g.aggradation._type, 3) << "channelfill is ghost migration";
  EXPECT_EQ(g.aggradation._drapingFacies, 13);
  EXPECT_EQ(g.surface._fillingFacies, 10) << "channelfill is the hemipelagic plug";

  JournalWriter journal(file("again.jnl").string());
  // The writer has to be initiated and opened before a section is written, and || skips the
  // opening when the first step fails. Closing comes before the file is read, so that the text is
  // complete.
  ASSERT_FALSE(journal.initiate() || journal.open());
  // Writing the groups again produces the present names, so the old word is accepted on input but
  // not reproduced.
  g.surface.toJournal(journal);
  g.aggradation.toJournal(journal);
  ASSERT_FALSE(journal.close());
  const std::string again = readFile(file("again.jnl"));
  EXPECT_NE(again.find("hemipelagicplug # Surface / Filling Facies\n"), std::string::npos) << again;
  // A writer that has written no integer yet aligns its values right.
  EXPECT_NE(again.find(" ghostmigration # Aggradation / Type\n"), std::string::npos) << again;
}

TEST_F(ParameterGroupsTest, TheSurfaceGroupWritesTheUpperLimitTypeItWasGivenBack) {
  struct Case {
    int held;    // ZUL_TYPE when the group is filled from the parameters
    int type;    // the surface type then set on the group (0 none, 1 constant, 2 file)
    int option;  // and its option (0 exceed)
    // ZUL_TYPE as it stands in the table after the group has been written.
    int written;
  };
  // Example: a held 2 stays 2 even when the surface chosen to exceed is a constant one, but with
  // option 2 or 3 the surface is no limit and 0 is written.
  const Case cases[] = {
      {0, 0, 0, 0},                              // no surface, no upper limit: the default stays
      {1, 0, 0, 1}, {2, 0, 0, 2}, {2, 1, 0, 2},  // a limit type stays as it was
      {0, 1, 0, 1}, {0, 2, 0, 1},                // a surface chosen to exceed
      {1, 1, 2, 0}, {2, 2, 3, 0},                // a surface that is no upper limit
      {3, 0, 0, 0}, {3, 1, 0, 1},                // 3 is the erodibility group's to write
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " " << c.type << " " << c.option);
    // Must be set before fromParameters, which is when the group takes note of the type it will
    // give back.
    parameters()->setInt(ondal::key::ZUL_TYPE, c.held);
    SurfaceParams surface;
    surface.fromParameters();
    surface._type = c.type;
    surface._option = c.option;
    EXPECT_FALSE(surface.toParameters(true));
    EXPECT_EQ(parameters()->getInt(ondal::key::ZUL_TYPE), c.written);
  }
  // A group read from a journal, a constant surface to exceed, is an upper limit.
  parameters()->setInt(ondal::key::ZUL_TYPE, 0);
  SurfaceParams read;
  // Here fromParameters is not called, so there is no held type to give back and the result
  // follows from the surface type and the default option alone.
  read._type = 1;
  EXPECT_FALSE(read.toParameters(true));
  EXPECT_EQ(parameters()->getInt(ondal::key::ZUL_TYPE), 1);
}

TEST_F(ParameterGroupsTest, AnUnknownSurfaceTypeFailsEveryLaterCheck) {
  SurfaceParams surface;
  surface._tectonicFile = "tecto.tgx";
  clearCapturedMessages();
  // The reader does not stop at the first bad word. The failure is carried through the remaining
  // checks, so one unknown type yields four messages in the order of the section.
  EXPECT_TRUE(surface.fromJournal(journalOf("flat # Surface / Surface type\nexceed # option\n")));
  EXPECT_EQ(capturedTexts(), (std::vector<std::string>{
                                 "##  ERROR  ## : Unknown surface type in input journal\n",
                                 "##  ERROR  ## : Unknown surface option in input journal\n",
                                 "##  ERROR  ## : Unknown filling facies option in input journal\n",
                                 "##  ERROR  ## : Missing tectonic file name (v < 5.8)\n"}));
  EXPECT_EQ(surface._tectonicFile, "");
  EXPECT_EQ(surface._type, 0);
}

TEST_F(ParameterGroupsTest, BadInputFailsTheGroupThatMeetsIt) {
  // Type, period and Poisson mean. The one object goes through all the reads below, so each read
  // starts from what the previous one left.
  TimeProcessDescription process{1, 10, 20};
  clearCapturedMessages();
  EXPECT_TRUE(timeProcessFromJournal(process, journalOf("sometimes # Frequency\n")));
  EXPECT_EQ(capturedTexts(), std::vector<std::string>{
                                 "##  ERROR  ## : Unknown time process option in input journal\n"});
  EXPECT_FALSE(timeProcessFromJournal(process, journalOf("poisson # Frequency\n40 # Period\n")));
  EXPECT_EQ(process._type, 2);
  EXPECT_EQ(process._poissonMean, 40);
  // A Poisson law reads its number into the mean only; the period keeps its 10.
  EXPECT_EQ(process._period, 10);
  // This is 2^32 - 1, which a wrapping conversion would turn into -1.
  EXPECT_FALSE(timeProcessFromJournal(process, journalOf("periodic # F\n4294967295 # Period\n")));
  EXPECT_EQ(process._period, QX_UNDEF_INT) << "beyond the int range: the undefined int";
  EXPECT_FALSE(timeProcessFromJournal(process, journalOf("periodic # F\n   * # Period\n")));
  // The previous read left the period undefined, and keeping it means that it is undefined still.
  EXPECT_EQ(process._period, QX_UNDEF_INT) << "a '*' keeps the period";

  // Every group cut part way reads what stands before the cut and fails. The Aggradation
  // section is the exception: a section cut before its draping facies is one of a journal
  // older than that entry, read with the default facies; a cut just before the facies or
  // before the whole section fails (a word is missing).
  JournalGroups g;
  fill(g, true);
  const std::string path = file("whole.jnl").string();
  JournalWriter journal(path);
  ASSERT_FALSE(journal_test::writeInitialBlock(journal, g));
  const std::string whole = readFile(path);
  const auto lineOf = [&whole](const char* label) {
    // Finds the label, goes back to the newline before it and steps one past it, which gives the
    // offset where that line starts. Without a newline in front, npos + 1 wraps to 0, the start of
    // the text.
    return whole.rfind('\n', whole.find(label)) + 1;
  };
  // A cut inside the files and classes of the Wells section shows the "Error!" box.
  const std::size_t countLine = lineOf("# Wells / Count");
  const std::size_t relaxationLine = lineOf("# Wells / Relaxation");
  const std::size_t aggradationLine = lineOf("# Aggradation / Type");
  const std::size_t faciesLine = lineOf("# Aggradation / Draping Facies");
  for (std::size_t at = whole.find('\n'); at != std::string::npos; at = whole.find('\n', at + 1)) {
    // One past the newline is also the offset of the first line that is missing. That is why it
    // can be compared directly with the line starts found above. The last turn of the loop is the
    // whole journal.
    const std::size_t end = at + 1;
    const std::string cut = whole.substr(0, end);
    // From a missing count line up to, but not including, a missing relaxation line, one box
    // appears. It has to be queued before the read that shows it.
    if (end >= countLine && end < relaxationLine)
      dialogs().expect({DialogKind::Message, "Error!", "", answerWith(wxID_OK)});
    JournalGroups read;
    EXPECT_EQ(read.fromJournal(journalOf(cut), true), end <= aggradationLine || end == faciesLine)
        << "cut after: " << cut.substr(cut.rfind('\n', cut.size() - 2) + 1);
  }
  // Fails if a queued box was never shown, so the range used in the loop is checked at both ends.
  dialogs().verify();
  JournalGroups seed;
  EXPECT_TRUE(seed.fromJournal(journalOf("Fluvial # Seed Value\n"), true));
  ErodibilityParams erodibility;
  // The second entry is a word such as "loaded", so a number in its place is refused.
  EXPECT_TRUE(erodibility.fromJournal(journalOf("1 # Coefficient\n2 # From\n")));
  WellsParams wells;
  // Two boxes, one for each of the two failing reads that follow: a negative count, then a file
  // name that leads out of its folder.
  dialogs().expect({DialogKind::Message, "Error!", "", answerWith(wxID_OK)});
  dialogs().expect({DialogKind::Message, "Error!", "", answerWith(wxID_OK)});
  EXPECT_TRUE(wells.fromJournal(journalOf("-1 # Count\n0 # Nb Classes\n"), true));
  EXPECT_TRUE(wells.fromJournal(journalOf("1 # Count\n../escape.onw # Filename\n"), true));
  // A refused name is not left behind in the list, and the count agrees with it.
  EXPECT_TRUE(wells.well_files.empty());
  EXPECT_EQ(wells.n_wells, 0);
}

// Write a group's section with a fresh writer (values right-aligned) and read it back.
template <typename Group>
std::string sectionOf(const Group& group, const std::string& path) {
  // Works for a group whose toJournal needs nothing but the writer. Callers reuse one path, so
  // each call depends on the file being started over instead of appended to.
  JournalWriter journal(path);
  EXPECT_FALSE(journal.initiate() || journal.open());
  group.toJournal(journal);
  EXPECT_FALSE(journal.close());
  return readFile(path);
}

TEST_F(ParameterGroupsTest, SectionsFollowTheirFlags) {
  const std::string path = file("section.jnl").string();
  ErodibilityParams erodibility;
  erodibility._mode = 1;
  erodibility._file = "";
  // Set although mode 1 has no use for it: the expected text below would gain a line if the offset
  // were written regardless of the mode.
  erodibility._offset = 7.0;
  // Right alignment fills fifteen columns before the label: ten spaces and "4e-08", nine and
  // "loaded", eleven and "none".
  EXPECT_EQ(sectionOf(erodibility, path),
            "          4e-08 # Erodibility / Coefficient\n"
            "         loaded # Erodibility / From\n"
            "           none # Erodibility / Erodibility Map File\n");
  ErodibilityParams back;
  back._file = "old.tgx";
  back._offset = 3.0;
  EXPECT_FALSE(back.fromJournal(journalOf(readFile(path))));
  EXPECT_EQ(back._mode, 1);
  EXPECT_EQ(back._file, "") << "\"none\" reads back as no file";
  EXPECT_EQ(back._offset, 3.0) << "no offset line outside the relative mode";

  MassBalanceParams massBalance;
  massBalance._active = false;
  EXPECT_EQ(sectionOf(massBalance, path), "          false # Mass Balance / Activated?\n");
  MassBalanceParams inactive;
  inactive._coefficient = 0.9;
  EXPECT_FALSE(inactive.fromJournal(journalOf(readFile(path))));
  EXPECT_EQ(inactive._coefficient, 0.9);
  // Once the flag is true a coefficient has to follow, so the same single line that is complete
  // with "false" is cut short here.
  EXPECT_TRUE(inactive.fromJournal(journalOf("true # Activated?\n")));

  GrainsizeParams grainsize;
  grainsize._variable = false;
  // An impossible-looking value that must not reach the file, since the class limits are written
  // only when the variable option is on.
  grainsize._minClass = 99;
  const std::string three = sectionOf(grainsize, path);
  EXPECT_EQ(std::count(three.begin(), three.end(), '\n'), 3);
  GrainsizeParams kept;
  kept._minClass = 5;
  InputJournalFile& in = journalOf(three);
  bool quick = false;
  // The first line of the section is read by the caller and handed to the group, which continues
  // from the second.
  ASSERT_FALSE(in.readBool(quick));
  EXPECT_FALSE(kept.fromJournal(in, quick));
  EXPECT_EQ(kept._minClass, 5);
}

// Uses no fixture, because the type can be built without a simulator or a test folder.
TEST(ZCutParams, StartsWithoutSurfaceAndOffset) {
  ZCutParams cut;
  EXPECT_EQ(cut._offset, 0.0);
  EXPECT_FALSE(cut._surfaceFile.IsOk());
}

}  // namespace
