// The GSLIB, CPS-3 and plain value formats come with their own source file; until
// then the dispatch reaches these refusals.
#include "kernel/GridReal.h"

namespace {
const char* const kNotYet = " grid format is not available yet!";
}

bool GridReal::readGslib(const std::string& /*path*/) {
  setLastError(std::string("GSLIB") + kNotYet);
  return false;
}

bool GridReal::readCps3(const std::string& /*path*/) {
  setLastError(std::string("CPS-3") + kNotYet);
  return false;
}

bool GridReal::readPlainValues(const std::string& /*path*/) {
  setLastError(std::string("Plain value") + kNotYet);
  return false;
}

bool GridReal::writeGslib(const std::string& /*path*/, iTracer* /*tracer*/) const {
  setLastError(std::string("GSLIB") + kNotYet);
  return false;
}

bool GridReal::writePlainValues(const std::string& /*path*/, iTracer* /*tracer*/) const {
  setLastError(std::string("Plain value") + kNotYet);
  return false;
}
