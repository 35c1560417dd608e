#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/block/Domain.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/Surfaces.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"

using namespace testing_support;

namespace {

// A block whose messages, debug lines included, are captured.
struct Block : TestBlock {
  Block(double dx, double dy, int nx, int ny, double referenceElevation = 0.0,
        const Point2D& location = Point2D(), double rotation = 0.0)
      : TestBlock(dx, dy, nx, ny, referenceElevation, location, rotation) {
    tracer.setLevel(QX_LEVEL_DEBUG);
    tracer.setMessageCallback(captureMessage);
    clearCapturedMessages();
  }
};

// What a failed load must leave: every column's extent, units, profile and rates.
struct ColumnState {
  double bottom, top, upperLimit, rate, step, origin;
  std::vector<double> profile;
  std::vector<std::pair<int, int>> runs;
  bool operator==(const ColumnState& o) const {
    return bottom == o.bottom && top == o.top && upperLimit == o.upperLimit && rate == o.rate &&
           step == o.step && origin == o.origin && profile == o.profile && runs == o.runs;
  }
};

// Runs of one family bottom up, as (family, steps of 0.01 m).
std::vector<std::pair<int, int>> runs(const DepositionSet& c) {
  std::vector<std::pair<int, int>> r;
  for (const DepositionUnit& u : c.getUnits()) {
    const int f = u.facies().getFamily();
    if (!r.empty() && r.back().first == f) {
      r.back().second += u.thickness_count();
    } else {
      r.emplace_back(f, u.thickness_count());
    }
  }
  return r;
}

std::vector<ColumnState> state(const Domain& d) {
  std::vector<ColumnState> s;
  for (int j = 0; j < d.getNy(); ++j)
    for (int i = 0; i < d.getNx(); ++i) {
      const DepositionSet& c = d.at(i, j);
      s.push_back({c.getBottom(), c.getTop(), c.getUpperLimit(), d.getTectonicRate(i, j),
                   c.getErodibilityStep(), c.getErodibilityOrigin(), c.getErodibilityProfile(),
                   runs(c)});
    }
  return s;
}

// ---------------------------------------------------------------- erodibility map

constexpr double kMaxErod = 2e-7;  // the upper bound of EROD_COEF

// A 3 x 4 x 3 map of lag 10 and level step 2 over the left half of a 6 x 4 block at
// reference 100; its levels start at 98 (origin -2 in the block's relative elevations).
// Node (1,1) is undefined at level 1, (2,2) above the maximum and (2,3) negative at level 2.
struct HalfMap : ::testing::Test {
  HalfMap() {
    map.setGeometry3D(10, 10, 2, 3, 4, 3, 0, 0, 0, QX_UNDEF_REAL);
    map.setLocation(0, 0, 99);
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) map.setValue(i, j, k, raw(i, j, k));
    map.setValue(1, 1, 1, QX_UNDEF_REAL);
    map.setValue(2, 2, 2, 5e-7);
    map.setValue(2, 3, 2, -1e-9);
  }
  static double raw(int i, int j, int k) { return 1e-9 * (1 + i + 3 * j + 12 * k); }
  // The profile each column should take.
  std::vector<double> expected(int i, int j) const {
    if (i >= 4) return std::vector<double>(3, map.getMean());
    // Just outside the map: the first defined neighbour, which lies in column x = 2.
    if (i == 3) return expected(2, std::max(j - 1, 0));
    std::vector<double> p = {raw(i, j, 0), raw(i, j, 1), raw(i, j, 2)};
    if (i == 1 && j == 1) p[1] = raw(0, 0, 1);  // the first defined node of the 3 x 3 box
    if (i == 2 && j == 2) p[2] = kMaxErod;
    if (i == 2 && j == 3) p[2] = 0.0;
    return p;
  }
  Block block{10, 10, 6, 4, 100.0};
  GridReal map;
};

}  // namespace

TEST_F(HalfMap, ProfilesHolesClampsAndCappedMessages) {
  Domain& d = block.domain;
  ASSERT_TRUE(d.loadErodibilityMap(map));

  std::vector<std::string> coverage;
  for (int i = 3; i < 6 && coverage.size() < 10; ++i)
    for (int j = 0; j < 4 && coverage.size() < 10; ++j)
      coverage.push_back("Domain not fully covered by Imported Emap at : " + std::to_string(i) +
                         " " + std::to_string(j));
  coverage.push_back("...");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), coverage);

  // Eleven debug lines share one counter: the tenth is the last written, then "...".
  std::vector<std::string> debug = {
      "Erodibility map value 5e-07 at [2,2,2] is > to maximal value and has been set to 2e-07",
      "Erodibility map value -1e-09 at [2,3,2] is < to minimal value and has been set to 0",
      "Erodibility map value 5e-07 at [3,3,2] is > to maximal value and has been set to 2e-07"};
  for (int k = 0; k < 7; ++k)
    debug.push_back("Erodibility map value at [" + std::to_string(4 + k / 4) + "," +
                    std::to_string(k % 4) + ",0] is undefined and has been set to emap mean value");
  debug.push_back("...");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_DEBUG), debug);
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());

  double sum = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      SCOPED_TRACE(testing::Message() << "column " << i << "," << j);
      const DepositionSet& c = d.at(i, j);
      const std::vector<double> e = expected(i, j);
      ASSERT_EQ(c.getErodibilityProfile().size(), 3u);
      for (std::size_t l = 0; l < 3; ++l) EXPECT_DOUBLE_EQ(c.getErodibilityProfile()[l], e[l]);
      EXPECT_EQ(c.getErodibilityStep(), 2.0);
      EXPECT_EQ(c.getErodibilityOrigin(), -2.0);
      // Top 0 lies in level 1 of [-2, 4].
      EXPECT_EQ(c.getErodibilityIndex(), 1);
      for (double v : e) sum += v;
    }
  EXPECT_EQ(d.getMaxErodibility(), kMaxErod);
  EXPECT_NEAR(d.getMeanErodibility(), sum / 72, 1e-22);

  GridReal current;
  ASSERT_TRUE(d.getErodibilityMap(current));
  EXPECT_TRUE(current.isCompatible(d, true, false));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      double v = 0;
      ASSERT_TRUE(current.getValue(i, j, v));
      EXPECT_EQ(v, d.at(i, j).getErodibility());
      EXPECT_DOUBLE_EQ(v, expected(i, j)[1]);
    }
}

// A compatible flattening surface lowers each profile's origin by its relief there.
TEST_F(HalfMap, FlatteningMovesTheOrigins) {
  Domain& d = block.domain;
  block.flattening.setGeometry(d.getGridParams());
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) block.flattening.setValue(i, j, 1.0 + 0.5 * i);
  ASSERT_TRUE(d.loadErodibilityMap(map));
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      const DepositionSet& c = d.at(i, j);
      EXPECT_DOUBLE_EQ(c.getErodibilityOrigin(), -2.0 - 0.5 * i);
      // floor((0 - origin) / 2): level 1 up to column 3, level 2 from column 4.
      EXPECT_EQ(c.getErodibilityIndex(), i < 4 ? 1 : 2) << i << "," << j;
      EXPECT_DOUBLE_EQ(c.getErodibility(), expected(i, j)[i < 4 ? 1u : 2u]);
    }
}

// A flattening hole or a map without any value is refused before any column changes.
TEST_F(HalfMap, RefusedLoadsChangeNothing) {
  Domain& d = block.domain;
  d.setMaxErodibility(3e-8);
  d.setMeanErodibility(2e-8);
  const std::vector<ColumnState> before = state(d);

  block.flattening.setGeometry(d.getGridParams());
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j)
      if (i != 5 || j != 3) block.flattening.setValue(i, j, 1.0);
  clearCapturedMessages();
  EXPECT_FALSE(d.loadErodibilityMap(map));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            std::vector<std::string>{"Flattening surface not defined at [5,3]"});

  GridReal empty;
  empty.setGeometry3D(10, 10, 2, 3, 4, 3, 0, 0, 0, QX_UNDEF_REAL);
  clearCapturedMessages();
  EXPECT_FALSE(d.loadErodibilityMap(empty));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            std::vector<std::string>{"Erodibility map holds no defined value!"});

  EXPECT_TRUE(state(d) == before);
  EXPECT_EQ(d.getMaxErodibility(), 3e-8);
  EXPECT_EQ(d.getMeanErodibility(), 2e-8);
}

// With no neighbour defined, an undefined bottom level takes the nearest level above; a 2D
// map gives one value without depth dependence.
TEST(ErodibilityMap, BottomFromAboveAndFlatMaps) {
  Block block(10, 10, 1, 1, 0.0);
  GridReal column;
  column.setGeometry3D(10, 10, 1, 1, 1, 3, 0, 0, 0, QX_UNDEF_REAL);
  column.setValue(0, 0, 1, 5e-9);
  column.setValue(0, 0, 2, 6e-9);
  ASSERT_TRUE(block.domain.loadErodibilityMap(column));
  EXPECT_EQ(block.domain.at(0, 0).getErodibilityProfile(), (std::vector<double>{5e-9, 5e-9, 6e-9}));

  GridReal flat(10, 10, 1, 1, 0, 0, 4e-8);
  ASSERT_TRUE(block.domain.loadErodibilityMap(flat));
  const DepositionSet& c = block.domain.at(0, 0);
  EXPECT_EQ(c.getErodibilityProfile(), std::vector<double>{4e-8});
  EXPECT_EQ(c.getErodibilityStep(), QX_UNDEF_REAL);
  EXPECT_EQ(c.getErodibility(), 4e-8);
  EXPECT_EQ(block.domain.getMeanErodibility(), 4e-8);
}

// ---------------------------------------------------------------- topography

namespace {

// A 4 x 4 block of 5 m of overbank; columns of x index 0 and 3 under 2 m and 1 m of water.
// The imported surface stands at 6, 8, 3 and 10 over the four x indices.
void layOverbank(Block& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      DepositionSet& c = b.domain.at(i, j);
      c.deposit(5, Facies(QX_FACIES_OB), 1, b.massBalance);
      c.setWaterDepth(i == 0 ? 2 : i == 3 ? 1 : 0);
    }
}

struct Topography : ::testing::Test {
  Topography() {
    layOverbank(block);
    surface.setGeometry(block.domain.getGridParams());
    const double heights[4] = {6, 8, 3, 10};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) surface.setValue(i, j, heights[i]);
    clearCapturedMessages();
  }
  Block block{10, 10, 4, 4};
  GridReal surface;
};

// 8 x 8 nodes of value 7 around the block from (-20, -20), undefined over the 5 x 5 nodes
// around block node (0, 0): no search reaches a value there.
GridReal surfaceWithHole() {
  GridReal g(10, 10, 8, 8, 0, 0, 7.0);
  g.setLocation(-20, -20, 0);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) g.setValue(i, j, QX_UNDEF_REAL);
  return g;
}

struct ModeCase {
  int mode;
  // Bottom, top and runs per x index.
  double bottom[4];
  double top[4];
  std::vector<std::pair<int, int>> runs[4];
};

}  // namespace

TEST_F(Topography, ModesOneToFour) {
  const int OB = QX_FACIES_OB;
  const int PB = QX_FACIES_PB;
  const std::vector<ModeCase> cases = {
      // The water surface, not the sediment top, is brought to the surface.
      {1,
       {0, 0, 0, 0},
       {4, 8, 3, 9},
       {{{OB, 400}}, {{OB, 500}, {PB, 300}}, {{OB, 300}}, {{OB, 500}, {PB, 400}}}},
      {2,
       {0, 0, 0, 0},
       {5, 8, 5, 9},
       {{{OB, 500}}, {{OB, 500}, {PB, 300}}, {{OB, 500}}, {{OB, 500}, {PB, 400}}}},
      {3, {0, 0, 0, 0}, {4, 5, 3, 5}, {{{OB, 400}}, {{OB, 500}}, {{OB, 300}}, {{OB, 500}}}},
      // Above a top the column empties and both ends meet at the surface.
      {4, {6, 8, 3, 10}, {6, 8, 5, 10}, {{}, {}, {{OB, 200}}, {}}},
  };
  for (const ModeCase& m : cases) {
    SCOPED_TRACE(m.mode);
    Block b(10, 10, 4, 4);
    layOverbank(b);
    ASSERT_TRUE(b.domain.replaceTopography(surface, m.mode, 3, PB));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const DepositionSet& c = b.domain.at(i, j);
        EXPECT_NEAR(c.getBottom(), m.bottom[i], 1e-9) << i << "," << j;
        EXPECT_NEAR(c.getTop(), m.top[i], 1e-9) << i << "," << j;
        EXPECT_EQ(runs(c), m.runs[i]) << i << "," << j;
      }
  }
}

TEST_F(Topography, SurfaceBelowEveryBottomTrimsNothing) {
  const std::vector<ColumnState> before = state(block.domain);
  GridReal low(block.domain.getGridParams());
  low.fill(-1);
  ASSERT_TRUE(block.domain.replaceTopography(low, 4, 3, QX_FACIES_PB));
  EXPECT_TRUE(state(block.domain) == before);
}

TEST_F(Topography, RefusalsChangeNoColumn) {
  const std::vector<ColumnState> before = state(block.domain);
  const GridReal hole = surfaceWithHole();
  struct Refusal {
    const GridReal* surface;
    int mode;
    std::string error;
  };
  const std::vector<Refusal> refusals = {
      {&surface, 0, "SURF_EXCD mode not supported to replace topography!"},
      {&surface, 7, "Unknown mode (7) to replace topography!"},
      {&hole, 1, "Cannot migrate input topography!"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.error);
    clearCapturedMessages();
    EXPECT_FALSE(block.domain.replaceTopography(*r.surface, r.mode, 3, QX_FACIES_PB));
    const std::vector<std::string> errors = capturedTextsAt(QX_LEVEL_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), r.error);
    EXPECT_TRUE(state(block.domain) == before);
  }
  // The hole is reported by the resampling, then by the migration.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (std::vector<std::string>{"At location {0 0} the grid value is not defined!",
                                      "Error while migrating topography",
                                      "Cannot migrate input topography!"}));
}

TEST_F(Topography, ReplaceFaciesKeepsHeights) {
  ASSERT_TRUE(block.domain.replaceFacies(QX_FACIES_LV));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const DepositionSet& c = block.domain.at(i, j);
      EXPECT_EQ(runs(c), (std::vector<std::pair<int, int>>{{QX_FACIES_LV, 500}}));
      EXPECT_DOUBLE_EQ(c.getTop(), 5);
    }
}

// ---------------------------------------------------------------- tectonics

TEST(TectonicMap, UndefinedPatchIsRefusedAndChangesNothing) {
  Block block(10, 10, 4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) block.domain.setTectonicRate(i, j, 0.25);
  const std::vector<ColumnState> before = state(block.domain);
  EXPECT_FALSE(block.domain.loadTectonicMap(surfaceWithHole()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            std::vector<std::string>{"At location iX=0,iY=0 the tectonic value is not defined!"});
  EXPECT_TRUE(state(block.domain) == before);

  // A grid far from the block covers none of its nodes.
  GridReal far(10, 10, 4, 4, 0, 0, 1.0);
  far.setLocation(1e6, 1e6, 0);
  clearCapturedMessages();
  EXPECT_FALSE(block.domain.loadTectonicMap(far));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING).front(),
            "Domain not fully covered by Imported Tectonic Map at : -100000 -100000");
  EXPECT_TRUE(state(block.domain) == before);
}

// A rotated, offset block read from an axis-aligned map of 1 m lag whose value is a plane in
// world coordinates: each rate is the plane at the column's world point, within half a lag.
TEST(TectonicMap, RotatedBlockReadsThroughWorldCoordinates) {
  Block block(10, 20, 5, 3, 0.0, Point2D(1000, 2000), 30.0);
  GridReal map(1, 1, 120, 120, 0, 0, 0.0);
  map.setLocation(940, 1990, 0);
  const auto plane = [](double x, double y) { return 1e-3 * (x - 900) + 2e-3 * (y - 1900); };
  for (int i = 0; i < 120; ++i)
    for (int j = 0; j < 120; ++j) map.setValue(i, j, plane(940 + i, 1990 + j));
  ASSERT_TRUE(block.domain.loadTectonicMap(map));
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_WARNING).empty());
  GridReal rates;
  ASSERT_TRUE(block.domain.getTectonicMap(rates));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) {
      const Point2D w = block.domain.cellToWorld(i, j);
      EXPECT_NEAR(block.domain.getTectonicRate(i, j), plane(w.get_abscissa(), w.get_ordinate()),
                  1.5e-3);
      double v = 0;
      ASSERT_TRUE(rates.getValue(i, j, v));
      EXPECT_EQ(v, block.domain.getTectonicRate(i, j));
    }
}

// ---------------------------------------------------------------- upper limit

// A surface at 50 over a block of reference 10 flattened by x: relative limits 40 - x index
// go to the columns, and come back absolute.
TEST(UpperLimit, LoadedRelativeGivenBackAbsolute) {
  Block block(10, 10, 3, 2, 10.0);
  Domain& d = block.domain;
  GridReal none;
  ASSERT_TRUE(d.getUpperLimit(none));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      double v = 0;
      ASSERT_TRUE(none.getValue(i, j, v));
      EXPECT_EQ(v, QX_UNDEF_REAL);
    }

  block.flattening.setGeometry(d.getGridParams());
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) block.flattening.setValue(i, j, 2.0 + i);
  ASSERT_TRUE(d.applyFlattening());
  GridReal surface(d.getGridParams());
  surface.fill(50);
  ASSERT_TRUE(d.loadUpperLimit(surface));
  GridReal limits;
  ASSERT_TRUE(d.getUpperLimit(limits));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      EXPECT_DOUBLE_EQ(d.at(i, j).getUpperLimit(), 40.0 - i);
      double v = 0;
      ASSERT_TRUE(limits.getValue(i, j, v));
      EXPECT_DOUBLE_EQ(v, 50);
    }

  const std::vector<ColumnState> before = state(d);
  clearCapturedMessages();
  EXPECT_FALSE(d.loadUpperLimit(surfaceWithHole()));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR).back(), "Cannot migrate input upper limit topography!");
  EXPECT_TRUE(state(d) == before);
}

TEST(UpperLimit, ProgressCountsColumnsBelowTheirLimit) {
  Block block(1, 1, 100, 100);
  Domain& d = block.domain;
  std::size_t defined = 7;
  EXPECT_EQ(d.getUpperLimitProgress(&defined), 0);
  EXPECT_EQ(defined, 0u);
  // At or below the water surface does not count, but holds a limit.
  d.at(0, 0).setWaterDepth(1);
  d.at(0, 0).setUpperLimit(1);
  d.at(1, 0).setUpperLimit(-1);
  EXPECT_EQ(d.getUpperLimitProgress(&defined), 0);
  EXPECT_EQ(defined, 2u);
  d.at(7, 9).setUpperLimit(0.5);
  EXPECT_EQ(d.getUpperLimitProgress(), 1);
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 25; ++j) d.at(i, j).setUpperLimit(3);
  EXPECT_EQ(d.getUpperLimitProgress(), 25);
  d.at(7, 99).setUpperLimit(3);
  EXPECT_EQ(d.getUpperLimitProgress(), 25);  // 25.01 truncated
}

// A map far from the block covers none of its nodes: every column takes the map's mean,
// with ten warnings and ten debug lines, each kind then cut short by "...".
TEST(ErodibilityMap, MapCoveringNoNodeGivesItsMean) {
  Block block(10, 10, 4, 4);
  GridReal far(10, 10, 3, 3, 0, 0, 3e-8);
  far.setValue(1, 1, 6e-8);
  far.setLocation(1e6, 1e6, 0);
  ASSERT_TRUE(block.domain.loadErodibilityMap(far));
  const std::vector<std::string> warnings = capturedTextsAt(QX_LEVEL_WARNING);
  ASSERT_EQ(warnings.size(), 11u);
  EXPECT_EQ(warnings.front(), "Domain not fully covered by Imported Emap at : -100000 -100000");
  EXPECT_EQ(warnings.back(), "...");
  const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
  ASSERT_EQ(debug.size(), 11u);
  EXPECT_EQ(debug.back(), "...");
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_DOUBLE_EQ(block.domain.at(i, j).getErodibility(), far.getMean());
  EXPECT_DOUBLE_EQ(block.domain.getMeanErodibility(), far.getMean());
}
