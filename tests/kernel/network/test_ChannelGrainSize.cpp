/*
 * Checks the grain-size samples a channel appends between two elevations, by its proxy formula,
 * its default profile and its optimised one. Grains and elevations travel as parallel vectors
 * owned by the caller, and new samples go behind those already there. Proxy results are compared
 * with the formula written out again, the other two with the same request made directly to the
 * flow. A recording tracer shows when statistics text is written and what it holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kernel/foundations/Tracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Channel.h"
#include "kernel/parameters/Parameters.h"
#include "support/TestChannel.h"
#include "support/TestHydraulics.h"

namespace {

// A tracer that keeps the texts handed to its grain-size statistics file.
struct RecordingTracer : Tracer {
  void writeGrainsizeStats(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// A one-segment channel on a calculator of the given system type.
struct Profiles {
  // The system type is set before the channel is sized, so that sizing already runs on the final
  // parameters.
  explicit Profiles(bool turbidite) {
    if (turbidite) params.setTurbidite();
    channel = testing_support::sizedChannel(calc, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 20);
  }
  // Declaration order matters: the parameters and the calculator take addresses of the members
  // above them, and the channel, which uses the calculator, is destroyed first.
  RecordingTracer tracer;
  Parameters params{&tracer};
  MeanderCalculator calc{&params, &tracer};
  std::unique_ptr<Channel> channel;
};

}  // namespace

TEST(ChannelGrainSize, ProxyProfile) {
  struct Case {
    const char* name;
    bool turbidite;
    double a, b, u1, curvature;
    std::size_t count;
    double first;  // elevation of the first sample
  };
  // Samples lie at tenths of b - a, leaving out a itself: from 0.4 to 2.9 the step is 0.25 and the
  // first sample 0.65. An interval of zero or 1e-7 gives one sample at b, a reversed one gives
  // none.
  const Case cases[] = {
      {"fluvial, ten tenths", false, 0, 1, -0.5, 0, 10, 0.1},
      {"fluvial, above the bottom", false, 0.4, 2.9, 0.3, 0, 10, 0.65},
      {"fluvial, b = a", false, 2, 2, -0.5, 0, 1, 2},
      {"fluvial, b a hair above a", false, 2, 2 + 1e-7, -0.5, 0, 1, 2 + 1e-7},
      {"fluvial, b < a", false, 2, 1, -0.5, 0, 0, 0},
      {"turbidite, with super-elevation", true, 0.5, 3, 0.2, 0.004, 10, 0.75},
      {"turbidite, b < a", true, 3, 0.5, 0.2, 0.004, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profiles p(c.turbidite);
    Flow flow(&p.calc);
    flow.init(20, 2, 1.2, c.u1, 0.01, testing_support::threeClassLoad());
    // The curvature enters here, after init; only the turbidite cases pass one above 0, so only
    // they expect a super-elevation.
    flow.update(20, 2, 1.2, c.curvature);
    const double se = flow.getSuperElevation();
    EXPECT_EQ(se > 0, c.curvature > 0);
    // The caller's samples stay in front.
    std::vector<double> grains = {0.5};
    std::vector<double> elevations = {-1};
    p.channel->computeProxyGrainSizeProfile(flow, c.a, c.b, grains, elevations);
    ASSERT_EQ(grains.size(), c.count + 1);
    ASSERT_EQ(elevations.size(), c.count + 1);
    EXPECT_EQ(grains[0], 0.5);
    // Without new samples, elevations[1] does not exist and back() is still the caller's -1.
    if (c.count == 0) continue;
    EXPECT_NEAR(elevations[1], c.first, 1e-12);
    EXPECT_EQ(elevations.back(), c.b);  // exactly
    const double v = std::fabs(c.u1);
    for (std::size_t k = 1; k < grains.size(); ++k) {
      const double z = elevations[k];
      // The sample before k = 1 is the caller's, so its spacing means nothing.
      if (k > 1) {
        EXPECT_NEAR(z - elevations[k - 1], (c.b - c.a) / 10, 1e-12);
      }
      // Velocity counts by magnitude only, and super-elevation enters the turbidite formula alone.
      const double g = c.turbidite ? 0.7063 - 0.01238 * v - 0.001084 * z + 0.0006667 * se
                                   : 0.6908 - 0.05147 * v - 0.03872 * z;
      EXPECT_NEAR(grains[k], g, 1e-15) << k;
    }
  }
  // By hand: the first and last of the ten tenths, |u1| = 0.5.
  Profiles p(false);
  Flow flow(&p.calc);
  flow.init(20, 2, 1.2, -0.5, 0.01, testing_support::threeClassLoad());
  std::vector<double> grains;
  std::vector<double> elevations;
  p.channel->computeProxyGrainSizeProfile(flow, 0, 1, grains, elevations);
  ASSERT_EQ(grains.size(), 10u);
  // 0.6908 - 0.05147 * 0.5 - 0.03872 * 0.1 = 0.661193; at elevation 1 the last term is 0.03872,
  // giving 0.626345.
  EXPECT_NEAR(grains.front(), 0.661193, 1e-12);
  EXPECT_NEAR(grains.back(), 0.626345, 1e-12);
  EXPECT_TRUE(p.tracer.texts.empty());  // no statistics, even when they are on
}

TEST(ChannelGrainSize, DefaultAndOptimisedProfilesAreTheFlows) {
  Profiles p(false);
  Flow flow(p.channel->getPoint(1)->getFlow());
  flow.computeConcentrations(1, false);
  std::vector<double> g1 = {0.875};
  std::vector<double> z1 = {0.1};
  std::vector<double> g2 = g1;
  std::vector<double> z2 = z1;
  // The curvature 0.01 goes to the channel's call only; equal results show that it does not alter
  // the samples.
  p.channel->computeGrainSizeProfile(flow, 0.01, 1, 0.2, 2.5, 0.5, g1, z1);
  flow.grainSizeProfile(0.2, 2.5, g2, z2, 0.5, 1, &p.tracer);
  EXPECT_GT(g1.size(), 1u);
  EXPECT_EQ(g1, g2);
  EXPECT_EQ(z1, z2);
  // The vectors are not cleared, so these samples follow the earlier ones and the comparison
  // covers both runs.
  p.channel->computeOptimGrainSizeProfile(flow, 0.01, -1, 0.2, 0.9, 2.8, g1, z1);
  flow.optimGrainSizeProfile(0.2, 0.9, g2, z2, 2.8, &p.tracer);
  EXPECT_GT(g1.size(), 10u);
  EXPECT_EQ(g1, g2);
  EXPECT_EQ(z1, z2);
  EXPECT_TRUE(p.tracer.texts.empty());  // statistics off
}

TEST(ChannelGrainSize, StatisticsLines) {
  Profiles p(false);
  p.tracer.setGrainsizeStats(true);
  Flow flow(&p.calc);
  flow.init(20, 2, 1.25, -0.5, 0.01, testing_support::threeClassLoad());
  // A basal sample already in the vectors has its line too.
  std::vector<double> grains = {0.875};
  std::vector<double> elevations = {0.1};
  p.channel->computeOptimGrainSizeProfile(flow, 0.0125, -1, 0.2, 0.3, 2.8, grains, elevations);
  // The basal sample at 0.1, then 0.25 and 0.3.
  ASSERT_EQ(grains.size(), 3u);
  // The whole profile is handed over in one call, not line by line.
  ASSERT_EQ(p.tracer.texts.size(), 1u);
  // side; hmax; hmean; super-elevation; u0; cmean; u1; elevation; curvature; grain size,
  // in six significant digits, no newline after the last line.
  EXPECT_EQ(p.tracer.texts[0],
            "-1;3;2;0;1.25;0.01;-0.5;0.1;0.0125;0.875\n"
            "-1;3;2;0;1.25;0.01;-0.5;0.25;0.0125;0.600894\n"
            "-1;3;2;0;1.25;0.01;-0.5;0.3;0.0125;0.596703");

  // Nothing to write: an empty profile.
  p.tracer.texts.clear();
  grains.clear();
  elevations.clear();
  // The bottom, 2, is above the top, 1, so nothing is sampled. The vectors had to be emptied
  // first, since samples already present get lines too.
  p.channel->computeGrainSizeProfile(flow, 0.0125, 1, 2, 1, 0.5, grains, elevations);
  EXPECT_TRUE(grains.empty());
  EXPECT_TRUE(p.tracer.texts.empty());
}
