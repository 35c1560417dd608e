#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/network/Channel.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"
#include "support/TestHydraulics.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::checkText;
using testing_support::messageLine;

namespace {

const double kPi = std::acos(-1.0);

// y = A sin(k x) sampled every 10 m from x = -5 to 3005: three wavelengths of 1000 m whose
// zeros fall halfway between two points, so that each inflection point of the chain is the
// point 5 m after a zero: x = 505, 1005, ..., 3005.
struct SineChannel : ::testing::Test, testing_support::Hydraulics {
  static constexpr double kAmplitude = 400;  // above a quarter wavelength, see the amplitude
  static constexpr double kWavelength = 1000;
  static constexpr double kX0 = -5;
  static constexpr double kX1 = 3005;
  static double k() { return 2 * kPi / kWavelength; }
  static double y(double x) { return kAmplitude * std::sin(k() * x); }
  // Negative where the centerline turns left, as the curvature pass gives it.
  static double curvature(double x) {
    const double slope = kAmplitude * k() * std::cos(k() * x);
    return kAmplitude * k() * k() * std::sin(k() * x) / std::pow(1 + slope * slope, 1.5);
  }
  // Arc length of the curve between a and b (Simpson, 10^5 intervals: exact to 1e-9).
  static double arcLength(double a, double b) {
    const int n = 100000;
    const double h = (b - a) / n;
    auto f = [](double x) {
      const double slope = kAmplitude * k() * std::cos(k() * x);
      return std::sqrt(1 + slope * slope);
    };
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 == 1 ? 4 : 2);
    return sum * h / 3;
  }

  SineChannel() {
    std::vector<Point3D> v;
    for (double x = kX0; x <= kX1 + 1e-9; x += 10) v.emplace_back(x, y(x), 0);
    channel = std::make_unique<Channel>(&fluvialCalc, v);
    // 20 m half-width: the 10 to 27 m spacings stay within 0.5 and 1.5 half-widths.
    channel->rescale(3, 40, 1000, 0.001);
    for (ChannelPoint* p = channel->getFirst(); p != nullptr; p = p->getNext())
      p->setCurvature(curvature(p->getX()));
  }

  std::unique_ptr<Channel> channel;
};

// A relative tolerance of 0.5 %: the inflection points lie 5 m past the zeros and the
// polyline cuts the curve's corners.
constexpr double kTolerance = 0.005;

}  // namespace

TEST_F(SineChannel, MeasuresAgainstTheCurve) {
  ASSERT_EQ(channel->getNbPoints(), 302);
  double l = 0;
  int n = 0;
  channel->computeInflectionStatistics(l, n);
  EXPECT_EQ(n, 5);
  // Five half-wavelengths between the inflections at 505 and 3005.
  EXPECT_NEAR(l / 2500, 1, kTolerance);
  const double s = arcLength(kX0, kX1);
  // The 10 m chords cut the bends by about 1e-4 of the length.
  EXPECT_NEAR(channel->getLast()->getCurvilinearAbscissa() / s, 1, 5e-4);
  EXPECT_NEAR(channel->getMeanderSinuosity() / (s / 2500), 1, kTolerance);
  EXPECT_NEAR(channel->getWavelength() / kWavelength, 1, kTolerance);
  // The crest lies farther from the middle of the inflection chord than its ends do, so the
  // amplitude is the sine's.
  EXPECT_NEAR(channel->getAmplitude() / kAmplitude, 1, kTolerance);
  const double straight = std::hypot(kX1 - kX0, y(kX1) - y(kX0));
  EXPECT_NEAR(channel->getSinuosity(false, nullptr) / (s / straight), 1, 5e-4);
  EXPECT_NEAR(channel->getTortuosity(false, nullptr) / (2500 / straight), 1, kTolerance);
}

TEST_F(SineChannel, DomainLengthAlongTheFlow) {
  testing_support::TestBlock b(10, 10, 301, 10);
  b.domain.setMargins(0, 0);
  b.domain.setRegionalSlope(0.001, 90);
  ASSERT_EQ(b.domain.getFlowLength(), 3000);
  const double s = channel->getLast()->getCurvilinearAbscissa();
  EXPECT_DOUBLE_EQ(channel->getSinuosity(true, &b.domain), s / 3000);
  double l = 0;
  int n = 0;
  channel->computeInflectionStatistics(l, n);
  EXPECT_DOUBLE_EQ(channel->getTortuosity(true, &b.domain), l / 3000);
  EXPECT_EQ(checkText([&] { channel->getTortuosity(true, nullptr); }), "domp != NULL");
}

TEST_F(SineChannel, TheMeasuresFollowThePointsAndKeepNothing) {
  EXPECT_GT(channel->getWavelength(), 2 * channel->getWidth());
  // Straightened curvatures: a report answers from the points as they are now, whatever it
  // answered before, so that what it keeps can never reach a later step.
  for (ChannelPoint* p = channel->getFirst(); p != nullptr; p = p->getNext()) p->setCurvature(0);
  EXPECT_EQ(channel->getWavelength(), 2 * channel->getWidth());
  EXPECT_EQ(channel->getAmplitude(), 0);
  EXPECT_EQ(channel->getMeanderSinuosity(), 1);
}

TEST_F(SineChannel, StraightChannel) {
  Channel c(&fluvialCalc, testing_support::straightLine(20, 10));
  c.rescale(3, 20, 1000, 0.001);
  EXPECT_EQ(c.getMeanderSinuosity(), 1);
  EXPECT_EQ(c.getWavelength(), 2 * c.getWidth());
  EXPECT_EQ(c.getAmplitude(), 0);
  EXPECT_EQ(c.getSinuosity(false, nullptr), 1);
  EXPECT_EQ(checkText([&] { c.getTortuosity(false, nullptr); }), "tortuosity > 0.");
}

TEST_F(SineChannel, SinuosityEdges) {
  // A loop back to its start: no straight length, sinuosity 1.
  Channel loop(&fluvialCalc,
               {Point3D(0, 0, 0), Point3D(10, 0, 0), Point3D(10, 10, 0), Point3D(0, 0, 0)});
  loop.getLast()->setCurvilinearAbscissa(34.1);
  EXPECT_EQ(loop.getSinuosity(false, nullptr), 1);
  EXPECT_TRUE(messages().empty());

  // Longer than 1000 km: traced, and still answered.
  Channel far(&fluvialCalc, testing_support::straightLine(3, 10));
  far.getLast()->setCurvilinearAbscissa(2e6);
  EXPECT_EQ(far.getSinuosity(false, nullptr), 2e6 / 20);
  EXPECT_EQ(messages(),
            std::vector<std::string>{messageLine(QX_LEVEL_ERROR, "Cannot calculate sinuosity")});

  // No abscissa yet: traced, then the check.
  messages().clear();
  Channel fresh(&fluvialCalc, testing_support::straightLine(3, 10));
  EXPECT_EQ(checkText([&] { fresh.getSinuosity(false, nullptr); }), "s > 0.");
  EXPECT_EQ(checkText([&] { fresh.getMeanderSinuosity(); }), "s > 0.");
  EXPECT_EQ(messages().size(), 2u);

  Channel empty(&fluvialCalc, loop, false);
  EXPECT_EQ(checkText([&] { empty.getWavelength(); }), "_last != NULL");
  EXPECT_EQ(checkText([&] { empty.getMeanElevation(); }), "_first != NULL");
}

TEST_F(SineChannel, SinuosityIterationsAndDepthRange) {
  channel->setBirthIteration(10);
  fluvial.setSinuosityInterval(0);
  EXPECT_FALSE(channel->isSinuosityIteration(11));
  fluvial.setSinuosityInterval(5);
  // Every fifth iteration from the first after the channel's birth.
  for (int it : {11, 16, 21, 6}) EXPECT_TRUE(channel->isSinuosityIteration(it)) << it;
  for (int it : {10, 12, 15, 20}) EXPECT_FALSE(channel->isSinuosityIteration(it)) << it;

  channel->getPoint(3)->setLocalMeanDepth(1);
  channel->getPoint(7)->setLocalMeanDepth(4);
  double lo = 0, hi = 0;
  channel->getMaxDepthRange(lo, hi);
  EXPECT_EQ(lo, 1.5);
  EXPECT_EQ(hi, 6);
}
