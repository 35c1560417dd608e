/*
 * Checks the geometry of regular grids: lags, counts, origin, location and rotation, and the
 * conversions built on them. A position passes from world coordinates to local ones by undoing the
 * location and rotation, then to grid units by taking off the origin and dividing by the lags; the
 * way back reverses these steps. The conversions change the point they are given, so the tests
 * work on copies. Further tests cover the printed form, the inside tests, rounding at the 32-bit
 * bounds, comparison of two geometries, and the refinement and argument checks of the 2D variant.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/grids/GridGeometry.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Uses a fresh stream with default formatting, so the expected texts do not depend on settings
// left by another test.
std::string dump(const GridParams& g) {
  std::ostringstream s;
  s << g;
  return s.str();
}

}  // namespace

TEST(GridParams, DefaultGeometryAndItsDump) {
  const GridParams g;
  EXPECT_TRUE(g.is2D());
  EXPECT_EQ(g.getDx(), 1);
  // A lag of 1e30 in z stands for no third dimension; together with a count of 0 it makes the
  // default geometry two-dimensional.
  EXPECT_EQ(g.getDz(), 1e30);
  EXPECT_EQ(g.getNz(), 0);
  EXPECT_EQ(g.getCosine(), 1);
  EXPECT_EQ(g.getSine(), 0);
  EXPECT_EQ(dump(g),
            "2D Grid characteristics:(dx,dy)=(1,1) (nx,ny)=(0,0) (ox,oy)=(0,0) "
            "(location)=(0 0 0) (rotation)=(0)");
}

TEST(GridParams, DumpOf3DGeometryUsesTheStreamFormat) {
  GridParams g;
  g.setGeometry3D(12.5, 10, 0.25, 4, 3, 20, -100, 50, 7);
  g.setLocation(1000.5, 2000, 3);
  g.setRotation(30);
  EXPECT_EQ(dump(g),
            "3D Grid characteristics:(dx,dy,dz)=(12.5,10,0.25) (nx,ny,nz)=(4,3,20) "
            "(ox,oy,oz)=(-100,50,7) (location)=(1000.5 2000 3) (rotation)=(30)");
  std::ostringstream s;
  // The output operator leaves the caller's precision in force, so 1/3 prints as 0.33.
  s.precision(2);
  s << GridParams(1.0 / 3, 1, 2, 2, 0, 0);
  EXPECT_EQ(s.str(),
            "2D Grid characteristics:(dx,dy)=(0.33,1) (nx,ny)=(2,2) (ox,oy)=(0,0) "
            "(location)=(0 0 0) (rotation)=(0)");
}

TEST(GridParams, TwoOrThreeDimensions) {
  struct Case {
    int nz;
    double dz;
    bool is3D;
  };
  // A grid is 3D when it has more than one layer and a z lag below 1e30. Two layers with 1e29
  // qualify, while two layers with 1e30 or one layer with 5.0 do not.
  const Case cases[] = {{2, 1e30, false}, {1, 5.0, false}, {0, 5.0, false},
                        {2, 5.0, true},   {2, 1e29, true}, {-3, 5.0, false}};
  for (const Case& c : cases) {
    GridParams g;
    g.setGeometry3D(1, 1, c.dz, 2, 2, c.nz, 0, 0, 0);
    EXPECT_EQ(g.is3D(), c.is3D) << c.nz << " " << c.dz;
  }
}

TEST(GridParams, SettersAndTakeOver) {
  GridParams g(10, 20, 5, 4, -50, 30);
  // The 2D constructor gives one layer, unlike the default geometry, which has none.
  EXPECT_EQ(g.getNz(), 1);
  EXPECT_EQ(g.getDz(), 1e30);
  g.setLocation(Point3D(1, 2, 3));
  g.setRotation(90);
  g.setGeometry3D(1, 2, 3, 4, 5, 6, 7, 8, 9);  // location and rotation stay
  EXPECT_EQ(g.getLocation().get_elevation(), 3);
  EXPECT_EQ(g.getRotation(), 90);
  EXPECT_TRUE(g.is3D());
  // Dropping the third dimension also clears the z origin and the elevation of the location, but
  // leaves the horizontal part as it was.
  g.force2D();
  EXPECT_TRUE(g.is2D());
  EXPECT_EQ(g.getNz(), 1);
  EXPECT_EQ(g.getOz(), 0);
  EXPECT_EQ(g.getLocation().get_elevation(), 0);
  EXPECT_EQ(g.getLocation().get_abscissa(), 1);

  GridParams h;
  // Takes over location and rotation with the lags and counts; the comparison below includes both.
  h.setGeometry(g);
  EXPECT_TRUE(h.isCompatible(g, true, true));
  EXPECT_EQ(h.getSine(), g.getSine());
  EXPECT_EQ(h.getCosine(), g.getCosine());
  EXPECT_EQ(h.getOrigin(), Point2D(7, 8));

  const GridParams copy(g);
  EXPECT_EQ(copy.getSine(), g.getSine());
  g.reset();
  EXPECT_EQ(dump(g), dump(GridParams()));
}

TEST(GridParams, RotationNinety) {
  GridParams g(10, 10, 5, 5, 0, 0);
  g.setLocation(100, 200, 0);
  g.setRotation(90);
  // Node (1, 0) is local (10, 0); a quarter turn makes it (0, 10), and adding the location (100,
  // 200) gives (100, 210).
  const Point2D w = g.cellToWorld(1, 0);
  EXPECT_NEAR(w.get_abscissa(), 100, 1e-7);
  EXPECT_NEAR(w.get_ordinate(), 210, 1e-7);
  // The truncated pi leaves a trace in the cosine: it is not exactly zero.
  EXPECT_NE(g.getCosine(), 0.0);
  EXPECT_NEAR(g.getCosine(), 0.0, 1e-8);
  Point2D p(100, 210);
  g.worldToGrid(p, false);
  EXPECT_NEAR(p.get_abscissa(), 1, 1e-7);
  EXPECT_NEAR(p.get_ordinate(), 0, 1e-7);
  Point2D r(100, 210);
  g.worldToGrid(r, true);
  // Rounding to the node removes the trace of the inexact cosine, so the comparison can be exact
  // here.
  EXPECT_EQ(r, Point2D(1, 0));
}

TEST(GridParams, ConversionsRoundTripUnderRotation) {
  const double rotations[] = {0, 30, 90, 180, -45};
  // The node (-2, 7) lies outside the grid on purpose: conversions are plain arithmetic and do not
  // check the counts.
  const int nodes[][2] = {{0, 0}, {1, 0}, {0, 1}, {3, 2}, {-2, 7}};
  for (double rot : rotations) {
    GridParams g(12.5, 8, 10, 10, -40, 16);
    g.setLocation(5000, -3000, 12);
    g.setRotation(rot);
    const double radians = rot * M_PI / 180;
    for (const auto& n : nodes) {
      const Point2D w = g.cellToWorld(n[0], n[1]);
      // The world position is the local one turned by the rotation about the location.
      const Point2D local = g.cellToLocal(n[0], n[1]);
      // Node (3, 2), for example, gives -40 + 37.5 = -2.5 and 16 + 16 = 32.
      EXPECT_EQ(local, Point2D(-40 + n[0] * 12.5, 16 + n[1] * 8.0));
      const double ex = 5000 + std::cos(radians) * local.get_abscissa() -
                        std::sin(radians) * local.get_ordinate();
      const double ey = -3000 + std::sin(radians) * local.get_abscissa() +
                        std::cos(radians) * local.get_ordinate();
      // The tolerance is wider than for the round trips below. The expected position uses the full
      // pi, and the grid's slightly different angle is multiplied by the local distance. Going
      // there and back uses the same sine and cosine, so that difference cancels.
      EXPECT_NEAR(w.get_abscissa(), ex, 1e-5) << rot;
      EXPECT_NEAR(w.get_ordinate(), ey, 1e-5) << rot;

      Point2D back = w;
      g.worldToLocal(back);
      EXPECT_NEAR(back.get_abscissa(), local.get_abscissa(), 1e-9) << rot;
      EXPECT_NEAR(back.get_ordinate(), local.get_ordinate(), 1e-9) << rot;
      Point2D again = back;
      g.localToWorld(again);
      EXPECT_NEAR(again.get_abscissa(), w.get_abscissa(), 1e-9) << rot;
      EXPECT_NEAR(again.get_ordinate(), w.get_ordinate(), 1e-9) << rot;

      Point2D grid = w;
      g.worldToGrid(grid, false);
      EXPECT_NEAR(grid.get_abscissa(), n[0], 1e-9) << rot;
      EXPECT_NEAR(grid.get_ordinate(), n[1], 1e-9) << rot;
      g.gridToLocal(grid);
      EXPECT_NEAR(grid.get_abscissa(), local.get_abscissa(), 1e-9) << rot;
      Point2D rounded = w;
      g.worldToGrid(rounded, true);
      EXPECT_EQ(rounded, Point2D(n[0], n[1])) << rot;
    }
  }
}

TEST(GridParams, OriginShiftsTheGrid) {
  GridParams g(10, 10, 11, 3, -50, 0);
  EXPECT_EQ(g.cellToLocal(0, 0), Point2D(-50, 0));
  Point2D p(0, 0);
  g.localToGrid(p, false);
  // Local 0 is 50 away from the origin at -50, and 50 / 10 gives grid position 5.
  EXPECT_EQ(p, Point2D(5, 0));
  g.gridToLocal(p);
  EXPECT_EQ(p, Point2D(0, 0));
  // Rounding half away from zero: grid 2.5 goes to 3, -0.5 to -1.
  Point2D q(-25, -5);
  // In grid units the point is (-25 + 50) / 10 = 2.5 and -5 / 10 = -0.5 before rounding.
  g.localToGrid(q, true);
  EXPECT_EQ(q, Point2D(3, -1));
}

TEST(GridParams, InsideTests) {
  const GridParams g(1, 1, 4, 3, 0, 0);
  struct Case {
    Point2D p;
    bool nodes, cells;
  };
  // The node range runs from 0 to count - 1 without tolerance, so even -1e-12 is out. The cell
  // range adds half a cell on each side, bounds included: with 4 columns, 3.5 is in and 3.51 is
  // out. A NaN coordinate is outside both.
  const Case cases[] = {
      {{0, 0}, true, true},      {{3, 2}, true, true},        {{3.5, 0}, false, true},
      {{3.5, 2.5}, false, true}, {{-0.5, -0.5}, false, true}, {{-0.51, 0}, false, false},
      {{3.51, 0}, false, false}, {{0, 2.51}, false, false},   {{-1e-12, 1}, false, true},
      {{1.5, 1.5}, true, true},  {{NAN, 0}, false, false},    {{0, -0.6}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g.isInsideNodes(c.p), c.nodes) << c.p;
    EXPECT_EQ(g.isInsideCells(c.p), c.cells) << c.p;
  }
}

TEST(GridParams, FarAwayPositionSaturatesAndFallsOutside) {
  // A well head at 1e30 is beyond any 32-bit grid position: it rounds to the bound.
  for (double rot : {0.0, 30.0}) {
    GridParams g(10, 10, 100, 100, 0, 0);
    g.setRotation(rot);
    // The last point is the closest to the limit: 3e10 / 10 is 3e9, still above 2147483647.
    for (const Point2D& head : {Point2D(1e30, 1e30), Point2D(-1e30, 5), Point2D(5, 3e10)}) {
      Point2D p = head;
      g.worldToGrid(p, true);
      EXPECT_LE(std::fabs(p.get_abscissa()), 2147483648.0);
      EXPECT_LE(std::fabs(p.get_ordinate()), 2147483648.0);
      EXPECT_FALSE(g.isInsideNodes(p)) << head << " -> " << p;
      EXPECT_FALSE(g.isInsideCells(p)) << head << " -> " << p;
    }
  }
  GridParams g(10, 10, 100, 100, 0, 0);
  Point2D p(1e30, -1e30);
  g.worldToGrid(p, true);
  // The two bounds differ by one in size because they are the largest and smallest 32-bit
  // integers.
  EXPECT_EQ(p, Point2D(2147483647.0, -2147483648.0));
}

TEST(GridParams, QuadrilateralOnRotatedGeometry) {
  GridParams g(10, 10, 10, 10, 0, 0);
  g.setLocation(100, 200, 0);
  g.setRotation(90);
  // World corners of grid positions (1.2, 0.1), (2.9, 1.3), (2.1, 2.8), (0.3, 1.9).
  ConvexPolyedra2D poly;
  // The first corner shows the path: (99, 212) less the location is (-1, 12), turning back by 90
  // degrees gives local (12, 1), and dividing by the lag gives (1.2, 0.1), which rounds to (1, 0).
  for (Point2D w : {Point2D(99, 212), Point2D(87, 229), Point2D(72, 221), Point2D(81, 203)})
    poly.addVertex(g.worldToLocal(w));
  g.localToGrid(poly);
  EXPECT_EQ(poly.getVertex(0), Point2D(1, 0));
  EXPECT_EQ(poly.getVertex(1), Point2D(3, 1));
  EXPECT_EQ(poly.getVertex(2), Point2D(2, 3));
  EXPECT_EQ(poly.getVertex(3), Point2D(0, 2));
  // The vertices are rounded, but the bounding box is kept from the positions before rounding.
  EXPECT_NEAR(poly.getXmin(), 0.3, 1e-7);
  EXPECT_NEAR(poly.getXmax(), 2.9, 1e-7);
  EXPECT_NEAR(poly.getYmax(), 2.8, 1e-7);
  // The scan stays in the unrounded box, so (3, 1) and (2, 3) are not listed.
  std::vector<Point2D> nodes;
  poly.getInnerNodes(nodes);
  // Listed row by row, y outermost and x rising within a row.
  const std::vector<Point2D> expected{{1, 0}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  EXPECT_EQ(nodes, expected);
}

TEST(GridParams, IsCompatible) {
  GridParams base;
  base.setGeometry3D(10, 10, 1, 5, 4, 3, 0, 0, 0);
  base.setLocation(100, 200, 5);
  base.setRotation(30);
  struct Case {
    const char* name;
    void (*change)(GridParams&);
    // One expected answer for each pair of flags: neither, third dimension, location, and both.
    // The flag for the location comes first in the call.
    bool plain, with3D, withLocation, withBoth;
  };
  // Lags, counts and origin in the plane count under all flags. The third dimension is skipped
  // when the other grid is 2D, even though force2D also changes its elevation. A differing
  // elevation alone matters when both flags are set, and the rotation is compared along with the
  // location.
  const Case cases[] = {
      {"same", [](GridParams&) {}, true, true, true, true},
      {"dx", [](GridParams& g) { g.setGeometry3D(11, 10, 1, 5, 4, 3, 0, 0, 0); }, false, false,
       false, false},
      {"nx", [](GridParams& g) { g.setGeometry3D(10, 10, 1, 6, 4, 3, 0, 0, 0); }, false, false,
       false, false},
      {"oy", [](GridParams& g) { g.setGeometry3D(10, 10, 1, 5, 4, 3, 0, 1, 0); }, false, false,
       false, false},
      {"dz", [](GridParams& g) { g.setGeometry3D(10, 10, 2, 5, 4, 3, 0, 0, 0); }, true, false, true,
       false},
      {"nz", [](GridParams& g) { g.setGeometry3D(10, 10, 1, 5, 4, 7, 0, 0, 0); }, true, false, true,
       false},
      {"dz of a 2D other", [](GridParams& g) { g.force2D(); }, true, true, true, true},
      {"location x", [](GridParams& g) { g.getLocation().set_abscissa(101); }, true, true, false,
       false},
      {"location z", [](GridParams& g) { g.getLocation().set_elevation(6); }, true, true, true,
       false},
      {"rotation", [](GridParams& g) { g.setRotation(31); }, true, true, false, false},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps one change from leaking into the next.
    GridParams other(base);
    c.change(other);
    EXPECT_EQ(base.isCompatible(other, false, false), c.plain) << c.name;
    EXPECT_EQ(base.isCompatible(other, false, true), c.with3D) << c.name;
    EXPECT_EQ(base.isCompatible(other, true, false), c.withLocation) << c.name;
    EXPECT_EQ(base.isCompatible(other, true, true), c.withBoth) << c.name;
  }
}

TEST(Grid2DGeom, RefinementAndChecks) {
  const Grid2DGeom g(10, 10, 5, 4, 0, 0, 2);
  // Refinement 2 halves the lags, 10 / 2 = 5, and doubles the counts, 5 by 4 to 10 by 8, so the
  // covered extent stays the same.
  EXPECT_EQ(g.getDx(), 5);
  EXPECT_EQ(g.getDy(), 5);
  EXPECT_EQ(g.getNx(), 10);
  EXPECT_EQ(g.getNy(), 8);
  const Grid2DGeom shifted(10, 4, 3, 2, -7, 9, 4);
  EXPECT_EQ(shifted.getOrigin(), Point2D(-7, 9));  // the origin is not scaled
  EXPECT_EQ(shifted.getDy(), 1);
  EXPECT_TRUE(shifted.is2D());
  EXPECT_EQ(shifted.getRotation(), 0);

  struct Case {
    double dx, dy;
    int nx, ny, refinement;
    const char* error;
  };
  // When several arguments are bad, the first check in the order dx, dy, nx, ny is named. A
  // negative lag passes, since zero alone is refused. 70000 * 40000 is 2.8e9, above the int range,
  // so the product has to be formed in a wider type before it is compared.
  const Case cases[] = {
      {0, 0, 0, 0, 1, "dx != 0"},
      {1, 0, 0, 0, 1, "dy != 0"},
      {1, 1, 0, 0, 1, "nx > 0"},
      {1, 1, 3, 0, 1, "ny > 0"},
      {1, 1, -3, 2, 1, "nx > 0"},
      {1, 1, 3, 2, 0, "refinement > 0"},
      {1, 1, 3, 2, -2, "refinement > 0"},
      {1, 1, 70000, 2, 40000, "refinedNx <= INT_MAX && refinedNy <= INT_MAX"},
      {-1, 1, 3, 2, 1, "no throw"},
      {1, 1, 1, 1, 1, "no throw"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkText([&] { Grid2DGeom(c.dx, c.dy, c.nx, c.ny, 0, 0, c.refinement); }), c.error);
}

TEST(Grid2DGeom, NeighbourInside) {
  const Grid2DGeom g(1, 1, 4, 3, 0, 0);
  struct Case {
    Point2D p, direction;
    bool inside;
  };
  // The sign of the step decides what is tested. For a positive step the end point must be in
  // range: with 4 columns, 3 to 4 is refused and -1 to 0 accepted. For a negative step the
  // starting point must be: 0 to -1 is accepted and 4 to 3 refused.
  const Case cases[] = {
      {{3, 0}, {1, 0}, false}, {{3, 0}, {-1, 0}, true},  {{2, 0}, {1, 0}, true},
      {{0, 0}, {-1, 0}, true}, {{-1, 0}, {1, 0}, true},  {{-1, 0}, {-1, 0}, false},
      {{0, 2}, {0, 1}, false}, {{0, 2}, {0, -1}, true},  {{0, 0}, {-1, -1}, true},
      {{0, 1}, {1, 1}, true},  {{4, 1}, {-1, 0}, false}, {{0, 3}, {0, -1}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g.isNeighbourInside(c.p, c.direction), c.inside) << c.p << " dir " << c.direction;
  // A zero vector points to no neighbour and is refused as a broken precondition.
  EXPECT_EQ(checkText([&] { g.isNeighbourInside(Point2D(1, 1), Point2D(0, 0)); }),
            "vector.get_abscissa() != 0 || vector.get_ordinate() != 0");
}
