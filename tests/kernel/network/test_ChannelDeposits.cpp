#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"

using testing_support::sizedChannel;

namespace {

constexpr std::uint32_t kAge = 1;

// A block of 140 x 9 columns 5 m apart, 5 m of overbank sediment everywhere, and straight
// channels 20 m wide along y = 20 with a point every 10 m from x = 0 (a spacing the chain
// keeps): the nodes x = 10 j + 5 lie inside segment j alone, the nodes y = 20 on the axis.
struct ChannelDepositsTest : ::testing::Test {
  static constexpr int kAxis = 4;
  std::unique_ptr<testing_support::TestBlock> _block;
  double bookedBefore = 0.0;
  double topsBefore = 0.0;

  testing_support::TestBlock& block() { return *_block; }
  Domain& dom() const { return _block->domain; }
  MassBalance& mb() const { return _block->massBalance; }

  // A new block for every case of a table.
  void SetUp() override {
    _block = std::make_unique<testing_support::TestBlock>(5, 5, 140, 9);
    dom().depositLayer(5.0, Facies(QX_FACIES_OB, 3), 0);
    markBalance();
  }

  // Sizing needs three points: a channel of two is one of three without its last.
  std::unique_ptr<Channel> twoPoints() {
    auto ch = straight(3);
    ch->removeReach(ch->getLast(), ch->getLast());
    return ch;
  }
  std::unique_ptr<Channel> straight(int n, double z = 5.0) {
    std::vector<Point3D> v;
    for (int k = 0; k < n; ++k) v.emplace_back(10.0 * k, 20.0, z);
    return sizedChannel(block().calculator, v, 20);
  }

  double sumTops() const {
    double s = 0.0;
    for (int j = 0; j < dom().getNy(); ++j)
      for (int i = 0; i < dom().getNx(); ++i) s += dom().at(i, j).getTop();
    return s;
  }
  double booked() const {
    const auto& d = mb().depositedVolumes();
    const auto& e = mb().erodedVolumes();
    return std::accumulate(d.begin(), d.end(), 0.0) - std::accumulate(e.begin(), e.end(), 0.0);
  }
  void markBalance() {
    bookedBefore = booked();
    topsBefore = sumTops();
  }
  // What the balance booked since the mark is what the columns gained. A column books the
  // thickness it was given and stacks whole steps of 1 cm, so each new unit may keep up to
  // one step out of its top.
  void expectBalanceCloses() const {
    std::size_t units = 0;
    for (int j = 0; j < dom().getNy(); ++j)
      for (int i = 0; i < dom().getNx(); ++i) units += newUnits(dom().at(i, j));
    EXPECT_NEAR(booked() - bookedBefore, sumTops() - topsBefore,
                QX_THICKNESS_STEP * static_cast<double>(units) + 1e-9);
  }
  static std::size_t newUnits(const DepositionSet& c) {
    std::size_t n = 0;
    std::uint32_t a = 0;
    for (const DepositionUnit& u : c.getUnits()) {
      a += u.age_delta();
      if (a >= kAge) ++n;
    }
    return n;
  }

  // Thickness of one family among the units of the given age (ages summed up the column).
  static double familyThickness(const DepositionSet& c, std::uint8_t family,
                                std::uint32_t age = kAge) {
    double s = 0.0;
    std::uint32_t a = 0;
    for (const DepositionUnit& u : c.getUnits()) {
      a += u.age_delta();
      if (a == age && u.facies().getFamily() == family) s += u.thickness();
    }
    return s;
  }
  // Sand over sand and mud on the axis node of segment j.
  double sandFraction(int j, std::uint8_t mud = QX_FACIES_MP) const {
    const DepositionSet& c = dom().at(2 * j + 1, kAxis);
    const double sand = familyThickness(c, QX_FACIES_SP);
    const double total = sand + familyThickness(c, mud);
    return total > 0.0 ? sand / total : -1.0;
  }
  // The same for the segment of a reach from point `from` that ends s metres down it.
  double sandFractionAt(int from, double s) const {
    return sandFraction(from + static_cast<int>(std::lround(s / 10.0)) - 1);
  }
  void flood(double depth) {
    for (int j = 0; j < dom().getNy(); ++j)
      for (int i = 0; i < dom().getNx(); ++i) dom().at(i, j).setWaterDepth(depth);
  }
};

// Units of 1 cm over a section about 3 m deep.
constexpr double kFractionTolerance = 0.01;

}  // namespace

// Loops of 10, 18 and 30 widths (W = 20 m) from point 2: the fraction of the segment that
// ends s metres down the loop. Below 12 widths the plugs take a half each (f = h = L / 2);
// at 18 widths f = 12W and h = 6W meet; at 30 widths a thin constant lies between them.
TEST_F(ChannelDepositsTest, CutoffLoopPlugsByLength) {
  struct Case {
    int widths;
    std::vector<std::pair<double, double>> fractions;  // (s, sand fraction)
    double middleFrom, middleTo;                       // where the fraction stays constant
  };
  const std::vector<Case> cases = {
      {10,
       {{10, 0.7408}, {50, 0.2231}, {90, 0.0672}, {100, 0.0672}, {110, 0.1054}, {190, 0.7788}},
       90,
       100},
      {18, {{10, 0.8825}, {230, 0.0564}, {240, 0.0564}, {250, 0.0639}, {350, 0.7788}}, 230, 240},
      {30,
       {{10, 0.8825},
        {230, 0.0564},
        {240, 0.0564},
        {360, 0.0564},
        {480, 0.0564},
        {490, 0.0639},
        {590, 0.7788}},
       230,
       480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widths);
    SetUp();
    const int segments = 2 * c.widths;  // 10 m each
    auto ch = straight(segments + 5);
    ChannelPoint* from = ch->getPoint(2);
    ChannelPoint* to = ch->getPoint(2 + segments);
    ASSERT_DOUBLE_EQ(to->getCurvilinearAbscissa() - from->getCurvilinearAbscissa(),
                     20.0 * c.widths);
    ch->fillCutoffReach(from, to, dom(), mb(), kAge, 0.2);
    for (const auto& [s, f] : c.fractions)
      EXPECT_NEAR(sandFractionAt(2, s), f, kFractionTolerance) << "s = " << s;
    // The constant runs exactly over [middleFrom, middleTo].
    const double middle = sandFractionAt(2, c.middleFrom);
    for (int k = 1; k < segments; ++k) {
      const double s = 10.0 * k;
      const bool inside = s >= c.middleFrom && s <= c.middleTo;
      EXPECT_EQ(sandFractionAt(2, s) == middle, inside) << "s = " << s;
    }
    // The segment that ends at the loop's exit keeps its columns as they were.
    EXPECT_LT(sandFractionAt(2, 10.0 * segments), 0.0);
    EXPECT_LT(sandFraction(1), 0.0);
    expectBalanceCloses();
    // The loop's points are gone and its two ends joined.
    EXPECT_EQ(ch->getNbPoints(), 6);
    EXPECT_EQ(from->getNext(), to);
    testing_support::expectChainInvariants(*ch);
  }
}

TEST_F(ChannelDepositsTest, CutoffOldAlgorithmDecaysFromBothEndsAndNegativeOnlyDries) {
  block().parameters.setOldFillingAlgorithm(true);
  auto ch = straight(25);
  // L = 200, k = 0.2 / 10: exp(-0.02 d), d the distance to the nearer end.
  ch->fillCutoffReach(ch->getPoint(2), ch->getPoint(22), dom(), mb(), kAge, 0.2);
  for (const auto& [s, f] : std::vector<std::pair<double, double>>{
           {10, 0.8187}, {50, 0.3679}, {90, 0.1653}, {100, 0.1353}, {110, 0.1653}, {190, 0.8187}})
    EXPECT_NEAR(sandFractionAt(2, s), f, kFractionTolerance) << "s = " << s;
  expectBalanceCloses();

  SetUp();
  flood(2.0);
  auto dry = straight(25);
  dry->fillCutoffReach(dry->getPoint(2), dry->getPoint(22), dom(), mb(), kAge, -1.0);
  for (int j = 2; j <= 20; ++j) {
    const DepositionSet& c = dom().at(2 * j + 1, kAxis);
    EXPECT_EQ(c.getWaterDepth(), 0.0) << j;
    EXPECT_DOUBLE_EQ(c.getTop(), 5.0) << j;
  }
  EXPECT_EQ(dom().at(43, kAxis).getWaterDepth(), 2.0);  // the loop's last segment
  EXPECT_EQ(booked(), bookedBefore);
  EXPECT_EQ(dry->getNbPoints(), 6);
}

// An abandoned reach of 15 widths (L = 300 m) filled by plug side: the fraction of the
// segment that ends s metres down the reach.
TEST_F(ChannelDepositsTest, ReachPlugsBySide) {
  struct Case {
    int side;
    std::vector<std::pair<double, double>> fractions;
  };
  const std::vector<Case> cases = {
      // Downstream plug over the last 6W = 120 m: exp(-3 (300 - s) / 120).
      {1, {{10, 0}, {170, 0}, {180, 0}, {190, 0.0639}, {240, 0.2231}, {290, 0.7788}}},
      // Upstream plug over 12W = 240 m, then exp(-3 * 230 / 240) carries on.
      {-1, {{10, 0.8825}, {170, 0.1194}, {230, 0.0564}, {240, 0.0564}, {290, 0.0564}}},
      {0, {{10, 0}, {150, 0}, {290, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    SetUp();
    auto ch = straight(31);
    ch->fillReachPlugs(dom(), mb(), ch->getFirst(), ch->getLast(), kAge, c.side);
    for (const auto& [s, f] : c.fractions)
      EXPECT_NEAR(sandFractionAt(0, s), f, kFractionTolerance) << "s = " << s;
    EXPECT_LT(sandFractionAt(0, 300), 0.0);
    expectBalanceCloses();
  }
}

TEST_F(ChannelDepositsTest, MudOfTheFillBySystemType) {
  struct Case {
    std::string type;
    std::uint8_t mud;
  };
  for (const Case& c : std::vector<Case>{
           {"Fluvial", QX_FACIES_MP}, {"Turbidite", QX_FACIES_HP}, {"Lobes", QX_FACIES_HP}}) {
    SCOPED_TRACE(c.type);
    SetUp();
    ASSERT_TRUE(block().parameters.setString(ondal::key::SIM_TYPE, c.type));
    auto ch = straight(4);
    ch->fillReachPlugs(dom(), mb(), ch->getFirst(), ch->getLast(), kAge, 0);
    const DepositionSet& col = dom().at(1, kAxis);
    EXPECT_GT(familyThickness(col, c.mud), 2.0);
    EXPECT_EQ(familyThickness(col, QX_FACIES_SP), 0.0);
    const std::uint8_t other = c.mud == QX_FACIES_MP ? QX_FACIES_HP : QX_FACIES_MP;
    EXPECT_EQ(familyThickness(col, other), 0.0);
    block().parameters.setString(ondal::key::SIM_TYPE, "Fluvial");
  }
}

TEST_F(ChannelDepositsTest, AbandonedChannelFillsAllButItsLastSegment) {
  flood(2.0);
  auto two = twoPoints();
  ASSERT_EQ(two->getNbPoints(), 2);
  two->fillAbandoned(dom(), mb(), kAge, -1, 0.005);
  EXPECT_EQ(two->getNbPoints(), 0);
  // The reach is one segment of 10 m, shorter than the plug: mud only.
  EXPECT_EQ(dom().at(1, kAxis).getWaterDepth(), 0.0);
  EXPECT_EQ(sandFraction(0), 0.0);

  SetUp();
  flood(2.0);
  auto three = straight(3);
  three->fillAbandoned(dom(), mb(), kAge, -1, 0.005);
  EXPECT_EQ(three->getNbPoints(), 0);
  EXPECT_EQ(dom().at(1, kAxis).getWaterDepth(), 0.0);
  EXPECT_GE(sandFraction(0), 0.0);
  // The segment that ends at the last point keeps its water and its sediment.
  EXPECT_EQ(dom().at(3, kAxis).getWaterDepth(), 2.0);
  EXPECT_LT(sandFraction(1), 0.0);
  EXPECT_DOUBLE_EQ(dom().at(3, kAxis).getTop(), 5.0);
  expectBalanceCloses();
  // An emptied channel has nothing left to fill.
  three->fillAbandoned(dom(), mb(), kAge, -1, 0.005);
  EXPECT_EQ(three->getNbPoints(), 0);
}

TEST_F(ChannelDepositsTest, DownstreamReachFillsWithItsSandUpstreamAndIsRemoved) {
  auto ch = straight(31);
  ch->fillDownstreamReach(ch->getPoint(5), dom(), mb(), kAge, 0.005);
  EXPECT_EQ(ch->getNbPoints(), 5);
  testing_support::expectChainInvariants(*ch);
  // Segment 5 is the reach's first: exp(-3 * 10 / 240).
  EXPECT_NEAR(sandFraction(5), 0.8825, kFractionTolerance);
  EXPECT_LT(sandFraction(4), 0.0);
  expectBalanceCloses();
}

// A column an earlier fill of the same age covered is not cut again; at a later age it is.
TEST_F(ChannelDepositsTest, FillSegmentErodesAColumnOncePerAge) {
  auto ch = twoPoints();
  const ChannelPoint& a = *ch->getFirst();
  const ChannelPoint& b = *ch->getLast();
  ch->fillSegment(dom(), mb(), a, b, 1.0, kAge);
  const double sand = familyThickness(dom().at(1, kAxis), QX_FACIES_SP);
  EXPECT_GT(sand, 2.0);
  ch->fillSegment(dom(), mb(), a, b, 0.0, kAge);
  EXPECT_EQ(familyThickness(dom().at(1, kAxis), QX_FACIES_SP), sand);
  EXPECT_EQ(familyThickness(dom().at(1, kAxis), QX_FACIES_MP), 0.0);
  ch->fillSegment(dom(), mb(), a, b, 0.0, kAge + 1);
  EXPECT_EQ(familyThickness(dom().at(1, kAxis), QX_FACIES_SP), 0.0);
  EXPECT_NEAR(familyThickness(dom().at(1, kAxis), QX_FACIES_MP, kAge + 1), sand, 0.011);
  expectBalanceCloses();
}

// The optimized sand class is the middle of the bounds whichever way round they are.
TEST_F(ChannelDepositsTest, OptimizedSandClassIsTheMidpointOfItsBounds) {
  struct Case {
    int min, max, expected;
  };
  for (const Case& c : std::vector<Case>{{6, 13, 9}, {3, 3, 3}, {10, 3, 6}, {9, 4, 6}}) {
    SCOPED_TRACE(c.min * 100 + c.max);
    SetUp();
    ASSERT_TRUE(block().parameters.setBool(ondal::key::GR_PB, true));
    ASSERT_TRUE(block().parameters.setBool(ondal::key::GR_PB_OPTIM, true));
    ASSERT_TRUE(block().parameters.setInt(ondal::key::GR_PB_OPTIM_MIN, c.min));
    ASSERT_TRUE(block().parameters.setInt(ondal::key::GR_PB_OPTIM_MAX, c.max));
    auto ch = twoPoints();
    ch->fillSegment(dom(), mb(), *ch->getFirst(), *ch->getLast(), 1.0, kAge);
    const DepositionUnit& top = dom().at(1, kAxis).getUnits().back();
    EXPECT_EQ(top.facies().getFamily(), QX_FACIES_SP);
    EXPECT_EQ(top.facies().getGrainClass(), c.expected);
  }
}

// Lag and point bars: a column above the bed is cut down to it, one below it filled up
// to it once per network step, whatever the segments that cover it.
TEST_F(ChannelDepositsTest, FloorDepositsCutToTheBedAndFillOncePerStep) {
  struct Case {
    const char* name;
    double z;  // centerline elevation; the columns stand at 5
    bool lag;
    bool erode;
    std::uint8_t family;  // laid below the bed
  };
  for (const Case& c : std::vector<Case>{{"lag cuts", 5.0, true, true, QX_FACIES_CL},
                                         {"lag fills", 10.0, true, true, QX_FACIES_CL},
                                         {"point bars cut", 5.0, false, true, QX_FACIES_PB},
                                         {"point bars fill", 10.0, false, true, QX_FACIES_PB},
                                         {"no erosion", 5.0, false, false, QX_FACIES_PB}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto ch = straight(6, c.z);
    if (c.lag) {
      ch->depositLag(dom(), mb(), kAge);
    } else {
      ch->depositPointBars(dom(), mb(), kAge, c.erode);
    }
    expectBalanceCloses();
    // Every segment is covered, the last one included.
    for (int j = 0; j < 5; ++j) {
      double d = 0.0;
      const double bed =
          ch->bedElevationAt(dom(), 2 * j + 1, kAxis, *ch->getPoint(j), *ch->getPoint(j + 1), d);
      const DepositionSet& col = dom().at(2 * j + 1, kAxis);
      EXPECT_TRUE(col.isHandled());
      if (!c.erode) {
        EXPECT_DOUBLE_EQ(col.getTop(), 5.0);
        EXPECT_EQ(col.getWaterDepth(), 0.0);
        continue;
      }
      EXPECT_NEAR(col.getTop(), bed, 0.01) << j;
      EXPECT_DOUBLE_EQ(col.getWaterDepth(), d) << j;
      if (c.z > 5.0) {
        EXPECT_NEAR(familyThickness(col, c.family), bed - 5.0, 0.011);
      }
    }
    if (c.z > 5.0) {
      // Raised by a metre, the handled columns wait for the next step.
      markBalance();
      ch->raise(1.0);
      ch->depositPointBars(dom(), mb(), kAge, true);
      EXPECT_DOUBLE_EQ(sumTops(), topsBefore);
      for (int j = 0; j < dom().getNy(); ++j)
        for (int i = 0; i < dom().getNx(); ++i) dom().at(i, j).setHandled(false);
      ch->depositPointBars(dom(), mb(), kAge, true);
      EXPECT_GT(sumTops(), topsBefore);
      expectBalanceCloses();
    }
  }
}

TEST_F(ChannelDepositsTest, GradedLagFillsToTheBedWithItsOwnFamily) {
  ASSERT_TRUE(block().parameters.setBool(ondal::key::GR_PB, true));
  auto ch = straight(6, 10.0);
  ch->depositLag(dom(), mb(), kAge);
  expectBalanceCloses();
  double d = 0.0;
  const double bed = ch->bedElevationAt(dom(), 3, kAxis, *ch->getPoint(1), *ch->getPoint(2), d);
  const DepositionSet& col = dom().at(3, kAxis);
  EXPECT_NEAR(col.getTop(), bed, 0.011);
  EXPECT_DOUBLE_EQ(col.getWaterDepth(), d);
  EXPECT_NEAR(familyThickness(col, QX_FACIES_CL), bed - 5.0, 0.011);
}

// Aggradation raises the channel's columns by at most t; the water keeps the centerline's
// surface above them.
TEST_F(ChannelDepositsTest, AggradationRaisesByAtMostTUnderWater) {
  for (double t : {0.5, 5.0}) {
    SCOPED_TRACE(t);
    SetUp();
    auto ch = straight(6, 7.0);
    ch->aggradeChannel(dom(), mb(), kAge, t);
    expectBalanceCloses();
    for (int j = 0; j < 5; ++j) {
      const DepositionSet& col = dom().at(2 * j + 1, kAxis);
      EXPECT_LE(col.getTop(), 5.0 + t + 1e-9);
      EXPECT_GT(familyThickness(col, QX_FACIES_HP), 0.0);
      EXPECT_TRUE(col.isHandled());
      if (t < 2.0) {
        EXPECT_NEAR(col.getTop(), 5.5, 0.011);
        EXPECT_NEAR(col.getTop(true), 7.0, 1e-9);  // the axis: centerline at 7
      } else {
        EXPECT_NEAR(col.getTop(), 7.0, 0.011);
        EXPECT_EQ(col.getWaterDepth(), 0.0);
      }
    }
  }
}
