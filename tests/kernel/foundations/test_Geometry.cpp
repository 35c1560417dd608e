/*
 * Checks points, vectors, lines, four-vertex polygons and colours against results worked out by
 * hand. The tests are independent: each builds its own values, sharing just the square from
 * square2() and the helpers of testing_support. Failed consistency checks are compared by text:
 * checkText runs a callable and yields the failed condition, or "no throw" when it passes. Several
 * tests look at the state left behind by a refused call as well as at its result. The colour test
 * at the end also goes through a file in a scratch folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/foundations/ColorRGB.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Geometry.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The expression part of a failed consistency check.
std::vector<Point2D> square2() {
  // Counterclockwise from the origin. The integer corners put grid nodes exactly on the edges,
  // which the containment and inner-node tests rely on.
  return {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
}

}  // namespace

TEST(Point2D, EqualityIsExact) {
  const Point2D a(1.0, 2.0);
  // The closest double above 1, so even a very small tolerance in the comparison would make the
  // two points equal.
  const Point2D b(std::nextafter(1.0, 2.0), 2.0);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a == Point2D(1.0, 2.0));
  EXPECT_EQ(Point2D(), Point2D(0, 0));
}

TEST(Point2D, Arithmetic) {
  const Point2D a(1, 2), b(4, -3);
  EXPECT_EQ(a + b, Point2D(5, -1));
  EXPECT_EQ(a - b, Point2D(-3, 5));
  EXPECT_EQ(-a, Point2D(-1, -2));
  EXPECT_EQ(2.0 * a, Point2D(2, 4));
  EXPECT_EQ(a * 2.0, Point2D(2, 4));
  EXPECT_EQ(b / 2.0, Point2D(2, -1.5));
  // The compound operators act on c in turn, each from the previous result: (3, 6), then (1.5, 3),
  // then (5.5, 0) after adding b and (4.5, -2) after subtracting a.
  Point2D c(1, 2);
  c *= 3;
  EXPECT_EQ(c, Point2D(3, 6));
  c /= 2;
  EXPECT_EQ(c, Point2D(1.5, 3));
  c += b;
  EXPECT_EQ(c, Point2D(5.5, 0));
  c -= a;
  EXPECT_EQ(c, Point2D(4.5, -2));
  EXPECT_DOUBLE_EQ(Point2D(3, 4).length(), 5);
  EXPECT_DOUBLE_EQ(Point2D(3, 4).squaredLength(), 25);
  EXPECT_DOUBLE_EQ(a.distance(b), std::sqrt(9.0 + 25.0));
  EXPECT_DOUBLE_EQ(a.dot(b), 4 - 6);
  // x1 * y2 - y1 * x2 = -3 - 8 = -11; swapping the operands would flip the sign.
  EXPECT_DOUBLE_EQ(cross(a, b), 1 * -3 - 2 * 4);
  EXPECT_DOUBLE_EQ(Point2D(0, 1).angle(), M_PI / 2);
  // The half turn is reported as +pi, not -pi.
  EXPECT_DOUBLE_EQ(Point2D(-1, 0).angle(), M_PI);
}

TEST(Point2D, Turns) {
  Point2D p(1, 0);
  EXPECT_EQ(p.rotate90(), Point2D(0, 1));
  Point2D q(2, 1);
  // Centre, cosine, sine: the offset from the centre is (1, 0), a quarter turn makes it (0, 1),
  // and adding the centre back gives (1, 2). With sine and cosine swapped the point would not
  // move.
  q.rotate(Point2D(1, 1), 0.0, 1.0);
  EXPECT_EQ(q, Point2D(1, 2));
  EXPECT_EQ(Point2D(3, -4).negate(), Point2D(-3, 4));
}

TEST(Point2D, ShiftScaleRoundsHalfAwayFromZero) {
  struct Case {
    double in, out;
  };
  // Ties separate this rounding from half-to-even, which would turn 2.5 into 2. Values beyond the
  // int range stop at its ends, and NaN yields the lowest int. The comparison treats -0.0 and 0 as
  // equal, so the sign of a zero is not checked.
  const Case cases[] = {{2.5, 3},
                        {-2.5, -3},
                        {2.4999, 2},
                        {-2.4999, -2},
                        {0.5, 1},
                        {-0.5, -1},
                        {0.49, 0},
                        {0.0, 0},
                        {-0.0, 0},
                        {7.0, 7},
                        {1e30, 2147483647.0},
                        {-1e30, -2147483648.0},
                        {2147483646.6, 2147483647.0},
                        {NAN, -2147483648.0}};
  for (const Case& c : cases) {
    Point2D p(c.in, c.in);
    // A zero shift and a unit scale leave rounding as the sole effect.
    p.shiftScale(Point2D(0, 0), Point2D(1, 1), true);
    EXPECT_EQ(p.get_abscissa(), c.out) << c.in;
    EXPECT_EQ(p.get_ordinate(), c.out) << c.in;
  }
  Point2D p(1, 2);
  // The shift comes before the scale: (1 + 0.25) * 2 = 2.5 and (2 - 1) * 0.5 = 0.5. The other
  // order would give 2.25 and 0. With false the result stays unrounded.
  p.shiftScale(Point2D(0.25, -1), Point2D(2, 0.5), false);
  EXPECT_EQ(p, Point2D(2.5, 0.5));
}

TEST(Point2D, TextForm) {
  EXPECT_EQ(Point2D(0.1, 2).toString(), "0.1 2");
  EXPECT_EQ(Point2D(1.0 / 3, -1e-7).toString(), "0.333333 -1e-07");
  std::ostringstream s;
  s.precision(12);  // the text form keeps the default format whatever the stream's
  s << Point2D(1.0 / 3, 0) << '|' << Point3D(1, 2.5, -3);
  EXPECT_EQ(s.str(), "0.333333 0|1 2.5 -3");
}

TEST(Point3D, Arithmetic) {
  const Point3D a(1, 2, 3), b(2, 4, 7);
  EXPECT_EQ(Point3D(Point2D(1, 2)).get_elevation(), 0);
  EXPECT_EQ(Point3D(Point2D(1, 2), 5).get_elevation(), 5);
  const Point3D d = b - a;
  EXPECT_EQ(d.get_elevation(), 4);
  // Converting to a planar point drops the elevation.
  EXPECT_EQ(Point2D(d), Point2D(1, 2));
  const Point3D m = a * 2;
  EXPECT_EQ(m.get_elevation(), 6);
  Point3D c(a);
  // (2, 4, 6) after the scaling, then (4, 8, 13) after adding b.
  c *= 2;
  c += b;
  EXPECT_EQ(c.get_elevation(), 13);
  EXPECT_EQ(Point2D(c), Point2D(4, 8));
  EXPECT_DOUBLE_EQ(a.distance(b), std::sqrt(1.0 + 4.0 + 16.0));
  EXPECT_DOUBLE_EQ(a.distance2D(b), std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(Point3D(2, 3, 6).length(), 7);
}

TEST(Vector2D, Normalize) {
  // Too short to be normalized: the vector comes back unchanged instead of being divided by a
  // length near zero.
  Vector2D tiny(1e-7, 0);
  EXPECT_EQ(tiny.normalize(), Point2D(1e-7, 0));
  EXPECT_EQ(tiny, Point2D(1e-7, 0));
  Vector2D v(3, 4);
  // normalize() works in place and also gives the result, so v itself becomes (0.6, 0.8).
  const Vector2D u = v.normalize();
  EXPECT_DOUBLE_EQ(u.get_abscissa(), 0.6);
  EXPECT_DOUBLE_EQ(u.get_ordinate(), 0.8);
  EXPECT_EQ(v, u);
  Vector2D w;
  w = Point2D(5, 6);
  EXPECT_EQ(w, Point2D(5, 6));
  EXPECT_EQ(Vector3D(Point3D(1, 2, 3)).get_elevation(), 3);
}

TEST(Line2D, ShortDirectionThrows) {
  // Lengths 0.0005 and 0.002 bracket the threshold: the first is refused and the second accepted.
  EXPECT_EQ(checkText([] { Line2D(Point2D(0, 0), Point2D(0.0005, 0)); }), "_norm > QX_EPSILON");
  EXPECT_EQ(checkText([] { Line2D(Point2D(0, 0), Point2D(0.002, 0)); }), "no throw");
  // The Vector2D overload takes its argument as a direction. Read as a second point it would give
  // (-5, -4.9995), long enough to pass.
  EXPECT_EQ(checkText([] { Line2D(Point2D(5, 5), Vector2D(0, 0.0005)); }), "_norm > QX_EPSILON");
  // A failed set has already taken the new origin and direction.
  Line2D l(Point2D(0, 0), Point2D(1, 0));
  // Unlike the two-point constructor, set() takes its second point as the direction itself and
  // does not subtract the origin.
  EXPECT_EQ(checkText([&] { l.set(Point2D(3, 3), Point2D(0, 1e-4)); }), "_norm > QX_EPSILON");
  EXPECT_EQ(l.getOrigin(), Point2D(3, 3));
  EXPECT_EQ(l.getDirection(), Point2D(0, 1e-4));
}

TEST(Line2D, ThroughTwoPointsOrAlongDirection) {
  const Line2D through(Point2D(1, 1), Point2D(4, 5));
  EXPECT_EQ(through.getOrigin(), Point2D(1, 1));
  // The difference of the two points, kept at its own length of 5 rather than normalized.
  EXPECT_EQ(through.getDirection(), Point2D(3, 4));
  const Line2D along(Point2D(1, 1), Vector2D(4, 5));
  EXPECT_EQ(along.getDirection(), Point2D(4, 5));
}

TEST(Line2D, DistanceAndIntersection) {
  const Line2D axis(Point2D(0, 0), Point2D(10, 0));
  EXPECT_DOUBLE_EQ(axis.distance(Point2D(0, 5)), 5);
  EXPECT_DOUBLE_EQ(axis.distance(Point2D(0, -5)), 5);
  EXPECT_DOUBLE_EQ(axis.distance(Point2D(7, 0)), 0);

  // A marker value, to show that a failed intersection leaves the output alone.
  Point2D out(-9, -9);
  // Opposite direction and different length still count as parallel.
  const Line2D parallel(Point2D(0, 3), Vector2D(-2, 0));
  EXPECT_FALSE(axis.intersect(parallel, out));
  EXPECT_EQ(out, Point2D(-9, -9));

  const Line2D x2(Point2D(2, 7), Vector2D(0, 1));
  ASSERT_TRUE(axis.intersect(x2, out));
  EXPECT_DOUBLE_EQ(out.get_abscissa(), 2);
  EXPECT_DOUBLE_EQ(out.get_ordinate(), 0);
  // Both operand orders are tried because one of the lines is vertical and has no finite slope.
  ASSERT_TRUE(x2.intersect(axis, out));
  EXPECT_DOUBLE_EQ(out.get_abscissa(), 2);
  EXPECT_DOUBLE_EQ(out.get_ordinate(), 0);

  const Line2D diag(Point2D(0, 1), Point2D(1, 2));                           // y = x + 1
  ASSERT_TRUE(diag.intersect(Line2D(Point2D(0, 3), Vector2D(1, -1)), out));  // y = 3 - x
  EXPECT_DOUBLE_EQ(out.get_abscissa(), 1);
  EXPECT_DOUBLE_EQ(out.get_ordinate(), 2);
}

TEST(ConvexPolyedra2D, VerticesAndBox) {
  ConvexPolyedra2D poly;
  EXPECT_FALSE(poly.contains(Point2D(0, 0)));
  // The first vertex sets the box on its own. A box starting from zeros would give a minimum of 0
  // here instead of 1 and 3.
  poly.addVertex(Point2D(1, 3));
  EXPECT_EQ(poly.getXmin(), 1);
  EXPECT_EQ(poly.getXmax(), 1);
  EXPECT_EQ(poly.getYmin(), 3);
  EXPECT_EQ(poly.getYmax(), 3);
  poly.addVertex(Point2D(-2, 5));
  poly.addVertex(Point2D(4, -1));
  poly.addVertex(Point2D(0, 0));
  EXPECT_EQ(poly.getVertexCount(), 4);
  EXPECT_EQ(poly.getVertex(1), Point2D(-2, 5));
  EXPECT_EQ(poly.getXmin(), -2);
  EXPECT_EQ(poly.getXmax(), 4);
  EXPECT_EQ(poly.getYmin(), -1);
  EXPECT_EQ(poly.getYmax(), 5);
  // Offsets run from 0 to 3. The fifth vertex is refused before the count or the box changes, so
  // the maximum x stays 4, not 9.
  EXPECT_EQ(checkText([&] { poly.addVertex(Point2D(9, 9)); }), "_offset <= 3");
  EXPECT_EQ(poly.getVertexCount(), 4);
  EXPECT_EQ(poly.getXmax(), 4);
}

TEST(ConvexPolyedra2D, Contains) {
  const ConvexPolyedra2D square(square2());
  // A diamond has falling and rising edges, and vertices at the ray's height.
  const ConvexPolyedra2D diamond({{0, -2}, {2, 0}, {0, 2}, {-2, 0}});
  struct Case {
    const ConvexPolyedra2D* poly;
    Point2D p;
    bool inside;
  };
  // Edges and corners count as inside. There is a small tolerance: 1e-7 above the top edge is
  // still in, 1e-6 below the bottom edge is out. Points such as (3, 0) and (-1, 2) lie on the
  // extension of an edge and must stay out. In the diamond |x| + |y| may reach 2, so (1, 1) is in
  // and (1.5, 1) is out.
  const Case cases[] = {
      {&square, {1, 1}, true},      {&square, {0, 1}, true},        {&square, {2, 2}, true},
      {&square, {0, 0}, true},      {&square, {1, 0}, true},        {&square, {1, 2}, true},
      {&square, {3, 1}, false},     {&square, {-1, 1}, false},      {&square, {1, 3}, false},
      {&square, {1, -1e-6}, false}, {&square, {1, 2 + 1e-7}, true}, {&square, {2.0001, 1}, false},
      {&square, {3, 0}, false},     {&square, {-1, 2}, false},      {&diamond, {0, 0}, true},
      {&diamond, {1, 1}, true},     {&diamond, {-1, -1}, true},     {&diamond, {1.5, 1}, false},
      {&diamond, {-3, 0}, false},   {&diamond, {3, 0}, false},      {&diamond, {0, 2}, true},
      {&diamond, {-1.9, 0}, true},  {&diamond, {0, -2.1}, false},   {&diamond, {0.5, -1}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.poly->contains(c.p), c.inside)
        << c.p << (c.poly == &square ? " square" : " diamond");
}

TEST(ConvexPolyedra2D, InnerNodesOfSquareRowByRow) {
  const ConvexPolyedra2D square(square2());
  // The old entry must disappear: the list is replaced, not extended.
  std::vector<Point2D> nodes{{42, 42}};
  square.getInnerNodes(nodes);
  // Rows go upwards and nodes within a row go rightwards, borders included. The comparison depends
  // on this order.
  const std::vector<Point2D> expected{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1},
                                      {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  EXPECT_EQ(nodes, expected);
}

TEST(ConvexPolyedra2D, InnerNodesOfSlantedQuadrilateral) {
  // A parallelogram leaning right: each row holds one run, starting further right.
  const ConvexPolyedra2D poly({{0.2, -0.3}, {2.2, -0.3}, {4.2, 2.5}, {2.2, 2.5}});
  std::vector<Point2D> nodes;
  poly.getInnerNodes(nodes);
  // The left edge is at about x = 0.41, 1.13 and 1.84 for y = 0, 1 and 2, and the right edge is 2
  // further, which leaves two nodes in each row.
  const std::vector<Point2D> expected{{1, 0}, {2, 0}, {2, 1}, {3, 1}, {2, 2}, {3, 2}};
  EXPECT_EQ(nodes, expected);
}

TEST(ConvexPolyedra2D, InnerNodesNoneOrRefused) {
  std::vector<Point2D> nodes{{1, 1}};
  // The box runs from x = 1 to 1.5: the scan does not start even though x = 1 lies in it.
  const ConvexPolyedra2D thin({{1.0, 0}, {1.5, 0}, {1.5, 3}, {1.0, 3}});
  thin.getInnerNodes(nodes);
  EXPECT_TRUE(nodes.empty());
  // Between the nodes.
  const ConvexPolyedra2D between({{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}});
  nodes.assign(1, Point2D(1, 1));
  between.getInnerNodes(nodes);
  EXPECT_TRUE(nodes.empty());
  // A slanted band whose box holds nodes that all lie outside it.
  const ConvexPolyedra2D sliver({{0.6, 0.1}, {0.8, 0.1}, {3.4, 2.9}, {3.2, 2.9}});
  sliver.getInnerNodes(nodes);
  EXPECT_TRUE(nodes.empty());

  // The scan demands exactly four vertices, although a polygon with fewer can be built.
  const ConvexPolyedra2D three({{0, 0}, {2, 0}, {2, 2}});
  nodes.assign(1, Point2D(1, 1));
  EXPECT_EQ(checkText([&] { three.getInnerNodes(nodes); }), "_offset == 4");
  EXPECT_TRUE(nodes.empty());  // emptied before the check
}

TEST(ConvexPolyedra2D, ShiftScaleRoundsVerticesNotBox) {
  ConvexPolyedra2D poly({{10.5, 20}, {16.25, 20}, {16.25, 27.5}, {10.5, 27.5}});
  // Shift, then scale: x = 16.25 gives 6.25 * 0.5 = 3.125. Vertices are then rounded while the box
  // keeps the unrounded values, so a vertex may lie slightly outside the box, as x = 0 does
  // against a minimum of 0.25.
  poly.shiftScale(Point2D(-10, -20), Point2D(0.5, 0.5));
  EXPECT_EQ(poly.getVertex(0), Point2D(0, 0));  // 0.25, 0
  EXPECT_EQ(poly.getVertex(1), Point2D(3, 0));  // 3.125
  EXPECT_EQ(poly.getVertex(2), Point2D(3, 4));  // 3.125, 3.75
  EXPECT_EQ(poly.getVertex(3), Point2D(0, 4));
  EXPECT_EQ(poly.getXmin(), 0.25);
  EXPECT_EQ(poly.getXmax(), 3.125);
  EXPECT_EQ(poly.getYmin(), 0);
  EXPECT_EQ(poly.getYmax(), 3.75);
}

TEST(ColorRGB, TextFormReadAndWrite) {
  EXPECT_EQ(ColorRGB(1, 0.5, 0).toString(), "1.00 0.50 0.00");
  EXPECT_EQ(ColorRGB(1, 1, 1).toString(), "1.00 1.00 1.00");
  // 0.125 is exact in binary, so the tie goes to the even digit and prints 0.12. Two decimals lose
  // information: 0.996 reads as 1.00.
  EXPECT_EQ(ColorRGB(0.125, 0.333, 0.996).toString(), "0.12 0.33 1.00");
  std::ostringstream s;
  s << ColorRGB(0.25, 0.75, 1);
  EXPECT_EQ(s.str(), "0.25 0.75 1.00");

  // Tabs, blanks and line breaks all separate components. The fourth number is left over for the
  // failing read below.
  std::istringstream in("0.1\t0.2\n 0.3 0.9");
  ColorRGB c;
  ASSERT_TRUE(static_cast<bool>(in >> c));
  EXPECT_EQ(c, ColorRGB(0.1, 0.2, 0.3));
  ColorRGB kept(0.5, 0.5, 0.5);
  EXPECT_FALSE(static_cast<bool>(in >> kept));  // only one real left
  // A read that runs out of numbers must not change part of the colour.
  EXPECT_EQ(kept, ColorRGB(0.5, 0.5, 0.5));

  const ScratchFolder scratch;
  const std::string path = scratch.file("color.txt");
  {
    OutDataFile out(path, true);
    out.writeColor(ColorRGB(1, 0.5, 0));
    out.writeColor(ColorRGB(0, 0, 0.25));
    // The enclosing block ends the writer's life before the file is read back.
    ASSERT_TRUE(out.commit());
  }
  EXPECT_EQ(readFile(path), "1.00 0.50 0.00\n0.00 0.00 0.25\n");
}
