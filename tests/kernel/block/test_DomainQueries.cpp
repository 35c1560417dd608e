/*
 * Builds small blocks of columns by hand and compares what Domain answers about them with figures
 * worked out from the deposits: extremes, per-unit vectors, sampling levels, regular samples and
 * topography grids. Most tests lay sediment through Block, call a query, then read both the
 * returned values and the messages the query emitted. Captured messages and progress reports live
 * in state shared by the tests, so a test clears them right before the calls whose reports it
 * counts. The sampling queries build on the vertical discretization, whose policies are therefore
 * checked first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/grids/GridReal.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"
#include "support/TestSupport.h"

using testing_support::checkText;
using testing_support::TestBlock;

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// Captured texts are mostly compared whole, so these prefixes must match the emitted ones to the
// last space.
const std::string kWarning = "#  WARNING  # : ";
const std::string kError = "##  ERROR  ## : ";

// A block of 10 by 10 cells whose messages are captured. The capture list outlives a test, so the
// constructor empties it and leftovers from an earlier test are not counted in this one.
struct Block : TestBlock {
  Block(int nx, int ny, double reference = 0.0) : TestBlock(10, 10, nx, ny, reference) {
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
  }
  // The unit goes on top of the column, so several calls on one cell must come in order of age.
  void lay(int i, int j, double thickness, int family, std::uint32_t age) {
    domain.at(i, j).deposit(thickness, Facies(family), age, massBalance);
  }
};

// Progress is recorded in globals because the callback is a plain function with no object to carry
// state.
std::vector<int> gProgress;
// The number of the call that asks for a stop, counted from 1. At 0 nothing stops, since the list
// already holds one entry when it is compared.
int gStopAt = 0;
// False asks the caller to stop. The test is on how many calls were made, not on n: with gStopAt
// at 3, the calls -3, 1, 1 answer true, true, false.
bool record(int n) {
  gProgress.push_back(n);
  return static_cast<int>(gProgress.size()) != gStopAt;
}

}  // namespace

// ---------------------------------------------------------------- extremes

TEST(DomainQueries, Extremes) {
  Block b(3, 2, 50.0);
  b.lay(0, 0, 4.0, QX_FACIES_PB, 9);  // the only highest top
  b.lay(1, 1, 1.0, QX_FACIES_OB, 3);
  // Raises the bottom to 50.2 and leaves the top at 51. The block's lowest bottom stays 50 because
  // the other columns still start there.
  b.domain.at(1, 1).trimBottom(0.2);
  b.domain.at(1, 0).setWaterDepth(2.0);
  b.domain.at(2, 0).setWaterDepth(1.0);
  b.domain.at(0, 1).setWaterDepth(1.0);
  // Every other column has its surface at 51 or higher, wet or dry, so 50 + 0.3 is the minimum.
  b.domain.at(2, 1).setWaterDepth(0.3);  // the lowest water surface
  const Domain& d = b.domain;
  const iDomain& i = d;
  EXPECT_EQ(i.getMaxAge(), 9u);
  EXPECT_DOUBLE_EQ(i.getMaxTopography(), 54.0);
  EXPECT_DOUBLE_EQ(i.getMaxElevation(), 54.0);
  EXPECT_DOUBLE_EQ(i.getMaxRelativeTopography(), 4.0);
  EXPECT_DOUBLE_EQ(i.getMaxRelativeElevation(), 4.0);
  EXPECT_DOUBLE_EQ(i.getMinWaterSurface(), 50.3);
  EXPECT_DOUBLE_EQ(i.getMinRelativeWaterSurface(), 0.3);
  EXPECT_DOUBLE_EQ(i.getMinRelativeBottom(), 0.0);
  EXPECT_DOUBLE_EQ(i.getMinAbsoluteBottom(), 50.0);
  EXPECT_DOUBLE_EQ(d.at(1, 1).getAbsoluteBottom(), 50.2);
  double low = 0, high = 0;
  d.getVerticalExtent(&low, &high);
  EXPECT_DOUBLE_EQ(low, 50.0);
  EXPECT_DOUBLE_EQ(high, 54.0);
  d.getVerticalExtent(nullptr, &high);  // each only when asked
  // The terms follow the cells with i running fastest: the tops are 54, 50, 50 for j = 0 and 50,
  // 51, 50 for j = 1. With water, each wet column adds its depth and the dry ones keep their top.
  EXPECT_DOUBLE_EQ(i.getMeanTopography(false), (54 + 50 + 50 + 50 + 51 + 50) / 6.0);
  EXPECT_DOUBLE_EQ(i.getMeanTopography(true), (54 + 52 + 51 + 51 + 51 + 50.3) / 6.0);
}

// ---------------------------------------------------------------- unit vectors

TEST(DomainQueries, UnitVectorsVisitIOuterJInner) {
  // The cells are filled with i running fastest, while the vectors are expected with j running
  // fastest. The order of the deposits therefore cannot pass for the order of the visit.
  Block b(2, 2);
  b.lay(0, 0, 0.01, QX_FACIES_PB, 5);
  b.lay(1, 0, 0.02, QX_FACIES_OB, 1);
  b.lay(0, 1, 0.03, QX_FACIES_LV, 1);
  b.lay(1, 1, 0.04, QX_FACIES_SP, 1);
  const std::vector<double> t = b.domain.getAllThicknesses();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_DOUBLE_EQ(t[0], 0.01);  // (0, 0)
  EXPECT_DOUBLE_EQ(t[1], 0.03);  // (0, 1)
  EXPECT_DOUBLE_EQ(t[2], 0.02);  // (1, 0)
  EXPECT_DOUBLE_EQ(t[3], 0.04);  // (1, 1)
  EXPECT_EQ(b.domain.getAllFacies(),
            (std::vector<std::uint8_t>{QX_FACIES_PB, QX_FACIES_LV, QX_FACIES_OB, QX_FACIES_SP}));

  // Ages sum the deltas up each column afresh; grain sizes are (class + 1) / 16.
  Block a(2, 1);
  a.domain.at(0, 0).deposit(1.0, Facies(QX_FACIES_PB, 3), 5, a.massBalance);
  a.domain.at(0, 0).deposit(1.0, Facies(QX_FACIES_OB, 0), 8, a.massBalance);
  a.domain.at(1, 0).deposit(0.5, Facies(QX_FACIES_LV, 14), 7, a.massBalance);
  a.domain.at(1, 0).addHiatus(255, Facies(QX_FACIES_DR, 1));  // zero thickness, included
  // The steps in age are 5, 3 in the first column and 7, 255 in the second. A sum carried over
  // from one column to the next would give 15 and 270 instead of 7 and 262.
  EXPECT_EQ(a.domain.getAllAges(), (std::vector<int>{5, 8, 7, 262}));
  EXPECT_EQ(a.domain.getAllGrainClasses(), (std::vector<int>{3, 0, 14, 1}));
  EXPECT_EQ(a.domain.getAllGrainSizes(),
            (std::vector<double>{4 / 16.0, 1 / 16.0, 15 / 16.0, 2 / 16.0}));
  EXPECT_EQ(a.domain.getAllThicknesses().back(), 0.0);
}

// ---------------------------------------------------------------- vertical discretization

TEST(DomainQueries, VerticalDiscretizationPolicies) {
  // z0in and nin are what the call is given; z0, upper, n and result are what it must leave or
  // return.
  struct Row {
    const char* name;
    double reference, top;  // the one column's bottom and its deposit
    double dz, z0in;
    int nin, policy;
    double z0, upper;
    int n, result;
  };
  // Policy 1 rounds (top - z0) / dz + 0.5: from 2 it is 8.5, giving 9 levels; from 2.1 it is 8.4,
  // giving 8; from 13 it is -2.5, giving -3. Policy 2 keeps both inputs, so four levels 2 apart
  // from 1 end at 7. Policy 3 starts half a step above the bottom, 4 + 0.5, whatever z0 came in.
  // The result is the index of the last level, n - 1, or 0 when the count is negative.
  const Row rows[] = {
      {"0: a remainder of half a step or less", 0, 10.05, 1, 0, 0, 0, 0.525, 9.525, 10, 9},
      {"0: a remainder above half a step adds a level", 0, 10.7, 1, 0, 0, 0, 0.15, 10.15, 11, 10},
      // The top of an empty column at 10 is exactly 10.
      {"1: n to the top, 8.5 rounded away from zero", 10, 0, 1, 2, 0, 1, 2, 10, 9, 8},
      {"1: 8.4 rounded", 10, 0, 1, 2.1, 0, 1, 2.1, 9.1, 8, 7},
      {"1: z0 above the top rounds a negative count", 10, 0, 1, 13, 0, 1, 13, 0, -3, 0},
      {"2: both given", 0, 10, 2, 1, 4, 2, 1, 7, 4, 3},
      {"3: z0 from the lowest bottom", 4, 10, 1, 0, 3, 3, 4.5, 6.5, 3, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Block b(1, 1, r.reference);
    if (r.top > 0) b.lay(0, 0, r.top, QX_FACIES_PB, 1);
    // Starts at 0, which is also the value expected of upper in the row with a negative count.
    double z0 = r.z0in, upper = 0;
    int n = r.nin;
    EXPECT_EQ(b.domain.computeVerticalDiscretization(r.dz, z0, upper, n, r.policy), r.result);
    EXPECT_NEAR(z0, r.z0, 1e-9);
    EXPECT_NEAR(upper, r.upper, 1e-9);
    EXPECT_EQ(n, r.n);
  }
}

TEST(DomainQueries, VerticalDiscretizationFailures) {
  Block b(1, 1);
  double z0 = 0, upper = 0;
  int n = 0;
  // checkText hands back the text of the failed check, here the condition itself, or "no throw"
  // when the call returns normally.
  EXPECT_EQ(checkText([&] { b.domain.computeVerticalDiscretization(0, z0, upper, n, 0); }),
            "dz > 0");
  EXPECT_EQ(checkText([&] { b.domain.computeVerticalDiscretization(-1, z0, upper, n, 0); }),
            "dz > 0");
  // An empty block has no extent to centre the levels in.
  EXPECT_EQ(checkText([&] { b.domain.computeVerticalDiscretization(1, z0, upper, n, 0); }),
            "minz < maxz");
  // More levels than an int holds.
  b.lay(0, 0, 10, QX_FACIES_PB, 1);
  // Ten metres in steps of 1e-12 make about 1e13 levels, far beyond the 2147483647 of a 32-bit
  // int. Only the throw is checked, not its text.
  z0 = 0;
  EXPECT_NE(checkText([&] { b.domain.computeVerticalDiscretization(1e-12, z0, upper, n, 1); }),
            "no throw");
  EXPECT_NE(checkText([&] { b.domain.computeVerticalDiscretization(1e-12, z0, upper, n, 0); }),
            "no throw");

  // No level: the warning, and 0.
  clearCapturedMessages();
  // The range in the warning ends at the block's top, 10, and not at the last level, which zero
  // levels from 5 would put at 4.
  z0 = 5;
  n = 0;
  EXPECT_EQ(b.domain.computeVerticalDiscretization(1, z0, upper, n, 2), 0);
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0],
            kWarning + "Vertical discretization between [5, 10] will return 0 sample\n");
  // An unknown policy is fatal but goes on with what it was given.
  clearCapturedMessages();
  // The call returns in spite of the fatal message: two levels from 1 with a step of 1 end at 2,
  // and the last index is 1.
  z0 = 1;
  n = 2;
  EXPECT_EQ(b.domain.computeVerticalDiscretization(1, z0, upper, n, 7), 1);
  EXPECT_EQ(upper, 2);
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0], "### FATAL ### : Wrong vertical discretization policy\n");
}

// ---------------------------------------------------------------- regular resampling

TEST(DomainQueries, RegularBoxLaysColumnsOutInOrder) {
  // A 3 x 4 block, each column of the 2 x 3 box (1..2, 1..3) of its own family, 2 m thick.
  Block b(3, 4);
  // Gives the six columns the families 1 to 6, (1, 1) first and (2, 3) last, so a swapped or
  // shifted column shows up in the samples.
  auto family = [](int i, int j) { return 1 + (i - 1) * 3 + (j - 1); };
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) b.lay(i, j, 2.0, family(i, j), static_cast<std::uint32_t>(i + j));
  std::vector<std::uint8_t> facies;
  std::vector<int> ages;
  std::vector<double> grains;
  // Samples at 0.5 and 1.5, both inside the 2 m of sediment.
  const double z0 = 0.5;
  const int n = 2;
  ASSERT_TRUE(b.domain.getRegular(1, 2, 1, 3, 1.0, facies, &ages, &grains, &z0, &n));
  ASSERT_EQ(facies.size(), 12u);
  ASSERT_EQ(ages.size(), 12u);
  ASSERT_EQ(grains.size(), 12u);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 0; k < n; ++k) {
        // The level runs fastest, then j, then i, with indices relative to the box: cell (2, 1) at
        // level 1 is at (3 + 0) * 2 + 1 = 7.
        const auto e = static_cast<std::size_t>(((i - 1) * 3 + (j - 1)) * n + k);
        EXPECT_EQ(facies[e], family(i, j)) << i << " " << j << " " << k;
        EXPECT_EQ(ages[e], i + j);
      }
  // The box appends.
  ASSERT_TRUE(b.domain.getRegular(1, 1, 1, 1, 1.0, facies, nullptr, nullptr, &z0, &n));
  EXPECT_EQ(facies.size(), 14u);
}

TEST(DomainQueries, RegularSamplesOutsideTheSediment) {
  Block b(2, 1);
  b.lay(0, 0, 2.0, QX_FACIES_PB, 4);
  std::vector<std::uint8_t> facies;
  std::vector<int> ages;
  std::vector<double> grains;
  // Every level above the block.
  const double z0 = 100;
  // Each level of both columns still gets an entry, 2 * 3 = 6. Missing sediment reads as 255 for
  // facies, 0 for age and -1 for grain size.
  const int n = 3;
  ASSERT_TRUE(b.domain.getRegular(0, 1, 0, 0, 1.0, facies, &ages, &grains, &z0, &n));
  EXPECT_EQ(facies, std::vector<std::uint8_t>(6, 255));
  EXPECT_EQ(ages, std::vector<int>(6, 0));
  EXPECT_EQ(grains, std::vector<double>(6, -1.0));
  // No level: the warning, and no sample.
  facies.clear();
  clearCapturedMessages();
  const int none = 0;
  ASSERT_TRUE(b.domain.getRegular(0, 1, 0, 0, 1.0, facies, nullptr, nullptr, &z0, &none));
  EXPECT_TRUE(facies.empty());
  ASSERT_EQ(capturedTexts().size(), 1u);
  EXPECT_EQ(capturedTexts()[0].rfind(kWarning + "Vertical discretization between [100, ", 0), 0u);

  // The wrappers over the whole block: policy 0 by default.
  const std::vector<std::uint8_t> all = b.domain.getRegularFacies(1.0, QX_UNDEF_REAL, QX_UNDEF_INT);
  EXPECT_EQ(all, (std::vector<std::uint8_t>{QX_FACIES_PB, QX_FACIES_PB, 255, 255}));
  EXPECT_EQ(b.domain.getRegularOutput2(1.0, QX_UNDEF_REAL, QX_UNDEF_INT),
            (std::vector<int>{4, 4, 0, 0}));
  const double grain = b.domain.at(0, 0).getUnits()[0].facies().getGrainSize();
  EXPECT_EQ(b.domain.getRegularOutput3(1.0, 0.5, 1), (std::vector<double>{grain, -1.0}));
  // A failure gives empty vectors.
  clearCapturedMessages();
  EXPECT_TRUE(b.domain.getRegularFacies(0.0, QX_UNDEF_REAL, QX_UNDEF_INT).empty());
  EXPECT_TRUE(b.domain.getRegularOutput2(-1.0, 0.5, 2).empty());
  EXPECT_EQ(capturedTexts(), std::vector<std::string>(2, kError + "Error in getRegular!\n"));
}

TEST(DomainQueries, RegularProgressAndErrors) {
  Block b(4, 2);
  b.lay(0, 0, 2.0, QX_FACIES_PB, 1);
  b.tracer.setProgressCallback(record);
  std::vector<std::uint8_t> facies;
  const double z0 = 0.5;
  const int n = 2;
  // One row fewer announced than reported.
  gProgress.clear();
  gStopAt = 0;
  ASSERT_TRUE(b.domain.getRegular(0, 3, 0, 1, 1.0, facies, nullptr, nullptr, &z0, &n));
  EXPECT_EQ(gProgress, (std::vector<int>{-3, 1, 1, 1, 1}));
  // A stop in the middle keeps what was appended.
  facies.clear();
  gProgress.clear();
  // The third call is the report after the second row. Two rows of two columns with two levels
  // each are kept, 8 samples.
  gStopAt = 3;
  EXPECT_FALSE(b.domain.getRegular(0, 3, 0, 1, 1.0, facies, nullptr, nullptr, &z0, &n));
  EXPECT_EQ(gProgress, (std::vector<int>{-3, 1, 1}));
  EXPECT_EQ(facies.size(), 2u * 2u * 2u);
  // Unhooked so that the failing calls below do not report into gProgress.
  b.tracer.setProgressCallback(nullptr);

  struct Row {
    const char* name;
    int imin, imax;
    double dz, z0;
    std::string message;
  };
  // The grid's last column is 3, so imax 4 is out. With no count given, the last row has to derive
  // one, about 1.5 / 1e-12 levels. Whatever the cause, the caller sees false and one error
  // message, not an exception.
  const Row rows[] = {
      {"a box beyond the grid", 3, 4, 1.0, 0.5, "Error in getRegular!"},
      {"a null step", 0, 1, 0.0, 0.5, "Error in getRegular!"},
      {"more levels than an int", 0, 1, 1e-12, 0.5, "Error in getRegular!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    facies.clear();
    clearCapturedMessages();
    EXPECT_FALSE(
        b.domain.getRegular(r.imin, r.imax, 0, 0, r.dz, facies, nullptr, nullptr, &r.z0, nullptr));
    EXPECT_EQ(capturedTexts(), std::vector<std::string>(1, kError + r.message + "\n"));
  }
}

TEST(DomainQueries, RegularPile) {
  Block b(2, 1);
  b.lay(1, 0, 2.0, QX_FACIES_OB, 6);
  // Filled beforehand to tell replacing from appending. The levels are 0.5, 1.5 and 2.5, and the
  // last lies above the 2 m of sediment.
  std::vector<std::uint8_t> facies = {7, 7};
  std::vector<int> ages = {9};
  const double z0 = 0.5;
  const int n = 3;
  ASSERT_TRUE(b.domain.getRegularPile(1, 0, 1.0, facies, &ages, nullptr, &z0, &n));
  EXPECT_EQ(facies, (std::vector<std::uint8_t>{QX_FACIES_OB, QX_FACIES_OB, 255}));  // replaced
  EXPECT_EQ(ages, (std::vector<int>{6, 6, 0}));
  // Outside the grid: the vectors are not touched.
  clearCapturedMessages();
  EXPECT_FALSE(b.domain.getRegularPile(2, 0, 1.0, facies, &ages, nullptr, &z0, &n));
  EXPECT_FALSE(b.domain.getRegularPile(0, -1, 1.0, facies, &ages, nullptr, &z0, &n));
  EXPECT_EQ(capturedTexts(), std::vector<std::string>(2, kError + "Wrong indices!\n"));
  EXPECT_EQ(facies.size(), 3u);
  EXPECT_EQ(ages.size(), 3u);
  clearCapturedMessages();
  EXPECT_FALSE(b.domain.getRegularPile(0, 0, -2.0, facies, &ages, nullptr, &z0, &n));
  EXPECT_EQ(capturedTexts(), std::vector<std::string>(1, kError + "Error in getRegularPile!\n"));
}

// ---------------------------------------------------------------- topography

TEST(DomainQueries, Topography) {
  // Unequal cell sides and an origin away from zero, so that the comparison of g with the block
  // covers more than the number of cells.
  TestBlock t(10, 20, 2, 1, 30.0, Point2D(500, 600), 30.0);
  Domain& d = t.domain;
  d.at(0, 0).deposit(1.0, Facies(QX_FACIES_PB), 2, t.massBalance);
  d.at(0, 0).deposit(0.5, Facies(QX_FACIES_OB), 5, t.massBalance);
  d.at(1, 0).setWaterDepth(3.0);
  GridReal g;
  ASSERT_TRUE(d.getTopography(g, false, QX_UNDEF_INT));
  EXPECT_TRUE(g.isCompatible(d, true, false));
  double v = 0;
  ASSERT_TRUE(g.getValue(0, 0, v));
  EXPECT_DOUBLE_EQ(v, 31.5);
  ASSERT_TRUE(g.getValue(1, 0, v));
  EXPECT_DOUBLE_EQ(v, 30.0);
  ASSERT_TRUE(d.getTopography(g, true, QX_UNDEF_INT));
  g.getValue(1, 0, v);
  EXPECT_DOUBLE_EQ(v, 33.0);
  // At an age: the elevation then, 1e30 where nothing was laid yet; water is not used.
  ASSERT_TRUE(d.getTopography(g, true, 3));
  g.getValue(0, 0, v);
  EXPECT_DOUBLE_EQ(v, 31.0);
  g.getValue(1, 0, v);
  EXPECT_DOUBLE_EQ(v, 30.0);  // nothing laid after: its top
  // The column now holds only sediment younger than the age asked. While empty it answered with
  // its top, 30; now it answers with the undefined value, which a reader of the grid has to tell
  // from an elevation.
  d.at(1, 0).deposit(0.2, Facies(QX_FACIES_OB), 9, t.massBalance);
  ASSERT_TRUE(d.getTopography(g, false, 3));
  g.getValue(1, 0, v);
  EXPECT_EQ(v, QX_UNDEF_REAL);  // nothing laid then
  ASSERT_TRUE(d.getTopography(g, false, 5));
  g.getValue(0, 0, v);
  EXPECT_DOUBLE_EQ(v, 31.5);
}
