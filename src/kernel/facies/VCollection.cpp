#include "kernel/facies/VCollection.h"

#include <cstdint>
#include <istream>
#include <ostream>

#include "kernel/foundations/BinaryIO.h"

void DepositionUnitCollection::writeBinary(std::ostream& os) const {
  ondal::writeLE(os, _referenceElevation);
  ondal::writeLE(os, _zb);
  ondal::writeLE(os, _zt);
  ondal::writeLE(os, static_cast<std::int32_t>(_units.size()));
  for (const DepositionUnit& u : _units) u.binary_output(os);
}

bool DepositionUnitCollection::readBinary(std::istream& is) {
  double reference = 0, bottom = 0, top = 0;
  std::int32_t count = 0;
  if (!ondal::readLE(is, reference) || !ondal::readLE(is, bottom) || !ondal::readLE(is, top) ||
      !ondal::readLE(is, count))
    return false;
  if (count < 0) {  // never written by the program
    is.setstate(std::ios_base::failbit);
    return false;
  }
  std::vector<DepositionUnit> units;
  if (count > 0) {
    // Trust no count: a seekable stream must hold the units it announces.
    const std::streamoff left = ondal::remainingBytes(is);
    if (left >= 0 && static_cast<std::int64_t>(count) * 3 > left) {
      is.setstate(std::ios_base::failbit);
      return false;
    }
    for (std::int32_t k = 0; k < count; ++k) {
      DepositionUnit u;
      if (!u.binary_input(is)) return false;
      units.push_back(u);
    }
  }
  _referenceElevation = reference;
  _zb = bottom;
  _zt = top;
  _units.swap(units);
  return true;
}
