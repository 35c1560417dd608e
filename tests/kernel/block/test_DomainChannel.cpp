/*
 * Exercises the point-bar fills and the channel discretization of a Domain, using a scripted track
 * in place of a computed channel. The fixture lays a flat overbank bed; each fill test then sets
 * water depths and handled flags, lists the cells of a FakeTrack and runs a fill at kAge. Results
 * are read from the columns' new units, their remaining water and the arguments the track logged.
 * Deposits booked in the mass balance are also checked against the rise of the column tops. The
 * discretization tests use only the cells' positions and elevations and look at the grid returned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "kernel/block/ChannelTrack.h"
#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/grids/GridReal.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"

namespace {

constexpr std::uint32_t kAge = 2;

// A track of given cells whose profile is a fixed list, recording what it was asked.
struct FakeTrack : ondal::ChannelTrack {
  struct Cell {
    IPos pos;
    double z;
    double bottom;
  };
  std::vector<Cell> cells;
  // Paired by index with elevations, which count from the cell's bottom. Left empty, they give a
  // profile without samples.
  std::vector<double> grains;
  std::vector<double> elevations;
  struct Ask {
    std::size_t k;
    ondal::PointBarProfileOptions options;
    double a, b;
  };
  // Mutable because computeCellProfile is const in the interface yet has to log its arguments.
  mutable std::vector<Ask> asked;

  std::size_t getNbCells() const override { return cells.size(); }
  IPos getCellPosition(std::size_t k) const override { return cells[k].pos; }
  double getCellElevation(std::size_t k) const override { return cells[k].z; }
  double getCellBottom(std::size_t k) const override { return cells[k].bottom; }
  void computeCellProfile(std::size_t k, const ondal::PointBarProfileOptions& options, double a,
                          double b, std::vector<double>& g, std::vector<double>& z) const override {
    asked.push_back({k, options, a, b});
    // Appends without clearing, so anything the caller already holds in g and z stays in front.
    for (double x : grains) g.push_back(x);
    for (double x : elevations) z.push_back(x);
  }
};

// 6 x 5 columns 10 m apart with 5 m of overbank sediment, all dry.
struct DomainChannelTest : ::testing::Test {
  testing_support::TestBlock block{10, 10, 6, 5};
  Domain& dom = block.domain;

  // The bed has age 0, below kAge, so newUnits leaves it out of what a fill has added.
  void SetUp() override { dom.depositLayer(5.0, Facies(QX_FACIES_OB, 3), 0); }

  // Running total over the block's life. Callers take it before and after a fill and compare the
  // difference with the rise in sumTops.
  static double booked(const MassBalance& mb) {
    const auto& d = mb.depositedVolumes();
    return std::accumulate(d.begin(), d.end(), 0.0);
  }
  double sumTops() const {
    double s = 0.0;
    for (int j = 0; j < dom.getNy(); ++j)
      for (int i = 0; i < dom.getNx(); ++i) s += dom.at(i, j).getTop();
    return s;
  }
  // The units laid at kAge: family, grain class, thickness in steps.
  static std::vector<std::string> newUnits(const DepositionSet& c) {
    std::vector<std::string> out;
    // Units store the age step from the unit below, so the absolute age is a running sum from the
    // bottom. A unit with step 0 shares the age of the one beneath it.
    std::uint32_t a = 0;
    for (const DepositionUnit& u : c.getUnits()) {
      a += u.age_delta();
      if (a == kAge)
        out.push_back(u.toString() + " c" + std::to_string(u.facies().getGrainClass()));
    }
    return out;
  }
};

}  // namespace

TEST_F(DomainChannelTest, OneClassFillDriesAndFillsEachWetColumnOnce) {
  dom.at(1, 1).setWaterDepth(2.0);
  dom.at(2, 1).setWaterDepth(1.5);
  dom.at(2, 1).setHandled(true);
  dom.at(4, 1).setWaterDepth(1.0);
  FakeTrack track;
  // (1, 1) listed twice; (3, 1) dry; (2, 1) handled.
  for (int i : {1, 1, 2, 3, 4}) track.cells.push_back({IPos{i, 1}, 7.0, 2.0});
  // Taken after the bed is laid, so the differences below hold the fill alone.
  const double before = booked(block.massBalance);
  const double tops = sumTops();
  dom.fillPointBars(track, kAge);
  // The depth of 2 m becomes 2 m of sediment and the water drops to 0, so the second listing of
  // (1, 1) finds a dry column and adds nothing.
  EXPECT_EQ(newUnits(dom.at(1, 1)), std::vector<std::string>{"PB / 2m / 2 it (delta) c10"});
  EXPECT_EQ(dom.at(1, 1).getWaterDepth(), 0.0);
  EXPECT_EQ(newUnits(dom.at(4, 1)), std::vector<std::string>{"PB / 1m / 2 it (delta) c10"});
  EXPECT_TRUE(newUnits(dom.at(2, 1)).empty());
  EXPECT_EQ(dom.at(2, 1).getWaterDepth(), 1.5);
  EXPECT_TRUE(newUnits(dom.at(3, 1)).empty());
  EXPECT_NEAR(booked(block.massBalance) - before, sumTops() - tops, 1e-9);
  // 2 m in (1, 1) plus 1 m in (4, 1); the 1.5 m of the handled column must not count.
  EXPECT_NEAR(sumTops() - tops, 3.0, 1e-9);
}

// The graded fill's level against the highest dry neighbour, with an empty profile (PB of
// class 10 up to the level).
TEST_F(DomainChannelTest, GradedFillLevelAgainstTheHighestDryNeighbour) {
  struct Case {
    const char* name;
    IPos cell;
    double raiseCell;  // added to the column's 5 m
    double water;
    double raiseNeighbour;  // added to one neighbour's 5 m
    IPos neighbour;
    bool floodNeighbours;  // every other column wet
    double level;          // the column's top after the fill
  };
  // In the first case the column tops at 5 m under 3 m of water, so its surface is at 8 m. The dry
  // neighbour at 5 + 1.5 = 6.5 m lies between the two and stops the fill there. In the second the
  // column itself stands at 7 m, above that neighbour, and fills to 8 m.
  const std::vector<Case> cases = {
      {"surface above every dry neighbour: up to the highest",
       {2, 2},
       0,
       3,
       1.5,
       {3, 3},
       false,
       6.5},
      {"column above that neighbour: up to its surface", {2, 2}, 2, 1, 1.5, {3, 3}, false, 8},
      {"surface below the neighbour: up to its surface", {2, 2}, 0, 1, 1.5, {3, 3}, false, 6},
      {"no dry neighbour: up to its surface", {2, 2}, 0, 3, 1.5, {3, 3}, true, 8},
      // (2, 2), higher still, lies beyond the corner's box.
      {"grid corner: only the neighbours that exist", {0, 0}, 0, 3, 1.0, {1, 1}, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new block for each case, since deposits and water left by one would change the neighbours
    // of the next.
    testing_support::TestBlock b(10, 10, 6, 5);
    Domain& d = b.domain;
    d.depositLayer(5.0, Facies(QX_FACIES_OB, 3), 0);
    if (c.raiseCell > 0)
      d.at(c.cell.x, c.cell.y).deposit(c.raiseCell, Facies(QX_FACIES_OB, 3), 1, b.massBalance);
    d.at(c.neighbour.x, c.neighbour.y)
        .deposit(c.raiseNeighbour, Facies(QX_FACIES_OB, 3), 1, b.massBalance);
    // Puts (2, 2) at 7 m in the corner case. A search reaching two cells out would fill (0, 0) to
    // 7 m instead of the expected 6 m.
    if (c.cell != IPos{2, 2}) d.at(2, 2).deposit(2.0, Facies(QX_FACIES_OB, 3), 1, b.massBalance);
    if (c.floodNeighbours) {
      for (int j = 0; j < d.getNy(); ++j)
        for (int i = 0; i < d.getNx(); ++i) d.at(i, j).setWaterDepth(1.0);
    }
    // Set after the flooding loop, which would otherwise overwrite this depth with 1 m.
    d.at(c.cell.x, c.cell.y).setWaterDepth(c.water);
    FakeTrack track;
    track.cells.push_back({c.cell, 0.0, 1.0});
    d.fillPointBarsGraded(track, kAge);
    const DepositionSet& col = d.at(c.cell.x, c.cell.y);
    EXPECT_NEAR(col.getTop(), c.level, 1e-9);
    EXPECT_EQ(col.getWaterDepth(), 0.0);
    ASSERT_EQ(track.asked.size(), 1u);
    const double top = 5.0 + c.raiseCell;
    // The track is asked for heights above the cell's bottom, here 1.0. The first case asks from 5
    // - 1 = 4 up to 6.5 - 1 = 5.5.
    EXPECT_DOUBLE_EQ(track.asked[0].a, top - 1.0);
    EXPECT_DOUBLE_EQ(track.asked[0].b, c.level - 1.0);
  }
}

// A profile is laid sample by sample from the cell's bottom, each with its grain size; the
// options read from the parameters reach the track.
TEST_F(DomainChannelTest, GradedFillLaysTheProfileAndPassesItsOptions) {
  ASSERT_TRUE(block.parameters.setBool(ondal::key::GR_PB, true));
  ASSERT_TRUE(block.parameters.setBool(ondal::key::GR_PB_PROXY, true));
  ASSERT_TRUE(block.parameters.setBool(ondal::key::GR_QUICK_C0, true));
  ASSERT_TRUE(block.parameters.setReal(ondal::key::GR_THRESHOLD, 0.5));
  for (int j = 0; j < dom.getNy(); ++j)
    for (int i = 0; i < dom.getNx(); ++i) dom.at(i, j).setWaterDepth(2.0);  // no dry neighbour
  // This dry column stands at 5 m, no higher than the bed of (1, 2), so it does not hold that
  // cell's fill below its surface at 7 m.
  dom.at(2, 2).setWaterDepth(0.0);                                          // dry: skipped
  dom.at(3, 2).setHandled(true);                                            // handled: skipped
  FakeTrack track;
  for (int i : {1, 2, 3}) track.cells.push_back({IPos{i, 2}, 7.0, 2.0});
  // Bottom 2: samples up to 5.5, 6.2 and 7 (the former surface).
  for (double g : {0.9, 0.5, 0.3}) track.grains.push_back(g);
  for (double z : {3.5, 4.2, 5.0}) track.elevations.push_back(z);
  const double before = booked(block.massBalance);
  const double tops = sumTops();
  dom.fillPointBarsGraded(track, kAge);
  ASSERT_EQ(track.asked.size(), 1u);
  EXPECT_EQ(track.asked[0].k, 0u);
  EXPECT_TRUE(track.asked[0].options.proxy);
  // No parameter set above asks for optim, so it has to arrive false.
  EXPECT_FALSE(track.asked[0].options.optim);
  EXPECT_TRUE(track.asked[0].options.quickC0);
  EXPECT_EQ(track.asked[0].options.threshold, 0.5);
  // Thicknesses are the gaps between samples, starting from the bed at 5 m: 5.5 - 5, 6.2 - 5.5 and
  // 7 - 6.2. Only the first unit carries the age step of 2; the others share its age and show 0.
  EXPECT_EQ(newUnits(dom.at(1, 2)),
            (std::vector<std::string>{"PB / 0.5m / 2 it (delta) c13", "PB / 0.7m / 0 it (delta) c7",
                                      "PB / 0.8m / 0 it (delta) c4"}));
  EXPECT_TRUE(newUnits(dom.at(2, 2)).empty());
  EXPECT_TRUE(newUnits(dom.at(3, 2)).empty());
  EXPECT_EQ(dom.at(3, 2).getWaterDepth(), 2.0);
  EXPECT_NEAR(booked(block.massBalance) - before, sumTops() - tops, 1e-9);
}

TEST_F(DomainChannelTest, DiscretizationScalesTheDetrendedCenterline) {
  // A sloping block, so raw elevations and detrended ones differ and a missing correction would
  // show.
  dom.setRegionalSlope(0.01, 90.0);
  const double sx = dom.getSlopeX();
  const double sy = dom.getSlopeY();
  FakeTrack track;
  // Detrended: z - 10 i sx - 10 j sy; (3, 1) is crossed twice and keeps the second value.
  track.cells.push_back({IPos{1, 1}, 4.0 + 10 * sx + 10 * sy, 0});
  track.cells.push_back({IPos{2, 1}, 5.0 + 20 * sx + 10 * sy, 0});
  track.cells.push_back({IPos{3, 1}, 8.0 + 30 * sx + 10 * sy, 0});
  track.cells.push_back({IPos{3, 1}, 6.0 + 30 * sx + 10 * sy, 0});
  GridReal grid;
  ASSERT_TRUE(dom.discretizeChannel(grid, track, 2.0));
  EXPECT_EQ(grid.getNx(), 6);
  EXPECT_EQ(grid.getNy(), 5);
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      ASSERT_TRUE(grid.getValue(i, j, v));
      // Columns off the track hold -1. The detrended 4, 5 and 6 become 0, 0.5 and 1, the lowest
      // mapping to 0 and the highest to 1.
      double expected = -1.0;
      if (j == 1 && i == 1) expected = 0.0;
      if (j == 1 && i == 2) expected = 0.5;
      if (j == 1 && i == 3) expected = 1.0;
      EXPECT_NEAR(v, expected, 1e-9) << i << "," << j;
    }
  }
}

TEST_F(DomainChannelTest, DiscretizationOfAFlatChannelFails) {
  // Without slope, detrending leaves both cells at 4.0, so there is no height range to scale by.
  dom.setRegionalSlope(0.0, 90.0);
  block.tracer.setMessageCallback(testing_support::captureMessage);
  testing_support::clearCapturedMessages();
  FakeTrack flat;
  flat.cells.push_back({IPos{1, 1}, 4.0, 0});
  flat.cells.push_back({IPos{2, 1}, 4.0, 0});
  const FakeTrack none;
  for (const FakeTrack* t : std::vector<const FakeTrack*>{&flat, &none}) {
    GridReal grid;
    EXPECT_FALSE(dom.discretizeChannel(grid, *t, 1.0));
    std::vector<double> values;
    ASSERT_TRUE(grid.getValues(values));
    // Even on failure the grid is sized and filled: 6 x 5 = 30 nodes, all at -1.
    EXPECT_EQ(values, std::vector<double>(30, -1.0));
  }
  // Read before the null channel is tried, so the two messages belong to the flat track and the
  // empty one.
  const auto texts = testing_support::capturedTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Error calculating discretized channel"), std::string::npos);
  // Not a channel of the network.
  GridReal grid;
  EXPECT_FALSE(static_cast<const iDomain&>(dom).discretizeChannel(grid, nullptr));
}
