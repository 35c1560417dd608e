/*
 * Saves and loads a deposition unit as three bytes, facies code, thickness count and age delta in
 * that order, and formats it as text.
 */
#include "kernel/facies/DepositionUnit.h"

#include <istream>
#include <ostream>
#include <sstream>

std::ostream& DepositionUnit::binary_output(std::ostream& os) const {
  os.put(static_cast<char>(_facies.getCode()));
  os.put(static_cast<char>(_thickness));
  os.put(static_cast<char>(_age_delta));
  return os;
}

bool DepositionUnit::binary_input(std::istream& is) {
  char bytes[3];
  is.get(bytes[0]);
  is.get(bytes[1]);
  is.get(bytes[2]);
  // Tested before any member is assigned, so a truncated stream leaves the unit unchanged.
  if (!is.good()) return false;
  _facies.setCode(static_cast<std::uint8_t>(bytes[0]));
  // Counts above 127 stay positive even where char is signed.
  _thickness = static_cast<std::uint8_t>(bytes[1]);
  _age_delta = static_cast<std::uint8_t>(bytes[2]);
  return true;
}

std::string DepositionUnit::toString() const {
  std::ostringstream os;
  os << _facies.getFamilyInfo()._abbreviation << " / " << thickness() << "m / "
     << static_cast<int>(_age_delta) << " it (delta)";
  return os.str();
}
