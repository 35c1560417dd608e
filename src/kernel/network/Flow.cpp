/*
 * Holds the depth, velocity and sediment state of a flow and turns it into grain sizes by height.
 * init() sets the reference concentration and the grain classes; update() later refreshes depth,
 * velocity and the perturbation coefficients and leaves those two alone. computeConcentrations()
 * then fills one concentration per class, which medianGrainSize() and grainSizeProfile() weigh
 * with a vertical suspension profile, so it must run before them and again whenever the state
 * changes. optimGrainSizeProfile() is a separate path that works from parameters and heights,
 * without concentrations.
 */
#include "kernel/network/Flow.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

// 2 x (2.65 - 1) x 9.81: the super-elevation factor is width / (this x concentration).
constexpr double kSuperElevationDivisor = 32.373;
// Classes of the sediment load.
constexpr std::size_t kClassCount = static_cast<std::size_t>(QY_NB_CLASS_GR);
// Density of the grains the flows carry.
constexpr double kGrainDensity = 2.65;
// The friction factor of the shear velocity, u* = sqrt(0.005) |u|.
constexpr double kShearFriction = 0.005;
// Von Karman's constant.
constexpr double kKarman = 0.4;
// Reference height of the suspension profiles, as a fraction of the flow's thickness.
constexpr double kReferenceHeight = 0.01;
// Lowest height (m) at which a profile is read.
constexpr double kLowestHeight = 0.01;
// Thinnest gap between a height and the flow's top.
constexpr double kThinGap = 1e-6;
// Smallest interval a grain-size profile resolves, and a grain size treated as null.
constexpr double kProfileEpsilon = 1e-6;

}  // namespace

Flow::Flow(MeanderCalculator* calculator) : _calculator(calculator) {}

// Everything but the calculator is carried over from o, including its grain classes and
// concentrations.
Flow::Flow(const Flow& o, MeanderCalculator* calculator) : Flow(o) {
  _calculator = calculator;
}

void Flow::setDepthAndCoefficients(double width, double hmean, double u0) {
  _width = width;
  _hmean = hmean;
  _hmax = _calculator->flowThickness(_calculator->maxDepthFromMeanDepth(hmean));
  _u0 = u0;
}

bool Flow::init(double width, double hmean, double u0, double u1, double cf,
                const std::vector<double>& fractions) {
  // One fraction per class is needed; entries beyond the class count are ignored.
  QX_CHECK(fractions.size() >= kClassCount);
  _cf = cf;
  _cmean = _calculator->defaultSedimentConcentration();
  QX_CHECK(_cmean > 0);
  // Computed once from the width given here, and reused by each update(). A width of 200 with a
  // concentration of 0.003 gives 200 / (32.373 x 0.003), about 2059.
  _seFactor = width / (kSuperElevationDivisor * _cmean);
  setDepthAndCoefficients(width, hmean, u0);
  _superElevation = 0.0;  // no curvature is known yet
  _calculator->velocityPerturbationCoefficients(_width, _hmean, _u0, _cf, _cmean, _pcoef[0],
                                                _pcoef[1], _pcoef[2], _pcoef[3]);
  _cf2 = _cf;
  _u1 = u1;
  _grains.clear();
  for (QX_int i = 0; i < QY_NB_CLASS_GR; ++i)
    _grains.emplace_back(i + 1, fractions[static_cast<std::size_t>(i)], kGrainDensity);
  return true;
}

// Must follow init(), which sets _cf, _cmean and _seFactor. The new depth and velocity are stored
// first because the super-elevation and the coefficients are computed from them.
bool Flow::update(double width, double hmean, double u0, double curvature) {
  setDepthAndCoefficients(width, hmean, u0);
  _superElevation = iParameters::isTurbiditeOrLobe(_calculator->getParameters())
                        ? std::fabs(curvature) * _u0 * _u0 * _seFactor
                        : 0.0;
  _calculator->velocityPerturbationCoefficients(_width, _hmean, _u0, _cf, _cmean, _pcoef[0],
                                                _pcoef[1], _pcoef[2], _pcoef[3]);
  _cf2 = _cf;
  return true;
}

// Scales the depths, velocities, super-elevation and concentration; width, coefficients and grains
// stay those of this flow. With operator+ it forms weighted sums such as a * 0.5 + b * 0.5, whose
// unblended members come from a.
Flow Flow::operator*(double factor) const {
  Flow r(*this);
  r._hmean *= factor;
  r._hmax *= factor;
  r._superElevation *= factor;
  r._u0 *= factor;
  r._u1 *= factor;
  r._cmean *= factor;
  return r;
}

Flow Flow::operator+(const Flow& o) const {
  Flow r(*this);
  r._hmean += o._hmean;
  r._hmax += o._hmax;
  r._superElevation += o._superElevation;
  r._u0 += o._u0;
  r._u1 += o._u1;
  r._cmean += o._cmean;
  return r;
}

// Linear blend, a at t = 0 and b at t = 1: mean depths of 4 and 6 with t = 0.25 give 4.5. The
// maximum depth is blended too, not derived again from the mean. Members outside the blend are
// a's, and t is not clamped.
void Flow::interpolate(const Flow& a, const Flow& b, double t) {
  // Read before a's copy lands, which may be this very flow or overwrite b.
  const double u = 1.0 - t;
  const double hmean = a._hmean * u + b._hmean * t;
  const double hmax = a._hmax * u + b._hmax * t;
  const double superElevation = a._superElevation * u + b._superElevation * t;
  const double u0 = a._u0 * u + b._u0 * t;
  const double u1 = a._u1 * u + b._u1 * t;
  const double cmean = a._cmean * u + b._cmean * t;
  if (this != &a) *this = a;
  _hmean = hmean;
  _hmax = hmax;
  _superElevation = superElevation;
  _u0 = u0;
  _u1 = u1;
  _cmean = cmean;
}

// Side 1 adds the perturbation's magnitude and side -1 subtracts it, whatever its sign; other
// values use the mean velocity. With u0 = 1 and u1 = -0.2, side 1 gives 0.0707 x 1.2, about 0.085.
double Flow::shearVelocity(int side) const {
  double u = _u0;
  if (side == 1) u = _u0 + std::fabs(_u1);
  if (side == -1) u = _u0 - std::fabs(_u1);
  return std::sqrt(kShearFriction) * std::fabs(u);
}

// The profile is 1 at or below the reference height and falls towards the top. For a thickness of
// 10 and z = 5 the base is (5 / 5) x (0.1 / 9.9), about 0.0101; an exponent of 0.5 turns it into
// about 0.1. Without shear or thickness the result is 0.
double Flow::rouseFactor(const Grainsize& grain, double z, double scale,
                         double shearVelocity) const {
  const double h = _hmax;
  const double a = kReferenceHeight * h;
  double l = std::max(a, z);
  if (h - l < kThinGap) l = 0.99 * h;
  double v = 0.0;
  if (shearVelocity > 0 && h - a > kThinGap)
    v = std::pow((h - l) / l * a / (h - a),
                 grain.getSettlingVelocity() / (kKarman * shearVelocity));
  return v * scale;
}

double Flow::rouseBase(double z) const {
  const double h = _hmax;
  const double a = kReferenceHeight * h;
  double l = std::max(a, z);
  // A height at or above the top is read at 99% of the thickness, which keeps the base positive so
  // that callers can take its logarithm. They must first check that h - a is not too small to
  // divide by.
  if (h - l < kThinGap) l = 0.99 * h;
  return (h - l) / l * a / (h - a);
}

void Flow::sampleLogs(double shearVelocity, SampleLogs& logs, std::size_t& count) const {
  count = 0;
  const bool flowing = shearVelocity > 0 && _hmax - kReferenceHeight * _hmax > kThinGap;
  // The step is a hundredth of the thickness, so a 10 m flow is read at 0.01, 0.11 and so on, 100
  // heights in all. A flow thinner than the lowest height yields no sample, which also keeps a
  // null step out of the loop.
  for (double z = kLowestHeight; z <= _hmax; z += _hmax / 100.0) {
    QX_CHECK(count < logs.size());
    logs[count++] = flowing ? std::log(rouseBase(z)) : 0.0;
  }
}

void Flow::computeConcentrations(int side, bool quick) {
  _conc.clear();
  const double cm = _calculator->defaultSedimentConcentration();
  const double us = shearVelocity(side);
  // The squared Froude number is the same for every class; taken once, when first needed.
  double froude = 0.0;
  bool froudeKnown = false;
  // The logarithms of the profile's bases at its heights, taken when first needed.
  SampleLogs logs{};
  std::size_t sampleCount = 0;
  bool logsKnown = false;
  for (const Grainsize& g : _grains) {
    const double p = g.getProportion();
    double c = 0.0;
    if (p > 0) {
      if (quick) {
        if (!froudeKnown) {
          froude = _calculator->froudeNumber(_hmean, _u0, QX_UNDEF_REAL);
          froudeKnown = true;
        }
        // The floor on the diameter in Grainsize keeps the reference velocity above zero, so this
        // division holds for the finest class too.
        c = cm * p * 0.00704 * std::pow(us / g.getReferenceVelocity(), 1.71) *
            std::pow(froude, 1.81);
      } else {
        c = cm * p;
        if (_hmax >= kLowestHeight) {
          if (!logsKnown) {
            sampleLogs(us, logs, sampleCount);
            logsKnown = true;
          }
          // Every class samples the same heights: the logarithm of each height's base is
          // shared, and only the exponent is the class's own.
          double sum = 0.0;
          if (sampleCount > 0 && us > 0 && _hmax - kReferenceHeight * _hmax > kThinGap) {
            const double e = g.getSettlingVelocity() / (kKarman * us);
            for (std::size_t k = 0; k < sampleCount; ++k) sum += std::exp(e * logs[k]);
          }
          // Dividing by the mean of the profile makes the average over the height equal cm * p. If
          // that is 0.0006 and the profile averages 0.1, the concentration at the reference height
          // is 0.006. A null sum, from no flow or underflow, leaves cm * p unchanged.
          if (sampleCount > 0 && sum > 0) c = c / (sum / static_cast<double>(sampleCount));
        }
        c = std::max(0.0, c);
      }
    }
    // Absent classes get a 0 as well, so that _conc keeps the indices of _grains.
    _conc.push_back(c);
  }
}

double Flow::medianGrainSize(double z, double fraction, int side) const {
  QX_CHECK(_conc.size() == _grains.size());
  QX_CHECK(_grains.size() <= kClassCount);
  const double us = shearVelocity(side);
  const double zp = std::max(kLowestHeight, z);
  // Kept on the stack: the profiles call this for every height they sample.
  std::array<double, kClassCount> recorded{};
  std::size_t count = 0;
  QX_int first = 0;
  double total = 0.0;
  // Every class's profile is read at the same height: the logarithm of its base is shared.
  const bool flowing = us > 0 && _hmax - kReferenceHeight * _hmax > kThinGap;
  const double logBase = flowing ? std::log(rouseBase(zp)) : 0.0;
  for (std::size_t i = 0; i < _grains.size(); ++i) {
    if (!(_grains[i].getProportion() > 0)) {
      // The zero holds the place of an absent class: the second loop takes the position in this
      // array as the class number.
      recorded[count++] = 0.0;
      continue;
    }
    if (first == 0) first = static_cast<QX_int>(i) + 1;
    const double profile =
        flowing ? std::exp(_grains[i].getSettlingVelocity() / (kKarman * us) * logBase) : 0.0;
    const double v = profile * _conc[i];
    total += v;
    // Coarser classes settle faster and so have a smaller profile at this height; the walk stops
    // at the first present class that contributes nothing.
    if (v == 0.0) break;
    recorded[count++] = v;
  }
  const double target = total * fraction;
  QX_int n = 0;
  if (target > 0) {
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
      sum += recorded[k];
      ++n;
      if (sum >= target) break;
    }
  }
  // With no target to reach, as when nothing is in suspension, the finest class present is
  // returned.
  if (n == 0) n = first;
  return Facies::classToGrainSize(n);
}

// Appends matching pairs to both vectors without clearing them. An entry is written where the
// median differs from the previous one, starting from the median at a, and one more closes the
// interval at b.
void Flow::grainSizeProfile(double a, double b, std::vector<double>& grains,
                            std::vector<double>& elevations, double fraction, int side,
                            iTracer* tracer) const {
  if (a >= b) return;
  if (b - a < kProfileEpsilon) {
    grains.push_back(medianGrainSize(b, fraction, side));
    elevations.push_back(b);
    return;
  }
  const double f = medianGrainSize(a, fraction, side);
  const double g = medianGrainSize(b, fraction, side);
  if (f == g) {
    if (f <= kProfileEpsilon) traceMessage(tracer, QX_LEVEL_DEBUG, "d50_max is null");
    grains.push_back(f);
    elevations.push_back(b);
    return;
  }
  // A tenth of the interval but at least 0.1: an interval of 5 is read every 0.5, one of 0.5 every
  // 0.1.
  const double step = std::max(0.1, (b - a) / 10.0);
  double prev = f;
  double last = a;
  double z = a;
  double o = 0.0;
  bool atA = true;
  do {
    // The first height is a, whose median is already known.
    o = atA ? f : medianGrainSize(z, fraction, side);
    atA = false;
    if (o != prev) {
      if (o <= kProfileEpsilon) traceMessage(tracer, QX_LEVEL_DEBUG, "d50 is null");
      grains.push_back(o);
      elevations.push_back(z);
      prev = o;
      last = z;
    }
    // Reaching b ends the loop unsampled, since its median g is already known.
    z = std::min(z + step, b);
  } while (o != g && z < b);
  if (b <= last) return;
  if (g <= kProfileEpsilon) traceMessage(tracer, QX_LEVEL_DEBUG, "d50_min is null");
  grains.push_back(g);
  elevations.push_back(b);
}

void Flow::optimGrainSizeProfile(double a, double b, std::vector<double>& grains,
                                 std::vector<double>& elevations, double hflow,
                                 iTracer* tracer) const {
  const iParameters* params = _calculator->getParameters();
  const double low = params->getInt(ondal::key::GR_PB_OPTIM_MIN);
  const double high = params->getInt(ondal::key::GR_PB_OPTIM_MAX);
  const double alpha = params->getReal(ondal::key::GR_PB_OPTIM_ALPHA);
  const double h = 1.1 * params->getReal(ondal::key::CHNL_MAX_DEPTH);
  const bool debug = tracer != nullptr && tracer->isDebugMigration();
  if (hflow > h && debug) traceMessage(tracer, QX_LEVEL_DEBUG, "hmax is smaller than hflow");
  const double step = params->isFluvial() ? 0.05 : 0.5;
  // An interval shorter than the step gives a single entry at b. Otherwise the last entry may lie
  // below b: from 0 to 0.12 with a step of 0.05, the heights are 0.05 and 0.10.
  for (double z = std::min(a + step, b); z <= b; z += step) {
    const double d = (z + h - hflow) / h;
    if ((d < 0 || d > 1.000001) && debug)
      traceMessage(tracer, QX_LEVEL_DEBUG, "h is out of bounds");
    double e = std::max(kReferenceHeight, d);
    if (e >= 1) e = 0.99;
    // At e = 0.01 the ratio is 0.99 / 0.99, so f is 1 and the result is the high class; with a
    // positive alpha it tends to the low class near the top. The division below turns the class
    // into a fraction of the class count.
    const double f = std::pow((1 - e) / (99 * e), alpha);
    elevations.push_back(z);
    grains.push_back((f * (high - low) + low) / QY_NB_CLASS_GR);
  }
}

std::string Flow::toString() const {
  std::ostringstream s;
  s << std::setprecision(3);
  s << "u0= " << std::setw(6) << _u0 << " ";
  s << "hmean= " << std::setw(6) << _hmean << " ";
  s << "u1= " << std::setw(6) << _u1 << " ";
  return s.str();
}
