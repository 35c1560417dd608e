#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "kernel/network/EntryPoints.h"
#include "support/TestBlock.h"

using testing_support::TestBlock;

namespace {

using Cells = std::vector<std::pair<int, int>>;

Cells cellsOf(const EntryPoints& e) {
  Cells c;
  for (const EntryPoint& p : e.getEntries()) c.emplace_back(p.i, p.j);
  return c;
}

Cells column(int i, int j0, int j1) {
  Cells c;
  for (int j = j0; j <= j1; ++j) c.emplace_back(i, j);
  return c;
}

Cells row(int j, int i0, int i1) {
  Cells c;
  for (int i = i0; i <= i1; ++i) c.emplace_back(i, j);
  return c;
}

Cells joined(Cells a, const Cells& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Altered topography z(i, j) on every column, with the border extremes the extrapolation
// beyond the grid needs.
template <class F>
void setAltered(Domain& d, F z) {
  for (int j = 0; j < d.getNy(); ++j)
    for (int i = 0; i < d.getNx(); ++i) d.at(i, j).setAlteredTopography(z(i, j));
  d.computeMinBorderElevations();
  d.computeMaxBorderElevations();
}

struct BorderCase {
  const char* name;
  double flowDirection;  // user's degrees; 90 is along +x on an unrotated block
  Cells expected;
};

}  // namespace

// 10 x 6 cells, margins 2 columns and 1 row: i from -2 to 11, j from -1 to 6.
TEST(EntryPoints, TheListIsTheUpstreamBorderOfTheExtendedDomain) {
  const std::vector<BorderCase> cases = {
      {"along +x", 90.0, column(-2, -1, 6)},
      {"along -x", 270.0, column(11, -1, 6)},
      {"along +y", 0.0, row(-1, -2, 11)},
      {"along -y", 180.0, row(6, -2, 11)},
      // |cos| = |sin|: the row, then the column from k = 2 on (R = 1).
      {"45 degrees", 45.0, joined(row(-1, -2, 11), column(-2, 1, 6))},
      // Flow at 60 degrees from x: main row, t = tan 60 = 1.73, R = 2, k = 3, 5, 7.
      {"60 degrees", 30.0, joined(row(-1, -2, 11), Cells{{-2, 2}, {-2, 4}, {-2, 6}})},
      // Flow at 30 degrees from x toward -y: main column i = -2, the row j = 6, R = 2.
      {"-30 degrees", 120.0,
       joined(column(-2, -1, 6), Cells{{1, 6}, {3, 6}, {5, 6}, {7, 6}, {9, 6}, {11, 6}})},
  };
  for (const BorderCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestBlock b(10.0, 10.0, 10, 6);
    b.domain.setMargins(2, 1);
    b.domain.setRegionalSlope(0.001, c.flowDirection);
    EntryPoints e;
    e.build(b.domain);
    EXPECT_EQ(cellsOf(e), c.expected);
    EXPECT_EQ(e.getTotalWeight(), 0.0);
  }
}

TEST(EntryPoints, ABuildWithoutMarginsIsRefused) {
  TestBlock b(10.0, 10.0, 4, 4);
  b.domain.setRegionalSlope(0.001, 90.0);
  EntryPoints e;
  try {
    e.build(b.domain);
    FAIL() << "no check";
  } catch (const std::string& s) {
    EXPECT_EQ(s.rfind("mx != QX_UNDEF_INT && my != QX_UNDEF_INT failed at", 0), 0u) << s;
  }
}

TEST(EntryPoints, WeightsFavourLowCellsAndTheHighestKeepsAHundredthOfTheDepth) {
  // Flat: every weight 0.01 x depth, also for the entries in the margins.
  {
    TestBlock b(10.0, 10.0, 5, 4);
    b.domain.setMargins(3, 2);
    b.domain.setRegionalSlope(0.001, 90.0);
    setAltered(b.domain, [](int, int) { return 7.5; });
    EntryPoints e;
    e.build(b.domain);
    e.prepareWeights(b.domain, 4.0);
    ASSERT_EQ(e.getEntries().size(), 8u);
    for (const EntryPoint& p : e.getEntries()) EXPECT_NEAR(p.weight, 0.04, 1e-12);
    EXPECT_NEAR(e.getTotalWeight(), 8 * 0.04, 1e-12);
  }
  // Rows 0 to 3 at 0, 1, 2, 3 m on the border column: weight H + 0.01 d - e.
  {
    TestBlock b(10.0, 10.0, 5, 4);
    b.domain.setMargins(0, 0);
    b.domain.setRegionalSlope(0.001, 90.0);
    setAltered(b.domain, [](int, int j) { return static_cast<double>(j); });
    EntryPoints e;
    e.build(b.domain);
    e.prepareWeights(b.domain, 10.0);
    ASSERT_EQ(e.getEntries().size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_DOUBLE_EQ(e.getEntries()[k].weight, 3.0 + 0.1 - static_cast<double>(k));
    EXPECT_DOUBLE_EQ(e.getTotalWeight(), 3.1 + 2.1 + 1.1 + 0.1);
  }
}

TEST(EntryPoints, APinnedSeedDrawsAPinnedSequenceOfDistinctEntries) {
  TestBlock b(10.0, 10.0, 6, 6);
  b.domain.setMargins(0, 1);
  b.domain.setRegionalSlope(0.001, 90.0);
  setAltered(b.domain, [](int, int) { return 0.0; });
  EntryPoints e;
  e.build(b.domain);
  e.prepareWeights(b.domain, 3.0);
  b.seeds.setSeed(4242);
  Cells drawn;
  EntryPoint out;
  while (e.chooseEntry(b.seeds, out)) drawn.emplace_back(out.i, out.j);
  const Cells pinned = {{0, 6}, {0, 0}, {0, 4}, {0, 2}, {0, 5}, {0, 3}, {0, -1}, {0, 1}};
  EXPECT_EQ(drawn, pinned);
  const std::set<std::pair<int, int>> distinct(drawn.begin(), drawn.end());
  EXPECT_EQ(distinct.size(), drawn.size());
  for (const EntryPoint& p : e.getEntries()) EXPECT_EQ(p.used, distinct.count({p.i, p.j}) == 1);
  // A new preparation clears the used flags: the same seed draws the same sequence.
  e.prepareWeights(b.domain, 3.0);
  b.seeds.setSeed(4242);
  Cells again;
  while (e.chooseEntry(b.seeds, out)) again.emplace_back(out.i, out.j);
  EXPECT_EQ(again, drawn);
}

TEST(EntryPoints, ASingleEntryIsReturnedOnceThenTheAnswerIsFalse) {
  TestBlock b(10.0, 10.0, 1, 1);
  b.domain.setMargins(0, 0);
  b.domain.setRegionalSlope(0.001, 90.0);
  setAltered(b.domain, [](int, int) { return 2.0; });
  EntryPoints e;
  e.build(b.domain);
  e.prepareWeights(b.domain, 3.0);
  EntryPoint out;
  ASSERT_TRUE(e.chooseEntry(b.seeds, out));
  EXPECT_EQ(out.i, 0);
  EXPECT_EQ(out.j, 0);
  EXPECT_TRUE(out.used);
  out.i = 99;
  EXPECT_FALSE(e.chooseEntry(b.seeds, out));
  EXPECT_EQ(out.i, 99);
}

TEST(EntryPoints, ADrawOnAUsedEntryCostsOneOfTheAttempts) {
  // Two entries, the low one weighing 100.01 and the high one 0.01.
  TestBlock b(10.0, 10.0, 1, 2);
  b.domain.setMargins(0, 0);
  b.domain.setRegionalSlope(0.001, 90.0);
  setAltered(b.domain, [](int, int j) { return j == 0 ? 0.0 : 100.0; });
  EntryPoints e;
  e.build(b.domain);
  e.prepareWeights(b.domain, 1.0);
  b.seeds.setSeed(777);
  SeedGenerator replay = b.seeds;
  EntryPoint out;
  ASSERT_TRUE(e.chooseEntry(b.seeds, out));
  EXPECT_EQ(out.j, 0);
  // Both attempts land on the used low entry: false, the high one still unused.
  EXPECT_FALSE(e.chooseEntry(b.seeds, out));
  EXPECT_FALSE(e.getEntries()[1].used);
  // Three draws in all: one, then one per entry.
  for (int k = 0; k < 3; ++k) replay.next();
  EXPECT_EQ(replay.next(), b.seeds.next());
}

TEST(EntryPoints, ResetAndClearEmptyTheList) {
  TestBlock b(10.0, 10.0, 3, 3);
  b.domain.setMargins(1, 1);
  b.domain.setRegionalSlope(0.001, 90.0);
  setAltered(b.domain, [](int, int) { return 0.0; });
  EntryPoints e;
  EntryPoint out;
  EXPECT_FALSE(e.chooseEntry(b.seeds, out));
  for (const bool release : {false, true}) {
    e.build(b.domain);
    e.prepareWeights(b.domain, 2.0);
    EXPECT_GT(e.getTotalWeight(), 0.0);
    if (release)
      e.clear();
    else
      e.reset();
    EXPECT_TRUE(e.empty());
    EXPECT_EQ(e.getTotalWeight(), 0.0);
    EXPECT_FALSE(e.chooseEntry(b.seeds, out));
  }
  try {
    e.prepareWeights(b.domain, 2.0);
    FAIL() << "no check";
  } catch (const std::string& s) {
    EXPECT_EQ(s.rfind("!empty() failed at", 0), 0u) << s;
  }
}
