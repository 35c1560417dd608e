#pragma once

#include <string>

#include "kernel/grids/GridReal.h"

// The roles that real grids play in a simulation. None adds data to GridReal.

// A topography: always 2D.
class Topo : public GridReal {
 public:
  Topo();
  Topo(double dx, double dy, int nx, int ny, double ox, double oy, double fillValue);
  // Every node undefined; the geometry made 2D.
  explicit Topo(const GridParams& geometry);
  ~Topo() override;

  // Takes off (or adds) the other topography's relief above its lowest node. The
  // grids must match node for node, location and rotation included; every node of
  // both must be defined, else nothing changes.
  bool shift_down(const Topo& other);
  bool shift_up(const Topo& other);

 private:
  bool shift(const Topo& other, double sign, const char* prefix);
};

// An erodibility map: a 3D geometry stays 3D.
class EMap : public GridReal {
 public:
  EMap();
  // Every node undefined.
  explicit EMap(const GridParams& geometry);
  ~EMap() override;

  virtual bool readAndNormalize(const std::string& path, double coefficient, double offset);
  // Each defined value becomes coefficient / shifted mean * (value - offset).
  virtual bool normalize(double coefficient, double offset);

  // Mean of (value - offset) over the defined values; 1 when it is below 1e-6 or
  // cannot be computed, with the reason kept as the last error text.
  double getShiftedMean(double offset) const;
  static double normalizeValue(double coefficient, double offset, double shiftedMean, double value);
};

// A tectonic deformation map: always 2D.
class TectoMap : public GridReal {
 public:
  TectoMap();
  // Every node undefined; the geometry made 2D.
  explicit TectoMap(const GridParams& geometry);
  ~TectoMap() override;
};

// The grid into which a channel centerline is discretised for export.
class CenterlineDisc : public GridReal {
 public:
  CenterlineDisc();
  ~CenterlineDisc() override;
};
