#pragma once

#include <array>
#include <iosfwd>
#include <vector>

#include "kernel/facies/Facies.h"

namespace ondal {

// One part of a deposit after the mass balance split it: a grain size on the
// (class + 1) / 16 scale and a thickness.
struct DepositPart {
  double grainSize = 0.0;
  double thickness = 0.0;
  bool operator==(const DepositPart& o) const {
    return grainSize == o.grainSize && thickness == o.thickness;
  }
};
using DepositParts = std::vector<DepositPart>;

}  // namespace ondal

// The sediment budget of one iteration by grain-size class. Volumes are kept as
// sums of column thicknesses (volume / cell area); the coefficient turns them back.
class MassBalance {
 public:
  using Volumes = std::array<double, QY_NB_CLASS_GR>;

  explicit MassBalance(bool active = false) : _active(active) {}
  virtual ~MassBalance() = default;

  void setActive(bool active) { _active = active; }
  bool isActive() const { return _active; }
  void setCoefficient(double k) { _coefficient = k; }
  double getCoefficient() const { return _coefficient; }

  // Input of one iteration per class, as volumes; divided by the coefficient.
  void setInputVolumes(const Volumes& v);
  void resetIteration();

  // Books a deposit and appends its parts to out: a channelized deposit of an active
  // balance is taken from the available sediment, coarsest class first, in parts of whole
  // 0.01 m steps (a column deposits whole steps; a fraction goes to the last part). No
  // class but 0 gives more than it holds: class 0 takes what the others cannot.
  void takeDeposit(double thickness, const Facies& facies, ondal::DepositParts& out);
  void addErosion(double thickness, const Facies& facies);

  const Volumes& inputVolumes() const { return _inputVolumes; }
  const Volumes& availableVolumes() const { return _availableVolumes; }
  const Volumes& erodedVolumes() const { return _erodedVolumes; }
  const Volumes& depositedVolumes() const { return _depositedVolumes; }

 private:
  Volumes _inputVolumes{};
  Volumes _availableVolumes{};
  Volumes _erodedVolumes{};
  Volumes _depositedVolumes{};
  double _coefficient = 1.0;
  bool _active = false;
};

std::ostream& operator<<(std::ostream& os, const MassBalance& mb);
