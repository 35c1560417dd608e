#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "kernel/facies/Facies.h"
#include "kernel/network/Splay.h"
#include "support/RandomTestSupport.h"
#include "support/TestBlock.h"
#include "support/TestSupport.h"

using testing_support::checkText;
using testing_support::TestBlock;

namespace {

std::vector<double> tops(const Domain& d) {
  std::vector<double> v;
  for (int j = 0; j < d.getNy(); ++j)
    for (int i = 0; i < d.getNx(); ++i) v.push_back(d.at(i, j).getTop());
  return v;
}

double columnVolume(const Domain& d) {
  double v = 0.0;
  for (double t : tops(d)) v += t;
  return v;
}

// A lobe 100 m long, aspect 0.5, widest at 0.7, apex width 0.1, top and thickness 1 m.
SplayShape unitLobe() {
  SplayShape shape;
  shape.length = 100;
  shape.aspect = 0.5;
  shape.top = 1;
  shape.thickness = 1;
  shape.widestAt = 0.7;
  shape.apexWidth = 0.1;
  return shape;
}

double sum(const MassBalance::Volumes& v) {
  double s = 0.0;
  for (double x : v) s += x;
  return s;
}

// A dry block of 10 m cells standing 1 m high.
struct Lobes : ::testing::Test {
  void SetUp() override {
    for (int j = 0; j < b.domain.getNy(); ++j)
      for (int i = 0; i < b.domain.getNx(); ++i)
        b.domain.at(i, j).deposit(1.0, Facies(QX_FACIES_OB), 0, b.massBalance);
    b.massBalance.resetIteration();
  }
  // A type I lobe from (50, 150) along x, 310 m long, 2 m thick at the apex.
  Splay typeOne(double top = 100.0, double thickness = 2.0) {
    SplayShape shape;
    shape.length = kLength;
    shape.aspect = 1 / 3.5;
    shape.top = top;
    shape.thickness = thickness;
    shape.widestAt = 0.7;
    shape.apexWidth = 20 / kLength;
    return Splay(&b.calculator, &b.seeds, Point2D(50, 150), Point2D(3, 0), shape);
  }
  static constexpr double kLength = 310.0;
  TestBlock b{10, 10, 40, 30};
};

// Level by level from the apex: every thickness a twentieth of t times a whole number, the
// grain class fining from 11 at the apex to 8 at the rim, only deposited columns marked, and
// no draw.
TEST_F(Lobes, TypeOneStepsDownByTwentiethsAndFinesOutward) {
  Splay s = typeOne();
  s.setGradation(11, 8, 0.5);
  EXPECT_EQ(s.getDirection(), Vector2D(1, 0));
  const std::vector<double> before = tops(b.domain);
  const SeedGenerator seeds = b.seeds;
  s.deposit(b.domain, b.massBalance, 1, QX_FACIES_CSI);
  EXPECT_TRUE(sameState(seeds, b.seeds));

  std::map<int, int> classByLevel;
  int deposited = 0;
  for (int j = 0; j < b.domain.getNy(); ++j) {
    for (int i = 0; i < b.domain.getNx(); ++i) {
      const DepositionSet& c = b.domain.at(i, j);
      const double gain = c.getTop() - before[static_cast<std::size_t>(i + j * b.domain.getNx())];
      if (gain == 0.0) {
        EXPECT_FALSE(c.isHandled()) << i << "," << j;
        continue;
      }
      ++deposited;
      EXPECT_TRUE(c.isHandled());
      const double level = gain / 0.1;
      const int n = static_cast<int>(std::lround(level));
      EXPECT_NEAR(level, n, 1e-6) << i << "," << j;
      ASSERT_GE(n, 1);
      ASSERT_LE(n, 20);
      const Facies f = c.getUnits().back().facies();
      EXPECT_EQ(f.getFamily(), QX_FACIES_CSI);
      const auto [it, fresh] = classByLevel.emplace(n, f.getGrainClass());
      if (!fresh) {
        EXPECT_EQ(it->second, f.getGrainClass()) << "level " << n;
      }
    }
  }
  EXPECT_GT(deposited, 100);
  EXPECT_EQ(classByLevel.begin()->first, 1);
  EXPECT_EQ(classByLevel.begin()->second, 8);
  EXPECT_EQ(classByLevel.rbegin()->first, 20);
  EXPECT_EQ(classByLevel.rbegin()->second, 11);
  int previous = 0;
  for (const auto& [level, grain] : classByLevel) {
    EXPECT_GE(grain, previous) << "level " << level;
    previous = grain;
  }

  // Along the axis the level is the innermost nested outline (scale 1.05 - p) that reaches
  // the node: the largest twentieth p with K <= (1.05 - p) L.
  for (int i = 5; i <= 36; ++i) {
    const double k = (i - 5) * 10.0;
    const double p = std::min(1.0, std::floor((1.05 - k / kLength) / 0.05 + 1e-9) * 0.05);
    const double gain = b.domain.at(i, 15).getTop() - 1.0;
    EXPECT_NEAR(gain, 2.0 * p, 1e-6) << "K = " << k;
  }
  // Inside the box but outside the outline near the apex.
  EXPECT_EQ(b.domain.at(6, 23).getTop(), 1.0);
  // Beyond the tip.
  EXPECT_EQ(b.domain.at(37, 15).getTop(), 1.0);
  // Every thickness is booked.
  EXPECT_NEAR(sum(b.massBalance.depositedVolumes()), columnVolume(b.domain) - 1200.0, 1e-6);
}

// A wet column and one standing at the splay top are left as they are and unmarked; near the
// top the deposit stops at it; a lobe of no thickness or off the grid lays nothing.
TEST_F(Lobes, ColumnsTheLobeLeavesAlone) {
  b.domain.at(5, 15).setWaterDepth(0.3);
  b.domain.at(6, 15).deposit(0.5, Facies(QX_FACIES_OB), 0, b.massBalance);
  Splay s = typeOne(1.5);
  s.setGradation(11, 8, 0.5);
  s.deposit(b.domain, b.massBalance, 1, QX_FACIES_CSI);
  EXPECT_EQ(b.domain.at(5, 15).getTop(), 1.0);
  EXPECT_FALSE(b.domain.at(5, 15).isHandled());
  EXPECT_EQ(b.domain.at(6, 15).getTop(), 1.5);
  EXPECT_FALSE(b.domain.at(6, 15).isHandled());
  // Thicker than the room below the top: up to the top.
  EXPECT_NEAR(b.domain.at(7, 15).getTop(), 1.5, 1e-9);
  EXPECT_TRUE(b.domain.at(7, 15).isHandled());
  // Level 0.1 near the tip: 0.2 m, below the top.
  EXPECT_NEAR(b.domain.at(34, 15).getTop(), 1.2, 1e-9);

  for (int j = 0; j < b.domain.getNy(); ++j)
    for (int i = 0; i < b.domain.getNx(); ++i) b.domain.at(i, j).setHandled(false);
  const std::vector<double> before = tops(b.domain);
  Splay flat = typeOne(100.0, 0.0);
  flat.setGradation(11, 8, 0.5);
  flat.deposit(b.domain, b.massBalance, 2, QX_FACIES_CSI);
  SplayShape shape;
  shape.length = 50;
  shape.aspect = 0.5;
  shape.top = 100;
  shape.thickness = 2;
  shape.widestAt = 0.7;
  shape.apexWidth = 0.1;
  Splay away(&b.calculator, &b.seeds, Point2D(-100, -100), Point2D(-1, -1), shape);
  away.setGradation(11, 8, 0.5);
  away.deposit(b.domain, b.massBalance, 2, QX_FACIES_CSI);
  EXPECT_EQ(tops(b.domain), before);
  for (int j = 0; j < b.domain.getNy(); ++j)
    for (int i = 0; i < b.domain.getNx(); ++i) EXPECT_FALSE(b.domain.at(i, j).isHandled());
}

TEST(Splay, GradationChecksAndGrainClasses) {
  TestBlock b(10, 10, 2, 2);
  Splay s(&b.calculator, &b.seeds, Point2D(), Point2D(1, 0), unitLobe());
  const char* range =
      "grmax <= FACIES_MAX_GRAIN && grmin <= FACIES_MAX_GRAIN && z_halfgr > 0. && z_halfgr < 1.";
  struct Row {
    int grmax, grmin;
    double half;
    const char* text;
  };
  const Row rows[] = {{16, 8, 0.5, range},       {11, 16, 0.5, range},
                      {11, 8, 0.0, range},       {11, 8, 1.0, range},
                      {11, 8, -0.1, range},      {8, 11, 0.5, "grmax >= grmin"},
                      {15, 15, 0.5, "no throw"}, {11, 8, 0.999, "no throw"}};
  for (const Row& r : rows) {
    EXPECT_EQ(checkText([&] {
                s.setGradation(static_cast<std::uint8_t>(r.grmax),
                               static_cast<std::uint8_t>(r.grmin), r.half);
              }),
              r.text)
        << r.grmax << " " << r.grmin << " " << r.half;
  }
  s.setGradation(11, 8, 0.5);
  EXPECT_EQ(s.getGrainClass(0.0), 8);
  EXPECT_EQ(s.getGrainClass(1.0), 11);
  EXPECT_EQ(s.getGrainClass(0.05), 8);
  for (double z : {-0.01, 1.01}) {
    EXPECT_EQ(checkText([&] { s.getGrainClass(z); }), "z_ratio >= 0. && z_ratio <= 1.") << z;
  }
  // A gradation of one class gives it everywhere.
  s.setGradation(8, 8, 0.3);
  EXPECT_EQ(s.getGrainClass(0.0), 8);
  EXPECT_EQ(s.getGrainClass(1.0), 8);
}

// The outline of a lobe 100 m long, aspect 0.5, widest at 0.7, apex width 0.1.
TEST(Splay, HalfWidthOfTheOutlines) {
  TestBlock b(10, 10, 2, 2);
  Splay s(&b.calculator, &b.seeds, Point2D(), Point2D(1, 0), unitLobe());
  struct Row {
    double x, a, expected;
  };
  const Row rows[] = {
      {70, 1, 25},                         // the widest half-width k L / 2
      {100, 1, 0},                         // the tip
      {0, 1, std::sqrt(12.5)},             // the apex: half the blend of the apex half-width
      {35, 0.5, 12.5},                     // the widest of the outline of scale 0.5
      {50, 0.5, 0},                        // its tip
      {35, 1, std::sqrt(0.25 * 25 * 75)},  // before the widest section: g = x / (2 f)
  };
  for (const Row& r : rows) EXPECT_NEAR(s.halfWidth(r.x, r.a), r.expected, 1e-9) << r.x;
}

// Tops rising by 0.3 per column and 0.2 per row: the plane inside, each column's own water
// surface with no gradient on or beyond the last node row or column.
TEST(Splay, SurfaceAndGradient) {
  TestBlock b(10, 10, 5, 4);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i)
      b.domain.at(i, j).deposit(1.0 + 0.3 * i + 0.2 * j, Facies(QX_FACIES_OB), 0, b.massBalance);
  b.domain.at(4, 1).setWaterDepth(0.5);
  Splay s(&b.calculator, &b.seeds, Point2D(), Point2D(1, 0), unitLobe());
  struct Row {
    double x, y, z, gx, gy;
  };
  const Row rows[] = {
      {12.5, 17.5, 1.0 + 0.375 + 0.35, -0.03, -0.02},  // inside: the plane
      {0.0, 0.0, 1.0, -0.03, -0.02},                   // the first node
      {40.0, 15.0, 1.0 + 1.2 + 0.2 + 0.5, 0, 0},       // on the last column, wet
      {75.0, 15.0, 1.0 + 1.2 + 0.2 + 0.5, 0, 0},       // beyond it
      {12.5, 30.0, 1.0 + 0.3 + 0.6, 0, 0},             // on the last row
      {-5.0, -25.0, 1.0, 0, 0},                        // before the first node
  };
  for (const Row& r : rows) {
    double z = 0.0;
    Point3D g(9, 9, 9);
    s.getSurface(b.domain, Point2D(r.x, r.y), z, g);
    EXPECT_NEAR(z, r.z, 1e-9) << r.x << "," << r.y;
    EXPECT_NEAR(g.get_abscissa(), r.gx, 1e-9) << r.x << "," << r.y;
    EXPECT_NEAR(g.get_ordinate(), r.gy, 1e-9) << r.x << "," << r.y;
  }
}

// Splay channels on a dry 1 m block, from a type II lobe whose top stands 0.5 m above it.
struct SplayChannels : Lobes {
  Splay typeTwo(double length) {
    SplayShape shape;
    shape.length = length;
    shape.aspect = 1.0;
    shape.top = 1.5;
    shape.thickness = 0.1;
    shape.widestAt = 0.6;
    shape.apexWidth = 0.2;
    return Splay(&b.calculator, &b.seeds, Point2D(50, 150), Point2D(1, 0), shape);
  }
  // A main channel of 100 m3/s on a slope of 1 with little friction: the splay channels
  // run straight, half-widths of 9.1 to 9.7 m.
  void lay(Splay& s, double p2) {
    s.setGradation(8, 5, 0.5);
    SplayFeeder feeder;
    feeder.discharge = 100;
    feeder.slope = 1;
    feeder.friction = 1e-3;
    feeder.width = 20;
    s.depositChannels(b.domain, b.massBalance, 1, feeder, p2);
  }
};

TEST_F(SplayChannels, NoChannelWithoutProbability) {
  Splay s = typeTwo(100);
  const std::vector<double> before = tops(b.domain);
  const SeedGenerator seeds = b.seeds;
  lay(s, 0.0);
  EXPECT_EQ(drawsBetween(seeds, b.seeds), 1);
  EXPECT_EQ(tops(b.domain), before);
}

// A lobe shorter than one step: every channel leaves it at its first step, which it still
// cuts and fills before its terminal lobe. Thirteen channels draw the first toss, then each
// its ratio, one noise value (a pair of raw draws every second value) and a toss.
TEST_F(SplayChannels, FirstStepLeavingTheLobeStillCutsFillsAndEndsInALobe) {
  Splay s = typeTwo(5);
  const SeedGenerator seeds = b.seeds;
  const double volume = columnVolume(b.domain);
  lay(s, 1.0);
  EXPECT_EQ(drawsBetween(seeds, b.seeds), 1 + 13 * 2 + 14);
  bool filled = false;
  bool lobe = false;
  for (int j = 0; j < b.domain.getNy(); ++j) {
    for (int i = 0; i < b.domain.getNx(); ++i) {
      const DepositionSet& c = b.domain.at(i, j);
      if (c.getTop() == 1.0) continue;
      const Facies f = c.getUnits().back().facies();
      EXPECT_EQ(f.getFamily(), QX_FACIES_CCH) << i << "," << j;
      EXPECT_LE(c.getTop(), 1.5 + 1e-9);
      if (f.getGrainClass() == 8) filled = true;
      if (f.getGrainClass() > 8) lobe = true;
    }
  }
  EXPECT_TRUE(filled);
  EXPECT_TRUE(lobe);
  EXPECT_NEAR(sum(b.massBalance.depositedVolumes()) - sum(b.massBalance.erodedVolumes()),
              columnVolume(b.domain) - volume, 1e-6);
}

// A lobe 5.5 half-widths long: each channel takes six steps along the axis, with one noise
// value a step, the last one included.
TEST_F(SplayChannels, ThirteenChannelsOfSixStepsDrawInOrder) {
  Splay s = typeTwo(51.5);
  const SeedGenerator seeds = b.seeds;
  lay(s, 1.0);
  EXPECT_EQ(drawsBetween(seeds, b.seeds), 1 + 13 * (1 + 6 + 1));
  // The walk cuts and fills along the axis down to its last step, beyond the lobe's length.
  EXPECT_EQ(b.domain.at(10, 15).getUnits().back().facies().getFamily(), QX_FACIES_CCH);
  EXPECT_EQ(b.domain.at(10, 15).getUnits().back().facies().getGrainClass(), 8);
  EXPECT_EQ(b.domain.at(12, 15).getUnits().back().facies().getFamily(), QX_FACIES_OB);
}

}  // namespace

namespace {

// A conical bowl whose centre lies to the left of a lobe's axis: the steering pulls the splay
// channels into orbits around the centre, inside the lobe. Each walk stops after 10 L / b
// steps and lays its terminal lobe; replaying the draws with that many noise values per
// channel reaches the same state.
TEST(SplayChannelsWalk, StopsAtTheCapWhenTheSteeringKeepsItInside) {
  TestBlock b(10, 10, 60, 60);
  const Point2D centre(300, 330);
  for (int j = 0; j < 60; ++j)
    for (int i = 0; i < 60; ++i)
      b.domain.at(i, j).deposit(1.0 + 0.02 * centre.distance(Point2D(i * 10.0, j * 10.0)),
                                Facies(QX_FACIES_OB), 0, b.massBalance);
  const double length = 400;
  SplayShape shape;
  shape.length = length;
  shape.aspect = 1.0;
  shape.top = 100;
  shape.thickness = 0.1;
  shape.widestAt = 0.6;
  shape.apexWidth = 0.2;
  Splay s(&b.calculator, &b.seeds, Point2D(200, 300), Point2D(1, 0), shape);
  s.setGradation(8, 5, 0.5);
  const double q0 = 100;
  // Two channels from this seed.
  b.seeds.setSeed(424242);
  const double p2 = 0.5;
  SeedGenerator replay = b.seeds;
  SplayFeeder feeder;
  feeder.discharge = q0;
  feeder.slope = 0.006;
  feeder.friction = 0.01;
  feeder.width = 20;
  s.depositChannels(b.domain, b.massBalance, 1, feeder, p2);

  UniformDistributionGenerator toss(replay, 0, 1);
  UniformDistributionGenerator ratio(replay, 0.08, 0.09);
  GaussianDistributionGenerator noise(replay, 0, 0.001);
  int channels = 0;
  for (bool more = toss.draw() > 1 - p2; more && channels<13; more = toss.draw()> 1 - p2) {
    ++channels;
    const double half = 3.5 * std::pow(ratio.draw() * q0, 0.46);
    const int steps = static_cast<int>(std::floor(10 * length / half));
    for (int k = 0; k < steps; ++k) noise.draw();
  }
  EXPECT_EQ(channels, 2);
  EXPECT_TRUE(sameState(replay, b.seeds));
  // The terminal lobes' classes, above the fill's 8.
  bool lobe = false;
  for (int j = 0; j < 60; ++j) {
    for (int i = 0; i < 60; ++i) {
      const Facies f = b.domain.at(i, j).getUnits().back().facies();
      lobe = lobe || (f.getFamily() == QX_FACIES_CCH && f.getGrainClass() > 8);
    }
  }
  EXPECT_TRUE(lobe);
}

}  // namespace
