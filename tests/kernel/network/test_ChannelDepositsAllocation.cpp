#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/facies/Facies.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelCellTrack.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/AllocationCounter.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"

// This program counts every allocation: the point-bar deposits and fills run after every
// migration step over the channel's cells and may not allocate per cell.
using testing_support::gAllocations;

namespace {

// A meandering channel over 5 m of sediment, its bed above the block so that the floor
// deposits fill; the columns' unit storage is grown by a first pass, then cut back.
struct MeanderOnBlock {
  testing_support::TestBlock block{10, 10, 210, 50};
  std::unique_ptr<Channel> ch;
  std::vector<ChannelCell> cells;

  MeanderOnBlock() {
    block.domain.depositLayer(5.0, Facies(QX_FACIES_OB, 3), 0);
    std::vector<Point3D> v;
    const double pi = std::acos(-1.0);
    for (int k = 0; k <= 250; ++k) {
      const double x = 8.0 * k;
      v.emplace_back(x, 250 + 120 * std::sin(2 * pi * x / 600), 8.0);
    }
    ch = testing_support::sizedChannel(block.calculator, v, 20);
    ch->rasterizeWithFlow(block.domain, cells);
  }
  void cutBack() {
    for (int j = 0; j < block.domain.getNy(); ++j) {
      for (int i = 0; i < block.domain.getNx(); ++i) {
        DepositionSet& c = block.domain.at(i, j);
        c.erodeDownTo(5.0, block.massBalance);
        c.setHandled(false);
        c.setWaterDepth(0.0);
      }
    }
  }
  void flood() {
    for (const ChannelCell& c : cells) block.domain.at(c.pos.x, c.pos.y).setWaterDepth(2.0);
  }
};

}  // namespace

// The lag, graded or not (a graded point bar would not rise above the dry banks here).
TEST(ChannelDepositsAllocation, FloorDepositsAllocateNothingOnceGrown) {
  for (bool graded : {false, true}) {
    SCOPED_TRACE(graded);
    MeanderOnBlock s;
    ASSERT_TRUE(s.block.parameters.setBool(ondal::key::GR_PB, graded));
    s.ch->depositLag(s.block.domain, s.block.massBalance, 1);
    s.cutBack();
    const std::size_t before = gAllocations;
    s.ch->depositLag(s.block.domain, s.block.massBalance, 1);
    EXPECT_EQ(gAllocations, before);
    EXPECT_GT(s.block.domain.at(s.cells[100].pos.x, s.cells[100].pos.y).getTop(), 5.0);
  }
}

// The graded fill allocates the track's copy of a flow and the profiles' first buffers
// once per call, the same for a few cells as for all of them.
TEST(ChannelDepositsAllocation, GradedFillAllocatesPerCallNotPerCell) {
  MeanderOnBlock s;
  ASSERT_GT(s.cells.size(), 500u);
  ASSERT_TRUE(s.block.parameters.setBool(ondal::key::GR_PB, true));
  const std::vector<ChannelCell> few(s.cells.begin(), s.cells.begin() + 20);
  std::size_t counts[2] = {0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<ChannelCell>& cells = pass == 0 ? few : s.cells;
    s.flood();
    {
      const ChannelCellTrack track(*s.ch, cells);
      s.block.domain.fillPointBarsGraded(track, 1);
    }
    s.cutBack();
    s.flood();
    const std::size_t before = gAllocations;
    const ChannelCellTrack track(*s.ch, cells);
    s.block.domain.fillPointBarsGraded(track, 1);
    counts[pass] = gAllocations - before;
    s.cutBack();
  }
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_LE(counts[1], 8u);
}
