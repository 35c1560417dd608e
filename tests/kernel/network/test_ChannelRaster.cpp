#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "kernel/grids/Grid2D.h"
#include "kernel/network/Channel.h"
#include "support/TestChannel.h"
#include "support/TestHydraulics.h"

using testing_support::sizedChannel;

namespace {

using Cells = std::vector<ChannelCell>;
using Node = std::pair<int, int>;

struct ChannelRasterTest : ::testing::Test, testing_support::Hydraulics {
  // 20 x 10 nodes 10 m apart from (0, 0).
  const GridParams grid{10, 10, 20, 10, 0, 0};

  // Points every 20 m along y = 42 from x = -15 to 205, z = 100 - x / 100, 30 m wide: the
  // band covers the rows y = 30, 40 and 50 and no node lies on a segment's end.
  std::unique_ptr<Channel> straight() {
    std::vector<Point3D> v;
    for (int k = 0; k < 12; ++k) {
      const double x = -15.0 + 20.0 * k;
      v.emplace_back(x, 42, 100 - x / 100);
    }
    return sizedChannel(fluvialCalc, v, 30);
  }

  static std::set<Node> nodesOf(const Cells& cells) {
    std::set<Node> s;
    for (const ChannelCell& c : cells) s.insert({c.pos.x, c.pos.y});
    return s;
  }
};

// Distance from q to the segment ab, and whether the nearest point is one of the ends.
double distanceToSegment(const Point2D& q, const Point2D& a, const Point2D& b, bool& atEnd) {
  const Point2D ab = b - a;
  const double t = ab.dot(q - a) / ab.squaredLength();
  atEnd = t <= 0 || t >= 1;
  const double u = std::clamp(t, 0.0, 1.0);
  return q.distance(a + u * ab);
}

}  // namespace

TEST_F(ChannelRasterTest, StraightChannelInSegmentThenScanOrder) {
  auto c = straight();
  ASSERT_EQ(c->getNbPoints(), 12);
  // The node columns each segment covers; within a segment the scan runs row by row
  // (j = 3, 4, 5), each row by increasing i. Node column 20 lies beyond the grid.
  const std::vector<std::pair<int, int>> columns = {{0, 0},   {1, 2},   {3, 4},   {5, 6},
                                                    {7, 8},   {9, 10},  {11, 12}, {13, 14},
                                                    {15, 16}, {17, 18}, {19, 19}};
  std::vector<IPos> expected;
  for (const auto& [i0, i1] : columns)
    for (int j = 3; j <= 5; ++j)
      for (int i = i0; i <= i1; ++i) expected.push_back(IPos{i, j});
  ASSERT_EQ(expected.size(), 60u);
  EXPECT_EQ(expected[1], (IPos{0, 4}));
  EXPECT_EQ(expected[4], (IPos{2, 3}));

  Cells cells;
  c->rasterize(grid, cells);
  ASSERT_EQ(cells.size(), expected.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const ChannelCell& cell = cells[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(cell.pos, expected[k]);
    EXPECT_NEAR(cell.z, 100 - cell.pos.x * 10.0 / 100, 1e-12);
    EXPECT_EQ(cell.zBottom, 0);
    EXPECT_EQ(cell.curvature, 0);
    EXPECT_EQ(cell.side, 0);
    EXPECT_TRUE(cell.flow.getGrains().empty());
    EXPECT_EQ(cell.flow.getMaxThickness(), 0);
    EXPECT_EQ(cell.flow.getCalculator(), &fluvialCalc);
  }

  // The same walk with every member: a straight reach has no side.
  c->rasterizeWithFlow(grid, cells);
  ASSERT_EQ(cells.size(), expected.size());
  for (const ChannelCell& cell : cells) EXPECT_EQ(cell.side, 0);
}

TEST_F(ChannelRasterTest, WithFlowInterpolatesAlongTheSegment) {
  auto c = straight();
  int k = 0;
  for (ChannelPoint* p = c->getFirst(); p != nullptr; p = p->getNext(), ++k) {
    p->setCurvature(-0.001 * k);
    p->getFlow().update(30, 2 + 0.05 * k, 1 + 0.1 * k, 0);
  }
  Cells cells;
  c->rasterizeWithFlow(grid, cells);
  ASSERT_EQ(cells.size(), 60u);
  for (const ChannelCell& cell : cells) {
    // The segment under the node: points sit at x = -15 + 20 k.
    const double x = cell.pos.x * 10.0;
    const int s = static_cast<int>(std::floor((x + 15) / 20));
    const ChannelPoint* a = c->getPoint(s);
    const ChannelPoint* b = c->getPoint(s + 1);
    const double t = (x - a->getX()) / 20;
    SCOPED_TRACE(x);
    EXPECT_NEAR(cell.z, 100 - x / 100, 1e-12);
    EXPECT_NEAR(cell.zBottom, cell.z - ((1 - t) * a->getFlowMaxDepth() + t * b->getFlowMaxDepth()),
                1e-12);
    EXPECT_NEAR(cell.curvature, (1 - t) * a->getCurvature() + t * b->getCurvature(), 1e-15);
    // The curvature is negative, as in a left bend: right of the axis is the outer bank.
    EXPECT_EQ(cell.side, cell.pos.y * 10.0 < 42 ? 1 : -1);
    const Flow f = a->getFlow() * (1 - t) + b->getFlow() * t;
    EXPECT_NEAR(cell.flow.getVelocity(), f.getVelocity(), 1e-12);
    EXPECT_NEAR(cell.flow.getMeanThickness(), f.getMeanThickness(), 1e-12);
    EXPECT_NEAR(cell.flow.getMaxThickness(), f.getMaxThickness(), 1e-12);
    EXPECT_EQ(cell.flow.getGrains().size(), 15u);
    EXPECT_EQ(cell.flow.getWidth(), a->getFlow().getWidth());
  }
}

TEST_F(ChannelRasterTest, BendSidesAndAxis) {
  // A left bend: a quarter and more of a circle of radius 150 m run anticlockwise, 12 m
  // between points, 20 m wide, with the curvature of a left turn.
  const double r = 150;
  std::vector<Point3D> v;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < 26; ++k) {
    const double phi = -pi / 2 + k * 12.0 / r;
    v.emplace_back(r * std::cos(phi), r * std::sin(phi), 0);
  }
  auto c = sizedChannel(fluvialCalc, v, 20);
  for (ChannelPoint* p = c->getFirst(); p != nullptr; p = p->getNext()) p->setCurvature(-1 / r);
  const GridParams g(5, 5, 69, 69, -170, -170);
  Cells cells;
  c->rasterizeWithFlow(g, cells);
  ASSERT_GT(cells.size(), 200u);
  int outer = 0;
  int inner = 0;
  for (const ChannelCell& cell : cells) {
    const Point2D p = g.cellToLocal(cell.pos.x, cell.pos.y);
    const double d = p.length();
    EXPECT_LE(std::fabs(d - r), 10 + 1e-6);
    EXPECT_NEAR(cell.curvature, -1 / r, 1e-15);
    // The chords lie within a few centimetres of the arc.
    if (d > r + 0.5) {
      EXPECT_EQ(cell.side, 1) << p;
      ++outer;
    } else if (d < r - 0.5) {
      EXPECT_EQ(cell.side, -1) << p;
      ++inner;
    }
  }
  EXPECT_GT(outer, 80);
  EXPECT_GT(inner, 80);

  // On the axis of a segment the side is 0, beside it the bend decides.
  auto s = sizedChannel(fluvialCalc, {{0, 40, 0}, {20, 40, 0}, {40, 40, 0}}, 30);
  for (ChannelPoint* p = s->getFirst(); p != nullptr; p = p->getNext()) p->setCurvature(0.01);
  s->rasterizeWithFlow(grid, cells);
  ASSERT_FALSE(cells.empty());
  for (const ChannelCell& cell : cells)
    EXPECT_EQ(cell.side, cell.pos.y == 4 ? 0 : (cell.pos.y < 4 ? -1 : 1)) << cell.pos.y;
}

TEST_F(ChannelRasterTest, StraightBandCoversTheNodesWithinTheHalfWidth) {
  // An oblique straight channel, 26 m wide, on nodes 5 m apart.
  const double theta = 0.4;
  const Point2D dir(std::cos(theta), std::sin(theta));
  const Point2D start(20, 30);
  std::vector<Point3D> v;
  for (int k = 0; k < 20; ++k) v.emplace_back(start + (12.0 * k) * dir, 0);
  auto c = sizedChannel(fluvialCalc, v, 26);
  ASSERT_EQ(c->getNbPoints(), 20);
  const double length = 12.0 * 19;
  const GridParams g(5, 5, 60, 60, 0, 0);
  Cells cells;
  c->rasterize(g, cells);
  const std::set<Node> listed = nodesOf(cells);
  int inside = 0;
  for (int j = 0; j < 60; ++j) {
    for (int i = 0; i < 60; ++i) {
      const Point2D q = g.cellToLocal(i, j) - start;
      const double along = q.dot(dir);
      const double across = cross(dir, q);
      // Nodes on the band's outline are left to the scan's tolerance.
      if (std::fabs(std::fabs(across) - 13) < 1e-6 || std::fabs(along) < 1e-6 ||
          std::fabs(along - length) < 1e-6)
        continue;
      const bool in = std::fabs(across) < 13 && along > 0 && along < length;
      inside += in ? 1 : 0;
      EXPECT_EQ(listed.count({i, j}) == 1, in) << i << " " << j;
    }
  }
  EXPECT_GT(inside, 200);
}

TEST_F(ChannelRasterTest, MeanderingBandHasNoGapAndNoCellBeyondTheBanks) {
  auto c = sizedChannel(fluvialCalc, testing_support::sineLine(60, 400, 1000, 8), 20);
  std::vector<Point2D> axis;
  for (const ChannelPoint* p = c->getFirst(); p != nullptr; p = p->getNext())
    axis.emplace_back(p->getX(), p->getY());
  const GridParams g(4, 4, 262, 52, -20, -100);
  Cells cells;
  c->rasterize(g, cells);
  const std::set<Node> listed = nodesOf(cells);
  int covered = 0;
  for (int j = 0; j < g.getNy(); ++j) {
    for (int i = 0; i < g.getNx(); ++i) {
      const Point2D q = g.cellToLocal(i, j);
      double d = 1e30;
      bool beyondEnds = false;
      for (std::size_t k = 0; k + 1 < axis.size(); ++k) {
        bool atEnd = false;
        const double e = distanceToSegment(q, axis[k], axis[k + 1], atEnd);
        if (e < d) {
          d = e;
          beyondEnds = atEnd && (k == 0 || k + 2 == axis.size());
        }
      }
      const bool isListed = listed.count({i, j}) == 1;
      // Every cell lies within a half-width of the centerline...
      if (isListed) {
        EXPECT_LE(d, 10 + 1e-6) << q;
      }
      // ...and every node well inside the band is listed, segment joints included.
      if (d < 9 && !beyondEnds) {
        EXPECT_TRUE(isListed) << q;
        ++covered;
      }
    }
  }
  EXPECT_GT(covered, 1000);
}

TEST_F(ChannelRasterTest, OffTheGridEmptiesTheList) {
  auto c = straight();
  Cells cells;
  c->rasterize(grid, cells);
  ASSERT_FALSE(cells.empty());
  for (ChannelPoint* p = c->getFirst(); p != nullptr; p = p->getNext()) p->set_ordinate(500);
  c->rasterize(grid, cells);
  EXPECT_TRUE(cells.empty());
  std::vector<IPos> some = {IPos{1, 2}};
  c->segmentCells(*c->getFirst(), *c->getFirst()->getNext(), grid, some);
  EXPECT_EQ(some.size(), 1u);  // appends only
}

TEST_F(ChannelRasterTest, MarkSegmentsKeepsTheLastSegment) {
  // Points on node columns 0, 2, 4 and 6: the nodes of columns 2 and 4 lie on two segments.
  auto c = sizedChannel(fluvialCalc, {{0, 40, 0}, {20, 40, 0}, {40, 40, 0}, {60, 40, 0}}, 30);
  ASSERT_EQ(c->getNbPoints(), 4);
  ChannelPoint* p[4] = {c->getPoint(0), c->getPoint(1), c->getPoint(2), c->getPoint(3)};
  Grid2D<ChannelPoint*> marks(10, 10, 20, 10, 0, 0);
  marks.fill(nullptr);
  c->markSegments(marks);
  ChannelPoint* const none = nullptr;
  ChannelPoint* const bySegment[7] = {p[0], p[0], p[1], p[1], p[2], p[2], p[2]};
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(marks.at(i, j), (i <= 6 && j >= 3 && j <= 5) ? bySegment[i] : none)
          << i << " " << j;

  // The rasterization lists such a node once per segment.
  Cells cells;
  c->rasterize(grid, cells);
  EXPECT_EQ(cells.size(), 3u * (3 + 3 + 3));
  const auto twice = std::count_if(cells.begin(), cells.end(), [](const ChannelCell& cell) {
    return cell.pos == IPos{2, 4};
  });
  EXPECT_EQ(twice, 2);
}
