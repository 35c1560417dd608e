#pragma once

#include <cstdint>

// One sediment class of a flow's load: its grain diameter and the settling and reference
// velocities that the suspension profiles need.
class Grainsize {
 public:
  // Computes the diameter, then the dimensionless diameter and the velocities.
  Grainsize(std::int32_t grainClass, double proportion, double density);
  Grainsize(const Grainsize&) = default;
  Grainsize& operator=(const Grainsize&) = default;
  virtual ~Grainsize() = default;

  std::int32_t getClass() const { return _class; }
  double getDiameter() const { return _diameter; }
  double getDimensionlessDiameter() const { return _dstar; }
  double getDensity() const { return _density; }
  double getSettlingVelocity() const { return _ws; }
  double getReferenceVelocity() const { return _wref; }
  double getProportion() const { return _proportion; }

  // Diameter (m) from the class's phi value, never below 1e-6 m.
  void computeDiameter();
  // Settling and reference velocities (m/s) from the dimensionless diameter.
  void computeSettlingVelocity();

 private:
  std::int32_t _class = 0;
  double _diameter = 0.0;
  double _dstar = 0.0;
  double _density = 0.0;  // kept for the record; no relation reads it
  double _ws = 0.0;
  double _wref = 0.0;
  double _proportion = 0.0;
};
