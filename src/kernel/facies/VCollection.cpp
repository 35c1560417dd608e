#include "kernel/facies/VCollection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

#include "kernel/foundations/BinaryIO.h"

namespace {

// Units decoded from the stream this many at a time, through a buffer on the stack.
constexpr std::size_t kUnitChunk = 1024;

}  // namespace

void DepositionUnitCollection::writeBinary(std::ostream& os) const {
  ondal::RecordWriter out(os);
  writeRecord(out);
}

void DepositionUnitCollection::writeRecord(ondal::RecordWriter& out) const {
  out.put(_referenceElevation);
  out.put(_zb);
  out.put(_zt);
  out.put(static_cast<std::int32_t>(_units.size()));
  for (const DepositionUnit& u : _units) {
    out.put(u.facies().getCode());
    out.put(u.thickness_count());
    out.put(u.age_delta());
  }
}

bool DepositionUnitCollection::readBinary(std::istream& is) {
  std::streamoff left = ondal::remainingBytes(is);
  return readBinary(is, left);
}

bool DepositionUnitCollection::readBinary(std::istream& is, std::streamoff& left) {
  double reference = 0, bottom = 0, top = 0;
  std::int32_t count = 0;
  if (!ondal::readLE(is, reference) || !ondal::readLE(is, bottom) || !ondal::readLE(is, top) ||
      !ondal::readLE(is, count) || !ondal::takeBytes(left, 28))
    return false;
  // Negative counts are never written, and the stream must hold the units it announces.
  // Non-finite elevations would spread through every sum over the block.
  if (count < 0 || !ondal::takeBytes(left, 3 * static_cast<std::int64_t>(count)) ||
      !std::isfinite(reference) || !std::isfinite(bottom) || !std::isfinite(top)) {
    is.setstate(std::ios_base::failbit);
    return false;
  }
  UnitVector units;
  // Reserved only when the count was checked against the bytes present.
  if (left >= 0) units.reserve(static_cast<std::size_t>(count));
  unsigned char bytes[3 * kUnitChunk];
  std::size_t remaining = static_cast<std::size_t>(count);
  while (remaining > 0) {
    const std::size_t chunk = std::min(remaining, kUnitChunk);
    if (!is.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(3 * chunk)))
      return false;
    for (std::size_t k = 0; k < chunk; ++k) {
      Facies f;
      f.setCode(bytes[3 * k]);
      units.emplace_back(f, bytes[3 * k + 1], bytes[3 * k + 2]);
    }
    remaining -= chunk;
  }
  _referenceElevation = reference;
  _zb = bottom;
  _zt = top;
  _units.swap(units);
  return true;
}
