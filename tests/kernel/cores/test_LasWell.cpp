/*
 * Checks the reading of LAS well logs into a Core, from single header and data lines up to whole
 * imports with a trajectory. Two stages are tested apart and then together: readLasLog turns a log
 * into boundaries, texts and names in a LasWellLog, and readTrajectory places those boundaries in
 * space to give the core's top and samples. Many cases are small edits to a valid text, written to
 * a scratch file, read, and compared with exact messages or with values worked out by hand. Some
 * cores are also written in the own format and read again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/cores/LasWell.h"
#include "kernel/cores/WellFile.h"
#include "kernel/foundations/DataFile.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

std::string las(const std::string& name) {
  return dataPath("las/" + name);
}

// A small LAS 2.0 log whose parts the cases edit: the documented example of three depths.
struct LasText {
  // Left unedited, the parts read without error and give the boundaries 10.5, 11.5 and 12, so a
  // case that edits one part knows what its edit caused. The blanks inside the strings matter,
  // because cases search for pieces such as "10.0    :" exactly as written here.
  std::string version =
      "VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
      "WRAP.   NO  : One line per depth step\n";
  std::string well =
      "STRT.M  10.0    : START DEPTH\n"
      "STOP.M  12.0    : STOP DEPTH\n"
      "STEP.M   1.0    : STEP\n"
      "NULL.   -999.25 : NULL VALUE\n"
      "WELL.   EXAMPLE-1 : WELL\n";
  std::string parameters;  // a ~Parameter section when not empty
  std::string curves =
      "DEPT   .M  : Measured depth\n"
      "FACIES .   : Facies code\n";
  // The section lines are kept apart from their content so that a case can rename one to "~Other":
  // the lines below it stay in the file, but the reader no longer finds the section.
  std::string wellLine = "~Well\n";
  std::string curveLine = "~Curve\n";
  std::string dataLine = "~A  DEPT  FACIES\n";
  // The NULL value stands between two defined ones, so its interval is kept as an undefined
  // sample; at either end of the log it would be dropped.
  std::string data =
      "10.0  3\n"
      "11.0  -999.25\n"
      "12.0  5\n";

  // The parts are joined at each call, so edits count only when made before it. The data section
  // comes last, after the header lines that say how to read it: delimiter, NULL value and order of
  // the curves.
  std::string text() const {
    std::string t = "~Version\n" + version + wellLine + well;
    if (!parameters.empty()) t += "~Parameter\n" + parameters;
    return t + curveLine + curves + dataLine + data;
  }
};

// Replaces the first occurrence of from (which must be there) in text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto p = text.find(from);
  // A piece that is not there is reported as a failure and the text comes back unchanged, so an
  // edit that no longer matches cannot go unnoticed. EXPECT is used because ASSERT needs a
  // function returning void.
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

// One expected sample, described by its bottom point. Height is the vertical drop from the bottom
// above, length the straight distance between the two points: both are 1 for a metre of vertical
// hole, but 0.8 and 1 where the hole drops 0.8 per metre. An empty name leaves the sample's name
// unchecked.
struct Bottom {
  double x, y, z;
  double height;
  double length;
  std::string text;
  std::string name;
};

void expectSamples(const Core& core, const std::vector<Bottom>& expected, double tolerance) {
  // A wrong count ends this helper, which keeps the indexing of expected in range, but not the
  // test that called it: the caller goes on with its next check.
  ASSERT_EQ(core.getNbSamples(), static_cast<int>(expected.size()));
  for (int i = 0; i < core.getNbSamples(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    const CoreSample& s = core.getSample(i);
    const Bottom& e = expected[static_cast<std::size_t>(i)];
    EXPECT_NEAR(s.getBottomLocation().get_abscissa(), e.x, tolerance);
    EXPECT_NEAR(s.getBottomLocation().get_ordinate(), e.y, tolerance);
    EXPECT_NEAR(s.getBottomElevation(), e.z, tolerance);
    EXPECT_NEAR(s.getHeight(), e.height, tolerance);
    EXPECT_NEAR(s.getLength(), e.length, tolerance);
    EXPECT_EQ(s.getRawAttribute(), e.text);
    if (!e.name.empty()) {
      EXPECT_EQ(s.getName(), e.name);
    }
    // The logged value is found in the raw attribute text; the facies number stays 0 for every
    // sample, even when the text is a number such as "5".
    EXPECT_EQ(s.getFacies(), 0);
  }
}

// The core the documented example gives: the top at the first boundary, the interval of
// value 3 above it not kept.
void expectExampleCore(const Core& core) {
  EXPECT_EQ(core.location(), Point2D(100, 200));
  // The first boundary is halfway between depths 10 and 11, and elevation is minus the measured
  // depth in this hole, hence -10.5.
  EXPECT_DOUBLE_EQ(core.topElevation(), -10.5);
  EXPECT_TRUE(core.isVertical());
  EXPECT_FALSE(core.hasStandardFacies());
  // The undefined interval runs from 10.5 to 11.5. The last one starts at 11.5 and ends at the
  // stop depth 12, not half a step below it, so its height is 0.5.
  expectSamples(
      core, {{100, 200, -11.5, 1.0, 1.0, "UDF", "Undefined"}, {100, 200, -12, 0.5, 0.5, "5", "5"}},
      1e-12);
}

// The deviated well of deviated.las along deviated_trajectory.las, worked out by hand:
// the hole runs along (0.36, 0.48, 0.8) per metre of MD from MD 50 to 102, then along
// (0.6, 0, 0.8); elevation = ELEV 25 - TVDRT.
const std::vector<Bottom> kDeviated = {
    {1018.54, 2024.72, -66.2, 0.8, 1.0, "2.0000", "2.0000"},
    {1019.02, 2024.96, -67.0, 0.8, std::sqrt(0.928), "UDF", "Undefined"},  // across the bend
    {1019.62, 2024.96, -67.8, 0.8, 1.0, "3.0000", "3.0000"},
    {1019.92, 2024.96, -68.2, 0.4, 0.5, "3.0000", "3.0000"},
};

}  // namespace

// ---------------------------------------------------------------- whole imports

TEST(LasWellImport, PartExampleWithPlainTrajectoryAndItsOwnFormatCopy) {
  Core core("EXAMPLE-1");
  ASSERT_TRUE(core.importLasWell(las("example.las"), las("example_trajectory.txt")))
      << core.getLastError();
  expectExampleCore(core);

  // The generic reader recognises the log and gives the same core.
  Core generic("EXAMPLE-1");
  ASSERT_TRUE(generic.readWellFile(las("example.las"), las("example_trajectory.txt")))
      << generic.getLastError();
  expectExampleCore(generic);

  ScratchFolder scratch;
  const std::string own = scratch.file("example.onw");
  ASSERT_TRUE(core.writeWellFile(own, "EXAMPLE-1")) << core.getLastError();
  Core reread("EXAMPLE-1");
  // The own format stores samples already placed in space, so reading it back takes no trajectory
  // file.
  ASSERT_TRUE(reread.readKeywordWellFile(own)) << reread.getLastError();
  EXPECT_EQ(reread.location(), core.location());
  EXPECT_DOUBLE_EQ(reread.topElevation(), core.topElevation());
  EXPECT_TRUE(reread.isVertical());
  // The own format keeps no sample names: they come back as "??".
  expectSamples(reread,
                {{100, 200, -11.5, 1.0, 1.0, "UDF", "??"}, {100, 200, -12, 0.5, 0.5, "5", "??"}},
                1e-12);
}

TEST(LasWellImport, DeviatedLasTrajectoryPlacesSamplesAlongTheHole) {
  Core core("W-12");
  ASSERT_TRUE(core.importLasWell(las("deviated.las"), las("deviated_trajectory.las")))
      << core.getLastError();
  // The top is at MD 100.5, which is 50.5 m past the station at MD 50: x = 1000 + 0.36 * 50.5 =
  // 1018.18 and y = 2000 + 0.48 * 50.5 = 2024.24. TVDRT there is 50 + 0.8 * 50.5 = 90.4, so the
  // elevation is 25 - 90.4 = -65.4.
  EXPECT_NEAR(core.location().get_abscissa(), 1018.18, 1e-9);
  EXPECT_NEAR(core.location().get_ordinate(), 2024.24, 1e-9);
  EXPECT_NEAR(core.topElevation(), -65.4, 1e-9);
  EXPECT_FALSE(core.isVertical());
  expectSamples(core, kDeviated, 1e-9);
  // Every interval is inclined, so its length must exceed its height. This holds across the bend
  // too, where the length is the chord sqrt(0.928), about 0.963, and not the full metre drilled.
  for (const CoreSample& s : core.getSamples()) EXPECT_GT(s.getLength(), s.getHeight());

  // Through the own format: bottoms to its four decimals, the texts as they were.
  ScratchFolder scratch;
  const std::string own = scratch.file("w12.onw");
  ASSERT_TRUE(core.writeWellFile(own, "W-12")) << core.getLastError();
  Core reread("W-12");
  ASSERT_TRUE(reread.readKeywordWellFile(own)) << reread.getLastError();
  EXPECT_FALSE(reread.isVertical());
  EXPECT_NEAR(reread.topElevation(), -65.4, 1e-9);
  std::vector<Bottom> asRead = kDeviated;
  // Sample names are not part of the own format, so only this field of the expected values
  // changes. The coordinates need two decimals at most, which is why the tight tolerance still
  // holds after rounding to four.
  for (Bottom& b : asRead) b.name = "??";
  expectSamples(reread, asRead, 1e-9);

  // A TVD column is measured below elevation 0: ELEV no longer lifts the stations.
  const std::string tvd = scratch.file("tvd.las");
  // The new mnemonic is padded to the width of the old one, so the rest of the header line keeps
  // its place.
  writeFile(tvd, replaced(readFile(las("deviated_trajectory.las")), "TVDRT  .M", "TVD    .M"));
  Core below("W-12");
  ASSERT_TRUE(below.importLasWell(las("deviated.las"), tvd)) << below.getLastError();
  EXPECT_NEAR(below.topElevation(), -90.4, 1e-9);
  std::vector<Bottom> lowered = kDeviated;
  // Dropping ELEV shifts each bottom by the same 25 m (the top goes from -65.4 to -90.4), so
  // heights and lengths stay as they were.
  for (Bottom& b : lowered) b.z -= 25.0;
  expectSamples(below, lowered, 1e-9);
}

TEST(LasWellImport, TabAndCommaDelimitersReadLikeBlanks) {
  for (const char* file : {"tabbed.las", "comma.las"}) {
    // Both files go through the same assertions, so the trace is what tells which one failed.
    SCOPED_TRACE(file);
    Core core("EXAMPLE-1");
    ASSERT_TRUE(core.importLasWell(las(file), las("example_trajectory.txt")))
        << core.getLastError();
    expectExampleCore(core);
  }
}

// ---------------------------------------------------------------- as logging software writes them

namespace {

// A vertical hole at (100, 200) deep enough for every log below: elevation = -MD.
const char* const kVertical = "vertical_trajectory.txt";

// One file and what reading it must give. The last three fields count only when message is empty:
// a refused file is checked for its message and for having no samples.
struct WrittenCase {
  const char* file;
  std::string wellName;  // what readWellName gives ("??" when it refuses)
  std::string message;   // "{path}" stands for the file's path; empty when the well reads
  double top;
  std::vector<double> bottoms;
  std::vector<std::string> texts;
};

std::string withPath(std::string message, const std::string& path) {
  // Only the first mark is replaced, and a message without one is returned unchanged. The length 6
  // in the replacement is that of "{path}" and must follow any change of the mark.
  const auto p = message.find("{path}");
  if (p != std::string::npos) message.replace(p, 6, path);
  return message;
}

}  // namespace

TEST(LasWellFiles, AsLoggingSoftwareWritesThem) {
  const std::string notMetres = " is not supported (depths must be in metres) in file {path}";
  const std::string noSample = "Error: no defined sample in well {path}";
  // For a bad value the message goes on after the path with a line feed and the data line as it
  // stands in the file, inner blanks included, so the cases append that line.
  const std::string notNumber = "Error: value is not a number in file {path}\n";
  // A value must be a number from its first to its last character: "7.020101130.188" and "123,420"
  // both begin with one and are still refused. Depths outside metres are refused rather than
  // converted, and the message quotes the unit as the file writes it.
  const std::vector<WrittenCase> cases = {
      {"glued_units.las",
       "GL-1",
       "",
       -1500.375,
       {-1500.625, -1500.875, -1501},
       {"47.5000", "61.0020", "58.2500"}},
      {"spaced_units.las",
       "SP-2",
       "",
       -1500.125,
       {-1500.375, -1500.625, -1500.875},
       {"47.5000", "UDF", "61.0020"}},
      {"depth_in_feet.las", "FT-3", "Error: depth unit FT" + notMetres, 0, {}, {}},
      {"unit_meters.las", "MT-4", "", -1500.25, {-1500.75, -1501}, {"3", "3"}},
      {"unit_tenth_inch.las", "TI-5", "Error: depth unit 1IN" + notMetres, 0, {}, {}},
      {"bottom_up_step.las", "EXAMPLE-1", "", -10.5, {-11.5, -12}, {"UDF", "5"}},
      {"bottom_up_no_step.las", "IR-6", "", -1620.2, {-1620.95, -1621.75, -1622}, {"2", "3", "4"}},
      {"step_zero.las", "IR-6", "", -1620.2, {-1620.95, -1621.75, -1622}, {"2", "3", "4"}},
      {"ends_above_stop.las",
       "ST-7",
       "Error: last measure depth (MD) is not equal to the stop depth (STOP) in file {path}",
       0,
       {},
       {}},
      {"value_ind.las", "IND-8", notNumber + "1500.5000    -1.#IND0000", 0, {}, {}},
      {"value_run_on.las", "RO-9", notNumber + "1500.5000 7.020101130.188", 0, {}, {}},
      {"value_thousands.las", "TH-10", notNumber + "1500.5000     123,420", 0, {}, {}},
      {"value_comma_delimited.las", "CD-11", "", -123.5, {-124.5, -125}, {"421", "422"}},
      {"single_line.las", "SL-12", noSample, 0, {}, {}},
      {"last_line_defined.las", "LL-13", noSample, 0, {}, {}},
      {"byte_order_mark.las", "BOM-14", "", -1500.25, {-1500.75, -1501}, {"3", "5"}},
      {"las12_well_name.las",
       "ANY ET AL OIL WELL #12",
       "",
       -1500.25,
       {-1500.75, -1501},
       {"2.0000", "2.0000"}},
      {"las20_well_name.las", "AAE-12/34", "", -1500.25, {-1500.75, -1501}, {"2.0000", "2.0000"}},
      {"las30.las",
       "??",
       "Error: LAS 3.0 files are not read (save the log as LAS 2.0) in file {path}",
       0,
       {},
       {}},
      {"utf16.las", "??", "Error: file {path} is not a text file (UTF-16 or binary)", 0, {}, {}},
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = las(c.file);
    std::string name;
    EXPECT_EQ(readWellName(path, "default", name), c.wellName != "??");
    EXPECT_EQ(name, c.wellName);

    Core core("W");
    const bool ok = core.readWellFile(path, las(kVertical));
    // A refused file must leave the exact message and an empty core. There is nothing more to
    // compare, so the loop goes on with the next file.
    if (!c.message.empty()) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(core.getLastError(), withPath(c.message, path));
      EXPECT_EQ(core.getNbSamples(), 0);
      continue;
    }
    EXPECT_TRUE(ok) << core.getLastError();
    EXPECT_EQ(core.location(), Point2D(100, 200));
    EXPECT_NEAR(core.topElevation(), c.top, 1e-9);
    EXPECT_EQ(core.getNbSamples(), static_cast<int>(c.bottoms.size()));
    // The EXPECT above does not stop the loop, so a wrong count has to be skipped here before the
    // index runs past either list. An ASSERT would have ended the test and hidden the results of
    // the remaining files.
    if (core.getNbSamples() != static_cast<int>(c.bottoms.size())) continue;
    for (std::size_t i = 0; i < c.bottoms.size(); ++i) {
      const CoreSample& sample = core.getSample(static_cast<int>(i));
      EXPECT_NEAR(sample.getBottomElevation(), c.bottoms[i], 1e-9) << i;
      EXPECT_EQ(sample.getRawAttribute(), c.texts[i]) << i;
    }
  }
}

TEST(LasWellFiles, BottomUpLogsGiveTheCoresOfTheirTopDownTwins) {
  struct Twins {
    const char* topDown;
    const char* bottomUp;
  };
  ScratchFolder scratch;
  // The first pair has a STEP, negative in the bottom-up log; in the second, one log has a STEP of
  // 0 and the other none, so both ways of forming the boundaries are compared.
  for (const Twins& t : {Twins{"example.las", "bottom_up_step.las"},
                         Twins{"step_zero.las", "bottom_up_no_step.las"}}) {
    SCOPED_TRACE(t.bottomUp);
    Core down("TWIN");
    Core up("TWIN");
    ASSERT_TRUE(down.readWellFile(las(t.topDown), las(kVertical))) << down.getLastError();
    ASSERT_TRUE(up.readWellFile(las(t.bottomUp), las(kVertical))) << up.getLastError();
    // Two empty cores would compare as equal, so the pair must have samples for the comparison to
    // mean anything.
    ASSERT_GT(down.getNbSamples(), 0);

    // Identical to the last bit, and so are their copies in the own format.
    auto expectSame = [](const Core& a, const Core& b) {
      EXPECT_EQ(a.location(), b.location());
      EXPECT_EQ(a.topElevation(), b.topElevation());
      // Within the lambda this ASSERT leaves only the lambda. It keeps getSample(i) in range for
      // b, while the test itself continues.
      ASSERT_EQ(a.getNbSamples(), b.getNbSamples());
      for (int i = 0; i < a.getNbSamples(); ++i) {
        EXPECT_EQ(a.getSample(i).getBottomElevation(), b.getSample(i).getBottomElevation()) << i;
        EXPECT_EQ(a.getSample(i).getRawAttribute(), b.getSample(i).getRawAttribute()) << i;
      }
    };
    expectSame(down, up);

    const std::string downFile = scratch.file("down.onw");
    const std::string upFile = scratch.file("up.onw");
    ASSERT_TRUE(down.writeWellFile(downFile, "TWIN")) << down.getLastError();
    ASSERT_TRUE(up.writeWellFile(upFile, "TWIN")) << up.getLastError();
    // Both copies are written under the same well name, so the files can be compared byte for
    // byte.
    EXPECT_EQ(readFile(downFile), readFile(upFile));
    Core downAgain("TWIN");
    Core upAgain("TWIN");
    // With an own-format file readWellFile is called without a trajectory, since the samples in it
    // are already placed.
    ASSERT_TRUE(downAgain.readWellFile(downFile)) << downAgain.getLastError();
    ASSERT_TRUE(upAgain.readWellFile(upFile)) << upAgain.getLastError();
    expectSame(downAgain, upAgain);
    // The own format keeps four decimals: these logs need no more.
    expectSame(down, downAgain);
  }
}

// ---------------------------------------------------------------- the log

TEST(LasWellLog, BoundariesFromTheDataSection) {
  struct Case {
    const char* label;
    // The edit works on a fresh LasText for each case, so no change carries over to the next one.
    std::function<void(LasText&)> edit;
    std::vector<double> boundaries;
    std::vector<std::string> texts;
    std::vector<std::string> names;
  };
  // Each kept depth gives one boundary, the lower end of its interval: halfway to the next depth,
  // or STOP for the last one. Depths 10, 11, 12 give 10.5, 11.5, 12. Dropping a NULL at 12 leaves
  // 10.5 and 11.5, so the core then ends at a midpoint. With depths shifted by 0.0005 the last
  // boundary is 12, taken from the header and not from the last depth 12.0005.
  const std::vector<Case> cases = {
      {"leading NULL dropped",
       [](LasText& t) { t.data = "10 -999.25\n11 3\n12 5\n"; },
       {11.5, 12},
       {"3", "5"},
       {"3", "5"}},
      {"NULL between defined values kept",
       [](LasText&) {},
       {10.5, 11.5, 12},
       {"3", "UDF", "5"},
       {"3", "Undefined", "5"}},
      {"trailing NULL dropped",
       [](LasText& t) { t.data = "10 3\n11 5\n12 -999.25\n"; },
       {10.5, 11.5},
       {"3", "5"},
       {"3", "5"}},
      {"values kept as written",
       [](LasText& t) { t.data = "10 3\n11 3.0\n12 03\n"; },
       {10.5, 11.5, 12},
       {"3", "3.0", "03"},
       {"3", "3.0", "03"}},
      {"within 1e-6 of NULL is undefined",
       [](LasText& t) {
         // With 3 as the NULL value, 3.0000001 differs from it by 1e-7, inside the tolerance of
         // 1e-6, and so counts as undefined.
         t.well = replaced(t.well, "-999.25", "3");
         t.data = "10 5\n11 3.0000001\n12 5\n";
       },
       {10.5, 11.5, 12},
       {"5", "UDF", "5"},
       {"5", "Undefined", "5"}},
      {"no STEP: boundaries halfway between depths, any spacing",
       [](LasText& t) {
         t.well = replaced(t.well, "STEP.M   1.0    : STEP\n", "");
         // The midpoints follow the depths themselves: (10 + 10.4) / 2 = 10.2 and (10.4 + 12) / 2
         // = 11.2.
         t.data = "10 3\n10.4 4\n12 5\n";
       },
       {10.2, 11.2, 12},
       {"3", "4", "5"},
       {"3", "4", "5"}},
      {"equal depths pass",
       [](LasText& t) {
         t.well = replaced(t.well, "STEP.M   1.0    : STEP\n", "");
         // The repeated depth 11 gives a midpoint of exactly 11, so value 4 covers 10.5 to 11 and
         // value 5 covers 11 to 11.5. Neither interval is empty.
         t.data = "10 3\n11 4\n11 5\n12 6\n";
       },
       {10.5, 11, 11.5, 12},
       {"3", "4", "5", "6"},
       {"3", "4", "5", "6"}},
      {"first and last depths 0.0005 from STRT and STOP",
       [](LasText& t) { t.data = "10.0005 3\n11.0005 4\n12.0005 5\n"; },
       {10.5005, 11.5005, 12},
       {"3", "4", "5"},
       {"3", "4", "5"}},
      {"STEP 0 is an irregular sampling",
       [](LasText& t) {
         // A STEP of 0 switches off the check for regular spacing: the gaps of 0.4 and 1.6 pass
         // and give the same boundaries as a log with no STEP.
         t.well = replaced(t.well, "1.0    : STEP", "0 : STEP");
         t.data = "10 3\n10.4 4\n12 5\n";
       },
       {10.2, 11.2, 12},
       {"3", "4", "5"},
       {"3", "4", "5"}},
      {"mnemonics glued to their units, a unit against the value's period",
       [](LasText& t) {
         // NULL gains a unit and STRT loses its own; both values must still be found. The curve
         // lines below have no blank before the period, so the mnemonic has to end at the period
         // itself.
         t.well = replaced(replaced(t.well, "NULL.   -999.25", "NULL.M  -999.25"), "STRT.M  10.0",
                           "STRT.   10.0");
         t.curves = "DEPTH.M : depth\nFACIES.CODE : facies\n";
       },
       {10.5, 11.5, 12},
       {"3", "UDF", "5"},
       {"3", "Undefined", "5"}},
      {"bottom up, STEP negative",
       [](LasText& t) {
         // After the innermost call both depth lines hold 12.0, so the next one searches with ":
         // STOP" to hit the right line. The result is STRT 12, STOP 10 and STEP -1.
         t.well = replaced(replaced(replaced(t.well, "10.0    :", "12.0    :"), "12.0    : STOP",
                                    "10.0    : STOP"),
                           "1.0    : STEP", "-1.0   : STEP");
         // The lines run from deep to shallow, yet boundaries and texts must come out from the top
         // down, just as for the unedited log.
         t.data = "12 5\n11 -999.25\n10 3\n";
       },
       {10.5, 11.5, 12},
       {"3", "UDF", "5"},
       {"3", "Undefined", "5"}},
      {"STEP of 0.01 (the smallest)",
       [](LasText& t) {
         // 0.01 itself is accepted, while the 0.005 of the error cases is refused. STOP moves to
         // 10.02 so that the three depths still end on it.
         t.well = replaced(replaced(t.well, "1.0    : STEP", "0.01 : STEP"), "12.0", "10.02");
         t.data = "10 3\n10.01 4\n10.02 5\n";
       },
       {10.005, 10.015, 10.02},
       {"3", "4", "5"},
       {"3", "4", "5"}},
      {"wrap in lower case, unit-less colon-first STRT",
       [](LasText& t) {
         t.version = replaced(t.version, "NO ", "no ");
         // The line becomes "STRT.M    : 10.0 START DEPTH": the number now follows the colon and
         // is still taken as the start depth.
         t.well = replaced(t.well, "STRT.M  10.0    :", "STRT.M    : 10.0");
       },
       {10.5, 11.5, 12},
       {"3", "UDF", "5"},
       {"3", "Undefined", "5"}},
      {"X and Y curves are skipped, DEPTH names the depth",
       [](LasText& t) {
         // Columns are found by the order of the curve lines: depth is the second field and the
         // value the fourth, so "1 10 2 3" reads as depth 10, value 3. X and Y do not count as
         // further attribute curves, which would be refused.
         t.curves = "X .M : x\nDEPTH .M : depth\nY .M : y\nFACIES . : facies\n";
         t.data = "1 10 2 3\n1 11 2 4\n1 12 2 5\n";
       },
       {10.5, 11.5, 12},
       {"3", "4", "5"},
       {"3", "4", "5"}},
      {"DLM SPACE with single blanks",
       [](LasText& t) {
         t.version += "DLM .   SPACE : delimiter\n";
         // With DLM SPACE each blank separates two fields, so the two blanks used in the default
         // data would leave an empty value field.
         t.data = "10 3\n11 4\n12 5\n";
       },
       {10.5, 11.5, 12},
       {"3", "4", "5"},
       {"3", "4", "5"}},
  };
  ScratchFolder scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LasText t;
    c.edit(t);
    const std::string path = scratch.file("log.las");
    writeFile(path, t.text());
    Core core("L");
    LasWellLog log;
    ASSERT_TRUE(core.readLasLog(path, log)) << core.getLastError();
    // The count must match before the boundaries are compared by index.
    ASSERT_EQ(log._boundaries.size(), c.boundaries.size());
    for (std::size_t i = 0; i < c.boundaries.size(); ++i)
      EXPECT_NEAR(log._boundaries[i], c.boundaries[i], 1e-12) << i;
    // Texts are compared as strings because they must stay as written: "3", "3.0" and "03" are
    // equal numbers but three different texts.
    EXPECT_EQ(log._texts, c.texts);
    EXPECT_EQ(log._names, c.names);
  }
}

TEST(LasWellLog, HeaderValues) {
  ScratchFolder scratch;
  LasText t;
  // The depth type is written in lower case to show that its comparison with MD ignores case.
  t.version += "DLM .   COMMA : delimiter\nDEPTH_TYPE. md : depth kind\n";
  t.well += "ELEV.M   25.5 : elevation\n";
  t.parameters = "XWELL.M  1000.5 : x\nYWELL.M  -20 : y\n";
  t.data = "10.0, 3\n11.0, 4\n12.0, 5\n";
  const std::string path = scratch.file("header.las");
  writeFile(path, t.text());
  Core core("L");
  LasWellLog log;
  ASSERT_TRUE(core.readLasLog(path, log)) << core.getLastError();
  EXPECT_EQ(log._well_name, "EXAMPLE-1");
  EXPECT_DOUBLE_EQ(log._elevation, 25.5);
  EXPECT_DOUBLE_EQ(log._step, 1.0);
  EXPECT_EQ(log._delimiter, ',');
  EXPECT_DOUBLE_EQ(log._null_value, -999.25);
  EXPECT_DOUBLE_EQ(log._start, 10.0);
  EXPECT_DOUBLE_EQ(log._stop, 12.0);
  EXPECT_DOUBLE_EQ(log._x, 1000.5);
  EXPECT_DOUBLE_EQ(log._y, -20.0);

  // Without the optional keywords: the values a bare header has.
  writeFile(path, LasText().text());
  LasWellLog bare;
  // These values are set beforehand so that the read has to overwrite them. A record used twice
  // must not keep the elevation or delimiter of an earlier log.
  bare._elevation = 7;
  bare._delimiter = ',';
  ASSERT_TRUE(core.readLasLog(path, bare)) << core.getLastError();
  EXPECT_EQ(bare._elevation, 0.0);
  EXPECT_EQ(bare._delimiter, 0);
  EXPECT_TRUE(isUndefined(bare._x));
  EXPECT_TRUE(isUndefined(bare._y));
  // The record still holds the STEP of 1 from the read above; a log without STEP must turn it back
  // to undefined.
  t = LasText();
  t.well = replaced(t.well, "STEP.M   1.0    : STEP\n", "");
  writeFile(path, t.text());
  ASSERT_TRUE(core.readLasLog(path, bare)) << core.getLastError();
  EXPECT_TRUE(isUndefined(bare._step));
}

TEST(LasWellLog, HeaderAndDataErrors) {
  struct Case {
    const char* label;
    std::function<void(LasText&)> edit;
    std::string message;  // the path follows
    // A single blank here stands for an empty line: the message then ends with a line feed and
    // nothing after it, as when the data section holds no depth line at all.
    std::string line;     // when not empty: a line feed and this line follow the path
  };
  // Used where the order of depths is under test: with a STEP, the uneven gaps in those logs would
  // be refused for their spacing first.
  auto noStep = [](LasText& t) { t.well = replaced(t.well, "STEP.M   1.0    : STEP\n", ""); };
  // Each case breaks one thing in a log that otherwise reads, so the message can only come from
  // that edit. In "only the first kept value defined", dropping the two trailing NULLs leaves the
  // single boundary 10.5: that is a top with no interval below it, hence no sample.
  const std::vector<Case> cases = {
      {"WRAP YES", [](LasText& t) { t.version = replaced(t.version, "NO ", "YES"); },
       "Error: WRAP must be NO in file ", ""},
      {"no WRAP", [](LasText& t) { t.version = "VERS. 2.0 : version\n"; },
       "Error when parsing WRAP in file ", ""},
      {"DLM PIPE", [](LasText& t) { t.version += "DLM . PIPE : delimiter\n"; },
       "Error: DLM must be SPACE, TAB or COMMA in file ", ""},
      {"DEPTH_TYPE TVD", [](LasText& t) { t.version += "DEPTH_TYPE. TVD : depth kind\n"; },
       "Error: DEPTH_TYPE must be MD in file ", ""},
      {"no STRT",
       [](LasText& t) { t.well = replaced(t.well, "STRT.M  10.0    : START DEPTH\n", ""); },
       "Error when parsing STRT in file ", ""},
      {"STOP without a value", [](LasText& t) { t.well = replaced(t.well, "12.0    :", "    :"); },
       "Error when parsing STOP in file ", ""},
      {"STRT above STOP", [](LasText& t) { t.well = replaced(t.well, "10.0    :", "13.0    :"); },
       "Error: STRT > STOP in file ", ""},
      {"tiny STEP", [](LasText& t) { t.well = replaced(t.well, "1.0    : STEP", "0.005 : STEP"); },
       "Error: STEP must be greater than 0.01m in file ", ""},
      {"negative STEP from the top",
       [](LasText& t) { t.well = replaced(t.well, "1.0    : STEP", "-1.0 : STEP"); },
       "Error: STEP must be greater than 0.01m in file ", ""},
      {"bottom up with a positive STEP",
       [](LasText& t) {
         // STRT becomes 12 and STOP 10, but STEP stays positive. A log may start at its deep end
         // only when STEP is negative or absent.
         t.well = replaced(replaced(t.well, "10.0    :", "12.0    :"), "12.0    : STOP",
                           "10.0    : STOP");
       },
       "Error: STRT > STOP in file ", ""},
      {"NULL that only begins with a number",
       [](LasText& t) { t.well = replaced(t.well, "-999.25 :", "-1.#IND :"); },
       "Error when parsing NULL in file ", ""},
      {"unit of STRT for a depth curve without one",
       [](LasText& t) {
         // When the depth curve has no unit, the unit of STRT stands in for it. The message names
         // 1IN, which appears nowhere but on the STRT line.
         t.well = replaced(t.well, "STRT.M  10.0", "STRT.1IN 10.0");
         t.curves = "DEPT . : depth\nFACIES . : facies\n";
       },
       "Error: depth unit 1IN is not supported (depths must be in metres) in file ", ""},
      {"no WELL", [](LasText& t) { t.well = replaced(t.well, "WELL.   EXAMPLE-1 : WELL\n", ""); },
       "Error when parsing WELL in file ", ""},
      {"XWELL without YWELL", [](LasText& t) { t.parameters = "XWELL.M 100 : x\n"; },
       "Error when parsing XWELL and YWELL in file ", ""},
      {"no well section", [](LasText& t) { t.wellLine = "~Other\n"; },
       "Error when parsing input file. Well section was not found in file ", ""},
      {"no curve section", [](LasText& t) { t.curveLine = "~Other\n"; },
       "Error when parsing input file. Curve section was not found in file ", ""},
      {"second attribute curve", [](LasText& t) { t.curves += "GR     .GAPI : Gamma ray\n"; },
       "Error: Only one <attribute> column is authorized in file ", ""},
      {"depth curve in feet before a STRT in metres",
       [](LasText& t) { t.curves = "DEPT.F : depth\nFACIES . : facies\n"; },
       "Error: depth unit F is not supported (depths must be in metres) in file ", ""},
      {"neither depth nor attribute", [](LasText& t) { t.curves = "X .M : x\nY .M : y\n"; },
       "Error: DEPTH and <attribute> column positions not found in file ", ""},
      {"depth curve only", [](LasText& t) { t.curves = "DEPT .M : depth\n"; },
       "Error: attribute is not a valid string in file ", "10.0  3"},
      {"no data section", [](LasText& t) { t.dataLine = "~Other\n"; },
       "Error when parsing input file. Ascii section was not found in file ", ""},
      {"empty data section", [](LasText& t) { t.data = "# nothing\n"; },
       "Error: depth is not a number in file ", " "},
      {"first depth 0.002 from STRT", [](LasText& t) { t.data = "10.002 3\n11.002 5\n"; },
       "Error: first measure depth (MD) is not equal to the start depth (STRT) in file ", ""},
      {"depth not a number", [](LasText& t) { t.data = "10 3\nabc 4\n12 5\n"; },
       "Error: depth is not a number in file ", "abc 4"},
      {"decreasing depths",
       [&noStep](LasText& t) {
         noStep(t);
         // The fall from 12 to 11 is reported with the line where it shows, "11 5", and not with
         // the line before it.
         t.data = "10 3\n12 4\n11 5\n";
       },
       "Error: decreasing depth forbidden in well ", "11 5"},
      {"irregular spacing with STEP", [](LasText& t) { t.data = "10 3\n11.5 4\n12 5\n"; },
       "Error: well is not regular in well ", "11.5 4"},
      {"last depth 0.002 above STOP", [](LasText& t) { t.data = "10 3\n11 4\n11.998 5\n"; },
       "Error: last measure depth (MD) is not equal to the stop depth (STOP) in file ", ""},
      {"depths both ways in a bottom-up log",
       [&noStep](LasText& t) {
         noStep(t);
         t.well = replaced(replaced(t.well, "10.0    :", "12.0    :"), "12.0    : STOP",
                           "10.0    : STOP");
         // From 12 the depths go up the hole to 10.5 and then back down to 11. The line reported
         // is "11 5", the first to break the direction in file order; seen from the top down it
         // would be "10.5 4".
         t.data = "12 3\n10.5 4\n11 5\n10 6\n";
       },
       "Error: decreasing depth forbidden in well ", "11 5"},
      {"irregular spacing in a bottom-up log",
       [](LasText& t) {
         t.well = replaced(replaced(replaced(t.well, "10.0    :", "12.0    :"), "12.0    : STOP",
                                    "10.0    : STOP"),
                           "1.0    : STEP", "-1.0   : STEP");
         // The first gap is 0.5 where STEP asks for 1, so the second line is reported before the
         // later gap of 1.5 is reached.
         t.data = "12 3\n11.5 4\n10 5\n";
       },
       "Error: well is not regular in well ", "11.5 4"},
      {"only the first kept value defined",
       [](LasText& t) { t.data = "10 3\n11 -999.25\n12 -999.25\n"; },
       "Error: no defined sample in well ", ""},
      {"depth that only begins with a number",
       [](LasText& t) { t.data = "10 3\n11.0.1 4\n12 5\n"; },
       "Error: depth is not a number in file ", "11.0.1 4"},
      {"every value NULL", [](LasText& t) { t.data = "10 -999.25\n11 -999.25\n12 -999.25\n"; },
       "Error: no defined sample in well ", ""},
      {"value that is no number", [](LasText& t) { t.data = "10 3\n11 SAND\n12 5\n"; },
       "Error: value is not a number in file ", "11 SAND"},
      {"DLM SPACE with two blanks",
       [](LasText& t) {
         t.version += "DLM . SPACE : delimiter\n";
         // The second blank opens an empty field, so the value is missing even though a 3 stands
         // on the line.
         t.data = "10  3\n";
       },
       "Error: attribute is not a valid string in file ", "10  3"},
      {"missing value field", [](LasText& t) { t.data = "10 3\n11\n12 5\n"; },
       "Error: attribute is not a valid string in file ", "11"},
  };
  ScratchFolder scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LasText t;
    c.edit(t);
    const std::string path = scratch.file("bad.las");
    writeFile(path, t.text());
    Core core("L");
    LasWellLog log;
    EXPECT_FALSE(core.readLasLog(path, log));
    std::string expected = c.message + path;
    // A message that ends in a bare line feed has to be told apart from one that ends with the
    // path, since the comparison below is exact.
    if (c.line == " ") {
      expected += "\n";
    } else if (!c.line.empty()) {
      expected += "\n" + c.line;
    }
    EXPECT_EQ(core.getLastError(), expected);
  }

  Core core("L");
  LasWellLog log;
  // A file that cannot be opened has its own message, raised before anything is parsed.
  const std::string missing = scratch.file("none.las");
  EXPECT_FALSE(core.readLasLog(missing, log));
  EXPECT_EQ(core.getLastError(), "Cannot read well file " + missing);
}

TEST(LasWellImport, FailedLogLeavesNoSamples) {
  ScratchFolder scratch;
  Core core("EXAMPLE-1");
  ASSERT_TRUE(core.importLasWell(las("example.las"), las("example_trajectory.txt")));
  // The core must hold samples before the failing import, otherwise the count of 0 below would
  // prove nothing.
  ASSERT_EQ(core.getNbSamples(), 2);
  LasText t;
  t.data = "10 -999.25\n11 -999.25\n12 -999.25\n";
  const std::string path = scratch.file("null.las");
  writeFile(path, t.text());
  // A log that fails clears the samples of the earlier import. A trajectory that fails part of the
  // way behaves differently and keeps those it has placed.
  EXPECT_FALSE(core.importLasWell(path, las("example_trajectory.txt")));
  EXPECT_EQ(core.getLastError(), "Error: no defined sample in well " + path);
  EXPECT_EQ(core.getNbSamples(), 0);

  // Both paths are required, and an empty one is refused with the same message whichever of the
  // two it is.
  EXPECT_FALSE(core.importLasWell(las("example.las"), ""));
  EXPECT_EQ(core.getLastError(),
            "Cannot import LAS well: facies and trajectory files must be defined");
  EXPECT_FALSE(core.importLasWell("", las("example_trajectory.txt")));
  EXPECT_EQ(core.getLastError(),
            "Cannot import LAS well: facies and trajectory files must be defined");
}

// ---------------------------------------------------------------- the trajectory

namespace {

// The log record of the documented example: boundaries 10.5, 11.5 and 12.
LasWellLog exampleLog() {
  // The record is filled by hand so that the trajectory cases do not depend on the log reader.
  // Elevation and well position are left as a new record has them.
  LasWellLog log;
  log._well_name = "EXAMPLE-1";
  log._null_value = -999.25;
  log._step = 1.0;
  log._start = 10;
  log._stop = 12;
  log._boundaries = {10.5, 11.5, 12};
  log._texts = {"3", "UDF", "5"};
  log._names = {"3", "Undefined", "5"};
  return log;
}

}  // namespace

TEST(WellTrajectory, PlainTrajectories) {
  struct Case {
    const char* label;
    std::string text;
    Point3D top;
    std::vector<Bottom> samples;
  };
  // TVD and TVDRT count downwards, so their sign is turned, while Z is used as it is: from Z 30 at
  // MD 0 and 10 at MD 20, the top at 10.5 is 30 - 10.5 = 19.5. Boundaries between stations are
  // interpolated along the straight line: with a station at MD 11.5, the top lies at 10.5 / 11.5
  // of the way to it. An MD may repeat above the top, where nothing has been placed yet.
  const std::vector<Case> cases = {
      {"lower-case names, extra column, comments",
       "# exported stations\nmd  x  y  tvd  incl\n~Ascii\n0 100 200 0 0\n100 100 200 100 0\n",
       Point3D(100, 200, -10.5),
       {{100, 200, -11.5, 1, 1, "UDF", "Undefined"}, {100, 200, -12, 0.5, 0.5, "5", "5"}}},
      {"Z column is the elevation",
       "MD X Y Z\n~A\n0 0 0 30\n20 0 0 10\n",
       Point3D(0, 0, 19.5),
       {{0, 0, 18.5, 1, 1, "UDF", "Undefined"}, {0, 0, 18, 0.5, 0.5, "5", "5"}}},
      {"TVDRT in a plain file has elevation 0",
       "MD X Y TVDRT\n~A\n0 0 0 0\n20 0 0 20\n",
       Point3D(0, 0, -10.5),
       {{0, 0, -11.5, 1, 1, "UDF", "Undefined"}, {0, 0, -12, 0.5, 0.5, "5", "5"}}},
      {"boundary on a station takes its point",
       "MD X Y TVD\n~A\n0 0 0 0\n11.5 3 4 7\n12 3 4 7.5\n",
       Point3D(3.0 * 10.5 / 11.5, 4.0 * 10.5 / 11.5, -7.0 * 10.5 / 11.5),
       {{3, 4, -7, 7.0 / 11.5, std::sqrt(25.0 + 49.0) / 11.5, "UDF", ""},
        {3, 4, -7.5, 0.5, 0.5, "5", ""}}},
      {"repeated MD before the top is placed passes",
       "MD X Y TVD\n~A\n0 0 0 0\n5 0 0 5\n5 0 0 5\n100 0 0 100\n",
       Point3D(0, 0, -10.5),
       {{0, 0, -11.5, 1, 1, "UDF", ""}, {0, 0, -12, 0.5, 0.5, "5", ""}}},
  };
  ScratchFolder scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = scratch.file("traj.txt");
    writeFile(path, c.text);
    Core core("EXAMPLE-1");
    // A new core for each case keeps the samples of one trajectory out of the next comparison.
    ASSERT_TRUE(core.readTrajectory(path, exampleLog())) << core.getLastError();
    EXPECT_NEAR(core.location().get_abscissa(), c.top.get_abscissa(), 1e-12);
    EXPECT_NEAR(core.location().get_ordinate(), c.top.get_ordinate(), 1e-12);
    EXPECT_NEAR(core.topElevation(), c.top.get_elevation(), 1e-12);
    expectSamples(core, c.samples, 1e-12);
  }

  // Exactly the station's point, not an interpolation that rounds near it.
  const std::string path = scratch.file("station.txt");
  writeFile(path, "MD X Y TVD\n~A\n0 0 0 0\n11.5 0.3 0.7 11.1\n20 1 1 19\n");
  Core core("EXAMPLE-1");
  ASSERT_TRUE(core.readTrajectory(path, exampleLog())) << core.getLastError();
  // Compared without tolerance: a boundary that falls on a station has to return the station's own
  // coordinates, bit for bit.
  EXPECT_EQ(core.getSample(0).getBottomPoint().get_abscissa(), 0.3);
  EXPECT_EQ(core.getSample(0).getBottomPoint().get_ordinate(), 0.7);
  EXPECT_EQ(core.getSample(0).getBottomElevation(), -11.1);
}

TEST(WellTrajectory, Errors) {
  const std::string plain = "MD X Y TVD\n~Ascii\n";
  // The LAS cases edit this valid trajectory, which matches the deviated log, so each one differs
  // from a readable file by its edit alone.
  const std::string lasTrajectory = readFile(las("deviated_trajectory.las"));
  struct Case {
    const char* label;
    std::string text;
    std::string message;  // the path follows
    std::string line;     // " " for a bare line feed after the path
  };
  // Stations are checked as they are read, while the boundaries 10.5, 11.5 and 12 are being
  // placed. With stations at 0 and 11 the top fits but 11.5 is never reached, so the data run out
  // and the message ends with an empty line. The same MD of 11 given twice is refused, because the
  // top has been placed by then.
  const std::vector<Case> cases = {
      {"only comments", "# nothing\n\n", "Cannot read column headers in trajectory file ", ""},
      {"three columns", "MD X Y\n~A\n0 0 0\n", "Not enough columns in trajectory file ", ""},
      {"DEPTH instead of MD", "DEPTH X Y TVD\n~A\n0 0 0 0\n",
       "Missing required columns (MD, X, Y) in trajectory file ", ""},
      {"no vertical column", "MD X Y INCL\n~A\n0 0 0 0\n",
       "Missing required column (TVD or TVDRT or Z) in trajectory file ", ""},
      {"no data section", "MD X Y TVD\n0 0 0 0\n",
       "Error when parsing input file. Ascii section was not found in file ", ""},
      {"no station", plain, "Error: Wrong first MD value in trajectory file ", " "},
      {"first MD not a number", plain + "top 0 0 0\n",
       "Error: Wrong first MD value in trajectory file ", "top 0 0 0"},
      {"first MD 0.5", plain + "0.5 100 200 0\n10 100 200 10\n",
       "Error: First MD should be null in trajectory file ", "0.5 100 200 0"},
      {"X not a number", plain + "0 east 200 0\n", "Error: Wrong X value in trajectory file ",
       "0 east 200 0"},
      {"Y missing", plain + "0 100\n", "Error: Wrong Y value in trajectory file ", "0 100"},
      {"TVD missing", plain + "0 100 200\n", "Error: Wrong TVD or TVDRT value in trajectory file ",
       "0 100 200"},
      {"Z not a number", "MD X Y Z\n~A\n0 1 2 high\n", "Error: Wrong Z value in trajectory file ",
       "0 1 2 high"},
      {"too few stations", plain + "0 100 200 0\n11 100 200 11\n",
       "Error: Not enough trajectory data in file ", " "},
      {"later MD not a number", plain + "0 100 200 0\nnext 100 200 11\n",
       "Error: Wrong MD value in trajectory file ", "next 100 200 11"},
      {"decreasing MD", plain + "0 100 200 0\n11 100 200 11\n5 100 200 5\n",
       "Error: Non increasing MD in trajectory file ", "5 100 200 5"},
      {"repeated MD after the top is placed", plain + "0 0 0 0\n11 0 0 11\n11 0 0 11\n20 0 0 20\n",
       "Error: Consecutive MD too close in trajectory file ", "11 0 0 11"},
      {"LAS trajectory of another well (case only)", replaced(lasTrajectory, "W-12 ", "w-12 "),
       "Error: LAS headers do not match in ", ""},
      {"LAS trajectory with another ELEV", replaced(lasTrajectory, "25.0000", "26.0000"),
       "Error: LAS headers do not match in ", ""},
      {"LAS trajectory with another XWELL", replaced(lasTrajectory, "1000.0000   ", "1001.0000   "),
       "Error: LAS headers do not match in ", ""},
      {"LAS trajectory in feet", replaced(lasTrajectory, "MD     .M", "MD     .FT"),
       "Error: depth unit FT is not supported (depths must be in metres) in file ", ""},
      {"LAS trajectory whose MD takes the unit of STRT",
       replaced(replaced(lasTrajectory, "MD     .M", "MD     . "), "STRT   .M", "STRT   .F"),
       "Error: depth unit F is not supported (depths must be in metres) in file ", ""},
      {"LAS trajectory with a header error", replaced(lasTrajectory, "NO : ONE", "YES : ONE"),
       "Error: WRAP must be NO in file ", ""},
      {"LAS trajectory without curves",
       replaced(lasTrajectory, "~CURVE INFORMATION", "~OTHER INFORMATION"),
       "Error when parsing input file. Curve section was not found in file ", ""},
  };

  // The deviated log for the LAS trajectories, the example's boundaries for the plain ones.
  Core reader("W-12");
  LasWellLog deviated;
  // The LAS trajectories are compared with this log's header, so it must come from the real file,
  // and nothing below makes sense if it cannot be read.
  ASSERT_TRUE(reader.readLasLog(las("deviated.las"), deviated)) << reader.getLastError();
  ScratchFolder scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The section line tells the two kinds apart. A LAS trajectory needs the deviated log: against
    // the example's record the well names would already differ and hide the error under test.
    const bool isLas = c.text.find("~VERSION") != std::string::npos;
    // The name has no extension, so the reader has to recognise a LAS trajectory by its content.
    const std::string path = scratch.file("traj");
    writeFile(path, c.text);
    Core core("T");
    EXPECT_FALSE(core.readTrajectory(path, isLas ? deviated : exampleLog()));
    std::string expected = c.message + path;
    if (c.line == " ") {
      expected += "\n";
    } else if (!c.line.empty()) {
      expected += "\n" + c.line;
    }
    EXPECT_EQ(core.getLastError(), expected);
  }

  // The LAS trajectory's header check sees only XWELL/YWELL pairs both files have.
  const std::string noPosition = scratch.file("noxy.las");
  // The two position lines turn into other mnemonics, which leaves the trajectory without a pair
  // to compare. The log's own position is then no reason to refuse it.
  writeFile(noPosition, replaced(replaced(lasTrajectory, "XWELL  .M       1000.0000", "EKB .M 1"),
                                 "YWELL  .M       2000.0000", "KB .M 2"));
  Core core("T");
  EXPECT_TRUE(core.readTrajectory(noPosition, deviated)) << core.getLastError();

  const std::string missing = scratch.file("none.txt");
  EXPECT_FALSE(core.readTrajectory(missing, exampleLog()));
  EXPECT_EQ(core.getLastError(), "Cannot read trajectory file " + missing);
}

TEST(WellTrajectory, FailureKeepsTheSamplesPlaced) {
  ScratchFolder scratch;
  const std::string path = scratch.file("short.txt");
  // Enough stations for the top and the first sample, not for the last boundary at 12.
  writeFile(path, "MD X Y TVD\n~A\n0 0 0 0\n11.75 0 0 11.75\n");
  // The log gives boundaries at 10.5, 11.5 and 12, and the last station is at 11.75: the first two
  // can be placed, the third cannot.
  Core core("EXAMPLE-1");
  EXPECT_FALSE(core.importLasWell(las("example.las"), path));
  // The message ends with a line feed and no line, because the stations ran out instead of one
  // being wrong.
  EXPECT_EQ(core.getLastError(), "Error: Not enough trajectory data in file " + path + "\n");
  // The import returns false and still leaves the one finished sample, from 10.5 to 11.5. A caller
  // must therefore go by the return value and not by the number of samples.
  ASSERT_EQ(core.getNbSamples(), 1);
  EXPECT_DOUBLE_EQ(core.getSample(0).getBottomElevation(), -11.5);
}
