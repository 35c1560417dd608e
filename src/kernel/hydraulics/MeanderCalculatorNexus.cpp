/*
 * Turns a channel's maximum depth, a sand body index and a net to gross percentage into the
 * parameters of a meandering channel simulation, and formats those targets as text. computeNexus
 * checks the targets, derives every value into a local struct, checks the periods and only then
 * writes, so a refusal leaves the parameters as they were. computeNeqsus first checks three
 * periods scaled from the defaults, runs computeNexus, then overwrites the periods it wrote. The
 * relations between depth, thickness, period and sand proportion are const methods that both paths
 * use. The text of the latest refusal sits in one static string shared by all calculators.
 */
#include <climits>
#include <cmath>
#include <sstream>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/hydraulics/MeanderConstants.h"
#include "kernel/parameters/ParameterKeys.h"

// A successful run does not clear this text, and a forced run past bad targets sets it and still
// returns true, so go by the return value first.
std::string MeanderCalculator::lastMessage;

namespace {

using meander::kPi;
using meander::kPositive;
using meander::kSecondsPerYear;
using meander::kTwoThirds;

constexpr int kMinSandBodyIndex = 20;
constexpr int kMaxSandBodyIndex = 160;
// In percent, bounds included. They keep the sand fraction within 0.01 and 0.99, where log(1 -
// sand) is finite and not zero; the relations below divide by it or multiply with it.
constexpr double kMinNetToGross = 1;
constexpr double kMaxNetToGross = 99;

// The details are appended straight after these headings, each starting with its own line break
// and dash.
const char* const kOutOfRange = "Following parameters are out of range:";
const char* const kPeriodsOutOfRange = "Following event periods are out of range:";
const char* const kSandNull = "Sand proportion cannot be negative or null";
const char* const kSandOne = "Sand proportion cannot be greater or equal to 1.";
const char* const kVelocityNull = "Velocity cannot be negative or null";
const char* const kMigrationNull = "Migration parameters cannot be negative or null";

// n above 100 goes to hundreds, then above 50 to tens.
double coarsen(double n, double hundredsAbove) {
  // The threshold is the caller's: 347 becomes 300 with a threshold of 100, but 350 with 500,
  // where only the tens step applies. A value already rounded to hundreds passes the tens step
  // unchanged.
  if (n > hundredsAbove) n = MeanderCalculator::roundNearest(n / 100) * 100;
  if (n > 50) n = MeanderCalculator::roundNearest(n / 10) * 10;
  return n;
}

// Appends one line per failed check; true when every target passes.
bool checkTargets(const NexusTargets& t, std::string& buffer) {
  std::ostringstream out;
  bool pass = true;
  // A NaN depth would be written as the channel depth: it is no target.
  if (std::isnan(t.maxDepth)) {
    out << "\n- Channel maximum depth (" << t.maxDepth << "m) must be a number";
    pass = false;
  }
  if (t.sandBodyIndex < kMinSandBodyIndex || t.sandBodyIndex > kMaxSandBodyIndex) {
    out << "\n- Sand bodies extension index (" << t.sandBodyIndex
        << ") must be >= " << kMinSandBodyIndex << " and <= " << kMaxSandBodyIndex;
    pass = false;
  }
  // Written as a negated range so that a NaN, which fails both comparisons, is reported too.
  if (!(t.netToGross >= kMinNetToGross && t.netToGross <= kMaxNetToGross)) {
    out << "\n- Net to gross (" << t.netToGross << "%) must be >=" << kMinNetToGross
        << "% and <= " << kMaxNetToGross << "%";
    pass = false;
  }
  // Text is added exactly when a check fails, so an empty buffer and a true result mean the same
  // to the callers.
  buffer += out.str();
  return pass;
}

// A period is written to an int keyword: it must be a whole number of iterations, at least
// one, below the undefined int.
bool isValidPeriod(double t) {
  // NaN fails the first comparison and infinity the second; 12.5 fails the last, as its floor is
  // 12.
  return t >= 1 && t < static_cast<double>(QX_UNDEF_INT) && t == std::floor(t);
}

// Writes nothing for a valid period: callers check several periods into one stream and take an
// empty stream as success.
void checkPeriod(const char* name, double t, std::ostringstream& out) {
  if (!isValidPeriod(t)) {
    out << "\n- " << name << " (" << t << "it) must be >= 1 and < " << QX_UNDEF_INT;
  }
}

// Replaces the previous text rather than adding to it, so a caller that wants to keep earlier
// lines must pass them again.
void setLastMessage(iTracer* tracer, const std::string& text) {
  MeanderCalculator::lastMessage = text;
  traceMessage(tracer, QX_LEVEL_DEBUG, text);
}

// The conversion's own result is not looked at, so pass only values that checkPeriod has accepted.
int toPeriod(double t) {
  int n = QX_UNDEF_INT;
  ondal::toIntChecked(t, n);  // checked by isValidPeriod before
  return n;
}

void line(iTracer* tracer, const std::string& text) {
  traceMessage(tracer, QX_LEVEL_LISTING, text);
}

// Uses the stream's default format, six significant digits: a double of 1234567 prints as
// 1.23457e+06, while an int prints in full. The trace can therefore be coarser than the values
// written.
template <class T>
std::string str(const T& v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The default overbank period scaled by the logarithm of the non-sand fraction, before rounding.
double rawScaledOverbankPeriod(double defaultPeriod, bool dense, double sand) {
  // The sand fraction at which the default period comes back unchanged: 0.06 for turbidites and
  // lobes, 0.5 otherwise.
  const double pr = dense ? 6.0 / 100 : 50.0 / 100;
  const double d = std::log(1 - pr);
  // The result is defaultPeriod * log(1 - sand) / log(1 - pr). With pr = 0.5 and a default of 100,
  // a sand fraction of 0.75 gives 1.386 / 0.693 * 100 = 200. A fraction of 1 gives infinity, which
  // checkPeriod rejects.
  double t = -std::log(1 - sand) * defaultPeriod;
  if (-d > kPositive) t = t / (-d);
  return t;
}

// Everything Nexus derives from the targets before it writes.
struct NexusDerivation {
  // Here p is the sand fraction, h the mean depth, and tob, tlvb, trav and tav are in iterations.
  // The periods stay doubles until they are checked, so that one too large for an int can still be
  // shown in the message.
  double p, slope, leveeWidth, h, width, wavelength, erod, iob, ios, lambdaRaw, cf, u, tob, lambda,
      tav, tlvb, trav;
  int nx, ny;
  double dx, dy;
};

// Only reads the parameters. The order of the steps follows their dependencies: depth gives width,
// width gives wavelength, and these feed the erosion coefficient, the velocity and then the
// periods.
NexusDerivation derive(const MeanderCalculator& c, const iParameters& params,
                       const NexusTargets& t) {
  const bool dense = iParameters::isTurbiditeOrLobe(&params);
  NexusDerivation d{};
  d.p = t.netToGross / 100;
  d.slope = c.defaultSlope();
  d.leveeWidth = params.getDefaultReal(ondal::key::AG_LV_WIDTH);
  d.h = t.maxDepth * kTwoThirds;
  d.width = c.widthFromMeanDepth(d.h);
  d.wavelength = c.wavelengthFromWidth(d.width);
  d.erod = c.erodCoefForWavelength(d.wavelength);
  d.iob = c.overbankThicknessFromMeanDepth(d.h);
  // A spread of 30% of the overbank thickness: 0.4 m gives 0.12 m. It later serves both as the
  // half-width of the min/max range and as the standard deviation.
  d.ios = MeanderCalculator::roundScaled(d.iob * 0.3, 100);
  // A first guess of 10 or 30 channel widths. It breaks a circle: the overbank period depends on
  // the thickness decrease distance, and that distance on the period.
  d.lambdaRaw = d.width * (dense ? 10 : 30);
  d.cf = c.frictionCoefficient(d.h, d.wavelength);
  d.u = c.flowVelocity(d.h, d.cf, d.slope, QX_UNDEF_REAL);
  d.tob = c.overbankPeriodForSandProportion(d.p, d.h, d.width, d.u, d.wavelength, d.erod, d.iob,
                                            d.lambdaRaw);
  // Solves the same relation the other way, from the rounded period. The rounding in tob moves it
  // off the exact solution, and this final lambda makes up for that, so it must come after tob.
  d.lambda = c.decreaseThicknessForSandProportion(d.p, d.h, d.width, d.u, d.wavelength, d.erod,
                                                  d.iob, d.tob);
  const double k = dense ? 4.85e-9 : 2.53e-9;
  const double f = c.abstractTimeFactor(d.width, d.wavelength, d.slope, d.erod);
  // The index acts as a percentage of k, so the total avulsion period grows in proportion to it.
  d.tav = (k / 100) * t.sandBodyIndex / f;
  double n = MeanderCalculator::roundNearest(d.tav / 1.2);
  // The negated test also turns a NaN into 1.
  if (!(n > 1)) n = 1;
  // A breach period well above the overbank period is snapped to a multiple of it: with tob = 100,
  // n = 260 gives a ratio of 2.6 and becomes 300, while n = 150 stays as it is.
  if (n / d.tob > 1.8) n = MeanderCalculator::roundNearest(n / d.tob) * d.tob;
  // The longer of the two, so levee breaches do not come more often than overbank floods: tob =
  // 100 and n = 60 give 100.
  d.tlvb = d.tob > n ? d.tob : n;
  d.trav = c.regionalAvulsionPeriod(d.tav, d.tlvb);
  d.nx = params.getInt(ondal::key::DOMAIN_NX);
  d.ny = params.getInt(ondal::key::DOMAIN_NY);
  d.dx = params.getReal(ondal::key::DOMAIN_DX);
  d.dy = params.getReal(ondal::key::DOMAIN_DY);
  // Without adaptation the current grid is kept and serves only the forecasts. With it, the cell
  // counts go back to their defaults and the cells become square, sized from the channel width.
  if (t.adaptGrid) {
    d.nx = params.getDefaultInt(ondal::key::DOMAIN_NX);
    d.ny = params.getDefaultInt(ondal::key::DOMAIN_NY);
    d.dx = d.dy = c.cellSizeFromWidth(d.width);
  }
  return d;
}

// Call it only once the three periods have passed checkPeriod. Besides the derived values it
// resets related keys to their defaults, so that settings from an earlier run do not mix with the
// new ones.
void write(iParameters& params, const NexusTargets& t, const NexusDerivation& d) {
  params.setValue(ondal::key::CHNL_WIDTH, d.width);
  // The maximum depth goes in as given; the mean depth h is used only inside the derivation.
  params.setValue(ondal::key::CHNL_MAX_DEPTH, t.maxDepth);
  params.setValue(ondal::key::CHNL_WAVELENGTH, d.wavelength);
  params.setValue(ondal::key::EROD_COEF, d.erod);
  params.setValue(ondal::key::DOMAIN_SLOPE, d.slope);
  if (t.adaptGrid) {
    params.setValue(ondal::key::DOMAIN_NX, d.nx);
    params.setValue(ondal::key::DOMAIN_NY, d.ny);
    params.setValue(ondal::key::DOMAIN_DX, d.dx);
    params.setValue(ondal::key::DOMAIN_DY, d.dy);
  }
  params.setValue(ondal::key::CHNL_SCALE_DIST, params.getDefaultInt(ondal::key::CHNL_SCALE_DIST));
  for (const char* key :
       {ondal::key::CHNL_SCALE_CONST, ondal::key::CHNL_SCALE_MIN, ondal::key::CHNL_SCALE_MAX,
        ondal::key::CHNL_SCALE_NORM_MEAN, ondal::key::CHNL_SCALE_NORM_STDEV,
        ondal::key::CHNL_SCALE_LOGNORM_MEAN, ondal::key::CHNL_SCALE_LOGNORM_STDEV}) {
    params.setValue(key, params.getDefaultReal(key));
  }
  params.setValue(ondal::key::AV_LV_OB, 0);
  params.setValue(ondal::key::AV_NO_SPLAY, 0);
  params.setValue(ondal::key::AV_LOC_FREQ, params.getDefaultInt(ondal::key::AV_LOC_FREQ));
  // The period and Poisson keys get the same value, so they agree whatever AV_LOC_FREQ is set to.
  // The regional and overbank pairs below follow the same rule.
  params.setValue(ondal::key::AV_LOC_PERIOD, toPeriod(d.tlvb));
  params.setValue(ondal::key::AV_LOC_POISSON, toPeriod(d.tlvb));
  params.setValue(ondal::key::AV_REG_FREQ, params.getDefaultInt(ondal::key::AV_REG_FREQ));
  params.setValue(ondal::key::AV_REG_PERIOD, toPeriod(d.trav));
  params.setValue(ondal::key::AV_REG_POISSON, toPeriod(d.trav));
  params.setValue(ondal::key::AG_TYPE, params.getDefaultInt(ondal::key::AG_TYPE));
  // This is the lambda solved from the rounded period, not the first guess lambdaRaw.
  params.setValue(ondal::key::AG_EXP_DEC_THICK, d.lambda);
  params.setValue(ondal::key::AG_RAND_LAMBDA, 1);
  params.setValue(ondal::key::AG_OB_FREQ, params.getDefaultInt(ondal::key::AG_OB_FREQ));
  params.setValue(ondal::key::AG_OB_PERIOD, toPeriod(d.tob));
  params.setValue(ondal::key::AG_OB_POISSON, toPeriod(d.tob));
  params.setValue(ondal::key::AG_OB_DIST, params.getDefaultInt(ondal::key::AG_OB_DIST));
  params.setValue(ondal::key::AG_OB_CONST, d.iob);
  // Constant, min/max, normal and lognormal settings are filled together, centred on one
  // thickness: 0.4 m with a spread of 0.12 m gives a range of 0.28 to 0.52 m.
  params.setValue(ondal::key::AG_OB_MIN, d.iob - d.ios);
  params.setValue(ondal::key::AG_OB_MAX, d.iob + d.ios);
  params.setValue(ondal::key::AG_OB_NORM_MEAN, d.iob);
  params.setValue(ondal::key::AG_OB_NORM_STDEV, d.ios);
  params.setValue(ondal::key::AG_OB_LOGNORM_MEAN, d.iob);
  params.setValue(ondal::key::AG_OB_LOGNORM_STDEV, d.ios);
  params.setValue(ondal::key::AG_LV_WIDTH, d.leveeWidth);
  params.setValue(ondal::key::AG_EP_INIT_ELEV, params.getDefaultReal(ondal::key::AG_EP_INIT_ELEV));
  params.setValue(ondal::key::AG_EP_FREQ, params.getDefaultInt(ondal::key::AG_EP_FREQ));
}

// Runs after write, and takes from the parameters only the margin and the two directions, which
// write does not touch. It feeds the derived values back into the forecasts, so forecast_sand can
// be compared with the requested sand.
void traceNexus(const MeanderCalculator& c, const iParameters& params, iTracer* tracer,
                const NexusTargets& t, const NexusDerivation& d) {
  // Full extent for the forecasts, nx * dx. The Lx printed further down is (nx - 1) * dx: 200
  // cells of 50 m give 10000 m here and 9950 m there.
  const double lx = d.nx * d.dx;
  const double ly = d.ny * d.dy;
  // The margin parameter counts channel widths, hence the product to get metres.
  const double m = params.getReal(ondal::key::CHNL_MARGIN) * d.width;
  const double a = c.flowAngleRadians(params.getReal(ondal::key::DOMAIN_GRID_DIR),
                                      params.getReal(ondal::key::CHNL_FLW_DIR));
  const double fs =
      c.forecastSandProportion(d.width, d.h, d.lambda, d.iob, d.tob, d.erod, d.slope, d.wavelength);
  const double adx = c.apparentDiameterExtended(lx, ly, a, m, m);
  const double fa = c.forecastAggradationRate(d.width, lx, ly, a, m, m, d.lambda, d.iob, d.tob);
  // Takes the maximum depth, unlike the sand forecast above, which takes the mean depth.
  const double fm =
      c.forecastMigrationRate(d.width, t.maxDepth, d.erod, d.slope, d.wavelength, QX_UNDEF_REAL);
  const double kvp = c.observedKvp(c.meanVelocityPerturbation(d.width, d.wavelength, d.u), d.width,
                                   d.u, d.wavelength);
  // Needs the aggradation forecast and the apparent diameter, so both are worked out first.
  const double kob = c.observedKob(fa, adx, d.width, d.lambda, d.iob, d.tob);
  const double kmig =
      c.observedKmig(d.p, d.width, d.h, d.u, d.wavelength, d.erod, d.lambda, d.iob, d.tob);

  traceMessage(tracer, QX_LEVEL_INFO,
               "Ondal Non Expert User"
                   << " (standard):");
  line(tracer, " NEXUS input:");
  line(tracer, "  hmax=" + str(t.maxDepth) + "m");
  line(tracer, "  isbx=" + str(t.sandBodyIndex));
  line(tracer, "  sand=" + str(t.netToGross) + "%");
  line(tracer, "  adapt_grid=" + str(t.adaptGrid ? 1 : 0));
  line(tracer, " NEXUS output:");
  line(tracer, "  width=" + str(d.width) + "m");
  if (t.adaptGrid) {
    line(tracer, "  nx=" + str(d.nx));
    line(tracer, "  ny=" + str(d.ny));
    line(tracer, "  dx=" + str(d.dx) + "m");
    line(tracer, "  dy=" + str(d.dy) + "m");
  }
  line(tracer, "  e=" + str(d.erod));
  line(tracer, "  slope=" + str(d.slope));
  line(tracer, "  wavelength=" + str(d.wavelength) + "m");
  line(tracer, "  trav=" + str(d.trav) + "it");
  line(tracer, "  tlvb=" + str(d.tlvb) + "it");
  line(tracer, "  tob=" + str(d.tob) + "it");
  line(tracer, "  iob=" + str(d.iob) + "m");
  line(tracer, "  lambda=" + str(d.lambda) + "m");
  line(tracer, " Intermediate values:");
  line(tracer, "  hmean=" + str(d.h) + "m");
  line(tracer, "  cf=" + str(d.cf) + "(unit?)");
  line(tracer, "  velocity=" + str(d.u) + "m/s");
  line(tracer, "  lambda (raw)=" + str(d.lambdaRaw) + "m");
  line(tracer, "  ios=" + str(d.ios) + "m");
  line(tracer, "  tav=" + str(d.tav) + "it");
  if (t.adaptGrid) {
    line(tracer, "  Lx=" + str((d.nx - 1) * d.dx) + "m");
    line(tracer, "  Ly=" + str((d.ny - 1) * d.dy) + "m");
  }
  line(tracer, " Forecasts:");
  line(tracer, "  rel_flw_dir=" + str(a * 180 / kPi) + "deg");
  line(tracer, "  adx=" + str(MeanderCalculator::roundNearest(adx)) + "m");
  // Turns a fraction into a percentage with two decimals: 0.34567 gives 3456.7, rounded to 3457,
  // printed as 34.57%.
  line(tracer, "  forecast_sand=" + str(MeanderCalculator::roundNearest(fs * 10000) / 100) + "%");
  // Scales a rate per iteration to 10000 iterations with two decimals: 0.00123456 m gives 1234.56,
  // rounded to 1235, printed as 12.35.
  line(tracer, "  forecast_aggrate=" + str(MeanderCalculator::roundNearest(fa * 1000000) / 100) +
                   "m/10000it");
  line(tracer,
       "  forecast_migrate=" + str(MeanderCalculator::roundNearest(fm * 100) / 100) + "m/it");
  line(tracer, " Inference constants:");
  line(tracer, "  kvp=" + str(kvp));
  line(tracer, "  kmig=" + str(kmig));
  line(tracer, "  kob=" + str(kob));
}

}  // namespace

// ---------------------------------------------------------------- targets

std::string NexusTargets::intervalToString() const {
  // With neither bound set the result is empty, so toString can append it without a test. A single
  // missing bound is shown as infinite: a top of 25 alone gives " between {-Inf, 25m}".
  if (isUndefined(bottom) && isUndefined(top)) return std::string();
  std::ostringstream s;
  s << " between {";
  if (isUndefined(bottom)) {
    s << "-Inf, ";
  } else {
    s << bottom << "m, ";
  }
  if (isUndefined(top)) {
    s << "+Inf}";
  } else {
    s << top << "m}";
  }
  return s.str();
}

// The one-line form separates the targets with commas and leaves out the units; the other gives
// each target its own dashed line with its unit.
std::string NexusTargets::toString(bool oneLine) const {
  std::ostringstream s;
  if (!oneLine) s << "  - ";
  s << "MaxDepth = ";
  if (isUndefined(maxDepth)) {
    s << "Undefined";
  } else {
    s << maxDepth;
  }
  s << (oneLine ? ", " : "m\n  - ");
  s << "SandBodyIndex = ";
  if (sandBodyIndex == QX_UNDEF_INT) {
    s << "Undefined";
  } else {
    s << sandBodyIndex;
  }
  s << (oneLine ? ", " : "\n  - ");
  s << "NetToGross = ";
  if (isUndefined(netToGross)) {
    s << "Undefined";
  } else {
    s << netToGross;
  }
  s << (oneLine ? ", " : "%");
  s << intervalToString();
  return s.str();
}

// ---------------------------------------------------------------- relations of the inference

double MeanderCalculator::overbankThicknessFromMeanDepth(double meanDepth) const {
  // A share of the mean depth with a lower limit. For turbidites and lobes 8 m gives 0.6 m, and 4
  // m gives 0.3 m, raised to 0.4 m. Otherwise 8 m gives 0.4 m, with a limit of 0.04 m. The
  // comparison also sends a NaN to the limit.
  if (isTurbiditeOrLobe()) {
    const double t = roundScaled(meanDepth * 3 / 40, 100);
    return t > 0.4 ? t : 0.4;
  }
  const double t = roundScaled(meanDepth / 20, 1000);
  return t > 0.04 ? t : 0.04;
}

double MeanderCalculator::overbankPeriodForSandProportion(double sand, double meanDepth,
                                                          double width, double velocity,
                                                          double wavelength, double erodibility,
                                                          double thickness, double decrease) const {
  // The sand checks come before the logarithm, which needs a fraction below 1. Each failure
  // reports its error and returns its own fallback value, so a returned number alone does not
  // prove success.
  if (sand < kPositive) {
    reportError(kSandNull);
    return 1;
  }
  if (sand >= 1) {
    reportError(kSandOne);
    return QX_UNDEF_REAL;
  }
  if (velocity < kPositive) {
    reportError(kVelocityNull);
    return 0;
  }
  const double vp = meanVelocityPerturbation(width, wavelength, velocity);
  // The migration term, and the divisor below, hence its own check. The erodibility is multiplied
  // by the seconds in a year here and in decreaseThicknessForSandProportion; change both together
  // or they stop being inverses.
  const double m = predictedKmig() * meanDepth * vp * (erodibility * kSecondsPerYear);
  if (m < kPositive) {
    reportError(kMigrationNull);
    return QX_UNDEF_REAL;
  }
  // With predictedKob() * decrease = 900, width = 100, sand = 0.5, thickness = 0.4 and m = 2, this
  // is 1000 * 0.693 * 0.4 / 2 = 138.6, which rounds to 139 and is then coarsened to 100.
  const double t = (predictedKob() * decrease + width) * (-std::log(1 - sand) * thickness) / m;
  // Tested before rounding: 9.7 gives the warning although it would round to 10 anyway.
  if (t < 10) reportWarning("Capping Tob to 10 iterations!!");
  const double n = roundNearest(t);
  // The floor of 10 also catches a NaN. Values from 11 to 50 are returned without coarsening.
  if (!(n > 10)) return 10;
  return coarsen(n, 100);
}

double MeanderCalculator::decreaseThicknessForSandProportion(double sand, double meanDepth,
                                                             double width, double velocity,
                                                             double wavelength, double erodibility,
                                                             double thickness,
                                                             double period) const {
  if (sand < kPositive) {
    reportError(kSandNull);
    return QX_UNDEF_REAL;
  }
  if (sand >= 1) {
    reportError(kSandOne);
    return 0;
  }
  if (velocity < kPositive) {
    reportError(kVelocityNull);
    return 0;
  }
  // The divisor of the result: the sand checks above keep the logarithm finite, and the test below
  // refuses a value too close to zero.
  const double d = predictedKob() * (-std::log(1 - sand));
  const double vp = meanVelocityPerturbation(width, wavelength, velocity);
  if (d < kPositive) {
    reportError(kMigrationNull);
    return QX_UNDEF_REAL;
  }
  // Continuing the figures of overbankPeriodForSandProportion with the coarsened period of 100: 2
  // * 100 / 0.4 = 500, less 0.693 * 100, leaves 430.7. Divided by 0.693 this makes predictedKob()
  // * decrease about 621 instead of 900, which holds the sand proportion at 0.5.
  return roundNearest(
      (predictedKmig() * meanDepth * vp * (erodibility * kSecondsPerYear) * period / thickness +
       std::log(1 - sand) * width) /
      d);
}

double MeanderCalculator::cellSizeFromWidth(double width) const {
  // Rounding down keeps the channel at least 3 cells wide, or 4 for turbidites and lobes: a width
  // of 100 m gives cells of 33 m or 25 m.
  return std::floor(width / (isTurbiditeOrLobe() ? 4 : 3));
}

double MeanderCalculator::regionalAvulsionPeriod(double totalPeriod,
                                                 double leveeBreachPeriod) const {
  // Solves 1/total = 1/regional + 0.25/breach, so a quarter of the levee breaches count towards
  // the total. A breach period of a quarter of the total or less has no solution; the 0 returned
  // then fails isValidPeriod and computeNexus refuses.
  const double d = leveeBreachPeriod - totalPeriod * 0.25;
  if (d < kPositive) {
    reportError("Local + global avulsion period cannot be negative or null");
    return 0;
  }
  // A total of 1200 and a breach period of 1000 give 1200000 / 700 = 1714, coarsened to 1700.
  double n = roundNearest(totalPeriod * leveeBreachPeriod / d);
  if (!(n > 1)) n = 1;
  return coarsen(n, 500);
}

int MeanderCalculator::scaledOverbankPeriod(double sand) const {
  const double t = rawScaledOverbankPeriod(_parameters->getDefaultInt(ondal::key::AG_OB_PERIOD),
                                           isTurbiditeOrLobe(), sand);
  int n = QX_UNDEF_INT;
  // The undefined int tells computeNeqsus that the period has no int. No lower limit is applied
  // here, so a result of 0 is left for checkPeriod to reject.
  if (!ondal::roundToIntChecked(t, n)) return QX_UNDEF_INT;
  return n;
}

// ---------------------------------------------------------------- Nexus and Neqsus

bool MeanderCalculator::computeNexus(iParameters* parameters, iTracer* tracer,
                                     const NexusTargets& targets, bool force) {
  const MeanderCalculator c(parameters, tracer);
  std::string buffer;
  const bool pass = checkTargets(targets, buffer);
  // Set even when force lets the run go on, so the caller can still see which targets were out of
  // range.
  if (!buffer.empty()) setLastMessage(tracer, kOutOfRange + buffer);
  if (!pass && !force) return false;

  const NexusDerivation d = derive(c, *parameters, targets);
  std::ostringstream periods;
  checkPeriod("Levee breach period", d.tlvb, periods);
  checkPeriod("Regional avulsion period", d.trav, periods);
  checkPeriod("Overbank period", d.tob, periods);
  if (!periods.str().empty()) {
    // Force accepts targets out of their range, never periods that have no int.
    const std::string before = buffer.empty() ? std::string() : kOutOfRange + buffer + "\n";
    // The target lines are repeated because this call replaces the message set above.
    setLastMessage(tracer, before + kPeriodsOutOfRange + periods.str());
    return false;
  }
  write(*parameters, targets, d);
  // The forecasts serve only the trace, so they are skipped when nobody listens. The tracer may be
  // null.
  if (tracer != nullptr && tracer->isActive(QX_LEVEL_INFO)) {
    traceNexus(c, *parameters, tracer, targets, d);
  }
  return true;
}

bool MeanderCalculator::computeNeqsus(iParameters* parameters, iTracer* tracer,
                                      const NexusTargets& targets, bool force) {
  const MeanderCalculator c(parameters, tracer);
  const bool dense = c.isTurbiditeOrLobe();
  const double p = targets.netToGross / 100;
  // The index at which the default avulsion periods come back unchanged. With 80, an index of 120
  // turns a default of 1000 into 1500; with 60, into 2000.
  const double iref = dense ? 60 : 80;
  // The scaled periods depend on the targets and the defaults only: they are checked before
  // Nexus writes anything.
  const int tobN = c.scaledOverbankPeriod(p);
  const double travRaw = parameters->getDefaultInt(ondal::key::AV_REG_PERIOD) *
                         static_cast<double>(targets.sandBodyIndex) / iref;
  const double tlvbRaw = parameters->getDefaultInt(ondal::key::AV_LOC_PERIOD) *
                         static_cast<double>(targets.sandBodyIndex) / iref;
  const double travN = roundNearest(travRaw);
  const double tlvbN = roundNearest(tlvbRaw);
  std::string buffer;
  const bool pass = checkTargets(targets, buffer);
  // Bad targets without force skip the period check: computeNexus below then refuses them and sets
  // the message.
  if (pass || force) {
    // A period that has no int is shown before rounding.
    std::ostringstream periods;
    // A raw period of 0.3 rounds to 0, and the message shows 0.3.
    checkPeriod("Levee breach period", isValidPeriod(tlvbN) ? tlvbN : tlvbRaw, periods);
    checkPeriod("Regional avulsion period", isValidPeriod(travN) ? travN : travRaw, periods);
    checkPeriod("Overbank period",
                tobN != QX_UNDEF_INT
                    ? tobN
                    : rawScaledOverbankPeriod(parameters->getDefaultInt(ondal::key::AG_OB_PERIOD),
                                              dense, p),
                periods);
    if (!periods.str().empty()) {
      const std::string before = buffer.empty() ? std::string() : kOutOfRange + buffer + "\n";
      setLastMessage(tracer, before + kPeriodsOutOfRange + periods.str());
      return false;
    }
  }
  // Must come before the lines below: it writes its own periods to the same keys and would
  // otherwise overwrite the scaled ones. Its own derived periods must be valid too, or nothing is
  // written.
  if (!computeNexus(parameters, tracer, targets, force)) return false;

  parameters->setValue(ondal::key::AV_LOC_PERIOD, tlvbN);
  parameters->setValue(ondal::key::AV_LOC_POISSON, tlvbN);
  parameters->setValue(ondal::key::AV_REG_PERIOD, travN);
  parameters->setValue(ondal::key::AV_REG_POISSON, travN);
  parameters->setValue(ondal::key::AG_OB_PERIOD, tobN);
  parameters->setValue(ondal::key::AG_OB_POISSON, tobN);

  if (tracer == nullptr || !tracer->isActive(QX_LEVEL_INFO)) return true;
  // The derivation inside computeNexus is not handed back, so these values are worked out again.
  // Keep the steps in line with derive, or the two traces will describe different channels.
  const double s = c.defaultSlope();
  const double h = targets.maxDepth * kTwoThirds;
  const double w = c.widthFromMeanDepth(h);
  const double l = c.wavelengthFromWidth(w);
  const double e = c.erodCoefForWavelength(l);
  const double iob = c.overbankThicknessFromMeanDepth(h);
  const double lambdaRaw = w * (dense ? 10 : 30);
  // Read after computeNexus, so an adapted grid is already in place.
  const int nx = parameters->getInt(ondal::key::DOMAIN_NX);
  const int ny = parameters->getInt(ondal::key::DOMAIN_NY);
  const double dx = parameters->getReal(ondal::key::DOMAIN_DX);
  const double dy = parameters->getReal(ondal::key::DOMAIN_DY);
  const double m = parameters->getReal(ondal::key::CHNL_MARGIN) * w;
  const double a = c.flowAngleRadians(parameters->getReal(ondal::key::DOMAIN_GRID_DIR),
                                      parameters->getReal(ondal::key::CHNL_FLW_DIR));
  const double fs = c.forecastSandProportion(w, h, lambdaRaw, iob, tobN, e, s, l);
  const double fa = c.forecastAggradationRate(w, nx * dx, ny * dy, a, m, m, lambdaRaw, iob, tobN);
  const double fm = c.forecastMigrationRate(w, targets.maxDepth, e, s, l, QX_UNDEF_REAL);
  line(tracer, " NEW Ondal NEQSUS output:");
  // Converted to int so that long periods print in full rather than in exponent form.
  line(tracer, "  trav=" + str(toPeriod(travN)) + "it");
  line(tracer, "  tlvb=" + str(toPeriod(tlvbN)) + "it");
  line(tracer, "  tob=" + str(tobN) + "it");
  line(tracer, " NEW Forecasts:");
  line(tracer, "  forecast_sand=" + str(roundNearest(fs * 10000) / 100) + "%");
  line(tracer, "  forecast_aggrate=" + str(roundNearest(fa * 1000000) / 100) + "m/10000it");
  line(tracer, "  forecast_migrate=" + str(roundNearest(fm * 100) / 100) + "m/it");
  return true;
}
