/*
 * Checks the geometry of a channel section: where a plan point lies between two channel points,
 * which bank it is on, how curvature, flow and bed depth follow from that position, and how banks,
 * beds and profiles are written to flat vectors. The static helpers run on free points, the rest
 * on short channels with simple coordinates, so the expected numbers can be worked out by hand.
 * Depth across a section follows 1.5 h (1 - (offset / half-width)^2), with h the mean depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kernel/foundations/Tracer.h"
#include "kernel/grids/GridGeometry.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/Parameters.h"
#include "support/TestChannel.h"
#include "support/TestHydraulics.h"
#include "support/TestSupport.h"

using testing_support::checkText;
using testing_support::sizedChannel;

namespace {

// Each call of threePoints builds a new channel, so a test may change normals, depths or flows
// without touching another test.
struct ChannelSectionTest : ::testing::Test, testing_support::Hydraulics {
  // (0, 0, 10), (10, 0, 9), (20, 0, 7), 20 m wide (half-width 10), normals (0, 1).
  std::unique_ptr<Channel> threePoints() {
    auto c = sizedChannel(fluvialCalc, {{0, 0, 10}, {10, 0, 9}, {20, 0, 7}}, 20);
    // Setting the normals by hand makes each section a line of constant x, with its banks at y =
    // 10 and y = -10.
    for (ChannelPoint* p = c->getFirst(); p != nullptr; p = p->getNext())
      p->setNormal(Vector2D(0, 1));
    return c;
  }
  std::string lastMessage() const { return messages().empty() ? "" : messages().back(); }
  const std::vector<double> load = testing_support::threeClassLoad();
};

// A point outside any chain with its normal.
std::unique_ptr<ChannelPoint> freePoint(double x, double y, double nx, double ny) {
  auto p = std::make_unique<ChannelPoint>(Point3D(x, y, 0));
  p->setNormal(Vector2D(nx, ny));
  return p;
}

}  // namespace

TEST(ChannelPosition, RelativePositionBetweenTheNormalLines) {
  // The parallel to AB through P is cut by the two normal lines, and t is the distance from A's
  // cut to P over the distance between the cuts. In the converging case the cuts are (0, 4) and
  // (7, 4), so P = (5, 4) gives 5 / 7.
  struct Case {
    const char* name;
    double ax, ay, nax, nay, bx, by, nbx, nby, px, py;
    double expected;
  };
  // Where a normal is parallel to AB, or both cuts coincide, that ratio does not exist and P is
  // projected on AB instead. The projection is signed, so (-2, 1) gives -0.2 there but 0.2 as a
  // ratio of distances.
  const Case cases[] = {
      {"A itself", 0, 0, 0, 1, 10, 0, 0, 1, 0, 0, 0},
      {"B itself", 0, 0, 0, 1, 10, 0, 0, 1, 10, 0, 1},
      {"midway, off the axis", 0, 0, 0, 1, 10, 0, 0, 1, 5, 3, 0.5},
      {"upstream of A: a distance, never negative", 0, 0, 0, 1, 10, 0, 0, 1, -2, 1, 0.2},
      {"downstream of B", 0, 0, 0, 1, 10, 0, 0, 1, 12, -4, 1.2},
      {"converging normals: (0, 4) to (7, 4)", 0, 0, 0, 1, 10, 0, -0.6, 0.8, 5, 4, 5.0 / 7},
      {"A's normal along the segment: projection", 0, 0, 1, 0, 10, 0, 0, 1, -2, 1, -0.2},
      {"B's normal along the segment: projection", 0, 0, 0, 1, 10, 0, 1, 0, 3, 7, 0.3},
      {"normal lines crossing on the parallel: projection", 0, 0, 1, 2, 10, 0, -1, 2, 2, 10, 0.2},
      {"B = A", 3, 3, 0, 1, 3, 3, 0, 1, 5, 5, 0},
      {"B a micrometre from A: projection", 0, 0, 0, 1, 1e-6, 0, 0, 1, 0.5e-6, 1, 0.5},
  };
  for (const Case& c : cases) {
    const auto a = freePoint(c.ax, c.ay, c.nax, c.nay);
    const auto b = freePoint(c.bx, c.by, c.nbx, c.nby);
    EXPECT_NEAR(Channel::relativePosition(Point2D(c.px, c.py), *a, *b), c.expected, 1e-12)
        << c.name;
  }
}

TEST(ChannelPosition, CurvatureAndSideAlongASegment) {
  const auto pa = freePoint(0, 0, 0, 1);
  const auto pb = freePoint(10, 0, 0, 1);
  ChannelPoint& a = *pa;
  ChannelPoint& b = *pb;
  a.setCurvature(0.01);
  b.setCurvature(0.03);
  EXPECT_NEAR(Channel::curvatureAt(Point2D(2.5, 4), a, b), 0.015, 1e-15);
  EXPECT_NEAR(Channel::curvatureAt(Point2D(14, 0), a, b), 0.03, 1e-15);  // clamped
  // Upstream of A the unsigned t = 0.2 applies: 0.01 + 0.2 x 0.02 = 0.014, not the 0.01 that a
  // clamp at A would give.
  EXPECT_NEAR(Channel::curvatureAt(Point2D(-2, 1), a, b), 0.014, 1e-15);

  struct Case {
    double curvature, px, py;
    int side;
  };
  // A negative curvature is a left bend, whose outer bank is on the right (y < 0).
  const Case cases[] = {{-0.01, 5, -3, 1}, {-0.01, 5, 3, -1}, {-0.01, 5, 0, 0},
                        {0.01, 5, -3, -1}, {0.01, 5, 3, 1},   {0, 5, -3, 0}};
  // Both ends get the same curvature, so its sign is the same wherever the point lies. The side is
  // 1 at the outer bank, -1 at the inner one, and 0 on the axis or in a straight channel.
  for (const Case& c : cases) {
    a.setCurvature(c.curvature);
    b.setCurvature(c.curvature);
    EXPECT_EQ(Channel::bankSide(Point2D(c.px, c.py), a, b), c.side)
        << c.curvature << " " << c.px << " " << c.py;
  }
}

TEST_F(ChannelSectionTest, FlowAtInterpolatesInPlace) {
  auto c = threePoints();
  ChannelPoint& a = *c->getPoint(0);
  ChannelPoint& b = *c->getPoint(1);
  a.getFlow().init(20, 2, 1.0, 0.2, 0.01, load);
  b.getFlow().init(24, 3, 1.5, -0.4, 0.02, load);
  Flow out(&turbiditeCalc);
  const Point2D p(3, 4);
  const double t = Channel::relativePosition(p, a, b);
  // The operators are the reference, with t = 0.3 at this point. Exact equality requires the
  // in-place version to round as they do.
  const Flow expected = a.getFlow() * (1 - t) + b.getFlow() * t;
  EXPECT_EQ(&Channel::flowAt(out, p, a, b), &out);
  EXPECT_EQ(out.getMeanThickness(), expected.getMeanThickness());
  EXPECT_EQ(out.getMaxThickness(), expected.getMaxThickness());
  EXPECT_EQ(out.getSuperElevation(), expected.getSuperElevation());
  EXPECT_EQ(out.getVelocity(), expected.getVelocity());
  EXPECT_EQ(out.getVelocityPerturbation(), expected.getVelocityPerturbation());
  EXPECT_EQ(out.getMeanConcentration(), expected.getMeanConcentration());
  EXPECT_NEAR(out.getVelocity(), 0.7 * 1.0 + 0.3 * 1.5, 1e-12);
  // The rest is A's.
  EXPECT_EQ(out.getWidth(), 20);
  EXPECT_EQ(out.getFrictionCoefficient(), 0.01);
  EXPECT_EQ(out.getGrains().size(), 15u);
  EXPECT_EQ(out.getCalculator(), &fluvialCalc);
  // Into one of its own operands.
  Flow self = a.getFlow();
  // Destination and first operand are the same object, so each member has to be read before it is
  // overwritten.
  self.interpolate(self, b.getFlow(), 0.25);
  const Flow quarter = a.getFlow() * 0.75 + b.getFlow() * 0.25;
  EXPECT_EQ(self.getVelocity(), quarter.getVelocity());
  EXPECT_EQ(self.getMaxThickness(), quarter.getMaxThickness());
  EXPECT_EQ(self.getWidth(), 20);
  // Beyond B the position is clamped: B's interpolated members.
  Channel::flowAt(out, Point2D(30, 0), a, b);
  // Unclamped, t = 3 would extrapolate to 1 + 3 x 0.5 = 2.5. The width is not interpolated and
  // stays A's 20 even at B, which has 24.
  EXPECT_EQ(out.getVelocity(), 1.5);
  EXPECT_EQ(out.getWidth(), 20);
}

TEST_F(ChannelSectionTest, DepthAndBedElevation) {
  auto c = sizedChannel(fluvialCalc, {{0, 40, 10}, {20, 40, 8}, {40, 40, 6}}, 30);
  const double h = c->getDepth();
  ASSERT_NEAR(h, 2, 1e-12);
  struct DepthCase {
    double x, h, depth;
  };
  // With half-width 15, x = 7.5 gives 1.5 x 2 x (1 - 0.25) = 2.25. A negative mean depth stands
  // for the channel's own, whereas 0 is taken as it is; at or beyond the bank the depth is 0.
  const DepthCase depths[] = {{0, 2, 3},  {0, -1, 1.5 * h}, {7.5, 2, 2.25}, {-7.5, 4, 4.5},
                              {15, 2, 0}, {-15.5, 2, 0},    {0, 0, 0}};
  for (const DepthCase& d : depths)
    EXPECT_NEAR(c->depthAt(d.x, d.h), d.depth, 1e-12) << d.x << " " << d.h;

  // Across the channel at x = 10, halfway between the first two points: z = 9.
  const GridParams grid(10, 10, 10, 10, 0, 0);
  ChannelPoint& a = *c->getPoint(0);
  ChannelPoint& b = *c->getPoint(1);
  b.setLocalMeanDepth(3);  // 2.5 m of mean depth at x = 10
  struct BedCase {
    int j;
    double depth;
  };
  // Node (1, j) lies at y = 10 j and the axis at y = 40, so j = 3 and j = 5 are 10 m off it: 3.75
  // x (1 - 100 / 225) = 2.083.
  const BedCase beds[] = {{1, 0},
                          {2, 0},
                          {3, 1.5 * 2.5 * (1 - 100.0 / 225)},
                          {4, 3.75},
                          {5, 1.5 * 2.5 * (1 - 100.0 / 225)},
                          {6, 0}};
  double previous = -1;
  for (const BedCase& e : beds) {
    double d = -1;
    const double z = c->bedElevationAt(grid, 1, e.j, a, b, d);
    EXPECT_NEAR(d, e.depth, 1e-12) << e.j;
    EXPECT_NEAR(z, 9 - e.depth, 1e-12) << e.j;
    if (e.j <= 4) {
      EXPECT_GE(d, previous);  // deepest at the thalweg
    }
    previous = d;
  }

  a.setLocalMeanDepth(0);
  double d = 0;
  EXPECT_EQ(checkText([&] { c->bedElevationAt(grid, 1, 4, a, b, d); }),
            "cp1->getHmean() > 0. && cp2->getHmean() > 0.");
  // At A's node, 0 x an infinite depth at B.
  a.setLocalMeanDepth(2);
  // Infinity passes the check for depths above 0, but its weight of 0 turns it into NaN, which a
  // second check has to catch.
  b.setLocalMeanDepth(std::numeric_limits<double>::infinity());
  EXPECT_EQ(checkText([&] { c->bedElevationAt(grid, 0, 4, a, b, d); }), "!std::isnan(d)");
}

TEST_F(ChannelSectionTest, BendSectionIsSymmetric) {
  // The parabolic section has no side: at a bend the two banks are equally deep at equal
  // offsets, and the thalweg lies on the axis.
  auto c = sizedChannel(fluvialCalc, {{0, 0, 5}, {10, 1, 5}, {19, 4, 5}, {27, 9, 5}}, 20);
  for (ChannelPoint* p = c->getFirst(); p != nullptr; p = p->getNext()) p->setCurvature(-0.02);
  const ChannelPoint& a = *c->getPoint(1);
  const ChannelPoint& b = *c->getPoint(2);
  // AB is (9, 3); turned by 90 degrees it points to the left bank, so adding offset x n moves left
  // and subtracting it moves right.
  Vector2D n(Point2D(b.getX() - a.getX(), b.getY() - a.getY()));
  n.normalize();
  n.rotate90();
  const Point2D mid(14.5, 2.5);
  // A grid whose node (0, 0) is the point at the offset asked.
  auto bedAt = [&](double offset, double& depth) {
    const Point2D q = mid + offset * n;
    const GridParams g(1, 1, 1, 1, q.get_abscissa(), q.get_ordinate());
    return c->bedElevationAt(g, 0, 0, a, b, depth);
  };
  double axis = 0;
  bedAt(0, axis);
  EXPECT_NEAR(axis, 3, 1e-9);
  for (double offset : {2.0, 5.0, 9.0}) {
    double left = 0;
    double right = 0;
    bedAt(offset, left);
    bedAt(-offset, right);
    EXPECT_NEAR(left, right, 1e-9) << offset;
    EXPECT_LT(left, axis);
    EXPECT_EQ(Channel::bankSide(mid - offset * n, a, b), 1);  // right of a left bend: outer
    EXPECT_EQ(Channel::bankSide(mid + offset * n, a, b), -1);
  }
}

TEST_F(ChannelSectionTest, BankAndBedPoints) {
  auto c = threePoints();
  const double h = c->getDepth();
  c->getPoint(1)->setNormal(Vector2D(0.6, 0.8));
  std::vector<double> out = {42};
  c->getBankPoints(out);
  // Left bank before right, x before y. The tilted point has its left bank at (10, 0) + 10 x (0.6,
  // 0.8) = (16, 8). The 42 already in the vector must be gone.
  const std::vector<double> banks = {0, 10, 0, -10, 16, 8, 4, -8, 20, 10, 20, -10};
  ASSERT_EQ(out.size(), banks.size());
  for (std::size_t k = 0; k < out.size(); ++k) EXPECT_NEAR(out[k], banks[k], 1e-12) << k;
  const Point2D left = c->leftBankPoint(*c->getPoint(1));
  EXPECT_NEAR(left.get_abscissa(), 16, 1e-12);
  EXPECT_NEAR(c->rightBankPoint(*c->getPoint(1)).get_ordinate(), -8, 1e-12);

  // Three samples: the right bank, the axis 1.5 mean depths down, the left bank; times 2.
  ASSERT_TRUE(c->getBedPoints(3, out, 2));
  // The factor 2 applies to the elevations only; at the banks the depth is 0, which leaves 2 x 10
  // = 20 at the first point.
  const std::vector<double> bed3 = {0,  -10, 20, 0,  0, 2 * (10 - 1.5 * h), 0,  10, 20,
                                    4,  -8,  18, 10, 0, 2 * (9 - 1.5 * h),  16, 8,  18,
                                    20, -10, 14, 20, 0, 2 * (7 - 1.5 * h),  20, 10, 14};
  ASSERT_EQ(out.size(), bed3.size());
  for (std::size_t k = 0; k < out.size(); ++k) EXPECT_NEAR(out[k], bed3[k], 1e-12) << k;

  // Five samples, at a point whose mean depth is negative: the channel's is taken.
  c->getPoint(0)->setLocalMeanDepth(-1);
  ASSERT_TRUE(c->getBedPoints(5, out, 1));
  ASSERT_EQ(out.size(), 3u * 5 * 3);
  const double across[5] = {0, 0.75, 1, 0.75, 0};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(out[3 * k + 1], -10 + 5.0 * static_cast<double>(k), 1e-12);
    EXPECT_NEAR(out[3 * k + 2], 10 - 1.5 * h * across[k], 1e-12) << k;
  }

  // Fewer than two samples cannot reach both banks. The call reports this by false, an emptied
  // vector and a message, not by a failed check.
  for (int n : {1, 0, -3}) {
    messages().clear();
    out = {1, 2};
    EXPECT_FALSE(c->getBedPoints(n, out, 1));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(lastMessage().find("getBedPoints : at least 2 samples"), std::string::npos)
        << lastMessage();
  }
}

TEST_F(ChannelSectionTest, BedProfileAndVelocityPerturbations) {
  auto c = threePoints();
  const double h = c->getDepth();
  std::vector<double> out;
  // The samples advance by (3, 4). The first one belongs to no segment, so its offset is the
  // distance to (0, 0): (16 + 64) / 100 = 0.8. The others use the distance from the axis, such as
  // 4^2 / 100 = 0.16.
  ASSERT_TRUE(c->getBedProfile(Point2D(4, -8), Point2D(16, 8), 5, out, 2));
  // Per sample: x, y, water surface and bed, times 2.
  const double expected[5][4] = {
      // Nearest (0, 0), which has no point before it: its own elevation.
      {4, -8, 10, 10 - 1.5 * h * (1 - 0.8)},
      // Nearest (10, 0), 0.7 of the way from (0, 0).
      {7, -4, 9.3, 9.3 - 1.5 * h * (1 - 0.16)},
      {10, 0, 9, 9 - 1.5 * h},
      // Nearest (10, 0) but beyond it: the next segment, 0.3 of the way.
      {13, 4, 8.4, 8.4 - 1.5 * h * (1 - 0.16)},
      // Nearest (20, 0), the last point: 0.6 of the way from (10, 0).
      {16, 8, 7.8, 7.8 - 1.5 * h * (1 - 0.64)},
  };
  ASSERT_EQ(out.size(), 20u);
  for (int k = 0; k < 5; ++k) {
    const std::size_t o = 4 * static_cast<std::size_t>(k);
    EXPECT_NEAR(out[o], expected[k][0], 1e-12) << k;
    EXPECT_NEAR(out[o + 1], expected[k][1], 1e-12) << k;
    EXPECT_NEAR(out[o + 2], 2 * expected[k][2], 1e-12) << k;
    EXPECT_NEAR(out[o + 3], 2 * expected[k][3], 1e-12) << k;
  }
  // Equally near (0, 0) and (10, 0): the first is taken.
  ASSERT_TRUE(c->getBedProfile(Point2D(5, 3), Point2D(5, 3), 2, out, 1));
  // Taking the first point means its elevation 10, not the 9.5 halfway along the segment, and a
  // squared offset of 25 + 9 = 34.
  ASSERT_EQ(out.size(), 8u);
  EXPECT_NEAR(out[2], 10, 1e-12);
  EXPECT_NEAR(out[3], 10 - 1.5 * h * (1 - 0.34), 1e-12);

  messages().clear();
  EXPECT_FALSE(c->getBedProfile(Point2D(0, 0), Point2D(1, 1), 1, out, 1));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(lastMessage().find("getBedProfile : at least 2 samples"), std::string::npos);

  const double u1[3] = {0.25, -0.5, 0.75};
  int k = 0;
  for (ChannelPoint* p = c->getFirst(); p != nullptr; p = p->getNext(), ++k)
    p->getFlow().init(20, 2, 1, u1[k], 0.01, load);
  // Four old values against three points: the vector must end up with one value per point, in
  // chain order.
  out = {9, 9, 9, 9};
  c->getVelocityPerturbations(out);
  EXPECT_EQ(out, std::vector<double>({0.25, -0.5, 0.75}));
}
