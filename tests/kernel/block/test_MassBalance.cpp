#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kernel/block/MassBalance.h"

namespace {
MassBalance::Volumes volumes(std::initializer_list<std::pair<int, double>> entries) {
  MassBalance::Volumes v{};
  for (const auto& e : entries) v[static_cast<std::size_t>(e.first)] = e.second;
  return v;
}
}  // namespace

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
  try {
    mb.addErosion(-0.1, Facies(QX_FACIES_OB, 3));
    FAIL();
  } catch (const std::string& e) {
    EXPECT_EQ(e.rfind("thickness >= 0. failed at [", 0), 0u) << e;
  }
  Facies coarse(QX_FACIES_OB, 3);
  coarse.setCode(static_cast<std::uint8_t>((15 << 4) | QX_FACIES_OB));
  try {
    mb.addErosion(0.1, coarse);
    FAIL();
  } catch (const std::string& e) {
    EXPECT_EQ(e.rfind("icl >= 0 && icl < QY_NB_CLASS_GR failed at [", 0), 0u) << e;
  }
  // A deposit of class 15 (possible through setGrainSize(1)) lands on class 14.
  ondal::DepositParts parts;
  mb.takeDeposit(0.2, coarse, parts);
  EXPECT_DOUBLE_EQ(mb.depositedVolumes()[14], 0.2);
}

TEST(MassBalance, TableAfterResetAndWithCoefficient) {
  MassBalance mb(true);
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
  EXPECT_NE(before.str().find("\n          2 |         50 |         10 |         20 |        "
                              "-10 |         40\n"),
            std::string::npos)
      << before.str();
  EXPECT_NE(before.str().find("\n        All |         50 |         10 |         20 |        "
                              "-10 |         40\n"),
            std::string::npos);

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
  tail << mb << 3.14159265;
  EXPECT_EQ(tail.str().substr(tail.str().size() - 7), "3.14159");
}
