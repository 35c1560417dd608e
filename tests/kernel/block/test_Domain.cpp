/*
 * Checks a block's grid geometry, its flow frame and the values it extrapolates beyond its border,
 * against numbers worked out by hand. Each test builds a TestBlock, which carries the domain
 * together with the calculator, mass balance and tracer it uses. The margins are set before the
 * regional slope, because setting the slope derives the corners and lines from them. Extrapolation
 * reads the current margins directly, and elevations also need the border extremes, which are
 * computed after the surface has been laid down. Captured messages are shared between tests, so a
 * test that reads them clears them first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/foundations/Check.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"
#include "support/TestSupport.h"

using testing_support::checkText;
using testing_support::TestBlock;

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// The prefix is part of the text the callback receives, so whole messages can be compared exactly.
const std::string kWarning = "#  WARNING  # : ";

// Grid corners as whole grid positions, to compare with a local corner.
Point2D gridOf(const Domain& d, const Point2D& local) {
  // Nothing is rounded, so a corner lying off a grid position shows up as a fraction and fails the
  // comparison.
  return Point2D(local.get_abscissa() / d.getDx(), local.get_ordinate() / d.getDy());
}

// Projection on the unit flow vector: a distance in local length units that grows downstream, so
// smaller means further upstream.
double along(const Domain& d, const Point2D& p) {
  return p.dot(Point2D(d.getFlowCosine(), d.getFlowSine()));
}

}  // namespace

TEST(Domain, ConstructionGivesColumnsTheirFrame) {
  TestBlock b(10, 20, 4, 3, 30.0, Point2D(1000, 2000), 90.0);
  const Domain& d = b.domain;
  // The diagonal of one 10 by 20 cell: 10² + 20² = 500.
  EXPECT_EQ(d.getCellDiagonal(), std::sqrt(500.0));
  EXPECT_EQ(d.getMarginX(), QX_UNDEF_INT);
  EXPECT_EQ(d.getMarginY(), QX_UNDEF_INT);
  EXPECT_EQ(d.getRegionalSlope(), QX_UNDEF_REAL);
  EXPECT_EQ(d.getSlopeX(), QX_UNDEF_REAL);
  EXPECT_EQ(d.getFlowAngle(), QX_UNDEF_REAL);
  EXPECT_EQ(d.getMinBorderWaterSurface(), QX_UNDEF_REAL);
  // The maximum starts at the lowest real instead of the undefined marker, so any elevation
  // compares above it.
  EXPECT_EQ(d.getMaxBorderAlteredTopography(), QX_LOWEST_REAL);
  const double erod = b.calculator.defaultErodCoef();
  EXPECT_EQ(d.getErodibilityCoefficient(), erod);
  EXPECT_EQ(d.getMeanErodibility(), erod);
  EXPECT_EQ(d.getReferenceElevation(), 30.0);
  EXPECT_EQ(d.getRotation(), 90.0);
  EXPECT_EQ(d.getGridParams().getNx(), 4);
  EXPECT_EQ(d.getCalculator(), &b.calculator);
  EXPECT_EQ(d.getTracer(), &b.tracer);
  const DepositionSet& c = d.at(3, 2);
  EXPECT_EQ(d.cellToLocal(3, 2), Point2D(30, 40));
  // The 90 degree rotation turns local (30, 40) into (-40, 30) before the origin (1000, 2000) is
  // added. The tolerance absorbs the rounding of the rotation.
  EXPECT_NEAR(d.cellToWorld(3, 2).get_abscissa(), 1000 - 40, 1e-6);
  EXPECT_NEAR(d.cellToWorld(3, 2).get_ordinate(), 2000 + 30, 1e-6);
  EXPECT_EQ(c.getReferenceElevation(), 30.0);
  EXPECT_EQ(c.getErodibility(), erod);
  EXPECT_EQ(c.getAbsoluteTop(), 30.0);

  // The interface's conversions are the geometry's.
  EXPECT_EQ(d.cellToLocal(3, 2), Point2D(30, 40));
  EXPECT_EQ(d.cellToWorld(3, 2), d.localToWorld(Point2D(30, 40)));
  const Point2D back = d.worldToLocal(d.cellToWorld(3, 2));
  EXPECT_NEAR(back.get_abscissa(), 30, 1e-9);
  EXPECT_NEAR(back.get_ordinate(), 40, 1e-9);
  // Conversion to the grid goes to the nearest cell: 14.9 / 10 = 1.49 gives 1, while 30.1 / 20 =
  // 1.505 gives 2.
  EXPECT_EQ(d.localToGrid(Point2D(14.9, 30.1)), Point2D(1, 2));
  EXPECT_EQ(d.worldToGrid(d.cellToWorld(2, 1)), Point2D(2, 1));
  // Valid indices run from 0 to 3 along x and 0 to 2 along y, so i = 4 is the first one outside.
  EXPECT_FALSE(d.isInside(4, 0));
  EXPECT_TRUE(d.isInside(3, 2));
  EXPECT_FALSE(d.isInside(0, -1));
  // checkText returns the condition of the check that failed, so rewording that condition in the
  // domain breaks this line.
  EXPECT_EQ(checkText([&] { d.at(4, 0); }), "i < _nx");
  EXPECT_EQ(checkText([&] {
              Domain none(nullptr, &b.seeds, &b.massBalance, &b.flattening, 1, 1, 1, 1, Point2D(),
                          0, 0, 0, Facies());
            }),
            "calculator != nullptr");
}

// The order is part of the contract: rows from j = -1 to 1, i rising within each, the centre left
// out. The flow dot products use the same indices, so entry 4 belongs to (1, 0) and entry 0 to
// (-1, -1).
TEST(Domain, NeighbourOffsetsInRouteOrder) {
  const std::vector<Point2D> expected = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  const auto& offsets = Domain::neighbourOffsets();
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(offsets[k], expected[k]) << k;
}

// Four flow directions at two rotations on a 5 x 4 grid of 10 x 20 m with margins 2 and 3.
TEST(Domain, FlowFrameByDirection) {
  struct Row {
    double rotation, direction;
    Point2D upMargin, downMargin, upGrid, downGrid;  // grid coordinates
  };
  // On 5 by 4 cells the last cell is (4, 3). Margins 2 and 3 extend the range from (-2, -3) to (4
  // + 2, 3 + 3) = (6, 6).
  const Point2D lo(-2, -3), hi(6, 6), g0(0, 0), g1(4, 3);
  // The signs of the flow's cosine and sine choose the upstream corner, one axis at a time: a
  // positive component takes the low end, a negative one the high end. At -30 degrees the cosine
  // is positive and the sine negative, hence low x and high y, (-2, 6).
  const Row rows[] = {
      {0, 90, lo, hi, g0, g1},
      {0, 0, lo, hi, g0, g1},  // cosine ~1e-9: the x ends stay
      {0, 45, lo, hi, g0, g1},
      {0, 225, hi, lo, g1, g0},
      {30, 90, {-2, 6}, {6, -3}, {0, 3}, {4, 0}},  // flow angle -30 degrees
      {30, 0, lo, hi, g0, g1},
      {30, 45, lo, hi, g0, g1},
      {30, 225, hi, lo, g1, g0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.rotation << " " << r.direction);
    TestBlock b(10, 20, 5, 4, 0.0, Point2D(100, 200), r.rotation);
    Domain& d = b.domain;
    EXPECT_EQ(d.getFlowDirection(), QX_UNDEF_REAL);
    // Margins come first: the corners checked below are derived when the slope is set.
    d.setMargins(2, 3);
    d.setRegionalSlope(0.001, r.direction);
    EXPECT_EQ(d.getFlowDirection(), r.direction);
    // Turns a direction measured clockwise from the y axis into an angle counter-clockwise from
    // the local x axis, so 90 without rotation gives 0. The comparisons below are exact, so the
    // shortened pi must match the domain's own; it also leaves the cosine at 90 degrees slightly
    // positive.
    const double a = (90 - r.direction - r.rotation) * 3.14159265 / 180;
    EXPECT_EQ(d.getFlowAngle(), a);
    EXPECT_EQ(d.getSlopeX(), std::cos(a) * 0.001);
    EXPECT_EQ(d.getSlopeY(), std::sin(a) * 0.001);
    // The products use offsets counted in cells, not scaled by the 10 by 20 cell size: (1, 0)
    // gives the cosine alone, (-1, -1) gives minus both components.
    EXPECT_EQ(d.getFlowDotProducts()[4], std::cos(a));
    EXPECT_EQ(d.getFlowDotProducts()[0], -std::cos(a) - std::sin(a));
    EXPECT_EQ(gridOf(d, d.getUpstreamMarginCorner()), r.upMargin);
    EXPECT_EQ(gridOf(d, d.getDownstreamMarginCorner()), r.downMargin);
    EXPECT_EQ(gridOf(d, d.getUpstreamGridCorner()), r.upGrid);
    EXPECT_EQ(gridOf(d, d.getDownstreamGridCorner()), r.downGrid);

    // The lines run across the flow through the margin corners.
    const Point2D across(-d.getFlowSine(), d.getFlowCosine());
    EXPECT_EQ(d.getUpstreamLine().getDirection(), across);
    EXPECT_EQ(d.getDownstreamLine().getOrigin(), d.getDownstreamMarginCorner());
    // Q1 and Q4 on the upstream line, Q2 and Q3 on the downstream one, Q1-Q3 and Q4-Q2 along
    // the flow, and the rectangle holds the four corners of the extended domain.
    const double up = along(d, d.getUpstreamMarginCorner());
    const double down = along(d, d.getDownstreamMarginCorner());
    EXPECT_NEAR(along(d, d.getQ1()), up, 1e-9);
    EXPECT_NEAR(along(d, d.getQ4()), up, 1e-9);
    EXPECT_NEAR(along(d, d.getQ2()), down, 1e-9);
    EXPECT_NEAR(along(d, d.getQ3()), down, 1e-9);
    EXPECT_NEAR((d.getQ3() - d.getQ1()).dot(across), 0, 1e-9);
    EXPECT_NEAR((d.getQ2() - d.getQ4()).dot(across), 0, 1e-9);
    EXPECT_NEAR(d.getFlowLength(), down - up, 1e-9);
    // Which of the two sides has the larger coordinate across the flow depends on the direction,
    // so the bounds below take the minimum and maximum.
    const double a1 = d.getQ1().dot(across);
    const double a4 = d.getQ4().dot(across);
    // The extended domain in local units: x from -2 * 10 to 6 * 10, y from -3 * 20 to 6 * 20.
    for (double u : {-20.0, 60.0}) {
      for (double v : {-60.0, 120.0}) {
        const Point2D corner(u, v);
        EXPECT_GE(along(d, corner), up - 1e-9);
        EXPECT_LE(along(d, corner), down + 1e-9);
        EXPECT_GE(corner.dot(across), std::min(a1, a4) - 1e-9);
        EXPECT_LE(corner.dot(across), std::max(a1, a4) + 1e-9);
      }
    }

    // On a line is neither side; one step along the flow is.
    const Point2D f(d.getFlowCosine(), d.getFlowSine());
    const Point2D um = d.getUpstreamMarginCorner(), dm = d.getDownstreamMarginCorner();
    const Point2D ug = d.getUpstreamGridCorner(), dg = d.getDownstreamGridCorner();
    EXPECT_FALSE(d.isUpstreamOfMargins(um));
    EXPECT_TRUE(d.isUpstreamOfMargins(um - f));
    EXPECT_FALSE(d.isUpstreamOfMargins(um + f));
    EXPECT_FALSE(d.isDownstreamOfMargins(dm));
    EXPECT_TRUE(d.isDownstreamOfMargins(dm + f));
    EXPECT_FALSE(d.isDownstreamOfMargins(dm - f));
    EXPECT_FALSE(d.isUpstreamOfGrid(ug));
    EXPECT_TRUE(d.isUpstreamOfGrid(ug - f));
    EXPECT_FALSE(d.isDownstreamOfGrid(dg));
    EXPECT_TRUE(d.isDownstreamOfGrid(dg + f));
    EXPECT_FALSE(d.isDownstreamOfGrid(dg - f));
  }
}

TEST(Domain, FlowAlongXRectangleAndLength) {
  TestBlock b(10, 20, 5, 4);
  Domain& d = b.domain;
  d.setMargins(2, 3);
  d.setRegionalSlope(0.001, 90);
  EXPECT_EQ(d.getQ1(), Point2D(-20, -60));
  EXPECT_EQ(d.getQ2(), Point2D(60, 120));
  EXPECT_EQ(d.getQ3(), Point2D(60, -60));
  EXPECT_EQ(d.getQ4(), Point2D(-20, 120));
  // From x = -20 to x = 60, both margins included.
  EXPECT_EQ(d.getFlowLength(), 80);
  d.setMargins(0, 0);
  // The slope is set again, unchanged, so that the frame is rebuilt with the new margins before
  // its length is read.
  d.setRegionalSlope(0.001, 90);
  EXPECT_EQ(d.getFlowLength(), (5 - 1) * 10);
  // The flow frame recomputes the border extremes of the flat block.
  EXPECT_EQ(d.getMinBorderWaterSurface(), 0);
  EXPECT_EQ(d.getMaxBorderAlteredTopography(), 0);
}

// Margins still at the largest int: the corners are computed without overflow.
TEST(Domain, UnsetMarginsStayFinite) {
  TestBlock b(10, 20, 5, 4);
  Domain& d = b.domain;
  d.setRegionalSlope(0.001, 90);
  // Held as a double, 4 + m is an ordinary large number; the same sum in int would overflow.
  const double m = static_cast<double>(QX_UNDEF_INT);
  EXPECT_EQ(d.getDownstreamMarginCorner(), Point2D((4 + m) * 10, (3 + m) * 20));
  EXPECT_EQ(d.getUpstreamMarginCorner(), Point2D(-m * 10, -m * 20));
}

// ---------------------------------------------------------------- extrapolation

namespace {

// Erodibility 50 + i + 2j on 6 x 5 columns, margins 3 and 3.
struct Mirror : ::testing::Test {
  // Row j = 2 holds 54 to 59 and column i = 2 holds 52 to 60 in steps of 2, the values most
  // expectations below are built from.
  void SetUp() override {
    for (int j = 0; j < 5; ++j) {
      for (int i = 0; i < 6; ++i) {
        DepositionSet& c = b.domain.at(i, j);
        c.setErodibilityProfile({50.0 + i + 2.0 * j}, QX_UNDEF_REAL, 0);
        c.updateErodibilityIndex();
      }
    }
    b.domain.setMargins(3, 3);
  }
  TestBlock b{10, 10, 6, 5};
};

}  // namespace

TEST_F(Mirror, ErodibilityBeyondTheGrid) {
  struct Row {
    int i, j;
    double expected;
  };
  // With margin 3 the pattern repeats every 6 cells: distance 20 equals distance 2, so 2 * 54 -
  // (5/9 * 56 + 4/9 * 54) = 52.889. The weight of the border value is w squared. The surface is a
  // plane, so at a corner the two axes' corrections add up: 50 - 8/9 - 16/9 = 47.333.
  const Row rows[] = {
      {2, 3, 58},                   // inside
      {-1, 2, 53.111111111111114},  // reflected, w = 1/3: 2 V(0) - (8/9 V(1) + 1/9 V(0))
      {-3, 2, 54},                  // reflected, w = 1: V(0)
      {-4, 2, 55.111111111111114},  // not reflected: 5/9 V(2) + 4/9 V(0)
      {6, 2, 59.88888888888889},    // the upper border likewise
      {8, 2, 59},
      {9, 2, 57.888888888888886},
      {-20, 2, 52.888888888888886},  // periodic beyond
      {2, -1, 50.22222222222222},    // along y
      {2, 5, 61.777777777777786},
      {-1, -1, 47.33333333333333},  // a corner
      {7, 6, 66.33333333333334},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(b.domain.getExtrapolatedErodibility(r.i, r.j), r.expected, 1e-12)
        << r.i << " " << r.j;
  }
}

TEST_F(Mirror, MarginsBeyondTheGridAndZero) {
  Domain& d = b.domain;
  // Larger than the grid: reduced to n - 1 cells, on each axis.
  auto at = [&d](int mx, int my, int i, int j) {
    // The margins alone are enough here; erodibility needs neither a slope nor border extremes.
    d.setMargins(mx, my);
    return d.getExtrapolatedErodibility(i, j);
  };
  // Six columns allow 5 cells and five rows allow 4, which keeps the mirrored index within the
  // grid.
  EXPECT_EQ(at(100, 3, -1, 2), at(5, 3, -1, 2));
  EXPECT_EQ(at(3, 100, 2, -2), at(3, 4, 2, -2));
  EXPECT_EQ(at(100, 100, -2, 7), at(5, 4, -2, 7));
  // Zero counts as one cell: the border value, on each axis and at a corner.
  for (int k : {-1, -2, -5}) {
    // With a one-cell margin the mirrored value is the border value itself, so 2 V(0) - V(0) =
    // V(0) at distance 1, and the repetition carries it to any distance.
    EXPECT_EQ(at(0, 0, k, 2), 54) << k;
    EXPECT_EQ(at(0, 0, 2, k), 52) << k;
    EXPECT_EQ(at(0, 0, k, k), 50) << k;
    EXPECT_EQ(at(1, 1, k, k), 50) << k;
  }
  // The upper corner is cell (5, 4): 50 + 5 + 2 * 4 = 63.
  EXPECT_EQ(at(0, 0, 6, 5), 63);
}

// An axis of one cell keeps its only cell instead of reading beside the grid.
TEST(Domain, OneCellAxisKeepsItsCell) {
  TestBlock b(10, 10, 1, 3);
  Domain& d = b.domain;
  // Along y, margin 3 is cut to 2 because there are three rows. One cell outside therefore has w =
  // 1/2, which gives the weights 0.75 and 0.25 used at the end.
  d.setMargins(3, 3);
  for (int j = 0; j < 3; ++j) {
    DepositionSet& c = d.at(0, j);
    c.setErodibilityProfile({1.0 + j}, QX_UNDEF_REAL, 0);
    c.updateErodibilityIndex();
    // Thickness equals erodibility in each row, so row 1 must give 2 for both quantities.
    c.deposit(1.0 + j, Facies(QX_FACIES_OB), 1, b.massBalance);
  }
  d.computeMinBorderElevations();
  d.computeMaxBorderElevations();
  for (int i : {-1, 1, 2, -7}) {
    EXPECT_EQ(d.getExtrapolatedErodibility(i, 1), 2) << i;
    EXPECT_EQ(d.getExtrapolatedElevation(true, false, i, 1, QX_UNDEF_INT, QX_UNDEF_INT, false), 2)
        << i;
  }
  // The other axis still mirrors: j = -1 continues the gradient 1, 2, 3.
  EXPECT_NEAR(d.getExtrapolatedErodibility(-1, -1), 2 * 1 - (0.75 * 2 + 0.25 * 1), 1e-12);
}

TEST(Domain, ElevationStaysWithinTheBorderExtremes) {
  TestBlock b(10, 10, 7, 6);
  Domain& d = b.domain;
  d.setMargins(4, 2);
  d.setRegionalSlope(0.01, 90);
  double k = 0;
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 7; ++i) {
      DepositionSet& c = d.at(i, j);
      // A fixed recurrence, so a failure repeats: k runs 3.1, 3.73 and so on, staying within 0 to
      // 11, which keeps every thickness positive.
      k = std::fmod(k * 7.3 + 3.1, 11.0);  // an uneven surface
      c.deposit(0.5 + k, Facies(QX_FACIES_OB), 1, b.massBalance);
      // Lowered by a different amount in each column, so the altered topography has extremes of
      // its own and cannot pass for the water surface.
      c.setAlteredTopography(c.getTop() - 0.3 * k);
    }
  }
  d.computeMinBorderElevations();
  d.computeMaxBorderElevations();
  // The ranges go 9 cells past each border, more than twice either margin, so the mirrored,
  // unmirrored and repeated zones are all covered.
  for (int j = -9; j < 15; ++j) {
    for (int i = -9; i < 16; ++i) {
      if (d.isInside(i, j)) continue;
      const double t =
          d.getExtrapolatedElevation(true, false, i, j, QX_UNDEF_INT, QX_UNDEF_INT, false);
      // Continuing a gradient can overshoot: a border at 1 with a mirrored value of 8 would give 2
      // * 1 - 8 = -6. The result has to be held at the border minimum.
      EXPECT_GE(t, d.getMinBorderWaterSurface()) << i << " " << j;
      EXPECT_LE(t, d.getMaxBorderWaterSurface()) << i << " " << j;
      // The first argument chooses the surface: true for the column top, false for the altered
      // topography. The last one removes the regional slope, which may carry the result past the
      // extremes, so the bounds are checked without it.
      const double a = d.getExtrapolatedElevation(false, false, i, j, 1, 1, false);
      EXPECT_GE(a, d.getMinBorderAlteredTopography()) << i << " " << j;
      EXPECT_LE(a, d.getMaxBorderAlteredTopography()) << i << " " << j;
      // The slope comes off afterwards, with the outside indices.
      EXPECT_DOUBLE_EQ(d.getExtrapolatedElevation(false, false, i, j, 1, 1, true),
                       a - (i * 10 * d.getSlopeX() + j * 10 * d.getSlopeY()));
    }
  }
  // Inside: the column's own values.
  EXPECT_EQ(d.getExtrapolatedElevation(true, true, 2, 3, 0, 0, false), d.at(2, 3).getTop(true));
  // The slope is also removed inside the grid. Flow runs along x here, so cell (2, 3) loses 20 *
  // 0.01 = 0.2.
  EXPECT_DOUBLE_EQ(d.getExtrapolatedElevation(false, false, 2, 3, 0, 0, true),
                   d.at(2, 3).getAlteredTopography() - 30 * d.getSlopeY() - 20 * d.getSlopeX());
}

TEST(Domain, ElevationBeforeTheExtremesAreComputed) {
  clearCapturedMessages();
  TestBlock b(10, 10, 4, 4);
  b.tracer.setMessageCallback(captureMessage);
  Domain& d = b.domain;
  d.setMargins(2, 2);
  // An inside cell answers from its own column, so missing extremes cause no message.
  EXPECT_EQ(d.getExtrapolatedElevation(true, true, 1, 1, QX_UNDEF_INT, QX_UNDEF_INT, false), 0);
  EXPECT_TRUE(capturedTexts().empty());
  const std::string warning =
      kWarning + "Domain border elevations not yet computed... Is there any valid domain?\n";
  // No slope has been set, which would have computed the extremes. The warning is sent before the
  // check fails, so both can be observed.
  EXPECT_EQ(checkText([&] {
              d.getExtrapolatedElevation(true, true, -1, 1, QX_UNDEF_INT, QX_UNDEF_INT, false);
            }),
            "false");
  EXPECT_EQ(capturedTexts(), std::vector<std::string>{warning});

  // Altered extremes undefined, the water surface known: warned, then bounded by the latter.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) d.at(i, j).setAlteredTopography(QX_UNDEF_REAL);
  // The altered extremes have no defined value to take, while the flat water surface gives 0,
  // which becomes the bound. This time no check fails.
  d.computeMinBorderElevations();
  d.computeMaxBorderElevations();
  clearCapturedMessages();
  EXPECT_EQ(d.getExtrapolatedElevation(false, false, -1, 1, QX_UNDEF_INT, QX_UNDEF_INT, false), 0);
  EXPECT_EQ(capturedTexts(), std::vector<std::string>{warning});
}

TEST(Domain, HighestDryNeighbour) {
  TestBlock b(10, 10, 4, 4);
  Domain& d = b.domain;
  d.setMargins(2, 2);
  // Tops are 1 + i + 4j, rising along both axes, so the highest neighbour is known: 11 at (2, 2)
  // for cell (1, 1). For (4, 3), just outside, the inside neighbours are 12 and 16, giving 16.
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i)
      d.at(i, j).deposit(1.0 + i + 4 * j, Facies(QX_FACIES_OB), 1, b.massBalance);
  }
  d.computeMinBorderElevations();
  d.computeMaxBorderElevations();
  EXPECT_EQ(d.getMaxDryNeighbourElevation(1, 1), d.at(2, 2).getTop());
  // Water excludes the cell altogether, although its surface is now the highest at 11.5; the next
  // dry one is (1, 2) at 10.
  d.at(2, 2).setWaterDepth(0.5);
  EXPECT_EQ(d.getMaxDryNeighbourElevation(1, 1), d.at(1, 2).getTop());
  // Every neighbour wet: the cell's own surface, water included.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) d.at(i, j).setWaterDepth(0.25);
  // The loop also wets (1, 1) itself, so the fallback is 6 + 0.25, not the bare top.
  EXPECT_EQ(d.getMaxDryNeighbourElevation(1, 1), d.at(1, 1).getTop(true));
  // Far outside: the extrapolated surface of the cell itself.
  EXPECT_EQ(d.getMaxDryNeighbourElevation(-5, 1),
            d.getExtrapolatedElevation(true, true, -5, 1, QX_UNDEF_INT, QX_UNDEF_INT, false));
  // Just outside, the neighbours inside count.
  EXPECT_EQ(d.getMaxDryNeighbourElevation(4, 3), d.at(3, 3).getTop());
}
