/*
 * Checks a 2D grid that owns one block of cells, and an iterator that is itself a grid but views
 * the block of another. Cell (i, j) lies at i + j * nx, and the tests compare addresses as well as
 * values to tell shared, copied and reallocated blocks apart. Broken preconditions are read
 * through checkText, which gives the text of the failed condition or "no throw". New counts make
 * an owner reallocate but make a view let go of its cells, and several tests rest on that
 * difference.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "interface/Grid2DIterator.h"
#include "kernel/grids/Grid2D.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// A 3 by 2 grid whose cell k holds k.
Grid2D<int> numbered() {
  Grid2D<int> g(1, 1, 3, 2, 0, 0);
  // The value equals the storage position, so a wrong stride shows up as a wrong number: cell (1,
  // 1) holds 1 + 1 * 3 = 4.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) g.at(i, j) = i + j * 3;
  return g;
}

// Counts live cells, to see who frees them and how often.
struct Counted {
  // Rises in both constructors and falls in the destructor. Assignment leaves it alone because it
  // creates no object, so a leak ends above zero and a double destruction below.
  static int live;
  int value = 0;
  Counted() { ++live; }
  Counted(const Counted& o) : value(o.value) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};
int Counted::live = 0;

}  // namespace

TEST(Grid2D, CellsInStorageOrder) {
  Grid2D<int> g(1, 1, 3, 2, 0, 0);
  EXPECT_EQ(g.getCellCount(), 6u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(g.getFirstElement()[k], 0);  // value-initialised
  // Position 2 + 1 * 3 = 5, the last of the six cells.
  EXPECT_EQ(&g.at(2, 1), g.getFirstElement() + 5);
  EXPECT_EQ(&g.at(1, 0), g.getFirstElement() + 1);
  const Grid2D<int>& cg = g;
  EXPECT_EQ(&cg.at(0, 1), g.getFirstElement() + 3);
  g.fill(9);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(g.getFirstElement()[k], 9);
}

TEST(Grid2D, BoundChecksInOrder) {
  Grid2D<int> g = numbered();
  struct Case {
    int i, j;
    const char* error;
  };
  // Cells with two bad indexes fix the order of the checks. (-1, 5) names i first, (3, -1) names
  // the lower bound of j before the upper bound of i, and (3, 2) names the upper bound of i before
  // that of j.
  const Case cases[] = {
      {3, 0, "i < _nx"}, {0, 2, "j < _ny"},  {-1, 5, "i >= 0"},
      {1, -1, "j >= 0"}, {-1, -1, "i >= 0"}, {3, 2, "i < _nx"},
      {3, -1, "j >= 0"}, {2, 1, "no throw"}, {0, 0, "no throw"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkText([&] { g.at(c.i, c.j); }), c.error) << c.i << "," << c.j;
    // The const overload of at is separate code and has to fail with the same texts.
    const Grid2D<int>& cg = g;
    EXPECT_EQ(checkText([&] { cg.at(c.i, c.j); }), c.error) << c.i << "," << c.j;
  }
}

TEST(Grid2D, ResetKeepsGeometryAndDropsCells) {
  Grid2D<int> g = numbered();
  g.reset();
  EXPECT_FALSE(g.hasCells());
  EXPECT_EQ(g.getCellCount(), 0u);
  EXPECT_EQ(g.getNx(), 3);
  EXPECT_EQ(g.getNy(), 2);
  // The counts survive the reset, so (0, 0) is still in range and the check that fails is the one
  // for the missing block.
  EXPECT_EQ(checkText([&] { g.at(0, 0); }), "_first_element != NULL");
  EXPECT_EQ(checkText([&] { g.fill(1); }), "_first_element != NULL");
  g.reset();  // twice is harmless
  EXPECT_FALSE(g.hasCells());
}

TEST(Grid2D, RefinedGrid) {
  Grid2D<char> g(10, 10, 5, 4, 0, 0, 2);
  // Refinement 2 doubles both counts: 5 by 4 becomes 10 by 8, which is 80 cells. Cell (9, 7) then
  // lies at 9 + 7 * 10 = 79.
  EXPECT_EQ(g.getCellCount(), 80u);
  g.at(9, 7) = 'x';
  EXPECT_EQ(g.getFirstElement()[79], 'x');
  EXPECT_EQ(checkText([] { Grid2D<int>(1, 1, 0, 2, 0, 0); }), "nx > 0");
  Grid2D<bool> marks(1, 1, 2, 2, 0, 0);
  marks.fill(true);
  EXPECT_TRUE(marks.at(1, 1));
}

TEST(Grid2D, NewCountsReallocateTheCells) {
  Grid2D<int> g = numbered();
  const GridParams bigger(2, 2, 4, 3, 5, 5);
  g.setGeometry(bigger);
  EXPECT_EQ(g.getCellCount(), 12u);
  EXPECT_EQ(g.getDx(), 2);
  // Growing does not carry the old numbers over; the new block starts at zero.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(g.getFirstElement()[k], 0);
  g.at(3, 2) = 1;  // the last cell of the new counts is there
  EXPECT_EQ(g.getFirstElement()[11], 1);
  EXPECT_EQ(checkText([&] { g.at(4, 0); }), "i < _nx");

  // Same counts, other lags and frame: the cells stay.
  GridParams moved(7, 7, 4, 3, 0, 0);
  moved.setRotation(45);
  // Comparing the address proves that no reallocation took place, which equal values alone would
  // not.
  const int* before = g.getFirstElement();
  g.setGeometry(moved);
  EXPECT_EQ(g.getFirstElement(), before);
  EXPECT_EQ(g.at(3, 2), 1);
  EXPECT_EQ(g.getRotation(), 45);

  // The counted setters follow the same rule.
  g.setGeometry2D(1, 1, 2, 2, 0, 0);
  EXPECT_EQ(g.getCellCount(), 4u);
  // The rotation of 45 set through the earlier geometry outlives the counted setter, which does
  // not take one.
  EXPECT_EQ(g.getRotation(), 45);
  g.setGeometry3D(1, 1, 1, 5, 1, 3, 0, 0, 0);
  // The third count does not multiply the cells: 5 by 1 by 3 still gives 5.
  EXPECT_EQ(g.getCellCount(), 5u);
  // Column 4 was refused while the grid had four columns and is valid now that it has five.
  EXPECT_EQ(checkText([&] { g.at(4, 0); }), "no throw");

  // A grid left without cells by reset gets them back with new counts.
  g.reset();
  g.setGeometry(bigger);
  EXPECT_EQ(g.getCellCount(), 12u);
  // A default grid takes its cells from the first geometry it is given.
  Grid2D<int> empty;
  EXPECT_FALSE(empty.hasCells());
  empty.setGeometry(bigger);
  EXPECT_EQ(empty.getCellCount(), 12u);
  EXPECT_EQ(empty.getOrigin(), Point2D(5, 5));
}

TEST(Grid2D, CopiesAreDeep) {
  const Grid2D<int> a = numbered();
  Grid2D<int> b(a);
  EXPECT_NE(b.getFirstElement(), a.getFirstElement());
  b.at(1, 1) = 99;
  EXPECT_EQ(a.at(1, 1), 4);
  EXPECT_EQ(b.at(2, 1), 5);

  // Starts with other counts than the source, so the assignment has to replace the block and not
  // just fill it.
  Grid2D<int> c(1, 1, 1, 1, 0, 0);
  c = a;
  EXPECT_EQ(c.getNx(), 3);
  EXPECT_EQ(c.at(2, 1), 5);
  EXPECT_NE(c.getFirstElement(), a.getFirstElement());

  Grid2D<int> d(std::move(c));
  EXPECT_EQ(d.at(2, 1), 5);
  EXPECT_FALSE(c.hasCells());  // NOLINT: the moved-from grid is left without cells
  Grid2D<int> e;
  e = std::move(d);
  EXPECT_EQ(e.at(0, 1), 3);
  EXPECT_FALSE(d.hasCells());  // NOLINT

  // A copy of a view owns cells of its own.
  Grid2D<int> owner = numbered();
  Grid2DIterator<int> it(owner);
  // The cast selects the copy constructor of Grid2D, not that of the iterator, whose copies go on
  // viewing the same block.
  const Grid2D<int> fromView(static_cast<const Grid2D<int>&>(it));
  EXPECT_TRUE(fromView.isOwner());
  EXPECT_NE(fromView.getFirstElement(), owner.getFirstElement());
  EXPECT_EQ(fromView.at(1, 1), 4);
}

TEST(Grid2D, CellsFreedOnceByTheOwner) {
  ASSERT_EQ(Counted::live, 0);
  {
    Grid2D<Counted> g(1, 1, 3, 2, 0, 0);
    EXPECT_EQ(Counted::live, 6);
    g.at(2, 1).value = 5;
    {
      Grid2DIterator<Counted> it(g);
      Grid2DIterator<Counted> copy(it);
      // Neither the iterator nor its copy creates cells, and the end of this scope must leave the
      // count at six.
      EXPECT_FALSE(it.isOwner());
      it.reset();  // a view never frees
      EXPECT_TRUE(it.hasCells());
    }
    EXPECT_EQ(Counted::live, 6);
    EXPECT_EQ(g.at(2, 1).value, 5);
    g.setGeometry(GridParams(1, 1, 2, 2, 0, 0));
    // The six old cells are destroyed and 2 * 2 = 4 new ones built.
    EXPECT_EQ(Counted::live, 4);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(Grid2DIterator, FullWalkInStorageOrder) {
  Grid2D<int> g = numbered();
  Grid2DIterator<int> it(g);
  std::vector<int> seen;
  std::vector<std::pair<int, int>> positions;
  do {
    do {
      seen.push_back(it.current());
      positions.emplace_back(it.getI(), it.getJ());
    } while (it.nextX());
    // nextY keeps the column, so rowBegin has to follow it before the next row is walked. Leaving
    // the loop before rowBegin keeps the iterator on the last cell, which the checks below rely
    // on.
    if (!it.nextY()) break;
    it.rowBegin();
  } while (true);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(positions,
            (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(&it.current(), g.getFirstElement() + 5);
  it.current() = 50;  // writes through to the viewed grid
  EXPECT_EQ(g.at(2, 1), 50);
}

TEST(Grid2DIterator, MovesStopAtTheEdges) {
  Grid2D<int> g = numbered();
  Grid2DIterator<int> it(g);
  EXPECT_FALSE(it.previousX());
  EXPECT_FALSE(it.previousY());
  EXPECT_EQ(&it.current(), g.getFirstElement());
  EXPECT_TRUE(it.nextX());
  EXPECT_TRUE(it.nextX());
  // A refused move changes nothing: the column stays at 2, so the nextY that follows lands on (2,
  // 1), which holds 5.
  EXPECT_FALSE(it.nextX());
  EXPECT_TRUE(it.nextY());
  EXPECT_FALSE(it.nextY());
  EXPECT_EQ(it.current(), 5);
  EXPECT_EQ(it.getI(), 2);
  EXPECT_EQ(it.getJ(), 1);
  // rowBegin goes back to column 0 of the current row and hands out the cell there, 0 + 1 * 3 = 3.
  EXPECT_EQ(it.rowBegin(), 3);
  EXPECT_EQ(it.getI(), 0);
  EXPECT_EQ(&it.current(), g.getFirstElement() + 3);
  EXPECT_TRUE(it.nextX());
  EXPECT_TRUE(it.previousY());  // the column is kept
  EXPECT_EQ(it.current(), 1);
  EXPECT_TRUE(it.previousX());
  EXPECT_EQ(it.current(), 0);

  // With one cell, both edges coincide in both directions and no move can succeed.
  Grid2D<int> one(1, 1, 1, 1, 0, 0);
  Grid2DIterator<int> single(one);
  EXPECT_FALSE(single.nextX());
  EXPECT_FALSE(single.nextY());
  EXPECT_FALSE(single.previousX());
  EXPECT_FALSE(single.previousY());
  EXPECT_EQ(&single.current(), one.getFirstElement());
}

TEST(Grid2DIterator, PlacedAtACell) {
  Grid2D<int> g = numbered();
  Grid2DIterator<int> it(g, 1, 1);
  EXPECT_EQ(it.current(), 4);
  EXPECT_EQ(it.rowBegin(), 3);
  it.moveTo(2, 0);
  EXPECT_EQ(it.current(), 2);
  EXPECT_EQ(it.getJ(), 0);
  EXPECT_TRUE(it.nextY());
  EXPECT_EQ(it.current(), 5);
  EXPECT_EQ(checkText([&] { it.moveTo(3, 0); }), "i < _nx");
  // Placing through the constructor passes the same bounds checks as moveTo.
  EXPECT_EQ(checkText([&] { Grid2DIterator<int>(g, 0, -1); }), "j >= 0");
  EXPECT_EQ(it.current(), 5);  // a refused placement leaves the iterator where it was
  Grid2DIterator<int> copy(it);
  EXPECT_EQ(&copy.current(), &it.current());
  // The copy shares the cells but has a position of its own: it steps back to 4 while the first
  // iterator stays on 5.
  EXPECT_TRUE(copy.previousX());
  EXPECT_EQ(it.current(), 5);
  Grid2DIterator<int> other(g);
  other = copy;
  EXPECT_EQ(other.current(), 4);
  EXPECT_EQ(other.getI(), 1);
}

TEST(Grid2DIterator, NewCountsDropTheView) {
  Grid2D<int> g = numbered();
  Grid2DIterator<int> it(g, 2, 1);
  // Six by six positions do not fit the six cells of the viewed block, so the view is dropped
  // instead of reaching past its end.
  it.setGeometry(GridParams(1, 1, 6, 6, 0, 0));
  EXPECT_FALSE(it.hasCells());
  // (5, 5) is inside the new counts, which leaves the missing block as the cause of the failure.
  EXPECT_EQ(checkText([&] { it.at(5, 5); }), "_first_element != NULL");
  EXPECT_FALSE(it.nextX());
  EXPECT_FALSE(it.nextY());
  EXPECT_FALSE(it.previousX());
  EXPECT_FALSE(it.previousY());
  EXPECT_EQ(g.at(2, 1), 5);  // the viewed grid is untouched

  Grid2DIterator<int> same(g, 2, 1);
  same.setGeometry(GridParams(5, 5, 3, 2, 0, 0));
  // Equal counts keep both the block and the place in it: the iterator is still on (2, 1) after
  // the lags change.
  EXPECT_EQ(same.current(), 5);
  EXPECT_EQ(same.getDx(), 5);
}
