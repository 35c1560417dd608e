/*
 * Exercises Network on a small block: how it takes its parameters, scales its channel, builds the
 * channel grid and answers queries with or without a channel. The fixture wires the block's
 * services into a network and sends trace messages to a capture buffer, which tests read back to
 * check warnings and errors. Tests of the update change a parameter, call updateFromParameters,
 * then look at what reached the domain, the entry points and the grid. The channel is added
 * separately; when it is there before the update, the update also builds the grid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/grids/GridReal.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"
#include "support/TestChannel.h"

using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::sizedChannel;
using testing_support::TestBlock;

namespace {

// A network on a 20 x 10 block of 50 x 40 m cells, its messages captured down to debug.
struct NetworkFixture : TestBlock {
  explicit NetworkFixture(const Point2D& location = Point2D(), double rotation = 0.0)
      : TestBlock(50.0, 40.0, 20, 10, 0.0, location, rotation),
        uniform(seeds, 0.0, 1.0),
        network(&calculator, &parameters, &domain, &seeds, &massBalance, &uniform) {
    tracer.setMessageCallback(testing_support::captureMessage);
    tracer.setLevel(QX_LEVEL_DEBUG);
    // The capture buffer is shared between fixtures, so a new fixture drops what an earlier one
    // left there.
    clearCapturedMessages();
  }
  // A sized channel along the block's x axis.
  void addChannel(double width = 30.0) {
    network.setChannel(
        sizedChannel(calculator, testing_support::sineLine(60, 400, 900, 10), width));
  }
  // Must stay declared before the network, which receives its address: members are built in
  // declaration order and destroyed in reverse, so the generator outlives its user.
  UniformDistributionGenerator uniform;
  Network network;
};

// Runs f and returns the condition text of a failed check, which is thrown as a std::string: the
// part before " failed at", or the whole string if that marker is absent. An empty result means
// nothing was thrown; exceptions of other types pass through.
std::string checkText(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::string& s) {
    return s.substr(0, s.find(" failed at"));
  }
  return "";
}

}  // namespace

// The last argument is null in all three calls, yet the text names the other null one, so a
// missing uniform generator is not what gets reported.
TEST(Network, ANullBlockSeedGeneratorOrMassBalanceIsRefused) {
  TestBlock b(10.0, 10.0, 2, 2);
  EXPECT_EQ(checkText([&] {
              Network n(&b.calculator, &b.parameters, nullptr, &b.seeds, &b.massBalance, nullptr);
            }),
            "dom != NULL");
  EXPECT_EQ(checkText([&] {
              Network n(&b.calculator, &b.parameters, &b.domain, nullptr, &b.massBalance, nullptr);
            }),
            "seedGenerator != NULL");
  EXPECT_EQ(checkText([&] {
              Network n(&b.calculator, &b.parameters, &b.domain, &b.seeds, nullptr, nullptr);
            }),
            "massBalance != NULL");
}

TEST(Network, StartsEmptyWithItsInitialState) {
  NetworkFixture f;
  const Network& n = f.network;
  EXPECT_EQ(n.getLastMargin(), QX_UNDEF_REAL);
  EXPECT_EQ(n.getIteration(), 0u);
  EXPECT_EQ(n.getBaseLevel(), 100000.0);
  EXPECT_EQ(n.getChannel(), nullptr);
  EXPECT_EQ(n.getChannelGrid(), nullptr);
  EXPECT_TRUE(n.getEntryPoints().empty());
  EXPECT_TRUE(n.isErosionOn());
  EXPECT_EQ(n.getFirstCutoff().iteration, 0u);
  // The constructor is given no tracer, so the network has to reach it through one of the objects
  // it does receive.
  EXPECT_EQ(n.getTracer(), &f.tracer);
}

TEST(Network, UpdateSetsTheMarginsAndTheEntriesFollowTheFlow) {
  NetworkFixture f;
  // 30 m x 12 / 50 m = 7.2 columns, / 40 m = 9 rows.
  f.network.updateFromParameters();
  EXPECT_EQ(f.domain.getMarginX(), 7);
  EXPECT_EQ(f.domain.getMarginY(), 9);
  EXPECT_EQ(f.domain.getFlowDirection(), 90.0);
  const std::vector<EntryPoint>& e = f.network.getEntryPoints().getEntries();
  // Flow at 90 degrees runs along +x, so the entries line the column i = -7: the 10 rows of the
  // block plus 9 margin rows at either end, j from -9 to 18.
  ASSERT_EQ(e.size(), 10u + 2 * 9);
  EXPECT_EQ(e.front().i, -7);
  EXPECT_EQ(e.front().j, -9);
  EXPECT_EQ(e.back().j, 10 + 9 - 1);
  // The corners of the extended domain follow the margins.
  EXPECT_DOUBLE_EQ(f.domain.getUpstreamMarginCorner().get_abscissa(), -7 * 50.0);
  EXPECT_DOUBLE_EQ(f.domain.getUpstreamMarginCorner().get_ordinate(), -9 * 40.0);

  // The width alone keeps the margins.
  f.parameters.setReal(ondal::key::CHNL_WIDTH, 60.0);
  f.network.updateFromParameters();
  // Recomputing with the new width would give 60 m x 12 / 50 m = 14 columns; staying at 7 shows
  // that a width change does not trigger it.
  EXPECT_EQ(f.domain.getMarginX(), 7);
  EXPECT_EQ(f.domain.getMarginY(), 9);

  // A new margin: 60 m x 5 / 50 m = 6, / 40 m = 7.5; the corners follow at once, though the
  // flow is unchanged.
  f.parameters.setReal(ondal::key::CHNL_MARGIN, 5.0);
  f.network.updateFromParameters();
  EXPECT_EQ(f.domain.getMarginX(), 6);
  EXPECT_EQ(f.domain.getMarginY(), 7);
  EXPECT_DOUBLE_EQ(f.domain.getUpstreamMarginCorner().get_abscissa(), -6 * 50.0);
  // The last row has index 9, and the margin adds 7 rows beyond it: 16 x 40 m = 640 m.
  EXPECT_DOUBLE_EQ(f.domain.getDownstreamMarginCorner().get_ordinate(), (9 + 7) * 40.0);
  EXPECT_EQ(f.network.getEntryPoints().getEntries().size(), 10u + 2 * 7);
}

TEST(Network, TheSlopeAloneReachesTheBlockAndTheDirectionRebuildsEntriesAndGrid) {
  NetworkFixture f;
  f.addChannel();
  f.network.updateFromParameters();
  ASSERT_NE(f.network.getChannelGrid(), nullptr);
  // Content that a rebuild would lose: a filled grid and prepared weights.
  f.network.getChannelGrid()->fill(*f.network.getChannel());
  for (int j = 0; j < f.domain.getNy(); ++j)
    for (int i = 0; i < f.domain.getNx(); ++i) f.domain.at(i, j).setAlteredTopography(1.0);
  f.domain.computeMinBorderElevations();
  f.domain.computeMaxBorderElevations();
  f.network.getEntryPoints().prepareWeights(f.domain, 3.0);
  const int entries = f.network.getChannelGrid()->countEntries();
  // Without this guard the later comparison of entry counts could pass as 0 == 0 and prove
  // nothing.
  ASSERT_GT(entries, 0);

  f.parameters.setReal(ondal::key::DOMAIN_SLOPE, 0.004);
  f.network.updateFromParameters();
  EXPECT_EQ(f.domain.getRegionalSlope(), 0.004);
  EXPECT_EQ(f.network.getChannelGrid()->countEntries(), entries);
  EXPECT_GT(f.network.getEntryPoints().getTotalWeight(), 0.0);

  f.parameters.setReal(ondal::key::CHNL_FLW_DIR, 0.0);
  f.network.updateFromParameters();
  EXPECT_EQ(f.domain.getFlowDirection(), 0.0);
  // The rebuilt grid comes back empty although the channel is still there: the update does not
  // fill it, so whoever needs its content has to call fill again.
  EXPECT_EQ(f.network.getChannelGrid()->countEntries(), 0);
  EXPECT_EQ(f.network.getEntryPoints().getTotalWeight(), 0.0);
  // Along +y: the row j = -my.
  const std::vector<EntryPoint>& e = f.network.getEntryPoints().getEntries();
  // The entries now run along x: 20 columns plus 7 margin columns at either end, 34 in all.
  ASSERT_EQ(e.size(), 20u + 2 * 7);
  EXPECT_EQ(e.front().j, -9);
  EXPECT_EQ(e.front().i, -7);
}

TEST(Network, ScalingEndsWithTheSequence) {
  NetworkFixture f;
  f.network.updateFromParameters();
  const auto& keywords = Network::scalableKeywords();
  std::vector<double> base;
  for (const char* k : keywords) base.push_back(f.parameters.getReal(k));

  // Without a channel no factor changes anything.
  f.network.scaleChannel(0.5);
  for (std::size_t k = 0; k < keywords.size(); ++k)
    EXPECT_EQ(f.parameters.getReal(keywords[k]), base[k]) << keywords[k];

  f.addChannel();
  f.network.scaleChannel(1.0);
  for (std::size_t k = 0; k < keywords.size(); ++k)
    EXPECT_EQ(f.parameters.getReal(keywords[k]), base[k]) << keywords[k];

  // Each scaling is of the base values, not of the last scaling.
  for (const double factor : {0.5, 0.7, 2.0}) {
    // After 0.5, a factor of 0.7 must give 0.7 of the base, not 0.35.
    f.network.scaleChannel(factor);
    for (std::size_t k = 0; k < keywords.size(); ++k)
      EXPECT_DOUBLE_EQ(f.parameters.getReal(keywords[k]), factor * base[k]) << keywords[k];
  }
  // Despite its name, this call puts the base values back into the parameters, here after the last
  // scaling had doubled them.
  f.network.storeParameters();
  for (std::size_t k = 0; k < keywords.size(); ++k)
    EXPECT_EQ(f.parameters.getReal(keywords[k]), base[k]) << keywords[k];
}

TEST(Network, AScaleFactorOfATenthOrLessWarnsAndScalesByATenth) {
  // The limit is inclusive: 0.1 itself warns, though the factor used is the same. Zero and
  // negative factors are raised to it too, so the width never drops below 3 m here.
  for (const double factor : {0.1, 0.05, 0.0, -1.0}) {
    SCOPED_TRACE(factor);
    NetworkFixture f;
    f.network.updateFromParameters();
    f.addChannel();
    f.network.scaleChannel(factor);
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING),
              std::vector<std::string>{"Scale factor too small, set to minimum value of 10%"});
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_DEBUG),
              std::vector<std::string>{"   New Channel Width: 3m (10%)"});
    EXPECT_DOUBLE_EQ(f.parameters.getReal(ondal::key::CHNL_MAX_DEPTH), 0.3);
  }
  // A new fixture also empties the capture buffer; otherwise the warnings of the loop above would
  // still be there.
  NetworkFixture f;
  f.network.updateFromParameters();
  f.addChannel();
  f.network.scaleChannel(0.11);
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_WARNING).empty());
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_DEBUG),
            std::vector<std::string>{"   New Channel Width: 3.3m (11%)"});
}

TEST(Network, TheChannelGridCoversTheChannelAndTheExtendedDomain) {
  NetworkFixture f;
  f.network.updateFromParameters();
  // No channel: no grid, and none is asked for.
  EXPECT_FALSE(f.network.buildChannelGrid());
  EXPECT_EQ(f.network.getChannelGrid(), nullptr);
  f.addChannel();
  ASSERT_TRUE(f.network.buildChannelGrid());
  const ChannelGrid* g = f.network.getChannelGrid();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getDx(), 30.0);
  EXPECT_EQ(g->getDy(), 30.0);
  // From the upstream margin corner (-350, -360) to the downstream one (1300, 720).
  EXPECT_EQ(g->getOx(), -350.0);
  EXPECT_EQ(g->getOy(), -360.0);
  // The cell size is the channel width. 1650 / 30 gives 55 intervals, hence 56 nodes along x; 1080
  // / 30 gives 36, hence 37 along y.
  EXPECT_EQ(g->getNx(), static_cast<int>(std::ceil(1650.0 / 30.0)) + 1);
  EXPECT_EQ(g->getNy(), static_cast<int>(std::ceil(1080.0 / 30.0)) + 1);
}

TEST(Network, ARefusedBoxKeepsThePreviousGrid) {
  // A channel without a width gives no cell size.
  {
    NetworkFixture f;
    f.addChannel();
    f.network.updateFromParameters();
    const ChannelGrid* before = f.network.getChannelGrid();
    ASSERT_NE(before, nullptr);
    // This channel replaces the sized one but was never given a size, so its width is 0 and would
    // be a zero cell size.
    f.network.setChannel(
        std::make_unique<Channel>(&f.calculator, testing_support::straightLine(20, 10.0)));
    clearCapturedMessages();
    EXPECT_FALSE(f.network.buildChannelGrid());
    EXPECT_EQ(f.network.getChannelGrid(), before);
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
              std::vector<std::string>{"Channel grid not built: the channel width (0) is null"});
  }
  // Margins of 4e7 columns and 5e7 rows: 1.3e8 x 1.3e8 cells of 30 m, beyond an int.
  {
    NetworkFixture f;
    f.addChannel();
    f.network.updateFromParameters();
    const ChannelGrid* before = f.network.getChannelGrid();
    ASSERT_NE(before, nullptr);
    // Each side's margin is 2e9 m (4e7 x 50 m, 5e7 x 40 m), so the box is about 4e9 m wide and 4e9
    // / 30 = 1.33e8 cells. Either count alone fits an int; their product, about 1.8e16, does not.
    f.domain.setMargins(40000000, 50000000);
    f.domain.setRegionalSlope(0.001, 90.0);
    clearCapturedMessages();
    EXPECT_FALSE(f.network.buildChannelGrid());
    EXPECT_EQ(f.network.getChannelGrid(), before);
    const std::vector<std::string> errors = capturedTextsAt(QX_LEVEL_ERROR);
    // An ASSERT, because reading errors[0] from an empty vector would be undefined.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Channel grid not built: 1.33333e+08 x 1.33333e+08 cells is too many");
  }
}

TEST(Network, WithoutAChannelTheQueriesFallBackOnTheParameters) {
  NetworkFixture f;
  f.parameters.setReal(ondal::key::CHNL_MAX_DEPTH, 4.5);
  f.parameters.setReal(ondal::key::CHNL_WIDTH, 42.0);
  EXPECT_EQ(f.network.getCurrentMaxDepth(), 4.5);
  EXPECT_EQ(f.network.getReferenceMaxDepth(), 4.5);
  EXPECT_EQ(f.network.getChannelWidth(), 42.0);
  EXPECT_EQ(f.network.getSinuosity(), 1.5);
  PointsSet points;
  // A point is put in beforehand so that the test can tell a refused call that leaves the set
  // alone from one that clears it.
  points.addPoint(1, 2, 3, {});
  EXPECT_FALSE(f.network.getCenterline(points));
  EXPECT_EQ(points.size(), 1);
  GridReal grid;
  EXPECT_FALSE(f.network.getErodibilityMapFromCenterline(grid, 1e-8, 1.0, 1.0));
  EXPECT_FALSE(grid.hasValues());
}

TEST(Network, WithAChannelTheQueriesReadIt) {
  NetworkFixture f;
  f.addChannel(30.0);
  const Channel& c = *f.network.getChannel();
  EXPECT_EQ(f.network.getChannelWidth(), 30.0);
  // Maximum depth is 1.5 times a mean depth: the reference uses the channel's initial one, the
  // current value its present one.
  EXPECT_DOUBLE_EQ(f.network.getReferenceMaxDepth(), 1.5 * c.getInitialMeanDepth());
  EXPECT_DOUBLE_EQ(f.network.getCurrentMaxDepth(), 1.5 * c.getDepth());
  EXPECT_EQ(f.network.getSinuosity(), c.getMeanderSinuosity());
  GridReal grid;
  EXPECT_TRUE(f.network.getErodibilityMapFromCenterline(grid, 1e-8, 1.0, 1.0));
  EXPECT_EQ(grid.getNx(), 20);
}

TEST(Network, TheCenterlineIsGivenInWorldCoordinates) {
  NetworkFixture f(Point2D(1000.0, 2000.0), 30.0);
  f.addChannel();
  PointsSet points;
  ASSERT_TRUE(f.network.getCenterline(points));
  const Channel& c = *f.network.getChannel();
  // Guards the loop below, where k indexes the points while p walks the channel's list.
  ASSERT_EQ(points.size(), c.getNbPoints());
  const double a = 30.0 * std::acos(-1.0) / 180.0;
  int k = 0;
  for (const ChannelPoint* p = c.getFirst(); p != nullptr; p = p->getNext(), ++k) {
    const Point3D q = points.getPoint(k);
    // Rotation by a counterclockwise about the origin, then the shift by the block's location. A
    // block point (100, 0) lands at (1086.6, 2050). Elevations are untouched, hence the exact
    // comparison for z.
    EXPECT_NEAR(q.get_abscissa(), 1000.0 + std::cos(a) * p->getX() - std::sin(a) * p->getY(), 1e-6);
    EXPECT_NEAR(q.get_ordinate(), 2000.0 + std::sin(a) * p->getX() + std::cos(a) * p->getY(), 1e-6);
    EXPECT_EQ(q.get_elevation(), p->getZ());
  }
}

TEST(Network, JournalAndMaximaLines) {
  NetworkFixture f;
  f.network.logAction("Launch");
  f.network.setIteration(12);
  f.network.logAction("Pause");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_INFO),
            (std::vector<std::string>{"Iteration 0 : Launch", "Iteration 12 : Pause"}));
  clearCapturedMessages();
  f.tracer.setLevel(QX_LEVEL_WARNING);  // listing lines need no verbosity
  ChannelPoint a(Point3D(1.5, 2, 0));
  ChannelPoint b(Point3D(-3, 4.25, 0));
  // Each pair gives one line with the value and the point's x and y; z is not printed.
  f.network.printMaxima({{0.25, &a}, {1.5, &b}}, "Maximum velocity perturbation :");
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_LISTING),
            (std::vector<std::string>{"Maximum velocity perturbation :", "  max=0.25 <=> {1.5, 2}",
                                      "  max=1.5 <=> {-3, 4.25}"}));
}
