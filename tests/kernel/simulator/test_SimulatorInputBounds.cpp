// Input geometry that would make the simulator ask for memory in proportion to a mistake: a
// centerline point far off the domain, a centerline whose resampling has no bound, a domain
// above its range. Each is refused before anything large is allocated.

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/simulator/Simulator.h"
#include "support/AllocationCounter.h"
#include "support/MessageCapture.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestSupport.h"

using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::gLargestAllocation;
using testing_support::ScratchFolder;
using A = SimulatorTestAccess;
using Texts = std::vector<std::string>;

namespace {

constexpr std::size_t kMegabyte = 1000000;

// A 40 x 30 block of 10 m cells (390 m by 290 m between its nodes).
struct BoundsTest : ::testing::Test {
  BoundsTest() {
    A::tracer(sim).setMessageCallback(testing_support::captureMessage);
    Parameters& p = A::parameters(sim);
    p.setInt(ondal::key::DOMAIN_NX, 40);
    p.setInt(ondal::key::DOMAIN_NY, 30);
    p.setReal(ondal::key::DOMAIN_DX, 10.0);
    p.setReal(ondal::key::DOMAIN_DY, 10.0);
    EXPECT_EQ(sim.init(false), QX_SIM_OK);
  }
  // The last x the bound allows: the domain's extent beyond its margins.
  double farthestX() const {
    const Domain& d = *A::domain(const_cast<Simulator&>(sim));
    return 390.0 + d.getMarginX() * 10.0 + 390.0;
  }
  // The last y the bound allows.
  double farthestY() const {
    const Domain& d = *A::domain(const_cast<Simulator&>(sim));
    return 290.0 + d.getMarginY() * 10.0 + 290.0;
  }
  // A straight centerline across the block at y = 150 m, its last point at (lastX, lastY).
  std::string writeCenterline(double lastX, double lastY = 150.0) {
    Centerline line;
    for (int k = 0; k < 10; ++k) line.addPoint(-100.0 + 60.0 * k, 150.0, 0.0, {});
    line.addPoint(lastX, lastY, 0.0, {});
    const std::string path = scratch.file("centerline.txt");
    EXPECT_TRUE(line.writeFile(path));
    return path;
  }
  ScratchFolder scratch;
  Simulator sim;
};

std::string pointText(double x) {
  std::ostringstream os;
  os << "Centerline point #11 {" << x << ", 150} lies farther from the domain than its margins "
     << "and its own extent allow";
  return os.str();
}

}  // namespace

TEST_F(BoundsTest, AFarCenterlinePointIsRefusedNamingThePointAndTheFile) {
  ASSERT_GT(A::domain(sim)->getMarginX(), 0);
  for (const double x : {1e6, 1e7, farthestX() + 1.0}) {
    SCOPED_TRACE(x);
    const std::string path = writeCenterline(x);
    clearCapturedMessages();
    gLargestAllocation = 0;
    EXPECT_FALSE(sim.replaceCenterlineFromFile(path, false));
    // Before the fix a point at 1e7 m asked for 2.47 GB in millions of channel points.
    EXPECT_LT(gLargestAllocation, 50 * kMegabyte);
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
              (Texts{pointText(x), "Cannot replace centerline from " + path}));
    EXPECT_EQ(sim.getLastError(), "Cannot replace centerline from " + path + ": " + pointText(x));
    EXPECT_EQ(sim.getChannel(), nullptr);
  }
  // Within the bound the line is the network's to judge: it takes it.
  const std::string path = writeCenterline(farthestX() - 1.0);
  clearCapturedMessages();
  EXPECT_TRUE(sim.replaceCenterlineFromFile(path, false)) << sim.getLastError();
  EXPECT_TRUE(capturedTextsAt(QX_LEVEL_ERROR).empty());
  // The refusal before it is no last error any more.
  EXPECT_EQ(sim.getLastError(), "");
}

// Guards the bound across the block: the ordinate is held to the block's own y extent,
// shorter here than its x extent.
TEST_F(BoundsTest, AFarOrdinateIsRefusedAtTheYExtentNotTheXExtent) {
  ASSERT_GT(A::domain(sim)->getMarginY(), 0);
  const double y = farthestY() + 1.0;
  const std::string path = writeCenterline(400.0, y);
  clearCapturedMessages();
  EXPECT_FALSE(sim.replaceCenterlineFromFile(path, false));
  std::ostringstream text;
  text << "Centerline point #11 {400, " << y << "} lies farther from the domain than its "
       << "margins and its own extent allow";
  EXPECT_EQ(sim.getLastError(), "Cannot replace centerline from " + path + ": " + text.str());
  EXPECT_EQ(sim.getChannel(), nullptr);

  const std::string within = writeCenterline(400.0, farthestY() - 1.0);
  EXPECT_TRUE(sim.replaceCenterlineFromFile(within, false)) << sim.getLastError();
}

TEST_F(BoundsTest, ACenterlineWhoseResamplingWouldExceedItsBoundIsRefused) {
  // Back and forth across the block inside the bound: a thousand reaches of 1.2 km, over
  // 1000 km of channel, which the resampling would fill with a point every few metres.
  Centerline zigzag;
  zigzag.addPoint(-100.0, 150.0, 0.0, {});
  for (int k = 0; k < 1000; ++k) zigzag.addPoint(k % 2 == 0 ? 900.0 : -300.0, 150.0, 0.0, {});
  zigzag.addPoint(500.0, 150.0, 0.0, {});
  clearCapturedMessages();
  gLargestAllocation = 0;
  EXPECT_FALSE(sim.replaceCenterline(zigzag, false));
  EXPECT_LT(gLargestAllocation, 50 * kMegabyte);
  const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("Centerline of 1.2", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(" m is longer than 1e+06 m: its resampling would make about "),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(sim.getChannel(), nullptr);
}

TEST_F(BoundsTest, ADomainAboveItsRangeIsRefusedBeforeAnyAllocationWhateverTheStrictness) {
  Parameters& p = A::parameters(sim);
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    p.setInt(ondal::key::DOMAIN_NX, 20000);
    p.setInt(ondal::key::DOMAIN_NY, 20000);
    clearCapturedMessages();
    gLargestAllocation = 0;
    EXPECT_EQ(sim.init(strict), QX_SIM_INIT_REFUSED);
    // Before the fix a non-strict init asked for one block of 92.7 GB.
    EXPECT_LT(gLargestAllocation, 100 * kMegabyte);
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR).front(),
              "Domain refused before any allocation: DOMAIN_NX = 20000 above 5000, DOMAIN_NY = "
              "20000 above 5000");
    EXPECT_EQ(sim.getLastError(), capturedTextsAt(QX_LEVEL_ERROR).front());
  }
  // At the top of its range the count is the range check's, and builds.
  p.setInt(ondal::key::DOMAIN_NX, 5000);
  p.setInt(ondal::key::DOMAIN_NY, 20);
  EXPECT_EQ(sim.init(false), QX_SIM_OK);
  EXPECT_EQ(A::domain(sim)->getNx(), 5000);
}
