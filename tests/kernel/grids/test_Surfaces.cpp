/*
 * Checks how surfaces and erodibility maps are built from a grid geometry, shifted by the relief
 * of another surface and normalised by their mean. makeTopo and valuesOf list the nodes in the
 * same order, x fastest, so a small grid can be filled, changed and compared as a plain vector.
 * Refused shifts between 2D grids are checked twice: by the last error text and by the node
 * values, which must be those from before the call. Expected numbers can be worked by hand, with
 * undefined nodes among the inputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/grids/GridFormat.h"
#include "kernel/grids/Surfaces.h"
#include "support/GridTestSupport.h"
#include "support/TestSupport.h"

using testing_support::dataPath;
using testing_support::ScratchFolder;
using testing_support::writeFile;

using gridtest::valueAt;

namespace {

// 2 by 2 nodes with the values in the order (0, 0), (1, 0), (0, 1), (1, 1).
Topo makeTopo(const std::vector<double>& values) {
  Topo t(10, 10, 2, 2, 0, 0, QX_UNDEF_REAL);
  t.setLocation(100, 200, 0);
  t.setRotation(20);
  // n % 2 is the x index and n / 2 the y index, so n = 2 lands on (0, 1). The list must hold at
  // least four values.
  for (int n = 0; n < 4; ++n) t.setValue(n % 2, n / 2, values[static_cast<std::size_t>(n)]);
  return t;
}

// Reads j in the outer loop and i in the inner one, the order makeTopo fills, so the result
// compares directly with the list a grid was made from. Only for 2D grids: no layer index is
// passed.
std::vector<double> valuesOf(const GridReal& g) {
  std::vector<double> out;
  for (int j = 0; j < g.getNy(); ++j)
    for (int i = 0; i < g.getNx(); ++i) out.push_back(valueAt(g, i, j));
  return out;
}

}  // namespace

TEST(Surfaces, ConstructionFromAGeometryMakesTopographiesAndTectonicMaps2D) {
  GridParams block;
  block.setGeometry3D(10, 20, 5, 4, 3, 5, 1, 2, 3);
  block.setLocation(100, 200, 50);
  block.setRotation(30);

  Topo topo(block);
  TectoMap tecto(block);
  // The casts give both pointers one type, without which the braced list has no common element
  // type to loop over.
  for (const GridReal* g :
       {static_cast<const GridReal*>(&topo), static_cast<const GridReal*>(&tecto)}) {
    EXPECT_FALSE(g->is3D());
    EXPECT_EQ(g->getNx(), 4);
    EXPECT_EQ(g->getNy(), 3);
    EXPECT_EQ(g->getNz(), 1);
    EXPECT_EQ(g->getDz(), QX_UNDEF_REAL);
    EXPECT_EQ(g->getOz(), 0);
    EXPECT_EQ(g->getLocation().get_elevation(), 0);
    EXPECT_EQ(g->getLocation().get_abscissa(), 100);
    EXPECT_EQ(g->getRotation(), 30);
    std::vector<double> values;
    ASSERT_TRUE(g->getValues(values));
    // One layer of 4 x 3 nodes is left from the 4 x 3 x 5 block.
    EXPECT_EQ(values, std::vector<double>(12, QX_UNDEF_REAL));
  }

  EMap emap(block);
  EXPECT_TRUE(emap.is3D());
  EXPECT_EQ(emap.getNz(), 5);
  EXPECT_EQ(emap.getLocation().get_elevation(), 50);
  std::vector<double> values;
  ASSERT_TRUE(emap.getValues(values));
  // An EMap keeps the third dimension: 4 x 3 x 5 = 60 nodes.
  EXPECT_EQ(values, std::vector<double>(60, QX_UNDEF_REAL));

  CenterlineDisc disc;
  EXPECT_FALSE(disc.hasValues());
}

TEST(Surfaces, ShiftDownTakesOffTheReliefAndShiftUpRestoresIt) {
  Topo t = makeTopo({500, 500, 500, 500});
  const Topo o = makeTopo({100, 130, 100, 160});
  ASSERT_TRUE(t.shift_down(o)) << t.getLastError();
  // Each node loses the height of the relief above its own minimum, 100 here: 500 - (130 - 100) =
  // 470 and 500 - (160 - 100) = 440. Nodes where the relief is at its minimum stay put.
  EXPECT_EQ(valuesOf(t), (std::vector<double>{500, 470, 500, 440}));
  ASSERT_TRUE(t.shift_up(o));
  EXPECT_EQ(valuesOf(t), (std::vector<double>{500, 500, 500, 500}));
  // A second shift up is not a restoration: it adds the relief to a flat surface, 500 + 30 = 530
  // and 500 + 60 = 560.
  ASSERT_TRUE(t.shift_up(o));
  EXPECT_EQ(valuesOf(t), (std::vector<double>{500, 530, 500, 560}));

  // Down then up gives back every node, on a larger topography with an uneven relief.
  Topo big(25, 25, 40, 30, 0, 0, QX_UNDEF_REAL);
  Topo relief(25, 25, 40, 30, 0, 0, QX_UNDEF_REAL);
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 30; ++j) {
      // Both grids hold multiples of 1/8, which doubles represent exactly, so the round trip can
      // be compared without a tolerance. The relief runs from -50, its minimum at (0, 0), to at
      // most -48.
      big.setValue(i, j, 1000 - 0.25 * i * j);
      relief.setValue(i, j, -50 + 0.125 * ((i * 7 + j * 13) % 17));
    }
  const std::vector<double> before = valuesOf(big);
  ASSERT_TRUE(big.shift_down(relief));
  // Without this check, two shifts that did nothing would pass the round trip too.
  EXPECT_NE(valuesOf(big), before);
  ASSERT_TRUE(big.shift_up(relief));
  EXPECT_EQ(valuesOf(big), before);
}

TEST(Surfaces, ShiftsRefuseOtherGeometriesUndefinedNodesAnd3D) {
  const Topo o = makeTopo({100, 130, 100, 160});
  Topo rotated = makeTopo({100, 130, 100, 160});
  rotated.setRotation(21);
  Topo moved = makeTopo({100, 130, 100, 160});
  moved.setLocation(101, 200, 0);
  GridParams geometry(o);
  const Topo empty(geometry);  // every node undefined: no minimum
  const Topo holed = makeTopo({100, QX_UNDEF_REAL, 100, 160});
  const Topo otherValues = makeTopo({1, 2, 3, 4});

  struct Case {
    const char* name;
    const Topo* other;
    std::vector<double> start;
    std::string error;  // without the prefix; empty: accepted
  };
  const std::vector<Case> cases = {
      {"rotation", &rotated, {500, 500, 500, 500}, "Topo grids are not compatible"},
      {"location x", &moved, {500, 500, 500, 500}, "Topo grids are not compatible"},
      {"values only", &otherValues, {500, 500, 500, 500}, ""},
      {"no minimum",
       &empty,
       {500, 500, 500, 500},
       "Cannot get minimum value from the given topography"},
      {"undefined in t", &o, {500, QX_UNDEF_REAL, 500, 500}, "Cannot get value at [1,0]"},
      {"undefined in o", &holed, {500, 500, 500, 500}, "Cannot get value at [1,0]"},
  };
  for (const Case& c : cases) {
    for (bool down : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (down ? " down" : " up"));
      // A fresh target for each direction, since an accepted shift changes its nodes.
      Topo t = makeTopo(c.start);
      const bool ok = down ? t.shift_down(*c.other) : t.shift_up(*c.other);
      EXPECT_EQ(ok, c.error.empty());
      if (c.error.empty()) continue;
      EXPECT_EQ(t.getLastError(), (down ? "Topo::shift_down: " : "Topo::shift_up: ") + c.error);
      // A refused shift changes no node, not even those before the undefined one.
      EXPECT_EQ(valuesOf(t), c.start);
    }
  }

  Topo block = makeTopo({500, 500, 500, 500});
  // Makes the target 3D with every node defined, so the refusal comes from the dimension and not
  // from a missing value.
  block.setGeometry3D(10, 10, 5, 2, 2, 3, 0, 0, 0, 500);
  Topo flat = makeTopo({100, 130, 100, 160});
  EXPECT_FALSE(block.shift_down(flat));
  EXPECT_EQ(block.getLastError(), "Topo::shift_down: This method is not available for 3D grids");
  EXPECT_FALSE(block.shift_up(flat));
  EXPECT_EQ(block.getLastError(), "Topo::shift_up: This method is not available for 3D grids");
}

TEST(Surfaces, ErodibilityNormalisationByTheShiftedMean) {
  EMap e;
  e.setGeometry2D(1, 1, 3, 1, 0, 0, QX_UNDEF_REAL);
  e.setValue(0, 0, 2);
  e.setValue(1, 0, 3);
  // The undefined third node stays out of the mean: (2 + 3) / 2 - 1 = 1.5.
  EXPECT_EQ(e.getShiftedMean(1), 1.5);
  EXPECT_EQ(e.getLastError(), "");
  ASSERT_TRUE(e.normalize(2, 1));
  EXPECT_DOUBLE_EQ(valueAt(e, 0, 0), 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(valueAt(e, 1, 0), 8.0 / 3.0);
  // normalizeValue(2, 1, 1.5, 3) is 2 x (3 - 1) / 1.5 = 8/3. The exact comparison holds the grid
  // method to the same arithmetic as the static one.
  EXPECT_EQ(valueAt(e, 1, 0), EMap::normalizeValue(2, 1, 1.5, 3));
  EXPECT_EQ(valueAt(e, 2, 0), QX_UNDEF_REAL);
  EXPECT_DOUBLE_EQ(EMap::normalizeValue(2, 1, 1.5, 3), 8.0 / 3.0);

  // A null or negative shifted mean is replaced by 1, with the reason kept.
  struct Case {
    double a, b, offset, mean;
  };
  const std::vector<Case> cases = {
      {4, 4, 4, 0}, {1, 3, 4, -2}, {4, 4.0000005, 4, 2.5e-7}, {4, 4.00001, 4, 5e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mean);
    EMap m;
    m.setGeometry2D(1, 1, 2, 1, 0, 0, QX_UNDEF_REAL);
    m.setValue(0, 0, c.a);
    m.setValue(1, 0, c.b);
    // The comparison is signed, so -2 counts as null like 0 does. The last two rows bracket the
    // threshold: 2.5e-7 is replaced, 5e-6 is kept.
    const bool isNull = c.mean < 1e-6;
    EXPECT_NEAR(m.getShiftedMean(c.offset), isNull ? 1 : c.mean, 1e-12);
    EXPECT_EQ(m.getLastError(),
              isNull ? "File EMap shifted mean is null and has been set to 1." : "");
    ASSERT_TRUE(m.normalize(3, c.offset));
    // With the mean replaced by 1 the values are still shifted and scaled: for {1, 3} and offset 4
    // they become 3 x (1 - 4) = -9 and -3.
    const double scale = isNull ? 3.0 : 3.0 / c.mean;
    EXPECT_NEAR(valueAt(m, 0, 0), scale * (c.a - c.offset), 1e-9);
    EXPECT_NEAR(valueAt(m, 1, 0), scale * (c.b - c.offset), 1e-9);
  }

  // A map without any geometry set has nothing to average and takes the same fallback.
  EMap none;
  EXPECT_EQ(none.getShiftedMean(0), 1);
  EXPECT_EQ(none.getLastError(), "File EMap shifted mean is null and has been set to 1.");
}

TEST(Surfaces, ErodibilityNormalisationOfA3DMapAndOfAFile) {
  GridParams geometry;
  geometry.setGeometry3D(1, 1, 1, 2, 1, 2, 0, 0, 0);
  EMap e(geometry);
  e.setValue(0, 0, 0, 1);
  e.setValue(1, 0, 0, 2);
  e.setValue(0, 0, 1, 3);
  ASSERT_TRUE(e.normalize(1, 0));  // mean 2 over the three defined nodes
  // The mean is taken over both layers together; the lower layer's own mean of 1.5 would give 2/3
  // here.
  EXPECT_EQ(valueAt(e, 0, 0, 0), 0.5);
  EXPECT_EQ(valueAt(e, 1, 0, 0), 1);
  EXPECT_EQ(valueAt(e, 0, 0, 1), 1.5);
  EXPECT_EQ(valueAt(e, 1, 0, 1), QX_UNDEF_REAL);

  ScratchFolder dir;
  EMap fromFile;
  // Filled with 9 so that a failed read can be seen to leave the nodes alone.
  fromFile.setGeometry2D(1, 1, 3, 1, 0, 0, 9);
  EXPECT_FALSE(fromFile.readAndNormalize(dir.file("missing.tgx"), 2, 1));
  EXPECT_EQ(valuesOf(fromFile), (std::vector<double>{9, 9, 9}));

  // The file holds bare numbers, so they go into the 3 x 1 geometry set above.
  writeFile(dir.file("values.txt"), "2 3 4\n");
  ASSERT_TRUE(fromFile.readAndNormalize(dir.file("values.txt"), 2, 1)) << fromFile.getLastError();
  EXPECT_EQ(valuesOf(fromFile), (std::vector<double>{1, 2, 3}));  // shifted mean 2

  EMap tgx;
  ASSERT_TRUE(tgx.readAndNormalize(dataPath("grid/rotated_xyz.tgx"), 1, 0));
  EXPECT_EQ(tgx.getNx(), 3);
  EXPECT_EQ(valueAt(tgx, 0, 1), QX_UNDEF_REAL);
}
