/*
 * Checks the account of sediment volumes kept for each grain class. takeDeposit moves volume from
 * available to deposited and returns the parts laid down, while addErosion adds to eroded and
 * gives the volume back to available. An active balance shares a channelized deposit among the
 * classes that have stock, coarsest first and in steps of 0.01, with class 0 taking what is left;
 * otherwise a budgeted facies is booked on its own class. The account carries over from call to
 * call, so input volumes are set before the first deposit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/block/MassBalance.h"

namespace {
// Classes not listed are zero, and the order of the entries does not matter; a class listed twice
// keeps its last value.
MassBalance::Volumes volumes(std::initializer_list<std::pair<int, double>> entries) {
  MassBalance::Volumes v{};
  for (const auto& e : entries) v[static_cast<std::size_t>(e.first)] = e.second;
  return v;
}
}  // namespace

// The part's grain size is (class + 1) / 16, so class 10 gives 11 / 16 = 0.6875. No stock was set,
// and an inactive balance lets the class go down to -0.4.
TEST(MassBalance, InactiveBalanceBooksTheFaciesOwnClass) {
  MassBalance mb(false);
  ondal::DepositParts parts;
  mb.takeDeposit(0.4, Facies(QX_FACIES_PB, 10), parts);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], (ondal::DepositPart{0.6875, 0.4}));
  EXPECT_DOUBLE_EQ(mb.depositedVolumes()[10], 0.4);
  EXPECT_DOUBLE_EQ(mb.availableVolumes()[10], -0.4);
}

TEST(MassBalance, ActiveBalanceSplitsChannelizedDepositsCoarsestFirst) {
  MassBalance mb(true);
  // The facies' own class 10 has no stock and gets no part. Class 3 gives 0.2, class 1 gives 0.5,
  // and the remaining 0.3 falls to class 0, which goes negative.
  mb.setInputVolumes(volumes({{3, 0.2}, {1, 0.5}}));
  ondal::DepositParts parts;
  mb.takeDeposit(1.0, Facies(QX_FACIES_PB, 10), parts);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_DOUBLE_EQ(parts[0].grainSize, 0.25);
  EXPECT_DOUBLE_EQ(parts[0].thickness, 0.2);
  EXPECT_DOUBLE_EQ(parts[1].grainSize, 0.125);
  EXPECT_DOUBLE_EQ(parts[1].thickness, 0.5);
  EXPECT_DOUBLE_EQ(parts[2].grainSize, 0.0625);
  EXPECT_NEAR(parts[2].thickness, 0.3, 1e-12);
  EXPECT_NEAR(mb.availableVolumes()[0], -0.3, 1e-12);
  EXPECT_DOUBLE_EQ(mb.availableVolumes()[3], 0.0);
  EXPECT_DOUBLE_EQ(mb.availableVolumes()[1], 0.0);

  // A non-channelized facies is booked on its own class even when active.
  parts.clear();
  mb.takeDeposit(0.1, Facies(QX_FACIES_LV, 6), parts);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_DOUBLE_EQ(mb.depositedVolumes()[6], 0.1);
}

// The parts are whole 0.01 m steps, so a class holding a fraction of a step cannot give
// the step its rounded share asks: the rounding goes on to the finer classes instead.
TEST(MassBalance, WholeStepSharesNeverTakeMoreThanAClassHolds) {
  // One row holds the stock before, the deposit, the parts expected from it and the stock left
  // afterwards; the name appears in failure messages.
  struct Row {
    const char* name;
    MassBalance::Volumes available;
    double thickness;
    ondal::DepositParts parts;
    MassBalance::Volumes after;
  };
  // In the second row the deposit is 3 steps. Class 14 holds 1.6 steps and gives one, keeping
  // 0.006; class 13 gives the other two and goes from 1.0 to 0.98.
  const Row rows[] = {
      {"0.6 step of class 10: the whole deposit from class 9",
       volumes({{10, 0.006}, {9, 0.05}}),
       0.03,
       {{0.625, 0.03}},
       volumes({{10, 0.006}, {9, 0.02}})},
      {"1.6 steps of class 14: one step, the rest from class 13",
       volumes({{14, 0.016}, {13, 1.0}}),
       0.03,
       {{0.9375, 0.01}, {0.875, 0.02}},
       volumes({{14, 0.006}, {13, 0.98}})},
      {"2.4 steps of class 14 round down: two steps, the rest from class 13",
       volumes({{14, 0.024}, {13, 1.0}}),
       0.03,
       {{0.9375, 0.02}, {0.875, 0.01}},
       volumes({{14, 0.004}, {13, 0.99}})},
      {"half steps of classes 14 and 13 carried to class 12",
       volumes({{14, 0.005}, {13, 0.005}, {12, 0.1}}),
       0.02,
       {{0.8125, 0.02}},
       volumes({{14, 0.005}, {13, 0.005}, {12, 0.08}})},
      // Guards the millionth of a step a class's room tolerates: 0.29 / 0.01 is a little
      // less than 29 in binary, and the class still gives its 29 steps.
      {"29 steps of class 14 held exactly: all 29, the rest from class 13",
       volumes({{14, 0.29}, {13, 1.0}}),
       0.3,
       {{0.9375, 0.29}, {0.875, 0.01}},
       volumes({{13, 0.99}})},
      // Guards the carry past the class that gives the last of the deposit: the step that
      // class cannot hold goes on to the next finer class, not to class 0.
      {"a rounding left once the deposit is taken goes to the next finer class",
       volumes({{14, 0.005}, {13, 0.015}, {12, 0.1}}),
       0.02,
       {{0.875, 0.01}, {0.8125, 0.01}},
       volumes({{14, 0.005}, {13, 0.005}, {12, 0.09}})},
      {"half steps alone: class 0 takes the deposit",
       volumes({{14, 0.005}, {13, 0.005}}),
       0.01,
       {{0.0625, 0.01}},
       volumes({{14, 0.005}, {13, 0.005}, {0, -0.01}})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new balance for each row keeps one row's leftovers out of the next.
    MassBalance mb(true);
    mb.setInputVolumes(r.available);
    ondal::DepositParts parts;
    mb.takeDeposit(r.thickness, Facies(QX_FACIES_PB, 10), parts);
    // Stops the test on a different count, since the loop below indexes the expected parts by k.
    ASSERT_EQ(parts.size(), r.parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
      EXPECT_DOUBLE_EQ(parts[k].grainSize, r.parts[k].grainSize) << k;
      EXPECT_NEAR(parts[k].thickness, r.parts[k].thickness, 1e-12) << k;
    }
    // Runs over all classes, so one that the row leaves out must end at zero.
    for (std::size_t c = 0; c < r.after.size(); ++c)
      EXPECT_NEAR(mb.availableVolumes()[c], r.after[c], 1e-12) << "class " << c;
  }
}

// Deposits of whole steps drawn against budgets of fractions of steps: every part is whole
// steps, the parts add up to the deposit, and no class but 0 ends below zero.
TEST(MassBalance, ManyDepositsLeaveNoClassButZeroNegative) {
  // The fixed seed makes the engine repeat its sequence, so a failure can be reproduced with the
  // same standard library.
  std::mt19937 draw(72);
  // A class starts with at most 5 steps, while 40 deposits of 1 to 12 steps add up to about 260 on
  // average. The stock therefore runs out, and the later deposits test the exhausted state.
  std::uniform_real_distribution<double> share(0.0, 0.05);
  std::uniform_int_distribution<int> steps(1, 12);
  for (int budget = 0; budget < 50; ++budget) {
    MassBalance::Volumes input{};
    for (double& v : input) v = share(draw);
    MassBalance mb(true);
    mb.setInputVolumes(input);
    for (int d = 0; d < 40; ++d) {
      const double thickness = steps(draw) * 0.01;
      ondal::DepositParts parts;
      mb.takeDeposit(thickness, Facies(QX_FACIES_PB, 10), parts);
      double sum = 0.0;
      for (const ondal::DepositPart& p : parts) {
        // Dividing by the step gives a count that must be whole; the tolerance absorbs the binary
        // rounding of 0.01.
        EXPECT_NEAR(p.thickness / 0.01, std::round(p.thickness / 0.01), 1e-6);
        sum += p.thickness;
      }
      EXPECT_NEAR(sum, thickness, 1e-12);
      // Class 0 is left out because it takes what the others cannot give. The tolerance of 1e-8 is
      // a millionth of a 0.01 step, the same slack a class's room has.
      for (std::size_t c = 1; c < input.size(); ++c)
        ASSERT_GE(mb.availableVolumes()[c], -1e-8) << "budget " << budget << " deposit " << d;
    }
  }
}

// These families still yield one part with the full thickness, so the caller can lay it down, but
// neither deposit nor erosion enters the account. Comparing with the copy by exact equality rules
// out even a tiny change.
TEST(MassBalance, OutOfBudgetFaciesChangeNothing) {
  MassBalance mb(true);
  mb.setInputVolumes(volumes({{5, 1.0}}));
  const MassBalance before = mb;
  for (int family : {QX_FACIES_WL, QX_FACIES_DR, QX_FACIES_PL}) {
    ondal::DepositParts parts;
    mb.takeDeposit(0.3, Facies(family), parts);
    mb.addErosion(0.3, Facies(family));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_DOUBLE_EQ(parts[0].thickness, 0.3);
  }
  EXPECT_EQ(mb.availableVolumes(), before.availableVolumes());
  EXPECT_EQ(mb.erodedVolumes(), before.erodedVolumes());
  EXPECT_EQ(mb.depositedVolumes(), before.depositedVolumes());
}

TEST(MassBalance, ErosionAddsToAvailableAndChecksItsInput) {
  MassBalance mb(false);
  mb.addErosion(0.25, Facies(QX_FACIES_OB, 3));
  EXPECT_DOUBLE_EQ(mb.availableVolumes()[3], 0.25);
  EXPECT_DOUBLE_EQ(mb.erodedVolumes()[3], 0.25);
  // Failed checks are thrown as std::string. The text continues with the place of the check, so
  // rfind at position 0 compares just its beginning.
  try {
    mb.addErosion(-0.1, Facies(QX_FACIES_OB, 3));
    FAIL();
  } catch (const std::string& e) {
    EXPECT_EQ(e.rfind("thickness >= 0. failed at [", 0), 0u) << e;
  }
  Facies coarse(QX_FACIES_OB, 3);
  // The code keeps the class in the upper four bits and the family in the lower four. Class 15 is
  // one past the last valid class, 14.
  coarse.setCode(static_cast<std::uint8_t>((15 << 4) | QX_FACIES_OB));
  try {
    mb.addErosion(0.1, coarse);
    FAIL();
  } catch (const std::string& e) {
    EXPECT_EQ(e.rfind("icl >= 0 && icl < QY_NB_CLASS_GR failed at [", 0), 0u) << e;
  }
  // A deposit of class 15 (possible through setGrainSize(1)) lands on class 14.
  ondal::DepositParts parts;
  // The same facies that erosion refuses is accepted here, with its class lowered to 14.
  mb.takeDeposit(0.2, coarse, parts);
  EXPECT_DOUBLE_EQ(mb.depositedVolumes()[14], 0.2);
}

TEST(MassBalance, TableAfterResetAndWithCoefficient) {
  MassBalance mb(true);
  // Thicknesses are multiplied by the coefficient, input volumes are not: 0.2 becomes 20 deposited
  // and 0.1 becomes 10 eroded, leaving 50 - 20 + 10 = 40 available.
  mb.setCoefficient(100.0);  // the cell area
  mb.setInputVolumes(volumes({{2, 50.0}}));
  ondal::DepositParts parts;
  mb.takeDeposit(0.2, Facies(QX_FACIES_PB, 10), parts);
  mb.addErosion(0.1, Facies(QX_FACIES_OB, 2));
  std::ostringstream before;
  before << mb;
  const std::string header =
      "\n  Gr. Class | Input Vol. |     Eroded |  Deposited | Eroded-Dep.|  Avail. Vol.\n";
  EXPECT_EQ(before.str().substr(0, header.size()), header);
  // The facies is of class 10, yet the deposit shows in class 2, the one class with stock. For the
  // same reason the row of sums repeats this row.
  EXPECT_NE(before.str().find("\n          2 |         50 |         10 |         20 |        "
                              "-10 |         40\n"),
            std::string::npos)
      << before.str();
  EXPECT_NE(before.str().find("\n        All |         50 |         10 |         20 |        "
                              "-10 |         40\n"),
            std::string::npos);

  // Eroded and deposited return to zero and available returns to the input of 50, which is kept.
  mb.resetIteration();
  std::ostringstream after;
  after << 3.14159265;  // the stream's own format is restored after the table
  after << mb;
  EXPECT_EQ(after.str().substr(0, 7), "3.14159");
  EXPECT_NE(after.str().find("\n          2 |         50 |          0 |          0 |          "
                             "0 |         50\n"),
            std::string::npos)
      << after.str();
  std::ostringstream tail;
  // Here the number follows the table, so a precision or notation left set on the stream would
  // change the last seven characters.
  tail << mb << 3.14159265;
  EXPECT_EQ(tail.str().substr(tail.str().size() - 7), "3.14159");
}
