#include "kernel/grids/GridFormat.h"

#include <ostream>

#include "kernel/foundations/Numeric.h"
#include "interface/iTracer.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"
#include "kernel/foundations/StringUtils.h"

using ondal::LineReader;

GridFormat detectGridFormat(const std::string& path) {
  LineReader in(path);
  if (!in.isOpen()) return QX_GRID_UNKNOWN;
  std::string_view line;
  // Whole-file scans in this order: a file with both FSASCI and TGX_DIM lines is CPS-3.
  if (in.findKeyword("FSASCI", line)) return QX_GRID_CPS3;
  if (in.findKeyword("TGX_DIM", line)) return QX_GRID_TGX;
  if (in.findKeyword("SPECGRID", line)) return QX_GRID_GRDECL;
  in.rewind();
  int n = 0;
  if (!in.nextDataLine(line)) return QX_GRID_UNKNOWN;
  // The program writes an undefined node as its undefined text: a plain list may start with it.
  if (ondal::parseLeadingInt(line, n) || ondal::firstWord(line) == "NA") return QX_GRID_PLAIN;
  // GSLIB: a title, then the variable count alone.
  if (!in.nextDataLine(line)) return QX_GRID_UNKNOWN;
  const std::string_view first = ondal::firstWord(line);
  if (ondal::parseLeadingInt(first, n) && first.size() == line.size()) return QX_GRID_GSLIB;
  return QX_GRID_UNKNOWN;
}

std::string gridFormatName(GridFormat format) {
  switch (format) {
    case QX_GRID_TGX:
      return "TGX";
    case QX_GRID_GSLIB:
      return "GSLIB";
    case QX_GRID_CPS3:
      return "CPS-3";
    case QX_GRID_GRDECL:
      return "GRDECL";
    default:
      return "UNDEFINED";
  }
}

bool isValidAxisOrder(const std::string& t1, const std::string& t2, const std::string& t3) {
  ondal::AxisOrder scratch;
  return ondal::toAxisOrder(t1, t2, t3, scratch);
}

bool parseAxisOrder(const std::string& order, std::string& t1, std::string& t2, std::string& t3) {
  const std::string o = ondal::trim(order);
  const auto first = o.find(' ');
  if (first == std::string::npos) return false;
  t1 = ondal::trim(o.substr(0, first));
  const std::string rest = o.substr(first + 1);
  const auto second = rest.find(' ');
  if (second == std::string::npos) return false;
  t2 = ondal::trim(rest.substr(0, second));
  t3 = ondal::trim(rest.substr(second + 1));
  return isValidAxisOrder(t1, t2, t3);
}

bool isValidOrderString(const std::string& order) {
  std::string t1, t2, t3;
  return parseAxisOrder(order, t1, t2, t3);
}

namespace ondal {

bool toAxisOrder(const std::string& t1, const std::string& t2, const std::string& t3,
                 AxisOrder& out) {
  const std::string* tokens[3] = {&t1, &t2, &t3};
  AxisOrder order;
  bool seen[3] = {false, false, false};
  for (int m = 0; m < 3; ++m) {
    const std::string t = toUpper(*tokens[m]);
    if (t.size() != 2 || (t[0] != '+' && t[0] != '-')) return false;
    if (t[1] < 'X' || t[1] > 'Z') return false;
    const int axis = t[1] - 'X';
    if (seen[axis]) return false;
    seen[axis] = true;
    order.axis[m] = axis;
    order.ascending[m] = t[0] == '+';
  }
  out = order;
  return true;
}

}  // namespace ondal

// ---------------------------------------------------------------- GridReal dispatch

bool GridReal::readGrid(const std::string& path) {
  switch (detectGridFormat(path)) {
    case QX_GRID_TGX:
      return readTgx(path);
    case QX_GRID_GSLIB:
      return readGslib(path);
    case QX_GRID_CPS3:
      return readCps3(path);
    case QX_GRID_PLAIN:
      return readPlainValues(path);
    case QX_GRID_GRDECL:
      setLastError("GRDECL grid format is not supported while reading files!");
      return false;
    default:
      // The callers report an unreadable or unknown file in their own words.
      return false;
  }
}

bool GridReal::writeGrid(const std::string& path, iTracer* tracer, GridFormat format,
                         const std::string& order) const {
  switch (format) {
    case QX_GRID_TGX:
      return writeTgx(path, tracer, order);
    case QX_GRID_GSLIB:
      return writeGslib(path, tracer);
    case QX_GRID_CPS3:
      setLastError("Cannot export CPS3 file format yet!");
      return false;
    case QX_GRID_GRDECL:
      traceMessage(tracer, QX_LEVEL_ERROR, "Writing GRDECL not supported yet!");
      return false;
    default:
      return writePlainValues(path, tracer);
  }
}

bool GridReal::finishTextFile(OutDataFile& out, const std::string& path, iTracer* tracer,
                              const std::string& order) const {
  if (!writeValuesInOrder(out, tracer, order)) {
    if (out.fail()) setLastError("Cannot write grid file " + path);
    return false;
  }
  if (!out.commit()) {
    setLastError("Cannot write grid file " + path);
    return false;
  }
  return true;
}

namespace {

// A node as the text writers put it: the grid's undefined text for its undefined value.
void appendNode(std::string& text, const GridReal& grid, const int node[3]) {
  double v = QX_UNDEF_REAL;
  grid.getValue(node[0], node[1], node[2], v);
  if (v == grid.getUndefinedValue()) {
    text += grid.getUndefinedText();
  } else {
    ondal::appendDefault(text, v);
  }
}

}  // namespace

bool GridReal::writeValuesInOrder(std::ostream& os, iTracer* tracer,
                                  const std::string& order) const {
  std::string t1, t2, t3;
  ondal::AxisOrder axes;
  if (!parseAxisOrder(order, t1, t2, t3) || !ondal::toAxisOrder(t1, t2, t3, axes)) {
    setLastError("Order string is not valid!");
    return false;
  }
  const int counts[3] = {_nx, _ny, _nz};
  const int n1 = counts[axes.axis[0]];
  const int n2 = counts[axes.axis[1]];
  const int n3 = counts[axes.axis[2]];
  if (tracer) tracer->progress(-n3);

  // The whole list is built first: a stop asked through progress writes nothing.
  std::string text;
  text.reserve(_values.size() * (8 + 8 * _variables.size()));
  int node[3] = {0, 0, 0};
  for (int c3 = 0; c3 < n3; ++c3) {
    node[axes.axis[2]] = axes.ascending[2] ? c3 : n3 - 1 - c3;
    for (int c2 = 0; c2 < n2; ++c2) {
      node[axes.axis[1]] = axes.ascending[1] ? c2 : n2 - 1 - c2;
      for (int c1 = 0; c1 < n1; ++c1) {
        node[axes.axis[0]] = axes.ascending[0] ? c1 : n1 - 1 - c1;
        appendNode(text, *this, node);
        for (const GridReal* extra : _variables) {
          text += ' ';
          appendNode(text, *extra, node);
        }
        text += '\n';
      }
    }
    if (tracer && !tracer->progress(1)) return false;
  }
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  return !os.fail();
}
