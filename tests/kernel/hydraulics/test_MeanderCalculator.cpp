/*
 * Checks the channel relations of MeanderCalculator for fluvial and dense-flow systems: worked
 * examples, rounding limits, forecasts against their observed counterparts, and refused inputs.
 * The fixture holds one calculator per system type, each reading its own Parameters, and routes
 * the reports of both through one Tracer into the captured messages. Most checks are tables of
 * lambdas run in a loop, so a row names its input, its expected value and, for refusals, the exact
 * reports. Captured messages must be cleared before a check that counts them, since they build up
 * from call to call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "support/MessageCapture.h"

using testing_support::capturedTexts;
using testing_support::captureMessage;
using testing_support::clearCapturedMessages;

namespace {

// Reports are compared as whole strings, so these prefixes must match the tracer's to the last
// space.
const std::string kError = "##  ERROR  ## : ";
const std::string kWarning = "#  WARNING  # : ";
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One calculator per system type, both reporting into the captured messages.
struct Calculators : ::testing::Test {
  // The capture store is reached through free functions and outlives a fixture, so it is emptied
  // before each test. Only the second parameter set is switched to turbidite; the first relies on
  // fluvial being what a new Parameters starts with.
  void SetUp() override {
    clearCapturedMessages();
    tracer.setMessageCallback(captureMessage);
    turbidite.setTurbidite();
  }
  MeanderCalculator& of(bool dense) { return dense ? turbiditeCalc : fluvialCalc; }

  // The order of these members matters: the parameter sets take the tracer's address and the
  // calculators take both. Members are built top down and destroyed bottom up, so what a
  // calculator points to outlives it.
  Tracer tracer;
  Parameters fluvial{&tracer};
  Parameters turbidite{&tracer};
  MeanderCalculator fluvialCalc{&fluvial, &tracer};
  MeanderCalculator turbiditeCalc{&turbidite, &tracer};
};

struct Example {
  const char* name;
  bool turbidite;
  // Held as a function so that building the table calls nothing; the reports appear only when the
  // loop runs the row.
  std::function<double(const MeanderCalculator&)> value;
  double expected;
  // Zero is for results that are rounded or come out exactly; the others allow for floating-point
  // error or for the digits quoted.
  double tolerance;  // 0: exact
};

}  // namespace

// The worked examples of the relations, to the digits they are quoted with.
TEST_F(Calculators, NumericExamplesOfBothSystems) {
  using MC = const MeanderCalculator&;
  const double undef = QX_UNDEF_REAL;
  // Some rows traced. Width from a mean depth of 2.5: the maximum depth is 3.75, times 10 gives
  // 37.5, up to 38, and times 20 for the dense flow gives 75. Wavelength of a width of 37: 12.5 x
  // 37 = 462.5, up to 463, against 5 x 37 = 185. Erodibility for 3000: 4e-8 x sqrt(3000 / 375) =
  // 1.1314e-7, kept as 1.131e-7. Depth for a sinuosity of 12: 2 x cbrt(12 / 1.5) = 4. Parabola at
  // 7.5 of a half width of 15: 3 x (1 - 0.25) = 2.25.
  const std::vector<Example> examples = {
      // Friction: 2 x 2.9667778 / 200 rounded to 1e-4; the dense flow's mean depth is 3.
      {"friction fluvial", false, [](MC c) { return c.frictionCoefficient(2, 200); }, 0.0297, 0},
      {"friction turbidite", true, [](MC c) { return c.frictionCoefficient(2, 200); }, 0.0445, 0},
      // Velocity: slope / 1.5 for an undefined sinuosity, / s from 1, unchanged below 1.
      {"velocity undefined sinuosity", false,
       [=](MC c) { return c.flowVelocity(2, 0.0297, 0.001, undef); }, 0.6636, 5e-5},
      {"velocity sinuosity 2", false, [](MC c) { return c.flowVelocity(2, 0.0297, 0.001, 2); },
       std::sqrt(9.81 * 2 * 0.0005 / 0.0297), 1e-15},
      {"velocity sinuosity 1", false, [](MC c) { return c.flowVelocity(2, 0.0297, 0.001, 1); },
       std::sqrt(9.81 * 2 * 0.001 / 0.0297), 1e-15},
      {"velocity sinuosity 0.9", false, [](MC c) { return c.flowVelocity(2, 0.0297, 0.001, 0.9); },
       std::sqrt(9.81 * 2 * 0.001 / 0.0297), 1e-15},
      {"velocity turbidite", true, [=](MC c) { return c.flowVelocity(2, 0.0445, 0.005, undef); },
       0.6031, 5e-5},
      // Widths and wavelengths: halves go up.
      {"width 2.5 fluvial", false, [](MC c) { return c.widthFromMeanDepth(2.5); }, 38, 0},
      {"width 2.5 turbidite", true, [](MC c) { return c.widthFromMeanDepth(2.5); }, 75, 0},
      {"width of 3 m max", false, [](MC c) { return c.widthFromMaxDepth(3); }, 30, 0},
      {"width of 30 m max", true, [](MC c) { return c.widthFromMaxDepth(30); }, 600, 0},
      {"wavelength 37 fluvial", false, [](MC c) { return c.wavelengthFromWidth(37); }, 463, 0},
      {"wavelength 37 turbidite", true, [](MC c) { return c.wavelengthFromWidth(37); }, 185, 0},
      {"wavelength 30 fluvial", false, [](MC c) { return c.wavelengthFromWidth(30); }, 375, 0},
      {"wavelength 600 turbidite", true, [](MC c) { return c.wavelengthFromWidth(600); }, 3000, 0},
      // Mean velocity perturbation, rounded to 1e-3.
      {"mean vp fluvial", false, [](MC c) { return c.meanVelocityPerturbation(50, 500, 1); }, 0.374,
       0},
      {"mean vp turbidite", true, [](MC c) { return c.meanVelocityPerturbation(50, 500, 1); },
       0.323, 0},
      // Flow direction back in the user's frame, halves away from zero.
      {"direction 0 0", false, [](MC c) { return c.flowDirectionDegrees(0, 0); }, 90, 0},
      {"direction raw -0.5", false, [](MC c) { return c.flowDirectionDegrees(90.5, 0); }, -1, 0},
      {"direction raw 0.5", false, [](MC c) { return c.flowDirectionDegrees(89.5, 0); }, 1, 0},
      {"direction round trip", true,
       [](MC c) { return c.flowDirectionDegrees(30, c.flowAngleRadians(30, 45)); }, 45, 0},
      {"direction undefined angle", false, [=](MC c) { return c.flowDirectionDegrees(0, undef); },
       undef, 0},
      {"flow angle", false, [](MC c) { return c.flowAngleRadians(0, 0); }, 90 * 3.14159265 / 180,
       0},
      // Depths: fallback from the default maximum depth of the system type.
      {"mean depth of 0 fluvial", false, [](MC c) { return c.checkedMeanDepth(0); }, 2, 1e-15},
      {"mean depth of 0 turbidite", true, [](MC c) { return c.checkedMeanDepth(0); }, 40, 1e-13},
      {"dense flow mean depth", true, [](MC c) { return c.checkedMeanDepth(2); }, 3, 1e-15},
      {"flow thickness turbidite", true, [](MC c) { return c.flowThickness(4); }, 12, 0},
      {"mean from max", false, [](MC c) { return c.meanDepthFromMaxDepth(3); },
       3 * 0.6666666666666666, 0},
      {"max from mean", false, [](MC c) { return c.maxDepthFromMeanDepth(2); }, 3, 0},
      {"depth for sinuosity", false, [](MC c) { return c.depthForSinuosity(2, 12); }, 4, 1e-14},
      {"velocity for sinuosity", false, [](MC c) { return c.velocityForSinuosity(2, 12); }, 1,
       1e-14},
      {"depth undefined sinuosity", false, [=](MC c) { return c.depthForSinuosity(2, undef); }, 2,
       0},
      // Parabolic section: zero on the banks, maximum depth on the axis.
      {"parabola bank", false, [](MC c) { return c.parabolicDepth(15, 30, 2); }, 0, 0},
      {"parabola other bank", false, [](MC c) { return c.parabolicDepth(-15, 30, 2); }, 0, 0},
      {"parabola axis", false, [](MC c) { return c.parabolicDepth(0, 30, 2); }, 3, 0},
      {"parabola outside", false, [](MC c) { return c.parabolicDepth(16, 30, 2); }, 0, 0},
      {"parabola half", false, [](MC c) { return c.parabolicDepth(7.5, 30, 2); }, 2.25, 0},
      // Erodibility for a wavelength, to a multiple of 1e-10.
      {"erod default wavelength", false, [](MC c) { return c.erodCoefForWavelength(375); }, 4e-8,
       1e-22},
      {"erod 3000 fluvial", false, [](MC c) { return c.erodCoefForWavelength(3000); }, 1.131e-7,
       1e-21},
      {"erod 3000 turbidite", true, [](MC c) { return c.erodCoefForWavelength(3000); }, 3.46e-8,
       1e-22},
      {"abstract time", false, [](MC c) { return c.abstractTimeFactor(30, 375, 0.001, 4e-8); },
       5.2255781179374465e-12, 1e-25},
      {"diameter angle 0", false,
       [](MC c) { return c.apparentDiameterExtended(2510, 2010, 0, 360, 360); }, 2730, 1e-9},
      {"diameter angle pi/2", false,
       [](MC c) { return c.apparentDiameterExtended(2510, 2010, 3.14159265 / 2, 360, 360); }, 3230,
       1e-5},
      {"years", false, [](MC c) { return c.yearsToSeconds(2); }, 63115200, 0},
      {"discharge", false, [](MC c) { return c.discharge(30, 2, 0.5); }, 30, 0},
      {"froude fluvial", false, [=](MC c) { return c.froudeNumber(2, 1, undef); }, 1 / (9.81 * 2),
       1e-15},
      {"froude default concentration", true, [=](MC c) { return c.froudeNumber(2, 1, undef); },
       1 / (9.81 * 1.65 * 0.1 * 3), 1e-15},
      {"froude given concentration", true, [](MC c) { return c.froudeNumber(2, 1, 0.2); },
       1 / (9.81 * 1.65 * 0.2 * 3), 1e-15},
      // Presets: any other index is index 0.
      {"isbx ribbon", false, [](MC c) { return c.sandBodyIndexPreset(1); }, 50, 0},
      {"isbx sheet", true, [](MC c) { return c.sandBodyIndexPreset(3); }, 90, 0},
      {"isbx index 4", false, [](MC c) { return c.sandBodyIndexPreset(4); }, 80, 0},
      {"isbx index -1", true, [](MC c) { return c.sandBodyIndexPreset(-1); }, 60, 0},
      {"ntg high", false, [](MC c) { return c.netToGrossPreset(3); }, 70, 0},
      {"ntg low", true, [](MC c) { return c.netToGrossPreset(1); }, 3, 0},
      {"ntg index 4", true, [](MC c) { return c.netToGrossPreset(4); }, 6, 0},
      {"ntg index -1", false, [](MC c) { return c.netToGrossPreset(-1); }, 50, 0},
      {"kmig", true, [](MC c) { return c.predictedKmig(); }, 0.95, 0},
      {"kob", false, [](MC c) { return c.predictedKob(); }, 0.6, 0},
      {"kvp", true, [](MC c) { return c.predictedKvp(); }, 0.75, 0},
      {"sinuosity initial", true, [](MC c) { return c.predictedSinuosity(true); }, 1.5, 0},
      {"sinuosity fluvial", false, [](MC c) { return c.predictedSinuosity(false); }, 2.71, 0},
      {"sinuosity turbidite", true, [](MC c) { return c.predictedSinuosity(false); }, 2.05, 0},
      // Defaults of the type.
      {"max erod", false, [](MC c) { return c.maxErodCoef(); }, 2e-7, 0},
      {"default slope turbidite", true, [](MC c) { return c.defaultSlope(); }, 0.005, 0},
      {"default concentration", true, [](MC c) { return c.defaultSedimentConcentration(); }, 0.1,
       0},
  };
  for (const Example& e : examples) {
    // The flag picks the calculator, so one lambda text can stand in two rows and give two
    // results, as the friction rows do: 0.0297 and 0.0445.
    const double v = e.value(of(e.turbidite));
    if (e.tolerance == 0) {
      EXPECT_EQ(v, e.expected) << e.name;
    } else {
      EXPECT_NEAR(v, e.expected, e.tolerance) << e.name;
    }
  }
  // Only the zero mean depths are refused, one report each.
  EXPECT_EQ(capturedTexts().size(), 2u);
}

TEST_F(Calculators, ImposedFrictionAndScourFactor) {
  fluvial.setFrictionCoefficient(0.01234567);
  // An imposed coefficient is rounded to 1e-4 like a computed one and ignores depth and
  // wavelength, hence the same 0.0123 for two unrelated channels.
  EXPECT_EQ(fluvialCalc.frictionCoefficient(2, 200), 0.0123);
  EXPECT_EQ(fluvialCalc.frictionCoefficient(7, 3000), 0.0123);
  // A negative value withdraws the imposed coefficient; without this the scour factor set next
  // would not show in the friction.
  fluvial.setFrictionCoefficient(-1);
  // The 2.5 below is 1 + 3/2. The factor 7 that applies when none is set gives 4.5 in its place,
  // and with it the 2.9667778 of the worked examples. Here the friction comes to 0.0412 and the
  // mean perturbation to 0.198.
  fluvial.setScourFactor(3);
  // A = 3: 2*pi*h / (L*sqrt(4*sqrt(2.5) - 4)).
  const double cf = 6.2831853 * 2 / (200 * std::sqrt(4 * std::sqrt(2.5) - 4));
  EXPECT_EQ(fluvialCalc.frictionCoefficient(2, 200), std::round(cf * 1e4) / 1e4);
  EXPECT_EQ(fluvialCalc.meanVelocityPerturbation(50, 500, 1),
            std::round(std::pow(3, 0.75) * 0.87 * 50 / 500 * 1000) / 1000);
  EXPECT_TRUE(capturedTexts().empty());
}

// Outputs in their order, with the Froude term in the last coefficient.
TEST_F(Calculators, VelocityPerturbationCoefficients) {
  // Starting from zero, an output that is not written fails its check, since every expected value
  // differs from zero.
  double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  fluvialCalc.velocityPerturbationCoefficients(30, 2, 0.6636, 0.0297, QX_UNDEF_REAL, a0, a1, a2,
                                               a3);
  EXPECT_EQ(a0, 0.6636);
  // 2 x 0.6636 / 2 x 0.0297: twice the velocity over the depth, times the friction.
  EXPECT_NEAR(a1, 0.01970892, 1e-12);
  // Minus the half width times the squared velocity: -15 x 0.6636 x 0.6636.
  EXPECT_NEAR(a2, -6.6054744, 1e-9);
  // 15 x 0.0297 x 0.6636^2 / 2 = 0.0980913, times 6 plus the squared Froude term. That term is
  // 0.6636^2 / (9.81 x 2) = 0.0224447, so its square adds only 0.0005; the tight tolerance is what
  // makes its absence show.
  EXPECT_NEAR(a3, 0.5885971839456785, 1e-12);
  EXPECT_TRUE(capturedTexts().empty());
}

// The type is tested at every call and the fallbacks follow the defaults, not the values set.
TEST_F(Calculators, TypeAndDefaultsReadAtEachCall) {
  // These values would change the fallbacks if they were read: a maximum depth of 12 would give a
  // mean depth of 8 in place of 2, and a reference wavelength of 1500 would halve the erodibility
  // at 375 to 2e-8.
  ASSERT_TRUE(fluvial.setReal(ondal::key::CHNL_MAX_DEPTH, 12));
  ASSERT_TRUE(fluvial.setReal(ondal::key::CHNL_WAVELENGTH, 1500));
  EXPECT_NEAR(fluvialCalc.checkedMeanDepth(0), 2, 1e-15);
  EXPECT_EQ(fluvialCalc.erodCoefForWavelength(375), 4e-8);
  // Lobes follow the dense-flow relations. The same calculator object answers differently from the
  // next call on, so the type must not be cached at construction.
  ASSERT_TRUE(fluvial.setString(ondal::key::SIM_TYPE, "Lobes"));
  EXPECT_EQ(fluvialCalc.widthFromMeanDepth(2.5), 75);
  EXPECT_EQ(fluvialCalc.predictedKob(), 1.25);
  ASSERT_TRUE(fluvial.setString(ondal::key::SIM_TYPE, "Fluvial"));
  EXPECT_EQ(fluvialCalc.widthFromMeanDepth(2.5), 38);
}

// Real-to-int conversions never go undefined: a value with no 32-bit int is undefined.
TEST_F(Calculators, CheckedRounding) {
  // Adding 0.5 before truncating takes the largest double below a half up to 1.
  struct Row {
    double in, out;
  };
  // The limits are tested after the half is added. 2147483647.4 becomes 2147483647.9 and truncates
  // to the largest int, while 2147483647.5 becomes 2147483648, which has none. On the negative
  // side -2147483648.4 still truncates to the smallest int and -2147483648.6 does not.
  const Row rows[] = {{0.5, 1},
                      {-0.5, -1},
                      {0.49999999999999994, 1},
                      {-2.5, -3},
                      {2147483647.4, 2147483647},
                      {2147483647.5, QX_UNDEF_REAL},
                      {-2147483648.4, -2147483648.0},
                      {-2147483648.6, QX_UNDEF_REAL},
                      {kNaN, QX_UNDEF_REAL},
                      {kInf, QX_UNDEF_REAL},
                      {-kInf, QX_UNDEF_REAL}};
  // The range has to be checked before the cast, because C++ leaves the conversion of a NaN or an
  // out-of-range double to int undefined.
  for (const Row& r : rows) EXPECT_EQ(MeanderCalculator::roundNearest(r.in), r.out) << r.in;
  // 0.00125 x 1000 = 1.25 rounds to 1, and dividing back gives 0.001. In the next line it is the
  // scaled value that has no int, and the whole result is undefined.
  EXPECT_EQ(MeanderCalculator::roundScaled(0.00125, 1000), 0.001);
  EXPECT_EQ(MeanderCalculator::roundScaled(1e300, 1000), QX_UNDEF_REAL);

  // The same rule seen through the relations that round: an undefined, NaN or infinite input comes
  // out undefined and not as some arbitrary integer.
  EXPECT_EQ(fluvialCalc.widthFromMeanDepth(QX_UNDEF_REAL), QX_UNDEF_REAL);
  EXPECT_EQ(turbiditeCalc.wavelengthFromWidth(kNaN), QX_UNDEF_REAL);
  EXPECT_EQ(fluvialCalc.flowDirectionDegrees(0, -QX_UNDEF_REAL), QX_UNDEF_REAL);
  EXPECT_EQ(fluvialCalc.flowDirectionDegrees(0, kNaN), QX_UNDEF_REAL);
  // 1e8 radians is about 5.7e9 degrees, beyond a 32-bit int although the angle itself is finite.
  EXPECT_EQ(fluvialCalc.flowDirectionDegrees(0, 1e8), QX_UNDEF_REAL);
  EXPECT_EQ(fluvialCalc.meanVelocityPerturbation(50, 500, kInf), QX_UNDEF_REAL);
  EXPECT_EQ(fluvialCalc.erodCoefForWavelength(kNaN), QX_UNDEF_REAL);
  // An undefined result is passed on silently; reports are for the refused inputs further down.
  EXPECT_TRUE(capturedTexts().empty());
}

namespace {

// A parameter set of the forecasts, as the simulator facade reads it.
struct ForecastSet {
  const char* name;
  const char* type;
  double scour;  // -1: off
  double width, maxDepth, wavelength, slope, erod, decrease, thickness, period;
  // The margin counts channel widths, not metres: 12 with a width of 30 makes 360 m on each side.
  double lx, ly, flowAngle, margin;
};

}  // namespace

// Forecasting then observing gives back the predicted coefficients.
TEST_F(Calculators, ForecastObservedRoundTrips) {
  const ForecastSet sets[] = {
      {"fluvial defaults", "Fluvial", -1, 30, 3, 375, 0.001, 4e-8, 919, 0.1, 70, 2510, 2010, 0, 12},
      {"fluvial deep", "Fluvial", -1, 90, 9, 1125, 0.0005, 7e-8, 2700, 0.3, 200, 7500, 6000, 0.4,
       10},
      {"fluvial scour 3", "Fluvial", 3, 45, 4.5, 560, 0.002, 5e-8, 1350, 0.15, 100, 3000, 3000, 1.2,
       12},
      {"turbidite defaults", "Turbidite", -1, 800, 40, 4000, 0.005, 4e-8, 8107, 2, 24, 50200, 40200,
       0, 10},
      {"lobes", "Lobes", -1, 600, 30, 3000, 0.01, 3.46e-8, 6000, 1.5, 30, 60000, 45000, -0.7, 8},
  };
  for (const ForecastSet& s : sets) {
    Parameters p(&tracer);
    ASSERT_TRUE(p.setString(ondal::key::SIM_TYPE, s.type));
    // Loads the defaults after the type has been chosen. The scour factor is set after the reset,
    // so the reset cannot undo it.
    p.resetDefaults(true);
    p.setScourFactor(s.scour);
    const MeanderCalculator c(&p, &tracer);
    // The mean depth of a parabolic section is two thirds of its maximum, 2 for 3. The point bar
    // and sand forecasts take the mean depth, the migration forecast further down the maximum.
    const double h = s.maxDepth * 0.6666666666666666;
    const double m = s.margin * s.width;

    const double rate = c.forecastAggradationRate(s.width, s.lx, s.ly, s.flowAngle, m, m,
                                                  s.decrease, s.thickness, s.period);
    ASSERT_GT(rate, 0) << s.name;
    // The forecast works out this diameter from the same lengths, angle and margins, while
    // observedKob takes it ready made, so the arguments must match. For the first set the flow
    // angle is 0 and the diameter is 2010 + 2 x 360 = 2730.
    const double d = c.apparentDiameterExtended(s.lx, s.ly, s.flowAngle, m, m);
    EXPECT_NEAR(c.observedKob(rate, d, s.width, s.decrease, s.thickness, s.period),
                c.predictedKob(), 1e-6)
        << s.name;

    const double pb = c.forecastPointBarProportion(s.width, h, s.decrease, s.thickness, s.period,
                                                   s.erod, s.slope, s.wavelength);
    // Strict bounds, because the inversion below gives no usable coefficient at the ends: a
    // proportion of 1 yields an infinite one.
    ASSERT_GT(pb, 0) << s.name;
    ASSERT_LT(pb, 1) << s.name;
    // The sand forecast is the point bar forecast under another name, hence an exact comparison.
    EXPECT_EQ(c.forecastSandProportion(s.width, h, s.decrease, s.thickness, s.period, s.erod,
                                       s.slope, s.wavelength),
              pb)
        << s.name;
    // The velocity has to be the one the forecast uses, with the rounded friction and an undefined
    // sinuosity, which divides the slope by 1.5. Any other would show up as an error in the
    // recovered kmig.
    const double u =
        c.flowVelocity(h, c.frictionCoefficient(h, s.wavelength), s.slope, QX_UNDEF_REAL);
    EXPECT_NEAR(
        c.observedKmig(pb, s.width, h, u, s.wavelength, s.erod, s.decrease, s.thickness, s.period),
        c.predictedKmig(), 1e-6)
        << s.name;

    // Without a scour factor the relation falls back on 7.
    const double a = s.scour > 0 ? s.scour : 7;
    // Rebuilt here without rounding. meanVelocityPerturbation rounds to 1e-3, and for the first
    // set that alone could move the recovered kvp by about 0.002, far over the 1e-6 allowed.
    const double vp = std::pow(a, 0.75) * c.predictedKvp() * s.width * u / s.wavelength;
    EXPECT_NEAR(c.observedKvp(vp, s.width, u, s.wavelength), c.predictedKvp(), 1e-6) << s.name;

    // The migration forecast is the mean perturbation at the forecast velocity, per year.
    EXPECT_NEAR(
        c.forecastMigrationRate(s.width, s.maxDepth, s.erod, s.slope, s.wavelength, QX_UNDEF_REAL),
        c.meanVelocityPerturbation(s.width, s.wavelength, u) * s.erod * 31557600, 1e-12)
        << s.name;
  }
  EXPECT_TRUE(capturedTexts().empty());
}

// No point bars means no migration. A proportion of exactly 1 gives infinity, and not the -1 that
// stands for refused input, so callers have to expect a non-finite result.
TEST_F(Calculators, ObservedKmigAtTheEnds) {
  const double u = fluvialCalc.flowVelocity(2, 0.0297, 0.001, QX_UNDEF_REAL);
  EXPECT_EQ(fluvialCalc.observedKmig(0, 30, 2, u, 375, 4e-8, 919, 0.1, 70), 0);
  EXPECT_EQ(fluvialCalc.observedKmig(1, 30, 2, u, 375, 4e-8, 919, 0.1, 70), kInf);
}

namespace {

struct Refusal {
  const char* name;
  std::function<double(const MeanderCalculator&)> call;
  // What the call still returns. It depends on the method: 0 for some, -1 for others, and for a
  // refused mean depth the type's default.
  double fallback;
  // In the order they are sent; empty when the fallback is taken silently.
  std::vector<std::string> reports;
};

}  // namespace

// Every refused input: its fallback and its exact report, once (or as often as documented).
TEST_F(Calculators, RefusalsAndTheirReports) {
  using MC = const MeanderCalculator&;
  const std::string depth = kError + "Mean channel depth cannot be negative or null\n";
  const std::string wavelength = kError + "Wavelength cannot be negative or null\n";
  const std::string friction = kError + "Friction coefficient cannot be negative or null\n";
  const std::string width = kError + "Channel width cannot be negative or null\n";
  const std::string parabola = kWarning + "Negative parabolic depth encountered!\n";
  const std::string diameter = kError + "Apparent diameter extended cannot be negative or null\n";
  // A row with several bad inputs shows the order of the checks. With period and diameter both 0
  // the aggradation forecast and observedKob report nothing, so the period is tested first.
  // Reports also pile up along a chain of calls: a wavelength of 0 in the migration forecast makes
  // the friction report it and return 0, the velocity then refuses that friction, and the mean
  // perturbation reports the wavelength again.
  const std::vector<Refusal> rows = {
      {"mean depth 0", [](MC c) { return c.checkedMeanDepth(0); }, 2, {depth}},
      {"mean depth negative", [](MC c) { return c.checkedMeanDepth(-1); }, 2, {depth}},
      {"mean depth just below", [](MC c) { return c.checkedMeanDepth(9.9e-7); }, 2, {depth}},
      {"mean depth at threshold", [](MC c) { return c.checkedMeanDepth(1e-6); }, 1e-6, {}},
      {"friction wavelength 0", [](MC c) { return c.frictionCoefficient(2, 0); }, 0, {wavelength}},
      {"friction both refused",
       [](MC c) { return c.frictionCoefficient(0, -5); },
       0,
       {depth, wavelength}},
      {"velocity friction 0", [](MC c) { return c.flowVelocity(2, 0, 0.001, 1); }, 0, {friction}},
      {"mean vp wavelength 0",
       [](MC c) { return c.meanVelocityPerturbation(50, 0, 1); },
       0,
       {wavelength}},
      {"parabola width 0", [](MC c) { return c.parabolicDepth(0, 0, 2); }, 0, {width}},
      {"parabola width just below",
       [](MC c) { return c.parabolicDepth(0, 1.9e-6, 2); },
       0,
       {width}},
      {"parabola negative depth", [](MC c) { return c.parabolicDepth(0, 30, -1); }, 0, {parabola}},
      {"coefficients depth 0",
       [](MC c) {
         // Left without values, so the call must write a0 even when it refuses the depth. The 1
         // expected back is the velocity passed in.
         double a0, a1, a2, a3;
         c.velocityPerturbationCoefficients(30, 0, 1, 0.03, QX_UNDEF_REAL, a0, a1, a2, a3);
         return a0;
       },
       1,
       {depth, depth}},
      {"migration wavelength 0",
       [](MC c) { return c.forecastMigrationRate(30, 3, 4e-8, 0.001, 0, QX_UNDEF_REAL); },
       0,
       {wavelength, friction, wavelength}},
      {"aggradation diameter 0",
       [](MC c) { return c.forecastAggradationRate(30, 0, 0, 0, 0, 0, 919, 0.1, 70); },
       -1,
       {diameter}},
      {"aggradation period 0",
       [](MC c) { return c.forecastAggradationRate(30, 0, 0, 0, 0, 0, 919, 0.1, 0); },
       -1,
       {}},
      {"aggradation thickness 0",
       [](MC c) { return c.forecastAggradationRate(30, 2510, 2010, 0, 0, 0, 919, 0, 70); },
       -1,
       {}},
      {"point bars period 0",
       [](MC c) { return c.forecastPointBarProportion(30, 2, 919, 0.1, 0, 4e-8, 0.001, 0); },
       0,
       {}},
      {"sand thickness 0",
       [](MC c) { return c.forecastSandProportion(30, 2, 919, 0, 70, 4e-8, 0.001, 375); },
       0,
       {}},
      {"point bars no deposit",
       [](MC c) { return c.forecastPointBarProportion(0, 2, 0, 0.1, 70, 4e-8, 0.001, 375); },
       0,
       {}},
      {"kob diameter 0",
       [](MC c) { return c.observedKob(0.001, 0, 30, 919, 0.1, 70); },
       0,
       {diameter}},
      {"kob period 0", [](MC c) { return c.observedKob(0.001, 0, 30, 919, 0.1, 0); }, -1, {}},
      {"kob no decrease", [](MC c) { return c.observedKob(0.001, 2730, 30, 0, 0.1, 70); }, -1, {}},
      {"kmig wavelength 0",
       [](MC c) { return c.observedKmig(0.5, 30, 2, 0.66, 0, 4e-8, 919, 0.1, 70); },
       -1,
       {wavelength}},
      {"kmig thickness 0",
       [](MC c) { return c.observedKmig(0.5, 30, 2, 0.66, 0, 4e-8, 919, 0, 70); },
       -1,
       {}},
      {"kmig still channel",
       [](MC c) { return c.observedKmig(0.5, 30, 2, 0, 375, 4e-8, 919, 0.1, 70); },
       -1,
       {}},
      {"kvp wavelength 0", [](MC c) { return c.observedKvp(0.3, 30, 0.66, 0); }, 0, {wavelength}},
      {"kvp still channel", [](MC c) { return c.observedKvp(0.3, 30, 0, 375); }, 0, {}},
  };
  // Run on the fluvial calculator alone, so a refused mean depth falls back to 2, two thirds of
  // the default maximum of 3.
  for (const Refusal& r : rows) {
    // Emptied for each row, or a report would be counted against the rows after it.
    clearCapturedMessages();
    EXPECT_NEAR(r.call(fluvialCalc), r.fallback, 1e-15) << r.name;
    // Comparing the whole list checks the number and order of the reports along with their text.
    EXPECT_EQ(capturedTexts(), r.reports) << r.name;
  }
  // Reports wait for the verbosity: none below the error level, no warning below its own.
  tracer.setLevel(1);
  clearCapturedMessages();
  // The level silences the report only; the fallback is still returned.
  EXPECT_EQ(fluvialCalc.frictionCoefficient(2, 0), 0);
  tracer.setLevel(2);
  EXPECT_EQ(fluvialCalc.parabolicDepth(0, 30, -1), 0);
  // Nothing is cleared after the level changes, so this one check covers both the silenced error
  // and the silenced warning.
  EXPECT_TRUE(capturedTexts().empty());
}
