/*
 * Computes channel dimensions, flow and long-term forecasts for a meandering channel from closed
 * formulas. Most results follow one chain: mean depth and wavelength give friction, friction and
 * slope give velocity, and velocity gives the bank perturbation that drives migration. The
 * parameters supply defaults and select between two sets of constants, one for turbidites or lobes
 * and one for other channels. Refused input is reported through the tracer and replaced by a
 * default or a fixed return value, so the chain goes on. The observed coefficients invert the
 * forecasts and must change along with them.
 */
#include "kernel/hydraulics/MeanderCalculator.h"

#include <cmath>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/hydraulics/MeanderConstants.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

using meander::kMinusThird;
using meander::kPi;
using meander::kPositive;
using meander::kSecondsPerYear;
using meander::kThird;
using meander::kTwoPi;
using meander::kTwoThirds;

constexpr double kGravity = 9.81;
constexpr double kDenseFlowDensity = 1.65;
// Ratio of the greatest depth to the mean depth of a parabolic section; it has to stay the inverse
// of kTwoThirds for the depth conversions to cancel out.
constexpr double kMaxFromMean = 1.5;
constexpr double kReferenceSinuosity = 1.5;
constexpr double kDefaultScourFactor = 7.0;

const char* const kMeanDepthRefused = "Mean channel depth cannot be negative or null";
const char* const kWavelengthRefused = "Wavelength cannot be negative or null";
const char* const kFrictionRefused = "Friction coefficient cannot be negative or null";
const char* const kWidthRefused = "Channel width cannot be negative or null";
const char* const kNegativeParabolic = "Negative parabolic depth encountered!";
const char* const kDiameterRefused = "Apparent diameter extended cannot be negative or null";

}  // namespace

MeanderCalculator::MeanderCalculator(iParameters* parameters, iTracer* tracer)
    : _parameters(parameters), _tracer(tracer) {
  // The methods use the parameters without testing the pointer again, so it is checked once here.
  QX_CHECK(_parameters != nullptr);
}

// ---------------------------------------------------------------- helpers

double MeanderCalculator::roundNearest(double v) {
  int n = 0;
  // A value the checked conversion refuses becomes undefined instead of a wrong integer.
  if (!ondal::roundToIntChecked(v, n)) return QX_UNDEF_REAL;
  return static_cast<double>(n);
}

double MeanderCalculator::roundScaled(double v, double scale) {
  const double n = roundNearest(v * scale);
  // The undefined mark is tested before the division, which would turn it into an ordinary-looking
  // number. With scale 1e4, 0.011867 gives 119 and then 0.0119.
  return isUndefined(n) ? QX_UNDEF_REAL : n / scale;
}

bool MeanderCalculator::isTurbiditeOrLobe() const {
  return iParameters::isTurbiditeOrLobe(_parameters);
}

double MeanderCalculator::scourFactor() const {
  const double a = _parameters->getScourFactor();
  // A null or negative factor counts as not set.
  return a > 0 ? a : kDefaultScourFactor;
}

void MeanderCalculator::reportError(const char* text) const {
  traceMessage(_tracer, QX_LEVEL_ERROR, text);
}

void MeanderCalculator::reportWarning(const char* text) const {
  traceMessage(_tracer, QX_LEVEL_WARNING, text);
}

// ---------------------------------------------------------------- parameter readings

double MeanderCalculator::defaultErodCoef() const {
  // The default of the keyword is read here, not its current value; the other default readings
  // below do the same.
  return _parameters->getDefaultReal(ondal::key::EROD_COEF);
}

double MeanderCalculator::maxErodCoef() const {
  return _parameters->getMaxReal(ondal::key::EROD_COEF);
}

double MeanderCalculator::defaultMaxDepth() const {
  return _parameters->getDefaultReal(ondal::key::CHNL_MAX_DEPTH);
}

double MeanderCalculator::defaultSlope() const {
  return _parameters->getDefaultReal(ondal::key::DOMAIN_SLOPE);
}

double MeanderCalculator::defaultWavelength() const {
  return _parameters->getDefaultReal(ondal::key::CHNL_WAVELENGTH);
}

double MeanderCalculator::defaultSedimentConcentration() const {
  return _parameters->getDefaultReal(ondal::key::SED_LOAD_MEAN);
}

// ---------------------------------------------------------------- depth, width and shape

double MeanderCalculator::meanDepthFromMaxDepth(double maxDepth) const {
  return maxDepth * kTwoThirds;
}

double MeanderCalculator::maxDepthFromMeanDepth(double meanDepth) const {
  return meanDepth * kMaxFromMean;
}

// Turns the mean depth of the channel into that of the flow. A depth of 2 stays 2 for a fluvial
// channel, but becomes 2 x 1.5 x 3 / 3 = 3 for a dense flow. Callers must therefore pass the raw
// channel depth: a depth that has already gone through here would be enlarged again.
double MeanderCalculator::checkedMeanDepth(double meanDepth) const {
  double h = meanDepth;
  if (h < kPositive) {
    reportError(kMeanDepthRefused);
    // The default is a maximum depth, hence the conversion to a mean.
    h = defaultMaxDepth() * kTwoThirds;
  }
  // A dense flow is thicker than its channel: its mean depth is that of the flow.
  const double thickness = flowThickness(h * kMaxFromMean);
  return isTurbiditeOrLobe() ? thickness / 3.0 : thickness / 1.5;
}

double MeanderCalculator::flowThickness(double maxDepth) const {
  return isTurbiditeOrLobe() ? 3.0 * maxDepth : maxDepth;
}

double MeanderCalculator::widthFromMeanDepth(double meanDepth) const {
  // A mean depth of 2 gives a width of 30, or 60 for a dense flow.
  return roundNearest((isTurbiditeOrLobe() ? 30.0 : 15.0) * meanDepth);
}

double MeanderCalculator::widthFromMaxDepth(double maxDepth) const {
  return widthFromMeanDepth(maxDepth * kTwoThirds);
}

double MeanderCalculator::wavelengthFromWidth(double width) const {
  // Dense flows have shorter bends for their width: a width of 30 gives 375 in a river and 150 in
  // a dense flow.
  return roundNearest((isTurbiditeOrLobe() ? 5.0 : 12.5) * width);
}

// The given depth is taken to hold at the reference sinuosity of 1.5, where the factor is 1. The
// velocity below scales with the opposite power, so depth times velocity does not change with
// sinuosity.
double MeanderCalculator::depthForSinuosity(double depth, double sinuosity) const {
  if (isUndefined(sinuosity)) return depth;
  return depth * std::pow(sinuosity / kReferenceSinuosity, kThird);
}

double MeanderCalculator::velocityForSinuosity(double velocity, double sinuosity) const {
  if (isUndefined(sinuosity)) return velocity;
  return velocity * std::pow(sinuosity / kReferenceSinuosity, kMinusThird);
}

// The parabola peaks at 1.5 times the mean depth on the axis and reaches 0 at both banks, which
// makes its average over the width equal to the mean depth. With width 40 and mean depth 2, x = 10
// gives (1 - 0.25) x 3 = 2.25. The offset x is counted from the axis, and points beyond the banks
// have no depth.
double MeanderCalculator::parabolicDepth(double x, double width, double meanDepth) const {
  const double b = width * 0.5;
  if (b < kPositive) {
    reportError(kWidthRefused);
    return 0.0;
  }
  if (x < -b || x > b) return 0.0;
  const double d = (1.0 - (x / b) * (x / b)) * kMaxFromMean * meanDepth;
  // Between the banks the parabola itself is not negative, so this happens when the mean depth is.
  if (d < 0.0) {
    reportWarning(kNegativeParabolic);
    return 0.0;
  }
  return d;
}

// ---------------------------------------------------------------- hydraulics

double MeanderCalculator::frictionCoefficient(double meanDepth, double wavelength) const {
  const double h = checkedMeanDepth(meanDepth);
  if (wavelength < kPositive) {
    reportError(kWavelengthRefused);
    return 0.0;
  }
  const double a = scourFactor();
  // A positive friction set in the parameters replaces the formula, but the depth and wavelength
  // are still checked before it is used.
  const double imposed = _parameters->getFrictionCoefficient();
  // With the default scour factor of 7 the square root is about 2.118, so a depth of 2 and a
  // wavelength of 500 give 0.01187, rounded to 0.0119.
  const double cf =
      imposed > 0 ? imposed
                  : kTwoPi * h / (wavelength * std::sqrt(4.0 * std::sqrt(a * 0.5 + 1.0) - 4.0));
  return roundScaled(cf, 1e4);
}

double MeanderCalculator::flowVelocity(double meanDepth, double friction, double slope,
                                       double sinuosity) const {
  const double h = checkedMeanDepth(meanDepth);
  if (friction < kPositive) {
    reportError(kFrictionRefused);
    return 0.0;
  }
  // The slope given is that of the valley; the channel is longer by its sinuosity and so less
  // steep. An undefined sinuosity counts as 1.5, and one below 1 leaves the slope as it is. A
  // slope of 0.003 with no sinuosity becomes 0.002, which with depth 2 and friction 0.0119 gives
  // about 1.82 in a river.
  double s = slope;
  if (isUndefined(sinuosity)) {
    s = slope / kReferenceSinuosity;
  } else if (sinuosity >= 1.0) {
    s = slope / sinuosity;
  }
  // This relation takes no concentration: dense flows always use the default one.
  const double g = isTurbiditeOrLobe()
                       ? kGravity * kDenseFlowDensity * defaultSedimentConcentration()
                       : kGravity;
  return std::sqrt(g * h * s / friction);
}

double MeanderCalculator::froudeNumber(double meanDepth, double velocity,
                                       double concentration) const {
  const double h = checkedMeanDepth(meanDepth);
  // The concentration matters only for dense flows, where it reduces gravity; elsewhere it is read
  // but has no effect.
  const double c = isUndefined(concentration) ? defaultSedimentConcentration() : concentration;
  const double g = isTurbiditeOrLobe() ? kGravity * kDenseFlowDensity * c : kGravity;
  return velocity * velocity / (g * h);
}

double MeanderCalculator::discharge(double width, double meanDepth, double velocity) const {
  return width * checkedMeanDepth(meanDepth) * velocity;
}

void MeanderCalculator::velocityPerturbationCoefficients(double width, double meanDepth,
                                                         double velocity, double friction,
                                                         double concentration, double& a0,
                                                         double& a1, double& a2, double& a3) const {
  // The depth of the flow replaces that of the channel, so the coefficients agree with the
  // velocity computed by flowVelocity.
  double h = checkedMeanDepth(meanDepth);
  const double b = width * 0.5;
  a0 = velocity;
  a1 = 2.0 * friction * velocity / h;
  a2 = -b * velocity * velocity;
  // This is only the common factor of the last coefficient: the final line multiplies it, so it
  // must be set before.
  a3 = (velocity * velocity / h) * b * friction;
  const double a = scourFactor();
  // The depth is checked a second time on purpose: a refused depth is reported twice.
  h = checkedMeanDepth(meanDepth);
  const double c = isUndefined(concentration) ? defaultSedimentConcentration() : concentration;
  const double g = isTurbiditeOrLobe() ? kGravity * kDenseFlowDensity * c : kGravity;
  const double f2 = velocity * velocity / (g * h);
  a3 = (f2 * f2 + a - 1.0) * a3;
}

double MeanderCalculator::meanVelocityPerturbation(double width, double wavelength,
                                                   double velocity) const {
  if (wavelength < kPositive) {
    reportError(kWavelengthRefused);
    return 0.0;
  }
  const double a = scourFactor();
  const double kvp = predictedKvp();
  // With a scour factor of 7, width 30, velocity 1.8 and wavelength 375 in a river, this is 4.3035
  // x 46.98 / 375, rounded to 0.539.
  return roundScaled(std::pow(a, 0.75) * (kvp * width * velocity) / wavelength, 1000.0);
}

// ---------------------------------------------------------------- erodibility, time, direction

double MeanderCalculator::erodCoefForWavelength(double wavelength) const {
  // Erodibility grows with the square root of the wavelength: four times the default wavelength
  // gives twice the default coefficient.
  const double e = std::sqrt(wavelength / defaultWavelength()) * defaultErodCoef();
  // Rounds to a hundredth of 1e-8, so 2.3456e-8 becomes 2.35e-8.
  const double n = roundNearest(e / 1e-8 * 100.0);
  return isUndefined(n) ? QX_UNDEF_REAL : n / 100.0 * 1e-8;
}

double MeanderCalculator::abstractTimeFactor(double width, double wavelength, double slope,
                                             double erodibility) const {
  // Four times the slope doubles the factor, and four times the wavelength divides it by eight.
  return width * erodibility * std::sqrt(slope) * std::pow(wavelength, -1.5);
}

double MeanderCalculator::yearsToSeconds(double years) const {
  return years * kSecondsPerYear;
}

double MeanderCalculator::flowAngleRadians(double gridDirection, double flowDirection) const {
  // A grid direction of 15 and a flow direction of 30 give 45 degrees, about 0.785 radians. The
  // result is not brought back into one turn, which the sines and cosines taken of it do not need.
  return (90.0 - flowDirection - gridDirection) * kPi / 180.0;
}

double MeanderCalculator::flowDirectionDegrees(double gridDirection, double flowAngle) const {
  if (isUndefined(flowAngle) || isUndefined(gridDirection)) return QX_UNDEF_REAL;
  // Inverse of flowAngleRadians, to the nearest degree: 45 degrees with a grid direction of 15
  // gives 30 again.
  return roundNearest(90.0 - flowAngle * 180.0 / kPi - gridDirection);
}

double MeanderCalculator::apparentDiameterExtended(double lengthX, double lengthY, double flowAngle,
                                                   double marginX, double marginY) const {
  // Width of the domain and its margins as seen along the flow. At angle 0 only the Y side counts,
  // at a right angle only the X side; absolute values keep it positive in every quadrant.
  return (lengthX + 2.0 * marginX) * std::abs(std::sin(flowAngle)) +
         (lengthY + 2.0 * marginY) * std::abs(std::cos(flowAngle));
}

// ---------------------------------------------------------------- presets and coefficients

int MeanderCalculator::sandBodyIndexPreset(int index) const {
  static const int fluvial[] = {80, 50, 80, 110};
  static const int dense[] = {60, 30, 60, 90};
  // An index outside 0 to 3 falls back on the first preset instead of reading past the table.
  const int i = index >= 0 && index <= 3 ? index : 0;
  return isTurbiditeOrLobe() ? dense[i] : fluvial[i];
}

double MeanderCalculator::netToGrossPreset(int index) const {
  static const double fluvial[] = {50, 30, 50, 70};
  static const double dense[] = {6, 3, 6, 10};
  const int i = index >= 0 && index <= 3 ? index : 0;
  return isTurbiditeOrLobe() ? dense[i] : fluvial[i];
}

double MeanderCalculator::predictedKmig() const {
  return isTurbiditeOrLobe() ? 0.95 : 0.75;
}

double MeanderCalculator::predictedKob() const {
  return isTurbiditeOrLobe() ? 1.25 : 0.6;
}

double MeanderCalculator::predictedKvp() const {
  return isTurbiditeOrLobe() ? 0.75 : 0.87;
}

double MeanderCalculator::predictedSinuosity(bool initial) const {
  if (initial) return kReferenceSinuosity;
  return isTurbiditeOrLobe() ? 2.05 : 2.71;
}

// ---------------------------------------------------------------- forecasts

double MeanderCalculator::forecastAggradationRate(double width, double lengthX, double lengthY,
                                                  double flowAngle, double marginX, double marginY,
                                                  double decrease, double thickness,
                                                  double period) const {
  // -1 marks a forecast that cannot be made, since a rate of 0 could be a real result.
  if (period < kPositive || thickness < kPositive) return -1.0;
  const double d = apparentDiameterExtended(lengthX, lengthY, flowAngle, marginX, marginY);
  if (d < kPositive) {
    reportError(kDiameterRefused);
    return -1.0;
  }
  // In a river, width 30 and decrease 100 give 0.6 x 100 + 30 = 90; thickness 2 over period 100
  // gives 0.03, and a diameter of 900 leaves a rate of 0.003.
  return (predictedKob() * decrease + width) * (thickness * 1.5 / period) / d;
}

double MeanderCalculator::forecastMigrationRate(double width, double maxDepth, double erodibility,
                                                double slope, double wavelength,
                                                double sinuosity) const {
  const double h = maxDepth * kTwoThirds;
  // The raw channel depth goes to both calls, as each converts it itself. A refused wavelength
  // gives a friction of 0, then a velocity of 0, and ends as a rate of 0 with an error reported at
  // each step.
  const double cf = frictionCoefficient(h, wavelength);
  const double u = flowVelocity(h, cf, slope, sinuosity);
  const double vp = meanVelocityPerturbation(width, wavelength, u);
  return vp * erodibility * kSecondsPerYear;
}

double MeanderCalculator::forecastPointBarProportion(double width, double meanDepth,
                                                     double decrease, double thickness,
                                                     double period, double erodibility,
                                                     double slope, double wavelength) const {
  if (period < kPositive || thickness < kPositive) return 0.0;
  const double cf = frictionCoefficient(meanDepth, wavelength);
  // No sinuosity is known here, so the velocity takes the reference one.
  const double u = flowVelocity(meanDepth, cf, slope, QX_UNDEF_REAL);
  const double vp = meanVelocityPerturbation(width, wavelength, u);
  const double x = (predictedKob() * decrease + width) * thickness / period;
  if (x < kPositive) return 0.0;
  // Weighs the area swept by migration against the spread of overbank deposits. Equal terms give 1
  // - exp(-1), about 0.63, and faster migration brings the proportion closer to 1.
  return 1.0 - std::exp(-(predictedKmig() * meanDepth * vp * erodibility * kSecondsPerYear) / x);
}

double MeanderCalculator::forecastSandProportion(double width, double meanDepth, double decrease,
                                                 double thickness, double period,
                                                 double erodibility, double slope,
                                                 double wavelength) const {
  // In the standard model every sand body is a point bar.
  return forecastPointBarProportion(width, meanDepth, decrease, thickness, period, erodibility,
                                    slope, wavelength);
}

// ---------------------------------------------------------------- observed coefficients

double MeanderCalculator::observedKob(double aggradationRate, double apparentDiameter, double width,
                                      double decrease, double thickness, double period) const {
  if (period < kPositive || thickness < kPositive) return -1.0;
  if (apparentDiameter < kPositive) {
    reportError(kDiameterRefused);
    return 0.0;
  }
  const double k = thickness * 1.5 / period;
  const double z = k * decrease;
  if (z < kPositive) return -1.0;
  // Solves forecastAggradationRate for its overbank coefficient. With the figures of that
  // forecast, (0.003 x 900 - 0.03 x 30) / (0.03 x 100) gives back 0.6. The division needs a
  // positive decrease, hence the test above.
  return (aggradationRate * apparentDiameter - k * width) / z;
}

double MeanderCalculator::observedKmig(double pointBarProportion, double width, double meanDepth,
                                       double velocity, double wavelength, double erodibility,
                                       double decrease, double thickness, double period) const {
  if (period < kPositive || thickness < kPositive) return -1.0;
  if (wavelength < kPositive) {
    reportError(kWavelengthRefused);
    return -1.0;
  }
  const double y = meanVelocityPerturbation(width, wavelength, velocity) * meanDepth * erodibility *
                   kSecondsPerYear;
  if (y < kPositive) return -1.0;
  // Solves forecastPointBarProportion for the migration coefficient, with the predicted overbank
  // coefficient as in the forecast. The proportion must be below 1, where the logarithm is finite.
  return (predictedKob() * decrease + width) * (-std::log(1.0 - pointBarProportion)) * thickness /
         period / y;
}

double MeanderCalculator::observedKvp(double meanPerturbation, double width, double velocity,
                                      double wavelength) const {
  if (wavelength < kPositive) {
    reportError(kWavelengthRefused);
    return 0.0;
  }
  const double b = std::pow(scourFactor(), 0.75) * width * velocity / wavelength;
  if (b < kPositive) return 0.0;
  // Undoes meanVelocityPerturbation, up to the rounding done there to three decimals.
  return meanPerturbation / b;
}
