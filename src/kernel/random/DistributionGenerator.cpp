/*
 * Draws numbers from constant, uniform, normal and lognormal distributions, and converts between
 * generators and plain descriptions. The random kinds build on one another: raw integers are
 * scaled to uniform values, pairs of these become normal values, and the exponential of a normal
 * value is lognormal. The type codes 0 to 3 tie the parts together, so isSame, getDescription and
 * the factory must agree on them.
 */
#include "kernel/random/DistributionGenerator.h"

#include <cmath>
#include <utility>

#include "kernel/foundations/Check.h"
#include "kernel/random/SeedGenerator.h"

namespace {
constexpr double QX_RAW_SPAN = 2147483647.0;
constexpr double QX_TWO_PI = 6.2831853;  // the rounded constant is part of a run's numbers
}  // namespace

// ---------------------------------------------------------------- constant

bool ConstantDistributionGenerator::isSame(const DistributionDescription& d) const {
  return d._type == 0 && d._constant == _constant;
}

void ConstantDistributionGenerator::getDescription(DistributionDescription& d) const {
  d._type = 0;
  d._constant = _constant;
}

// ---------------------------------------------------------------- random

double RandomDistributionGenerator::rawDraw() const {
  // Takes the next raw integer, so adding, dropping or reordering draws changes the values that
  // follow.
  return static_cast<double>(seedGenerator().next());
}

// ---------------------------------------------------------------- uniform

UniformDistributionGenerator::UniformDistributionGenerator(SeedGenerator& seedGenerator)
    : UniformDistributionGenerator(seedGenerator, 0.0, 1.0) {}

UniformDistributionGenerator::UniformDistributionGenerator(SeedGenerator& seedGenerator, double min,
                                                           double max)
    : RandomDistributionGenerator(seedGenerator), _min(min), _max(max) {
  // Bounds given in reverse are swapped, so (5, 2) becomes [2, 5] and _range is not negative.
  if (_min > _max) std::swap(_min, _max);
  _range = _max - _min;
}

double UniformDistributionGenerator::draw() {
  // A raw value at half the span gives the midpoint: 4 for the range [2, 6].
  const double val = rawDraw() * _range / QX_RAW_SPAN + _min;
  QX_CHECK(val >= _min && val <= _max);
  return positive(val);
}

bool UniformDistributionGenerator::isSame(const DistributionDescription& d) const {
  return d._type == 1 && d._min == _min && d._max == _max;
}

void UniformDistributionGenerator::getDescription(DistributionDescription& d) const {
  d._type = 1;
  d._min = _min;
  d._max = _max;
}

// ---------------------------------------------------------------- normal

GaussianDistributionGenerator::GaussianDistributionGenerator(SeedGenerator& seedGenerator,
                                                             double mean, double stdev)
    : RandomDistributionGenerator(seedGenerator),
      _mean(mean),
      _stdev(std::fabs(stdev)),
      _uniform(seedGenerator) {}

double GaussianDistributionGenerator::drawNormal() {
  double z;
  if (_cached) {
    z = std::sin(_angle);
    _cached = false;
  } else {
    // The raw integer is at least 1, so u1 > 0 and the logarithm is finite.
    const double u1 = _uniform.draw();
    // Kept in a member because the cached sine value needs the same radius on the next call.
    _radius = std::sqrt(-2.0 * std::log(u1));
    const double u2 = _uniform.draw();
    _angle = QX_TWO_PI * u2;
    _cached = true;
    z = std::cos(_angle);
  }
  return z * (_stdev * _radius) + _mean;
}

bool GaussianDistributionGenerator::isSame(const DistributionDescription& d) const {
  return d._type == 2 && d._normalMean == _mean && d._normalStdev == _stdev;
}

void GaussianDistributionGenerator::getDescription(DistributionDescription& d) const {
  d._type = 2;
  d._normalMean = _mean;
  d._normalStdev = _stdev;
}

// ---------------------------------------------------------------- lognormal

void LognormalDistributionGenerator::toLogParameters(double m, double s, double& mu,
                                                     double& sigma) {
  // Only a positive mean has a logarithm. A mean and deviation of 1 give v = ln 2, sigma of about
  // 0.833 and mu of about -0.347; otherwise both are zero and the exponential of the draw is 1.
  if (m > 0.0) {
    const double v = std::log(s * s / (m * m) + 1.0);
    sigma = std::sqrt(v);
    mu = std::log(m) - v / 2.0;
  } else {
    mu = 0.0;
    sigma = 0.0;
  }
}

double LognormalDistributionGenerator::draw() {
  return positive(std::exp(drawNormal()));
}

double LognormalDistributionGenerator::getMean() const {
  // The mean of a lognormal is exp(mu + sigma^2 / 2), with _mean and _stdev being the parameters
  // on the log scale.
  return positive(std::exp(_stdev * 0.5 * _stdev) * std::exp(_mean));
}

bool LognormalDistributionGenerator::isSame(const DistributionDescription& d) const {
  if (d._type != 3) return false;
  double mu, sigma;
  // The description holds the mean and deviation of the values themselves, so they are converted
  // before comparing.
  toLogParameters(d._lognormalMean, d._lognormalStdev, mu, sigma);
  return mu == _mean && sigma == _stdev;
}

void LognormalDistributionGenerator::getDescription(DistributionDescription& d) const {
  d._type = 3;
  d._lognormalMean = std::exp(_mean + _stdev * _stdev / 2.0);
  // Inverts toLogParameters and needs the mean from the line above: a variance of ln 2 on the log
  // scale gives a deviation equal to the mean.
  d._lognormalStdev = d._lognormalMean * std::sqrt(std::exp(_stdev * _stdev) - 1.0);
}

// ---------------------------------------------------------------- factory

std::unique_ptr<DistributionGenerator> makeDistributionGenerator(
    SeedGenerator& seedGenerator, const DistributionDescription& description) {
  switch (description._type) {
    case 1:
      return std::make_unique<UniformDistributionGenerator>(seedGenerator, description._min,
                                                            description._max);
    case 2:
      return std::make_unique<GaussianDistributionGenerator>(seedGenerator, description._normalMean,
                                                             description._normalStdev);
    case 3: {
      double mu, sigma;
      LognormalDistributionGenerator::toLogParameters(description._lognormalMean,
                                                      description._lognormalStdev, mu, sigma);
      return std::make_unique<LognormalDistributionGenerator>(seedGenerator, mu, sigma);
    }
    // Type 0 and any unknown code end up as a constant.
    default:
      return std::make_unique<ConstantDistributionGenerator>(seedGenerator, description._constant);
  }
}
