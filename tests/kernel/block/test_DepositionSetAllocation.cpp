#include <gtest/gtest.h>

#include "kernel/block/DepositionSet.h"
#include "kernel/block/MassBalance.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/parameters/Parameters.h"
#include "support/AllocationCounter.h"
#include "support/TestWell.h"

// This program counts every allocation, so that the column's hot path can show it makes
// none once its unit vector and the deposit split have grown.
using testing_support::gAllocations;

namespace {

// Deposits and erosions of every kind: split by an active balance, graded, over 255 steps,
// after an age gap, through hiatus units, and reported to a well.
// Built once: a facies built from its family reads the registry, which copies names.
const Facies PB(QX_FACIES_PB), OB(QX_FACIES_OB), CL(QX_FACIES_CL), LV(QX_FACIES_LV);

// Ages follow the column's own, which the erosion takes back.
void cycle(DepositionSet& col, MassBalance& mb) {
  mb.resetIteration();
  std::uint32_t age = col.getAge();
  col.deposit(0.37, PB, ++age, mb);
  col.deposit(3.1, OB, 0.3, ++age, mb);
  col.deposit(0.004, OB, ++age, mb);
  age += 600;
  col.deposit(0.5, CL, age, mb);
  col.depositUpTo(col.getTop() + 0.2, LV, ++age, mb);
  col.erode(4.17, mb);
  col.erodeDownTo(col.getTop() - 0.001, mb);
}

}  // namespace

TEST(DepositionSetAllocation, DepositAndErodeAllocateNothingOnceWarm) {
  MassBalance mb(true);
  MassBalance::Volumes input{};
  input[12] = 0.2;
  input[5] = 0.1;
  mb.setInputVolumes(input);
  Tracer tracer;
  Parameters params;
  TestWell well(&params, &tracer);
  well.setBricks(0, {{Facies(QX_FACIES_OB), 50, 0}, {Facies(QX_FACIES_PB), 50, 0}});
  well.init(Point2D(0, 0), Point2D(0, 0));

  DepositionSet col;
  col.deposit(10, Facies(QX_FACIES_OB), 1, mb);
  col.attachWell(&well);
  for (int k = 0; k < 10; ++k) cycle(col, mb);
  const std::size_t units = col.size();

  const std::size_t before = gAllocations;
  for (int k = 0; k < 1000; ++k) cycle(col, mb);
  EXPECT_EQ(gAllocations - before, 0u);
  EXPECT_EQ(col.size(), units);  // the cycle is steady: the column neither grows nor shrinks
}
