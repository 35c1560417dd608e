#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"

using testing_support::blockBytes;
using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::DriverEvents;
using testing_support::DriverSetup;
using testing_support::NetworkDriver;

namespace {

constexpr std::uint32_t kIteration = 7;

// Thickness of the units of one facies family laid at the given age, in one column.
double thicknessAt(const DepositionSet& c, std::uint8_t family, std::uint32_t age) {
  double sum = 0.0;
  std::int64_t a = c.getAge();
  const UnitVector& units = c.getUnits();
  for (auto it = units.rbegin(); it != units.rend(); ++it) {
    if (a == age && it->facies().getFamily() == family) sum += it->thickness();
    a -= it->age_delta();
  }
  return sum;
}

double thicknessAt(const Domain& d, std::uint8_t family, std::uint32_t age) {
  double sum = 0.0;
  for (int j = 0; j < d.getNy(); ++j)
    for (int i = 0; i < d.getNx(); ++i) sum += thicknessAt(d.at(i, j), family, age);
  return sum;
}

// Points every step or less along the polyline.
std::vector<Point3D> polyline(const std::vector<Point2D>& corners, double step, double z) {
  std::vector<Point3D> v;
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    const Point2D a = corners[k];
    const Vector2D ab = corners[k + 1] - a;
    const int n = std::max(1, static_cast<int>(std::ceil(ab.length() / step)));
    for (int s = 0; s < n; ++s) v.emplace_back(a + (static_cast<double>(s) / n) * ab, z);
  }
  v.emplace_back(corners.back(), z);
  return v;
}

bool hasText(const std::vector<std::string>& texts, const std::string& s) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(s) != std::string::npos; });
}

// A 40 x 20 block of 10 m cells on the driver's substrate, the flow along +x; only row 5
// keeps its erodibility, so that every route runs straight along it from entry (-m, 5).
struct Corridor {
  explicit Corridor(double margin = 1.0, double width = 30.0) : d(setup(margin, width)) {
    for (int j = 0; j < d.domain.getNy(); ++j) {
      if (j == 5) continue;
      for (int i = 0; i < d.domain.getNx(); ++i) {
        d.domain.at(i, j).setErodibilityProfile({0.0}, QX_UNDEF_REAL, 0.0);
        d.domain.at(i, j).updateErodibilityIndex();
      }
    }
    d.network.setIteration(kIteration);
    d.tracer.setMessageCallback(testing_support::captureMessage);
    d.tracer.setLevel(QX_LEVEL_DEBUG);
    d.tracer.setDebugAvulsion(true);
    clearCapturedMessages();
  }
  static DriverSetup setup(double margin, double width) {
    DriverSetup s;
    s.nx = 40;
    s.ny = 20;
    s.configure = [margin, width](Parameters& p) {
      p.setReal(ondal::key::CHNL_MARGIN, margin);
      p.setReal(ondal::key::CHNL_WIDTH, width);
    };
    return s;
  }
  // The old channel, 20 m wide, on the substrate's top.
  void setOldChannel(const std::vector<Point2D>& corners) {
    auto ch = testing_support::sizedChannel(d.calculator, polyline(corners, 10.0, 5.0), 20.0);
    d.network.setChannel(std::move(ch));
  }
  NetworkDriver d;
};

TEST(RegionalAvulsion, ARouteBesideTheOldChannelReplacesIt) {
  for (const bool noFilling : {false, true}) {
    SCOPED_TRACE(noFilling ? "no filling" : "filling");
    Corridor c;
    c.d.parameters.setNoChannelFilling(noFilling);
    c.setOldChannel({Point2D(-30, 140), Point2D(420, 140)});
    for (int i = 0; i < 40; ++i) c.d.domain.at(i, 14).setWaterDepth(1.0);
    const Channel* old = c.d.network.getChannel();
    c.d.network.setNbAvulsions(1);
    c.d.network.setNbCutoffs(5);
    c.d.network.setNbCutoffsSinceAvulsion(3);
    c.d.network.setNbCutoffsSum(4);

    ASSERT_TRUE(c.d.network.tryRegionalAvulsion(1.2));
    const Channel* ch = c.d.network.getChannel();
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, old);
    // From the entry cell at its water surface, straight along the corridor.
    const ChannelPoint* first = ch->getFirst();
    EXPECT_EQ(first->getX(), -30.0);
    EXPECT_EQ(first->getY(), 50.0);
    for (const ChannelPoint* p = first; p != nullptr; p = p->getNext())
      EXPECT_NEAR(p->getY(), 50.0, 1e-9);
    EXPECT_GT(ch->getLast()->getX(), 420.0);
    // Refreshed on the scaled keywords.
    EXPECT_DOUBLE_EQ(ch->getWidth(), 36.0);
    EXPECT_FALSE(c.d.network.getCells().empty());
    for (const ChannelCell& cell : c.d.network.getCells()) EXPECT_LT(cell.pos.y, 10);

    EXPECT_EQ(c.d.network.getNbAvulsions(), 2);
    EXPECT_EQ(c.d.network.getNbCutoffsSum(), 7);
    EXPECT_EQ(c.d.network.getNbCutoffsSinceAvulsion(), 0);
    EXPECT_EQ(c.d.network.getNbCutoffs(), 5);
    EXPECT_EQ(c.d.network.getLastAvulsion(), kIteration);

    // The old channel filled with mud only (no sand plug), or only dried.
    const DepositionSet& under = c.d.domain.at(20, 14);
    EXPECT_EQ(under.getWaterDepth(), 0.0);
    EXPECT_EQ(thicknessAt(c.d.domain, QX_FACIES_SP, kIteration), 0.0);
    if (noFilling) {
      EXPECT_EQ(thicknessAt(under, QX_FACIES_MP, kIteration), 0.0);
    } else {
      EXPECT_GT(thicknessAt(under, QX_FACIES_MP, kIteration), 0.0);
    }

    const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
    EXPECT_TRUE(hasText(debug, " from -3, 5 to -2, 5"));
    EXPECT_TRUE(hasText(debug, "   Attempt for Regional Avulsion Iter 7 #"));
    EXPECT_TRUE(hasText(debug, "     Regional Avulsion Attempt: OK"));
    EXPECT_TRUE(hasText(debug, "     Regional Avulsion Failure: New path too short"));
  }
}

TEST(RegionalAvulsion, ARouteThatMeetsTheOldChannelJoinsItsDownstreamPart) {
  Corridor c;
  // From the upper left, down across the corridor near x = 220, then along row 2.
  c.setOldChannel({Point2D(-30, 140), Point2D(150, 140), Point2D(250, 20), Point2D(420, 20)});
  ASSERT_TRUE(c.d.network.tryRegionalAvulsion(1.0));
  const Channel* ch = c.d.network.getChannel();
  ASSERT_NE(ch, nullptr);
  testing_support::expectChainInvariants(*ch);
  EXPECT_EQ(ch->getFirst()->getX(), -30.0);
  EXPECT_EQ(ch->getFirst()->getY(), 50.0);
  // The new reach, then the old one downstream of the junction; nothing of the old reach
  // upstream of it is left.
  bool alongRow2 = false;
  for (const ChannelPoint* p = ch->getFirst(); p != nullptr; p = p->getNext()) {
    EXPECT_LT(p->getY(), 60.0) << p->getX();
    alongRow2 = alongRow2 || (p->getX() > 300.0 && std::fabs(p->getY() - 20.0) < 1.0);
  }
  EXPECT_TRUE(alongRow2);
  const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
  EXPECT_TRUE(hasText(debug, "     New route crosses channel downstream at "));
  EXPECT_TRUE(hasText(debug, "     Regional Avulsion Attempt: Cutoff"));

  // The upstream reach is filled, with its sand toward the junction; the downstream part,
  // now the channel's, is not.
  EXPECT_GT(thicknessAt(c.d.domain.at(5, 14), QX_FACIES_MP, kIteration), 0.0);
  EXPECT_EQ(thicknessAt(c.d.domain.at(5, 14), QX_FACIES_SP, kIteration), 0.0);
  EXPECT_GT(thicknessAt(c.d.domain, QX_FACIES_SP, kIteration), 0.0);
  for (int i = 30; i < 40; ++i) {
    EXPECT_EQ(thicknessAt(c.d.domain.at(i, 2), QX_FACIES_MP, kIteration), 0.0) << i;
    EXPECT_EQ(thicknessAt(c.d.domain.at(i, 2), QX_FACIES_SP, kIteration), 0.0) << i;
  }
  EXPECT_EQ(c.d.network.getNbAvulsions(), 1);
}

// Without margins the entries stand on the grid: a route from (0, 5) meets a channel that
// starts inside the grid on its first segment.
TEST(RegionalAvulsion, ARouteThatMeetsTheFirstPointTakesTheWholeChannel) {
  Corridor c(1.0, 5.0);
  ASSERT_EQ(c.d.domain.getMarginX(), 0);
  ASSERT_EQ(c.d.domain.getMarginY(), 0);
  c.setOldChannel({Point2D(45, 45), Point2D(145, 145), Point2D(400, 145)});
  const int before = c.d.network.getChannel()->getNbPoints();
  ASSERT_TRUE(c.d.network.tryRegionalAvulsion(1.0));
  const Channel* ch = c.d.network.getChannel();
  ASSERT_NE(ch, nullptr);
  testing_support::expectChainInvariants(*ch);
  EXPECT_EQ(ch->getFirst()->getX(), 0.0);
  EXPECT_EQ(ch->getFirst()->getY(), 50.0);
  EXPECT_GE(ch->getNbPoints(), before / 2);
  bool alongOld = false;
  for (const ChannelPoint* p = ch->getFirst(); p != nullptr; p = p->getNext())
    alongOld = alongOld || (p->getX() > 300.0 && std::fabs(p->getY() - 145.0) < 1.0);
  EXPECT_TRUE(alongOld);
  // Nothing abandoned, nothing filled.
  EXPECT_EQ(thicknessAt(c.d.domain, QX_FACIES_MP, kIteration), 0.0);
  EXPECT_EQ(thicknessAt(c.d.domain, QX_FACIES_SP, kIteration), 0.0);
  EXPECT_EQ(c.d.network.getNbAvulsions(), 1);
  EXPECT_TRUE(hasText(capturedTextsAt(QX_LEVEL_DEBUG), "     Regional Avulsion Attempt: Cutoff"));
}

TEST(RegionalAvulsion, TheMarginsShareOfTheBorder) {
  struct Case {
    int mx, my, nx, ny;
    double p;
  };
  const Case cases[] = {
      {0, 0, 40, 20, 0.0},         {5, 5, 60, 20, 0.2}, {9, 1, 2, 78, 0.2},
      {3, 3, 40, 20, 12.0 / 72.0}, {0, 0, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Network::marginRouteAcceptance(c.mx, c.my, c.nx, c.ny), c.p)
        << c.mx << " " << c.my << " " << c.nx << " " << c.ny;
  }
}

// Two columns of 10 m by 78 rows of 90 m, the flow along +y (a flow direction of 0): margins of 9
// columns and 1 row (mi + mj = 10, nx + ny = 80). Only the first column is erodible; the margins
// beyond it repeat it, so a route from a margin entry runs wholly in the margins. The old channel
// lies in the margin on the other side. Every draw of the shared generator is p.
struct Margins : testing_support::TestBlock {
  explicit Margins(double p)
      : TestBlock(10.0, 90.0, 2, 78),
        uniform(seeds, p),
        network(&calculator, &parameters, &domain, &seeds, &massBalance, &uniform) {
    parameters.setReal(ondal::key::CHNL_MARGIN, 3.0);
    parameters.setReal(ondal::key::CHNL_FLW_DIR, 0.0);
    MassBalance unbooked;
    for (int j = 0; j < domain.getNy(); ++j) {
      for (int i = 0; i < domain.getNx(); ++i) {
        domain.at(i, j).deposit(5.0, Facies(QX_FACIES_OB), 0, unbooked);
        domain.at(i, j).setErodibilityProfile({i == 0 ? 3e-8 : 0.0}, QX_UNDEF_REAL, 0);
        domain.at(i, j).updateErodibilityIndex();
      }
    }
    network.updateFromParameters();
    network.setChannel(testing_support::sizedChannel(
        calculator, polyline({Point2D(60, -90), Point2D(60, 7110)}, 90.0, 5.0), 10.0));
    tracer.setMessageCallback(testing_support::captureMessage);
    tracer.setLevel(QX_LEVEL_DEBUG);
    tracer.setDebugAvulsion(true);
    clearCapturedMessages();
  }
  ConstantDistributionGenerator uniform;
  Network network;
};

TEST(RegionalAvulsion, RoutesInTheMarginsAreKeptByChance) {
  const std::string status = "Both old and new path are in margins";
  {
    Margins m(0.19);
    ASSERT_EQ(m.domain.getMarginX(), 9);
    ASSERT_EQ(m.domain.getMarginY(), 1);
    ASSERT_TRUE(m.network.tryRegionalAvulsion(1.0));
    EXPECT_TRUE(
        hasText(capturedTextsAt(QX_LEVEL_DEBUG), "     Regional Avulsion Attempt: " + status));
    EXPECT_LT(m.network.getChannel()->getFirst()->getX(), 0.0);
  }
  {
    Margins m(0.21);
    // Only the entry on the grid's column then gives a channel.
    ASSERT_TRUE(m.network.tryRegionalAvulsion(1.0));
    const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
    EXPECT_TRUE(hasText(debug, "     Regional Avulsion Failure: " + status));
    EXPECT_FALSE(hasText(debug, "     Regional Avulsion Attempt: " + status));
    EXPECT_EQ(m.network.getChannel()->getFirst()->getX(), 0.0);
  }
}

TEST(RegionalAvulsion, AFailedCallOnlyScalesAndRecomputesTheAlteredTopography) {
  DriverSetup s;
  s.nx = 30;
  s.ny = 20;
  s.erodibility = 0.0;
  NetworkDriver d(s);
  NetworkDriver twin(s);
  for (NetworkDriver* n : {&d, &twin}) {
    n->network.setChannel(testing_support::sizedChannel(
        n->calculator, polyline({Point2D(-100, 95), Point2D(400, 95)}, 10.0, 5.0), 20.0));
    n->network.setIteration(kIteration);
  }
  d.network.setNbCutoffsSinceAvulsion(2);
  d.tracer.setMessageCallback(testing_support::captureMessage);
  clearCapturedMessages();
  const Channel* old = d.network.getChannel();
  const std::vector<double> xs = testing_support::abscissas(*old);
  const double width = d.parameters.getReal(ondal::key::CHNL_WIDTH);

  EXPECT_FALSE(d.network.tryRegionalAvulsion(0.05));
  EXPECT_TRUE(hasText(capturedTextsAt(QX_LEVEL_WARNING),
                      "Scale factor too small, set to minimum value of 10%"));
  EXPECT_DOUBLE_EQ(d.parameters.getReal(ondal::key::CHNL_WIDTH), 0.1 * width);
  EXPECT_EQ(d.network.getChannel(), old);
  EXPECT_EQ(testing_support::abscissas(*old), xs);
  EXPECT_EQ(d.network.getNbAvulsions(), 0);
  EXPECT_EQ(d.network.getNbCutoffsSinceAvulsion(), 2);
  EXPECT_EQ(d.network.getNbCutoffsSum(), 0);
  EXPECT_EQ(d.network.getLastAvulsion(), 0u);
  // The same block as one whose altered topography alone was recomputed.
  twin.network.updateAlteredTopography();
  EXPECT_EQ(blockBytes(d.domain), blockBytes(twin.domain));
  // The scaling ends with the sequence.
  d.network.storeParameters();
  EXPECT_DOUBLE_EQ(d.parameters.getReal(ondal::key::CHNL_WIDTH), width);
}

TEST(RegionalAvulsion, NothingWithoutAChannel) {
  DriverSetup s;
  s.nx = 20;
  s.ny = 10;
  NetworkDriver d(s);
  const double width = d.parameters.getReal(ondal::key::CHNL_WIDTH);
  EXPECT_FALSE(d.network.tryRegionalAvulsion(2.0));
  EXPECT_EQ(d.parameters.getReal(ondal::key::CHNL_WIDTH), width);
}

TEST(RegionalAvulsion, DriverRunsRepeatFromTheSeed) {
  DriverSetup s;
  s.nx = 60;
  s.ny = 40;
  DriverEvents e;
  e.regionalAvulsionPeriod = 10;
  e.regionalAvulsionScale = 0.9;
  NetworkDriver a(s);
  ASSERT_EQ(a.createChannel(), 0) << a.error;
  a.run(50, e);
  EXPECT_GT(a.network.getNbAvulsions(), 0);
  std::string text;
  a.network.getChannel()->checkCenterline(text);
  EXPECT_TRUE(text.empty()) << text;

  NetworkDriver b(s);
  ASSERT_EQ(b.createChannel(), 0);
  b.run(50, e);
  EXPECT_EQ(b.network.getNbAvulsions(), a.network.getNbAvulsions());
  EXPECT_EQ(blockBytes(b.domain), blockBytes(a.domain));
}

}  // namespace
