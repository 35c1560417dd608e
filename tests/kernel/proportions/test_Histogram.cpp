#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/proportions/Histogram.h"
#include "support/ProportionTestSupport.h"

using proptest::expectRowsSumToOne;
using proptest::failedCheck;

namespace {

// A sample as the histogram sees it: its facies, name and height.
struct H {
  QX_int facies;
  const char* name;
  double height;
  std::uint8_t grain = 0;
};

Core runs(const std::vector<H>& samples) {
  Core core("W", nullptr);
  core.setTopElevation(0.0);
  double bottom = 0.0;
  for (const H& s : samples) {
    bottom -= s.height;
    EXPECT_TRUE(core.addSampleWithThickness(s.facies, bottom, s.height, 0, s.grain, s.name));
  }
  return core;
}

std::vector<double> column(const Proportion& p, QX_int att) {
  std::vector<double> v;
  for (QX_int l = 0; l < p.nb_levels(); ++l) v.push_back(p.levelAttributeProportions(att, l));
  return v;
}

std::vector<double> unavailable(const Proportion& p) {
  std::vector<double> v;
  for (QX_int l = 0; l < p.nb_levels(); ++l) v.push_back(p.levelUnavailableProportions(l));
  return v;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "level " << i;
}

std::vector<int> g_calls;
bool g_answer = true;
bool recordProgress(int n) {
  g_calls.push_back(n);
  return g_answer;
}

}  // namespace

TEST(Histogram, CrossingCountsEachSampleInItsThicknessClass) {
  const std::vector<Core> cores{
      runs({{2, "PB", 1.0000005}, {8, "OB", 1.000002}, {2, "PB", 0.5}}),
      runs({{8, "OB", 3.0}, {2, "PB", 3.0000005}}), runs({}),  // no sample: counts for nothing
  };
  Histogram h(0, false, 1);
  ASSERT_TRUE(h.computeByLevelCount({"PB", "OB"}, cores, 3, 0.0, 3.0));
  // Within 1e-6 of a level's top the sample is in that level; thicker than the range it is
  // in none, and unavailable at every level.
  expectNear(column(h, 0), {0.4, 0, 0});
  expectNear(column(h, 1), {0, 0.2, 0.2});
  expectNear(h._psand, {0.4, 0, 0});
  expectNear(unavailable(h), {0.6, 0.8, 0.8});
  expectRowsSumToOne(h);
  EXPECT_TRUE(h.classThicknesses().empty());
}

TEST(Histogram, CrossingNamesOutsideTheListAndGrainClasses) {
  const std::vector<std::string>& gr = ondal::grainClassNames();
  const std::vector<Core> cores{runs({{2, "PB", 0.5, 10}, {7, "LV", 1.5, 10}, {8, "OB", 0.5, 3}})};
  Histogram byName(0, false, 1);
  ASSERT_TRUE(byName.computeByLevelCount({"PB"}, cores, 2, 0.0, 2.0));
  expectNear(column(byName, 0), {1.0 / 3, 0});
  expectNear(byName._premoved, {1.0 / 3, 1.0 / 3});
  expectRowsSumToOne(byName);

  Histogram byClass(1, false, 1);
  ASSERT_TRUE(byClass.computeByLevelCount({gr[10], gr[3]}, cores, 2, 0.0, 2.0));
  expectNear(column(byClass, 0), {1.0 / 3, 1.0 / 3});
  expectNear(column(byClass, 1), {1.0 / 3, 0});
  expectNear(byClass._psand, {1.0 / 3, 0});
  expectRowsSumToOne(byClass);
}

TEST(Histogram, CumulativeOneClass) {
  // Only sand samples count; a height equal to a level's top is at least as thick.
  const std::vector<Core> cores{runs({{2, "PB", 1.0}, {8, "OB", 3.0}, {2, "PB", 2.0}}), runs({}),
                                runs({{2, "PB", 4.0}, {7, "LV", 0.5}})};
  Histogram h(0, true, 1);
  EXPECT_TRUE(h.isCumulative());
  ASSERT_TRUE(h.computeByLevelCount({"PB"}, cores, 4, 0.0, 4.0));
  expectNear(column(h, 0), {1, 2.0 / 3, 1.0 / 3, 1.0 / 3});
  expectNear(h._psand, {1, 2.0 / 3, 1.0 / 3, 1.0 / 3});
  expectNear(unavailable(h), {0, 1.0 / 3, 2.0 / 3, 2.0 / 3});
  expectRowsSumToOne(h);
  ASSERT_EQ(h.classThicknesses().size(), 1u);
  EXPECT_EQ(h.classThicknesses().at("PB"), (std::vector<double>{1, 2, 4}));
}

TEST(Histogram, CumulativeSeveralClasses) {
  // PB 1, 2, 4; CL 3; Sand1 (a user class, no family's abbreviation) 0.5.
  const std::vector<Core> cores{
      runs({{2, "PB", 1.0}, {1, "CL", 3.0}, {2, "PB", 2.0}}),
      runs({{2, "PB", 4.0}, {3, "Sand1", 0.5}}),
  };
  Histogram h(0, true, 1);
  ASSERT_TRUE(h.computeByLevelCount({"PB", "CL", "Sand1"}, cores, 4, 0.0, 4.0));
  expectNear(column(h, 0), {1.0 / 3, 2.0 / 9, 1.0 / 9, 1.0 / 9});
  expectNear(column(h, 1), {1.0 / 3, 1.0 / 3, 1.0 / 3, 0});
  expectNear(column(h, 2), {0, 0, 0, 0});
  // Averaged over the three classes, each level still sums to 1.
  expectNear(unavailable(h), {1.0 / 3, 4.0 / 9, 5.0 / 9, 8.0 / 9});
  expectRowsSumToOne(h);

  // A class outside the list goes to the removed amount.
  ASSERT_TRUE(h.computeByLevelCount({"PB"}, cores, 4, 0.0, 4.0));
  expectNear(h._premoved, {1.0 / 3, 1.0 / 3, 1.0 / 3, 0});
  expectRowsSumToOne(h);
}

TEST(Histogram, CumulativeSandFlagOfClassNames) {
  // Classes in name order: "PB" sets the flag, "Sand1" keeps it; grain-size class names
  // are no family's abbreviation, so with them alone the flag stays clear.
  const std::vector<Core> cores{runs({{2, "PB", 1.0, 10}, {3, "Sand1", 1.0, 9}})};
  Histogram byName(0, true, 1);
  ASSERT_TRUE(byName.computeByLevelCount({"PB", "Sand1"}, cores, 2, 0.0, 2.0));
  expectNear(byName._psand, {1.0, 0});

  const std::vector<std::string>& gr = ondal::grainClassNames();
  Histogram byClass(1, true, 1);
  ASSERT_TRUE(byClass.computeByLevelCount({gr[9], gr[10]}, cores, 2, 0.0, 2.0));
  expectNear(column(byClass, 0), {0.5, 0});
  expectNear(byClass._psand, {0, 0});
  expectRowsSumToOne(byClass);
}

TEST(Histogram, NothingToCountLeavesLevelsUnavailable) {
  const std::vector<Core> cores{runs({}), runs({{8, "OB", 1.0}})};
  Histogram cumulative(0, true, 1);
  ASSERT_TRUE(cumulative.computeByLevelCount({"PB"}, cores, 2, 0.0, 2.0));
  expectNear(column(cumulative, 0), {0, 0});
  expectNear(unavailable(cumulative), {1, 1});

  Histogram crossing(0, false, 1);
  ASSERT_TRUE(crossing.computeByLevelCount({"PB"}, {runs({})}, 2, 0.0, 2.0));
  expectNear(unavailable(crossing), {0, 0});
  expectNear(column(crossing, 0), {0, 0});
}

TEST(Histogram, ProgressReports) {
  std::vector<Core> cores;
  for (int i = 0; i < 15; ++i) {
    const std::string name = "C" + std::to_string(10 + i);
    cores.push_back(runs({{2, name.c_str(), 1.0}}));
  }
  g_answer = true;

  // Crossing: one step every interval cores.
  Histogram crossing(0, false, 4);
  crossing.setProgressCallback(recordProgress);
  g_calls.clear();
  ASSERT_TRUE(crossing.computeByLevelCount({"C10"}, cores, 3, 0.0, 3.0));
  EXPECT_EQ(g_calls, (std::vector<int>{1, 1, 1}));

  // Cumulative: cores, one per class, the complement to 13 classes (never negative), levels.
  for (std::size_t nbCores : {2u, 15u}) {
    const std::vector<Core> some(cores.begin(),
                                 cores.begin() + static_cast<std::ptrdiff_t>(nbCores));
    Histogram h(0, true, 1);
    h.setProgressCallback(recordProgress);
    g_calls.clear();
    ASSERT_TRUE(h.computeByLevelCount({"C10"}, some, 3, 0.0, 3.0));
    std::vector<int> want(2 * nbCores, 1);
    want.push_back(nbCores < 13 ? 13 - static_cast<int>(nbCores) : 0);
    want.insert(want.end(), 3, 1);
    EXPECT_EQ(g_calls, want) << nbCores << " classes";
    EXPECT_FALSE(h.stopped());
  }

  // A refusal stops at once and leaves the amounts unscaled.
  g_answer = false;
  Histogram stopped(0, false, 2);
  stopped.setProgressCallback(recordProgress);
  g_calls.clear();
  ASSERT_TRUE(stopped.computeByLevelCount({"C10"}, cores, 3, 0.0, 3.0));
  EXPECT_TRUE(stopped.stopped());
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(stopped.levelAttributeProportions(0, 0), 1.0);
  EXPECT_EQ(stopped.levelUnavailableProportions(0), 0.0);
  EXPECT_EQ(stopped.levelUnavailableProportions(1), 2.0);

  Histogram stoppedCumulative(0, true, 1);
  stoppedCumulative.setProgressCallback(recordProgress);
  g_calls.clear();
  ASSERT_TRUE(stoppedCumulative.computeByLevelCount({"C10"}, cores, 3, 0.0, 3.0));
  EXPECT_TRUE(stoppedCumulative.stopped());
  // Core and class steps do not stop; the first level does, undivided by the 15 classes.
  EXPECT_EQ(g_calls.size(), 15u + 15u + 1u + 1u);
  EXPECT_EQ(stoppedCumulative.levelAttributeProportions(0, 0), 1.0);
  EXPECT_EQ(stoppedCumulative.levelUnavailableProportions(1), 0.0);
  g_answer = true;
}

TEST(Histogram, IntervalBelowOneCountsAsOne) {
  EXPECT_EQ(Histogram(0, false, 0).getProgressInterval(), 1);
  EXPECT_EQ(Histogram(0, false, -3).getProgressInterval(), 1);
  EXPECT_EQ(Histogram(2, true, 7).getProgressInterval(), 7);
  EXPECT_EQ(Histogram(2, true, 7).getMode(), 2);
}

TEST(Histogram, ComputeChecksItsLevels) {
  Histogram h;
  EXPECT_EQ(failedCheck([&] { h.compute({runs({})}); }),
            "_nl == (QX_int)_punavailable.size() && _nl == (QX_int)_premoved.size() && _nl == "
            "(QX_int)_psand.size()");
}
