#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/network/Channel.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::capturedRecords;
using testing_support::checkText;

namespace {

const double kPi = std::acos(-1.0);
// One year, the duration of a step of one iteration.
const double kYear = 31557600.0;
// The uniform erodibility of the test block.
const double kErodibility = 3e-8;

// Menger curvature of the triple, signed as the channel's: negative for a left turn.
double mengerCurvature(const Point2D& a, const Point2D& b, const Point2D& c) {
  const double h = cross(b - a, c - b);
  if (std::fabs(h) < 1e-6) return 0.0;
  const double k = 2.0 * std::fabs(h) / (a.distance(b) * b.distance(c) * c.distance(a));
  return h > 0 ? -k : k;
}

std::vector<ChannelPoint*> pointsOf(Channel& c) {
  std::vector<ChannelPoint*> v;
  for (ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext()) v.push_back(p);
  return v;
}

void setPerturbations(Channel& c, const std::vector<double>& u) {
  std::vector<ChannelPoint*> points = pointsOf(c);
  ASSERT_EQ(points.size(), u.size());
  for (std::size_t k = 0; k < u.size(); ++k) points[k]->getFlow().setVelocityPerturbation(u[k]);
}

std::vector<Point3D> positions(const Channel& c) {
  std::vector<Point3D> v;
  for (const ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext())
    v.push_back(static_cast<const Point3D&>(*p));
  return v;
}

// A 10 m block of 131 x 41 nodes, every column empty (top 0) with the same erodibility,
// the flow along x; the bank erodibility is off.
struct MigrationTest : ::testing::Test, testing_support::TestBlock {
  MigrationTest() : TestBlock(10, 10, 131, 41) {}
  void SetUp() override {
    testing_support::clearCapturedMessages();
    tracer.setMessageCallback(testing_support::captureMessage);
    parameters.setBankErodibility(0);
    domain.setMargins(2, 2);
    domain.setRegionalSlope(0.001, 90);  // along x
    for (int i = 0; i < domain.getNx(); ++i)
      for (int j = 0; j < domain.getNy(); ++j) setErodibility(i, j, kErodibility);
  }
  void setErodibility(int i, int j, double e) {
    domain.at(i, j).setErodibilityProfile({e}, QX_UNDEF_REAL, 0);
    domain.at(i, j).updateErodibilityIndex();
  }
  // Sized 3 m deep and 20 m wide (half-width 10), with its flows.
  std::unique_ptr<Channel> sized(const std::vector<Point3D>& v) {
    auto c = std::make_unique<Channel>(&calculator, v);
    c->rescale(3, 20, 200, 0.001);
    c->resetFlows();
    return c;
  }
  // n points 10 m apart along y = 200 from x = 0, at elevation z.
  std::unique_ptr<Channel> straight(int n, double z = 2) {
    std::vector<Point3D> v = testing_support::straightLine(n, 10);
    for (Point3D& p : v) {
      p.set_ordinate(200);
      p.set_elevation(z);
    }
    return sized(v);
  }
};

}  // namespace

TEST_F(MigrationTest, CurvatureOnCircles) {
  struct Row {
    const char* name;
    Point2D centre;
    double turn;  // +1 counter-clockwise (left)
    unsigned n;
  };
  const Row rows[] = {
      {"left, N = 3", {0, 0}, 1, 3},
      {"right, N = 3", {0, 0}, -1, 3},
      {"left, N = 1", {0, 0}, 1, 1},
      {"right, N = 20", {0, 0}, -1, 20},
      {"left, far from the origin", {1e6, -2e6}, 1, 3},
      {"right, far from the origin", {-3e6, 1e6}, -1, 20},
  };
  const double r = 100;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Point3D> v;
    for (int k = 0; k < 50; ++k) {
      const double t = row.turn * 0.08 * k;
      v.emplace_back(row.centre.get_abscissa() + r * std::cos(t),
                     row.centre.get_ordinate() + r * std::sin(t), 0);
    }
    Channel c(&calculator, v);
    c.computeCurvatures(row.n);
    const double expected = -row.turn / r;
    const std::vector<ChannelPoint*> p = pointsOf(c);
    for (std::size_t k = 1; k + 1 < p.size(); ++k)
      EXPECT_NEAR(p[k]->getCurvature(), expected, 1e-9 / r) << k;
    // 1.9 k - k at both ends.
    EXPECT_NEAR(p.front()->getCurvature(), 0.9 * expected, 3e-9 / r);
    EXPECT_NEAR(p.back()->getCurvature(), 0.9 * expected, 3e-9 / r);
  }
}

// Ten points off any circle: each point's curvature is that of its window's triple.
TEST_F(MigrationTest, CurvatureWindowsAndEnds) {
  const double ys[] = {0, 3, -2, 6, 1, -4, 5, 0, 2, -3};
  std::vector<Point3D> v;
  for (int k = 0; k < 10; ++k) v.emplace_back(10.0 * k + 0.7 * k * k, ys[k], 0);
  Channel c(&calculator, v);
  c.getFirst()->setCurvature(123);  // the former value is not read with ten points
  c.computeCurvatures(3);
  const std::vector<ChannelPoint*> p = pointsOf(c);
  const int windows[][3] = {{0, 1, 2}, {0, 2, 4}, {0, 3, 6}, {1, 4, 7},
                            {2, 5, 8}, {3, 6, 9}, {5, 7, 9}, {7, 8, 9}};
  for (const auto& w : windows) {
    const double expected =
        mengerCurvature(v[static_cast<std::size_t>(w[0])], v[static_cast<std::size_t>(w[1])],
                        v[static_cast<std::size_t>(w[2])]);
    ASSERT_NE(expected, 0);
    EXPECT_NEAR(p[static_cast<std::size_t>(w[1])]->getCurvature(), expected,
                1e-12 * std::fabs(expected))
        << "P" << w[1];
  }
  EXPECT_DOUBLE_EQ(p[9]->getCurvature(), 1.9 * p[8]->getCurvature() - p[7]->getCurvature());
  EXPECT_DOUBLE_EQ(p[0]->getCurvature(), 1.9 * p[1]->getCurvature() - p[2]->getCurvature());

  // Three points: the last end reads the first point's curvature from before the pass.
  Channel three(&calculator, {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(20, 5, 0)});
  three.getFirst()->setCurvature(0.25);
  three.computeCurvatures(3);
  const double k1 = three.getPoint(1)->getCurvature();
  EXPECT_NEAR(k1, mengerCurvature({0, 0}, {10, 0}, {20, 5}), 1e-15);
  EXPECT_LT(k1, 0);  // a left turn
  EXPECT_DOUBLE_EQ(three.getLast()->getCurvature(), 1.9 * k1 - 0.25);
  EXPECT_DOUBLE_EQ(three.getFirst()->getCurvature(), 1.9 * k1 - (1.9 * k1 - 0.25));

  // Collinear triples, and one bent by less than 1e-6 of cross product, give 0.
  Channel line(&calculator, {Point3D(0, 0, 0), Point3D(10, 10, 0), Point3D(20, 20, 0),
                             Point3D(30, 30 + 4e-8, 0), Point3D(40, 40, 0)});
  line.computeCurvatures(3);
  for (const ChannelPoint* q : pointsOf(line)) EXPECT_EQ(q->getCurvature(), 0);
}

// Straight: no curvature, so each perturbation is the previous one damped by ds B / A; the
// first point takes the one of the point before the last as it was.
TEST_F(MigrationTest, RecurrenceOnAStraightChannel) {
  auto c = straight(30);
  std::vector<double> u(30, 0.0);
  u[28] = 0.3;
  u[5] = 7;  // overwritten by the recurrence
  setPerturbations(*c, u);
  EXPECT_EQ(c->computeVelocityPerturbation(), 30);
  const std::vector<ChannelPoint*> p = pointsOf(*c);
  EXPECT_EQ(p[0]->getVelocityPerturbation(), 0.3);
  double sum = 0.3;
  for (std::size_t k = 1; k < p.size(); ++k) {
    EXPECT_EQ(p[k]->getCurvature(), 0);
    const std::array<double, 4>& a = p[k]->getFlow().getPerturbationCoefficients();
    const double expected =
        (1 - p[k]->getDistPrev() * a[1] / a[0]) * p[k - 1]->getVelocityPerturbation();
    EXPECT_NEAR(p[k]->getVelocityPerturbation(), expected, 1e-15) << k;
    sum += std::fabs(p[k]->getVelocityPerturbation());
  }
  EXPECT_GT(p[29]->getVelocityPerturbation(), 0);
  EXPECT_LT(p[29]->getVelocityPerturbation(), 0.3);
  // The mean of |u| is kept until the next displacement.
  EXPECT_NEAR(c->getMeanVelocityPerturbation(), sum / 30, 1e-15);
  p[28]->getFlow().setVelocityPerturbation(50);
  EXPECT_NEAR(c->getMeanVelocityPerturbation(), sum / 30, 1e-15);
  c->updateExtent();
  EXPECT_GT(c->getMeanVelocityPerturbation(), 50.0 / 30);  // recomputed from u = 50 upstream

  // Nothing perturbed, nothing moves.
  auto still = straight(30);
  still->computeVelocityPerturbation();
  const std::vector<Point3D> before = positions(*still);
  still->migrate(domain, kYear);
  EXPECT_EQ(positions(*still), before);
  EXPECT_EQ(still->getMeanVelocityPerturbation(), 0);
}

// On a circle of radius 200 m every inner point has the curvature k = -1/200 (a left turn) and
// both ends 0.9 k. Inside the bend the recurrence
//   u_i = ((A - ds B) u_(i-1) + (ds D - C) k_(i-1) + C k_i) / A
// relaxes by 1 - ds B / A a step toward its fixed point D k / B; the step onto the bend from
// the first point and the step off it onto the last, where the two curvatures differ, show
// which one is weighed by ds D - C and which by C.
TEST_F(MigrationTest, RecurrenceOnACircleWeighsThePreviousCurvatureByDsDMinusC) {
  const double r = 200;
  std::vector<Point3D> v;
  for (int k = 0; k < 40; ++k) v.emplace_back(r * std::cos(0.05 * k), r * std::sin(0.05 * k), 2);
  auto c = sized(v);
  c->computeVelocityPerturbation();
  const std::vector<ChannelPoint*> p = pointsOf(*c);
  ASSERT_EQ(p.size(), 40u);
  const std::array<double, 4> coef = p[1]->getFlow().getPerturbationCoefficients();
  const double A = coef[0], B = coef[1], C = coef[2], D = coef[3];
  const double ds = p[1]->getDistPrev();
  const double k = -1.0 / r;
  for (std::size_t i = 1; i < p.size(); ++i) {
    ASSERT_EQ(p[i]->getFlow().getPerturbationCoefficients(), coef) << i;
    ASSERT_NEAR(p[i]->getDistPrev(), ds, 1e-9) << i;
    if (i + 1 < p.size()) {
      ASSERT_NEAR(p[i]->getCurvature(), k, 1e-9 / r) << i;
    }
  }
  const double k0 = p.front()->getCurvature();
  const double kLast = p.back()->getCurvature();
  ASSERT_NEAR(k0, 0.9 * k, 3e-9 / r);
  ASSERT_NEAR(kLast, 0.9 * k, 3e-9 / r);
  // The exchange would move each end step by 0.1 k (2 C - ds D) / A: well above the tolerance.
  const double tolerance = 1e-9 * std::fabs(D * k / B);
  ASSERT_GT(std::fabs(0.1 * k * (2 * C - ds * D) / A), 1e3 * tolerance);

  const auto u = [&](std::size_t i) { return p[i]->getVelocityPerturbation(); };
  EXPECT_EQ(u(0), 0.0);  // nothing upstream yet
  EXPECT_NEAR(u(1), ((A - ds * B) * u(0) + (ds * D - C) * k0 + C * k) / A, tolerance);
  const double fixed = D * k / B;
  const double ratio = 1 - ds * B / A;
  for (std::size_t i = 2; i + 1 < p.size(); ++i)
    EXPECT_NEAR(u(i) - fixed, std::pow(ratio, static_cast<double>(i - 1)) * (u(1) - fixed),
                tolerance)
        << i;
  const std::size_t n = p.size() - 1;
  EXPECT_NEAR(u(n), ((A - ds * B) * u(n - 1) + (ds * D - C) * k + C * kLast) / A, tolerance);
}

TEST_F(MigrationTest, UpstreamBoundary) {
  struct Row {
    double k0, kLast;  // curvatures of the first point and of the point before the last
    double expected;   // u of the first point, from u = 0.5 before the last
  };
  const Row rows[] = {
      {0.0999, 0.5, 0.5},   {-0.0999, 0.5, 0.5},  // below a fifth: copied
      {0.1, 0.5, 0.5},      {-0.1, 0.5, -0.5},    // a fifth: the sign rule
      {0.1001, -0.5, -0.5}, {-0.1001, -0.5, 0.5}, {0, 0, 0.5}, {-0.3, 0, -0.5}, {0, -0.5, 0.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.k0 << " " << r.kLast);
    auto c = straight(6);
    std::vector<double> u(6, 0.0);
    u[4] = 0.5;
    setPerturbations(*c, u);
    c->getFirst()->setCurvature(r.k0);
    c->getLast()->getPrev()->setCurvature(r.kLast);
    c->propagateVelocityPerturbation();
    EXPECT_EQ(c->getFirst()->getVelocityPerturbation(), r.expected);
  }
}

// A flow the calculator gave no velocity (A = 0) stops its perturbation at 0, and the
// points after it go on from there, with one warning for the pass.
TEST_F(MigrationTest, PointWithoutVelocity) {
  const std::vector<Point3D> v = testing_support::sineLine(60, 400, 590, 10);
  auto c = sized(v);
  c->updateHydraulics();
  std::vector<ChannelPoint*> p = pointsOf(*c);
  for (std::size_t k : {20u, 21u, 40u}) p[k]->getFlow().update(20, 2, 0, 0);
  testing_support::clearCapturedMessages();
  c->propagateVelocityPerturbation();
  for (std::size_t k : {20u, 21u, 40u}) EXPECT_EQ(p[k]->getVelocityPerturbation(), 0);
  for (const ChannelPoint* q : p) EXPECT_TRUE(std::isfinite(q->getVelocityPerturbation()));
  EXPECT_NE(p[22]->getVelocityPerturbation(), 0);
  EXPECT_NE(p.back()->getVelocityPerturbation(), 0);
  EXPECT_TRUE(std::isfinite(c->getMeanVelocityPerturbation()));
  const std::vector<std::pair<std::string, int>> expected = {
      {testing_support::messageLine(QX_LEVEL_WARNING,
                                    "propagateVelocityPerturbation : no flow velocity at 3 "
                                    "point(s), their velocity perturbation is set to 0"),
       QX_LEVEL_WARNING}};
  EXPECT_EQ(capturedRecords(), expected);
}

TEST_F(MigrationTest, Hydraulics) {
  const std::vector<Point3D> v = testing_support::sineLine(60, 400, 1190, 10);
  for (unsigned interval : {0u, 1u}) {
    SCOPED_TRACE(interval);
    parameters.setSinuosityInterval(interval);
    auto c = sized(v);
    c->updateHydraulics();
    const double sigma = c->getMeanderSinuosity();
    ASSERT_GT(sigma, 1.05);
    const double f = interval == 0 ? 1.0 : std::pow(sigma / 1.5, 1.0 / 3);
    EXPECT_NEAR(c->getDepth(), c->getInitialMeanDepth() * f, 1e-14);
    EXPECT_NEAR(c->getVelocity(), c->getInitialVelocity() / f, 1e-14);
    if (interval == 0) {
      EXPECT_EQ(c->getDepth(), c->getInitialMeanDepth());
      EXPECT_EQ(c->getVelocity(), c->getInitialVelocity());
    }
    // Every point has the channel's depth and velocity; its coefficients follow (A = u0).
    for (const ChannelPoint* p : pointsOf(*c)) {
      EXPECT_EQ(p->getLocalMeanDepth(), c->getDepth());
      EXPECT_EQ(p->getVelocity(), c->getVelocity());
      EXPECT_EQ(p->getFlow().getPerturbationCoefficients()[0], c->getVelocity());
    }
  }
}

TEST_F(MigrationTest, Checks) {
  Channel two(&calculator, {Point3D(0, 0, 0), Point3D(10, 0, 0)});
  EXPECT_EQ(checkText([&] { two.computeVelocityPerturbation(); }), "_first->next() != _last");
  EXPECT_EQ(checkText([&] { two.updateHydraulics(); }), "_first->next() != _last");
  Channel empty(&calculator, {Point3D(0, 0, 0), Point3D(10, 0, 0)});
  empty.clearPoints();
  EXPECT_EQ(checkText([&] { empty.computeVelocityPerturbation(); }), "_first != NULL");
  EXPECT_EQ(checkText([&] { empty.smoothElevations(); }), "_first != NULL");
  Channel one(&calculator, {Point3D(0, 0, 0), Point3D(10, 0, 0)});
  one.removeReach(one.getLast(), one.getLast());
  EXPECT_EQ(checkText([&] { one.updateHydraulics(); }), "_first != _last");
  EXPECT_EQ(checkText([&] { one.smoothElevations(); }), "_first != _last");

  auto deep = straight(10);
  deep->rescale(std::numeric_limits<double>::infinity(), 20, 200, 0.001);
  EXPECT_EQ(checkText([&] { deep->computeVelocityPerturbation(); }),
            "_hmean < QX_MAX_REAL_VALUE && _hmean > QX_MIN_REAL_VALUE");
  EXPECT_EQ(checkText([&] { deep->updateHydraulics(); }),
            "_hmean < QX_MAX_REAL_VALUE && _hmean > QX_MIN_REAL_VALUE");
}

// One step of a sine channel 10 m above the empty block: every point moves by E T u along
// the sine's own normal, to the left for a positive u.
TEST_F(MigrationTest, SineStepMovesAsTheAnalyticDisplacement) {
  const double amplitude = 60;
  const double wavelength = 400;
  std::vector<Point3D> v = testing_support::sineLine(amplitude, wavelength, 1190, 10);
  for (Point3D& p : v) p += Point3D(50, 200, 10);
  auto c = sized(v);
  c->updateHydraulics();
  ASSERT_EQ(c->computeVelocityPerturbation(), static_cast<int>(v.size()));  // nothing resampled
  const std::vector<Point3D> before = positions(*c);
  std::vector<double> u;
  for (const ChannelPoint* p : pointsOf(*c)) u.push_back(p->getVelocityPerturbation());
  c->migrate(domain, kYear);
  const std::vector<Point3D> after = positions(*c);
  double largest = 0;
  int left = 0;
  int right = 0;
  for (std::size_t k = 0; k < before.size(); ++k) {
    // The ends carry their neighbours' normals.
    const std::size_t at = std::min(std::max<std::size_t>(k, 1), before.size() - 2);
    const double x = before[at].get_abscissa() - 50;
    const double slope = amplitude * 2 * kPi / wavelength * std::cos(2 * kPi * x / wavelength);
    const Vector2D normal = Vector2D(-slope, 1) / std::sqrt(1 + slope * slope);
    const Point2D expected = kErodibility * kYear * u[k] * normal;
    const Point2D moved = after[k] - before[k];
    // Three points give the normal within 3e-3 rad at this spacing.
    EXPECT_NEAR(moved.distance(expected), 0, 4e-3 * expected.length() + 1e-12) << k;
    EXPECT_EQ(after[k].get_elevation(), 10) << k;
    largest = std::max(largest, expected.length());
    (u[k] > 0 ? left : right) += 1;
  }
  // The step moved the points by more than rounding, both ways.
  EXPECT_GT(largest, 0.01);
  EXPECT_GT(left, 20);
  EXPECT_GT(right, 20);
  // The extent follows the points and the caches are emptied.
  Point2D low, high;
  c->getExtent(low, high);
  for (const Point3D& p : after) {
    EXPECT_LE(low.get_ordinate(), p.get_ordinate());
    EXPECT_GE(high.get_ordinate(), p.get_ordinate());
  }
}

// The bank a point attacks is the one on u's side: columns above the channel erode 2 x 10^-8,
// those below it 5 x 10^-8; the elevations stay as they are.
TEST_F(MigrationTest, TheAttackedBankIsOnTheSideOfU) {
  for (int i = 0; i < domain.getNx(); ++i)
    for (int j = 0; j < domain.getNy(); ++j) setErodibility(i, j, j > 20 ? 2e-8 : 5e-8);
  struct Row {
    double u;
    double dy;  // per year
  };
  const Row rows[] = {{0.2, 2e-8 * 0.2 * kYear}, {-0.2, -5e-8 * 0.2 * kYear}, {0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.u);
    auto c = straight(20);
    int k = 0;
    for (ChannelPoint* p = c->getFirst(); p != nullptr; p = p->getNext(), ++k) {
      p->getFlow().setVelocityPerturbation(r.u);
      p->set_elevation(2 + 0.1 * k);
    }
    const std::vector<Point3D> before = positions(*c);
    c->movePoints(domain, kYear);
    const std::vector<Point3D> after = positions(*c);
    for (std::size_t n = 0; n < before.size(); ++n) {
      EXPECT_EQ(after[n].get_abscissa(), before[n].get_abscissa());
      EXPECT_NEAR(after[n].get_ordinate() - before[n].get_ordinate(), r.dy, 1e-12);
      EXPECT_EQ(after[n].get_elevation(), before[n].get_elevation());
    }
  }
}

TEST_F(MigrationTest, VelocityPerturbationExtrema) {
  using Extrema = std::vector<std::pair<double, int>>;
  struct Row {
    std::vector<double> u;
    Extrema expected;  // (u, index)
  };
  const Row rows[] = {
      {{0, 1, 0}, {{1, 1}}}, {{1, 0, 1}, {{0, 1}}}, {{0, 2, -1, 3, 0}, {{2, 1}, {-1, 2}, {3, 3}}},
      {{0, 1, 1, 0}, {}},  // a plateau is no strict extremum
      {{0, 1, 2, 3}, {}},    {{5, 0, 0, 0, 5}, {}}, {{1, 0}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.u));
    std::vector<Point3D> v = testing_support::straightLine(static_cast<int>(r.u.size()), 10);
    Channel c(&calculator, v);
    setPerturbations(c, r.u);
    std::vector<std::pair<double, ChannelPoint*>> list = {{9, nullptr}};
    c.findVelocityPerturbationExtrema(list);
    const std::vector<ChannelPoint*> p = pointsOf(c);
    Extrema got;
    for (const auto& e : list) {
      int index = -1;
      for (std::size_t k = 0; k < p.size(); ++k)
        if (p[k] == e.second) index = static_cast<int>(k);
      got.emplace_back(e.first, index);
    }
    EXPECT_EQ(got, r.expected);
  }
}

namespace {

// A levee well of 5 m from 0 in a 20 m wide, 4 m deep setting with a levee of 10 channel
// widths and an influence of 300 m: a channel point whose bank lies a metres away scores
// ramp(a, 30, 50) (repulsion) below 50 m and 1 + ramp(a, 150, 200) (attraction) from 150 m.
struct LeveeWell {
  LeveeWell(Parameters* params, Tracer* tracer, const std::string& name, const Point2D& at)
      : well(params, tracer) {
    WellConditioningSettings settings = testing_support::scoreSettings();
    settings.channelWidth = 20;
    settings.influenceDistance = 300;
    well.setName(name);
    well.setBricks(0, {WellUnit(Facies(QX_FACIES_LV), 5, 0)});
    well.setConditioningSettings(settings);
    well.init(at, at);
  }
  TestWell well;
};

}  // namespace

// Conditional steps of a straight channel (y = 200, 60 points 10 m apart) under a given
// perturbation, with levee wells beside it: which wells stay linked, which points take a
// well's kind and score, and how far each point moves.
TEST_F(MigrationTest, ConditionalMigrationWithWells) {
  parameters.setCondMigrationFactor(1);
  struct WellAt {
    const char* name;
    double x, offset;  // offset > 0: on the left of the flow
  };
  struct Span {
    int from, to;
    const char* well;  // whose kind and score the points take
  };
  struct Row {
    const char* name;
    std::vector<std::pair<int, double>> u;  // from that index on, that perturbation
    std::vector<WellAt> wells;
    std::vector<const char*> linked;
    std::vector<Span> spans;
  };
  const std::vector<std::pair<int, double>> twoBends = {{0, 0.1}, {30, -0.1}};
  const Row rows[] = {
      {"two attractions in one bend: the higher score",
       twoBends,
       {{"A1", 150, 130}, {"A2", 250, 160}},
       {"A2"},
       {{0, 29, "A2"}}},
      {"an attraction, then a repulsion in one bend: the repulsion",
       twoBends,
       {{"A2", 150, 160}, {"R", 250, 40}},
       {"R"},
       {{0, 29, "R"}}},
      {"a repulsion, then an attraction in one bend: the repulsion",
       twoBends,
       {{"R", 100, 40}, {"A2", 280, 160}},
       {"R"},
       {{0, 29, "R"}}},
      {"one well in each bend: both",
       twoBends,
       {{"A1", 150, 130}, {"A2", 500, -160}},
       {"A1", "A2"},
       {{0, 29, "A1"}, {30, 59, "A2"}}},
      {"on the side the bend moves away from: unlinked", twoBends, {{"A2", 250, -160}}, {}, {}},
      {"on the side the bend moves to: linked",
       twoBends,
       {{"A2", 250, 160}},
       {"A2"},
       {{0, 29, "A2"}}},
      {"the score stops at a point that does not move",
       {{0, 0.1}, {15, 0}, {16, 0.1}, {30, -0.1}},
       {{"A2", 180, 160}},
       {"A2"},
       {{0, 14, "A2"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::unique_ptr<LeveeWell>> wells;
    for (const WellAt& w : r.wells)
      wells.push_back(
          std::make_unique<LeveeWell>(&parameters, &tracer, w.name, Point2D(w.x, 200 + w.offset)));
    auto c = straight(60);
    for (const auto& w : wells) c->addWell(&w->well);
    std::vector<ChannelPoint*> p = pointsOf(*c);
    std::vector<double> u(p.size());
    for (std::size_t k = 0; k < u.size(); ++k)
      for (const auto& from : r.u)
        if (static_cast<int>(k) >= from.first) u[k] = from.second;
    setPerturbations(*c, u);
    // The point each well would score, and the score, from the nearest point as the flow
    // stretches the distances.
    std::vector<double> scores;
    for (const auto& w : wells) {
      std::size_t nearest = 0;
      for (std::size_t k = 1; k < p.size(); ++k)
        if (p[k]->directionalDistance(w->well.getPosition(), domain.getFlowCosine(),
                                      domain.getFlowSine()) <
            p[nearest]->directionalDistance(w->well.getPosition(), domain.getFlowCosine(),
                                            domain.getFlowSine()))
          nearest = k;
      scores.push_back(w->well.channelPointScore(*p[nearest]));
    }
    // The fixture's intent: attractions (A...) between 1 and 2, repulsions (R) between 0 and
    // 1, and two attractions of one bend apart.
    for (std::size_t n = 0; n < wells.size(); ++n) {
      const bool attracts = r.wells[n].name[0] == 'A';
      EXPECT_GT(scores[n], attracts ? 1 : 0) << r.wells[n].name;
      EXPECT_LT(scores[n], attracts ? 2 : 1) << r.wells[n].name;
    }
    if (r.wells.size() == 2) {
      EXPECT_NE(scores[0], scores[1]);
    }
    const std::vector<Point3D> before = positions(*c);
    c->migrateConditional(domain, kYear);
    const std::vector<Point3D> after = positions(*c);

    std::vector<QX_int> kind(p.size(), 0);
    std::vector<double> score(p.size(), 1.0);
    for (std::size_t n = 0; n < wells.size(); ++n) {
      const Well& w = wells[n]->well;
      const bool expectedLinked =
          std::find_if(r.linked.begin(), r.linked.end(),
                       [&w](const char* name) { return w.getName() == name; }) != r.linked.end();
      EXPECT_EQ(w.getChannelPoint() != nullptr, expectedLinked) << w.getName();
      if (!expectedLinked || w.getChannelPoint() == nullptr) continue;
      const double s = scores[n];
      EXPECT_EQ(w.getChannelPoint()->getWellScore(), s) << w.getName();
      EXPECT_EQ(w.getChannelPoint()->getWell(), &w);
      for (const Span& span : r.spans) {
        if (w.getName() != span.well) continue;
        for (int k = span.from; k <= span.to; ++k) {
          kind[static_cast<std::size_t>(k)] = s > 1 ? 1 : 2;
          score[static_cast<std::size_t>(k)] = s;
        }
      }
    }
    for (std::size_t k = 0; k < p.size(); ++k) {
      EXPECT_EQ(p[k]->getWellKind(), kind[k]) << k;
      EXPECT_EQ(p[k]->getWellScore(), score[k]) << k;
      EXPECT_EQ(after[k].get_abscissa(), before[k].get_abscissa());
      EXPECT_NEAR(after[k].get_ordinate() - before[k].get_ordinate(),
                  score[k] * kErodibility * kYear * u[k], 1e-12)
          << k;
    }
    // Every well's side of the link agrees with the points'.
    for (const ChannelPoint* q : p) {
      if (q->getWell() != nullptr) {
        EXPECT_EQ(q->getWell()->getChannelPoint(), q);
      }
    }
  }
}

// A 60 m wide channel (maximum depth 3 m) along y = 200 on 5 m of overbank in every column,
// its axis at the top: deepening to h lowers it by 3 - h and erodes its bed into the block.
TEST_F(MigrationTest, Deepen) {
  MassBalance deposits;
  for (int i = 0; i < domain.getNx(); ++i)
    for (int j = 0; j < domain.getNy(); ++j)
      domain.at(i, j).deposit(5, Facies(QX_FACIES_OB, 2), 1, deposits);
  for (double h : {3.5, 3.0, 1.0, 2.9}) {
    SCOPED_TRACE(h);
    for (int i = 0; i < domain.getNx(); ++i) {
      for (int j = 0; j < domain.getNy(); ++j) {
        DepositionSet& column = domain.at(i, j);
        column.depositUpTo(5, Facies(QX_FACIES_OB, 2), 1, deposits);
        column.setWaterDepth(0);
      }
    }
    std::vector<Point3D> v;
    for (int k = 0; k <= 10; ++k) v.emplace_back(105 + 30 * k, 200, 5);
    Channel c(&calculator, v);
    c.rescale(3, 60, 600, 0.001);
    ASSERT_EQ(c.getNbPoints(), 11);
    MassBalance booked;
    c.deepen(domain, booked, h);

    const double a = std::max(0.0, 3 - h);
    for (const ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext())
      EXPECT_EQ(p->getZ(), 5 - a);
    double eroded = 0;
    int under = 0;
    for (int i = 0; i < domain.getNx(); ++i) {
      for (int j = 0; j < domain.getNy(); ++j) {
        const Point2D node = domain.cellToLocal(i, j);
        const bool between = node.get_abscissa() > 105 && node.get_abscissa() < 405;
        const double d = between && a > 0 ? c.depthAt(node.get_ordinate() - 200, 2) : 0.0;
        const DepositionSet& column = domain.at(i, j);
        // Eroded by whole steps of 0.01 m, never below the bed.
        EXPECT_GE(column.getTop(), 5 - d - 1e-9) << i << " " << j;
        EXPECT_LT(column.getTop(), 5 - d + 0.01) << i << " " << j;
        EXPECT_EQ(column.getWaterDepth(), d > a ? d - a : 0) << i << " " << j;
        eroded += 5 - column.getTop();
        if (d > 0) ++under;
      }
    }
    // Five rows (the axis, 10 and 20 m on either side) of thirty nodes, when deepened.
    EXPECT_EQ(under, a > 0 ? 150 : 0);
    double booked_volume = 0;
    for (double e : booked.erodedVolumes()) booked_volume += e;
    EXPECT_NEAR(booked_volume, eroded, 1e-9);
  }
  Channel two(&calculator, {Point3D(0, 0, 0), Point3D(10, 0, 0)});
  MassBalance booked;
  EXPECT_EQ(checkText([&] { two.deepen(domain, booked, 1); }), "_first->next() != _last");
}

// Around a circle the curvature is constant, so the recurrence relaxes to the steady state
// of A du/ds = -B u + D k: u = D k / B, toward the outer bank (the right of a left turn).
TEST_F(MigrationTest, PerturbationSettlesOnACircle) {
  parameters.setSinuosityInterval(0);
  for (double turn : {1.0, -1.0}) {
    SCOPED_TRACE(turn);
    const double r = 200;
    std::vector<Point3D> v;
    for (int k = 0; k < 400; ++k) {
      const double t = turn * 0.05 * k;  // 10 m apart, over five turns
      v.emplace_back(r * std::cos(t), r * std::sin(t), 0);
    }
    auto c = sized(v);
    c->updateHydraulics();
    c->computeVelocityPerturbation();
    const ChannelPoint* p = c->getLast()->getPrev();
    const std::array<double, 4>& a = p->getFlow().getPerturbationCoefficients();
    // Far more relaxation lengths A / B than it takes to forget the upstream boundary.
    ASSERT_GT(p->getCurvilinearAbscissa() * a[1] / a[0], -std::log(1e-9));
    const double settled = a[3] * p->getCurvature() / a[1];
    EXPECT_NEAR(p->getCurvature(), -turn / r, 1e-9 / r);
    EXPECT_NEAR(p->getVelocityPerturbation(), settled, 1e-6 * std::fabs(settled));
    EXPECT_LT(p->getVelocityPerturbation() * turn, 0);
  }
}

// A single point has no direction to tell the sides of the channel by: no well links to it.
TEST_F(MigrationTest, LinkWellsOnASinglePoint) {
  parameters.setCondMigrationFactor(1);
  LeveeWell w(&parameters, &tracer, "A", Point2D(100, 360));
  Channel c(&calculator, {Point3D(100, 200, 2), Point3D(110, 200, 2)});
  c.addWell(&w.well);
  c.linkWells(domain);
  EXPECT_NE(w.well.getChannelPoint(), nullptr);
  c.removeReach(c.getLast(), c.getLast());
  c.linkWells(domain);
  EXPECT_EQ(w.well.getChannelPoint(), nullptr);
  EXPECT_EQ(c.getFirst()->getWell(), nullptr);
}
