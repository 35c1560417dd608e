/*
 * Compares the block's point bar fill and its channel discretization with results worked out in
 * the tests. The first test copies the columns, builds each expected unit stack with the channel's
 * own profile calls, and only then lets the domain fill itself. The second pins down which profile
 * is used when several options are set. The third reads a channel's values back from a grid,
 * including the case where the call returns false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/grids/GridReal.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelCellTrack.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"

using testing_support::sizedChannel;

namespace {

constexpr std::uint32_t kAge = 2;

struct Fixture {
  testing_support::TestBlock block{5, 5, 20, 9};
  Domain& dom = block.domain;
  std::unique_ptr<Channel> ch;
  std::vector<ChannelCell> cells;

  // One segment of 10 m along y = 20 over 5 m of sediment, its cells under 2 m of water.
  Fixture() {
    dom.depositLayer(5.0, Facies(QX_FACIES_OB, 3), 0);
    std::vector<Point3D> v;
    for (int k = 0; k < 3; ++k) v.emplace_back(30.0 + 10.0 * k, 20.0, 7.0);
    ch = sizedChannel(block.calculator, v, 20);
    // Of the points at x = 30, 40 and 50 the last is taken off again, which leaves the segment
    // from 30 to 40.
    ch->removeReach(ch->getLast(), ch->getLast());
    ch->rasterizeWithFlow(dom, cells);
    // The depth is set, not added, so a column listed twice would still have its water surface at
    // 5 + 2 = 7.
    for (const ChannelCell& c : cells) dom.at(c.pos.x, c.pos.y).setWaterDepth(2.0);
  }
};

using Profile = std::function<void(const Channel&, Flow&, const ChannelCell&, double, double,
                                   std::vector<double>&, std::vector<double>&)>;

}  // namespace

// Every column the one-segment channel covers, filled by each mode, against the stack the
// named profile gives laid from the cell's bottom up to the former water surface.
TEST(ChannelPointBarFills, FillModesGiveTheirUnitStacks) {
  struct Case {
    const char* name;
    bool graded, proxy, optim;
    Profile profile;  // empty: PB class 10 over the former water depth
  };
  const Profile proxy = [](const Channel& c, Flow& f, const ChannelCell&, double a, double b,
                           std::vector<double>& g, std::vector<double>& z) {
    c.computeProxyGrainSizeProfile(f, a, b, g, z);
  };
  const Profile optim = [](const Channel& c, Flow& f, const ChannelCell& cell, double a, double b,
                           std::vector<double>& g, std::vector<double>& z) {
    // The last height is the channel surface above its bottom, which need not equal the top of the
    // fill.
    c.computeOptimGrainSizeProfile(f, cell.curvature, cell.side, a, b, cell.z - cell.zBottom, g, z);
  };
  const Profile standard = [](const Channel& c, Flow& f, const ChannelCell& cell, double a,
                              double b, std::vector<double>& g, std::vector<double>& z) {
    f.computeConcentrations(cell.side, false);
    c.computeGrainSizeProfile(f, cell.curvature, cell.side, a, b, 0.75, g, z);
  };
  const std::vector<Case> cases = {
      {"one class", false, false, false, nullptr},
      {"default profile", true, false, false, standard},
      {"optimized profile", true, false, true, optim},
      {"proxy profile", true, true, false, proxy},
      {"proxy before optimized", true, true, true, proxy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fx;
    ASSERT_FALSE(fx.cells.empty());
    Parameters& par = fx.block.parameters;
    ASSERT_TRUE(par.setBool(ondal::key::GR_PB, c.graded));
    ASSERT_TRUE(par.setBool(ondal::key::GR_PB_PROXY, c.proxy));
    ASSERT_TRUE(par.setBool(ondal::key::GR_PB_OPTIM, c.optim));
    // The expected stacks on copies of the columns, first occurrence of each column only.
    // The columns as the fill leaves them one after the other: a filled column is a dry
    // neighbour of the next ones.
    std::vector<DepositionSet> state;
    for (int j = 0; j < 9; ++j)
      for (int i = 0; i < 20; ++i) state.push_back(fx.dom.at(i, j));
    auto stateAt = [&](int i, int j) -> DepositionSet& {
      return state[static_cast<std::size_t>(i + 20 * j)];
    };
    std::vector<DepositionSet> expected;
    std::set<std::pair<int, int>> seen;
    MassBalance scratch;
    for (const ChannelCell& cell : fx.cells) {
      // A repeated column must be skipped here and in the comparison below alike, or it would be
      // filled twice and the index into expected would run out of step.
      if (!seen.insert({cell.pos.x, cell.pos.y}).second) continue;
      DepositionSet& col = stateAt(cell.pos.x, cell.pos.y);
      const double top = col.getTop();
      double fill = top + col.getWaterDepth();
      // The water goes only after fill has taken in its depth, and before later columns look at
      // this one as a neighbour.
      col.setWaterDepth(0.0);
      // Stays at the column's own top when no neighbour is dry, and the limit below then has no
      // effect.
      double highest = top;
      bool found = false;
      for (int j = cell.pos.y - 1; j <= cell.pos.y + 1; ++j) {
        for (int i = cell.pos.x - 1; i <= cell.pos.x + 1; ++i) {
          if ((i == cell.pos.x && j == cell.pos.y) || i < 0 || j < 0 || i >= 20 || j >= 9) continue;
          const DepositionSet& n = stateAt(i, j);
          if (n.getWaterDepth() != 0.0) continue;
          // The first dry neighbour replaces the starting value even if it is lower, so highest
          // can end below this column's top.
          highest = found ? std::max(highest, n.getTop()) : n.getTop();
          found = true;
        }
      }
      // A graded fill stops at the highest dry neighbour if that lies between the column's top and
      // the water surface. With a top of 5 and a surface of 7, a neighbour at 6.5 limits the fill
      // to 6.5, while neighbours at 5 or lower leave it at 7.
      if (c.graded && fill > highest && top < highest) fill = highest;
      std::vector<double> g;
      std::vector<double> z;
      if (c.profile) {
        // The profiles take the flow by non-const reference, so they work on a copy and the cell's
        // own flow stays as it was for the block's fill.
        Flow f = cell.flow;
        // Heights go in measured from the channel bottom: with zBottom = 4, a top of 5 and a fill
        // of 7 become the span 1 to 3. The levels in z come back in the same frame.
        c.profile(*fx.ch, f, cell, top - cell.zBottom, fill - cell.zBottom, g, z);
      }
      if (!c.graded) {
        col.deposit(fill - top, Facies(QX_FACIES_PB, 10), kAge, scratch);
      } else if (g.empty()) {
        // An empty profile falls back to a single class 10 unit, though the size check below then
        // fails the case.
        col.depositUpTo(fill, Facies(QX_FACIES_PB, 10), kAge, scratch);
      } else {
        // Each level is turned back into an elevation by adding zBottom, and its unit is laid from
        // the current top up to there.
        for (std::size_t k = 0; k < g.size(); ++k)
          col.depositUpTo(cell.zBottom + z[k], Facies(QX_FACIES_PB, 10), g[k], kAge, scratch);
      }
      expected.push_back(col);
      if (c.graded) {
        EXPECT_GT(g.size(), 1u);
      }
    }
    // From here on the domain is changed in place, so the copies in state had to be taken earlier.
    const ChannelCellTrack track(*fx.ch, fx.cells);
    if (c.graded) {
      fx.dom.fillPointBarsGraded(track, kAge);
    } else {
      fx.dom.fillPointBars(track, kAge);
    }
    std::size_t e = 0;
    seen.clear();
    for (const ChannelCell& cell : fx.cells) {
      if (!seen.insert({cell.pos.x, cell.pos.y}).second) continue;
      const DepositionSet& got = fx.dom.at(cell.pos.x, cell.pos.y);
      const DepositionSet& want = expected[e++];
      EXPECT_EQ(got.getWaterDepth(), 0.0);
      EXPECT_LE(got.getTop(), 7.0 + 0.011);
      // Stops the test on a mismatch, because the loop below indexes both stacks with the same k.
      ASSERT_EQ(got.getUnits().size(), want.getUnits().size()) << cell.pos.x << "," << cell.pos.y;
      // The grain class is appended to each text so that the units have to agree in it as well.
      for (std::size_t k = 0; k < got.getUnits().size(); ++k)
        EXPECT_EQ(got.getUnits()[k].toString() +
                      std::to_string(got.getUnits()[k].facies().getGrainClass()),
                  want.getUnits()[k].toString() +
                      std::to_string(want.getUnits()[k].facies().getGrainClass()))
            << cell.pos.x << "," << cell.pos.y << " unit " << k;
    }
  }
}

// The choice of profile, written once for the floor deposits and the block's fill.
TEST(ChannelPointBarFills, ProfileChoiceProxyThenOptimizedThenDefault) {
  Fixture fx;
  const ChannelCell& cell = fx.cells.front();
  struct Case {
    bool proxy, optim;
    int which;  // 0 default, 1 optimized, 2 proxy
  };
  for (const Case& c :
       std::vector<Case>{{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 2}}) {
    ondal::PointBarProfileOptions o;
    o.proxy = c.proxy;
    o.optim = c.optim;
    o.threshold = 0.75;
    std::vector<double> g;
    std::vector<double> z;
    // Each side of the comparison starts from its own copy of the flow, so neither can see
    // concentrations left by the other.
    Flow f = cell.flow;
    // The fill spans the heights 3 to 5 above the channel bottom, and the second 5 is the full
    // depth, so this bar reaches the channel surface.
    fx.ch->computePointBarProfile(f, cell.curvature, cell.side, 3.0, 5.0, 5.0, o, g, z);
    std::vector<double> wg;
    std::vector<double> wz;
    Flow w = cell.flow;
    if (c.which == 2) {
      fx.ch->computeProxyGrainSizeProfile(w, 3.0, 5.0, wg, wz);
    } else if (c.which == 1) {
      fx.ch->computeOptimGrainSizeProfile(w, cell.curvature, cell.side, 3.0, 5.0, 5.0, wg, wz);
    } else {
      w.computeConcentrations(cell.side, false);
      fx.ch->computeGrainSizeProfile(w, cell.curvature, cell.side, 3.0, 5.0, 0.75, wg, wz);
    }
    EXPECT_EQ(g, wg) << c.which;
    EXPECT_EQ(z, wz) << c.which;
  }
}

// Values in [0, 1] on the nodes the channel crosses, -1 elsewhere; a flat channel fails.
TEST(ChannelPointBarFills, DiscretizationThroughTheBlockInterface) {
  testing_support::TestBlock block{5, 5, 40, 9};
  block.domain.setRegionalSlope(0.0, 90.0);
  std::vector<Point3D> v;
  for (int k = 0; k < 16; ++k) v.emplace_back(10.0 * k, 20.0, 8.0 - 0.1 * k);
  auto ch = sizedChannel(block.calculator, v, 20);
  std::vector<ChannelCell> cells;
  ch->rasterize(block.domain, cells);
  std::set<std::pair<int, int>> crossed;
  for (const ChannelCell& c : cells) crossed.insert({c.pos.x, c.pos.y});
  GridReal grid;
  const iDomain& dom = block.domain;
  ASSERT_TRUE(dom.discretizeChannel(grid, ch.get()));
  // Both bounds start outside [0, 1] on the far side, so they stay there and fail the checks below
  // if no node is crossed.
  double lo = 2.0;
  double hi = -2.0;
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 40; ++i) {
      double value = 0.0;
      ASSERT_TRUE(grid.getValue(i, j, value));
      if (crossed.count({i, j}) == 0) {
        EXPECT_EQ(value, -1.0) << i << "," << j;
        continue;
      }
      lo = std::min(lo, value);
      hi = std::max(hi, value);
    }
  }
  EXPECT_DOUBLE_EQ(lo, 0.0);
  EXPECT_DOUBLE_EQ(hi, 1.0);

  for (auto& p : v) p.set_elevation(4.0);
  auto flat = sizedChannel(block.calculator, v, 20);
  // The grid still holds the first channel's values at this point. A failed call has to overwrite
  // them with -1 on all 40 * 9 = 360 nodes.
  EXPECT_FALSE(dom.discretizeChannel(grid, flat.get()));
  std::vector<double> values;
  ASSERT_TRUE(grid.getValues(values));
  EXPECT_EQ(values, std::vector<double>(40 * 9, -1.0));
}
