/*
 * Checks how VerticalProportionCurve turns well cores into shares per level: each core's samples
 * are cut at the level bounds, added up by facies or grain class, then scaled by level size and
 * number of cores. A class outside the attribute list goes to the removed share, and the part of a
 * level that a core does not reach goes to the unavailable share, so a finished level sums to one.
 * The expected values are worked out by hand and compared through expectLevel, which also requires
 * that nothing else is present. A progress callback can end the run early and leave raw sums.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/proportions/VerticalProportionCurve.h"
#include "support/ProportionTestSupport.h"

using proptest::expectRowsSumToOne;
using proptest::failedCheck;
using proptest::makeCore;
using proptest::S;
using proptest::written;

namespace {

// XX is left out on purpose, so that the third well has something to put in the removed share.
const std::vector<std::string> kFacies{"CL", "PB", "SP", "CSI", "LV", "OB", "DR"};

// Three wells over [0, 10]: one covers it all, one starts above its bottom and ends below
// its top, one holds an age gap of no thickness and a class outside the list (XX).
std::vector<Core> threeWells() {
  // Samples run from the top down and give their bottom; the top of a sample is the bottom of the
  // one before. DR therefore spans 4.5 to 4.5 and must add nothing.
  return {
      makeCore(10.0, {{1, 8.0, "CL"}, {2, 5.0, "PB"}, {8, 0.0, "OB"}}),
      makeCore(9.05, {{3, 7.5, "SP"}, {7, 3.25, "LV"}, {8, 2.0, "OB"}}),
      makeCore(6.0, {{2, 4.5, "PB"}, {12, 4.5, "DR"}, {4, 1.0, "CSI"}, {8, 0.5, "XX"}}),
  };
}

// Amounts of a level by column name, for the hand-worked levels.
double at(const Proportion& p, const std::string& name, QX_int level) {
  // The three fixed columns are looked up before the attributes, so an attribute with one of these
  // names would be hidden.
  if (name == "Remov.") return p.levelRemovedProportions(level);
  if (name == "Unavail.") return p.levelUnavailableProportions(level);
  if (name == "Sand") return p.levelSandProportions(level);
  for (QX_int a = 0; a < p.nb_attribute(); ++a)
    if (p.attributeName(a) == name) return p.levelAttributeProportions(a, level);
  ADD_FAILURE() << "no column " << name;
  // NaN makes the caller's comparison fail as well, so a misspelt column cannot pass as zero.
  return NAN;
}

struct Expect {
  std::string column;
  double value;
};

void expectLevel(const Proportion& p, QX_int level, const std::vector<Expect>& values) {
  double listed = 0.0;
  for (const Expect& e : values) {
    EXPECT_NEAR(at(p, e.column, level), e.value, 1e-9) << e.column << " at level " << level;
    // Sand is already counted in its facies. Level 20 lists OB 2/3 and CSI 1/3, which make 1;
    // adding the sand of 1/3 would break the sum.
    if (e.column != "Sand") listed += e.value;
  }
  // Whatever is not listed is zero.
  EXPECT_NEAR(proptest::levelSum(p, level), listed, 1e-9) << "level " << level;
}

// The callback receives just a step count, so its state lives in these globals, and a test must
// set both before each run.
int g_progressCalls = 0;
int g_stopAfter = 0;
bool countingProgress(int n) {
  g_progressCalls += n;
  // False asks the computation to stop. With a limit of 2 the first call gives 1 < 2 and goes on,
  // and the second gives 2 < 2 and stops.
  return g_progressCalls < g_stopAfter;
}

}  // namespace

TEST(VerticalProportionCurve, ThreeWellsGolden) {
  const std::vector<Core> wells = threeWells();
  VerticalProportionCurve vpc(0);
  // Levels are 0.1 high, so level l starts at l / 10: level 45 covers 4.5 to 4.6.
  ASSERT_TRUE(vpc.computeByLevelCount(kFacies, wells, 100, 0.0, 10.0));
  EXPECT_FALSE(vpc.stopped());
  ASSERT_EQ(vpc.nb_levels(), 100);
  expectRowsSumToOne(vpc);

  expectLevel(vpc, 2, {{"OB", 1.0 / 3}, {"Unavail.", 2.0 / 3}});
  // From 0.7 to 0.8 the first well has OB, the third has the unlisted XX, and the second ends at
  // 2.0, above this level.
  expectLevel(vpc, 7, {{"OB", 1.0 / 3}, {"Remov.", 1.0 / 3}, {"Unavail.", 1.0 / 3}});
  expectLevel(vpc, 20, {{"OB", 2.0 / 3}, {"CSI", 1.0 / 3}, {"Sand", 1.0 / 3}});
  expectLevel(vpc, 45, {{"OB", 1.0 / 3}, {"LV", 1.0 / 3}, {"PB", 1.0 / 3}, {"Sand", 1.0 / 3}});
  expectLevel(vpc, 50, {{"PB", 2.0 / 3}, {"LV", 1.0 / 3}, {"Sand", 2.0 / 3}});
  // The second well ends at 9.05, halfway up the level from 9.0 to 9.1, so SP gets half of a
  // third, 1/6. The other half and the whole of the third well make 1/6 + 1/3 = 0.5 unavailable.
  expectLevel(vpc, 90, {{"CL", 1.0 / 3}, {"SP", 1.0 / 6}, {"Unavail.", 0.5}, {"Sand", 0.5}});
  expectLevel(vpc, 95, {{"CL", 1.0 / 3}, {"Unavail.", 2.0 / 3}, {"Sand", 1.0 / 3}});

  // As the clustering of wells writes it, with the removed and unavailable columns too.
  const std::string text = written("vpc", [&](OutDataFile& f) {
    EXPECT_TRUE(vpc.writeColumnDescriptions(f, true, true, true, false));
    EXPECT_TRUE(vpc.writeColumnTitles(f, true, true, true, false));
    EXPECT_TRUE(vpc.writeRows(f, true, true, true));
  });
  EXPECT_EQ(text,
            testing_support::readFile(testing_support::dataPath("proportion/three_wells.vpc")));
}

TEST(VerticalProportionCurve, SingleCoreCases) {
  struct Case {
    const char* what;
    Core core;
    std::vector<std::vector<Expect>> levels;  // over [0, 4] in 4 levels
  };
  // The expected levels run from the bottom up, the samples from the top down. Levels are 1 high,
  // so shares can be read from the depths: a core from 0.5 to 3.25 fills half of level 0 and a
  // quarter of level 3.
  const std::vector<Case> cases{
      {"one sand sample over the whole range",
       makeCore(4.0, {{2, 0.0, "PB"}}),
       {{{"PB", 1}, {"Sand", 1}},
        {{"PB", 1}, {"Sand", 1}},
        {{"PB", 1}, {"Sand", 1}},
        {{"PB", 1}, {"Sand", 1}}}},
      {"a sample wider than the range",
       makeCore(7.0, {{8, -3.0, "OB"}}),
       {{{"OB", 1}}, {{"OB", 1}}, {{"OB", 1}}, {{"OB", 1}}}},
      {"bottom and top inside levels",
       makeCore(3.25, {{8, 0.5, "OB"}}),
       {{{"OB", 0.5}, {"Unavail.", 0.5}},
        {{"OB", 1}},
        {{"OB", 1}},
        {{"OB", 0.25}, {"Unavail.", 0.75}}}},
      {"samples changing inside a level, a class outside the list",
       makeCore(4.0, {{1, 3.5, "CL"}, {8, 1.25, "OB"}, {8, 0.0, "ZZ"}}),
       {{{"Remov.", 1}},
        {{"Remov.", 0.25}, {"OB", 0.75}},
        {{"OB", 1}},
        {{"OB", 0.5}, {"CL", 0.5}, {"Sand", 0.5}}}},
      {"a core wholly above the range",
       makeCore(9.0, {{2, 5.0, "PB"}}),
       {{{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}}},
      {"a core wholly below the range",
       makeCore(-1.0, {{2, -2.0, "PB"}, {8, -5.0, "OB"}}),
       {{{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}}},
      {"a core whose top is the range's bottom",
       makeCore(0.0, {{2, -2.0, "PB"}}),
       {{{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}}},
      {"a sample ending exactly at the range's bottom, with samples above",
       makeCore(4.0, {{2, 2.0, "PB"}, {8, 0.0, "OB"}, {8, -1.0, "OB"}}),
       {{{"OB", 1}}, {{"OB", 1}}, {{"PB", 1}, {"Sand", 1}}, {{"PB", 1}, {"Sand", 1}}}},
      {"zero-height samples at the bottom, inside and at the top",
       makeCore(3.5,
                {{4, 3.5, "CSI"}, {2, 2.0, "PB"}, {8, 2.0, "OB"}, {8, 0.5, "OB"}, {1, 0.5, "CL"}}),
       {{{"OB", 0.5}, {"Unavail.", 0.5}},
        {{"OB", 1}},
        {{"PB", 1}, {"Sand", 1}},
        {{"PB", 0.5}, {"Sand", 0.5}, {"Unavail.", 0.5}}}},
      {"no samples",
       makeCore(4.0, {}),
       {{{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}}},
      {"only zero-height samples",
       makeCore(2.0, {{2, 2.0, "PB"}, {8, 2.0, "OB"}}),
       {{{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}, {{"Unavail.", 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VerticalProportionCurve vpc;
    // ZZ is missing from this list, which sends its samples to the removed share.
    ASSERT_TRUE(vpc.computeByLevelCount({"CL", "PB", "CSI", "OB"}, {c.core}, 4, 0.0, 4.0));
    for (QX_int l = 0; l < 4; ++l) {
      expectLevel(vpc, l, c.levels[static_cast<std::size_t>(l)]);
      for (QX_int a = 0; a < vpc.nb_attribute(); ++a)
        EXPECT_FALSE(std::isnan(vpc.levelAttributeProportions(a, l)));
    }
  }
}

TEST(VerticalProportionCurve, EmptyCoreHalvesTheShares) {
  const std::vector<Core> cores{makeCore(4.0, {{2, 0.0, "PB"}}), makeCore(4.0, {})};
  VerticalProportionCurve vpc;
  // The divisor is the number of cores given, including the one without samples, whose half
  // becomes unavailable instead of being left out.
  ASSERT_TRUE(vpc.computeByLevelCount({"PB"}, cores, 4, 0.0, 4.0));
  for (QX_int l = 0; l < 4; ++l)
    expectLevel(vpc, l, {{"PB", 0.5}, {"Sand", 0.5}, {"Unavail.", 0.5}});
}

TEST(VerticalProportionCurve, GrainClassMode) {
  // Two facies of one grain-size class make one attribute; the sand flag follows the family.
  const std::vector<Core> cores{makeCore(2.0, {{2, 1.0, "PB", 9}, {7, 0.0, "LV", 9}}),
                                makeCore(2.0, {{8, 0.0, "OB", 3}})};
  const std::vector<std::string>& gr = ondal::grainClassNames();
  VerticalProportionCurve vpc(1);
  EXPECT_EQ(vpc.getMode(), 1);
  ASSERT_TRUE(vpc.computeByLevelCount({gr[3], gr[9]}, cores, 2, 0.0, 2.0));
  // LV of class 9 fills the lower half of the first core, so its class appears here without sand.
  // One level up the same class comes from PB and counts as sand.
  expectLevel(vpc, 0, {{gr[9], 0.5}, {gr[3], 0.5}});
  expectLevel(vpc, 1, {{gr[9], 0.5}, {gr[3], 0.5}, {"Sand", 0.5}});
}

TEST(VerticalProportionCurve, ProgressStopsTheComputationUnscaled) {
  const std::vector<Core> cores(5, makeCore(4.0, {{2, 0.0, "PB"}}));
  VerticalProportionCurve vpc;
  vpc.setProgressCallback(countingProgress);
  g_progressCalls = 0;
  g_stopAfter = 100;
  ASSERT_TRUE(vpc.computeByLevelCount({"PB"}, cores, 4, 0.0, 4.0));
  EXPECT_EQ(g_progressCalls, 5);  // one step per core
  EXPECT_FALSE(vpc.stopped());
  expectRowsSumToOne(vpc);

  g_progressCalls = 0;
  g_stopAfter = 2;
  // A stopped run still returns true and sets no error, so a caller has to ask stopped() before
  // using the amounts.
  ASSERT_TRUE(vpc.computeByLevelCount({"PB"}, cores, 4, 0.0, 4.0));
  EXPECT_EQ(g_progressCalls, 2);
  EXPECT_TRUE(vpc.stopped());
  EXPECT_EQ(vpc.getLastError(), "");
  // Two cores added, neither normalised nor divided.
  EXPECT_DOUBLE_EQ(vpc.levelAttributeProportions(0, 0), 2.0);
}

TEST(VerticalProportionCurve, ComputeChecksItsLevels) {
  VerticalProportionCurve vpc;
  // Calling compute directly skips the sizing done by the computeBy functions, so the level count
  // does not match the arrays and the check must stop the call.
  EXPECT_EQ(failedCheck([&] { vpc.compute({makeCore(1.0, {})}); }),
            "_nl == (QX_int)_punavailable.size() && _nl == (QX_int)_premoved.size() && _nl == "
            "(QX_int)_psand.size()");
}
