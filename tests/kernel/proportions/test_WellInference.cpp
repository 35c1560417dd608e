#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "kernel/foundations/Tracer.h"
#include "kernel/proportions/WellInference.h"
#include "support/ProportionTestSupport.h"
#include "support/TestSupport.h"

using proptest::makeCore;
using proptest::S;
using testing_support::readFile;

namespace {

std::string gText;
void capture(const char* text, int level) {
  // The reports and their continuation lines; the per-core debug lines are not pinned.
  if (level == QX_LEVEL_INFO || level == QX_LEVEL_LISTING) gText += text;
}

// Runs the test body inside a scratch folder, the working folder of the analysis files.
class InScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    _previous = std::filesystem::current_path();
    std::filesystem::current_path(_scratch.path());
    gText.clear();
    _tracer.setMessageCallback(capture);
    MeanderCalculator::lastMessage = "untouched";
  }
  void TearDown() override { std::filesystem::current_path(_previous); }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(_scratch.file(name));
  }

  testing_support::ScratchFolder _scratch;
  std::filesystem::path _previous;
  Tracer _tracer;
};

// Sand and shale samples repeated from the top down: (sand, shale) thicknesses per cycle.
Core cyclicCore(double top, const std::vector<std::pair<double, double>>& cycles, int repeat) {
  std::vector<S> samples;
  double z = top;
  for (int r = 0; r < repeat; ++r) {
    for (const auto& c : cycles) {
      z -= c.first;
      samples.push_back({QX_FACIES_PB, z, ""});
      z -= c.second;
      samples.push_back({QX_FACIES_OB, z, ""});
    }
  }
  return makeCore(top, samples);
}

// 3 m of sand over 2 m of shale, ten times, from 50 m down to 0.
Core periodicCore() {
  return cyclicCore(50, {{3, 2}}, 10);
}

NexusTargets interval(double bottom, double top, bool channelized = false) {
  NexusTargets t;
  t.bottom = bottom;
  t.top = top;
  t.channelized = channelized;
  return t;
}

// ---------------------------------------------------------------- inference from wells

TEST_F(InScratch, PeriodicCoresGiveTheHandComputedTargets) {
  const std::vector<Core> cores = {periodicCore()};
  const std::string before = cores[0].toString();
  bool ok = false;
  _tracer.setLevel(QX_LEVEL_INFO);
  const NexusTargets r =
      MeanderCalculator::inferNexusFromWells(cores, &_tracer, NexusTargets(), &ok, "", 1000);
  ASSERT_TRUE(ok) << MeanderCalculator::lastMessage;
  EXPECT_EQ(MeanderCalculator::lastMessage, "untouched");
  EXPECT_EQ(cores[0].toString(), before);  // the inference works on copies

  // 30 m of sand in 50 m.
  EXPECT_EQ(r.netToGross, 60);

  // Each of the ten shales of 2 m avoids a segment of height d over 2 - d of it, in a
  // total length of 50 - d: avoid(d) = 10 (2 - d) / (50 - d). The mean sand height is 3,
  // so the steps are 0.015 m up to 15 m (999 steps) and the line is fitted to the first
  // floor(0.03 * 999) = 29 of them. Its intercept over its slope, times 1.2, is about
  // 0.911 / 0.545 * 1.2 = 2.006 m, written to the centimetre: 2.01 m.
  std::vector<double> x, y;
  for (int i = 1; i <= 29; ++i) {
    const double d = 0.015 * i;
    x.push_back(d);
    y.push_back(-std::log(10 * (2 - d) / (50 - d)));
  }
  const double n = 29;
  const double sx = std::accumulate(x.begin(), x.end(), 0.0);
  const double sy = std::accumulate(y.begin(), y.end(), 0.0);
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  const double depth = (sxx * sy - sxy * sx) / (n * sxy - sy * sx) * 1.2;
  EXPECT_NEAR(depth, 2.006, 0.001);
  EXPECT_NEAR(r.maxDepth, depth, 0.006);
  EXPECT_DOUBLE_EQ(r.maxDepth, 2.01);

  // Every sand run is 3 m thick: above a quarter and above three quarters of the depth
  // all of them remain, A = B = 1, and the index is floor(exp(6.328) * 0.5764) = 322.
  EXPECT_EQ(r.sandBodyIndex, 322);

  // At normal verbosity no analysis file.
  EXPECT_FALSE(exists("well_sand.csv"));
  EXPECT_EQ(gText, readFile(testing_support::dataPath("meander/wells_periodic_info.txt")));

  // At debug verbosity the same targets and the analysis file.
  _tracer.setLevel(QX_LEVEL_DEBUG);
  const NexusTargets d =
      MeanderCalculator::inferNexusFromWells(cores, &_tracer, NexusTargets(), &ok, "", 1000);
  EXPECT_TRUE(ok);
  EXPECT_EQ(d.toString(true), r.toString(true));
  EXPECT_EQ(readFile(_scratch.file("well_sand.csv")),
            readFile(testing_support::dataPath("meander/well_sand_periodic.csv")));
  EXPECT_FALSE(exists("well_channelized.csv"));
  EXPECT_FALSE(exists("well_sand.csv.tmp"));
}

struct InferenceCase {
  const char* name;
  std::vector<Core> cores;
  NexusTargets targets;
  bool ok;
  double netToGross;
  double maxDepth;
  int sandBodyIndex;
  const char* message;
};

TEST_F(InScratch, EdgeCases) {
  const double kUndef = QX_UNDEF_REAL;
  // 2 m of sand over 1 m of shale: a depth of 1.56 m, more than half of 3 m.
  const Core thin = cyclicCore(3, {{2, 1}}, 1);
  // Sand runs of 3 m and 1 m alternate over 2 m shales: the depth is about 1.6 m; all runs
  // are thicker than a quarter of it, half of them than three quarters: A / B = 0.5 and
  // floor(exp(3.164) * 0.5764) = floor(13.64) = 13.
  const Core alternating = cyclicCore(40, {{3, 2}, {1, 2}}, 5);
  // 3.999 m of sand in 10 m.
  const Core ratio = makeCore(10, {{QX_FACIES_PB, 6.001, ""}, {QX_FACIES_OB, 0, ""}});
  // PB, MP, HP, CSI, OB, 2 m each: sand 4 m of 10, channelized 6 m of 10.
  const Core mixed = makeCore(10, {{QX_FACIES_PB, 8, ""},
                                   {QX_FACIES_MP, 6, ""},
                                   {QX_FACIES_HP, 4, ""},
                                   {QX_FACIES_CSI, 2, ""},
                                   {QX_FACIES_OB, 0, ""}});
  // A short well: 0.16 m of levee over 2.99 m of point bar. No levee avoids a segment
  // higher than 0.16 m, so only the first ten of the 29 fitted steps (0.01495 m each) have
  // a logarithm: -ln((0.16 - d) / (3.15 - d)) gives a slope of 16.81 and an intercept of
  // 2.527, a depth of 2.527 / 16.81 * 1.2 = 0.18 m. The one point-bar run of 2.99 m is
  // above both quarters of it: A = B and the index is the ceiling, 322.
  const Core shortWell = makeCore(3.15, {{QX_FACIES_LV, 2.99, ""}, {QX_FACIES_PB, 0, ""}});
  // Guards the fewest steps a line is fitted to: a levee of 0.04 m over the same point bar
  // is avoided at the first two steps only, whose line gives 3.887 / 60.43 * 1.2 = 0.077 m;
  // one of 0.02 m at the first step only, to which no line is fitted.
  const Core twoSteps = makeCore(3.03, {{QX_FACIES_LV, 2.99, ""}, {QX_FACIES_PB, 0, ""}});
  const Core oneStep = makeCore(3.01, {{QX_FACIES_LV, 2.99, ""}, {QX_FACIES_PB, 0, ""}});
  // Point bar alone: no step has a logarithm.
  const Core pointBarAlone = makeCore(2.97, {{QX_FACIES_PB, 0, ""}});
  NexusTargets given = interval(100, 200);
  given.maxDepth = 5;
  given.sandBodyIndex = 50;

  const char* kDiv0 = "Cannot calculate slope and intercept of avoidance function (DIV_0)";
  const std::vector<InferenceCase> cases = {
      {"open top: no interval warning",
       {thin},
       interval(0, kUndef),
       true,
       66,
       1.56,
       322,
       "untouched"},
      {"open bottom: no interval warning",
       {thin},
       interval(kUndef, 3),
       true,
       66,
       1.56,
       322,
       "untouched"},
      {"depth above half the interval: a warning, all targets set",
       {thin},
       interval(0, 3),
       true,
       66,
       1.56,
       322,
       "Channel maximum depth found: 1.56m is big regarding the interval thickness: 3m. You "
       "should analyze intervals bigger than 3.11m."},
      {"depth above the thickest sand",
       {cyclicCore(3, {{1, 2}}, 1)},
       interval(kUndef, kUndef),
       false,
       33,
       2.73,
       QX_UNDEF_INT,
       "Channel maximum depth found: 2.73m greater than biggest sand crossing thickness: 1m. You "
       "should analyze intervals bigger than 1m."},
      {"ratio A/B of 0.5", {alternating}, NexusTargets(), true, 50, 1.6, 13, "untouched"},
      {"ratio 0.3999 is floored",
       {ratio},
       NexusTargets(),
       false,
       39,
       8.46,
       QX_UNDEF_INT,
       "Channel maximum depth found: 8.46m greater than biggest sand crossing thickness: 4m. You "
       "should analyze intervals bigger than 4m."},
      {"sand mode: PB and CSI",
       {mixed},
       NexusTargets(),
       false,
       40,
       2.45,
       QX_UNDEF_INT,
       "Channel maximum depth found: 2.45m greater than biggest sand crossing thickness: 2m. You "
       "should analyze intervals bigger than 2m."},
      {"channelized mode: PB, MP and HP",
       {mixed},
       interval(kUndef, kUndef, true),
       false,
       60,
       6.15,
       QX_UNDEF_INT,
       "Channel maximum depth found: 6.15m greater than biggest sand crossing thickness: 6m. You "
       "should analyze intervals bigger than 6m."},
      {"short well: the undefined steps are left out of the fit",
       {shortWell},
       NexusTargets(),
       true,
       94,
       0.18,
       322,
       "untouched"},
      {"two defined steps: a line", {twoSteps}, NexusTargets(), true, 98, 0.08, 322, "untouched"},
      {"one defined step: no line",
       {oneStep},
       NexusTargets(),
       false,
       99,
       kUndef,
       QX_UNDEF_INT,
       kDiv0},
      {"point bar alone: no defined step to fit",
       {pointBarAlone},
       NexusTargets(),
       false,
       100,
       kUndef,
       QX_UNDEF_INT,
       kDiv0},
      {"no core inside the interval", {periodicCore()}, given, false, kUndef, 5, 50, kDiv0},
      {"no core at all", {}, NexusTargets(), false, kUndef, kUndef, QX_UNDEF_INT, kDiv0},
  };
  for (const InferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeanderCalculator::lastMessage = "untouched";
    bool ok = !c.ok;
    const NexusTargets r =
        MeanderCalculator::inferNexusFromWells(c.cores, &_tracer, c.targets, &ok, "", 1000);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(r.netToGross, c.netToGross);
    EXPECT_FALSE(std::isnan(r.netToGross));
    if (isUndefined(c.maxDepth)) {
      EXPECT_EQ(r.maxDepth, c.maxDepth);
    } else {
      EXPECT_NEAR(r.maxDepth, c.maxDepth, 1e-9);
    }
    EXPECT_EQ(r.sandBodyIndex, c.sandBodyIndex);
    EXPECT_EQ(MeanderCalculator::lastMessage, c.message);
    // The options come back as they went in.
    EXPECT_EQ(r.intervalToString(), c.targets.intervalToString());
    EXPECT_EQ(r.channelized, c.targets.channelized);
  }
}

TEST_F(InScratch, AnalysisFileThatCannotBeWrittenFailsTheInference) {
  // The working folder is gone: nothing can be created in it.
  const std::string gone = _scratch.file("gone");
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);

  _tracer.setLevel(QX_LEVEL_DEBUG);
  NexusTargets in;
  in.maxDepth = 4;
  bool ok = true;
  const NexusTargets r =
      MeanderCalculator::inferNexusFromWells({periodicCore()}, &_tracer, in, &ok, "", 1000);
  EXPECT_FALSE(ok);
  EXPECT_EQ(MeanderCalculator::lastMessage, "Cannot open well sand analysis file");
  EXPECT_EQ(r.netToGross, 60);
  EXPECT_EQ(r.maxDepth, 4);
  EXPECT_EQ(r.sandBodyIndex, QX_UNDEF_INT);
  // The fit was skipped.
  EXPECT_NE(gText.find("  Number of points       = 0\n"), std::string::npos);
}

TEST_F(InScratch, HistogramFileIsWrittenOrTheInferenceFails) {
  bool ok = false;
  MeanderCalculator::inferNexusFromWells({periodicCore()}, &_tracer, NexusTargets(), &ok,
                                         _scratch.file("hist.txt"), 10);
  EXPECT_TRUE(ok);
  const std::string text = readFile(_scratch.file("hist.txt"));
  // The title line and one row per level.
  EXPECT_NE(text.find("PB"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11) << text;

  NexusTargets in;
  in.sandBodyIndex = 77;
  const NexusTargets r = MeanderCalculator::inferNexusFromWells(
      {periodicCore()}, &_tracer, in, &ok, _scratch.file("no/such/folder/hist.txt"), 1000);
  EXPECT_FALSE(ok);
  EXPECT_EQ(MeanderCalculator::lastMessage,
            "Cannot write thickness histogram file: " + _scratch.file("no/such/folder/hist.txt"));
  EXPECT_EQ(r.sandBodyIndex, 77);
  EXPECT_DOUBLE_EQ(r.maxDepth, 2.01);
}

// ---------------------------------------------------------------- clustering

GeologicalUnits cluster(const std::vector<Core>& cores, int count, bool* ok, iTracer* tracer,
                        bool channelized = false) {
  GeologicalUnits units;
  units.unitCount = count;
  const GeologicalUnits r = MeanderCalculator::clusterWells(cores, tracer, &units, ok, channelized);
  EXPECT_EQ(r.unitSizes, units.unitSizes);  // the record and its copy agree
  EXPECT_EQ(r.mergeDistances, units.mergeDistances);
  return r;
}

void expectContiguous(const GeologicalUnits& u, double bottom, double top) {
  ASSERT_FALSE(u.unitSizes.empty());
  ASSERT_EQ(u.unitBottoms.size(), u.unitSizes.size());
  ASSERT_EQ(u.unitTops.size(), u.unitSizes.size());
  EXPECT_EQ(std::accumulate(u.unitSizes.begin(), u.unitSizes.end(), 0), 100);
  EXPECT_EQ(u.unitBottoms.front(), bottom);
  EXPECT_NEAR(u.unitTops.back(), top, 1e-9);
  for (std::size_t k = 1; k < u.unitSizes.size(); ++k)
    EXPECT_EQ(u.unitBottoms[k], u.unitTops[k - 1]) << k;
}

// 50 m of sand over 50 m of shale: one level per metre.
Core twoUnits(std::uint8_t upper = QX_FACIES_PB) {
  return makeCore(100, {{upper, 50, ""}, {QX_FACIES_OB, 0, ""}});
}

TEST_F(InScratch, TwoStackedUnitsSplitAtTheContact) {
  bool ok = false;
  const GeologicalUnits u = cluster({twoUnits()}, 2, &ok, &_tracer);
  EXPECT_TRUE(ok);
  EXPECT_EQ(u.unitCount, 2);
  EXPECT_EQ(u.unitSizes, (std::vector<int>{50, 50}));
  EXPECT_EQ(u.unitBottoms, (std::vector<double>{0, 50}));
  EXPECT_EQ(u.unitTops, (std::vector<double>{50, 100}));
  ASSERT_EQ(u.mergeDistances.size(), 99u);
  // Levels of one unit are at distance 0; only the last merge joins sand and shale.
  for (std::size_t t = 0; t < 98; ++t) EXPECT_EQ(u.mergeDistances[t], 0) << t;
  EXPECT_GT(u.mergeDistances[98], 0);

  // Two identical wells give the same units.
  const GeologicalUnits twice = cluster({twoUnits(), twoUnits()}, 2, &ok, &_tracer);
  EXPECT_EQ(twice.unitSizes, u.unitSizes);
  EXPECT_EQ(twice.unitBottoms, u.unitBottoms);
  EXPECT_EQ(twice.unitTops, u.unitTops);
  EXPECT_EQ(twice.mergeDistances, u.mergeDistances);

  // MP is channelized, not sand: in sand mode the well is one shale, and on ties the
  // lowest pair merges, so the top level is left apart.
  const GeologicalUnits sand = cluster({twoUnits(QX_FACIES_MP)}, 2, &ok, &_tracer);
  EXPECT_EQ(sand.unitSizes, (std::vector<int>{99, 1}));
  const GeologicalUnits channelized = cluster({twoUnits(QX_FACIES_MP)}, 2, &ok, &_tracer, true);
  EXPECT_EQ(channelized.unitSizes, (std::vector<int>{50, 50}));
}

TEST_F(InScratch, TiedPairsMergeTheLowerFirst) {
  // One facies throughout: every distance is 0, so the bottom unit swallows the level
  // above it at every merge.
  bool ok = false;
  const Core uniform = makeCore(10, {{QX_FACIES_OB, -10, ""}});
  const GeologicalUnits u = cluster({uniform}, 5, &ok, &_tracer);
  EXPECT_EQ(u.unitSizes, (std::vector<int>{96, 1, 1, 1, 1}));
  expectContiguous(u, -10, 10);
  EXPECT_NE(gText.find("    Info      : Geological Units from Wells for 5 Intervals. Last merges:\n"
                       "    Info      :   Merging #0 and #96 with distance = 0\n"
                       "    Info      :   Merging #0 and #97 with distance = 0\n"
                       "    Info      :   Merging #0 and #98 with distance = 0\n"
                       "    Info      :   Merging #0 and #99 with distance = 0\n"),
            std::string::npos)
      << gText;
}

TEST_F(InScratch, RequestedCounts) {
  // Sand at 20-35 m, 60-70 m and 90-100 m of a 100 m well.
  const Core well = makeCore(100, {{QX_FACIES_PB, 90, ""},
                                   {QX_FACIES_OB, 70, ""},
                                   {QX_FACIES_PB, 60, ""},
                                   {QX_FACIES_OB, 35, ""},
                                   {QX_FACIES_PB, 20, ""},
                                   {QX_FACIES_OB, 0, ""}});
  struct Row {
    int requested;
    int found;
  };
  for (const Row& row : {Row{INT_MAX, 1}, Row{5, 5}, Row{99, 99}, Row{100, INT_MAX},
                         Row{0, INT_MAX}, Row{-3, INT_MAX}}) {
    SCOPED_TRACE(row.requested);
    bool ok = false;
    const GeologicalUnits u = cluster({well}, row.requested, &ok, &_tracer);
    EXPECT_TRUE(ok);
    EXPECT_EQ(u.unitCount, row.found);
    EXPECT_EQ(u.mergeDistances.size(), 99u);
    if (row.found == INT_MAX) {
      EXPECT_TRUE(u.unitSizes.empty());
      EXPECT_TRUE(u.unitBottoms.empty());
      EXPECT_TRUE(u.unitTops.empty());
    } else {
      EXPECT_EQ(u.unitSizes.size(), static_cast<std::size_t>(row.found));
      expectContiguous(u, 0, 100);
    }
  }
  // Levels of one interval are at distance 0 and merge first, so once 94 merges have left
  // the six intervals, every further unit boundary is one of their contacts.
  bool ok = false;
  const GeologicalUnits five = cluster({well}, 5, &ok, &_tracer);
  for (double b : five.unitBottoms) {
    EXPECT_TRUE(b == 0 || b == 20 || b == 35 || b == 60 || b == 70 || b == 90) << b;
  }
}

TEST_F(InScratch, ClusteringFiles) {
  bool ok = false;
  cluster({twoUnits()}, 2, &ok, &_tracer);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(exists("wells_sand.vpc"));
  EXPECT_FALSE(exists("clustering_sand.csv"));

  _tracer.setLevel(QX_LEVEL_DEBUG);
  cluster({twoUnits()}, 2, &ok, &_tracer);
  EXPECT_TRUE(ok);
  const std::string csv = readFile(_scratch.file("clustering_sand.csv"));
  std::string expected = "Iteration Distance\n";
  for (int t = 1; t < 99; ++t) expected += std::to_string(t) + " 0 \n";
  EXPECT_EQ(csv.substr(0, expected.size()), expected);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 100);
  const std::string vpc = readFile(_scratch.file("wells_sand.vpc"));
  EXPECT_NE(vpc.find("Total"), std::string::npos);
  EXPECT_FALSE(exists("wells_channelized.vpc"));

  // The results file cannot be created: the units stay filled.
  std::filesystem::create_directory(_scratch.file("clustering_channelized.csv.tmp"));
  const GeologicalUnits u = cluster({twoUnits()}, 2, &ok, &_tracer, true);
  EXPECT_FALSE(ok);
  EXPECT_EQ(MeanderCalculator::lastMessage, "Cannot open clustering results file");
  EXPECT_EQ(u.unitSizes, (std::vector<int>{50, 50}));
  EXPECT_TRUE(exists("wells_channelized.vpc"));
}

TEST_F(InScratch, ClusteringWithoutCoresIsRefused) {
  GeologicalUnits units;
  units.unitCount = 3;
  units.mergeDistances = {1, 2};
  bool ok = true;
  const GeologicalUnits r = MeanderCalculator::clusterWells({}, &_tracer, &units, &ok, false);
  EXPECT_FALSE(ok);
  EXPECT_EQ(MeanderCalculator::lastMessage, "Cannot cluster wells: no well core given");
  EXPECT_EQ(units.unitCount, INT_MAX);
  EXPECT_TRUE(units.mergeDistances.empty());
  EXPECT_EQ(r.unitCount, INT_MAX);
}

}  // namespace
