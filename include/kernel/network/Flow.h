#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "kernel/network/Grainsize.h"

class MeanderCalculator;
class iTracer;
namespace ondal {
class StateReader;
class StateWriter;
}  // namespace ondal

// The hydraulic state of the channel at one centerline point or one cell of its
// rasterization, with the sediment it carries as grain-size classes. Class i of the load
// (load fraction i) is facies grain class i + 1.
class Flow {
 public:
  // Every number 0 and no classes.
  explicit Flow(MeanderCalculator* calculator);
  Flow(const Flow&) = default;
  // A copy that works with another calculator.
  Flow(const Flow& o, MeanderCalculator* calculator);
  Flow& operator=(const Flow&) = default;
  virtual ~Flow() = default;

  // Full set-up with 15 classes from the 15 load fractions. Throws the check "_cmean > 0"
  // when the calculator's concentration is not positive; only the friction and the
  // concentration have changed then.
  bool init(double width, double hmean, double u0, double u1, double cf,
            const std::vector<double>& fractions);
  // Set-up of one migration step: keeps the classes, the concentrations, the factor and u1.
  bool update(double width, double hmean, double u0, double curvature);

  // A copy with the six interpolated members (hmean, hmax, super-elevation, u0, u1,
  // cmean) scaled, respectively summed; everything else is the left operand's.
  Flow operator*(double factor) const;
  Flow operator+(const Flow& o) const;
  // a * (1 - t) + b * t written into this flow, member for member as those operators give
  // it, but in place: once this flow holds as many classes as a, nothing is allocated.
  void interpolate(const Flow& a, const Flow& b, double t);

  // Side 1 the outer bank (u0 + |u1|), -1 the inner bank (u0 - |u1|), otherwise the centre.
  double shearVelocity(int side) const;
  // Concentration of each class at the reference height.
  void computeConcentrations(int side, bool quick);
  // The Rouse profile of a class at height z, times scale.
  double rouseFactor(const Grainsize& grain, double z, double scale, double shearVelocity) const;
  // Facies grain size (0.0625 to 1) reached at the given fraction of the cumulated
  // concentrations at height z.
  double medianGrainSize(double z, double fraction, int side) const;
  // Appends the elevations between zmin and zmax at which the median grain size changes,
  // each with its new value, ending with the value at zmax.
  void grainSizeProfile(double zmin, double zmax, std::vector<double>& grains,
                        std::vector<double>& elevations, double fraction, int side,
                        iTracer* tracer) const;
  // Appends the graded profile of the optimised point-bar option; hflow is the height of
  // the flow's top above the base of zmin and zmax.
  void optimGrainSizeProfile(double zmin, double zmax, std::vector<double>& grains,
                             std::vector<double>& elevations, double hflow, iTracer* tracer) const;
  std::string toString() const;

  // Every value of the flow, for a saved simulation that goes on exactly (ChannelState.cpp).
  void writeState(ondal::StateWriter& out) const;
  bool readState(ondal::StateReader& in);

  double getWidth() const { return _width; }
  double getMeanThickness() const { return _hmean; }
  double getMaxThickness() const { return _hmax; }
  double getSuperElevationFactor() const { return _seFactor; }
  double getSuperElevation() const { return _superElevation; }
  double getVelocity() const { return _u0; }
  double getVelocityPerturbation() const { return _u1; }
  void setVelocityPerturbation(double u1) { _u1 = u1; }
  double getMeanConcentration() const { return _cmean; }
  double getFrictionCoefficient() const { return _cf; }
  double getFrictionCoefficientCopy() const { return _cf2; }
  // A, B, C, D of the bank velocity-perturbation equation.
  const std::array<double, 4>& getPerturbationCoefficients() const { return _pcoef; }
  const std::vector<Grainsize>& getGrains() const { return _grains; }
  const std::vector<double>& getConcentrations() const { return _conc; }
  MeanderCalculator* getCalculator() const { return _calculator; }

 private:
  // The logarithms of a profile's bases at the heights its classes are sampled at: about a
  // hundred heights, one sample every hundredth of the flow's thickness.
  using SampleLogs = std::array<double, 128>;
  // The base of the Rouse profile at height z, which the class's exponent raises.
  double rouseBase(double z) const;
  void sampleLogs(double shearVelocity, SampleLogs& logs, std::size_t& count) const;
  void setDepthAndCoefficients(double width, double hmean, double u0);

  double _width = 0.0;
  double _hmean = 0.0;
  double _hmax = 0.0;
  double _seFactor = 0.0;
  double _superElevation = 0.0;
  double _u0 = 0.0;
  double _u1 = 0.0;
  double _cmean = 0.0;
  double _cf = 0.0;
  double _cf2 = 0.0;
  std::array<double, 4> _pcoef = {0.0, 0.0, 0.0, 0.0};
  std::vector<Grainsize> _grains;
  std::vector<double> _conc;
  MeanderCalculator* _calculator;  // not owned
};
