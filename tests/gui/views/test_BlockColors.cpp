// The colour codings of the block: the two ramps, the colour of an aerial cell with the
// upper-limit lightening, the colour of a well by its status and the rectangles of a section
// column and of a well column.
#include <gtest/gtest.h>

#include <vector>

#include "gui/views/BlockColors.h"
#include "kernel/block/DepositionSet.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/FaciesColorMap.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/wells/WellPoint.h"
#include "support/TestWell.h"

namespace {

using ondal::CellColoring;
using ondal::ColumnRect;

void expectColor(const ColorRGB& c, double r, double g, double b, const char* what) {
  EXPECT_NEAR(c.red(), r, 1e-12) << what;
  EXPECT_NEAR(c.green(), g, 1e-12) << what;
  EXPECT_NEAR(c.blue(), b, 1e-12) << what;
}

TEST(BlockColors, ErodibilityRamp) {
  struct Case {
    double x, r, g;
    const char* what;
  };
  const Case cases[] = {
      {-1e-9, 0.2, 0.2, "negative"},
      {0.0, 0.2, 0.2, "zero"},
      {1e-30, 1.0, 0.0, "just above 0"},
      {2.5e-9, 0.875, 0.25, "inside the first segment"},
      {5e-9, 0.75, 0.5, "5e-9"},
      {2e-8, 1.0, 1.0, "2e-8"},
      {3e-8, 0.5, 1.0, "inside the third"},
      {4e-8, 0.0, 1.0, "4e-8"},
      {2e-7, 0.25, 0.5, "2e-7"},
      {2.0000001e-7, 0.8, 0.8, "above 2e-7"},
  };
  for (const Case& c : cases) {
    const double b = (c.x <= 0 || c.x > 2e-7) ? c.r : 0.0;
    expectColor(ondal::erodibilityRamp(c.x), c.r, c.g, b, c.what);
  }
}

TEST(BlockColors, TopographyRamp) {
  struct Case {
    double v, r, g, b;
    const char* what;
  };
  // Range [0, 40]: knots at 0, 10, 20, 30, 40.
  const Case cases[] = {
      {-1.0, 0.2, 0.2, 0.2, "below the minimum"},
      {0.0, 0.2, 0.2, 0.2, "at the minimum"},
      {10.0, 0.17, 0.83, 0.44, "knot 1 ends the first segment"},
      {5.0, 0.18, 0.51, 0.5, "middle of the first segment"},
      {20.0, 0.97, 0.99, 0.59, "knot 2"},
      {30.0, 0.5, 0.37, 0.34, "knot 3"},
      {35.0, 0.72, 0.655, 0.64, "middle of the last segment"},
      {40.0, 0.94, 0.94, 0.94, "the maximum"},
      {40.5, 0.8, 0.2, 0.8, "above the maximum"},
  };
  for (const Case& c : cases) expectColor(ondal::topographyRamp(c.v, 0, 40), c.r, c.g, c.b, c.what);
}

// A column of 1 m of channel lag (age 2) under 2 m of point bar (age 5), from 10 m.
DepositionSet column(MassBalance& mb) {
  DepositionSet set;
  set.deposit(1.0, Facies(QX_FACIES_CL, 3), 2, mb);
  set.deposit(2.0, Facies(QX_FACIES_PB, 9), 5, mb);
  return set;
}

TEST(BlockColors, AerialCellShowsTheUnitOfTheSelection) {
  MassBalance mb;
  const DepositionSet set = column(mb);
  FaciesColorMap colors;
  CellColoring coloring;
  EXPECT_EQ(ondal::aerialCellColor(set, 0, 0, colors, coloring),
            colors.getFamilyColor(QX_FACIES_PB));
  coloring.coding = 1;
  EXPECT_EQ(ondal::aerialCellColor(set, 0, 0, colors, coloring), colors.getGrainColor(9));
  // With no iteration the age coding is its base colour.
  coloring.coding = 4;
  expectColor(ondal::aerialCellColor(set, 0, 0, colors, coloring), 0.31, 0.78, 0.73, "age");

  // The Z cut at 0.5 m of a cell (absolute bottom 0) is in the channel lag, the Z slice at
  // 2.5 m in the point bar and wins over the cut; above the column: undefined.
  Topo cut(1, 1, 2, 1, 0, 0, 0.5);
  coloring.coding = 0;
  coloring.zCut = &cut;
  EXPECT_EQ(ondal::aerialCellColor(set, 1, 0, colors, coloring),
            colors.getFamilyColor(QX_FACIES_CL));
  coloring.zSlice = true;
  coloring.zSliceElevation = 2.5;
  EXPECT_EQ(ondal::aerialCellColor(set, 1, 0, colors, coloring),
            colors.getFamilyColor(QX_FACIES_PB));
  coloring.zSliceElevation = 3.5;
  EXPECT_EQ(ondal::aerialCellColor(set, 1, 0, colors, coloring), colors.getFamilyColor(0));

  // The cut is relative to the column, as in the sections: with a reference elevation of
  // 100 m the cut at 0.5 is still in the channel lag.
  DepositionSet raised = set;
  raised.setReferenceElevation(100);
  coloring.zSlice = false;
  EXPECT_EQ(ondal::aerialCellColor(raised, 1, 0, colors, coloring),
            colors.getFamilyColor(QX_FACIES_CL));

  DepositionSet erodible = set;
  erodible.setErodibilityProfile({5e-9}, 1e30, 0);
  coloring = CellColoring();
  coloring.erodibility = true;
  expectColor(ondal::aerialCellColor(erodible, 0, 0, colors, coloring), 0.75, 0.5, 0,
              "the column's erodibility");
  coloring = CellColoring();
  coloring.topography = true;
  coloring.topographyMin = -1;
  coloring.topographyMax = 3;
  expectColor(ondal::aerialCellColor(set, 0, 0, colors, coloring), 0.94, 0.94, 0.94,
              "a top of 3 on the maximum");
}

TEST(BlockColors, UpperLimitLightensOnlyAboveTheLimit) {
  MassBalance mb;
  DepositionSet set = column(mb);
  FaciesColorMap colors;
  CellColoring coloring;
  const ColorRGB base = colors.getFamilyColor(QX_FACIES_PB);
  set.setUpperLimit(2.0);
  // Not shown (the canvas passes false as well when ZUL_TYPE is 0).
  EXPECT_EQ(ondal::aerialCellColor(set, 0, 0, colors, coloring), base);
  coloring.upperLimit = true;
  const ColorRGB light = ondal::aerialCellColor(set, 0, 0, colors, coloring);
  expectColor(light, base.red() + 0.7 * (1 - base.red()), base.green() + 0.7 * (1 - base.green()),
              base.blue() + 0.7 * (1 - base.blue()), "lightened");
  set.setUpperLimit(3.5);
  EXPECT_EQ(ondal::aerialCellColor(set, 0, 0, colors, coloring), base);
  set.setUpperLimit(1e30);
  EXPECT_EQ(ondal::aerialCellColor(set, 0, 0, colors, coloring), base) << "no upper limit";
}

TEST(BlockColors, WellColorByStatus) {
  Tracer tracer;
  Parameters params(&tracer);
  TestWell well(&params, &tracer);
  well.setBricks(0, {{Facies(QX_FACIES_PB), 2, 0}});
  ColorRGB c(0.3, 0.3, 0.3);
  ASSERT_TRUE(ondal::wellStatusColor(well, true, c));
  expectColor(c, 0, 0, 0, "unlinked label");
  ASSERT_TRUE(ondal::wellStatusColor(well, false, c));
  expectColor(c, 0.5, 0.5, 0.5, "unlinked link");

  WellPoint point;
  well.linkChannelPoint(&point);
  struct Case {
    int kind;
    bool label;
    double r, g, b;
  };
  const Case cases[] = {{2, true, 1, 0, 0},  {2, false, 1, 0, 0}, {1, true, 0, 0.4, 0.9},
                        {1, false, 0, 1, 1}, {0, true, 0, 0, 0},  {0, false, 0.5, 0.5, 0.5}};
  for (const Case& k : cases) {
    point.setWellKind(k.kind);
    ASSERT_TRUE(ondal::wellStatusColor(well, k.label, c));
    expectColor(c, k.r, k.g, k.b, k.label ? "label" : "link");
  }
  point.setWellKind(3);
  c.set(0.1, 0.2, 0.3);
  EXPECT_FALSE(ondal::wellStatusColor(well, false, c)) << "an unknown kind";
  expectColor(c, 0.1, 0.2, 0.3, "unchanged");
  well.linkChannelPoint(nullptr);

  // Completely honoured: the active brick past the last one.
  TestWell honoured(&params, &tracer);
  testing_support::makeHistoryWell(honoured, "W", testing_support::historySettings(),
                                   {{Facies(QX_FACIES_PB), 2, 0}});
  honoured.moveActiveLevel(5.0);
  ASSERT_EQ(honoured.getActiveBrick(), honoured.size());
  ASSERT_TRUE(ondal::wellStatusColor(honoured, true, c));
  expectColor(c, 1, 0, 1, "honoured label");
  ASSERT_TRUE(ondal::wellStatusColor(honoured, false, c));
  expectColor(c, 0.5, 0.5, 0.5, "honoured link");
}

TEST(BlockColors, SectionColumnRects) {
  MassBalance mb;
  FaciesColorMap colors;
  colors.setCurrentIteration(10);
  DepositionSet set = column(mb);

  auto rects = ondal::sectionColumnRects(set, 4, 6, colors, 1e30, 0);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_DOUBLE_EQ(rects[0].y0, 0.0);
  EXPECT_NEAR(rects[0].y1, 1.0, 1e-9);
  EXPECT_NEAR(rects[1].y1, 3.0, 1e-9);
  EXPECT_EQ(rects[0].x0, 4);
  EXPECT_EQ(rects[0].x1, 6);
  EXPECT_EQ(rects[0].color, colors.getFamilyColor(QX_FACIES_CL));
  // Ages: the lag carries 2 iterations, the point bar 5.
  rects = ondal::sectionColumnRects(set, 4, 6, colors, 1e30, 4);
  EXPECT_EQ(rects[0].color, colors.getColor(Facies(QX_FACIES_CL), 2, 4));
  EXPECT_EQ(rects[1].color, colors.getColor(Facies(QX_FACIES_PB), 5, 4));

  // A limit inside the point bar cuts it there; a limit below the bottom draws nothing.
  rects = ondal::sectionColumnRects(set, 4, 6, colors, 1.5, 0);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_NEAR(rects[1].y1, 1.5, 1e-9);
  EXPECT_TRUE(ondal::sectionColumnRects(set, 4, 6, colors, -0.5, 0).empty());

  // An empty column: one line at its bottom in the undefined facies' colour.
  DepositionSet empty;
  empty.setFlattening(-7.0);  // the bottom moves to 7 (relative)
  rects = ondal::sectionColumnRects(empty, 4, 6, colors, 1e30, 1);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].y0, rects[0].y1);
  EXPECT_EQ(rects[0].y0, empty.getBottom());
  EXPECT_EQ(rects[0].color, colors.getFamilyColor(QX_FACIES_UDF));
}

TEST(BlockColors, WellColumnRects) {
  Tracer tracer;
  Parameters params(&tracer);
  TestWell well(&params, &tracer);
  well.setBricks(
      2,
      {{Facies(QX_FACIES_OB), 1, 0}, {Facies(QX_FACIES_CL), 0, 0}, {Facies(QX_FACIES_PB), 2, 0}});
  FaciesColorMap colors;
  auto rects = ondal::wellColumnRects(well, 0, 5, colors, true, 1e30);
  ASSERT_EQ(rects.size(), 2u) << "a brick of no thickness draws nothing";
  EXPECT_EQ(rects[0].y0, 2);
  EXPECT_EQ(rects[0].y1, 3);
  EXPECT_EQ(rects[1].y1, 5);
  EXPECT_EQ(rects[0].color, colors.getFamilyColor(QX_FACIES_OB));
  EXPECT_EQ(rects[1].color, colors.getFamilyColor(QX_FACIES_PB));
  rects = ondal::wellColumnRects(well, 0, 5, colors, true, 4);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[1].y1, 4);
  // Conditioning's units: those the well hands its conditioning.
  rects = ondal::wellColumnRects(well, 0, 5, colors, false, 1e30);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].color, colors.getColorOfFacies(well.conditioningUnit(0)));
  EXPECT_EQ(rects[1].color, colors.getColorOfFacies(well.conditioningUnit(2)));
}

}  // namespace
