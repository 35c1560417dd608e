#include <cstdint>
#include <sstream>
#include <string_view>

#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"

bool GridReal::writePlainValues(const std::string& path, iTracer* tracer,
                                GridValueStream* source) const {
  OutDataFile out(path, true);
  if (!out.is_open()) {
    setLastError("Cannot write grid file " + path);
    return false;
  }
  // "NA" whatever the grid's undefined text: a file without a header to declare it reads
  // back with the same nodes undefined.
  return finishTextFile(out, path, tracer, "+Y +X +Z", "NA", source);
}

bool GridReal::readPlainValues(const std::string& path) {
  ondal::LineReader in(path);
  if (!in.isOpen()) {
    setLastError("Cannot read grid file " + path);
    return false;
  }
  // No header: the first text that is not a number, a title or comment included, ends the list.
  ondal::RealStream values(in, _undefinedText);
  std::int64_t count = 0;
  bool more = true;
  for (int k = 0; k < _nz && more; ++k)
    for (int i = 0; i < _nx && more; ++i)
      for (int j = 0; j < _ny && more; ++j) {
        double value = QX_UNDEF_REAL;
        more = values.next(value) > 0;
        if (!more) break;
        storeRead(i, j, k, value);
        ++count;
      }
  const std::int64_t expected = static_cast<std::int64_t>(_nx) * _ny * _nz;
  if (count != expected) {
    std::ostringstream s;
    s << "Error while reading data from the input data ASCII file"
      << "(no CPS3, GSLIB or TGX format detected).\nWe read " << count << " values (" << expected
      << " expected).";
    setLastError(s.str());
    return false;
  }
  return true;
}
