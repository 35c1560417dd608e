#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "kernel/network/ChannelGrid.h"
#include "support/TestChannel.h"
#include "support/TestHydraulics.h"

using testing_support::Hydraulics;
using testing_support::sizedChannel;

namespace {

using Pairs = std::vector<std::pair<ChannelPoint*, ChannelPoint*>>;

std::vector<ChannelPoint*> pointsOf(const Channel& c) {
  std::vector<ChannelPoint*> v;
  for (ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext()) v.push_back(p);
  return v;
}

// The walk the grid replaces, over every pair: from each index in turn, the highest later
// point (more than 3 further on) within one width, then on from that point.
Pairs bruteForceCrossings(const Channel& c) {
  const std::vector<ChannelPoint*> pts = pointsOf(c);
  const double w = c.getWidth();
  Pairs pairs;
  const int n = static_cast<int>(pts.size());
  int cur = 0;
  while (cur < n) {
    int q = -1;
    for (int k = n - 1; k > cur + 3; --k) {
      if (pts[static_cast<std::size_t>(cur)]->distance2D(*pts[static_cast<std::size_t>(k)]) < w) {
        q = k;
        break;
      }
    }
    if (q < 0) {
      ++cur;
      continue;
    }
    pairs.emplace_back(pts[static_cast<std::size_t>(cur)], pts[static_cast<std::size_t>(q)]);
    cur = q;
  }
  return pairs;
}

// Points every `step` along the segments through the corners, the last corner included.
std::vector<Point3D> polyline(const std::vector<Point2D>& corners, double step) {
  std::vector<Point3D> v;
  v.emplace_back(corners[0].get_abscissa(), corners[0].get_ordinate(), 0.0);
  for (std::size_t k = 1; k < corners.size(); ++k) {
    const Point2D& a = corners[k - 1];
    const Point2D& b = corners[k];
    const double dx = b.get_abscissa() - a.get_abscissa();
    const double dy = b.get_ordinate() - a.get_ordinate();
    const int n = static_cast<int>(std::lround(std::hypot(dx, dy) / step));
    for (int s = 1; s <= n; ++s) {
      const double t = static_cast<double>(s) / n;
      v.emplace_back(a.get_abscissa() + t * dx, a.get_ordinate() + t * dy, 0.0);
    }
  }
  return v;
}

// A meander loop closing on itself at one neck: two parallel limbs 8 m apart at x = 100
// and x = 108, the loop wide beyond them. x0 shifts the whole loop.
std::vector<Point2D> keyhole(double x0) {
  return {{x0, 0},        {x0 + 100, 0},  {x0 + 100, 20}, {x0 + 60, 20}, {x0 + 60, 80},
          {x0 + 150, 80}, {x0 + 150, 20}, {x0 + 108, 20}, {x0 + 108, 0}, {x0 + 208, 0}};
}

// The grid the network builds: cells as wide as the channel over its extent.
ChannelGrid gridOver(const Channel& c) {
  Point2D low;
  Point2D high;
  c.getExtent(low, high);
  const double w = c.getWidth();
  const double ox = std::floor(low.get_abscissa()) - w;
  const double oy = std::floor(low.get_ordinate()) - w;
  const int nx = static_cast<int>(std::ceil((high.get_abscissa() - ox) / w)) + 2;
  const int ny = static_cast<int>(std::ceil((high.get_ordinate() - oy) / w)) + 2;
  return ChannelGrid(w, w, nx, ny, ox, oy);
}

struct CrossingCase {
  const char* name;
  std::vector<Point3D> centerline;
  std::size_t pairs;
};

}  // namespace

TEST(ChannelGrid, FindsOnePairPerNeckAsTheAllPairsWalkDoes) {
  Hydraulics h;
  std::vector<Point2D> twoNecks = keyhole(0.0);
  const std::vector<Point2D> second = keyhole(208.0);
  twoNecks.insert(twoNecks.end(), second.begin() + 1, second.end());
  const std::vector<CrossingCase> cases = {
      {"straight", testing_support::straightLine(80, 5.0), 0},
      {"one neck", polyline(keyhole(0.0), 5.0), 1},
      {"two necks", polyline(twoNecks, 5.0), 2},
  };
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto ch = sizedChannel(h.fluvialCalc, c.centerline, 10.0);
    ChannelGrid grid = gridOver(*ch);
    grid.fill(*ch);
    EXPECT_EQ(grid.countEntries(), ch->getNbPoints());
    Pairs pairs;
    grid.findCrossings(*ch, pairs);
    EXPECT_EQ(pairs.size(), c.pairs);
    EXPECT_EQ(pairs, bruteForceCrossings(*ch));
    EXPECT_EQ(grid.countEntries(), 0);
  }
}

TEST(ChannelGrid, TheNeckPairsItsFirstClosePointWithTheHighestIndexedOne) {
  Hydraulics h;
  auto ch = sizedChannel(h.fluvialCalc, polyline(keyhole(0.0), 5.0), 10.0);
  const std::vector<ChannelPoint*> pts = pointsOf(*ch);
  ChannelGrid grid = gridOver(*ch);
  grid.fill(*ch);
  Pairs pairs;
  grid.findCrossings(*ch, pairs);
  ASSERT_EQ(pairs.size(), 1u);
  // P is the first point with a point more than 3 further on within one width.
  std::size_t first = pts.size();
  for (std::size_t a = 0; a < pts.size() && first == pts.size(); ++a)
    for (std::size_t b = a + 4; b < pts.size(); ++b)
      if (pts[a]->distance2D(*pts[b]) < 10.0) first = a;
  ASSERT_LT(first, pts.size());
  EXPECT_EQ(pairs[0].first, pts[first]);
  std::size_t last = 0;
  for (std::size_t b = first + 4; b < pts.size(); ++b)
    if (pts[first]->distance2D(*pts[b]) < 10.0) last = b;
  EXPECT_EQ(pairs[0].second, pts[last]);
  // Both sides of the neck: the limbs at x = 100 and x = 108.
  EXPECT_NEAR(pairs[0].first->getX(), 100.0, 6.0);
  EXPECT_NEAR(pairs[0].second->getX(), 108.0, 6.0);
}

TEST(ChannelGrid, IndicesThreeApartNeverPairHoweverClose) {
  Hydraulics h;
  // Spacing 2.75 for a width of 10: points 3 apart lie 8.25 m from each other, 4 apart 11 m.
  auto ch = sizedChannel(h.fluvialCalc, testing_support::straightLine(40, 2.75), 10.0);
  const std::vector<ChannelPoint*> pts = pointsOf(*ch);
  ASSERT_GT(pts.size(), 4u);
  EXPECT_LT(pts[0]->distance2D(*pts[3]), ch->getWidth());
  ChannelGrid grid = gridOver(*ch);
  grid.fill(*ch);
  Pairs pairs;
  grid.findCrossings(*ch, pairs);
  EXPECT_TRUE(pairs.empty());
  EXPECT_EQ(pairs, bruteForceCrossings(*ch));
  EXPECT_EQ(grid.countEntries(), 0);
}

TEST(ChannelGrid, FillIndexesEveryPointOnceAndRefillGivesTheSameContent) {
  Hydraulics h;
  auto ch = sizedChannel(h.fluvialCalc, polyline(keyhole(0.0), 5.0), 10.0);
  ChannelGrid grid = gridOver(*ch);
  grid.fill(*ch);
  const std::vector<IPos> cells = grid.getPointCells();
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(ch->getNbPoints()));
  int idx = 0;
  for (ChannelPoint* p = ch->getFirst(); p != nullptr; p = p->getNext(), ++idx) {
    const auto& m =
        grid.at(cells[static_cast<std::size_t>(idx)].x, cells[static_cast<std::size_t>(idx)].y);
    ASSERT_EQ(m.count(idx), 1u);
    EXPECT_EQ(m.at(idx), p);
  }
  std::vector<ChannelGridCell> before(grid.getFirstElement(),
                                      grid.getFirstElement() + grid.getCellCount());
  grid.fill(*ch);
  EXPECT_EQ(grid.getPointCells(), cells);
  std::vector<ChannelGridCell> after(grid.getFirstElement(),
                                     grid.getFirstElement() + grid.getCellCount());
  EXPECT_EQ(after, before);
  grid.clear();
  EXPECT_EQ(grid.countEntries(), 0);
  EXPECT_TRUE(grid.getPointCells().empty());
}

TEST(ChannelGrid, AQueryWithoutAFillFindsNothing) {
  Hydraulics h;
  auto ch = sizedChannel(h.fluvialCalc, polyline(keyhole(0.0), 5.0), 10.0);
  ChannelGrid grid = gridOver(*ch);
  Pairs pairs{{nullptr, nullptr}};
  grid.findCrossings(*ch, pairs);
  EXPECT_TRUE(pairs.empty());
}
