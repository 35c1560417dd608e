#include <gtest/gtest.h>

#include <cstddef>

#include "kernel/block/Domain.h"
#include "support/AllocationCounter.h"
#include "support/TestBlock.h"

// This program counts every allocation: the erodibility rebuilt from the upper limit once
// an iteration allocates its one map and the load's scratch, never per column.
using testing_support::gAllocations;

namespace {

std::size_t allocationsOfRebuild(int n) {
  testing_support::TestBlock b(10, 10, n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) b.domain.at(i, j).setUpperLimit(0.5 * (i + j));
  b.domain.setErodibilityFromUpperLimit(1e-7);
  const std::size_t before = gAllocations;
  b.domain.setErodibilityFromUpperLimit(1.2e-7);
  return gAllocations - before;
}

}  // namespace

TEST(DomainMapsAllocation, UpperLimitRebuildDoesNotAllocatePerColumn) {
  const std::size_t small = allocationsOfRebuild(4);
  EXPECT_EQ(allocationsOfRebuild(64), small);
  EXPECT_LE(small, 4u);
}
