#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

#include "interface/iTracer.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridAxisOrder.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"

namespace {

constexpr const char* kInvalid = "Invalid TGX file: ";

}  // namespace

bool GridReal::readTgx(const std::string& path) {
  ondal::LineReader in(path);
  if (!in.isOpen()) {
    setLastError("Cannot read grid file " + path);
    return false;
  }
  std::vector<std::string> words;
  // The first error ends the header: the grid is left as it was.
  auto fail = [this](const std::string& text) {
    setLastError(kInvalid + text);
    return false;
  };
  auto find = [&](const std::string& keyword) {
    std::string_view line;
    if (!in.findKeyword(keyword, line)) return fail("could not find " + keyword + " keyword");
    words = ondal::splitWords(line);
    return true;
  };
  // Word n of the keyword line, counted from 1 (the keyword itself).
  auto word = [&words](std::size_t n) -> std::string_view {
    return n <= words.size() ? std::string_view(words[n - 1]) : std::string_view();
  };

  int dim = 0;
  if (!find("TGX_DIM")) return false;
  if (!ondal::parseLeadingInt(word(2), dim) || (dim != 2 && dim != 3))
    return fail("Wrong value for TGX_DIM (must be 2 or 3)");
  const bool is3DFile = dim == 3;
  const std::size_t axes = is3DFile ? 3 : 2;

  int version = 0;
  if (!find("TGX_VERSION")) return false;
  if (!ondal::parseLeadingInt(word(2), version) || version != 1)
    return fail("Wrong value for TGX_VERSION (must be 1)");

  double location[3] = {0.0, 0.0, 0.0};
  if (!find("TGX_LOCATION")) return false;
  for (std::size_t a = 0; a < axes; ++a)
    if (!ondal::parseLeadingReal(word(2 + a), location[a]))
      return fail("Wrong values for TGX_LOCATION");

  double rotation = 0.0;
  if (!find("TGX_ROTATION")) return false;
  if (!ondal::parseLeadingReal(word(2), rotation)) return fail("Wrong value for TGX_ROTATION");

  double origin[3] = {0.0, 0.0, 0.0};
  if (!find("TGX_ORIGIN")) return false;
  for (std::size_t a = 0; a < axes; ++a)
    if (!ondal::parseLeadingReal(word(2 + a), origin[a]))
      return fail("Wrong values for TGX_ORIGIN");

  int nodes[3] = {0, 0, 1};
  if (!find("TGX_NB_NODES")) return false;
  {
    // Every count that reads is kept for the message, then all are checked.
    bool good = true;
    for (std::size_t a = 0; a < axes && good; ++a)
      good = ondal::parseLeadingInt(word(2 + a), nodes[a]);
    good = good && ondal::acceptsFileNodes(nodes[0], nodes[1], nodes[2], is3DFile,
                                           1 + static_cast<std::int64_t>(_variables.size()));
    if (!good) {
      std::ostringstream s;
      s << "Wrong value for TGX_NB_NODES:\n  NX = " << nodes[0] << "\n  NY = " << nodes[1];
      if (is3DFile) s << "\n  NZ = " << nodes[2];
      return fail(s.str());
    }
  }

  double lags[3] = {0.0, 0.0, is3DFile ? 0.0 : QX_UNDEF_REAL};
  if (!find("TGX_LAGS")) return false;
  {
    bool good = true;
    for (std::size_t a = 0; a < axes && good; ++a)
      good = ondal::parseLeadingReal(word(2 + a), lags[a]);
    for (std::size_t a = 0; a < axes && good; ++a) good = lags[a] > 0;
    if (!good) {
      std::ostringstream s;
      s << "Wrong value for TGX_LAGS:\n  LAGX = " << lags[0] << "\n  LAGY = " << lags[1];
      if (is3DFile) s << "\n LAGZ = " << lags[2];
      return fail(s.str());
    }
  }

  if (!find("TGX_ORDER")) return false;
  if (words.size() < 4)
    return fail("Wrong values for TGX_ORDER (All three axis must be defined even for 2D grids)");
  ondal::AxisOrder order;
  if (!ondal::toAxisOrder(words[1], words[2], words[3], order))
    return fail("Wrong value for TGX_ORDER:\n  #1 = " + words[1] + "\n  #2 = " + words[2] +
                "\n  #3 = " + words[3]);

  int variables = 0;
  if (!find("TGX_NB_VARIABLES")) return false;
  if (!ondal::parseLeadingInt(word(2), variables) || variables < 1 || variables > 3)
    return fail("Wrong value for TGX_NB_VARIABLES");

  if (!find("TGX_VARIABLE_1")) return false;
  if (!find("TGX_UNDEFINED_1")) return false;
  if (words.size() < 2) return fail("Wrong value for TGX_UNDEFINED_1");
  const std::string undefinedText = words[1];
  // Only the first variable is read; the others must still be declared.
  for (int v = 2; v <= variables; ++v) {
    if (!find("TGX_VARIABLE_" + std::to_string(v))) return false;
    if (!find("TGX_UNDEFINED_" + std::to_string(v))) return false;
  }
  if (!find("TGX_VALUES")) return false;

  const std::int64_t expected = static_cast<std::int64_t>(nodes[0]) * nodes[1] * nodes[2];
  auto countError = [this, expected](std::int64_t count) {
    std::ostringstream s;
    s << kInvalid << "Wrong number of values!\nWe read " << count << " values (" << expected
      << " expected).";
    setLastError(s.str());
    return false;
  };
  // One raw line per node, right after the TGX_VALUES line; only the first word counts.
  // 1: a value, 0: the end of the file, -1: a wrong value (the error is set).
  auto nextValue = [&](double& value) {
    const int got = in.nextLineReal(value, undefinedText);
    if (got < 0) {
      std::ostringstream s;
      s << kInvalid << "Wrong value at line " << in.lineNumber();
      setLastError(s.str());
    }
    return got;
  };
  // A file too short for its count is refused before the grid is allocated; its values are
  // only counted, for the message.
  if (in.tooShortFor(expected)) {
    std::int64_t count = 0;
    for (double value = 0.0; count < expected; ++count) {
      const int got = nextValue(value);
      if (got < 0) return false;
      if (got == 0) break;
    }
    return countError(count);
  }

  // Location and rotation first, so that the extra variables take them with the geometry.
  setLocation(location[0], location[1], location[2]);
  setRotation(rotation);
  if (is3DFile) {
    setGeometry3D(lags[0], lags[1], lags[2], nodes[0], nodes[1], nodes[2], origin[0], origin[1],
                  origin[2], QX_UNDEF_REAL);
  } else {
    setGeometry2D(lags[0], lags[1], nodes[0], nodes[1], origin[0], origin[1], QX_UNDEF_REAL);
  }
  _undefinedText = undefinedText;
  _undefinedValue = QX_UNDEF_REAL;

  const int n1 = nodes[order.axis[0]];
  const int n2 = nodes[order.axis[1]];
  const int n3 = nodes[order.axis[2]];
  std::int64_t count = 0;
  int node[3] = {0, 0, 0};
  bool more = true;
  for (int c3 = 0; c3 < n3 && more; ++c3) {
    node[order.axis[2]] = order.ascending[2] ? c3 : n3 - 1 - c3;
    for (int c2 = 0; c2 < n2 && more; ++c2) {
      node[order.axis[1]] = order.ascending[1] ? c2 : n2 - 1 - c2;
      for (int c1 = 0; c1 < n1; ++c1) {
        double value = QX_UNDEF_REAL;
        const int got = nextValue(value);
        if (got < 0) return false;
        if (got == 0) {
          more = false;
          break;
        }
        node[order.axis[0]] = order.ascending[0] ? c1 : n1 - 1 - c1;
        storeRead(node[0], node[1], node[2], value);
        ++count;
      }
    }
  }
  if (count != expected) return countError(count);
  return true;
}

bool GridReal::writeTgx(const std::string& path, iTracer* tracer, const std::string& order,
                        GridValueStream* source) const {
  // The order is checked before the file is touched: a refused write keeps the old file.
  if (!isValidOrderString(order)) {
    setLastError("Order string is not valid!");
    return false;
  }
  const bool threeD = is3D();
  // A file the reader would refuse is not written: a one-column block export, say.
  if (!ondal::acceptsFileNodes(_nx, _ny, _nz, threeD,
                               1 + static_cast<std::int64_t>(_variables.size()))) {
    std::ostringstream s;
    s << "Cannot write grid file " << path << ": a TGX file holds " << QX_MIN_FILE_NODES << " to "
      << QX_MAX_FILE_NODES << " nodes along each axis (NX = " << _nx << ", NY = " << _ny;
    if (threeD) s << ", NZ = " << _nz;
    s << ")";
    setLastError(s.str());
    return false;
  }
  OutDataFile out(path, true);
  if (!out.is_open()) {
    setLastError("Cannot write grid file " + path);
    return false;
  }
  out << "TGX_DIM " << (threeD ? 3 : 2) << '\n';
  out << "TGX_VERSION " << 1 << '\n';
  // Geometry with as many digits as read back the same: projected coordinates have
  // seven before the decimal point. A value six digits hold is written as before.
  const auto real = [](double v) { return ondal::formatRoundTrip(v); };
  out << "TGX_LOCATION " << real(_location.get_abscissa()) << ' ' << real(_location.get_ordinate())
      << ' ' << real(_location.get_elevation()) << '\n';
  out << "TGX_ROTATION " << real(_rotation) << '\n';
  out << "TGX_ORIGIN " << real(_ox) << ' ' << real(_oy);
  if (threeD) out << ' ' << real(_oz);
  out << "\nTGX_NB_NODES " << _nx << ' ' << _ny;
  if (threeD) out << ' ' << _nz;
  out << "\nTGX_LAGS " << real(_dx) << ' ' << real(_dy);
  if (threeD) out << ' ' << real(_dz);
  out << "\nTGX_ORDER " << order << '\n';
  out << "TGX_NB_VARIABLES " << 1 + _variables.size() << '\n';
  out << "TGX_VARIABLE_1 " << _name << '\n';
  out << "TGX_UNDEFINED_1 " << _undefinedText << '\n';
  int number = 2;
  for (const GridReal* extra : _variables) {
    out << "TGX_VARIABLE_" << number << ' ' << extra->getName() << '\n';
    out << "TGX_UNDEFINED_" << number << ' ' << extra->getUndefinedText() << '\n';
    ++number;
  }
  out << "TGX_VALUES \n";
  return finishTextFile(out, path, tracer, order, nullptr, source);
}
