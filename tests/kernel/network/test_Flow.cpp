/*
 * Checks the life of a flow: init sets its geometry, velocities and fifteen grain classes,
 * computeConcentrations then gives one concentration per class, and the median grain size and the
 * grain size profile read both lists. That order matters, because a median asked for before the
 * two lists match is refused. Snapshots of whole flows show which members a failed init, an
 * update, a copy or an interpolation leaves alone. Numerical results are compared with reference
 * tables or recomputed from the Rouse profile of each class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/network/Flow.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/TestHydraulics.h"
#include "support/TestSupport.h"

using testing_support::checkText;
using testing_support::Hydraulics;
using testing_support::threeClassLoad;

namespace {

// A parameter table whose default sediment concentration a test sets.
class ConcentrationParameters : public Parameters {
 public:
  using Parameters::Parameters;
  // Only this keyword is answered here; the others go to the base table, so a calculator built on
  // it still gets its remaining parameters.
  double getDefaultReal(std::string_view keyword) const override {
    if (keyword == ondal::key::SED_LOAD_MEAN) return concentration;
    return Parameters::getDefaultReal(keyword);
  }
  // Can be changed after the calculator is built: init asks for the value each time, so one
  // calculator can go from an accepted concentration to a refused one.
  double concentration = 0.01;
};

// Every member a test can read, to compare two flows member by member.
struct Members {
  // The order of the values must match the Index enum below, which picks single entries out of
  // them. A new member has to be added to both, and to the count of 14 in the first test.
  explicit Members(const Flow& f)
      : values{f.getWidth(),
               f.getMeanThickness(),
               f.getMaxThickness(),
               f.getSuperElevationFactor(),
               f.getSuperElevation(),
               f.getVelocity(),
               f.getVelocityPerturbation(),
               f.getMeanConcentration(),
               f.getFrictionCoefficient(),
               f.getFrictionCoefficientCopy(),
               f.getPerturbationCoefficients()[0],
               f.getPerturbationCoefficients()[1],
               f.getPerturbationCoefficients()[2],
               f.getPerturbationCoefficients()[3]},
        conc(f.getConcentrations()),
        calculator(f.getCalculator()) {
    // One number per class, diameter plus proportion, so that a single vector comparison covers
    // both.
    for (const Grainsize& g : f.getGrains()) grains.push_back(g.getDiameter() + g.getProportion());
  }
  std::vector<double> values;
  std::vector<double> conc;
  std::vector<double> grains;
  const MeanderCalculator* calculator;
};

// Positions in Members::values, from 0 to 13.
enum Index {
  kWidth,
  kHmean,
  kHmax,
  kSeFactor,
  kSuper,
  kU0,
  kU1,
  kCmean,
  kCf,
  kCf2,
  kA,
  kB,
  kC,
  kD
};

// Supplies both calculators, the tracer and a flow whose classes and concentrations are ready for
// the median and profile tests.
struct FlowTest : ::testing::Test, Hydraulics {
  // The flow of the reference tables: mean thickness 2, u0 1, u1 -0.6 on the three-class load.
  Flow referenceFlow() {
    Flow f(&fluvialCalc);
    f.init(50, 2, 1, -0.6, 0.005, threeClassLoad());
    f.computeConcentrations(0, false);
    return f;
  }
};

}  // namespace

TEST_F(FlowTest, FreshFlowIsEmpty) {
  Flow f(&fluvialCalc);
  EXPECT_EQ(Members(f).values, std::vector<double>(14, 0.0));
  EXPECT_TRUE(f.getGrains().empty());
  f.computeConcentrations(0, false);
  EXPECT_TRUE(f.getConcentrations().empty());
  // With no classes and no concentrations the two lists have equal length, so the call is accepted
  // and gives the lowest step of the scale, 1 / 16.
  EXPECT_EQ(f.medianGrainSize(1, 0.5, 0), 0.0625);
  EXPECT_EQ(f.getCalculator(), &fluvialCalc);
}

TEST_F(FlowTest, InitSetsUpTheFlowAndFifteenClasses) {
  // The dense calculator brings a concentration of 0.1 and a maximum thickness of 4.5 mean
  // thicknesses, the fluvial one 0.01 and 1.5.
  for (bool dense : {false, true}) {
    SCOPED_TRACE(dense);
    MeanderCalculator& calc = of(dense);
    Flow f(&calc);
    f.computeConcentrations(0, false);  // no classes yet: stays empty through init
    ASSERT_TRUE(f.init(50, 2, 1.5, 0.3, 0.004, threeClassLoad()));
    const double c = dense ? 0.1 : 0.01;
    EXPECT_EQ(f.getMeanConcentration(), c);
    // The factor varies inversely with the concentration: about 15.4 for the dense flow and 154
    // for the fluvial one, which is ten times more dilute.
    EXPECT_DOUBLE_EQ(f.getSuperElevationFactor(), dense ? 50 / 3.2373 : 50 / 0.32373);
    EXPECT_EQ(f.getWidth(), 50);
    EXPECT_EQ(f.getMeanThickness(), 2);
    EXPECT_DOUBLE_EQ(f.getMaxThickness(), dense ? 9.0 : 3.0);  // 4.5 and 1.5 x hmean
    EXPECT_EQ(f.getVelocity(), 1.5);
    EXPECT_EQ(f.getVelocityPerturbation(), 0.3);
    EXPECT_EQ(f.getSuperElevation(), 0);
    EXPECT_EQ(f.getFrictionCoefficient(), 0.004);
    EXPECT_EQ(f.getFrictionCoefficientCopy(), 0.004);
    double a0, a1, a2, a3;
    // Asking the calculator directly pins the arguments that init passes on, above all the
    // concentration, which has to be known before the coefficients are computed.
    calc.velocityPerturbationCoefficients(50, 2, 1.5, 0.004, c, a0, a1, a2, a3);
    EXPECT_EQ(f.getPerturbationCoefficients()[0], a0);
    EXPECT_EQ(f.getPerturbationCoefficients()[1], a1);
    EXPECT_EQ(f.getPerturbationCoefficients()[2], a2);
    EXPECT_EQ(f.getPerturbationCoefficients()[3], a3);
    // Load fraction i is facies grain class i + 1.
    ASSERT_EQ(f.getGrains().size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
      EXPECT_EQ(f.getGrains()[i].getClass(), static_cast<int>(i) + 1);
      EXPECT_EQ(f.getGrains()[i].getDiameter(),
                Grainsize(static_cast<int>(i) + 1, 0, 2.65).getDiameter());
      EXPECT_EQ(f.getGrains()[i].getProportion(), threeClassLoad()[i]);
      EXPECT_EQ(f.getGrains()[i].getDensity(), 2.65);
    }
    // init leaves the concentrations to a separate call; until then this list is shorter than the
    // list of classes.
    EXPECT_TRUE(f.getConcentrations().empty());
  }
  // The finest fraction gets the finest grain, not the 1 mm fallback of row 0.
  Flow f(&fluvialCalc);
  f.init(50, 2, 1, 0, 0.005, threeClassLoad());
  EXPECT_EQ(f.getGrains()[0].getDiameter(), 1e-6);
}

TEST_F(FlowTest, InitRefusesANonPositiveConcentrationAndChangesOnlyFrictionAndConcentration) {
  ConcentrationParameters params(&tracer);
  MeanderCalculator calc(&params, &tracer);
  for (double bad : {0.0, -0.01}) {
    SCOPED_TRACE(bad);
    Flow f(&calc);
    params.concentration = 0.01;
    // A complete flow comes first, so that a refused second init has classes, concentrations and
    // coefficients it could spoil.
    f.init(50, 2, 1, 0.2, 0.005, threeClassLoad());
    f.computeConcentrations(1, false);
    const Members before(f);
    params.concentration = bad;
    // The arguments differ from those of the first init, so a member written too early would show.
    // Friction and concentration are stored ahead of the check and keep their new values after the
    // failure.
    EXPECT_EQ(checkText([&] { f.init(80, 3, 2, 0.5, 0.009, std::vector<double>(15, 0.1)); }),
              "_cmean > 0");
    Members after(f);
    EXPECT_EQ(after.values[kCf], 0.009);
    EXPECT_EQ(after.values[kCmean], bad);
    // Putting the two expected changes back lets one comparison cover the other twelve values.
    after.values[kCf] = before.values[kCf];
    after.values[kCmean] = before.values[kCmean];
    EXPECT_EQ(after.values, before.values);
    EXPECT_EQ(after.grains, before.grains);
    EXPECT_EQ(after.conc, before.conc);
  }
  // Just above 0 is accepted.
  params.concentration = 1e-12;
  Flow f(&calc);
  EXPECT_TRUE(f.init(50, 2, 1, 0, 0.005, threeClassLoad()));
}

TEST_F(FlowTest, UpdateKeepsTheClassesAndSetsTheSuperElevationOfDenseFlows) {
  for (bool dense : {false, true}) {
    SCOPED_TRACE(dense);
    MeanderCalculator& calc = of(dense);
    Flow f(&calc);
    f.init(50, 2, 1.5, 0.3, 0.004, threeClassLoad());
    f.computeConcentrations(1, false);
    const Members before(f);
    // The arguments are width, mean thickness, velocity and curvature; friction, concentration and
    // classes remain those of the earlier init.
    ASSERT_TRUE(f.update(60, 2.5, 1.2, -0.01));
    const Members after(f);
    EXPECT_EQ(f.getWidth(), 60);
    EXPECT_EQ(f.getMeanThickness(), 2.5);
    EXPECT_DOUBLE_EQ(f.getMaxThickness(), dense ? 11.25 : 3.75);
    EXPECT_EQ(f.getVelocity(), 1.2);
    // The super-elevation is |curvature| u0^2 times the factor from init: 0.01 x 1.44 x 15.44 =
    // 0.222 for the dense flow. The factor still belongs to the initial width of 50, not to the
    // new 60. A fluvial flow gets 0.
    EXPECT_EQ(f.getSuperElevation(), dense ? 0.01 * 1.2 * 1.2 * before.values[kSeFactor] : 0.0);
    double a0, a1, a2, a3;
    calc.velocityPerturbationCoefficients(60, 2.5, 1.2, 0.004, before.values[kCmean], a0, a1, a2,
                                          a3);
    EXPECT_EQ(f.getPerturbationCoefficients()[0], a0);
    EXPECT_EQ(f.getPerturbationCoefficients()[3], a3);
    EXPECT_EQ(f.getFrictionCoefficientCopy(), 0.004);
    for (Index kept : {kSeFactor, kU1, kCmean, kCf})
      EXPECT_EQ(after.values[kept], before.values[kept]);
    EXPECT_EQ(after.grains, before.grains);
    EXPECT_EQ(after.conc, before.conc);
  }
}

TEST_F(FlowTest, CopiesAndInterpolation) {
  Flow a(&turbiditeCalc);
  a.init(50, 2, 1.5, 0.3, 0.004, threeClassLoad());
  // init leaves the super-elevation at 0; the curvature given here makes it non-zero, so that
  // scaling it can be observed.
  a.update(50, 2, 1.5, 0.02);
  a.computeConcentrations(1, false);
  Flow b(&turbiditeCalc);
  b.init(70, 4, 0.5, -0.1, 0.008, std::vector<double>(15, 0.05));
  b.update(70, 4, 0.5, 0.05);

  const Members ma(a), mb(b);
  const Flow copy(a);
  EXPECT_EQ(Members(copy).values, ma.values);
  EXPECT_EQ(Members(copy).conc, ma.conc);
  EXPECT_EQ(Members(copy).grains, ma.grains);
  EXPECT_EQ(copy.getCalculator(), &turbiditeCalc);
  // Copying onto another calculator changes that pointer only; values derived with the first one
  // are not recomputed.
  const Flow other(a, &fluvialCalc);
  EXPECT_EQ(Members(other).values, ma.values);
  EXPECT_EQ(Members(other).conc, ma.conc);
  EXPECT_EQ(other.getCalculator(), &fluvialCalc);

  // The operators act on these six members and take the rest from the left operand, so a + b and b
  // + a differ. Mean thickness becomes 0.5 when scaled and 2 + 4 = 6 when summed, while the width
  // stays 50.
  const std::vector<Index> interpolated = {kHmean, kHmax, kSuper, kU0, kU1, kCmean};
  const Members scaled(a * 0.25);
  const Members summed(a + b);
  for (std::size_t k = 0; k < ma.values.size(); ++k) {
    SCOPED_TRACE(k);
    const bool changes = std::find(interpolated.begin(), interpolated.end(),
                                   static_cast<Index>(k)) != interpolated.end();
    EXPECT_EQ(scaled.values[k], changes ? ma.values[k] * 0.25 : ma.values[k]);
    EXPECT_EQ(summed.values[k], changes ? ma.values[k] + mb.values[k] : ma.values[k]);
  }
  // A member equal to 0 would pass the scaling check whether or not the operator had touched it.
  for (Index k : interpolated) EXPECT_NE(ma.values[k], 0.0);
  EXPECT_EQ(summed.grains, ma.grains);
  EXPECT_EQ(summed.conc, ma.conc);
  EXPECT_EQ(summed.calculator, &turbiditeCalc);
  EXPECT_EQ(scaled.conc, ma.conc);
}

TEST_F(FlowTest, ShearVelocityBySide) {
  Flow f(&fluvialCalc);
  f.init(50, 2, 1, -0.2, 0.005, threeClassLoad());
  // Side 1 adds the magnitude of the perturbation and side -1 subtracts it, so the sign of u1 does
  // not matter: 0.0707 x 1.2 = 0.0849 against 0.0707 x 0.8 = 0.0566. Another value, such as 2,
  // counts as no side.
  const double k = std::sqrt(0.005);
  EXPECT_DOUBLE_EQ(f.shearVelocity(1), k * 1.2);
  EXPECT_DOUBLE_EQ(f.shearVelocity(-1), k * 0.8);
  EXPECT_DOUBLE_EQ(f.shearVelocity(0), k * 1.0);
  EXPECT_DOUBLE_EQ(f.shearVelocity(2), k * 1.0);
  // A perturbation larger than the velocity: the magnitude of u0 - |u1|.
  f.init(50, 2, 0.1, 0.3, 0.005, threeClassLoad());
  EXPECT_DOUBLE_EQ(f.shearVelocity(-1), k * 0.2);
}

// tests/data/network/flow_reference.py: the concentrations and the median grain sizes of
// the three-class load.
TEST_F(FlowTest, ConcentrationsMatchTheReference) {
  Flow f = referenceFlow();
  // Entries 2, 5 and 9 are the loaded classes. The tolerance is relative, so it is 0 for the other
  // twelve, which have to be exactly 0.
  const std::vector<double> rouse = {0,
                                     0,
                                     0.002004006287237146,
                                     0,
                                     0,
                                     0.0056755390613694055,
                                     0,
                                     0,
                                     0,
                                     0.17696212616663251,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0};
  ASSERT_EQ(f.getConcentrations().size(), 15u);
  for (std::size_t i = 0; i < 15; ++i)
    EXPECT_NEAR(f.getConcentrations()[i], rouse[i], 1e-12 * rouse[i]) << i;

  Flow quick(&fluvialCalc);
  quick.init(50, 2, 1, 0.2, 0.005, threeClassLoad());
  // The second argument selects another way to get the concentrations. Its reference values fall
  // with grain size, from 2.9e-06 to 6.8e-08, where those above rise.
  quick.computeConcentrations(1, true);
  const std::vector<double> expected = {0,
                                        0,
                                        2.8855826673873773e-06,
                                        0,
                                        0,
                                        1.2190782711372468e-06,
                                        0,
                                        0,
                                        0,
                                        6.8337683911375993e-08,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0};
  ASSERT_EQ(quick.getConcentrations().size(), 15u);
  for (std::size_t i = 0; i < 15; ++i)
    EXPECT_NEAR(quick.getConcentrations()[i], expected[i], 1e-12 * expected[i]) << i;
}

TEST_F(FlowTest, ConcentrationsAreTheDepthMeanOfEachClassProfile) {
  // Every class's concentration is Cm p over the mean of its Rouse profile at the heights
  // 0.01, 0.01 + h/100, ... up to h: read here through rouseFactor, one height at a time.
  struct Row {
    double hmean, u0, u1;
    int side;
  };
  // The maximum thickness is 1.5 times hmean, so the last row has h = 0.0075, below the first
  // height of 0.01.
  const Row rows[] = {
      {2, 1, -0.6, 1},    {2, 1, -0.6, -1},
      {0.8, 1.7, 0.4, 0}, {2, 0.02, 0, 0},  // slow: the coarse classes' profiles underflow
      {2, 0, 0, 0},                         // still: no profile, Cm p
      {0.005, 1, 0.1, 1},                   // thinner than the lowest height: Cm p
  };
  const double cm = fluvialCalc.defaultSedimentConcentration();
  // The even load brings in all fifteen classes, where the other leaves twelve at 0.
  for (const std::vector<double>& load : {threeClassLoad(), std::vector<double>(15, 1.0 / 15)}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << r.hmean << " " << r.u0 << " " << r.side);
      Flow f(&fluvialCalc);
      f.init(50, r.hmean, r.u0, r.u1, 0.005, load);
      f.computeConcentrations(r.side, false);
      const double us = f.shearVelocity(r.side);
      const double h = f.getMaxThickness();
      ASSERT_EQ(f.getConcentrations().size(), 15u);
      for (std::size_t i = 0; i < 15; ++i) {
        const Grainsize& g = f.getGrains()[i];
        double expected = g.getProportion() > 0 ? cm * g.getProportion() : 0.0;
        if (g.getProportion() > 0 && h >= 0.01) {
          double sum = 0.0;
          int n = 0;
          // A concentration argument of 1 leaves the bare profile. With h = 3 the step is 0.03,
          // and the heights run from 0.01 to 2.98, a hundred in all.
          for (double z = 0.01; z <= h; z += h / 100.0, ++n) sum += f.rouseFactor(g, z, 1.0, us);
          // A profile that underflows at each height sums to 0, and dividing by its mean would not
          // give a finite number, so Cm p is kept.
          if (n > 0 && sum > 0) expected /= sum / n;
        }
        EXPECT_NEAR(f.getConcentrations()[i], expected, 1e-12 * expected) << i;
      }
    }
  }
}

TEST_F(FlowTest, MedianGrainSizeMatchesTheReference) {
  const Flow f = referenceFlow();
  // The expected size is (class + 1) / 16 for the class at which the summed share of the load at
  // height z reaches the fraction: 0.25 for class 3, 0.4375 for class 6 and 0.6875 for class 10.
  // At z = 0.3 on side 0, the fractions 0.05, 0.5 and 0.99 give these three in turn.
  struct Row {
    double z, fraction;
    int side;
    double expected;
  };
  // At the bottom the coarse class dominates: the count runs through the empty classes
  // to entry 9, class 10. Higher up the fine classes take over.
  const Row rows[] = {
      {0, 0.05, 1, 0.6875},         {0, 0.05, 0, 0.6875},         {0, 0.05, -1, 0.6875},
      {0, 0.5, 1, 0.6875},          {0, 0.5, 0, 0.6875},          {0, 0.5, -1, 0.6875},
      {0, 0.99, 1, 0.6875},         {0, 0.99, 0, 0.6875},         {0, 0.99, -1, 0.6875},
      {0.3, 0.05, 1, 0.25},         {0.3, 0.05, 0, 0.25},         {0.3, 0.05, -1, 0.25},
      {0.3, 0.5, 1, 0.4375},        {0.3, 0.5, 0, 0.4375},        {0.3, 0.5, -1, 0.4375},
      {0.3, 0.99, 1, 0.6875},       {0.3, 0.99, 0, 0.6875},       {0.3, 0.99, -1, 0.4375},
      {1.5, 0.05, 1, 0.25},         {1.5, 0.05, 0, 0.25},         {1.5, 0.05, -1, 0.25},
      {1.5, 0.5, 1, 0.4375},        {1.5, 0.5, 0, 0.4375},        {1.5, 0.5, -1, 0.4375},
      {1.5, 0.99, 1, 0.6875},       {1.5, 0.99, 0, 0.4375},       {1.5, 0.99, -1, 0.4375},
      {2.9999995, 0.05, 1, 0.25},   {2.9999995, 0.05, 0, 0.25},   {2.9999995, 0.05, -1, 0.25},
      {2.9999995, 0.5, 1, 0.4375},  {2.9999995, 0.5, 0, 0.4375},  {2.9999995, 0.5, -1, 0.4375},
      {2.9999995, 0.99, 1, 0.4375}, {2.9999995, 0.99, 0, 0.4375}, {2.9999995, 0.99, -1, 0.4375},
  };
  for (const Row& r : rows)
    EXPECT_EQ(f.medianGrainSize(r.z, r.fraction, r.side), r.expected)
        << r.z << " " << r.fraction << " " << r.side;
  // No part of the load to reach: the first loaded class, entry 2.
  EXPECT_EQ(f.medianGrainSize(1, 0, 0), 0.25);
}

// The classes and their concentrations go together: a median read before the
// concentrations of the classes were computed is refused, not read beyond them.
TEST_F(FlowTest, MedianNeedsTheConcentrationsOfTheClasses) {
  Flow f(&fluvialCalc);
  f.init(50, 2, 1, 0, 0.005, threeClassLoad());
  EXPECT_EQ(checkText([&] { f.medianGrainSize(1, 0.5, 0); }), "_conc.size() == _grains.size()");
  // A load of fourteen fractions is refused as well, since init gives each of the fifteen classes
  // its own fraction.
  EXPECT_EQ(checkText([&] { f.init(50, 2, 1, 0, 0.005, std::vector<double>(14, 0.1)); }),
            "fractions.size() >= kClassCount");
}

TEST_F(FlowTest, AnExactZeroOfALoadedClassEndsTheMedianScan) {
  // A slow flow: near its top the coarse class underflows to 0, so the scan ends at entry 9
  // and a fraction above 1 counts the nine entries recorded before it (0.625, not 1.0).
  Flow slow(&fluvialCalc);
  slow.init(50, 2, 0.02, 0, 0.005, threeClassLoad());
  slow.computeConcentrations(0, false);
  // A fraction of 1.5 cannot be reached, so the result tells where the scan stopped: nine entries
  // give (9 + 1) / 16 = 0.625, while all fifteen would give 1.
  EXPECT_EQ(slow.medianGrainSize(2.9999995, 1.5, 0), 0.625);
  // A still flow: every loaded class is 0, the first one ends the scan: entry 2.
  Flow still(&fluvialCalc);
  still.init(50, 2, 0, 0, 0.005, threeClassLoad());
  still.computeConcentrations(0, false);
  EXPECT_EQ(still.medianGrainSize(1, 0.5, 0), 0.25);
}

TEST_F(FlowTest, GrainSizeProfileMatchesTheReference) {
  const Flow f = referenceFlow();
  struct Row {
    double a, b, fraction;
    int side;
    std::vector<double> grains, elevations;
  };
  // In the rows with two pairs, the last is at the upper end b and the first at a height inside
  // the interval: 0.6 is two tenths of the way from 0 to 3, and 1.81 = 0.2 + 0.7 x 2.3.
  const Row rows[] = {
      {0, 3, 0.99, 0, {0.4375, 0.4375}, {0.59999999999999998, 3}},
      {0.2, 2.5, 0.99, 1, {0.4375, 0.4375}, {1.8099999999999998, 2.5}},
      {0, 0.5, 0.5, -1, {0.4375, 0.4375}, {0.10000000000000001, 0.5}},
      // Equal ends: one pair at b.
      {1, 2, 0.5, 0, {0.4375}, {2}},
      // a = b and a > b: nothing; b - a = 1e-7: the value at b.
      {1, 1, 0.5, 0, {}, {}},
      {2, 1, 0.5, 0, {}, {}},
      {0, 1e-7, 0.5, 0, {f.medianGrainSize(1e-7, 0.5, 0)}, {1e-7}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.a);
    SCOPED_TRACE(r.b);
    // The profile appends to what the vectors already hold.
    std::vector<double> grains = {9}, elevations = {-9};
    // The 9 and -9 must stay in front of the new pairs, so a caller can join several intervals in
    // the same vectors and has to clear them itself to start afresh.
    f.grainSizeProfile(r.a, r.b, grains, elevations, r.fraction, r.side, &tracer);
    std::vector<double> expectedGrains = {9}, expectedElevations = {-9};
    expectedGrains.insert(expectedGrains.end(), r.grains.begin(), r.grains.end());
    expectedElevations.insert(expectedElevations.end(), r.elevations.begin(), r.elevations.end());
    EXPECT_EQ(grains, expectedGrains);
    ASSERT_EQ(elevations.size(), expectedElevations.size());
    for (std::size_t k = 0; k < elevations.size(); ++k)
      EXPECT_DOUBLE_EQ(elevations[k], expectedElevations[k]);
  }
}

TEST_F(FlowTest, OptimisedProfileMatchesTheReference) {
  const Flow f = referenceFlow();
  std::vector<double> grains, elevations;
  // A fluvial flow is sampled every 0.05, and the start 0 is not recorded, which makes ten pairs
  // up to 0.5.
  f.optimGrainSizeProfile(0, 0.5, grains, elevations, 3, &tracer);
  const double expected[][2] = {{0.65207888849732787, 0.050000000000000003},
                                {0.64276299340719101, 0.10000000000000001},
                                {0.63469620591017806, 0.15000000000000002},
                                {0.62758570980531003, 0.20000000000000001},
                                {0.62122819879431301, 0.25},
                                {0.6154770944405813, 0.29999999999999999},
                                {0.61022342704047661, 0.34999999999999998},
                                {0.60538409529194348, 0.39999999999999997},
                                {0.60089434484227955, 0.44999999999999996},
                                {0.59670277541796224, 0.49999999999999994}};
  ASSERT_EQ(grains.size(), 10u);
  ASSERT_EQ(elevations.size(), 10u);
  for (std::size_t k = 0; k < 10; ++k) {
    EXPECT_NEAR(grains[k], expected[k][0], 1e-14) << k;
    // The heights are running sums and carry their rounding: the tenth is 0.49999999999999994, not
    // 0.5. Counting steps and multiplying would change these values.
    EXPECT_EQ(elevations[k], expected[k][1]) << k;
  }
  // Dense flows step by 0.5: one pair between 0 and 0.5.
  Flow dense(&turbiditeCalc);
  grains.clear();
  elevations.clear();
  // This flow was never initialised; its step of 0.5 comes from the calculator alone.
  dense.optimGrainSizeProfile(0, 0.5, grains, elevations, 3, &tracer);
  EXPECT_EQ(elevations, std::vector<double>{0.5});
}

// The profile reports are debug lines, only with the migration debugging and level 5.
TEST_F(FlowTest, OptimisedProfileReportsOnlyWhenDebugging) {
  const Flow f = referenceFlow();
  const std::string tooHigh =
      std::string(tracePrefix(QX_LEVEL_DEBUG)) + "hmax is smaller than hflow\n";
  const std::string outside = std::string(tracePrefix(QX_LEVEL_DEBUG)) + "h is out of bounds\n";
  struct Row {
    bool debugMigration;
    int level;
    double hflow;  // H is 3.3
    std::vector<std::string> messages;
  };
  // Between 0 and 0.1 the profile has two heights, 0.05 and 0.1. The report on hflow comes once,
  // ahead of them, and the one on bounds once per height, so hflow = 3.5 gives three lines.
  const Row rows[] = {
      {true, 5, 3.3, {}},
      {true, 5, 3.32, {tooHigh}},                   // hflow above H, D within [0, 1]
      {true, 5, 0.01, {outside, outside}},          // D above 1 at both heights
      {true, 5, 3.5, {tooHigh, outside, outside}},  // and below 0
      {false, 5, 3.5, {}},
      {true, 4, 0.01, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hflow);
    // The message list and the tracer settings outlive a row, so they are set anew; otherwise a
    // row would also count the lines of those before it.
    messages().clear();
    tracer.setDebugMigration(r.debugMigration);
    tracer.setLevel(r.level);
    std::vector<double> grains, elevations;
    f.optimGrainSizeProfile(0, 0.1, grains, elevations, r.hflow, &tracer);
    EXPECT_EQ(messages(), r.messages);
    // Reports do not stop the profile: both pairs come out in each row, whether D is within bounds
    // or not.
    EXPECT_EQ(grains.size(), 2u);
  }
}

TEST_F(FlowTest, TextForm) {
  Flow f(&fluvialCalc);
  // Each number is right-aligned in seven characters with three significant digits, so -0.0123
  // below fills its field. The trailing space is part of the text.
  EXPECT_EQ(f.toString(), "u0=      0 hmean=      0 u1=      0 ");
  f.init(50, 2.345, 1.23456, -0.0123, 0.005, threeClassLoad());
  EXPECT_EQ(f.toString(), "u0=   1.23 hmean=   2.35 u1= -0.0123 ");
}
