/*
 * Shows that a point's flow update and its bank erodibility query run without touching the heap,
 * with the calculator of each dense setting. Everything that may allocate, namely the domain, its
 * deposits, the point and its first flow, is built before the counter is read. The calls then
 * repeat in a loop, and the counter has to end where it started.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/network/ChannelPoint.h"
#include "support/AllocationCounter.h"
#include "support/TestHydraulics.h"

// This program counts every allocation, so that the migration's per-point calls can show
// they make none.
using testing_support::gAllocations;

TEST(ChannelPointAllocation, FlowUpdateAndBankErodibilityAllocateNothing) {
  testing_support::Hydraulics h;
  h.fluvial.setBankErodibility(0.4);
  h.turbidite.setBankErodibility(0.4);
  MassBalance mb;
  for (bool dense : {false, true}) {
    SCOPED_TRACE(dense);
    MeanderCalculator& calc = h.of(dense);
    Domain domain(&calc, nullptr, nullptr, nullptr, 10, 10, 4, 3, Point2D(0, 0), 0, 0, 0, Facies());
    domain.at(2, 2).deposit(1, Facies(QX_FACIES_PB, 3), 1, mb);
    domain.at(2, 2).deposit(1, Facies(QX_FACIES_PB, 11), 2, mb);
    ChannelPoint p(&calc, testing_support::threeClassLoad(), 50, Point3D(10, 10, 1.5), nullptr,
                   nullptr);
    p.getFlow().init(50, 2, 1, 0.2, 0.005, testing_support::threeClassLoad());
    p.getFlow().computeConcentrations(1, false);

    const std::size_t before = gAllocations;
    double sum = 0;
    for (int k = 0; k < 100; ++k) {
      ASSERT_TRUE(p.getFlow().update(50 + k, 2, 1, 0.001 * k));
      // Inside the grid with sediment, inside without, and outside.
      sum += p.bankErodibility(domain, Point2D(14, 10), Vector2D(1, 0), 3);
      sum += p.bankErodibility(domain, Point2D(20, 0), Vector2D(1, 0), 3);
      sum += p.bankErodibility(domain, Point2D(30, 10), Vector2D(1, 0), 3);
    }
    EXPECT_EQ(gAllocations, before);
    EXPECT_GT(sum, 0);
    // The last pass has k = 99, so a width of 50 + 99 = 149 proves that the updates took effect.
    EXPECT_EQ(p.getFlow().getWidth(), 149);
  }
}
