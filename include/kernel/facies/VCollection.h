#pragma once

#include <ios>
#include <iosfwd>
#include <vector>

#include "kernel/facies/DepositionUnit.h"
#include "kernel/facies/UnitVector.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Geometry.h"

namespace ondal {
class RecordWriter;
}

// A vertical column at one map position: a grid column of the block or a well. A grid
// column's position is its cell's (the block holds millions: the grid gives it); a well keeps
// its own. Elevations are stored relative; absolute = relative + reference offset +
// flattening offset. No virtual function: a table pointer in each of the block's columns
// would cost them 8 bytes; a column and a well each hide the setters they widen (the column
// tells its well), and each is always called as itself.
class VCollection {
 public:
  explicit VCollection(double z = 0.0) : _zb(z), _zt(z) {}
  VCollection(const VCollection&) = default;
  VCollection& operator=(const VCollection&) = default;
  ~VCollection() = default;

  void setUpperLimit(double value) { _upperLimit = value; }
  void setUpperLimitFromAbsolute(double value) {
    _upperLimit = value - _referenceElevation - _flattening;
  }
  void setReferenceElevation(double offset) { _referenceElevation = offset; }
  // Moves bottom and top so that their absolute elevations stay; units are not touched.
  void setFlattening(double offset) {
    const double shift = _flattening - offset;
    _zb += shift;
    _zt += shift;
    _flattening = offset;
  }

  double getReferenceElevation() const { return _referenceElevation; }
  double getFlattening() const { return _flattening; }
  double getBottom() const { return _zb; }
  double getTop() const { return _zt; }
  double getUpperLimit() const { return _upperLimit; }
  double getAbsoluteBottom() const { return _zb + _referenceElevation + _flattening; }
  double getAbsoluteTop() const { return _zt + _referenceElevation + _flattening; }

 protected:
  double _referenceElevation = 0.0;
  double _flattening = 0.0;
  double _zb = 0.0;
  double _zt = 0.0;
  double _upperLimit = QX_UNDEF_REAL;
};

// A column of deposition units, bottom unit first. Invariant kept by the column
// operations: top - bottom = sum of unit thicknesses (a residual below one step aside).
class DepositionUnitCollection : public VCollection {
 public:
  explicit DepositionUnitCollection(double z = 0.0) : VCollection(z) {}

  const UnitVector& getUnits() const { return _units; }
  std::size_t size() const { return _units.size(); }

  // Reference offset, bottom, top (binary64), unit count (int32), then three bytes a unit.
  void writeBinary(std::ostream& os) const;
  // Reads the record into a scratch copy and takes it only when it is whole: a short
  // or malformed record (a negative count, more units than the stream holds, a NaN or
  // infinite elevation) answers false and leaves the collection as it was.
  bool readBinary(std::istream& is);
  // The same with the bytes the stream holds from here (remainingBytes), counted down,
  // so that a reader of many records asks the stream once; -1 when it cannot tell.
  bool readBinary(std::istream& is, std::streamoff& left);

  // Bytes of the record for u units.
  static constexpr std::size_t recordSize(std::size_t u) { return 28 + 3 * u; }

 protected:
  void writeRecord(ondal::RecordWriter& out) const;

  UnitVector _units;
};
