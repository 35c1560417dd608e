/*
 * Checks what a tracer sends to its message and progress receivers and what it writes to its
 * statistics files. Messages pass through captureMessage into a record list shared by the tests,
 * where each record holds the text and its level. Options are set first, then the files are
 * opened, written and closed, and their content is compared with the expected header and rows.
 * Failures to open are checked by return value and by the message they produce.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/foundations/Check.h"
#include "kernel/foundations/Tracer.h"
#include "support/MessageCapture.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// GoogleTest builds a new fixture for each test, so the tracer starts with its default options.
// The captured records outlive it and have to be cleared in SetUp.
class TracerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
  }
  Tracer tracer;
};

const ScratchFolder& scratch() {
  // Created on first use and shared by the later calls, so tests need distinct file names or must
  // remove their files.
  static const ScratchFolder folder;
  return folder;
}

std::string tempPath(const std::string& name) {
  return scratch().file(name);
}

}  // namespace

TEST_F(TracerTest, LevelsPrefixesAndLazyFormatting) {
  tracer.setMessagePrefix(7);
  ASSERT_EQ(tracer.getLevel(), 4);
  int evaluated = 0;
  // Counts its calls, to show whether the message text was built at all.
  auto costly = [&evaluated] {
    ++evaluated;
    return 42;
  };
  traceMessage(&tracer, QX_LEVEL_ERROR, "bad value " << 3);
  // traceMessage is a macro that looks at the level before evaluating its text. Arguments with
  // side effects therefore do not run when the level is filtered out.
  traceMessage(&tracer, QX_LEVEL_DEBUG, "never built " << costly());
  // Listing lines have level 6 but still pass at verbosity 4, which makes two records out of three
  // calls.
  traceMessage(&tracer, QX_LEVEL_LISTING, "a listing line");
  ASSERT_EQ(capturedRecords().size(), 2u);
  EXPECT_EQ(capturedRecords()[0].first, "[7] ##  ERROR  ## : bad value 3\n");
  EXPECT_EQ(capturedRecords()[0].second, 2);
  EXPECT_EQ(capturedRecords()[1].first, "[7]               : a listing line\n");
  EXPECT_EQ(capturedRecords()[1].second, 6);
  EXPECT_EQ(evaluated, 0);

  // This value removes the bracketed number from the front of the lines.
  tracer.setMessagePrefix(QX_NO_PREFIX);
  tracer.setLevel(6);
  traceMessage(&tracer, QX_LEVEL_DEBUG, "built " << costly());
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(capturedRecords().back().first, "    Debug     : built 42\n");
}

TEST_F(TracerTest, VerbosityThresholds) {
  struct Row {
    int verbosity;
    std::vector<int> emitted;  // levels 1..6 that reach the receiver
  };
  // Levels up to the verbosity pass, and level 6 passes regardless: verbosity 3 emits 1, 2, 3 and
  // 6, and verbosity 0 emits just 6.
  const Row rows[] = {
      {4, {1, 2, 3, 4, 6}}, {1, {1, 6}}, {0, {6}}, {6, {1, 2, 3, 4, 5, 6}}, {3, {1, 2, 3, 6}}};
  for (const Row& r : rows) {
    clearCapturedMessages();
    tracer.setLevel(r.verbosity);
    for (int level = 1; level <= 6; ++level) traceMessage(&tracer, level, "m");
    std::vector<int> got;
    for (const auto& m : capturedRecords()) got.push_back(m.second);
    EXPECT_EQ(got, r.emitted) << "verbosity " << r.verbosity;
  }
  const char* prefixes[] = {"### FATAL ### : ", "##  ERROR  ## : ", "#  WARNING  # : ",
                            "    Info      : ", "    Debug     : ", "              : "};
  for (int level = 1; level <= 6; ++level) {
    EXPECT_STREQ(tracePrefix(level), prefixes[level - 1]);
    // Equal widths keep the message texts aligned in one column.
    EXPECT_EQ(std::string(tracePrefix(level)).size(), 16u);
  }
}

TEST_F(TracerTest, SetVerboseAfterVerboseOptionLowersToInfo) {
  tracer.setLevel(6);
  // Sets level 4 outright rather than raising the level, so the earlier 6 is lost. The order in
  // which the two options are applied matters.
  tracer.setVerbose(true);
  EXPECT_EQ(tracer.getLevel(), 4);
  tracer.setVerbose(false);
  EXPECT_EQ(tracer.getLevel(), 3);
}

TEST_F(TracerTest, NestedSectionsAreIndented) {
  tracer.setLevel(0);  // section lines ignore the verbosity
  tracer.beginSection("A");
  tracer.beginSection("B");
  tracer.endSection("B");
  tracer.endSection("A");
  // Each open section adds two spaces. The closing line of a section has the same indentation as
  // its opening line, so the depth drops before that line is written.
  const std::vector<std::pair<std::string, int>> expected = {
      {" => A\n", 6}, {"   => B\n", 6}, {"   ## B\n", 6}, {" ## A\n", 6}};
  EXPECT_EQ(capturedRecords(), expected);
  clearCapturedMessages();
  tracer.endSection("Z");  // unbalanced: no indentation below depth 0
  EXPECT_EQ(capturedRecords().back().first, " ## Z\n");
}

TEST_F(TracerTest, StatsIntervalLimit) {
  tracer.setStatsInterval(1000);
  EXPECT_EQ(tracer.getStatsInterval(), 1000u);
  EXPECT_TRUE(capturedRecords().empty());
  // 1000 is the highest accepted interval. Anything above it is replaced by 50 with an error
  // message, not clamped to 1000.
  tracer.setStatsInterval(1001);
  EXPECT_EQ(tracer.getStatsInterval(), 50u);
  ASSERT_EQ(capturedRecords().size(), 1u);
  EXPECT_EQ(capturedRecords()[0].first, "##  ERROR  ## : Stats interval > 1000 -> Use default\n");
  EXPECT_EQ(capturedRecords()[0].second, 2);
  // The conversion wraps to 4294967293 where unsigned has 32 bits, so it falls under the same
  // upper limit.
  tracer.setStatsInterval(static_cast<unsigned>(-3));  // a negative count read as unsigned
  EXPECT_EQ(tracer.getStatsInterval(), 50u);
  // Zero is accepted as it is and does not trigger the default.
  tracer.setStatsInterval(0);
  EXPECT_EQ(tracer.getStatsInterval(), 0u);
}

TEST_F(TracerTest, OptionFlagsTouchOnlyTheirBit) {
  tracer.setDebugMigration(true);
  EXPECT_TRUE(tracer.isDebugMigration());
  EXPECT_FALSE(tracer.isDebugChannel());
  EXPECT_FALSE(tracer.isDebugAvulsion());
  EXPECT_FALSE(tracer.isStatsOn());
  // The construction option is read back through isDebugChannel(). Turning it on and off must
  // leave the migration flag set earlier as it was.
  tracer.setDebugConstruction(true);
  EXPECT_TRUE(tracer.isDebugChannel());
  tracer.setDebugConstruction(false);
  EXPECT_FALSE(tracer.isDebugChannel());
  EXPECT_TRUE(tracer.isDebugMigration());
  tracer.setStatsAtAvulsion(true);
  // Either kind of statistics is enough for isStatsOn(), here the one at avulsion, while the
  // interval flag stays off.
  EXPECT_TRUE(tracer.isStatsOn());
  EXPECT_FALSE(tracer.isStatsEveryInterval());
}

namespace {
// The receiver is a plain function pointer and cannot carry state, so its answer and the log of
// received values live in globals.
bool g_answer = true;
std::vector<int> g_progress;
bool progressReceiver(int n) {
  g_progress.push_back(n);
  return g_answer;
}
}  // namespace

TEST_F(TracerTest, ProgressGoesToTheReceiver) {
  EXPECT_TRUE(tracer.progress(1));  // none installed: go on
  tracer.setProgressCallback(progressReceiver);
  EXPECT_EQ(tracer.getProgressCallback(), &progressReceiver);
  g_answer = true;
  EXPECT_TRUE(tracer.progress(-10));
  // The receiver's answer is handed back to the caller, false included.
  g_answer = false;
  EXPECT_FALSE(tracer.progress(1));
  // Just the two calls made while the receiver was installed are logged; the first call and the
  // one after its removal are not.
  EXPECT_EQ(g_progress, (std::vector<int>{-10, 1}));
  tracer.setProgressCallback(nullptr);
  EXPECT_TRUE(tracer.progress(1));
}

TEST_F(TracerTest, StatisticsFileHeaders) {
  const std::string stats = tempPath("stats.csv");
  const std::string centerline = tempPath("CenterlineStats.csv");
  const std::string grains = tempPath("GrainsizeStats.csv");
  tracer.setStatsFileName(stats);
  tracer.setCenterlineStatsFileName(centerline);
  tracer.setGrainsizeStatsFileName(grains);
  tracer.setStatsEveryInterval(true);
  tracer.setCenterlineStats(true);
  tracer.setGrainsizeStats(true);
  // Opens the three enabled files and writes their headers, so the rows must come after this call.
  ASSERT_TRUE(tracer.openStatsFiles());
  tracer.writeStats("1;2");
  tracer.writeCenterlineStats("3;4");
  tracer.closeStatsFile();
  tracer.writeStats("lost");  // closed: dropped silently
  tracer.closeCenterlineStatsFile();
  tracer.closeGrainsizeStatsFile();

  const std::string header38 = Tracer::statsHeader(false);
  // 38 columns have 37 separators between them.
  EXPECT_EQ(std::count(header38.begin(), header38.end(), ';'), 37);
  EXPECT_EQ(readFile(stats), header38 + "\n1;2\n");
  EXPECT_EQ(readFile(centerline),
            "Iteration;Dist_previous;Curv_abscissa;Cart_abscissa;Cart_ordinate;Elevation;"
            "Curvature;Vel_perturb;Velocity;Mean_depth;True_elevation\n3;4\n");
  EXPECT_EQ(readFile(grains),
            "Side;Flow_Max_Thickness;Flow_Eff_Thickness;Flow_Super_Elev;Flow_Mean_Velocity;"
            "Flow_Mean_Concent;Flow_Velocity_Perturb;Elevation;Curvature;Grainsize\n");
  EXPECT_TRUE(capturedRecords().empty());

  // Second round on the same path: statistics at avulsion alone must also open the file, and the
  // proportions option widens the header from 38 to 50 columns.
  tracer.setStatsEveryInterval(false);
  tracer.setStatsAtAvulsion(true);
  tracer.setStatsAllProportions(true);
  tracer.setCenterlineStats(false);
  tracer.setGrainsizeStats(false);
  ASSERT_TRUE(tracer.openStatsFiles());
  tracer.closeStatsFile();
  const std::string header50 = readFile(stats);
  // Counted over the whole file, so this also shows that reopening discarded the header and row of
  // the first round.
  EXPECT_EQ(std::count(header50.begin(), header50.end(), ';'), 49);
  EXPECT_NE(header50.find("Obsv_Max_max_depth;Obsv_CL_prop;Obsv_SP_prop;Obsv_CSI_prop;"
                          "Obsv_CCH_prop;Obsv_CSII_prop;Obsv_LV_prop;Obsv_OB_prop;Obsv_MP_prop;"
                          "Obsv_HP_prop;Obsv_WL_prop;Obsv_DR_prop;Obsv_PL_prop;Obsv_PB_prop;"),
            std::string::npos);
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test.
  EXPECT_EQ(header50.rfind("Time;Abstract_Time;", 0), 0u);
  for (const auto& p : {stats, centerline, grains}) std::filesystem::remove(p);
}

TEST_F(TracerTest, AppendModeKeepsAnOpenFile) {
  const std::string stats = tempPath("append.csv");
  tracer.setStatsFileName(stats);
  tracer.setStatsEveryInterval(true);
  ASSERT_TRUE(tracer.openStatsFiles());
  EXPECT_TRUE(tracer.openStatsFile(std::ios_base::app));  // already open: unchanged
  tracer.writeStats("row");
  tracer.closeStatsFile();
  // Appending after a close keeps the earlier content and adds no second header, so the file ends
  // with one header and both rows.
  EXPECT_TRUE(tracer.openStatsFile(std::ios_base::app));
  tracer.writeStats("row2");
  tracer.closeStatsFile();
  EXPECT_EQ(readFile(stats), Tracer::statsHeader(false) + "\nrow\nrow2\n");
  std::filesystem::remove(stats);
}

TEST_F(TracerTest, StatisticsFileFailures) {
  tracer.setLevel(0);  // these texts reach the receiver whatever the verbosity
  struct Row {
    bool stats, centerline, grains;
    std::string statsName, centerlineName, grainsName;
    std::string message;
  };
  const std::string ok = tempPath("ok.csv");
  const std::string bad = "/nonexistent-folder/for/ondal/stats.csv";
  // The first three rows enable a file without naming it, and the last one names a path in a
  // folder that does not exist. In the second row the statistics name is valid, so the failure
  // comes from the centerline file.
  const Row rows[] = {
      {true, false, false, "", "", "", "Statistics file not defined!"},
      {true, true, false, ok, "", "", "Centerline statistics file not defined!"},
      {false, false, true, "", "", "", "Grain size statistics file not defined!"},
      {true, false, false, bad, "", "", "Error opening CSV file:" + bad},
  };
  for (const Row& r : rows) {
    // A new tracer for each row keeps options, names and open files from carrying over.
    Tracer t;
    t.setMessageCallback(captureMessage);
    t.setLevel(0);
    clearCapturedMessages();
    t.setStatsEveryInterval(r.stats);
    t.setCenterlineStats(r.centerline);
    t.setGrainsizeStats(r.grains);
    t.setStatsFileName(r.statsName);
    t.setCenterlineStatsFileName(r.centerlineName);
    t.setGrainsizeStatsFileName(r.grainsName);
    EXPECT_FALSE(t.openStatsFiles()) << r.message;
    ASSERT_EQ(capturedRecords().size(), 1u) << r.message;
    // The text arrives without the usual level prefix, although it is reported with the error
    // level 2.
    EXPECT_EQ(capturedRecords()[0].first, r.message);
    EXPECT_EQ(capturedRecords()[0].second, 2);
  }
  // The statistics file was opened and given its header before the centerline name failed.
  EXPECT_EQ(readFile(ok), Tracer::statsHeader(false) + "\n");
  std::filesystem::remove(ok);

  // With no statistics enabled, missing file names are not an error and opening succeeds.
  Tracer none;
  EXPECT_TRUE(none.openStatsFiles());  // nothing enabled
}
