/*
 * Checks a grid of real values: storing with clamping and running extremes, bulk transfer in its
 * different orders, error texts, copying, attached variables and resampling from another grid.
 * Values reach the nodes through a virtual setter, which clamps them and widens the minimum and
 * maximum but does not narrow them again. Index errors answer false and leave a text in
 * getLastError, while a wrong array size throws a string. The migration tests share a fixture with
 * a small source, a rotated target and a tracer whose messages are captured, and compare both the
 * values and the exact messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/foundations/Tracer.h"
#include "kernel/grids/GridReal.h"
#include "support/GridTestSupport.h"
#include "support/MessageCapture.h"

using gridtest::valueAt;

using testing_support::capturedRecords;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// Adds one to every value it is asked to store: shows which paths go through the
// virtual setValue.
class ShiftingGrid : public GridReal {
 public:
  using GridReal::setValue;
  // The undefined mark passes unshifted so that it is still recognised after storing. The
  // using-declaration is needed because this override would otherwise hide the other overloads of
  // setValue.
  bool setValue(int i, int j, int k, double value) override {
    return GridReal::setValue(i, j, k, value == QX_UNDEF_REAL ? value : value + 1);
  }
};

}  // namespace

TEST(GridReal, FillAndExtremesMoveOnlyOutward) {
  GridReal g(10, 10, 3, 2, 0, 0, 5);
  std::vector<double> all;
  ASSERT_TRUE(g.getValues(all));
  EXPECT_EQ(all, std::vector<double>(6, 5.0));
  EXPECT_EQ(g.getMinimum(), 5);
  EXPECT_EQ(g.getMaximum(), 5);
  // Equal values do not move the recorded position: it stays on the first node although all six
  // hold 5.
  EXPECT_EQ(g.getMinimumI(), 0);
  EXPECT_EQ(g.getMinimumJ(), 0);
  EXPECT_EQ(g.getMaximumI(), 0);
  EXPECT_EQ(g.getMaximumJ(), 0);

  // Clamped to 1e30, which is the undefined mark, so the node becomes undefined and the maximum
  // stays at 5.
  ASSERT_TRUE(g.setValue(1, 1, 0, 2e30));
  EXPECT_EQ(valueAt(g, 1, 1), QX_UNDEF_REAL);
  EXPECT_EQ(g.getMaximum(), 5);
  // The lower clamp gives an ordinary value, not an undefined one, so it does become the new
  // minimum.
  ASSERT_TRUE(g.setValue(2, 1, 0, -5e30));
  EXPECT_EQ(valueAt(g, 2, 1), QX_LOWEST_REAL);
  EXPECT_EQ(g.getMinimum(), QX_LOWEST_REAL);
  EXPECT_EQ(g.getMinimumI(), 2);
  EXPECT_EQ(g.getMinimumJ(), 1);

  GridReal h(1, 1, 2, 1, 0, 0, QX_UNDEF_REAL);
  // Without a defined value the extremes stay at their starting points, the minimum at the top of
  // the range and the maximum at the bottom, so that the first real value replaces both.
  EXPECT_EQ(h.getMinimum(), QX_UNDEF_REAL);
  EXPECT_EQ(h.getMaximum(), QX_LOWEST_REAL);
  EXPECT_EQ(h.getMinimumI(), QX_UNDEF_INT);
  h.setValue(0, 0, 0, 1);
  h.setValue(0, 0, 0, 7);
  EXPECT_EQ(h.getMinimum(), 1);  // although no node holds 1 any more
  EXPECT_EQ(h.getMaximum(), 7);
  // Adding a constant bypasses the extremes: the node goes from 7 to 17 while the maximum still
  // reads 7.
  h.addConstant(10);
  EXPECT_EQ(valueAt(h, 0, 0), 17);
  EXPECT_EQ(h.getMaximum(), 7);
  // A new geometry with a fill value starts the extremes afresh.
  h.setGeometry2D(1, 1, 2, 1, 0, 0, 3);
  EXPECT_EQ(h.getMinimum(), 3);
  EXPECT_EQ(h.getMaximum(), 3);
}

TEST(GridReal, CheckValueClampsOnlyWhenAsked) {
  const GridReal g;
  struct Case {
    double in;
    bool clamp;
    bool answer;
    double out;
  };
  // Both bounds of 1e30 are themselves accepted. Beyond them, the answer is false with the value
  // untouched, or true with the value pulled to the bound when clamping is asked for.
  const Case cases[] = {
      {1e30, false, true, 1e30},     {2e30, false, false, 2e30},   {2e30, true, true, 1e30},
      {-1e30, false, true, -1e30},   {-2e30, false, false, -2e30}, {-2e30, true, true, -1e30},
      {9.9e29, false, true, 9.9e29}, {0, true, true, 0},
  };
  for (const Case& c : cases) {
    double v = c.in;
    EXPECT_EQ(g.checkValue(v, c.clamp), c.answer) << c.in << " clamp " << c.clamp;
    EXPECT_EQ(v, c.out) << c.in;
  }
}

TEST(GridReal, ValueOrdersOfTheBulkSettersAndGetters) {
  const double six[] = {1, 2, 3, 4, 5, 6};
  GridReal g(10, 10, 3, 2, 0, 0, 0);
  // Here j runs fastest: element i * 2 + j goes to node (i, j), so the 3 at index 2 lands on (1,
  // 0). The getter uses the same order.
  g.setValues(6, six);
  const double expected[3][2] = {{1, 2}, {3, 4}, {5, 6}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(valueAt(g, i, j), expected[i][j]) << i << "," << j;
  std::vector<double> back;
  ASSERT_TRUE(g.getValues(back));
  EXPECT_EQ(back, std::vector<double>(six, six + 6));

  GridReal c;
  c.setGeometry3D(1, 1, 1, 1, 2, 3, 0, 0, 0, 0);
  // By column, the layer k runs fastest. With three layers, the first three values fill column (0,
  // 0) and the 4 opens column (0, 1).
  c.setValuesByColumn(6, six);
  EXPECT_EQ(valueAt(c, 0, 0, 0), 1);
  EXPECT_EQ(valueAt(c, 0, 0, 1), 2);
  EXPECT_EQ(valueAt(c, 0, 0, 2), 3);
  EXPECT_EQ(valueAt(c, 0, 1, 0), 4);
  std::vector<double> column;
  ASSERT_TRUE(c.getColumn(0, 1, column));
  EXPECT_EQ(column, (std::vector<double>{4, 5, 6}));

  try {
    g.setValues(5, six);
    FAIL() << "no throw";
  } catch (const std::string& e) {
    // Searching backwards from position 0 can match just at the start, so this tests the prefix
    // and leaves out the source position that follows it.
    EXPECT_EQ(e.rfind("size == _nx * _ny * _nz failed at [", 0), 0u) << e;
  }
  // The size is tested before anything is stored, so a refused call leaves no partial result.
  EXPECT_EQ(valueAt(g, 2, 1), 6);  // unchanged
  EXPECT_THROW(c.setValuesByColumn(7, six), std::string);
}

TEST(GridReal, OutOfRangeIndexesAnswerFalseWithTheirText) {
  GridReal g(10, 10, 3, 2, 0, 0, 4);
  // Starts at a value other than the undefined mark, to show that a failed read overwrites its
  // output.
  double v = 0;
  EXPECT_FALSE(g.getValue(3, 0, 0, v));
  EXPECT_EQ(v, QX_UNDEF_REAL);
  EXPECT_EQ(g.getLastError(), "Indexes [3,0,0] out of range [3,2,1]");
  v = 0;
  EXPECT_FALSE(g.getValue(-1, 2, v));
  EXPECT_EQ(v, QX_UNDEF_REAL);
  EXPECT_EQ(g.getLastError(), "Indexes [-1,2] out of range [3,2]");
  // Given an element beforehand, so that the empty result proves the failed call cleared it.
  std::vector<double> column{9};
  EXPECT_FALSE(g.getColumn(0, 2, column));
  EXPECT_TRUE(column.empty());
  // A 2D grid has one layer, so k = 1 is already out of range. The text lists as many indexes as
  // the overload that was called.
  EXPECT_FALSE(g.setValue(0, 0, 1, 1.0));
  EXPECT_EQ(g.getLastError(), "Indexes [0,0,1] out of range [3,2,1]");
  EXPECT_FALSE(g.setValue(0, 5, 1.0));
  EXPECT_EQ(g.getLastError(), "Indexes [0,5] out of range [3,2]");
}

TEST(GridReal, SetValues2DRowsAreXAndARaggedRowStops) {
  GridReal g;
  // The outer list runs along x: three rows of two values give 3 by 2 nodes, and row 1 starts at
  // node (1, 0) with 3.
  g.setValues2D({{1, 2}, {3, 4}, {5, 6}});
  EXPECT_EQ(g.getNx(), 3);
  EXPECT_EQ(g.getNy(), 2);
  EXPECT_EQ(g.getNz(), 1);
  EXPECT_EQ(valueAt(g, 1, 0), 3);
  EXPECT_EQ(valueAt(g, 2, 1), 6);
  EXPECT_TRUE(g.getLastError().empty());

  GridReal r;
  // The counts come from the number of rows and the length of the first one. The short second row
  // stops the filling, but the first row is already stored.
  r.setValues2D({{1, 2}, {3}});
  EXPECT_EQ(r.getLastError(), "Wrong 2D array size");
  EXPECT_EQ(r.getNx(), 2);
  EXPECT_EQ(r.getNy(), 2);
  EXPECT_EQ(valueAt(r, 0, 0), 1);
  EXPECT_EQ(valueAt(r, 0, 1), 2);

  GridReal e;
  e.setValues2D({});
  EXPECT_EQ(e.getLastError(), "Wrong 2D array size");
  GridReal f;
  // One row without values has no y count to offer and is refused like an empty list.
  f.setValues2D({{}});
  EXPECT_EQ(f.getLastError(), "Wrong 2D array size");
}

TEST(GridReal, TwoDimensionalSetValueWritesTheWholeColumn) {
  GridReal g;
  g.setGeometry3D(1, 1, 1, 2, 2, 4, 0, 0, 0, 0);
  ASSERT_TRUE(g.setValue(1, 0, 8.5));
  // Without a layer index, the value goes to all four layers of the column; the neighbouring
  // column keeps 0.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(valueAt(g, 1, 0, k), 8.5);
  EXPECT_EQ(valueAt(g, 0, 0, 3), 0);
  EXPECT_EQ(g.getMaximum(), 8.5);
  EXPECT_EQ(g.getMaximumI(), 1);
}

TEST(GridReal, CopyKeepsDefaultsWhileAssignmentTakesAttributes) {
  GridReal src(10, 10, 2, 2, 0, 0, 3);
  src.setName("Z Elevation");
  src.setUndefinedText("-999");
  src.setUndefinedValue(-999);
  double ignored = 0;
  // Out of range on purpose: the text it leaves behind shows below that a copy takes the last
  // error along.
  src.getValue(9, 9, 9, ignored);  // leaves a last error text
  GridReal extra(10, 10, 2, 2, 0, 0, 0);
  ASSERT_TRUE(src.addVariable(&extra));

  // Copy construction takes values, extremes and the last error, but name, undefined text and
  // undefined value come out as defaults and the attached variables are left behind.
  const GridReal copy(src);
  EXPECT_EQ(copy.getName(), "Var");
  EXPECT_EQ(copy.getUndefinedText(), "NA");
  EXPECT_EQ(copy.getUndefinedValue(), QX_UNDEF_REAL);
  EXPECT_TRUE(copy.getVariables().empty());
  EXPECT_EQ(copy.getLastError(), src.getLastError());
  EXPECT_EQ(valueAt(copy, 1, 1), 3);
  EXPECT_EQ(copy.getMinimum(), 3);

  GridReal assigned(1, 1, 1, 1, 0, 0, 0);
  GridReal other(1, 1, 1, 1, 0, 0, 0);
  // The target has a variable of its own before the assignment, so the empty list afterwards shows
  // both that it was dropped and that the source's list was not taken.
  ASSERT_TRUE(assigned.addVariable(&other));
  assigned = src;
  EXPECT_EQ(assigned.getName(), "Z Elevation");
  EXPECT_EQ(assigned.getUndefinedText(), "-999");
  EXPECT_EQ(assigned.getUndefinedValue(), -999);
  EXPECT_TRUE(assigned.getVariables().empty());
  EXPECT_EQ(assigned.getNx(), 2);
  EXPECT_EQ(valueAt(assigned, 0, 1), 3);
}

TEST(GridReal, ExtraVariablesFollowGeometryAndReset) {
  GridReal g(10, 10, 3, 2, 0, 0, 1);
  GridReal same(10, 10, 3, 2, 0, 0, 2);
  // Differs from the main grid in one lag, and the next one in the origin; either difference is
  // enough to be refused, since attached variables must share the geometry.
  GridReal otherLag(5, 10, 3, 2, 0, 0, 2);
  GridReal otherOrigin(10, 10, 3, 2, 1, 0, 2);
  EXPECT_FALSE(g.addVariable(nullptr));
  EXPECT_FALSE(g.addVariable(&otherLag));
  EXPECT_FALSE(g.addVariable(&otherOrigin));
  // The grid holds the address and not a copy, which is why the changes made through g below show
  // up in same. The variable therefore has to stay alive while it is attached.
  ASSERT_TRUE(g.addVariable(&same));
  ASSERT_EQ(g.getVariables().size(), 1u);

  g.setGeometry2D(20, 20, 4, 4, 0, 0, 6);
  EXPECT_EQ(same.getNx(), 4);
  EXPECT_EQ(same.getDx(), 20);
  EXPECT_EQ(valueAt(same, 3, 3), 6);

  GridParams geometry(30, 30, 2, 2, 0, 0);
  geometry.setRotation(45);
  g.setGeometry(geometry);
  EXPECT_EQ(same.getRotation(), 45);
  // This form of the call has no fill value, so the attached grid ends up undefined as well.
  EXPECT_EQ(valueAt(same, 1, 1), QX_UNDEF_REAL);

  same.setName("Age");
  // Besides emptying the list, the reset goes through to the attached grid itself, which loses its
  // name, values and counts.
  g.reset();
  EXPECT_TRUE(g.getVariables().empty());
  EXPECT_EQ(same.getName(), "Var");
  EXPECT_FALSE(same.hasValues());
  EXPECT_EQ(same.getNx(), 0);
}

TEST(GridReal, MeanOfDefinedValuesAndOfNone) {
  GridReal g(1, 1, 2, 2, 0, 0, QX_UNDEF_REAL);
  EXPECT_EQ(g.getMean(), QX_UNDEF_REAL);  // no defined node: undefined, not NaN
  EXPECT_EQ(GridReal().getMean(), QX_UNDEF_REAL);
  g.setValue(0, 0, 0, 2);
  g.setValue(1, 1, 0, 5);
  // The two undefined nodes enter neither the sum nor the count: (2 + 5) / 2 = 3.5.
  EXPECT_DOUBLE_EQ(g.getMean(), 3.5);
}

TEST(GridReal, ValueOperationsGoThroughTheVirtualSetter) {
  ShiftingGrid g;
  g.setGeometry2D(1, 1, 2, 1, 0, 0, 4);
  // The fill value 4 given with the geometry is stored as 5, so even the initial fill passes
  // through the override.
  EXPECT_EQ(valueAt(g, 1, 0), 5);
  const double two[] = {10, 20};
  g.setValues(2, two);
  EXPECT_EQ(valueAt(g, 0, 0), 11);
  EXPECT_EQ(valueAt(g, 1, 0), 21);
  g.fill(QX_UNDEF_REAL);
  EXPECT_EQ(valueAt(g, 0, 0), QX_UNDEF_REAL);
}

// Source: 3 by 2 nodes, lags 10, no rotation; node (0, 0) undefined, the others
// 1 + i + 10 j. Target: 5 by 5 nodes, lags 10, at (20, 0) turned by 90 degrees, so
// its node (i, j) lies on source position (2 - j, i).
class MigrateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The captured records live outside the fixture and would otherwise carry over from the
    // previous test.
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
    source.setGeometry2D(10, 10, 3, 2, 0, 0, QX_UNDEF_REAL);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j)
        if (i + j > 0) source.setValue(i, j, 0, 1 + i + 10 * j);
    // No source node holds -1, so a target node that still reads -1 has not been written.
    target.setGeometry2D(10, 10, 5, 5, 0, 0, -1);
    target.setLocation(20, 0, 0);
    target.setRotation(90);
  }
  Tracer tracer;
  GridReal source;
  GridReal target;
};

TEST_F(MigrateTest, ResamplesByNearestNodeThenFirstDefinedInTheWindow) {
  ASSERT_TRUE(target.migrate(source, false, true, &tracer));
  const double U = QX_UNDEF_REAL;
  // Row i of the table is target X index i. Nodes on source (0, 0), which is undefined,
  // and beyond the source take (0, 1) = 11, the first defined node in scan order,
  // even where (2, 1) = 13 is nearer; beyond two source cells nothing is found.
  const double expected[5][5] = {
      {3, 2, 11, 11, 11},   {13, 12, 11, 11, 11}, {11, 11, 11, 11, 11},
      {11, 11, 11, 11, 11}, {U, U, U, U, U},
  };
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(valueAt(target, i, j), expected[i][j]) << i << "," << j;

  const std::string w = "#  WARNING  # : ";
  const std::string e = "##  ERROR  ## : ";
  // Reported in the order the target is walked, j fastest. Node (0, 2) is absent because its
  // source position is inside the grid, although undefined there. Nineteen nodes are uncovered in
  // total, but after ten warnings a single line of dots takes the place of the rest.
  const std::vector<std::string> uncovered = {
      "{0 3} not fully covered by Imported Surface at {-1 0}",
      "{0 4} not fully covered by Imported Surface at {-2 0}",
      "{1 3} not fully covered by Imported Surface at {-1 1}",
      "{1 4} not fully covered by Imported Surface at {-2 1}",
      "{2 0} not fully covered by Imported Surface at {2 2}",
      "{2 1} not fully covered by Imported Surface at {1 2}",
      "{2 2} not fully covered by Imported Surface at {0 2}",
      "{2 3} not fully covered by Imported Surface at {-1 2}",
      "{2 4} not fully covered by Imported Surface at {-2 2}",
      "{3 0} not fully covered by Imported Surface at {2 3}",
  };
  std::vector<std::pair<std::string, int>> expectedMessages;
  for (const std::string& u : uncovered)
    expectedMessages.emplace_back(w + "Domain at " + u + "\n", 3);
  expectedMessages.emplace_back(w + "...\n", 3);
  // The cut-off applies to warnings; the undefined nodes of the last row are still reported one by
  // one.
  for (int j = 0; j < 5; ++j)
    expectedMessages.emplace_back(
        e + "At location {4 " + std::to_string(j) + "} the grid value is not defined!\n", 2);
  EXPECT_EQ(capturedRecords(), expectedMessages);
}

TEST_F(MigrateTest, QuietWithoutVerboseAndUnchangedWhenAnUndefinedNodeFails) {
  // Works on a copy, so that the fixture's target is still unwritten for the failing call below.
  GridReal quiet(target);
  ASSERT_TRUE(quiet.migrate(source, false, false, &tracer));
  EXPECT_TRUE(capturedRecords().empty());
  EXPECT_EQ(valueAt(quiet, 1, 0), 13);

  // The second argument turns an undefined result into a failure. Rows 0 to 3 have found values by
  // the time node (4, 0) fails, yet the target keeps its -1, so results must not be stored before
  // the whole grid has succeeded.
  EXPECT_FALSE(target.migrate(source, true, true, &tracer));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(valueAt(target, i, j), -1) << i << "," << j;
  EXPECT_EQ(target.getMaximum(), -1);
  ASSERT_EQ(capturedRecords().size(), 12u);  // ten warnings, the cut-off, the first error
  EXPECT_EQ(capturedRecords().back().first,
            "##  ERROR  ## : At location {4 0} the grid value is not defined!\n");
}

TEST_F(MigrateTest, RefusesThreeDimensionalGrids) {
  // Tried as target and then as source: either role is refused before any value is changed or any
  // message sent, even with verbose on.
  GridReal block;
  block.setGeometry3D(10, 10, 1, 2, 2, 2, 0, 0, 0, 7);
  EXPECT_FALSE(block.migrate(source, false, true, &tracer));
  EXPECT_EQ(block.getLastError(), "GridReal::migrate: This method is not available for 3D grids");
  EXPECT_EQ(valueAt(block, 1, 1, 1), 7);
  EXPECT_FALSE(target.migrate(block, false, true, &tracer));
  EXPECT_EQ(valueAt(target, 0, 0), -1);
  EXPECT_TRUE(capturedRecords().empty());
}
