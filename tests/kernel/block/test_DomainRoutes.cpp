#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/network/ChannelPoint.h"
#include "kernel/random/DistributionGenerator.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"

using testing_support::TestBlock;

namespace {

// A generator that answers one value and counts its draws: 0 takes the first candidate in
// neighbour order, 1 the last.
struct CountingGenerator : DistributionGenerator {
  CountingGenerator(SeedGenerator& s, double v) : DistributionGenerator(s), value(v) {}
  double draw() override {
    ++draws;
    return value;
  }
  void getDescription(DistributionDescription&) const override {}
  double value;
  int draws = 0;
};

Point2D locate(const ChannelPoint* p) {
  return Point2D(p->getX(), p->getY());
}

// A 12 x 8 block of 10 m cells with margins of one cell; the flow at the given angle in
// degrees of the user's frame (90 runs along +x), the slope given, altered topography 0.
struct RouteBlock : TestBlock {
  explicit RouteBlock(double slope = 0.01, double flowDirection = 90.0, int margin = 1, int ny = 8)
      : TestBlock(10.0, 10.0, 12, ny) {
    domain.setMargins(margin, margin);
    domain.setRegionalSlope(slope, flowDirection);
  }
  void forEach(const std::function<void(int, int, DepositionSet&)>& f) {
    for (int j = 0; j < domain.getNy(); ++j)
      for (int i = 0; i < domain.getNx(); ++i) f(i, j, domain.at(i, j));
    domain.computeMinBorderElevations();
    domain.computeMaxBorderElevations();
  }
  void setErodibility(int i, int j, double e) {
    domain.at(i, j).setErodibilityProfile({e}, QX_UNDEF_REAL, 0.0);
    domain.at(i, j).updateErodibilityIndex();
  }
  // Only the cells for which keep answers true stay erodible.
  void keepErodible(const std::function<bool(int, int)>& keep) {
    for (int j = 0; j < domain.getNy(); ++j)
      for (int i = 0; i < domain.getNx(); ++i)
        if (!keep(i, j)) setErodibility(i, j, 0.0);
  }
  double A(int i, int j) const {
    return domain.getExtrapolatedElevation(false, false, i, j, QX_UNDEF_INT, QX_UNDEF_INT, true);
  }
  struct Result {
    bool ok;
    PathStatus status;
    std::vector<PathCell> route;
    ChannelPoint* hit;
  };
  Result search(int a, int b, int c, int d, double draw = 0.5, double tolerance = 1.0,
                bool upstream = false, const ChannelSegmentGrid* pairs = nullptr) {
    CountingGenerator g(seeds, draw);
    Result r{false, QX_PATH_UNKNOWN, {}, nullptr};
    r.ok = domain.findSteepestPath(pairs, locate, g, a, b, c, d, r.hit, r.route, r.status,
                                   tolerance, upstream);
    draws = g.draws;
    return r;
  }
  ChannelSegmentGrid segmentGrid() const {
    const int m = domain.getMarginX();
    ChannelSegmentGrid g(10.0, 10.0, domain.getNx() + 2 * m, domain.getNy() + 2 * m, -10.0 * m,
                         -10.0 * m, 1);
    g.fill(nullptr);
    return g;
  }
  int draws = 0;
};

}  // namespace

TEST(DomainRoutes, StatusTextsAndAnyOtherValue) {
  const std::vector<std::pair<PathStatus, std::string>> table = {
      {-3, "Unknown reason"},
      {-2, "Unknown reason"},
      {-1, "Cutoff"},
      {0, "OK"},
      {1, "Self intersection"},
      {2, "Exit upstream or downstream"},
      {3, "New path too short"},
      {4, "Depression trap"},
      {5, "Path goes outside extrapolated domain"},
      {6, "Both old and new path are in margins"},
      {7, "Unable to complete path up to margins"},
      {8, "Unknown reason"}};
  for (const auto& [s, text] : table) EXPECT_EQ(Domain::getPathStatusText(s), text) << s;
}

TEST(DomainRoutes, NeighbourStepForAngles) {
  RouteBlock b;
  const double pi = 3.14159265;
  struct Case {
    double angle;
    double x, y;
  };
  const std::vector<Case> cases = {{0.0, 1, 0},          {-pi / 2, 0, -1},
                                   {6.2831853, 1, 0},    {pi / 8 - 1e-9, 1, 0},
                                   {pi / 8, 1, 1},       {pi / 2, 0, 1},
                                   {pi, -1, 0},          {5 * pi / 4, -1, -1},
                                   {7 * pi / 4, 1, -1},  {15 * pi / 8 - 1e-9, 1, -1},
                                   {15 * pi / 8, 1, 0},  {100 * 6.2831853 + pi, -1, 0},
                                   {-3 * pi / 4, -1, -1}};
  for (const Case& c : cases) {
    const Vector2D o = b.domain.neighbourStepForAngle(c.angle);
    EXPECT_EQ(o.get_abscissa(), c.x) << c.angle;
    EXPECT_EQ(o.get_ordinate(), c.y) << c.angle;
  }
  // No direction: the fatal message and no step, at once.
  b.tracer.setMessageCallback(testing_support::captureMessage);
  for (double a : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e30}) {
    testing_support::clearCapturedMessages();
    const Vector2D o = b.domain.neighbourStepForAngle(a);
    EXPECT_EQ(o.get_abscissa(), 0.0);
    EXPECT_EQ(o.get_ordinate(), 0.0);
    const auto fatal = testing_support::capturedTextsAt(QX_LEVEL_FATAL);
    ASSERT_EQ(fatal.size(), 1u) << a;
    EXPECT_EQ(fatal[0].rfind("Wrong angle: a=", 0), 0u) << fatal[0];
    EXPECT_NE(fatal[0].find(" should be inside [0, 2*PI=6.28319]"), std::string::npos);
  }
}

TEST(DomainRoutes, StepAlongFlowAndBeforeTheFlowIsSet) {
  RouteBlock b(0.01, 45.0);  // flow angle 45 degrees: toward (+x, +y)
  int i = 3, j = 3;
  b.domain.stepAlongFlow(i, j, false);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(j, 4);
  b.domain.stepAlongFlow(i, j, true);
  b.domain.stepAlongFlow(i, j, true);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 2);
  TestBlock unset(10.0, 10.0, 4, 4);
  unset.domain.stepAlongFlow(i, j, false);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 2);
}

TEST(DomainRoutes, PassedMarginBothWays) {
  RouteBlock b;  // downstream corner x = (11 + 1) * 10, upstream corner x = -10
  EXPECT_FALSE(b.domain.hasPassedMargin(12, 3, false));
  EXPECT_TRUE(b.domain.hasPassedMargin(13, 3, false));
  EXPECT_FALSE(b.domain.hasPassedMargin(-1, 3, true));
  EXPECT_TRUE(b.domain.hasPassedMargin(-2, 3, true));
}

TEST(DomainRoutes, ThreeCandidatesOnAPlaneWeighStraightAheadFirst) {
  RouteBlock b;
  const IPos cur{5, 3};
  std::array<IPos, 8> cells{};
  std::array<double, 8> w{};
  const int n =
      b.domain.findRouteCandidates(cur, 0.0, b.A(5, 3), IPos{4, 3}, false, false, 1.0, cells, w);
  ASSERT_EQ(n, 3);
  // In neighbour order: (1, -1), (1, 0), (1, 1).
  EXPECT_EQ(cells[0], (IPos{6, 2}));
  EXPECT_EQ(cells[1], (IPos{6, 3}));
  EXPECT_EQ(cells[2], (IPos{6, 4}));
  EXPECT_NEAR(w[0], 0.2537, 1e-4);
  EXPECT_NEAR(w[1], 0.4925, 1e-4);
  EXPECT_NEAR(w[2], 0.2537, 1e-4);
  EXPECT_DOUBLE_EQ(w[0] + w[1] + w[2], 1.0);

  // Upstream the same plane climbs the other way.
  const int m = b.domain.findRouteCandidates(IPos{5, 3}, 0.0, b.A(5, 3), IPos{6, 3}, false, true,
                                             1.0, cells, w);
  ASSERT_EQ(m, 3);
  EXPECT_EQ(cells[0], (IPos{4, 2}));
  EXPECT_NEAR(w[1], 0.4925, 1e-4);
}

TEST(DomainRoutes, ADownstreamRouteOnAPlaneEndsOkWithADecreasingTopography) {
  RouteBlock b;
  const auto r = b.search(0, 3, 1, 3, 0.5);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.status, QX_PATH_OK);
  EXPECT_EQ(r.hit, nullptr);
  ASSERT_GE(r.route.size(), 2u);
  EXPECT_EQ(r.route.front().i, 1);
  // It ends on the first cell past the downstream margin (x > 120 m).
  EXPECT_EQ(r.route.back().i, 13);
  EXPECT_FALSE(b.domain.hasPassedMargin(r.route[r.route.size() - 2].i, 0, false));
  for (std::size_t k = 1; k < r.route.size(); ++k) {
    EXPECT_LT(b.A(r.route[k].i, r.route[k].j), b.A(r.route[k - 1].i, r.route[k - 1].j)) << k;
    EXPECT_LE(std::abs(r.route[k].j - r.route[k - 1].j), 1);
  }
  // One draw per step with three candidates: every cell but the last was left by a draw.
  EXPECT_EQ(b.draws, static_cast<int>(r.route.size()) - 1);

  // Upstream from the same cell the route climbs out past the upstream margin.
  const auto u = b.search(5, 3, 4, 3, 0.5, 1.0, true);
  ASSERT_TRUE(u.ok);
  EXPECT_EQ(u.route.back().i, -2);
}

TEST(DomainRoutes, ASingleCandidateDrawsNothing) {
  RouteBlock b;
  b.keepErodible([](int, int j) { return j == 3; });
  const auto r = b.search(0, 3, 1, 3, 0.5);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.route.size(), 13u);
  EXPECT_EQ(b.draws, 0);
}

// Every status a search gives, each from a small block crafted for it. The lateral rows
// run along row 0 of a long block with the flow at 45 degrees, so that the downstream margin
// lies far beyond the bound of the search area (12 + 10 = 22 columns): such a route stops on
// the bound without passing the far margin, and is outside, never "OK". Without margins the
// bound is one cell beyond the grid, not the grid's own column 0.
TEST(DomainRoutes, EveryStatusFromSmallCraftedBlocks) {
  struct Block {
    double slope = 0.01;
    double flow = 90.0;
    int margin = 1;
    int ny = 8;
  };
  struct Crossing {
    int column = -1;  // the column of row 3 the channel crosses, -1 for none
    double x = 0.0;   // the channel point's position
  };
  struct Case {
    std::string name;
    Block block;
    std::function<void(RouteBlock&)> craft;
    int a, b, c, d;
    double draw;
    Crossing channel;
    PathStatus status;
    bool ok;
    long cells;      // the route's length, or -1 not checked
    int lastColumn;  // the route's last column, or -99 not checked
  };
  const Block plane;
  const Block flat{0.0};
  const auto row = [](int r) {
    return [r](RouteBlock& b) { b.keepErodible([r](int, int j) { return j == r; }); };
  };
  const auto none = [](RouteBlock&) {};
  const std::vector<Case> cases = {
      {"start without erodibility",
       plane,
       [](RouteBlock& b) { b.setErodibility(0, 3, 0.0); },
       0,
       3,
       1,
       3,
       0.5,
       {},
       QX_PATH_TOO_SHORT,
       false,
       0,
       -99},
      {"second without erodibility",
       plane,
       [](RouteBlock& b) { b.setErodibility(1, 3, 0.0); },
       0,
       3,
       1,
       3,
       0.5,
       {},
       QX_PATH_TOO_SHORT,
       false,
       0,
       -99},
      {"jump above twice the tolerance",
       plane,
       [](RouteBlock& b) { b.domain.at(0, 3).setWaterDepth(2.01); },
       0,
       3,
       1,
       3,
       0.5,
       {},
       QX_PATH_TOO_SHORT,
       false,
       0,
       -99},
      {"jump of exactly twice the tolerance",
       plane,
       [](RouteBlock& b) { b.domain.at(0, 3).setWaterDepth(2.0); },
       0,
       3,
       1,
       3,
       0.5,
       {},
       QX_PATH_OK,
       true,
       -1,
       13},
      {"second past the far margin",
       plane,
       none,
       12,
       3,
       13,
       3,
       0.5,
       {},
       QX_PATH_TOO_SHORT,
       false,
       0,
       -99},
      {"trap: neighbours a tolerance away",
       plane,
       [](RouteBlock& b) { b.domain.at(1, 3).setWaterDepth(1.0); },
       0,
       3,
       1,
       3,
       0.5,
       {},
       QX_PATH_DEPRESSION_TRAP,
       false,
       1,
       1},
      {"trap: neighbours without erodibility",
       plane,
       [](RouteBlock& b) { b.keepErodible([](int i, int j) { return j == 3 && i < 3; }); },
       0,
       3,
       1,
       3,
       0.5,
       {},
       QX_PATH_DEPRESSION_TRAP,
       false,
       2,
       2},
      // (4,2) -> (3,2) -> (3,3) -> pit (2,2), which can only climb back into (3,2).
      {"self intersection",
       flat,
       [](RouteBlock& b) {
         b.forEach([](int i, int j, DepositionSet& c) {
           const double z = i == 4 && j == 2 ? 10 : i == 3 && j == 2 ? 9 : i == 3 && j == 3 ? 8 : 7;
           c.setAlteredTopography(z);
         });
         b.keepErodible([](int i, int j) {
           return (i == 4 && j == 2) || (i == 3 && j == 2) || (i == 3 && j == 3) ||
                  (i == 2 && j == 2);
         });
       },
       4,
       2,
       3,
       2,
       1.0,
       {},
       QX_PATH_SELF_INTERSECTION,
       false,
       3,
       2},
      {"channel met with one cell held",
       plane,
       row(3),
       0,
       3,
       1,
       3,
       0.5,
       {2, 20.0},
       QX_PATH_TOO_SHORT,
       false,
       1,
       1},
      {"channel met with two cells held",
       plane,
       row(3),
       0,
       3,
       1,
       3,
       0.5,
       {3, 30.0},
       QX_PATH_CUTOFF,
       true,
       2,
       2},
      {"channel met later", plane, row(3), 0, 3, 1, 3, 0.5, {5, 50.0}, QX_PATH_CUTOFF, true, 4, 4},
      {"channel point upstream of the grid",
       plane,
       row(3),
       0,
       3,
       1,
       3,
       0.5,
       {5, -5.0},
       QX_PATH_CUTOFF,
       false,
       4,
       4},
      // The corridor climbs along x: the route runs upstream until the bound ten margins out.
      {"exit on the wrong side",
       flat,
       [&](RouteBlock& b) {
         row(3)(b);
         b.forEach([](int i, int, DepositionSet& c) { c.setAlteredTopography(1.0 * i); });
       },
       2,
       3,
       1,
       3,
       0.5,
       {},
       QX_PATH_EXIT,
       false,
       -1,
       -9},
      {"lateral bound ten margins out",
       {0.01, 45.0, 1, 40},
       row(0),
       0,
       0,
       1,
       0,
       0.5,
       {},
       QX_PATH_OUTSIDE,
       false,
       21,
       21},
      {"lateral bound without margins, low side",
       {0.01, -45.0, 0, 40},
       row(0),
       11,
       0,
       10,
       0,
       0.5,
       {},
       QX_PATH_OUTSIDE,
       false,
       11,
       0},
      {"lateral bound without margins, high side",
       {0.01, 45.0, 0, 40},
       row(0),
       0,
       0,
       1,
       0,
       0.5,
       {},
       QX_PATH_OUTSIDE,
       false,
       11,
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteBlock b(c.block.slope, c.block.flow, c.block.margin, c.block.ny);
    c.craft(b);
    ChannelSegmentGrid pairs = b.segmentGrid();
    ChannelPoint point(Point3D(c.channel.x, 30.0, 0.0));
    if (c.channel.column >= 0) pairs.at(c.channel.column + 1, 3 + 1) = &point;
    const auto r = b.search(c.a, c.b, c.c, c.d, c.draw, 1.0, false, &pairs);
    EXPECT_EQ(r.status, c.status) << Domain::getPathStatusText(r.status);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.hit, c.status == QX_PATH_CUTOFF ? &point : nullptr);
    if (c.cells >= 0) {
      EXPECT_EQ(static_cast<long>(r.route.size()), c.cells);
    }
    if (c.lastColumn != -99) {
      ASSERT_FALSE(r.route.empty());
      EXPECT_EQ(r.route.back().i, c.lastColumn);
    }
  }
}
