#include "kernel/grids/GridFormat.h"

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>

#include "interface/iTracer.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/GridText.h"

using ondal::LineReader;

namespace {

// A file up to this size is held whole while readGrid detects its format and reads it.
constexpr std::uintmax_t kHeldFileBytes = std::uintmax_t{64} << 20;

// The reader's buffer for a file read once for both: the whole file and a byte, so that its
// end is found without a larger buffer; the default for a larger file or one of unknown size.
std::size_t heldFileChunk(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::size_t{1} << 20;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size >= kHeldFileBytes) return std::size_t{1} << 20;
  return static_cast<std::size_t>(size) + 1;
}

GridFormat detectFormat(LineReader& in) {
  if (!in.isOpen()) return QX_GRID_UNKNOWN;
  // One scan for the three keywords, highest rank first: a file with both FSASCI and
  // TGX_DIM lines is CPS-3.
  static constexpr std::string_view kKeywords[] = {"FSASCI", "TGX_DIM", "SPECGRID"};
  static constexpr GridFormat kFormats[] = {QX_GRID_CPS3, QX_GRID_TGX, QX_GRID_GRDECL};
  const int found = in.findFirstKeyword(kKeywords, std::size(kKeywords));
  if (found >= 0) return kFormats[found];
  std::string_view line;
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

}  // namespace

GridFormat detectGridFormat(const std::string& path) {
  LineReader in(path);
  return detectFormat(in);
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

// ---------------------------------------------------------------- GridReal dispatch

bool GridReal::readGrid(const std::string& path) {
  // A GSLIB file held whole is read from the detection's buffer, not a second time; the other
  // readers open the file themselves, so the held copy is let go first.
  auto in = std::make_unique<LineReader>(path, heldFileChunk(path));
  const GridFormat format = detectFormat(*in);
  if (format == QX_GRID_GSLIB) {
    in->rewind();
    return readGslibFrom(*in);
  }
  in.reset();
  switch (format) {
    case QX_GRID_TGX:
      return readTgx(path);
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
  return writeGrid(path, tracer, format, order, nullptr);
}

bool GridReal::writeGrid(const std::string& path, iTracer* tracer, GridFormat format,
                         const std::string& order, GridValueStream& source) const {
  return writeGrid(path, tracer, format, order, &source);
}

bool GridReal::writeGrid(const std::string& path, iTracer* tracer, GridFormat format,
                         const std::string& order, GridValueStream* source) const {
  switch (format) {
    case QX_GRID_TGX:
      return writeTgx(path, tracer, order, source);
    case QX_GRID_GSLIB:
      return writeGslib(path, tracer, source);
    case QX_GRID_CPS3:
      setLastError("Cannot export CPS3 file format yet!");
      return false;
    case QX_GRID_GRDECL:
      traceMessage(tracer, QX_LEVEL_ERROR, "Writing GRDECL not supported yet!");
      return false;
    default:
      return writePlainValues(path, tracer, source);
  }
}
