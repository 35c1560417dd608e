#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/DepositionUnit.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/RandomTestSupport.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::capturedTextsAt;
using testing_support::captureMessage;
using testing_support::checkText;
using testing_support::clearCapturedMessages;

namespace {

// A horizontal reach of the channel, y from x0 to x1, along which the block stands as a
// ridge: the surface falls 0.2 m a cell away from it over 40 m, then stays flat.
struct Reach {
  double y, x0, x1;
};

struct Scene {
  std::vector<Point2D> path;  // the centerline's vertices, from upstream
  std::vector<Reach> ridges;
  bool valley = false;  // the surface rises away from the reaches instead
};

// A straight channel along y = 200 across the block and its margins.
Scene straight() {
  return {{{-40, 200}, {530, 200}}, {{200, -1e9, 1e9}}, false};
}

// Two bends turning north by 45 degrees: a route leaving the left bank of either lower reach
// meets the bend's diagonal reach downstream.
Scene twoBends() {
  return {{{-40, 200}, {140, 200}, {240, 300}, {340, 300}, {440, 400}, {630, 400}},
          {{200, -1e9, 140}, {300, 240, 340}, {400, 440, 1e9}},
          false};
}

// The block's services, with the levee breach's draws on a seed generator of their own: the
// route searches and the altered topography draw on the other one.
struct BreachServices {
  BreachServices() {
    tracer.setMessageCallback(captureMessage);
    tracer.setLevel(QX_LEVEL_DEBUG);
    tracer.setDebugAvulsion(true);
    parameters.setValue(ondal::key::CHNL_WIDTH, 20.0);
    parameters.setValue(ondal::key::CHNL_MAX_DEPTH, 2.0);
    parameters.setValue(ondal::key::CHNL_MARGIN, 2.0);
    parameters.setValue(ondal::key::DOMAIN_SLOPE, 0.005);
    routeSeeds.setSeed(4242);
  }
  Tracer tracer;
  Parameters parameters{&tracer};
  SeedGenerator breachSeeds;
  SeedGenerator routeSeeds;
  MassBalance massBalance;
  Topo flattening;
};

struct BreachBlock : BreachServices {
  explicit BreachBlock(const Scene& scene, int nx = 50, int ny = 41)
      : calculator(&parameters, &tracer),
        domain(&calculator, &routeSeeds, &massBalance, &flattening, 10, 10, nx, ny, Point2D(), 0.0,
               0.0, 0, Facies()),
        uniform(routeSeeds, 0.0, 1.0),
        network(&calculator, &parameters, &domain, &breachSeeds, &massBalance, &uniform) {
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        const double x = i * 10.0;
        const double y = j * 10.0;
        double d = 40.0;
        for (const Reach& r : scene.ridges) {
          const double dx = x < r.x0 ? r.x0 - x : (x > r.x1 ? x - r.x1 : 0.0);
          d = std::min(d, std::hypot(dx, y - r.y));
        }
        const double t = 10.0 + (scene.valley ? 0.02 : -0.02) * d;
        domain.at(i, j).deposit(t, Facies(QX_FACIES_OB), 0, massBalance);
      }
    }
    massBalance.resetIteration();
    network.updateFromParameters();
    // The channel's points 10 m apart, its axis along the de-trended level of its start.
    const double sx = domain.getSlopeX();
    std::vector<Point3D> points;
    for (std::size_t k = 0; k + 1 < scene.path.size(); ++k) {
      const Point2D a = scene.path[k];
      const Point2D b = scene.path[k + 1];
      const int n = static_cast<int>(std::ceil(a.distance(b) / 10.0));
      for (int s = 0; s < n; ++s) {
        const Point2D p = a + (static_cast<double>(s) / n) * (b - a);
        points.emplace_back(p, 10.0 + sx * p.get_abscissa());
      }
    }
    const Point2D end = scene.path.back();
    points.emplace_back(end, 10.0 + sx * end.get_abscissa());
    auto ch = std::make_unique<Channel>(&calculator, points);
    ch->rescale(2.0, 20.0, parameters.getReal(ondal::key::CHNL_WAVELENGTH), 0.005);
    ch->resetFlows();
    ch->updateHydraulics();
    ch->computeVelocityPerturbation();
    for (ChannelPoint* p = ch->getFirst(); p != nullptr; p = p->getNext())
      p->getFlow().setVelocityPerturbation(0.0);
    network.setChannel(std::move(ch));
  }

  ChannelPoint* pointAt(double x, double y) const {
    ChannelPoint* best = nullptr;
    double d = 1e30;
    for (ChannelPoint* p = network.getChannel()->getFirst(); p != nullptr; p = p->getNext()) {
      const double e = std::hypot(p->getX() - x, p->getY() - y);
      if (e < d) {
        d = e;
        best = p;
      }
    }
    return best;
  }
  // A candidate of perturbation v; 0 between two pairs of negative values.
  ChannelPoint* candidate(double x, double y, double v) {
    ChannelPoint* p = pointAt(x, y);
    p->getFlow().setVelocityPerturbation(v);
    if (v == 0.0) {
      for (ChannelPoint* q :
           {p->getPrev(), p->getPrev()->getPrev(), p->getNext(), p->getNext()->getNext()})
        q->getFlow().setVelocityPerturbation(-1.0);
    }
    return p;
  }

  MeanderCalculator calculator;
  Domain domain;
  UniformDistributionGenerator uniform;
  Network network;
};

bool contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

bool startsSome(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.compare(0, text.size(), text) == 0; });
}

const char* const kNewPath = "   Local Avulsion Success - New path downstream";
const char* const kTossFailed = "     No Levee Breach at point: Toss on erodibility or velocity.";
const char* const kForcedLine =
    "     Forced Levee Breach at point: No toss on erodibility and velocity.";

// One levee breach on a crafted block: the draws of the breach's generators, the outcome and
// the trace. Candidates of a perturbation of 1e6 pass the velocity toss for sure, those of
// 1e-9 fail it; a uniform erodibility passes the erodibility toss. A channel whose
// de-trended axis is level gives a slope ratio of 0, which every avulsion toss beats.
TEST(LeveeBreach, CraftedBlocks) {
  struct Row {
    const char* name;
    Scene scene;
    double x;  // the candidate on the channel's first reach
    double v;
    bool noSplay, forced;
    double prob1, prob2;
    std::function<void(BreachBlock&)> prepare;
    int draws, avulsions;
    std::vector<std::string> debug;  // each among the debug lines
    std::vector<std::string> info;   // each among the info lines
  };
  const auto nothing = [](BreachBlock&) {};
  const auto noErodibility = [](BreachBlock& b) { b.domain.setMaxErodibility(0.0); };
  const Scene valley{straight().path, straight().ridges, true};
  const std::string tooHigh = "     No Levee Breach at left bank point [150 210] : ";
  // clang-format off
  const std::vector<Row> rows = {
      {"forced, v = 0: the left bank, no toss", straight(), 150, 0.0, true, true, 0.5, 0.9,
       nothing, 0, 1,
       {"     Possible Levee Breach at left bank point [150 210] : ", kForcedLine}, {kNewPath}},
      {"forced, v < 0: the right bank", straight(), 150, -5.0, true, true, 0.5, 0.9,
       nothing, 0, 1,
       {"     Possible Levee Breach at right bank point [150 190] : ", kForcedLine}, {kNewPath}},
      {"forced but the levee too high", valley, 150, 5.0, true, true, 0.5, 0.9,
       nothing, 0, 0, {tooHigh}, {}},
      {"the levee too high", valley, 150, 5.0, true, false, 0.5, 0.9,
       nothing, 0, 0, {tooHigh}, {}},
      {"no erodibility: one toss, which fails", straight(), 150, 1e6, true, false, 0.5, 0.9,
       noErodibility, 1, 0, {kTossFailed}, {}},
      {"the velocity toss fails", straight(), 150, 1e-9, true, false, 0.5, 0.9,
       nothing, 2, 0, {kTossFailed}, {}},
      {"both tosses, then the avulsion toss", straight(), 150, 1e6, true, false, 0.5, 0.9,
       nothing, 3, 1,
       {"     Possible Levee Breach at point: Toss on erodibility and velocity OK.",
        "     Local Avulsion Attempt: OK"}, {kNewPath}},
      {"splays I and II, no splay channel", straight(), 150, 1e6, false, false, 1.0, 0.0,
       nothing, 2 + 1 + 3 + 2 + 1 + 1, 1,
       {"   Crevasse Splay Type I", "   Crevasse Splay Type II"}, {kNewPath}},
      {"a type I splay that does not grow", straight(), 150, 1e6, false, false, 0.0, 0.0,
       nothing, 2 + 1 + 3, 0,
       {"   Crevasse Splay Type I", "   No Splay II evaluation : User toss"}, {}},
      {"forced splays grow without their toss", straight(), 150, 1e6, false, true, 0.0, 0.0,
       nothing, 3 + 2 + 1, 1, {"   Crevasse Splay Type II"}, {kNewPath}},
      {"at the last node column: slope ratio 1", straight(), 490, 1e6, true, false, 0.5, 0.9,
       nothing, 3, 0,
       {"   Slope ratio at maximal value - Centerline breach point out of the domain!",
        "   Local Avulsion Success - No new path downstream : Slope ratio too high"}, {}},
      {"at the last node column, forced", straight(), 490, 1e6, true, true, 0.5, 0.9,
       nothing, 0, 1, {}, {kNewPath}},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BreachBlock b(r.scene);
    b.candidate(r.x, 200, r.v);
    r.prepare(b);
    clearCapturedMessages();
    const SeedGenerator seeds = b.breachSeeds;
    b.network.tryLeveeBreach(r.noSplay, r.prob1, r.prob2, r.forced);
    EXPECT_EQ(drawsBetween(seeds, b.breachSeeds), r.draws);
    EXPECT_EQ(b.network.getNbAvulsions(), r.avulsions);
    EXPECT_EQ(b.network.getNbChuteCutoffs(), 0);
    const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
    const std::vector<std::string> info = capturedTextsAt(QX_LEVEL_INFO);
    for (const std::string& line : r.debug) EXPECT_TRUE(contains(debug, line)) << line;
    for (const std::string& line : r.info) EXPECT_TRUE(contains(info, line)) << line;
    for (const std::string& line : debug) EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    if (r.avulsions > 0) {
      EXPECT_EQ(b.network.getLastAvulsion(), b.network.getIteration());
      std::string text;
      b.network.getChannel()->checkCenterline(text);
      EXPECT_TRUE(text.empty()) << text;
    }
    if (contains(r.debug, tooHigh)) {
      EXPECT_TRUE(startsSome(debug, "       The levee is too high ("));
      EXPECT_FALSE(startsSome(debug, "     Local Avulsion"));
    }
  }
}

// A repulsive well at the candidate drops it before any toss, unless the breach is forced.
TEST(LeveeBreach, RepulsiveWellDropsTheCandidateUnlessForced) {
  for (const bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "forced" : "not forced");
    BreachBlock b(straight());
    ChannelPoint* p = b.candidate(150, 200, 1e6);
    TestWell w(&b.parameters, &b.tracer);
    w.setName("W");
    w.setBricks(0, {WellUnit(Facies(QX_FACIES_OB), 20, 0)});
    WellConditioningSettings settings = testing_support::scoreSettings();
    settings.channelWidth = 20;
    w.setConditioningSettings(settings);
    w.init(Point2D(150, 200), Point2D(150, 200));
    ASSERT_LT(w.channelPointScore(*p), 1.0);
    b.network.getChannel()->addWell(&w);
    clearCapturedMessages();
    const SeedGenerator seeds = b.breachSeeds;
    b.network.tryLeveeBreach(true, 0.5, 0.9, forced);
    EXPECT_EQ(drawsBetween(seeds, b.breachSeeds), 0);
    EXPECT_EQ(b.network.getNbAvulsions(), forced ? 1 : 0);
    EXPECT_EQ(contains(capturedTextsAt(QX_LEVEL_DEBUG),
                       "     No Levee Breach at point: Repulsive well too close."),
              !forced);
    b.network.getChannel()->removeWell(&w);
  }
}

std::string attemptLine(const ChannelPoint& p, int n) {
  std::ostringstream s;
  s << "   Attempt for Levee Breach Iter 0 #" << n << " at point " << p << " with normal "
    << p.getNormal();
  return s.str();
}

double distanceTo(const Channel& ch, double x, double y) {
  double d = 1e30;
  for (const ChannelPoint* p = ch.getFirst(); p != nullptr; p = p->getNext())
    d = std::min(d, std::hypot(p->getX() - x, p->getY() - y));
  return d;
}

// The route from the first lower reach's left bank meets the first bend's diagonal within 20
// half-widths: a chute cutoff. The candidates from P to the join go with the reach, the first
// one beyond the join is dropped untried, the next one is tried.
TEST(LeveeBreach, ChuteCutoffDropsTheCandidatesUpToTheJoinAndTheFirstBeyond) {
  BreachBlock b(twoBends(), 60, 51);
  const std::string p = attemptLine(*b.candidate(80, 200, 1e6), 1);
  const std::string q1 = attemptLine(*b.candidate(110, 200, 3.0), 2);
  const std::string q2 = attemptLine(*b.candidate(290, 300, 3.0), 2);
  const std::string q3 = attemptLine(*b.candidate(390, 350, 3.0), 2);
  clearCapturedMessages();
  const SeedGenerator seeds = b.breachSeeds;
  b.network.tryLeveeBreach(true, 0.5, 0.9, false);
  EXPECT_EQ(drawsBetween(seeds, b.breachSeeds), 2);
  EXPECT_EQ(b.network.getNbChuteCutoffs(), 1);
  EXPECT_EQ(b.network.getNbAvulsions(), 0);
  const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
  EXPECT_TRUE(contains(debug, p));
  EXPECT_FALSE(contains(debug, q1));
  EXPECT_FALSE(contains(debug, q2));
  EXPECT_TRUE(contains(debug, q3));
  EXPECT_TRUE(contains(capturedTextsAt(QX_LEVEL_INFO),
                       "   Local Avulsion Success - Chute cutoff (no splay)"));
  const Channel& ch = *b.network.getChannel();
  std::string text;
  ch.checkCenterline(text);
  EXPECT_TRUE(text.empty()) << text;
  // The cut-off reach is gone; the bend's upper reach stays.
  EXPECT_GT(distanceTo(ch, 110, 200), 15.0);
  EXPECT_LT(distanceTo(ch, 290, 300), 10.0);
}

// Both lower reaches breach into their bends in one call; the channel is refreshed once,
// after the loop.
TEST(LeveeBreach, TwoChuteCutoffsInOneCallAndOneRefresh) {
  BreachBlock b(twoBends(), 60, 51);
  b.candidate(80, 200, 1e6);
  b.candidate(250, 300, 3.0);  // the first beyond the first join: dropped untried
  b.candidate(280, 300, 1e6);
  b.tracer.setDebugConstruction(true);
  clearCapturedMessages();
  const SeedGenerator seeds = b.breachSeeds;
  b.network.tryLeveeBreach(true, 0.5, 0.9, false);
  EXPECT_EQ(drawsBetween(seeds, b.breachSeeds), 4);
  EXPECT_EQ(b.network.getNbChuteCutoffs(), 2);
  const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
  const auto refreshes = std::count_if(debug.begin(), debug.end(), [](const std::string& l) {
    return l.find("Before manage_extremities") != std::string::npos;
  });
  EXPECT_EQ(refreshes, 1);
  std::string text;
  b.network.getChannel()->checkCenterline(text);
  EXPECT_TRUE(text.empty()) << text;
}

// Sum of the block's column tops: what the columns store (a residual below one step is
// neither stored nor booked).
double blockVolume(const Domain& d) {
  double v = 0.0;
  for (int j = 0; j < d.getNy(); ++j)
    for (int i = 0; i < d.getNx(); ++i) v += d.at(i, j).getTop();
  return v;
}

// Deposited less eroded, as the mass balance booked them.
double bookedVolume(const MassBalance& mb) {
  double v = 0.0;
  for (double x : mb.depositedVolumes()) v += x;
  for (double x : mb.erodedVolumes()) v -= x;
  return v;
}

// The splays, the splay channels' cuts and fills, the fills of the reaches left behind and
// the point bars of the refresh all go through the mass balance: the block gains exactly what
// it booked, so that no deposit is laid unbooked or booked twice.
TEST(LeveeBreach, NoVolumeIsLaidOrCutWithoutTheMassBalance) {
  struct Row {
    const char* name;
    Scene scene;
    int nx, ny;
    double x, y;
    bool noSplay, forced;
    double prob1, prob2;
    int avulsions, chutes;
  };
  const std::vector<Row> rows = {
      {"splays I and II with their channels, then an avulsion", straight(), 50, 41, 150, 200, false,
       false, 1.0, 1.0, 1, 0},
      {"a forced avulsion filling the channel left behind", straight(), 50, 41, 150, 200, true,
       true, 0.5, 0.9, 1, 0},
      {"a chute cutoff filling the reach it cuts off", twoBends(), 60, 51, 80, 200, true, false,
       0.5, 0.9, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BreachBlock b(r.scene, r.nx, r.ny);
    b.candidate(r.x, r.y, 1e6);
    b.massBalance.resetIteration();
    const double before = blockVolume(b.domain);
    b.network.tryLeveeBreach(r.noSplay, r.prob1, r.prob2, r.forced);
    ASSERT_EQ(b.network.getNbAvulsions(), r.avulsions);
    ASSERT_EQ(b.network.getNbChuteCutoffs(), r.chutes);
    const double gained = blockVolume(b.domain) - before;
    EXPECT_GT(gained, 1.0);
    EXPECT_NEAR(gained, bookedVolume(b.massBalance), 1e-6);
  }
}

// Whatever the seed, the type I lobe from the left bank at (150, 210) is never thicker than
// the channel's mean depth and reaches 10 to 15 half-widths up the block: its thickness and
// length factors are the U(0, 1) and U(10, 15) draws, each its own. A type I lobe that
// never grows is the only deposit.
TEST(LeveeBreach, TypeOneSplayThicknessAndLengthDrawsAreNotSwapped) {
  for (int seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    BreachBlock b(straight());
    b.breachSeeds.setSeed(seed);
    b.candidate(150, 200, 1e6);
    const double hw = b.network.getChannel()->getHalfWidth();
    const double depth = b.network.getChannel()->getDepth();
    clearCapturedMessages();
    b.network.tryLeveeBreach(false, 0.0, 0.0, false);
    ASSERT_TRUE(contains(capturedTextsAt(QX_LEVEL_DEBUG), "   No Splay II evaluation : User toss"));
    double thickest = 0.0;
    double reach = -1.0;
    for (int j = 0; j < b.domain.getNy(); ++j) {
      for (int i = 0; i < b.domain.getNx(); ++i) {
        double t = 0.0;
        for (const DepositionUnit& u : b.domain.at(i, j).getUnits())
          if (u.facies().getFamily() == QX_FACIES_CSI) t += u.thickness();
        if (t == 0.0) continue;
        thickest = std::max(thickest, t);
        reach = std::max(reach, j * 10.0 - 210.0);
      }
    }
    EXPECT_GT(thickest, 0.0);
    EXPECT_LE(thickest, depth);
    // The lobe's last node lies within one cell of its tip.
    EXPECT_GE(reach, 10.0 * hw - 10.0);
    EXPECT_LE(reach, 15.0 * hw);
  }
}

// Guards the order of the type I lobe's draws: after the three tosses its thickness factor
// takes the next draw, then its length factor, so the lobe's reach is the length of that
// draw and no node is thicker than the depth that the one before gives.
TEST(LeveeBreach, TypeOneSplayDrawsItsThicknessBeforeItsLength) {
  for (int seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    BreachBlock b(straight());
    b.breachSeeds.setSeed(seed);
    SeedGenerator next = b.breachSeeds;
    UniformDistributionGenerator tosses(next, 0.0, 1.0);
    for (int k = 0; k < 3; ++k) tosses.draw();
    const double thicknessFactor = tosses.draw();
    const double lengthFactor = UniformDistributionGenerator(next, 10.0, 15.0).draw();
    b.candidate(150, 200, 1e6);
    const double hw = b.network.getChannel()->getHalfWidth();
    const double depth = b.network.getChannel()->getDepth();
    b.network.tryLeveeBreach(false, 0.0, 0.0, false);
    double thickest = 0.0;
    double reach = -1.0;
    for (int j = 0; j < b.domain.getNy(); ++j) {
      for (int i = 0; i < b.domain.getNx(); ++i) {
        double t = 0.0;
        for (const DepositionUnit& u : b.domain.at(i, j).getUnits())
          if (u.facies().getFamily() == QX_FACIES_CSI) t += u.thickness();
        if (t == 0.0) continue;
        thickest = std::max(thickest, t);
        reach = std::max(reach, j * 10.0 - 210.0);
      }
    }
    // The lobe's last node lies within two cells of its tip (a thin lobe's tip rounds to
    // no unit).
    const double length = lengthFactor * hw;
    EXPECT_GE(reach, length - 20.0);
    EXPECT_LE(reach, length);
    // A unit holds whole centimetres: one more than the lobe's own thickness at most.
    EXPECT_LE(thickest, depth * thicknessFactor + 0.01);
  }
}

// Guards the levee's height rule: a bank that rises above the channel's axis by less than a
// fifth of the maximum depth can breach, one that rises by more cannot, forced or not.
TEST(LeveeBreach, TheBankMayRiseAFifthOfTheMaximumDepthAboveTheAxis) {
  struct Row {
    double rise;  // of the bank above the axis, in fifths of the maximum depth
    bool low;
  };
  for (const Row& r : {Row{0.0, true}, Row{0.9, true}, Row{0.99, true}, Row{1.01, false},
                       Row{1.1, false}, Row{2.0, false}}) {
    SCOPED_TRACE(testing::Message() << "rise " << r.rise);
    BreachBlock b(straight());
    ChannelPoint* P = b.candidate(150, 200, 0.0);
    const double depth = b.network.getCurrentMaxDepth();
    ASSERT_GT(depth, 0.0);
    // The bank at (150, 210) is the node (15, 21); the whole block is raised alike, so the
    // ground behind the bank still falls away.
    const double bank =
        b.domain.getExtrapolatedElevation(true, true, 15, 21, QX_UNDEF_INT, QX_UNDEF_INT, false);
    const double raise = P->getZ() + r.rise * 0.2 * depth - bank;
    ASSERT_GT(raise, 0.0);
    for (int j = 0; j < b.domain.getNy(); ++j)
      for (int i = 0; i < b.domain.getNx(); ++i)
        b.domain.at(i, j).deposit(raise, Facies(QX_FACIES_OB), 0, b.massBalance);
    b.massBalance.resetIteration();
    clearCapturedMessages();
    b.network.tryLeveeBreach(true, 0.5, 0.9, true);
    const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
    EXPECT_EQ(contains(debug, "     Possible Levee Breach at left bank point [150 210] : "), r.low);
    EXPECT_EQ(contains(debug, "     No Levee Breach at left bank point [150 210] : "), !r.low);
    EXPECT_EQ(b.network.getNbAvulsions(), r.low ? 1 : 0);
  }
}

TEST(LeveeBreach, JoinNeedsAJoinPoint) {
  BreachBlock b(straight());
  Network::BreachCandidates candidates = {{1.0, b.pointAt(150, 200)}};
  EXPECT_EQ(checkText([&] {
              b.network.joinNewRoute(b.network.getChannel(), nullptr, candidates, nullptr);
            }),
            "join != NULL");
}

}  // namespace

namespace {

// Overbank flows every five iterations build levees, with their own levee breaches (AV_LV_OB);
// the others come every five iterations too. The channel avulses and cuts chutes, and the
// same seed gives the same block file.
TEST(LeveeBreach, DriverRunsRepeatFromTheSeed) {
  testing_support::DriverEvents events;
  events.overbankPeriod = 5;
  events.leveeBreachPeriod = 5;
  testing_support::DriverSetup setup;
  setup.configure = [](Parameters& p) { p.setValue(ondal::key::AV_LV_OB, 1); };
  std::string bytes;
  for (int run = 0; run < 2; ++run) {
    testing_support::NetworkDriver d(setup);
    ASSERT_EQ(d.createChannel(), 0) << d.error;
    d.run(50, events);
    EXPECT_GT(d.network.getNbAvulsions(), 0);
    EXPECT_GT(d.network.getNbChuteCutoffs(), 0);
    EXPECT_EQ(d.network.getLastAvulsion() % 5, 0u);
    std::string text;
    d.network.getChannel()->checkCenterline(text);
    EXPECT_TRUE(text.empty()) << text;
    if (run == 0) {
      bytes = testing_support::blockBytes(d.domain);
    } else {
      EXPECT_EQ(testing_support::blockBytes(d.domain), bytes);
    }
  }
}

}  // namespace

// Guards the levee's fall rule: the ground a cell diagonal behind the bank must fall away from
// it. Level with the bank (within a millionth) or above it, the levee stands too high; a
// centimetre below, it can breach.
TEST(LeveeBreach, TheGroundBehindTheBankMustFallAway) {
  struct Row {
    double behind;  // of the ground behind the bank, above the bank
    bool low;
  };
  for (const Row& r : {Row{-0.2, true}, Row{-0.01, true}, Row{0.0, false}, Row{0.01, false}}) {
    SCOPED_TRACE(testing::Message() << "behind " << r.behind);
    BreachBlock b(straight());
    b.candidate(150, 200, 0.0);
    const auto z = [&b](int i, int j) {
      return b.domain.getExtrapolatedElevation(true, true, i, j, QX_UNDEF_INT, QX_UNDEF_INT, false);
    };
    // The bank at (150, 210) is the node (15, 21), the ground behind it the node (15, 22),
    // 0.2 m lower on this ridge.
    const double raise = z(15, 21) + r.behind - z(15, 22);
    if (raise > 0.0) b.domain.at(15, 22).deposit(raise, Facies(QX_FACIES_OB), 0, b.massBalance);
    b.massBalance.resetIteration();
    ASSERT_NEAR(z(15, 22) - z(15, 21), r.behind, 1e-9);
    clearCapturedMessages();
    b.network.tryLeveeBreach(true, 0.5, 0.9, true);
    const std::vector<std::string> debug = capturedTextsAt(QX_LEVEL_DEBUG);
    EXPECT_EQ(contains(debug, "     Possible Levee Breach at left bank point [150 210] : "), r.low);
    EXPECT_EQ(contains(debug, "     No Levee Breach at left bank point [150 210] : "), !r.low);
  }
}
