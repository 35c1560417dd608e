/*
 * Checks how a domain derives its altered topography, lays deposits over the whole block and
 * applies a flattening surface. Tests build a small block, prepare columns one by one, call a
 * single block-wide operation and read the columns back, with expected values worked out from the
 * inputs or by replaying the random draws. Message texts go to a capture buffer shared by the
 * tests, so fixtures empty it before each test. Random results depend on the state of one seed
 * generator, which makes the number and order of draws part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"
#include "support/MessageCapture.h"
#include "support/TestBlock.h"
#include "support/TestSupport.h"
#include "support/TestWell.h"

using testing_support::checkText;
using testing_support::TestBlock;

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// Captured texts are compared whole, so expected ones need the level prefix and the closing
// newline.
const std::string kWarning = "#  WARNING  # : ";
const std::string kError = "##  ERROR  ## : ";

// State, last output and table must all agree, so that equality covers the whole generator and not
// just its latest number.
bool sameState(const SeedGenerator& a, const SeedGenerator& b) {
  return a.getState() == b.getState() && a.getOutput() == b.getOutput() &&
         a.getTable() == b.getTable();
}

// Values come out with x running fastest: in a 5 x 4 block cell (i,j) is at index i + 5j, so
// front() is cell (0,0) and back() is cell (4,3). Expected lists must be filled in the same order.
std::vector<double> alteredValues(const Domain& d) {
  std::vector<double> v;
  for (int j = 0; j < d.getNy(); ++j)
    for (int i = 0; i < d.getNx(); ++i) v.push_back(d.at(i, j).getAlteredTopography());
  return v;
}

// A point-bar well whose domain elevation the test sets as its column would.
class AttractingWell : public TestWell {
 public:
  using TestWell::TestWell;
  void setDomainElevation(double z) { _zdom = z; }
};

// Steps of 0.01 m laid in a column by its units of one family.
int steps(const DepositionSet& c, int family) {
  int n = 0;
  for (const DepositionUnit& u : c.getUnits())
    if (u.facies().getFamily() == family) n += u.thickness_count();
  return n;
}

}  // namespace

// ---------------------------------------------------------------- altered topography

struct Altered : ::testing::Test {
  void SetUp() override {
    clearCapturedMessages();
    b.tracer.setMessageCallback(captureMessage);
    b.parameters.setValue("COND_AVULSION", 1);
  }
  TestBlock b{100, 100, 5, 4};
};

// The draws: one per well, r, then one noise draw per column; the same state gives the
// same surface, and the well's attraction lowers the cells it scores.
TEST_F(Altered, DrawsInOrderAndRepeat) {
  Domain& d = b.domain;
  // Tops rise from 0 at (0,0) to 0.1 * (4 + 3) = 0.7 at (4,3), which is both the relief and the
  // highest top used further down.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i)
      d.at(i, j).deposit(0.1 * (i + j), Facies(QX_FACIES_OB), 1, b.massBalance);
  AttractingWell well(&b.parameters, &b.tracer);
  well.setName("W");
  well.setBricks(0, {WellUnit(Facies(QX_FACIES_PB), 10, 0)});
  well.setConditioningSettings(testing_support::scoreSettings());
  well.init(d.cellToWorld(2, 1), d.cellToLocal(2, 1));
  // The column is given the well's address, so the well has to stay alive through both
  // computations below.
  d.at(2, 1).attachWell(&well);
  well.setDomainElevation(4);
  // Guards the test itself: if the well scored nothing, the surface would match the expected one
  // without its attraction being exercised.
  const double score =
      well.conditioningScore(Point3D(d.cellToLocal(0, 3), 0), nullptr, nullptr, nullptr);
  ASSERT_GT(score, 0.5);

  UniformDistributionGenerator p(b.seeds, 0, 1);
  // This copy keeps the state before any draw. It serves three times: to count the draws, to
  // replay them and to rewind the block's generator.
  const SeedGenerator start = b.seeds;
  d.computeAlteredTopography(0.5, p);
  const std::vector<double> first = alteredValues(d);

  SeedGenerator stepped = start;
  // One draw for the single well, one for r and one noise draw for each of the 20 columns make 22.
  for (int k = 0; k < 1 + 1 + 5 * 4; ++k) stepped.next();
  EXPECT_TRUE(sameState(b.seeds, stepped));

  // The same values from the draws in that order.
  SeedGenerator replay = start;
  // Both distributions draw from the same replay generator, so the statements must keep this
  // order: the well's weight, then r, then the noise. Swapping any two would assign the numbers to
  // the wrong terms.
  UniformDistributionGenerator q(replay, 0, 1);
  const double weight = q.draw() + 1;
  const double r = q.draw();
  UniformDistributionGenerator noise(replay, -1e-5, 1e-5);
  const double scale = 0.7;  // the relief, above the depth scale 0.5
  std::vector<double> expected;
  double highest = -1e30;
  // Rows outside and columns inside: the noise draws are consumed in this order, and it also lines
  // index k up with alteredValues.
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 5; ++i) {
      const double u = noise.draw();
      const double s =
          well.conditioningScore(Point3D(d.cellToLocal(i, j), 0), nullptr, nullptr, nullptr);
      // The well's score adds to the lowering: a cell with score s goes down by a further s *
      // weight * scale, while a cell scoring 0 goes down by (r + 1) * scale alone.
      expected.push_back(u + d.at(i, j).getTop() - ((r + 1) + s * weight) * scale);
      highest = std::max(highest, expected.back());
    }
  }
  // Subtracting highest - 0.7 moves the whole surface so that its highest value lands on the
  // highest top.
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_NEAR(first[k], expected[k] - (highest - 0.7), 1e-12) << k;

  // Assigning into the block's generator rewinds p as well, since p draws from that object; a
  // fresh generator elsewhere would leave p where it was.
  b.seeds = start;
  d.computeAlteredTopography(0.5, p);
  EXPECT_EQ(alteredValues(d), first);
  // No border method is called here: the computation itself must leave the border maximum up to
  // date.
  EXPECT_EQ(d.getMaxBorderAlteredTopography(), *std::max_element(first.begin(), first.end()));
  EXPECT_TRUE(capturedTexts().empty());
}

// Flat, dry, no well, uniform erodibility: the surface minus (r + 1) S, shifted so that the
// highest value is the highest top, S the depth scale or the relief.
TEST_F(Altered, FlatBlockIsTheSurfaceLowered) {
  Domain& d = b.domain;
  d.depositLayer(2.0, Facies(QX_FACIES_OB), 1);
  // With no relief, S is 3 in the first pass and 0 in the second. Either way the lowering is the
  // same for every cell and the shift cancels it.
  for (double depthScale : {3.0, 0.0}) {
    UniformDistributionGenerator p(b.seeds, 0, 1);
    d.computeAlteredTopography(depthScale, p);
    const std::vector<double> v = alteredValues(d);
    const double highest = *std::max_element(v.begin(), v.end());
    EXPECT_EQ(highest, 2.0);
    // Noise lies within 1e-5 on either side of zero, so two cells of equal top differ by at most
    // 2e-5 once the highest is moved to 2.
    for (double a : v) EXPECT_NEAR(a, 2.0, 2e-5);
  }
  // The lowering shows against a raised cell: relief 1 above depth scale 0.5.
  d.at(4, 3).deposit(1.0, Facies(QX_FACIES_OB), 2, b.massBalance);
  UniformDistributionGenerator p(b.seeds, 0, 1);
  d.computeAlteredTopography(0.5, p);
  const std::vector<double> v = alteredValues(d);
  EXPECT_EQ(*std::max_element(v.begin(), v.end()), 3.0);
  EXPECT_NEAR(v.back(), 3.0, 2e-5);
  EXPECT_NEAR(v.front(), 2.0, 2e-5);  // the same lowering everywhere, then shifted back
}

// A block that cannot erode anywhere: the erodibility term is dropped with one warning.
TEST_F(Altered, ZeroErodibilityGivesNoNaN) {
  Domain& d = b.domain;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 5; ++i) {
      // A single value with an undefined step is a profile without depth dependence. The index is
      // updated after each profile change, so that the current erodibility is taken from the new
      // profile.
      d.at(i, j).setErodibilityProfile({0.0}, QX_UNDEF_REAL, 0);
      d.at(i, j).updateErodibilityIndex();
    }
  }
  d.setMaxErodibility(0.0);
  d.at(1, 1).deposit(0.5, Facies(QX_FACIES_OB), 1, b.massBalance);
  UniformDistributionGenerator p(b.seeds, 0, 1);
  d.computeAlteredTopography(1.0, p);
  for (double a : alteredValues(d)) {
    EXPECT_FALSE(std::isnan(a));
    // Only two levels are possible, 0.5 for the raised cell and 0 for the rest; 0.25 lies halfway
    // and picks the one to compare with.
    EXPECT_NEAR(a, a > 0.25 ? 0.5 : 0.0, 2e-5);
  }
  EXPECT_EQ(capturedTexts(),
            std::vector<std::string>{
                kWarning + "Maximum erodibility is null: the altered topography ignores the "
                           "erodibility\n"});
}

// An invalid value is warned and kept: it becomes the highest, so the shift brings it to
// the highest top and sends every other cell as far down.
TEST_F(Altered, InvalidValueWarnedAndKept) {
  Domain& d = b.domain;
  d.at(3, 2).setErodibilityProfile({-1e40}, QX_UNDEF_REAL, 0);
  d.at(3, 2).updateErodibilityIndex();
  UniformDistributionGenerator p(b.seeds, 0, 1);
  d.computeAlteredTopography(1.0, p);
  // The block is empty, so its highest top is 0, and the invalid cell is brought exactly there.
  EXPECT_EQ(d.at(3, 2).getAlteredTopography(), 0);
  EXPECT_LT(d.at(0, 0).getAlteredTopography(), -1e39);
  EXPECT_EQ(capturedTexts(), std::vector<std::string>{
                                 kWarning + "Computed altered topo is invalid at cell (3,2)\n"});
}

// ---------------------------------------------------------------- block-wide deposits

TEST(DomainDeposits, WetlandAndDraping) {
  // The wetland level is a rank among the tops of dry columns. For 1 2 3 4 and fraction 0.5 it is
  // 3, so the column at 1 is 2 m below and gets 0.12 m, or 12 steps, and the one at 2 gets 6. A
  // fraction of 7 acts as 1: among dry tops 3, 1 and 2 the level is 3. Wet columns neither receive
  // deposits nor count towards the level.
  struct Row {
    const char* name;
    std::vector<double> tops;
    std::vector<bool> wet;
    bool draping;
    double value;               // wetland fraction or draping intensity
    std::vector<int> expected;  // steps of WL or DR per column
  };
  // Wetland with dt 1000, rate 0.05, factor 0.6: 0.06 m for each metre below the level.
  const Row rows[] = {
      {"q 1 on 1 2 3", {1, 2, 3, 5}, {false, false, false, true}, false, 1, {12, 6, 0, 0}},
      {"q 0.5 on 1 2 3 4", {1, 2, 3, 4}, {false, false, false, false}, false, 0.5, {12, 6, 0, 0}},
      {"q above 1", {3, 1, 2, 0.5}, {false, false, false, true}, false, 7, {0, 12, 6, 0}},
      {"q 0", {1, 2, 3, 4}, {false, false, false, false}, false, 0, {0, 0, 0, 0}},
      {"every column wet", {1, 2, 3, 4}, {true, true, true, true}, false, 1, {0, 0, 0, 0}},
      {"draping", {1, 2, 3, 4}, {false, true, false, true}, true, 0.5, {1, 0, 1, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TestBlock b(10, 10, 2, 2);
    Domain& d = b.domain;
    for (int k = 0; k < 4; ++k) {
      // Index k runs over the 2 x 2 block as (0,0), (1,0), (0,1), (1,1), the order of the lists in
      // each row.
      DepositionSet& c = d.at(k % 2, k / 2);
      c.deposit(r.tops[static_cast<std::size_t>(k)], Facies(QX_FACIES_OB), 1, b.massBalance);
      c.setWaterDepth(r.wet[static_cast<std::size_t>(k)] ? 1.0 : 0.0);
    }
    if (r.draping)
      d.depositDraping(200, r.value, 2);
    else
      d.depositWetland(1000, r.value, 0.05, 0.6, 2);
    const int family = r.draping ? QX_FACIES_DR : QX_FACIES_WL;
    for (int k = 0; k < 4; ++k) {
      const DepositionSet& c = d.at(k % 2, k / 2);
      EXPECT_EQ(steps(c, family), r.expected[static_cast<std::size_t>(k)]) << k;
      // Age and grain class are checked only where something was laid; elsewhere the last unit is
      // still the overbank of age 1.
      if (r.expected[static_cast<std::size_t>(k)] > 0) {
        EXPECT_EQ(c.getAge(), 2u);
        EXPECT_EQ(c.getLastFacies().getGrainClass(), 1);
      }
    }
  }
}

// Turbidite parameters switch the draping family from DR to PL. The condition is strict, so zero
// is refused like a negative value, and the final count shows that no refused call laid anything.
TEST(DomainDeposits, DrapingFaciesAndCheck) {
  TestBlock b(10, 10, 2, 2);
  Domain& d = b.domain;
  b.parameters.setTurbidite();
  d.depositDraping(200, 0.5, 1);
  EXPECT_EQ(steps(d.at(1, 1), QX_FACIES_PL), 1);
  for (double dt : {0.0, -1.0}) {
    EXPECT_EQ(checkText([&] { d.depositDraping(dt, 0.5, 1); }), "dt > 0 && pel_drap_int > 0");
  }
  EXPECT_EQ(checkText([&] { d.depositDraping(1, 0, 1); }), "dt > 0 && pel_drap_int > 0");
  EXPECT_EQ(steps(d.at(1, 1), QX_FACIES_PL), 1);
}

TEST(DomainDeposits, LayerTectonicsAndResiduals) {
  TestBlock b(10, 10, 3, 2);
  Domain& d = b.domain;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      d.at(i, j).setWaterDepth(i == 1 ? 2.0 : 0.0);
      // Rates grow by 0.01 per column index, so ten time units lift column (2,1) by 0.5 and leave
      // (0,0) in place. Distinct rates reveal swapped indices.
      d.setTectonicRate(i, j, 0.01 * (i + 3 * j));
    }
  }
  d.depositLayer(0.5, Facies(QX_FACIES_OB), 3);
  d.applyTectonics(10);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      const DepositionSet& c = d.at(i, j);
      EXPECT_EQ(steps(c, QX_FACIES_OB), 50) << i << " " << j;  // wet or dry
      EXPECT_NEAR(c.getTop(), 0.5 + 0.1 * (i + 3 * j), 1e-12) << i << " " << j;
      EXPECT_NEAR(c.getBottom(), 0.1 * (i + 3 * j), 1e-12) << i << " " << j;
    }
  }
  // Six columns of 0.5 m sum to 3.0: the balance adds up thicknesses and is not multiplied by the
  // 100 m2 cell area.
  EXPECT_NEAR(
      b.massBalance
          .depositedVolumes()[static_cast<std::size_t>(Facies(QX_FACIES_OB).getGrainClass())],
      3.0, 1e-12);
  // Less than one step of 0.01 m cannot form a unit, so the whole 0.004 m is held as residual
  // until the reset drops it.
  d.depositLayer(0.004, Facies(QX_FACIES_OB), 3);
  EXPECT_NEAR(d.at(2, 1).getResidual(), 0.004, 1e-12);
  d.resetResidualThicknesses();
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.at(i, j).getResidual(), 0.0);
}

// The border extremes see the border columns only.
TEST(DomainDeposits, BorderExtremes) {
  TestBlock b(10, 10, 4, 3);
  Domain& d = b.domain;
  d.at(1, 1).deposit(5, Facies(QX_FACIES_OB), 1, b.massBalance);  // interior
  d.at(3, 2).deposit(2, Facies(QX_FACIES_OB), 1, b.massBalance);  // a corner
  d.at(2, 0).setWaterDepth(3);
  d.at(0, 1).setAlteredTopography(-4);
  d.at(1, 1).setAlteredTopography(-9);
  // Extremes are computed after all columns are set. The water surface of 3 at (2,0) beats the
  // corner's 2, while the interior values 5 and -9 must not show up.
  d.computeMinBorderElevations();
  d.computeMaxBorderElevations();
  EXPECT_EQ(d.getMinBorderWaterSurface(), 0);
  EXPECT_EQ(d.getMaxBorderWaterSurface(), 3);
  EXPECT_EQ(d.getMinBorderAlteredTopography(), -4);
  EXPECT_EQ(d.getMaxBorderAlteredTopography(), 0);
}

// ---------------------------------------------------------------- flattening

struct Flattening : ::testing::Test {
  void SetUp() override {
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
  }
  // A 3 x 2 block of 10 m lags over the given surface, reference elevation 100.
  std::unique_ptr<Domain> build(Topo* surface) {
    // Construction already applies the flattening, so its messages are captured by the time this
    // returns. The domain is given pointers to the fixture's members and to the surface, which
    // must outlive it.
    return std::make_unique<Domain>(&calculator, &seeds, &massBalance, surface, 10, 10, 3, 2,
                                    Point2D(), 0, 100, 0, Facies());
  }
  // Members are initialised in declaration order, and the parameters and the calculator take
  // addresses of the ones above them.
  Tracer tracer;
  Parameters parameters{&tracer};
  MeanderCalculator calculator{&parameters, &tracer};
  SeedGenerator seeds;
  MassBalance massBalance;
};

TEST_F(Flattening, OffsetsAboveTheLowestNode) {
  Topo surface(10, 10, 3, 2, 0, 0, 0);
  // Values run from 5 to 9. At (2,1) the offset is 9 - 5 = 4: the relative top becomes -4, and
  // adding the offset and the reference of 100 gives the absolute 100 again.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) surface.setValue(i, j, 5.0 + i + 2 * j);
  auto d = build(&surface);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      const DepositionSet& c = d->at(i, j);
      EXPECT_EQ(c.getFlattening(), i + 2 * j);
      EXPECT_EQ(c.getAbsoluteTop(), 100);  // the absolute elevations stay
      EXPECT_EQ(c.getTop(), -(i + 2 * j));
    }
  }
  EXPECT_TRUE(capturedTexts().empty());
}

TEST_F(Flattening, RefusedSurfacesChangeNoColumn) {
  struct Row {
    const char* name;
    int nx, ny;
    double dx, ox;
    bool hole;
    std::string message;
  };
  const std::string incompatible =
      kError + "Flattening surface not compatible with the domain: no flattening applied\n";
  const Row rows[] = {
      {"other counts", 4, 2, 10, 0, false, incompatible},
      {"other lags", 3, 2, 20, 0, false, incompatible},
      {"other origin", 3, 2, 10, 5, false, incompatible},
      {"undefined node", 3, 2, 10, 0, true, kError + "Flattening surface not defined at [2,1]\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    clearCapturedMessages();
    Topo surface(r.dx, 10, r.nx, r.ny, r.ox, 0, 7);
    // One node at 3 among 7s would give offsets of 4 if the surface were accepted, so zeros
    // everywhere prove the refusal.
    surface.setValue(0, 0, 3);
    if (r.hole) surface.setValue(2, 1, QX_UNDEF_REAL);
    auto d = build(&surface);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) EXPECT_EQ(d->at(i, j).getFlattening(), 0);
    // Compared before the explicit call below, so this is the single message from construction.
    EXPECT_EQ(capturedTexts(), std::vector<std::string>{r.message});
    EXPECT_FALSE(d->applyFlattening());
  }
  // Located or rotated elsewhere is still node for node.
  Topo moved(10, 10, 3, 2, 0, 0, 2);
  // A location is ignored by the compatibility test, unlike the grid origin in the rows above. The
  // lowest node is 2, so the node at 4 gets an offset of 2.
  moved.setLocation(500, 500, 0);
  moved.setValue(1, 1, 4);
  EXPECT_EQ(build(&moved)->at(1, 1).getFlattening(), 2);
}

// A surface without values and a null surface both count as success with nothing to do, not as an
// incompatible grid: the call returns true and no message is written.
TEST_F(Flattening, NoValuesNoSurfaceNoFlattening) {
  Topo empty;
  auto d = build(&empty);
  EXPECT_TRUE(d->applyFlattening());
  EXPECT_EQ(d->at(2, 1).getFlattening(), 0);
  auto none = build(nullptr);
  EXPECT_TRUE(none->applyFlattening());
  EXPECT_TRUE(capturedTexts().empty());
}
