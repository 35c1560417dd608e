/*
 * Gives grids built on GridReal their own behaviour: a topography that moves by the relief of
 * another, a map scaled to a wanted mean, and a map held in two dimensions. A shift reads all
 * nodes into a buffer before it writes one, while normalizing takes the mean of the whole grid
 * first and then rewrites the values in place. The shift and the mean leave a message through
 * setLastError when they cannot use their input.
 */
#include "kernel/grids/Surfaces.h"

#include <cstdint>
#include <sstream>
#include <vector>

namespace {

// Works on a copy, so the geometry of the caller keeps its third dimension.
GridParams flattened(const GridParams& geometry) {
  GridParams flat(geometry);
  flat.force2D();
  return flat;
}

}  // namespace

// ---------------------------------------------------------------- Topo

Topo::Topo() = default;

Topo::Topo(double dx, double dy, int nx, int ny, double ox, double oy, double fillValue)
    : GridReal(dx, dy, nx, ny, ox, oy, fillValue) {}

// Flattened before the values are made, so no 3D block is allocated for nothing.
Topo::Topo(const GridParams& geometry) : GridReal(flattened(geometry)) {}

Topo::~Topo() = default;

bool Topo::shift_down(const Topo& other) {
  return shift(other, -1.0, "Topo::shift_down: ");
}

bool Topo::shift_up(const Topo& other) {
  return shift(other, 1.0, "Topo::shift_up: ");
}

// Moves each node by the height of the other grid above its own minimum, so nodes under that
// minimum stay put. With a minimum of 10, a node at 5 under a height of 12 goes to 3 with sign -1
// and to 7 with sign 1.
bool Topo::shift(const Topo& other, double sign, const char* prefix) {
  const std::string p(prefix);
  if (!isCompatible(other, true, false)) {
    setLastError(p + "Topo grids are not compatible");
    return false;
  }
  if (is3D()) {
    setLastError(p + "This method is not available for 3D grids");
    return false;
  }
  const double lowest = other.getMinimum();
  if (lowest == QX_UNDEF_REAL) {
    setLastError(p + "Cannot get minimum value from the given topography");
    return false;
  }
  // Every node is read first: one undefined node leaves the topography as it was.
  std::vector<double> shifted;
  shifted.reserve(static_cast<std::size_t>(_nx) * static_cast<std::size_t>(_ny));
  for (int j = 0; j < _ny; ++j)
    for (int i = 0; i < _nx; ++i) {
      double v = QX_UNDEF_REAL;
      double w = QX_UNDEF_REAL;
      if (!getValue(i, j, v) || !other.getValue(i, j, w) || v == QX_UNDEF_REAL ||
          w == QX_UNDEF_REAL) {
        std::ostringstream s;
        s << p << "Cannot get value at [" << i << "," << j << "]";
        setLastError(s.str());
        return false;
      }
      shifted.push_back(v + sign * (w - lowest));
    }
  // The buffer holds no indices: this loop must run in the same order as the one that filled it.
  std::size_t n = 0;
  for (int j = 0; j < _ny; ++j)
    for (int i = 0; i < _nx; ++i) setValue(i, j, shifted[n++]);
  return true;
}

// ---------------------------------------------------------------- EMap

EMap::EMap() = default;

EMap::EMap(const GridParams& geometry) : GridReal(geometry) {}

EMap::~EMap() = default;

bool EMap::readAndNormalize(const std::string& path, double coefficient, double offset) {
  if (!readGrid(path)) return false;
  return normalize(coefficient, offset);
}

double EMap::getShiftedMean(double offset) const {
  double sum = 0.0;
  std::int64_t count = 0;
  bool readFailed = false;
  // The flag is tested in the outer loops because the break leaves only the innermost one.
  for (int k = 0; k < _nz && !readFailed; ++k)
    for (int i = 0; i < _nx && !readFailed; ++i)
      for (int j = 0; j < _ny; ++j) {
        double v = QX_UNDEF_REAL;
        if (!getValue(i, j, k, v)) {
          readFailed = true;
          break;
        }
        if (v == QX_UNDEF_REAL) continue;
        sum += v - offset;
        ++count;
      }
  double mean = count > 0 ? sum / static_cast<double>(count) : 0.0;
  // The mean divides every value: a null or negative one would blow up or flip the map.
  if (mean < 1e-6) {
    setLastError("File EMap shifted mean is null and has been set to 1.");
    mean = 1.0;
  }
  if (readFailed) {
    setLastError("File EMap shifted mean cannot be calculated and has been set to 1.");
    return 1.0;
  }
  return mean;
}

// The mean must be taken before the loop, which overwrites the values it rests on. With offset 1
// and coefficient 6, values 3 and 5 have a shifted mean of 3 and become 4 and 8, whose mean is the
// coefficient.
bool EMap::normalize(double coefficient, double offset) {
  const double mean = getShiftedMean(offset);
  for (int k = 0; k < _nz; ++k)
    for (int i = 0; i < _nx; ++i)
      for (int j = 0; j < _ny; ++j) {
        double v = QX_UNDEF_REAL;
        if (!getValue(i, j, k, v)) return false;
        if (v == QX_UNDEF_REAL) continue;
        setValue(i, j, k, coefficient / mean * (v - offset));
      }
  return true;
}

double EMap::normalizeValue(double coefficient, double offset, double shiftedMean, double value) {
  return (value - offset) * coefficient / shiftedMean;
}

// ---------------------------------------------------------------- TectoMap, CenterlineDisc

TectoMap::TectoMap() = default;

TectoMap::TectoMap(const GridParams& geometry) : GridReal(flattened(geometry)) {}

TectoMap::~TectoMap() = default;

CenterlineDisc::CenterlineDisc() = default;

CenterlineDisc::~CenterlineDisc() = default;
