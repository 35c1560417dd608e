#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/grids/Grid2D.h"
#include "kernel/network/Channel.h"
#include "support/AllocationCounter.h"
#include "support/TestChannel.h"
#include "support/TestHydraulics.h"

// This program counts every allocation, so that the resampling, the measures and the
// rasterization, which run at every iteration, can show that only inserted points and a
// growing list of cells allocate.
using testing_support::gAllocations;

TEST(ChannelAllocation, ResamplingAllocatesOnlyForInsertedPoints) {
  testing_support::Hydraulics h;
  Channel c(&h.fluvialCalc, testing_support::sineLine(60, 400, 2000, 4));
  c.rescale(3, 20, 200, 0.001);
  c.resetFlows();
  const int n = c.getNbPoints();

  // A resampled chain, then deletions only: two points pushed onto their neighbours.
  std::size_t before = gAllocations;
  c.resample();
  ChannelPoint* p = c.getPoint(10);
  p->set_abscissa(p->getPrev()->getX() + 1e-3);
  p->set_ordinate(p->getPrev()->getY());
  p = c.getPoint(40);
  p->set_abscissa(p->getNext()->getX() - 1e-3);
  p->set_ordinate(p->getNext()->getY());
  c.resample();
  EXPECT_EQ(gAllocations, before);
  EXPECT_LT(c.getNbPoints(), n);

  // The measures on their cache, then afresh.
  for (ChannelPoint* q = c.getFirst(); q != nullptr; q = q->getNext())
    q->setCurvature(std::sin(q->getX() / 60));
  before = gAllocations;
  double sum = c.getMeanderSinuosity() + c.getWavelength() + c.getAmplitude() +
               c.getSinuosity(false, nullptr) + c.getTortuosity(false, nullptr);
  c.updateExtent();
  sum += c.getWavelength();
  EXPECT_EQ(gAllocations, before);
  EXPECT_GT(sum, 0);

  // A stretched last reach: the inserted points allocate.
  ChannelPoint* last = c.getLast();
  last->set_abscissa(last->getX() + 40);
  const int shorter = c.getNbPoints();
  before = gAllocations;
  c.resample();
  EXPECT_GT(gAllocations, before);
  EXPECT_EQ(c.getNbPoints(), shorter + 4);
}

TEST(ChannelAllocation, RasterizationReusesTheCells) {
  testing_support::Hydraulics h;
  Channel c(&h.fluvialCalc, testing_support::sineLine(60, 400, 2000, 4));
  c.rescale(3, 20, 200, 0.001);
  c.resetFlows();
  const GridParams grid(4, 4, 520, 60, -20, -120);
  std::vector<ChannelCell> cells;
  c.rasterizeWithFlow(grid, cells);  // grows the list, its flows and the channel's scratch
  const std::size_t n = cells.size();
  ASSERT_GT(n, 1000u);

  std::size_t before = gAllocations;
  c.rasterizeWithFlow(grid, cells);
  c.rasterize(grid, cells);
  c.rasterizeWithFlow(grid, cells);  // the emptied flows kept their storage
  EXPECT_EQ(gAllocations, before);
  EXPECT_EQ(cells.size(), n);

  // Moved a little: the same storage holds the new cells, fewer or as many.
  for (ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext())
    p->set_ordinate(p->getY() * 0.9);
  before = gAllocations;
  c.rasterize(grid, cells);
  c.rasterizeWithFlow(grid, cells);
  EXPECT_EQ(gAllocations, before);
  EXPECT_LE(cells.size(), n);

  std::vector<IPos> band;
  band.reserve(256);
  before = gAllocations;
  c.segmentCells(*c.getPoint(5), *c.getPoint(6), grid, band);
  EXPECT_EQ(gAllocations, before);
  EXPECT_FALSE(band.empty());
}
