/*
 * Checks the Parameters table through its text forms: the file written by saveParameters and read
 * by loadParameters, the listing from printSummary, and the message from checkRanges. The file
 * tests work in a scratch folder and mostly save from one table, load into another that was
 * deliberately disturbed, then compare values or bytes. A load first resets the table according to
 * its current system type and then assigns line by line, so the state before the call matters as
 * much as the content. The summary and range tests touch no scratch file and compare exact text,
 * so changes in wording, number format or order show up there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace fs = std::filesystem;

namespace {

std::string dataFile(const std::string& name) {
  return dataPath("parameters/" + name);
}

// A fresh folder per test, removed afterwards.
struct ParameterFile : ::testing::Test {
  std::string path(const std::string& name) const { return dir.file(name); }
  ScratchFolder dir;
};

}  // namespace

// A fresh table writes its 97 lines in the file order (strings, bools, ints, reals, each in
// byte order of the keyword) and reads back to the same current values.
TEST_F(ParameterFile, FreshTableSavesTheGoldenFileAndLoadsItBack) {
  const Parameters fresh;
  const std::string file = path("params.txt");
  ASSERT_TRUE(fresh.saveParameters(file));
  EXPECT_EQ(readFile(file), readFile(dataFile("fluvial_defaults.txt")));
  // saveParameters writes through a neighbour named with ".tmp" added, which must be gone once the
  // save succeeds.
  EXPECT_FALSE(fs::exists(file + ".tmp"));

  // The target is moved off the defaults first, so equality can only come from the load. SIM_TYPE
  // is put back to Fluvial because the reset inside the load follows the current type, and the
  // summary prints the defaults in force beside the values.
  Parameters p;
  p.setTurbidite();
  p.setReal(ondal::key::CHNL_WIDTH, 12);
  p.setString(ondal::key::SIM_TYPE, "Fluvial");
  ASSERT_TRUE(p.loadParameters(file));
  EXPECT_EQ(p.printSummary("", true), fresh.printSummary("", true));
  // Saving the loaded table again must give identical bytes, so repeated load and save cycles
  // cannot drift.
  const std::string again = path("again.txt");
  ASSERT_TRUE(p.saveParameters(again));
  EXPECT_EQ(readFile(again), readFile(file));
}

// Reals are written with the fewest digits, six or more, that read back exactly.
TEST_F(ParameterFile, ComputedRealsSurviveSaveAndLoad) {
  Parameters p;
  // The values stress the digit count. 123456789 needs nine digits, and with six it would come
  // back as 123457000; 0.1 + 0.2 needs 17 digits to differ from 0.3. setReal does not enforce
  // ranges: EROD_COEF accepts 1/3 although its listed upper bound is 2e-07.
  const double values[] = {463.1234567, 0.1 + 0.2, 1.0 / 3.0, -2.5e-300, 123456789.0, 1e30};
  const char* keys[] = {ondal::key::CHNL_WIDTH,      ondal::key::DOMAIN_OX,
                        ondal::key::EROD_COEF,       ondal::key::DOMAIN_ZREF,
                        ondal::key::AG_EP_INIT_ELEV, ondal::key::AG_OB_MAX};
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(p.setReal(keys[i], values[i]));
  p.setString(ondal::key::SIM_TYPE, "My system");
  p.setBool(ondal::key::GR_PB, true);
  p.setIndexedInt("SED_LOAD_VOL", 11, -7);
  const std::string file = path("params.txt");
  ASSERT_TRUE(p.saveParameters(file));
  const std::string text = readFile(file);
  // The leading line end ties the match to a whole keyword, and the trailing one shows that no
  // surplus digits follow the value.
  EXPECT_NE(text.find("\nCHNL_WIDTH=463.1234567\n"), std::string::npos);
  EXPECT_NE(text.find("\nAG_OB_MAX=1e+30\n"), std::string::npos);
  EXPECT_NE(text.find("\nAG_EP_INIT_ELEV=123456789\n"), std::string::npos);

  Parameters q;
  ASSERT_TRUE(q.loadParameters(file));
  // Exact equality is intended here; a tolerance would hide a lost last digit.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(q.getReal(keys[i]), values[i]) << keys[i];
  EXPECT_EQ(q.getString(ondal::key::SIM_TYPE), "My system");
  EXPECT_TRUE(q.getBool(ondal::key::GR_PB));
  EXPECT_EQ(q.getIndexedInt("SED_LOAD_VOL", 11), -7);
}

// Each file is loaded into a fluvial table whose CHNL_WIDTH was 99: the reset comes first,
// then lines are assigned up to the first that cannot be.
// NaN and infinities never enter the table, so every saved file reads back.
TEST_F(ParameterFile, NonFiniteRealsAreRefusedAndTheFileReadsBack) {
  Parameters p;
  // The value before the refused calls is kept because a refusal must leave the entry unchanged,
  // as well as answer false.
  const double width = p.getReal(ondal::key::CHNL_WIDTH);
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(p.setReal(ondal::key::CHNL_WIDTH, bad));
    EXPECT_FALSE(p.setValue(ondal::key::CHNL_WIDTH, bad));
    EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), width);
  }
  EXPECT_TRUE(
      p.setReal(ondal::key::CHNL_WIDTH, 1e30));  // the undefined value is a real like any other
  ASSERT_TRUE(p.saveParameters(path("p.txt")));
  Parameters back;
  EXPECT_TRUE(back.loadParameters(path("p.txt")));
  EXPECT_EQ(back.getReal(ondal::key::CHNL_WIDTH), 1e30);
}

// Pins down how single lines are parsed and where a load stops. A failed load is not rolled back:
// lines before the bad one stay assigned, and later ones are never reached.
TEST_F(ParameterFile, LoadCases) {
  struct Check {
    const char* keyword;
    // Bools compare as 1 or 0 and ints as their exact double, so one field serves the numeric
    // kinds.
    double value;  // getValue; for SIM_TYPE see text
  };
  struct Case {
    const char* name;
    const char* content;
    // Expected answer of loadParameters. The checks and simType are compared even when it is
    // false, since they describe the partly loaded table.
    bool ok;
    std::vector<Check> checks;
    const char* simType;
  };
  // Numbers are read from the front of the text: 12abc gives 12, while abc or nothing fails. Ints
  // drop the fraction towards zero, so 12.9 gives 12 and -3.7 gives -3, and a value outside 32
  // bits fails instead of wrapping. A bool is true for a nonzero number such as 0.2, but a word
  // fails. SIM_TYPE=A=B splits into the keyword SIM_TYPE=A and the value B; that keyword is
  // unknown, so the load stops and CHNL_WIDTH shows its default 30.
  const Case cases[] = {
      {"blanks around the separator",
       "  CHNL_WIDTH   =   45  \n",
       true,
       {{ondal::key::CHNL_WIDTH, 45},
        {ondal::key::SIM_SEED, 165426111},
        {ondal::key::CHNL_MAX_DEPTH, 3}},
       "Fluvial"},
      {"tabs around the separator",
       "\tCHNL_WIDTH\t=\t45\t\n",
       true,
       {{ondal::key::CHNL_WIDTH, 45}},
       "Fluvial"},
      {"unknown key first",
       "UNKNOWN_KEY=1\nCHNL_WIDTH=45\n",
       false,
       {{ondal::key::CHNL_WIDTH, 30}},
       "Fluvial"},
      {"non-numeric in the middle",
       "CHNL_WIDTH=45\nCHNL_WIDTH=abc\nSIM_SEED=7\n",
       false,
       {{ondal::key::CHNL_WIDTH, 45}, {ondal::key::SIM_SEED, 165426111}},
       "Fluvial"},
      {"empty number",
       "CHNL_WIDTH=\nSIM_SEED=7\n",
       false,
       {{ondal::key::SIM_SEED, 165426111}},
       "Fluvial"},
      {"number with trailing text",
       "CHNL_WIDTH=12abc\n",
       true,
       {{ondal::key::CHNL_WIDTH, 12}},
       "Fluvial"},
      {"bool as 1", "GR_PB=1\n", true, {{ondal::key::GR_PB, 1}}, "Fluvial"},
      {"bool as 0.2",
       "GR_PB=0.2\nAG_RAND_LAMBDA=0\n",
       true,
       {{ondal::key::GR_PB, 1}, {ondal::key::AG_RAND_LAMBDA, 0}},
       "Fluvial"},
      {"bool as a word",
       "GR_PB=true\nSIM_SEED=7\n",
       false,
       {{ondal::key::GR_PB, 0}, {ondal::key::SIM_SEED, 165426111}},
       "Fluvial"},
      {"int written as a real",
       "SIM_SEED=12.9\nAG_DRAP=-3.7\n",
       true,
       {{ondal::key::SIM_SEED, 12}, {ondal::key::AG_DRAP, -3}},
       "Fluvial"},
      {"int beyond 32 bits",
       "CHNL_WIDTH=45\nSIM_SEED=1e12\nAG_DRAP=3\n",
       false,
       {{ondal::key::CHNL_WIDTH, 45}, {ondal::key::SIM_SEED, 165426111}, {ondal::key::AG_DRAP, 12}},
       "Fluvial"},
      {"int just beyond 32 bits",
       "SIM_SEED=-2147483649\n",
       false,
       {{ondal::key::SIM_SEED, 165426111}},
       "Fluvial"},
      {"int at the 32-bit limit",
       "SIM_SEED=2147483647\n",
       true,
       {{ondal::key::SIM_SEED, 2147483647}},
       "Fluvial"},
      {"split at the last separator",
       "SIM_TYPE=A=B\nCHNL_WIDTH=45\n",
       false,
       {{ondal::key::CHNL_WIDTH, 30}},
       "Fluvial"},
      {"comments and empty lines",
       "# a comment\n   # indented comment\n\n  \nCHNL_WIDTH=45\n#CHNL_WIDTH=50\n",
       true,
       {{ondal::key::CHNL_WIDTH, 45}},
       "Fluvial"},
      {"hash after a value", "SIM_TYPE=Fluvial # main\n", true, {}, "Fluvial # main"},
      {"line without separator",
       "~Section\nCHNL_WIDTH=45\n",
       true,
       {{ondal::key::CHNL_WIDTH, 45}},
       "Fluvial"},
      {"CRLF line ends",
       "SIM_TYPE=Lobes\r\nCHNL_WIDTH=45\r\nGR_PB=1\r\n",
       true,
       {{ondal::key::CHNL_WIDTH, 45}, {ondal::key::GR_PB, 1}},
       "Lobes"},
      {"no final line end", "CHNL_WIDTH=45", true, {{ondal::key::CHNL_WIDTH, 45}}, "Fluvial"},
      {"empty file",
       "",
       true,
       {{ondal::key::CHNL_WIDTH, 30}, {ondal::key::DOMAIN_DX, 10}},
       "Fluvial"},
      {"indexed entry", "SED_LOAD_VOL_10=55\n", true, {{"SED_LOAD_VOL_10", 55}}, "Fluvial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("case.txt");
    writeFile(file, c.content);
    Parameters p;
    // 99 is neither the default nor a value in the cases, so a result of 30 proves that the reset
    // ran even when the very first line is refused.
    p.setReal(ondal::key::CHNL_WIDTH, 99);
    p.setReal(ondal::key::DOMAIN_DX, 99);
    EXPECT_EQ(p.loadParameters(file), c.ok);
    for (const Check& k : c.checks) EXPECT_EQ(p.getValue(k.keyword), k.value) << k.keyword;
    EXPECT_EQ(p.getString(ondal::key::SIM_TYPE), c.simType);
  }
}

// The load resets to the type current before it: a file of another type sets the current
// values, the defaults in force stay those of the old type until the next reset.
TEST_F(ParameterFile, LoadKeepsTheDefaultsOfTheTypeBeforeIt) {
  const std::string file = path("turbidite.txt");
  writeFile(file, "SIM_TYPE=Turbidite\n");
  Parameters p;
  // The two settings behave differently: the load brings avulsion conditioning back to true, but
  // the sand ratio keeps its 0.7.
  p.setCondAvulsion(false);
  p.setCondSandRatio(0.7);
  p.setInt(ondal::key::DOMAIN_NX, 40);
  ASSERT_TRUE(p.loadParameters(file));
  EXPECT_TRUE(p.isTurbidite());
  EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), 30.0);
  EXPECT_EQ(p.getDefaultReal(ondal::key::CHNL_WIDTH), 30.0);
  EXPECT_EQ(p.getInt(ondal::key::DOMAIN_NX), 251);
  EXPECT_TRUE(p.getCondAvulsion());
  EXPECT_EQ(p.getCondSandRatio(), 0.7);
  // SIM_TYPE is now Turbidite, so this reset picks the turbidite defaults and the default width
  // goes from 30 to 800.
  p.resetDefaults(false);
  EXPECT_EQ(p.getDefaultReal(ondal::key::CHNL_WIDTH), 800.0);

  // Loaded into a turbidite table, the same file installs the turbidite defaults first.
  Parameters t;
  t.setTurbidite();
  // The 5 must give way to the turbidite default of 200, which shows that the load resets values
  // the file does not mention.
  t.setReal(ondal::key::DOMAIN_DX, 5);
  ASSERT_TRUE(t.loadParameters(file));
  EXPECT_EQ(t.getReal(ondal::key::CHNL_WIDTH), 800.0);
  EXPECT_EQ(t.getReal(ondal::key::DOMAIN_DX), 200.0);
}

// The file has to prove readable before the reset happens; otherwise a wrong path would wipe the
// caller's values and settings.
TEST_F(ParameterFile, UnreadableFileLeavesTheTableUntouched) {
  Parameters p;
  p.setReal(ondal::key::CHNL_WIDTH, 45);
  p.setCondAvulsion(false);
  EXPECT_FALSE(p.loadParameters(path("missing.txt")));
  EXPECT_FALSE(p.loadParameters(dir.path()));  // a folder opens but cannot be read
  EXPECT_EQ(p.getReal(ondal::key::CHNL_WIDTH), 45.0);
  EXPECT_FALSE(p.getCondAvulsion());
}

// A save that cannot complete answers false and leaves the previous file as it was, with no
// temporary file beside it.
TEST_F(ParameterFile, FailedSaveKeepsThePreviousFile) {
  const std::string file = path("params.txt");
  Parameters p;
  ASSERT_TRUE(p.saveParameters(file));
  const std::string before = readFile(file);
  // Makes the table differ from the file on disk. Without this change, an unwanted overwrite would
  // produce the same bytes and go unnoticed.
  p.setReal(ondal::key::CHNL_WIDTH, 45);

  EXPECT_FALSE(p.saveParameters(path("no_such_folder/params.txt")));

  // The temporary file cannot be created.
  fs::create_directory(file + ".tmp");
  // A folder now holds the temporary name, so the save fails before it writes anything.
  EXPECT_FALSE(p.saveParameters(file));
  EXPECT_EQ(readFile(file), before);
  // Frees the name again, so that the next failure comes from the size limit and not from this
  // folder.
  fs::remove(file + ".tmp");

  // The writes fail part way: the file size limit stops the temporary file at 300 bytes.
  bool saved = false;
  {
    // The inner block ends the limit's lifetime right after the save, because the last save below
    // must be able to write the whole file.
    const testing_support::FileSizeLimit limit(300);
    saved = p.saveParameters(file);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(readFile(file), before);
  EXPECT_FALSE(fs::exists(file + ".tmp"));

  // With the obstacles gone the same call succeeds, and the changed width shows that the old file
  // was really replaced.
  ASSERT_TRUE(p.saveParameters(file));
  EXPECT_NE(readFile(file), before);
}

// Each line reads keyword = current (default) [lower, upper] behind the given indent. The ints
// come before the reals, each group in keyword order.
TEST(ParameterSummary, MainListOfAFreshTable) {
  const Parameters p;
  EXPECT_EQ(p.printSummary("  ", false),
            "  AG_OB_POISSON = 70 (70) [1, 2147483647]\n"
            "  AV_LOC_POISSON = 280 (280) [1, 2147483647]\n"
            "  AV_REG_POISSON = 500 (500) [1, 2147483647]\n"
            "  AG_EXP_DEC_THICK = 919 (919) [5, 1e+30]\n"
            "  AG_OB_NORM_MEAN = 0.1 (0.1) [0, 1e+30]\n"
            "  CHNL_FLW_DIR = 90 (90) [-360, 360]\n"
            "  CHNL_MAX_DEPTH = 3 (3) [0.5, 15]\n"
            "  CHNL_WAVELENGTH = 375 (375) [10, 10000]\n"
            "  CHNL_WIDTH = 30 (30) [5, 500]\n"
            "  EROD_COEF = 4e-08 (4e-08) [0, 2e-07]\n");
}

// The full summary lists every entry with its default and bounds, then the twelve settings;
// the goldens hold both system types' columns.
TEST(ParameterSummary, FullSummaryOfBothSystemTypes) {
  Parameters p;
  const std::string fluvial = readFile(dataFile("summary_fluvial.txt"));
  EXPECT_EQ(p.printSummary("  ", true), fluvial);
  p.setTurbidite();
  EXPECT_EQ(p.printSummary("  ", true), readFile(dataFile("summary_turbidite.txt")));
  // Going to turbidite and back must restore the fluvial listing exactly, with no value, default
  // or bound left from the other type.
  p.setFluvial();
  EXPECT_EQ(p.printSummary("  ", true), fluvial);

  std::istringstream lines(fluvial);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) ++n;
  EXPECT_EQ(n, 97 + 12);
}

// The values differ from one another where possible, so a swapped pair of lines would show. Zero
// prints as "Not used" for the well influence factor but as 0 for the sinuosity interval, and
// setNoChannelFilling(true) appears inverted, as "Fill Abandoned Channels = No".
TEST(ParameterSummary, SettingLinesFollowTheSettings) {
  Parameters p;
  p.setSinuosityInterval(0);
  p.setCurvaturePointsNumber(7);
  p.setCondMigrationFactor(0);
  p.setCondAvulsion(false);
  p.setCondForceAvulsion(false);
  p.setCondBlockAvulsion(false);
  p.setNoChannelFilling(true);
  p.setBankErodibility(0.25);
  p.setTurbiditeAggradationHeight(1e30);
  p.setOldFillingAlgorithm(true);
  p.setScourFactor(0.5);
  p.setFrictionCoefficient(0.125);
  const std::string s = p.printSummary("> ", true);
  // Taking everything up to the end also checks that nothing follows the twelve settings.
  const std::string settings = s.substr(s.find("> Real Sinuosity"));
  EXPECT_EQ(settings,
            "> Real Sinuosity Computation Interval         = 0\n"
            "> Number of Points for Curvatures Calculation = 7\n"
            "> Maximum Well Influence Distance Factor      = Not used\n"
            "> Avulsions Conditioned by Wells              = No\n"
            "> Conditioning Force Avulsion                 = No\n"
            "> Conditioning Block Avulsion                 = No\n"
            "> Fill Abandoned Channels                     = No\n"
            "> Bank Erodibility Coefficient                = 0.25\n"
            "> Turbidites Aggradation Height Coefficient     = 1e+30\n"
            "> Using Old Filling Algorithm                 = Yes\n"
            "> Scour Factor                                = 0.5\n"
            "> Friction Coefficient                        = 0.125\n");
  // Zero turns these two lines into "Not used", where 0.5 and 0.125 above were printed as numbers.
  p.setScourFactor(0);
  p.setFrictionCoefficient(0);
  const std::string zero = p.printSummary("", true);
  EXPECT_NE(zero.find("\nScour Factor                                = Not used\n"),
            std::string::npos);
  EXPECT_NE(zero.find("\nFriction Coefficient                        = Not used\n"),
            std::string::npos);
}

// checkRanges answers true when something is out of range, and lists the offenders in its text
// argument.
TEST(ParameterRanges, CheckRangesReportsTheEntriesInUseOutsideTheirBounds) {
  struct Row {
    const char* name;
    bool turbidite;
    std::vector<std::pair<const char*, double>> settings;
    std::string text;  // empty: every entry in use lies within its bounds
  };
  const std::string head = "Following parameters are out of range:";
  // Bounds are inclusive: 20 passes for DOMAIN_NX and 19 does not. They follow the system type, so
  // a width of 10 suits a fluvial table but falls below the turbidite minimum of 20. AG_EP_PERIOD
  // = 0 is reported only once AG_EP_FREQ is 1. The last row sets NY, DX, NX, yet the report gives
  // NX, NY, DX.
  const std::vector<Row> rows = {
      {"fluvial defaults", false, {}, ""},
      {"turbidite defaults", true, {}, ""},
      {"on the lower bound", false, {{ondal::key::DOMAIN_NX, 20}}, ""},
      {"just below it",
       false,
       {{ondal::key::DOMAIN_NX, 19}},
       head + "\n- DOMAIN_NX (19) must be >= 20 and <= 5000"},
      {"on the upper bound", false, {{ondal::key::CHNL_WIDTH, 500}}, ""},
      {"far above it",
       false,
       {{ondal::key::CHNL_WIDTH, 1e6}},
       head + "\n- CHNL_WIDTH (1e+06) must be >= 5 and <= 500"},
      {"bounds of the system type",
       true,
       {{ondal::key::CHNL_WIDTH, 10}},
       head + "\n- CHNL_WIDTH (10) must be >= 20 and <= 4000"},
      {"law not selected", false, {{ondal::key::AG_EP_FREQ, 0}, {ondal::key::AG_EP_PERIOD, 0}}, ""},
      {"law selected",
       false,
       {{ondal::key::AG_EP_FREQ, 1}, {ondal::key::AG_EP_PERIOD, 0}},
       head + "\n- AG_EP_PERIOD (0) must be >= 1 and <= 2147483647"},
      {"indexed entry",
       false,
       {{"SED_LOAD_VOL_3", -1}},
       head + "\n- SED_LOAD_VOL_3 (-1) must be >= 0 and <= 100"},
      {"ints first, each kind in keyword order",
       false,
       {{ondal::key::DOMAIN_NY, 10}, {ondal::key::DOMAIN_DX, 0.5}, {ondal::key::DOMAIN_NX, 10}},
       head + "\n- DOMAIN_NX (10) must be >= 20 and <= 5000\n- DOMAIN_NY (10) must be >= 20 and <= "
              "5000\n- DOMAIN_DX (0.5) must be >= 1 and <= 1e+30"},
  };
  for (const Row& r : rows) {
    Parameters p;
    // The type is chosen before the row's settings, so nothing it installs can displace them.
    if (r.turbidite) p.setTurbidite();
    for (const auto& [keyword, value] : r.settings)
      ASSERT_TRUE(p.setValue(keyword, value)) << r.name;
    // Starting from stale text shows that the message is replaced, and is emptied when all entries
    // in use are within bounds.
    std::string text = "left over";
    EXPECT_EQ(p.checkRanges(text), !r.text.empty()) << r.name;
    EXPECT_EQ(text, r.text) << r.name;
  }
}
