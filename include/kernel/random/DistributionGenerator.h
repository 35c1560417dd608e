#pragma once

#include <memory>

class SeedGenerator;

// The record by which a law of the parameter table becomes a generator.
struct DistributionDescription {
  int _type = 0;  // 0 constant, 1 uniform, 2 normal, 3 lognormal
  double _constant = 0.0;
  double _min = 0.0;
  double _max = 0.0;
  double _normalMean = 0.0;
  double _normalStdev = 0.0;
  // Mean and standard deviation of the lognormal value itself, not of its logarithm.
  double _lognormalMean = 0.0;
  double _lognormalStdev = 0.0;
};

// A generator of real values from one law, drawing its integers from the
// simulation's seed generator (observed, not owned).
class DistributionGenerator {
 public:
  explicit DistributionGenerator(SeedGenerator& seedGenerator) : _seedGenerator(&seedGenerator) {}
  virtual ~DistributionGenerator() = default;

  virtual double draw() { return positive(0.0); }
  virtual double getMean() const { return positive(0.0); }
  // Exact comparison with a description, so that an owner rebuilds a generator
  // only when its law changed.
  virtual bool isSame(const DistributionDescription& /*d*/) const { return false; }
  virtual bool differs(const DistributionDescription& d) const { return !isSame(d); }
  // None of the laws draws integers or is truncated: the positive-only rule
  // replaces a value, it does not cut the law.
  virtual bool isDiscrete() const { return false; }
  virtual bool isTruncated() const { return false; }
  // Sets the type and this law's own fields; the other fields stay as given.
  virtual void getDescription(DistributionDescription& d) const = 0;

  // Set directly by the owner: a negative result of draw or getMean is replaced
  // by the fallback value.
  bool _positiveOnly = false;
  double _fallback = 0.0;

 protected:
  double positive(double v) const { return _positiveOnly && v < 0.0 ? _fallback : v; }
  SeedGenerator& seedGenerator() const { return *_seedGenerator; }

 private:
  SeedGenerator* _seedGenerator;
};

class ConstantDistributionGenerator : public DistributionGenerator {
 public:
  ConstantDistributionGenerator(SeedGenerator& seedGenerator, double constant)
      : DistributionGenerator(seedGenerator), _constant(constant) {}

  double draw() override { return positive(_constant); }
  double getMean() const override { return positive(_constant); }
  bool isSame(const DistributionDescription& d) const override;
  void getDescription(DistributionDescription& d) const override;

 private:
  double _constant;
};

// Draws the seed generator's raw integer as a double, in [1, 2147483646].
class RandomDistributionGenerator : public DistributionGenerator {
 public:
  explicit RandomDistributionGenerator(SeedGenerator& seedGenerator)
      : DistributionGenerator(seedGenerator) {}

  double draw() override { return positive(rawDraw()); }

 protected:
  double rawDraw() const;
};

class UniformDistributionGenerator : public virtual RandomDistributionGenerator {
 public:
  // The law on [0, 1].
  explicit UniformDistributionGenerator(SeedGenerator& seedGenerator);
  // Bounds given the wrong way round are swapped.
  UniformDistributionGenerator(SeedGenerator& seedGenerator, double min, double max);

  double draw() override;
  double getMean() const override { return positive((_min + _max) / 2.0); }
  bool isSame(const DistributionDescription& d) const override;
  void getDescription(DistributionDescription& d) const override;

 private:
  double _min;
  double _max;
  double _range;
};

// Box-Muller with one cached value: the cosine value of a pair first, then the
// sine value with the same radius.
class GaussianDistributionGenerator : public RandomDistributionGenerator {
 public:
  GaussianDistributionGenerator(SeedGenerator& seedGenerator, double mean, double stdev);

  double draw() override { return positive(drawNormal()); }
  double getMean() const override { return positive(_mean); }
  bool isSame(const DistributionDescription& d) const override;
  void getDescription(DistributionDescription& d) const override;

  // The second value of the last pair, drawn but not yet given: a saved simulation keeps
  // it so that it goes on with the same values.
  struct PendingDraw {
    bool cached = false;
    double radius = 0.0;
    double angle = 0.0;
  };
  PendingDraw getPendingDraw() const { return {_cached, _radius, _angle}; }
  void setPendingDraw(const PendingDraw& d) {
    _cached = d.cached;
    _radius = d.radius;
    _angle = d.angle;
  }

 protected:
  double drawNormal();

  double _mean;
  double _stdev;

 private:
  double _radius = 0.0;
  double _angle = 0.0;
  bool _cached = false;
  UniformDistributionGenerator _uniform;
};

// A normal law on the logarithm: mean and stdev are mu and sigma of ln(value).
class LognormalDistributionGenerator : public GaussianDistributionGenerator {
 public:
  LognormalDistributionGenerator(SeedGenerator& seedGenerator, double mu, double sigma)
      : GaussianDistributionGenerator(seedGenerator, mu, sigma) {}

  // The positive-only rule applies to the exponential, never to the normal value.
  double draw() override;
  double getMean() const override;
  bool isSame(const DistributionDescription& d) const override;
  void getDescription(DistributionDescription& d) const override;

  // mu and sigma of the logarithm from the mean m and stdev s of the value;
  // both 0 when m is not positive.
  static void toLogParameters(double m, double s, double& mu, double& sigma);
};

// A new generator for the description, owned by the caller; types other than
// 1 to 3 give the description's constant.
std::unique_ptr<DistributionGenerator> makeDistributionGenerator(
    SeedGenerator& seedGenerator, const DistributionDescription& description);
