#include "kernel/network/Grainsize.h"

#include <cmath>

namespace {

// Submerged specific gravity times gravity, (2.65 - 1) x 9.81.
constexpr double kReducedGravity = 16.1865;
constexpr double kFourReducedGravity = 64.746;
// Kinematic viscosity of water (m2/s).
constexpr double kViscosity = 1e-6;
// Finest diameter a class may have (m).
constexpr double kMinDiameter = 1e-6;

double phiOfClass(std::int32_t c) {
  if (c == 15) return -7.0;
  if (c == 14) return -4.0;
  if (c >= 3 && c <= 13) return 11.0 - c;
  if (c == 2) return 9.5;
  if (c == 1) return 12.5;
  return 0.0;
}

}  // namespace

Grainsize::Grainsize(std::int32_t grainClass, double proportion, double density)
    : _class(grainClass), _density(density), _proportion(proportion) {
  computeDiameter();
  computeSettlingVelocity();
}

void Grainsize::computeDiameter() {
  _diameter = std::pow(2.0, -phiOfClass(_class)) / 1000.0;
  if (_diameter < kMinDiameter) _diameter = kMinDiameter;
}

// The dimensionless diameter too, so that the velocities always follow the diameter.
void Grainsize::computeSettlingVelocity() {
  _dstar = _diameter * std::cbrt(kReducedGravity) / std::pow(kViscosity, 2.0 / 3.0);
  if (_diameter >= kMinDiameter) {
    _wref = std::sqrt(_diameter * kFourReducedGravity / 3.0);
    _ws = (std::sqrt(_dstar * _dstar * _dstar + 100.0) - 10.0) * kViscosity / _diameter;
  } else {
    _wref = 0.0;
    _ws = 0.0;
  }
}
