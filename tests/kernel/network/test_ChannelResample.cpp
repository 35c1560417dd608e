/*
 * Exercises how a channel is sized and its centerline evened out. Setting the dimensions with
 * rescale also resamples the points: those too close are dropped, wide gaps are filled, and
 * distances, abscissas and normals are brought up to date. The flows are filled separately by
 * resetFlows, which relies on those dimensions. Most tests use a width of 20, hence a half-width
 * of 10 and allowed spacings from 5 to 15. Failed checks, warnings and the trace are compared as
 * exact text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/network/Channel.h"
#include "support/TestChannel.h"
#include "support/TestHydraulics.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::abscissas;
using testing_support::checkText;
using testing_support::expectChainInvariants;
using testing_support::messageLine;

namespace {

struct ResampleTest : ::testing::Test, testing_support::Hydraulics {
  // A channel of half-width 10 on points along x, sized and given its flows.
  std::unique_ptr<Channel> sized(const std::vector<double>& xs) {
    std::vector<Point3D> v;
    for (double x : xs) v.emplace_back(x, 0, 0);
    auto c = std::make_unique<Channel>(&fluvialCalc, v);
    // The arguments are the maximum depth, the width, the wavelength parameter and the slope. The
    // points may already differ from xs after this call, since it resamples them.
    c->rescale(3, 20, 200, 0.001);
    // Has to follow rescale, because the flows are derived from the depth, width and slope set
    // there.
    c->resetFlows();
    return c;
  }
};

// Each point's distance to its previous one and its abscissa agree with the positions, and
// the spacing lies within 0.5 and 1.5 half-widths.
void expectResampled(const Channel& c) {
  // The chain's links are checked first, as the walk below relies on them.
  expectChainInvariants(c);
  const double hw = c.getHalfWidth();
  double s = 0;
  EXPECT_EQ(c.getFirst()->getDistPrev(), 0);
  EXPECT_EQ(c.getFirst()->getCurvilinearAbscissa(), 0);
  for (const ChannelPoint* p = c.getFirst()->getNext(); p != nullptr; p = p->getNext()) {
    const ChannelPoint* b = p->getPrev();
    const double d = std::hypot(p->getX() - b->getX(), p->getY() - b->getY());
    // Distances are measured in plan, so elevation plays no part in the spacing.
    EXPECT_NEAR(p->getDistPrev(), d, 1e-9);
    EXPECT_GE(d, 0.5 * hw);
    EXPECT_LE(d, 1.5 * hw);
    s += p->getDistPrev();
    EXPECT_NEAR(p->getCurvilinearAbscissa(), s, 1e-9);
  }
  // Starts with a text that is not empty, so the check also proves that checkCenterline clears it
  // when it finds no error.
  std::string text = "not checked";
  c.checkCenterline(text);
  EXPECT_EQ(text, "");
}

// The normal is a unit vector on the left of the chord through the neighbours.
void expectNormalsOnTheLeft(const Channel& c) {
  // The chord needs a neighbour on both sides, so the walk leaves out the two ends, which take the
  // normal of the point next to them.
  for (const ChannelPoint* p = c.getFirst()->getNext(); p != c.getLast(); p = p->getNext()) {
    const Vector2D& n = p->getNormal();
    const Point2D t(p->getNext()->getX() - p->getPrev()->getX(),
                    p->getNext()->getY() - p->getPrev()->getY());
    EXPECT_NEAR(n.length(), 1, 1e-12);
    // A positive cross product means left of the flow: for t = (1, 0) and n = (0, 1) it is 1.
    EXPECT_GT(cross(t, n), 0) << "point at " << p->getX() << " " << p->getY();
  }
  EXPECT_EQ(c.getFirst()->getNormal(), c.getFirst()->getNext()->getNormal());
  EXPECT_EQ(c.getLast()->getNormal(), c.getLast()->getPrev()->getNormal());
}

}  // namespace

// A sine sampled too densely and one sampled too sparsely both come out evenly spaced, with
// their ends kept.
TEST_F(ResampleTest, SineCenterline) {
  // Steps of 2 fall below the lower limit of 5 and force deletions, while steps of 35 exceed 15
  // and force insertions.
  for (double dx : {2.0, 35.0}) {
    SCOPED_TRACE(dx);
    const std::vector<Point3D> v = testing_support::sineLine(60, 400, 1190, dx);
    Channel c(&fluvialCalc, v);
    c.rescale(3, 20, 200, 0.001);
    c.resetFlows();
    expectResampled(c);
    expectNormalsOnTheLeft(c);
    EXPECT_EQ(Point2D(c.getFirst()->getX(), c.getFirst()->getY()), Point2D(v.front()));
    // The last point stays, unless it lay within half a half-width of the one before it.
    EXPECT_LT(Point2D(c.getLast()->getX(), c.getLast()->getY()).distance(v.back()),
              0.5 * c.getHalfWidth());
    // Inserted points take the flow of their neighbours.
    for (const ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext())
      EXPECT_EQ(p->getFlow().getGrains().size(), 15u);
    // A second pass finds nothing to change.
    const std::vector<double> xs = abscissas(c);
    // The comparison is exact, so points already well spaced must not move even by rounding.
    c.resample();
    EXPECT_EQ(abscissas(c), xs);
  }
}

TEST_F(ResampleTest, NormalsOfStraightAndNearlyStraightReaches) {
  // On a diagonal line every normal is the downstream direction turned left.
  std::vector<Point3D> v;
  // The points lie about 7.6 apart, within the limits, so resampling leaves them alone.
  for (int k = 0; k < 12; ++k) v.emplace_back(0.3 * 10 * k, 0.7 * 10 * k, 0);
  Channel diagonal(&fluvialCalc, v);
  diagonal.rescale(3, 20, 200, 0.001);
  const double l = std::hypot(0.3, 0.7);
  for (const ChannelPoint* p = diagonal.getFirst(); p != nullptr; p = p->getNext()) {
    EXPECT_NEAR(p->getNormal().get_abscissa(), -0.7 / l, 1e-12);
    EXPECT_NEAR(p->getNormal().get_ordinate(), 0.3 / l, 1e-12);
  }
  // A left kink too small for a bisector keeps its normal on the left.
  Channel kink(&fluvialCalc,
               {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(20, 1e-9, 0), Point3D(30, 2e-9, 0)});
  // The flow turns by only 1e-9 / 10 = 1e-10 radians here, so the normal at point 1 has to be (0,
  // 1) within the tolerances.
  kink.rescale(3, 20, 200, 0.001);
  EXPECT_NEAR(kink.getPoint(1)->getNormal().get_abscissa(), 0, 1e-9);
  EXPECT_NEAR(kink.getPoint(1)->getNormal().get_ordinate(), 1, 1e-12);
  // A turn to the left and one to the right: both normals on the left of the flow.
  Channel turns(&fluvialCalc, {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(20, 5, 0),
                               Point3D(30, 5, 0), Point3D(40, 0, 0), Point3D(50, 0, 0)});
  turns.rescale(3, 20, 200, 0.001);
  expectNormalsOnTheLeft(turns);
}

TEST_F(ResampleTest, Spacings) {
  const double eps = 1e-9;
  struct Case {
    const char* name;
    std::vector<double> before;
    std::vector<double> after;
  };
  // Both limits are themselves allowed. A gap of 15 + eps after 20 gets a point at 30 and leaves 5
  // + eps. A gap of 40 is filled a half-width at a time until 10 remains. In the run 10, 14, 18
  // the point at 14 is 4 from 10 and goes, after which 18 is 8 away and stays.
  const std::vector<Case> cases = {
      {"1.5 half-widths apart: left alone", {0, 15, 30, 45}, {0, 15, 30, 45}},
      {"1.5 half-widths plus e: one point a half-width on",
       {0, 10, 20, 35 + eps, 45},
       {0, 10, 20, 30, 35 + eps, 45}},
      {"a gap of four half-widths: filled point by point",
       {0, 10, 50, 60},
       {0, 10, 20, 30, 40, 50, 60}},
      {"a run of coincident points: removed up to the last point",
       {0, 10, 20, 20, 20 + eps / 10, 20, 30},
       {0, 10, 20, 30}},
      {"too close points in the middle", {0, 10, 14, 18, 30}, {0, 10, 18, 30}},
      {"a last segment of 0.4 half-width: the last point goes", {0, 10, 20, 24}, {0, 10, 20}},
      {"a last segment of 0.5 half-width: the last point stays", {0, 10, 20, 25}, {0, 10, 20, 25}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = sized(k.before);
    expectResampled(*c);
    const std::vector<double> xs = abscissas(*c);
    ASSERT_EQ(xs.size(), k.after.size());
    // The tolerance is finer than the offset eps / 10 = 1e-10, so of the coincident points one at
    // exactly 20 must survive.
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], k.after[i], 1e-12) << i;
  }
  // An inserted point's elevation is interpolated between its neighbours.
  Channel sloped(&fluvialCalc,
                 {Point3D(0, 0, 9), Point3D(10, 0, 8), Point3D(50, 0, 4), Point3D(60, 0, 3)});
  sloped.rescale(3, 20, 200, 0.001);
  // The gap from x = 10 to 50 drops from 8 to 4, or 0.1 per unit. Point 2, at x = 20, therefore
  // gets 7 and point 4, at x = 40, gets 5.
  EXPECT_NEAR(sloped.getPoint(2)->getZ(), 7, 1e-12);
  EXPECT_NEAR(sloped.getPoint(4)->getZ(), 5, 1e-12);
}

TEST_F(ResampleTest, ChecksOfTheWalk) {
  struct Case {
    const char* name;
    std::vector<double> xs;
    const char* check;
  };
  // In the second case 14 is only 4 from 10 and goes, leaving two points. In the third, 2 and 3
  // both lie within 5 of the first point and go, leaving 0 and 20.
  const std::vector<Case> cases = {
      {"the last point on its previous one", {0, 10, 20, 20, 20}, "ds >= QX_EPSILON"},
      {"two points left once the last goes", {0, 10, 14}, "_nbPoints >= 3"},
      {"two points left by the deletions", {0, 2, 3, 20}, "_nbPoints >= 3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<Point3D> v;
    for (double x : k.xs) v.emplace_back(x, 0, 0);
    Channel c(&fluvialCalc, v);
    EXPECT_EQ(checkText([&] { c.rescale(3, 20, 200, 0.001); }), k.check);
    // A failed check may come after some deletions, yet the links must still form a consistent
    // chain.
    expectChainInvariants(c);
  }
  Channel two(&fluvialCalc, testing_support::straightLine(2, 10));
  // With two points rescale stops on a check of its own, while a direct call to resample reports
  // the point count.
  EXPECT_EQ(checkText([&] { two.rescale(3, 20, 200, 0.001); }), "_first->next() != _last");
  EXPECT_EQ(checkText([&] { two.resample(); }), "_nbPoints >= 3");
}

// A point whose insertion would fall back on its own point (a reversal of the flow) is not
// inserted: the next point goes instead, and the last point is never the one.
TEST_F(ResampleTest, InsertionFallback) {
  Channel back(&fluvialCalc,
               {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(-10, 0, 0), Point3D(-25, 0, 0)});
  // The step from 10 back to -10 is 20 long and calls for an insertion. The two candidates, at 0
  // and 20, have their mean at 10, which is the starting point itself, so d1 is 0.
  back.rescale(3, 20, 200, 0.001);
  expectChainInvariants(back);
  // Removing -10 leaves a gap of 35 that is not filled, which is why the spacing is not checked
  // here.
  EXPECT_EQ(abscissas(back), (std::vector<double>{0, 10, -25}));
  const std::vector<std::string> expected = {
      messageLine(QX_LEVEL_WARNING, "Error while adding a channel point (d1 is null)"),
      messageLine(QX_LEVEL_WARNING, "ds=20, d1=0"),
      messageLine(QX_LEVEL_WARNING, "p1=0 0"),
      messageLine(QX_LEVEL_WARNING, "p2=10 0"),
      messageLine(QX_LEVEL_WARNING, "p_new=10 0"),
      messageLine(QX_LEVEL_WARNING, "p3=-10 0"),
      messageLine(QX_LEVEL_WARNING, "p4=-25 0"),
      messageLine(QX_LEVEL_WARNING, "p_new1=0 0"),
      messageLine(QX_LEVEL_WARNING, "p_new2=20 0"),
      messageLine(QX_LEVEL_WARNING,
                  "Deleting point: (   -10,      0) between (    10,      0) and (   -25,      0)"),
  };
  EXPECT_EQ(messages(), expected);

  // Cleared so that the count below covers the second channel alone.
  messages().clear();
  Channel lastBack(&fluvialCalc, {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(-10, 0, 0)});
  lastBack.rescale(3, 20, 200, 0.001);
  expectChainInvariants(lastBack);
  EXPECT_EQ(abscissas(lastBack), (std::vector<double>{0, 10, -10}));
  // Two fewer than above: there is no fourth point to print, and the last point is kept, so no
  // deletion is announced.
  ASSERT_EQ(messages().size(), 8u);
  EXPECT_EQ(messages().back(), messageLine(QX_LEVEL_WARNING, "p_new2=20 0"));
}

TEST_F(ResampleTest, CheckCenterline) {
  auto c = sized({0, 10, 20, 30, 40});
  std::string text = "not checked";
  // Moves the points without resampling, so bad spacings remain for the check to find. The list
  // must not be longer than the channel, or p would run past the last point.
  auto place = [&c](const std::vector<double>& xs) {
    ChannelPoint* p = c->getFirst();
    for (double x : xs) {
      p->set_abscissa(x);
      p = p->getNext();
    }
  };
  // The spacings 5, 15, 5 and 15 sit exactly on the limits and count as valid.
  place({0, 5, 20, 25, 40});
  c->checkCenterline(text);
  EXPECT_EQ(text, "");
  // The spacings are 4.9, 15.1, 5 and 15.1, so three of the four are reported. Points are numbered
  // from 1 in the text.
  place({0, 4.9, 20, 25, 40.1});
  c->checkCenterline(text);
  EXPECT_EQ(text,
            "Errors detected while checking centerline: 3\n"
            "  Point #1 and #2 too close: 4.9<5\n"
            "    P1 : 0,0\n"
            "    P2 : 4.9,0\n"
            "  Point #2 and #3 too far: 15.1>15\n"
            "    P1 : 4.9,0\n"
            "    P2 : 20,0\n"
            "  Point #4 and #5 too far: 15.1>15\n"
            "    P1 : 25,0\n"
            "    P2 : 40.1,0\n");
}

TEST_F(ResampleTest, TraceOfAHundredPoints) {
  std::vector<Point3D> v;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < 100; ++k)
    v.emplace_back(10.0 * k, 5 * std::sin(2 * pi * k / 40), 100 - 0.01 * k);
  Channel c(&fluvialCalc, v);
  c.rescale(3, 20, 200, 0.001);
  c.resetFlows();
  ASSERT_EQ(c.getNbPoints(), 100);
  std::string text;
  // The text has to match the stored file exactly, so a change of the trace format needs the same
  // change in that file.
  c.trace(text, "golden", false);
  EXPECT_EQ(text,
            testing_support::readFile(testing_support::dataPath("network/channel_trace.txt")));
  std::vector<int> listed;
  // The searched text is six characters long, so the index starts at at + 6 and is read from four
  // characters.
  for (std::size_t at = text.find("\n    ["); at != std::string::npos;
       at = text.find("\n    [", at + 1))
    listed.push_back(std::stoi(text.substr(at + 6, 4)));
  std::vector<int> expected;
  // The short trace lists points 0 to 29 and 71 to 99, while the call with true below lists all
  // 100.
  for (int i = 0; i < 100; ++i)
    if (i < 30 || i > 70) expected.push_back(i);
  EXPECT_EQ(listed, expected);
  c.trace(text, "", true);
  EXPECT_EQ(text.rfind("  Trace Channel:\n", 0), 0u);
  int lines = 0;
  for (std::size_t at = text.find("\n    ["); at != std::string::npos;
       at = text.find("\n    [", at + 1))
    ++lines;
  EXPECT_EQ(lines, 100);
}

TEST_F(ResampleTest, Sizing) {
  Channel c(&fluvialCalc, {Point3D(0, 0, 2), Point3D(10, 3, 1), Point3D(20, 0, 5)});
  c.rescale(3, 20, 250, 0.002);
  EXPECT_EQ(c.getHalfWidth(), 10);
  EXPECT_EQ(c.getWidth(), 20);
  EXPECT_EQ(c.getSlope(), 0.002);
  EXPECT_EQ(c.getWavelengthParameter(), 250);
  EXPECT_EQ(c.getInitialMeanDepth(), fluvialCalc.meanDepthFromMaxDepth(3));
  EXPECT_EQ(c.getDepth(), c.getInitialMeanDepth());
  // Sizing alone gives no velocity and no grains; both appear only after resetFlows.
  EXPECT_EQ(c.getVelocity(), 0);
  for (const ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext()) {
    EXPECT_EQ(p->getLocalMeanDepth(), c.getDepth());
    EXPECT_EQ(p->getLocalSlope(), 0.002);
    EXPECT_TRUE(p->getFlow().getGrains().empty());
  }
  const double h = c.getDepth();
  // The divisors come from the half-width of 10: 60 is 6 * 10, 100 is its square and 1e4 its
  // fourth power.
  const std::array<double, 5> k = {5.0 / 60, 1.25 * h, 3 * h, -3 * h / 100, -1.25 * h / 1e4};
  EXPECT_EQ(c.getSectionCoefficients(), k);
  EXPECT_EQ(c.getMinElevation(), 1);
  EXPECT_EQ(c.getMaxElevation(), 5);
  Point2D lo, hi;
  c.getExtent(lo, hi);
  EXPECT_EQ(lo, Point2D(0, 0));
  EXPECT_EQ(hi, Point2D(20, 3));

  c.resetFlows();
  // The values build on each other: friction from depth and wavelength, velocity from friction and
  // slope, discharge from velocity, width and depth.
  EXPECT_EQ(c.getFrictionCoefficient(), fluvialCalc.frictionCoefficient(h, 250));
  EXPECT_EQ(c.getInitialVelocity(),
            fluvialCalc.flowVelocity(h, c.getFrictionCoefficient(), 0.002, 1.0));
  EXPECT_EQ(c.getInitialFlow(), fluvialCalc.discharge(20, h, c.getInitialVelocity()));
  for (const ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext()) {
    const Flow& f = p->getFlow();
    EXPECT_EQ(f.getWidth(), 20);
    EXPECT_EQ(f.getMeanThickness(), h);
    EXPECT_EQ(f.getVelocity(), c.getInitialVelocity());
    EXPECT_EQ(f.getVelocityPerturbation(), 0);
    EXPECT_EQ(f.getGrains().size(), 15u);
  }
  EXPECT_TRUE(messages().empty());

  // Unsized: reported, and the coefficients go on without a width.
  Channel unsized(&fluvialCalc, testing_support::straightLine(3, 10));
  unsized.Polynomial_4_section_calculate_coefficients();
  EXPECT_EQ(messages(),
            std::vector<std::string>{messageLine(
                QX_LEVEL_ERROR,
                "Polynomial_4_section_calculate_coefficients : channel half width is null !")});
  // The half-width is still zero, so the division in the first coefficient gives infinity; the
  // error is reported but does not stop the calculation.
  EXPECT_TRUE(std::isinf(unsized.getSectionCoefficients()[0]));
}
