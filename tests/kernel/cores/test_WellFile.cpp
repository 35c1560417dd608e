/*
 * Covers well files from text to Core and back, the detection of their format, and the user
 * classes derived from them. Tests write small files into a scratch folder, read them through Core
 * or the free functions, and compare samples and exact messages. Files written by a core are read
 * into a second core, which shows that writer and reader agree on columns, rounding and the bottom
 * check. The core reader and the class reader share the header keywords but apply different rules,
 * so each has its own tables of accepted and refused files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/cores/WellFile.h"
#include "kernel/facies/Facies.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/foundations/Tracer.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace fs = std::filesystem;

namespace {

const std::string kData = dataPath("wells/");

// A scratch folder per test, removed afterwards.
class WellFileTest : public ::testing::Test {
 protected:
  // Captured messages live outside the fixture, so without this a test that counts them would also
  // see those of the test before.
  void SetUp() override { clearCapturedMessages(); }
  std::string path(const std::string& name) const { return _dir.file(name); }
  // Returns the path so that a file can be written and passed to a reader in one expression.
  // Writing under a used name replaces the file.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string p = path(name);
    writeFile(p, text);
    return p;
  }
  ScratchFolder _dir;
};

// A vertical standard file's header; the cases add their own lines.
const std::string kVerticalHead =
    "X_WELL=5\nY_WELL=6\nZ_TOP=100\nZ_BOTTOM=94\n"
    "FACIES_COLUMN=1\nDEPTH_COLUMN=2\nAGE_COLUMN=3\n";

// The parts of a sample that a standard file must bring back. The bottom is kept as an elevation,
// so vertical files, which store depths, and deviated files, which store Z, compare alike.
struct SampleView {
  int facies;
  QX_int age;
  double bottom;
  double x;
  double y;
};

std::vector<SampleView> viewOf(const Core& core) {
  std::vector<SampleView> v;
  for (const CoreSample& s : core.getSamples())
    v.push_back({s.getFacies(), s.getAge(), s.getBottomElevation(),
                 s.getBottomLocation().get_abscissa(), s.getBottomLocation().get_ordinate()});
  return v;
}

// The sizes are asserted first because the loop indexes both vectors. A failed ASSERT leaves this
// helper but not the calling test. The tolerance of 1e-9 suits cores whose numbers fit the four
// decimals of the file; finer values would be rounded on writing and differ.
void expectSameSamples(const Core& a, const Core& b) {
  const auto va = viewOf(a), vb = viewOf(b);
  ASSERT_EQ(va.size(), vb.size());
  for (std::size_t i = 0; i < va.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(va[i].facies, vb[i].facies);
    EXPECT_EQ(va[i].age, vb[i].age);
    EXPECT_NEAR(va[i].bottom, vb[i].bottom, 1e-9);
    EXPECT_NEAR(va[i].x, vb[i].x, 1e-9);
    EXPECT_NEAR(va[i].y, vb[i].y, 1e-9);
  }
  EXPECT_EQ(a.locationString(), b.locationString());
  EXPECT_NEAR(a.topElevation(), b.topElevation(), 1e-9);
  EXPECT_EQ(a.isVertical(), b.isVertical());
}

}  // namespace

// ---------------------------------------------------------------- reading and writing

TEST_F(WellFileTest, VerticalFixtureReadsToGoldenTextAndRoundTrips) {
  // toString is compared with a stored text, which pins the whole core at once; the checks after
  // it cover fields one by one.
  Core core("W1");
  ASSERT_TRUE(core.readKeywordWellFile(kData + "vertical_standard.onw")) << core.getLastError();
  EXPECT_EQ(core.toString(), readFile(kData + "vertical_standard.core.txt"));
  EXPECT_TRUE(core.isVertical());
  EXPECT_TRUE(core.hasStandardFacies());
  const std::vector<QX_int> ages = {12, 10, 7, 3};
  for (int i = 0; i < core.getNbSamples(); ++i) {
    const CoreSample& s = core.getSample(i);
    EXPECT_EQ(s.getAge(), ages[static_cast<std::size_t>(i)]);
    // A standard file gives the facies id alone, and the name and grain class come from the
    // registry. The raw attribute and the value belong to non-standard cores and stay unset.
    const FaciesFamily family = FaciesRegistry::instance().getFamilyInfo(s.getFacies());
    EXPECT_EQ(s.getName(), family.getAbbreviation());
    EXPECT_EQ(s.getGrainClass(), family.getGrainClass());
    EXPECT_EQ(s.getRawAttribute(), "");
    EXPECT_EQ(s.getValue(), QX_UNDEF_REAL);
  }

  const std::string out = path("W1.onw");
  ASSERT_TRUE(core.writeWellFile(out, "W1")) << core.getLastError();
  // The written text has its own stored copy, so a change in layout fails here even when the
  // reader would still accept it.
  EXPECT_EQ(readFile(out), readFile(kData + "vertical_standard.written.onw"));
  // The writer goes through a temporary file beside the target, which must be gone after a
  // success.
  EXPECT_FALSE(fs::exists(out + ".tmp"));
  Core back("W1");
  ASSERT_TRUE(back.readKeywordWellFile(out)) << back.getLastError();
  expectSameSamples(core, back);
}

TEST_F(WellFileTest, DeviatedFixtureReadsToGoldenTextAndRoundTrips) {
  Core core("W2");
  ASSERT_TRUE(core.readKeywordWellFile(kData + "deviated_standard.onw")) << core.getLastError();
  EXPECT_EQ(core.toString(), readFile(kData + "deviated_standard.core.txt"));
  EXPECT_FALSE(core.isVertical());
  EXPECT_EQ(core.getSample(1).getAge(), 15);
  // In a deviated well each sample has its own X and Y, unlike a vertical one, where they are the
  // well's.
  EXPECT_EQ(core.getSample(1).getBottomLocation().toString(), "13 24");

  const std::string out = path("W2.onw");
  ASSERT_TRUE(core.writeWellFile(out, "W2")) << core.getLastError();
  const std::string text = readFile(out);
  // Column numbers count from 1. In the row tested below, 3 is column 1, X, Y and Z are 10, 20 and
  // 45 in columns 2 to 4, then come height 5, age 20 and the facies abbreviation SP in column 7.
  EXPECT_NE(text.find("XS_BOT=2\nYS_BOT=3\nZS_BOT=4\nHEIGHT_COLUMN=5\nAGE_COLUMN=6\nFACIES_ID=7\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n  3 10.0000 20.0000 45.0000  5.0000       20   SP \n"), std::string::npos);
  Core back("W2");
  ASSERT_TRUE(back.readKeywordWellFile(out)) << back.getLastError();
  expectSameSamples(core, back);
}

// Elevations off the 0.0001 grid: depths and Z_BOTTOM come from the same rounded values,
// so the file passes its own bottom check, vertical and deviated.
TEST_F(WellFileTest, WrittenFilesPassTheirOwnBottomCheck) {
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical);
    Core core("R");
    // Rounding depth and bottom apart would break the vertical file: 10.00004 - 3.00006 = 6.99998
    // is written as 7.0000, and from a top of 10.0000 that gives 3.0000, not the 3.0001 in
    // Z_BOTTOM. From rounded elevations the depth is 6.9999 and the two agree.
    core.setLocation(Point2D(0.00004, 1.23456789));
    core.setTopElevation(10.00004);
    // With no offset the samples stay on the core's X and the file is written as vertical; with
    // one it becomes deviated.
    const double dx = vertical ? 0.0 : 0.33333333;
    ASSERT_TRUE(core.addSampleAtPoint(1, 0.00004 + dx, 1.23456789, 7.12346, 4, 1));
    ASSERT_TRUE(core.addSampleAtPoint(8, 0.00004 + 2 * dx, 1.23456789, 3.00006, 2, 8));
    // The empty file makes the writer replace an existing one.
    const std::string out = write("R.onw", "");
    ASSERT_TRUE(core.writeWellFile(out, "R"));
    Core back("R");
    ASSERT_TRUE(back.readKeywordWellFile(out)) << back.getLastError();
    ASSERT_EQ(back.getNbSamples(), 2);
    // The core reads back at the rounded 3.0001, not at the 3.00006 it was built with, so a round
    // trip is exact just to the file's grid.
    EXPECT_NEAR(back.bottomElevation(), 3.0001, 1e-9);
    EXPECT_EQ(back.getSample(0).getAge(), 4);
  }
}

// Discrete and continuous cores read back as their own kind, ages as 0.
TEST_F(WellFileTest, NonStandardCoresRoundTrip) {
  struct Case {
    bool values;
    std::string kindLine;
  };
  for (const Case& c :
       {Case{false, "DISCRETE_ATTRIBUTE=1\n"}, Case{true, "DISCRETE_ATTRIBUTE=0\n"}}) {
    SCOPED_TRACE(c.values);
    Core core("N");
    core.setTopElevation(20);
    // Each sample fills either the value or the raw attribute and leaves the other at its unset
    // mark. Nothing else differs between the two cases, so the DISCRETE_ATTRIBUTE line written
    // follows from what the samples carry.
    core.addSampleAtPoint(0, 0, 0, 18, 5, 0, "??", c.values ? 0.25 : QX_UNDEF_REAL,
                          c.values ? "" : "sand");
    core.addSampleAtPoint(0, 0, 0, 15.5, 6, 0, "??", c.values ? -3.5 : QX_UNDEF_REAL,
                          c.values ? "" : "shale");
    // Without this the core counts as standard and would not be written with the non-standard
    // header tested below.
    core.setStandardFacies(false);
    const std::string out = path("N.onw");
    ASSERT_TRUE(core.writeWellFile(out, "N"));
    const std::string text = readFile(out);
    EXPECT_NE(text.find("# Non standard well format:\n" + c.kindLine + "STANDARD_FACIES=0\n"),
              std::string::npos);
    // The ages 5 and 6 are lost on purpose of the layout: a non-standard file has no age column,
    // so the reader falls back to 0.
    EXPECT_EQ(text.find("AGE_COLUMN"), std::string::npos);

    Core back("N");
    ASSERT_TRUE(back.readKeywordWellFile(out)) << back.getLastError();
    ASSERT_EQ(back.getNbSamples(), 2);
    EXPECT_EQ(back.getSample(1).getBottomElevation(), 15.5);
    EXPECT_EQ(back.getSample(1).getAge(), 0);
    EXPECT_EQ(back.getSample(1).getName(), "??");
    if (c.values) {
      EXPECT_EQ(back.getSample(1).getValue(), -3.5);
      EXPECT_EQ(back.getSample(1).getRawAttribute(), "");
    } else {
      EXPECT_EQ(back.getSample(1).getValue(), QX_UNDEF_REAL);
      EXPECT_EQ(back.getSample(1).getRawAttribute(), "shale");
    }
  }
}

TEST_F(WellFileTest, WriteRefusalsLeaveTheOldFile) {
  const std::string out = write("old.onw", "old contents\n");
  Core core("B");
  core.setTopElevation(10);
  // The sample is added while the top is above it; lowering the top to 8.5 afterwards is what puts
  // the top under the bottom at 9.
  ASSERT_TRUE(core.addSampleAtPoint(1, 0, 0, 9, 0, 1));
  core.setTopElevation(8.5);
  EXPECT_FALSE(core.writeWellFile(out, "B"));
  EXPECT_EQ(core.getLastError(),
            "Invalid core elevations: top elevation (8.5) is lower than bottom elevation (9)");
  // The refusal comes before the target is touched, so neither the old text nor the folder
  // changes.
  EXPECT_EQ(readFile(out), "old contents\n");
  EXPECT_FALSE(fs::exists(out + ".tmp"));

  // The elevation message wins over an unwritable path.
  const std::string nowhere = path("missing/dir/B.onw");
  EXPECT_FALSE(core.writeWellFile(nowhere, "B"));
  EXPECT_TRUE(ondal::startsWith(core.getLastError(), "Invalid core elevations: top elevation ("));

  // With the top back at 10 the core is valid again, and the path is the one thing left to fail.
  core.setTopElevation(10);
  EXPECT_FALSE(core.writeWellFile(nowhere, "B"));
  EXPECT_EQ(core.getLastError(), "Cannot write well file " + nowhere);

  // The temporary file cannot be made: the old file stays.
  fs::create_directories(out + ".tmp");
  // A directory now stands under the temporary name, so no file can be opened there. The message
  // names the final path, not the temporary one.
  EXPECT_FALSE(core.writeWellFile(out, "B"));
  EXPECT_EQ(core.getLastError(), "Cannot write well file " + out);
  EXPECT_EQ(readFile(out), "old contents\n");
}

TEST_F(WellFileTest, EmptyCoreWritesNoRowsAndReadsBackAsNoDeposits) {
  Core core("E");
  core.setTopElevation(42.125);
  const std::string out = path("E.onw");
  ASSERT_TRUE(core.writeWellFile(out, "E"));
  const std::string text = readFile(out);
  // Without samples the bottom equals the top, so both keywords hold 42.1250.
  EXPECT_NE(text.find("Z_BOTTOM=42.1250\n# Top elevation\nZ_TOP=42.1250\n"), std::string::npos);
  // "~Ascii\n" is 7 characters, and nothing may follow it. The size test comes first because
  // size() - 7 would wrap around on a shorter text.
  EXPECT_TRUE(text.size() >= 7 && text.compare(text.size() - 7, 7, "~Ascii\n") == 0);
  Core back("E");
  // A core without samples can be written but not read back: the reader asks for at least one
  // deposit.
  EXPECT_FALSE(back.readKeywordWellFile(out));
  EXPECT_EQ(back.getLastError(), "Error: no deposits read");
}

// Files that read, each showing one rule of the reader.
TEST_F(WellFileTest, AcceptedLayouts) {
  // heights are thicknesses, not depths: rows at depths 1.5 and 6 give 1.5 and 4.5. The three
  // vectors have one entry per sample kept, so skipped rows do not appear in them.
  struct Case {
    std::string name;
    std::string text;
    std::vector<int> facies;
    std::vector<QX_int> ages;
    std::vector<double> heights;
  };
  // Depths count down from Z_TOP, so the last row must come to 100 - 94 = 6. Heights are absolute
  // differences: depths 8, 3, 6 give 8, 5 and 3. A row at 3.0000001 after one at 3 is 1e-7 thick
  // and counts as null, so the next height is still measured from 3. A missing age is taken from
  // the row before, or is 0 when no age column is named.
  const std::vector<Case> cases = {
      {"keywords after the samples",
       "~Ascii\n2 1.5 4\n8 6 3\n" + kVerticalHead,
       {2, 8},
       {4, 3},
       {1.5, 4.5}},
      {"facies column wins over the attribute keywords",
       "X_WELL=5\nY_WELL=6\nZ_TOP=100\nZ_BOTTOM=94\nFACIES_COLUMN=2\nATTRIBUTE_COLUMN=1\n"
       "DEPTH_COLUMN=3\n~Ascii\nword 1 6\n",
       {1},
       {0},
       {6}},
      {"undefined facies 0 and a line without age keeps the previous age",
       kVerticalHead + "~Ascii\n0 2 9\n3 6\n",
       {0, 3},
       {9, 9},
       {2, 4}},
      {"depths that go up again",
       "X_WELL=5\nY_WELL=6\nZ_TOP=100\nZ_BOTTOM=94\nFACIES_COLUMN=1\nDEPTH_COLUMN=2\n"
       "~Ascii\n1 8\n2 3\n3 6\n",
       {1, 2, 3},
       {0, 0, 0},
       {8, 5, 3}},
      {"null-length samples are skipped",
       kVerticalHead + "~Ascii\n1 0\n2 3 1\n4 3.0000001 1\n5 6 1\n",
       {2, 5},
       {1, 1},
       {3, 3}},
      {"last bottom 5e-7 above Z_BOTTOM passes",
       kVerticalHead + "~Ascii\n1 5.9999995 0\n",
       {1},
       {0},
       {5.9999995}},
      {"XS_BOT of letters makes a vertical well",
       kVerticalHead + "XS_BOT=abc\n~Ascii\n1 6 0\n",
       {1},
       {0},
       {6}},
      {"DISCRETE_ATTRIBUTE decides before STANDARD_FACIES",
       "X_WELL=5\nY_WELL=6\nZ_TOP=100\nZ_BOTTOM=94\nATTRIBUTE_COLUMN=1\nDEPTH_COLUMN=2\n"
       "DISCRETE_ATTRIBUTE=0\nSTANDARD_FACIES=1\n~Ascii\n0.5 6\n",
       {0},
       {0},
       {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tracer tracer;
    tracer.setMessageCallback(captureMessage);
    // The tracer sends its messages to a shared store, which is emptied for each case.
    clearCapturedMessages();
    Core core("A", &tracer);
    ASSERT_TRUE(core.readKeywordWellFile(write("a.onw", c.text))) << core.getLastError();
    // Asserted before the loop, which uses the sample number to index the expected vectors.
    ASSERT_EQ(core.getNbSamples(), static_cast<int>(c.facies.size()));
    for (int i = 0; i < core.getNbSamples(); ++i) {
      const CoreSample& s = core.getSample(i);
      EXPECT_EQ(s.getFacies(), c.facies[static_cast<std::size_t>(i)]);
      EXPECT_EQ(s.getAge(), c.ages[static_cast<std::size_t>(i)]);
      EXPECT_NEAR(s.getHeight(), c.heights[static_cast<std::size_t>(i)], 1e-9);
      // The well's X and Y hold for each sample here, since none of these files ends up with
      // deviated columns.
      EXPECT_EQ(s.getBottomLocation().toString(), "5 6");
    }
    EXPECT_EQ(core.locationString(), "5 6");
  }
  // The null-length warning names the file and the line.
  Tracer tracer;
  tracer.setMessageCallback(captureMessage);
  Core warned("A", &tracer);
  clearCapturedMessages();
  // The row at depth 0 has its bottom at Z_TOP, so its length is zero. It is dropped with a
  // warning and the read still succeeds.
  const std::string p = write("n.onw", kVerticalHead + "~Ascii\n1 0\n2 6 1\n");
  ASSERT_TRUE(warned.readKeywordWellFile(p));
  // Exactly one message, which also makes the index below valid.
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_NE(capturedTexts()[0].find("Core sample with null length is ignored in well file " + p +
                                    "\n1 0"),
            std::string::npos);
  // Sample 0 is the row at depth 6, as the skipped row leaves no gap in the numbering.
  EXPECT_EQ(warned.getSample(0).getValue(), QX_UNDEF_REAL);
}

TEST_F(WellFileTest, DiscreteAndContinuousSamples) {
  // The depth comes first and the attribute second, the reverse of the other headers, so the
  // reader must follow the keywords. The last depth 3 meets Z_BOTTOM, as 100 - 3 = 97.
  const std::string head =
      "X_WELL=5\nY_WELL=6\nZ_TOP=100\nZ_BOTTOM=97\nATTRIBUTE_COLUMN=2\nDEPTH_COLUMN=1\n";
  Core discrete("D");
  ASSERT_TRUE(discrete.readKeywordWellFile(
      write("d.onw", head + "DISCRETE_ATTRIBUTE=1\nSTANDARD_FACIES=0\n~Ascii\n1 sand\n3 shale\n")));
  EXPECT_EQ(discrete.getSample(0).getRawAttribute(), "sand");
  EXPECT_EQ(discrete.getSample(1).getRawAttribute(), "shale");
  EXPECT_EQ(discrete.getSample(1).getFacies(), 0);
  EXPECT_EQ(discrete.getSample(1).getName(), "??");
  // Reading a file with STANDARD_FACIES=0 leaves this flag of a new core on, so after
  // readKeywordWellFile it does not tell which kind of file was read.
  EXPECT_TRUE(discrete.hasStandardFacies());

  Core continuous("C");
  ASSERT_TRUE(continuous.readKeywordWellFile(
      write("c.onw", head + "DISCRETE_ATTRIBUTE=0\nSTANDARD_FACIES=0\n~Ascii\n1 0.12\n3 -4e2\n")));
  EXPECT_EQ(continuous.getSample(0).getValue(), 0.12);
  // Exponents are accepted: -4e2 is read as -400. The text of the number is not kept as raw
  // attribute.
  EXPECT_EQ(continuous.getSample(1).getValue(), -400);
  EXPECT_EQ(continuous.getSample(1).getRawAttribute(), "");
}

// One malformed file per row; the message is exact and the read never throws.
TEST_F(WellFileTest, MalformedFilesGiveTheirMessages) {
  // headV and cols are joined in the rows, which then add the section line themselves; devCols
  // already ends with it, so deviated rows follow directly.
  const std::string headV = "X_WELL=5\nY_WELL=6\nZ_TOP=100\nZ_BOTTOM=94\n";
  const std::string cols = "FACIES_COLUMN=1\nDEPTH_COLUMN=2\nAGE_COLUMN=3\n";
  const std::string devCols = "FACIES_COLUMN=1\nXS_BOT=2\nYS_BOT=3\nZS_BOT=4\n~Ascii\n";
  struct Case {
    std::string text;
    std::string message;  // "<path>" stands for the file's path
  };
  // Header errors name the keyword, while row errors quote the row after the path. Facies 14 and
  // -1 fall outside the range, and the age 2147483648 is one above the largest 32-bit integer. The
  // reader wants the section spelled ~Ascii, although ~ASCII is enough for format detection. In
  // the row with depth 5.999998 the bottom is 94.000002, more than the tolerance above 94, but six
  // significant digits print both numbers as 94.
  const std::vector<Case> cases = {
      {"Y_WELL=6\nZ_TOP=1\nZ_BOTTOM=0\n" + cols + "~Ascii\n1 1\n",
       "Error when parsing X_WELL in file <path>"},
      {"X_WELL=5\nZ_TOP=1\nZ_BOTTOM=0\n" + cols + "~Ascii\n1 1\n",
       "Error when parsing Y_WELL in file <path>"},
      {"X_WELL=5\nY_WELL=6\nZ_TOP=1\n" + cols + "~Ascii\n1 1\n",
       "Error when parsing Z_BOTTOM in file <path>"},
      {"X_WELL=5\nY_WELL=6\nZ_BOTTOM=0\nZ_TOP=high\n" + cols + "~Ascii\n1 1\n",
       "Error when parsing Z_TOP in file <path>"},
      {"X_WELL=5\nY_WELL=6\nZ_TOP=1\nZ_BOTTOM=1.5\n" + cols + "~Ascii\n1 1\n",
       "Error: Z_TOP < Z_BOTTOM in file <path>"},
      {headV + "DEPTH_COLUMN=2\n~Ascii\n1 6\n",
       "Error when parsing ATTRIBUTE_COLUMN keyword in file <path>"},
      {headV + "FACIES_COLUMN=1\nXS_BOT=2\nZS_BOT=4\n~Ascii\n1 5 6 94\n",
       "Error when parsing YS_BOT keyword in file <path>"},
      {headV + "FACIES_COLUMN=1\nXS_BOT=2\nYS_BOT=3\n~Ascii\n1 5 6 94\n",
       "Error when parsing ZS_BOT keyword in file <path>"},
      {headV + "FACIES_COLUMN=1\nXS_BOT=abc\n~Ascii\n1 6\n",
       "Error when parsing DEPTH_COLUMN keyword in file <path>"},
      {headV + "ATTRIBUTE_COLUMN=1\nDEPTH_COLUMN=2\nDISCRETE_ATTRIBUTE=1\n~Ascii\nsand 6\n",
       "Error when parsing DISCRETE_ATTRIBUTE or STANDARD_FACIES keyword in file <path>"},
      {headV + cols + "1 6\n",
       "Error when parsing input file. Ascii section was not found in file <path>"},
      {headV + cols + "~ASCII\n1 6\n",
       "Error when parsing input file. Ascii section was not found in file <path>"},
      {headV + cols + "~Ascii\n1 2\n14 6\n", "Error: facies id out of range in file <path>\n14 6"},
      {headV + cols + "~Ascii\n-1 6\n", "Error: facies id out of range in file <path>\n-1 6"},
      {headV + cols + "~Ascii\nPB 6\n", "Error: facies is not an integer in file <path>\nPB 6"},
      {headV + "ATTRIBUTE_COLUMN=1\nDEPTH_COLUMN=2\nDISCRETE_ATTRIBUTE=0\nSTANDARD_FACIES=0\n"
               "~Ascii\nsand 6\n",
       "Error: value is not a number in file <path>\nsand 6"},
      {headV + "ATTRIBUTE_COLUMN=3\nDEPTH_COLUMN=1\nDISCRETE_ATTRIBUTE=1\nSTANDARD_FACIES=0\n"
               "~Ascii\n6 1\n",
       "Error: attribute is empty in file <path>\n6 1"},
      {headV + cols + "~Ascii\n1 deep 3\n",
       "Error: depth is not a number in file <path>\n1 deep 3"},
      {headV + cols + "~Ascii\n1 2 3\n2\n", "Error: depth is missing in file <path>\n2"},
      {headV + devCols + "1 x5 6 94\n", "Error: X is not a number in file <path>\n1 x5 6 94"},
      {headV + devCols + "1 5 y6 94\n", "Error: Y is not a number in file <path>\n1 5 y6 94"},
      {headV + devCols + "1 5 6 z94\n", "Error: Z is not a number in file <path>\n1 5 6 z94"},
      {headV + devCols + "1 5 6\n", "Error: Z is missing in file <path>\n1 5 6"},
      {headV + cols + "~Ascii\n1 6 old\n", "Error: age is not a number in file <path>\n1 6 old"},
      {headV + cols + "~Ascii\n1 6 3000000000\n",
       "Error: age is out of range in file <path>\n1 6 3000000000"},
      {headV + cols + "~Ascii\n1 6 2147483648\n",
       "Error: age is out of range in file <path>\n1 6 2147483648"},
      {headV + cols + "~Ascii\n1 6 -2\n", "Error: age is out of range in file <path>\n1 6 -2"},
      {"X_WELL=5\nY_WELL=6\nZ_TOP=100\nZ_BOTTOM=100\n" + cols + "~Ascii\n1 0\n2 0\n",
       "Error: no deposits read"},
      {headV + cols + "~Ascii\n", "Error: no deposits read"},
      {headV + cols + "~Ascii\n1 5.999998 0\n",
       "The bottom of the well has not been reached! Well Bottom = 94 Last Sample Bottom = 94 "
       "in file <path>"},
      {headV + cols + "~Ascii\n1 5.5 0\n",
       "The bottom of the well has not been reached! Well Bottom = 94 Last Sample Bottom = 94.5 "
       "in file <path>"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter gives each row its own file, so the path in a message also shows that it belongs
    // to this row.
    const std::string p = write("bad" + std::to_string(n++) + ".onw", c.text);
    SCOPED_TRACE(c.text);
    std::string expected = c.message;
    const auto at = expected.find("<path>");
    // 6 is the length of the mark "<path>". Some messages, such as the one for no deposits, have
    // no path and are compared as they stand.
    if (at != std::string::npos) expected.replace(at, 6, p);
    Core core("M");
    // Starts as true so that a read that throws before assigning also fails the check on the
    // result.
    bool ok = true;
    EXPECT_NO_THROW(ok = core.readKeywordWellFile(p));
    EXPECT_FALSE(ok);
    EXPECT_EQ(core.getLastError(), expected);
  }

  Core core("M");
  const std::string missing = path("none.onw");
  EXPECT_FALSE(core.readKeywordWellFile(missing));
  EXPECT_EQ(core.getLastError(), "Cannot read well file " + missing);
}

// A failed read keeps the samples read before the bad line, with the location and top.
TEST_F(WellFileTest, FailedReadKeepsWhatWasRead) {
  Core core("K");
  // Added so that the test can tell old samples from new ones: after the failed read this one is
  // gone.
  ASSERT_TRUE(core.addSampleAtPoint(1, 0, 0, -1, 0, 1));
  // Facies 1 and 9 are valid and 15 is not, so the read stops at the third row.
  const std::string p = write("k.onw",
                              "X_WELL=5\nY_WELL=6\nZ_TOP=100\nZ_BOTTOM=94\nFACIES_COLUMN=1\n"
                              "DEPTH_COLUMN=2\n~Ascii\n1 2\n9 4\n15 6\n");
  EXPECT_FALSE(core.readKeywordWellFile(p));
  // Two samples from the file, none from before. A failed read changes the core, so a caller who
  // wants the old contents must keep a copy.
  EXPECT_EQ(core.getNbSamples(), 2);
  EXPECT_EQ(core.getSample(1).getFacies(), 9);
  EXPECT_EQ(core.locationString(), "5 6");
  EXPECT_EQ(core.topElevation(), 100);
}

// ---------------------------------------------------------------- detection and names

TEST_F(WellFileTest, DetectsTheFormat) {
  // A small LAS text with version, well, curve and data sections, each introduced by its full
  // title.
  const std::string las =
      "~Version information\nVERS. 2.0 : version\n~Well information\nWELL. W-7 : name\n"
      "~Curve information\nDEPT.M : depth\nFACIES. : facies\n~A DEPT FACIES\n1000 2\n";
  struct Case {
    std::string text;
    int code;
  };
  // The own format needs X_WELL together with a data section line, spelled ~Ascii, ~ASCII or ~A.
  // LAS needs the version, well, curve and data sections, and the short titles ~V, ~W, ~C and ~A
  // will do. X_WELL decides first: the row with both LAS sections and X_WELL=3 is the own format,
  // and the same text without it is unknown because the curve section is missing.
  const std::vector<Case> cases = {
      {readFile(kData + "vertical_standard.onw"), QX_WELL_FORMAT_OWN},
      {"X_WELL=1\nY_WELL=2\n1 6\n", QX_WELL_FORMAT_UNKNOWN},
      {"X_WELL=1\n~ASCII\n1 6\n", QX_WELL_FORMAT_OWN},
      {"~Ascii\n1 6\n", QX_WELL_FORMAT_UNKNOWN},
      {las, QX_WELL_FORMAT_LAS},
      {"~V\nVERS. 2.0 :\n~W\nWELL. A :\n~C\nDEPT.M :\n~A\n1 2\n", QX_WELL_FORMAT_LAS},
      {"~Version\n~Well\nWELL. A :\nX_WELL=3\n~A\n1 2\n", QX_WELL_FORMAT_OWN},
      {"~Version\n~Well\nWELL. A :\n~A\n1 2\n", QX_WELL_FORMAT_UNKNOWN},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(detectWellFileFormat(write("f" + std::to_string(n++) + ".txt", c.text)), c.code);
  }
  // A file that cannot be read is unknown, with no error of its own, so a caller cannot tell the
  // two apart by the code.
  EXPECT_EQ(detectWellFileFormat(path("none.las")), QX_WELL_FORMAT_UNKNOWN);
}

TEST_F(WellFileTest, ReadsWellNames) {
  // The head stops inside the well section, so each case can add its WELL line or leave it out and
  // the text still counts as LAS.
  const std::string lasHead = "~Version\nVERS. 2.0 :\n~Well\n";
  const std::string lasTail = "~Curve\nDEPT.M :\n~A\n1 2\n";
  struct Case {
    std::string text;
    bool ok;
    std::string name;
  };
  // A file in the own format holds no well name, so the name passed in is returned. In LAS the
  // name ends at the first blank or colon: "BIG WELL" gives BIG and "W-7:" gives W-7.
  const std::vector<Case> cases = {
      {readFile(kData + "vertical_standard.onw"), true, "file-name"},
      {lasHead + "WELL.   BIG WELL : the well\n" + lasTail, true, "BIG"},
      {lasHead + "WELL. W-7: name and description\n" + lasTail, true, "W-7"},
      {lasHead + "WELL. : no name\n" + lasTail, false, "??"},
      {lasHead + lasTail, false, "??"},
      {"no sections at all\n", false, "??"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string name = "previous";
    EXPECT_EQ(readWellName(write("n" + std::to_string(n++) + ".las", c.text), "file-name", name),
              c.ok);
    EXPECT_EQ(name, c.name);
  }
  std::string name;
  EXPECT_FALSE(readWellName(path("none.las"), "x", name));
  EXPECT_EQ(name, "??");
}

TEST_F(WellFileTest, ReadWellFileDispatchesOnTheFormat) {
  Core own("O");
  EXPECT_TRUE(own.readWellFile(kData + "vertical_standard.onw", ""));
  EXPECT_EQ(own.getNbSamples(), 4);

  Core bad("B");
  // X_WELL and ~Ascii are enough to be detected as the own format, so the failure comes from the
  // keyword reader and names the next keyword it lacks.
  const std::string badOwn = write("bad.onw", "X_WELL=1\n~Ascii\n1 2\n");
  EXPECT_FALSE(bad.readWellFile(badOwn, ""));
  EXPECT_EQ(bad.getLastError(), "Error when parsing Y_WELL in file " + badOwn);

  Core unknown("U");
  EXPECT_FALSE(unknown.readWellFile(write("u.txt", "nothing\n"), ""));
  // An unknown format fails with an empty error text, so a caller has to supply its own message.
  EXPECT_EQ(unknown.getLastError(), "");

  // A LAS log goes to the LAS import with its trajectory, whose messages come back.
  Core las("L");
  const std::string lasPath =
      write("l.las", "~V\nVERS. 2.0 :\n~W\nWELL. A :\n~C\nDEPT.M :\n~A\n1 2\n");
  // The trajectory does not exist, yet the message is about WRAP: the log's header is refused
  // before the trajectory matters.
  EXPECT_FALSE(las.readWellFile(lasPath, path("traj.las")));
  EXPECT_EQ(las.getLastError(), "Error when parsing WRAP in file " + lasPath);
  // Called without a trajectory, which the LAS import needs; the own format above is read without
  // one.
  EXPECT_FALSE(las.readWellFile(lasPath));
  EXPECT_EQ(las.getLastError(),
            "Cannot import LAS well: facies and trajectory files must be defined");
  // The flag is off although no import succeeded, in contrast to the keyword reader, which left it
  // on.
  EXPECT_FALSE(las.hasStandardFacies());
}

TEST(CoreLocation, LocationStringIsTheKeyOfAColumn) {
  Core a("A"), b("B"), c("C");
  a.setLocation(Point2D(1234.5, -0.25));
  b.setLocation(Point2D(1234.5, -0.25));
  // Differs from a by 1e-7 and prints as the same text, so wells this close share one key. The key
  // is rounded text, not an exact comparison of coordinates.
  c.setLocation(Point2D(1234.5000001, -0.25));
  EXPECT_EQ(a.locationString(), "1234.5 -0.25");
  EXPECT_EQ(a.locationString(), b.locationString());
  EXPECT_EQ(a.locationString(), c.locationString());
}

// ---------------------------------------------------------------- user classes

class UserClassesFromWells : public WellFileTest {
 protected:
  // Rows are "word depth" below a fixed header with the attribute in column 1. The two helpers
  // after it take rows of "number depth" and "facies depth".
  std::string discrete(const std::string& name, const std::string& rows) const {
    return write(name,
                 "X_WELL=0\nY_WELL=0\nZ_TOP=10\nZ_BOTTOM=0\nATTRIBUTE_COLUMN=1\n"
                 "DEPTH_COLUMN=2\nDISCRETE_ATTRIBUTE=1\nSTANDARD_FACIES=0\n~Ascii\n" +
                     rows);
  }
  std::string continuous(const std::string& name, const std::string& rows) const {
    return write(name,
                 "X_WELL=0\nY_WELL=0\nZ_TOP=10\nZ_BOTTOM=0\nATTRIBUTE_COLUMN=1\n"
                 "DEPTH_COLUMN=2\nDISCRETE_ATTRIBUTE=0\nSTANDARD_FACIES=0\n~Ascii\n" +
                     rows);
  }
  std::string standard(const std::string& name, const std::string& rows) const {
    return write(name,
                 "X_WELL=0\nY_WELL=0\nZ_TOP=10\nZ_BOTTOM=0\nFACIES_COLUMN=1\n"
                 "DEPTH_COLUMN=2\n~Ascii\n" +
                     rows);
  }
  // Opens the file anew on each call, so reading starts at its top, while the caller's list
  // carries over. Reading several files into one list is how the tests build a union.
  bool readInto(const std::string& p, UserClassList& list) {
    InDataFile f(p);
    return readUserClassesFromWellFile(f, list, _colors);
  }
  std::vector<std::string> names(const UserClassList& list) const {
    std::vector<std::string> v;
    for (int i = 0; i < list.getNbClasses(); ++i) v.push_back(list.classAt(i).getName());
    return v;
  }
  // Passed to the reader, which takes the colour of a new class from it: the first class gets the
  // colour at position 0.
  FaciesColorMap _colors;
};

TEST_F(UserClassesFromWells, DiscreteFilesGiveTheUnionOfTheirWords) {
  UserClassList list;
  // sand occurs twice and gives one class. The order is that of first appearance, which also sets
  // the indices.
  ASSERT_TRUE(readInto(discrete("a.onw", "sand 2\nshale 4\nsand 6\nsilt 10\n"), list));
  EXPECT_EQ(list.getType(), QX_CLASSES_DISCRETE);
  EXPECT_EQ(names(list), (std::vector<std::string>{"sand", "shale", "silt"}));
  const UserClass first = list.classAt(0);
  EXPECT_EQ(first.getAttributeValue(), "sand");
  // The file says nothing about facies, so a new class starts as undefined. The reader does mark
  // its value as fixed, which the constructor does not.
  EXPECT_EQ(first.getFacies(), 0);
  EXPECT_TRUE(first.isFixedValue());
  EXPECT_FALSE(first.isMaster());
  EXPECT_EQ(first.getLowerLimit(), QX_UNDEF_REAL);
  EXPECT_EQ(first.getColor().toString(), _colors.getFaciesColor(0).toString());

  // silt and shale are known and stay where they are; clay is appended at index 3. Its row order
  // in the second file does not matter. The last depth, 11, goes below Z_BOTTOM and is accepted,
  // as this reader does not make the core reader's bottom check.
  ASSERT_TRUE(readInto(discrete("b.onw", "silt 3\nclay 10\nshale 11\n"), list));
  EXPECT_EQ(names(list), (std::vector<std::string>{"sand", "shale", "silt", "clay"}));
  // The fixed mark survives the merge into the existing list.
  EXPECT_TRUE(list.classAt(3).isFixedValue());
}

TEST_F(UserClassesFromWells, ContinuousFilesWidenTheirInterval) {
  UserClassList list;
  // The rows are not sorted, and the interval is their smallest and largest value, 0.12 and 0.35.
  // All rows go into one class called total.
  ASSERT_TRUE(readInto(continuous("a.onw", "0.12 2\n0.35 4\n0.2 10\n"), list));
  ASSERT_EQ(list.getNbClasses(), 1);
  EXPECT_EQ(list.getType(), QX_CLASSES_CONTINUOUS);
  UserClass total = list.classAt(0);
  EXPECT_EQ(total.getName(), "total");
  EXPECT_EQ(total.getAttributeValue(), "total");
  EXPECT_EQ(total.getLowerLimit(), 0.12);
  EXPECT_EQ(total.getUpperLimit(), 0.35);
  EXPECT_FALSE(total.isFixedValue());

  // 0.05 is below 0.12 and moves the lower limit; 0.3 is below 0.35, so the upper one stays.
  ASSERT_TRUE(readInto(continuous("b.onw", "0.05 2\n0.3 10\n"), list));
  ASSERT_EQ(list.getNbClasses(), 1);
  total = list.classAt(0);
  EXPECT_EQ(total.getLowerLimit(), 0.05);
  EXPECT_EQ(total.getUpperLimit(), 0.35);

  // No line: an empty continuous list whose error text holds the refusal.
  UserClassList empty;
  // Without a value the total class has no limits, and the list refuses it. The call still returns
  // true, so an empty list is the sign to look for.
  EXPECT_TRUE(readInto(continuous("c.onw", ""), empty));
  EXPECT_EQ(empty.getType(), QX_CLASSES_CONTINUOUS);
  EXPECT_EQ(empty.getNbClasses(), 0);
  EXPECT_EQ(empty.getLastError(),
            "Interval limits must be defined as user class is deduced from continuous variable");
}

TEST_F(UserClassesFromWells, StandardThenDiscreteIsNotHomogeneous) {
  UserClassList list;
  // A standard file sets the kind and adds no classes. Facies 0 is accepted as an id.
  ASSERT_TRUE(readInto(standard("s.onw", "2 3\n0 10\n"), list));
  EXPECT_EQ(list.getType(), QX_CLASSES_STANDARD);
  EXPECT_EQ(list.getNbClasses(), 0);
  EXPECT_FALSE(readInto(discrete("d.onw", "sand 10\n"), list));
  EXPECT_EQ(list.getLastError(),
            "Well files are not homogeneous (mixing standard, discrete and continuous attribute "
            "description)");
  // The refused file leaves the kind as well as the classes as they were.
  EXPECT_EQ(list.getType(), QX_CLASSES_STANDARD);
  EXPECT_EQ(list.getNbClasses(), 0);

  // STANDARD_FACIES decides first here.
  UserClassList pair;
  // The core reader takes the same pair of keywords as continuous, because there
  // DISCRETE_ATTRIBUTE decides first. The text also has no X_WELL or DEPTH_COLUMN, which this
  // reader does not ask for.
  ASSERT_TRUE(readInto(write("p.onw",
                             "ATTRIBUTE_COLUMN=1\nDISCRETE_ATTRIBUTE=0\n"
                             "STANDARD_FACIES=1\n~Ascii\n3 10\n"),
                       pair));
  EXPECT_EQ(pair.getType(), QX_CLASSES_STANDARD);
}

TEST_F(UserClassesFromWells, RefusalsKeepTheDestination) {
  UserClassList list;
  // The destination starts with two discrete classes, so that any change made by a failing read
  // would show.
  ASSERT_TRUE(readInto(discrete("a.onw", "sand 2\nshale 10\n"), list));
  const std::string at = "Error when reading well in file ";
  struct Case {
    std::string path;
    std::string message;  // after the path
  };
  // The first row is good and the second has no word. silt must still not reach the destination,
  // which means that classes are merged in after the whole file has been read, not row by row.
  const std::string missingWord = write("m.onw",
                                        "ATTRIBUTE_COLUMN=2\nDEPTH_COLUMN=1\nDISCRETE_ATTRIBUTE=1\n"
                                        "STANDARD_FACIES=0\n~Ascii\n2 silt\n4\n");
  // Each message quotes the row that failed. An unknown facies id also lists the families, taken
  // from the registry so that the expectation follows it.
  const std::vector<Case> cases = {
      {missingWord, "\nAttribute is empty\n4"},
      {continuous("c.onw", "0.5 2\nsand 4\n"), "\nValue is not a number\nsand 4"},
      {standard("s1.onw", "PB 2\n"), "\nFacies is not an integer\nPB 2"},
      {standard("s2.onw", "2 2\n14 4\n"),
       "\n\nUnknown facies id:\n14 4\n\nAvailable facies are:\n\n" +
           FaciesRegistry::instance().listFamilies()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh copy per case keeps one refusal's error text and classes out of the next.
    UserClassList copy = list;
    EXPECT_FALSE(readInto(c.path, copy));
    // The continuous message has two blanks before the path.
    const std::string prefix = c.message.find("Value") != std::string::npos ? at + " " : at;
    EXPECT_EQ(copy.getLastError(), prefix + c.path + c.message);
    EXPECT_EQ(names(copy), names(list));
    // The continuous and standard files fail on a row before their kind could replace that of the
    // destination.
    EXPECT_EQ(copy.getType(), QX_CLASSES_DISCRETE);
  }

  int n = 0;
  // The first header has no attribute column. The second shows that STANDARD_FACIES=0 is not
  // enough: DISCRETE_ATTRIBUTE must say which non-standard kind it is. The third has a complete
  // set of keywords but no section line.
  const struct {
    std::string text;
    std::string message;
  } headers[] = {
      {"DEPTH_COLUMN=2\n~Ascii\nsand 1\n", "Error when parsing ATTRIBUTE_COLUMN keyword in file "},
      {"ATTRIBUTE_COLUMN=1\nSTANDARD_FACIES=0\n~Ascii\nsand 1\n",
       "Error when parsing DISCRETE_ATTRIBUTE or STANDARD_FACIES keyword in file "},
      {"ATTRIBUTE_COLUMN=1\nSTANDARD_FACIES=0\nDISCRETE_ATTRIBUTE=1\nsand 1\n",
       "Error when parsing input file. Ascii section was not found in file "},
  };
  for (const auto& h : headers) {
    const std::string p = write("h" + std::to_string(n++) + ".onw", h.text);
    UserClassList copy = list;
    EXPECT_FALSE(readInto(p, copy));
    // Header errors end with the path and quote no row, unlike the row errors above.
    EXPECT_EQ(copy.getLastError(), h.message + p);
    EXPECT_EQ(names(copy), names(list));
  }
}
