#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"

bool GridReal::readCps3(const std::string& path) {
  ondal::LineReader in(path);
  if (!in.isOpen()) {
    setLastError("Cannot read grid file " + path);
    return false;
  }
  // The first error ends the header: the grid is left as it was.
  auto fail = [this](const std::string& text) {
    setLastError("Invalid CPS3 file: " + text);
    return false;
  };
  std::vector<std::string> words;
  auto find = [&](std::string_view keyword) {
    std::string_view line;
    if (!in.findKeyword(keyword, line)) return false;
    words = ondal::splitWords(line);
    return true;
  };
  // Word n of the keyword line, counted from 1 (the keyword itself); assigned only when read.
  auto real = [&words](std::size_t n, double& value) {
    return n <= words.size() && ondal::parseLeadingReal(words[n - 1], value);
  };
  auto integer = [&words](std::size_t n, int& value) {
    return n <= words.size() && ondal::parseLeadingInt(words[n - 1], value);
  };

  if (!find("FSASCI")) return fail("could not find FSASCI keyword");
  int version = 0;
  if (!integer(5, version)) return fail("could not determine version (number after COMPUTED)");
  double nullValue = -1.0;
  if (!real(6, nullValue)) nullValue = -1.0;
  // Version 1 files list columns and give their counts and lags X first.
  const bool byColumn = version == 1;

  if (!find("FSATTR")) return fail("could not find FSATTR keyword");

  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  const bool haveLimits = find("FSLIMI");
  if (!haveLimits || !real(2, xmin) || !real(3, xmax) || !real(4, ymin) || !real(5, ymax) ||
      !(xmin < xmax) || !(ymin < ymax)) {
    std::ostringstream s;
    s << "could not find X & Y consistent limits:\n  XMIN = " << xmin << "\n  XMAX = " << xmax
      << "\n  YMIN = " << ymin << "\n  YMAX = " << ymax;
    return fail(s.str());
  }
  double limit8 = 0.0, limit9 = 0.0;
  const bool is3DFile = real(8, limit8) && real(9, limit9);
  double zmin = 0.0, zmax = 0.0, vmin = 0.0, vmax = 0.0;
  bool haveValueLimits = true;
  if (is3DFile) {
    if (!real(6, zmin) || !real(7, zmax) || !(zmin < zmax)) {
      std::ostringstream s;
      s << "could not find Z consistent limits:\n  ZMIN = " << zmin << "\n  ZMAX = " << zmax;
      return fail(s.str());
    }
    vmin = limit8;
    vmax = limit9;
  } else {
    haveValueLimits = real(6, vmin) && real(7, vmax);
  }
  // The value limits are only checked; a line without them is refused by name.
  if (!haveValueLimits || vmin > vmax) {
    std::ostringstream s;
    s << "could not find Value consistent limits:\n  VMIN = " << vmin << "\n  VMAX = " << vmax;
    return fail(s.str());
  }

  int nx = 0, ny = 0, nz = is3DFile ? 0 : 1;
  {
    int first = 0, second = 0;
    bool good =
        find("FSNROW") && integer(2, first) && integer(3, second) && (!is3DFile || integer(4, nz));
    nx = byColumn ? first : second;
    ny = byColumn ? second : first;
    good = good && ondal::acceptsFileNodes(nx, ny, nz, is3DFile,
                                           1 + static_cast<std::int64_t>(_variables.size()));
    if (!good) {
      std::ostringstream s;
      s << "The grid size is not correct:\n  NX = " << nx << "\n  NY = " << ny;
      if (is3DFile) s << "\n  NZ = " << nz;
      return fail(s.str());
    }
  }

  double dx = 0.0, dy = 0.0, dz = is3DFile ? 0.0 : QX_UNDEF_REAL;
  {
    double first = 0.0, second = 0.0;
    bool good = find("FSXINC") && real(2, first) && real(3, second) && (!is3DFile || real(4, dz));
    dx = byColumn ? first : second;
    dy = byColumn ? second : first;
    good = good && dx > 0 && dy > 0 && dz > 0;
    if (!good) {
      std::ostringstream s;
      s << "Bad grid lags:\n  LAGX = " << dx << "\n  LAGY = " << dy;
      if (is3DFile) s << "\n LAGZ = " << dz;
      return fail(s.str());
    }
  }

  if (!find("->MSMODL")) return fail("keyword 'MSMODL' not found!");

  const std::int64_t expected = static_cast<std::int64_t>(nx) * ny * nz;
  auto countError = [&fail, expected](std::int64_t count) {
    std::ostringstream s;
    s << "wrong number of values!\nWe read " << count << " values (" << expected << " expected).";
    return fail(s.str());
  };
  // The values follow the MSMODL line, from the top row down.
  ondal::RealStream values(in, std::string_view());
  auto nextValue = [&values, nullValue](double& value) {
    value = QX_UNDEF_REAL;
    if (values.next(value) <= 0) return false;
    if (value == nullValue) value = QX_UNDEF_REAL;
    return true;
  };
  // A file too short for its count is refused before the grid is allocated; its values are
  // only counted, for the message.
  if (in.tooShortFor(expected)) {
    std::int64_t count = 0;
    for (double value = 0.0; count < expected && nextValue(value);) ++count;
    return countError(count);
  }

  // A CPS-3 grid is axis-aligned with node (0, 0) at the lower limits. Location and
  // rotation first, so that the extra variables take them with the geometry.
  setLocation(xmin, ymin, zmin);
  setRotation(0.0);
  setGeometry3D(dx, dy, dz, nx, ny, nz, 0.0, 0.0, 0.0, QX_UNDEF_REAL);

  std::int64_t count = 0;
  bool more = true;
  auto next = [&](int i, int j, int k) {
    double value = QX_UNDEF_REAL;
    more = nextValue(value);
    if (!more) return;
    storeRead(i, j, k, value);
    ++count;
  };
  for (int k = 0; k < nz && more; ++k) {
    if (byColumn) {
      for (int i = 0; i < nx && more; ++i)
        for (int j = ny - 1; j >= 0 && more; --j) next(i, j, k);
    } else {
      for (int j = ny - 1; j >= 0 && more; --j)
        for (int i = 0; i < nx && more; ++i) next(i, j, k);
    }
  }
  if (count != expected) return countError(count);
  return true;
}
