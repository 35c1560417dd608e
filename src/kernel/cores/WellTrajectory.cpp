/*
 * Places a well's top and samples in space by following a trajectory file against the boundaries
 * of an already read log. The column names are resolved first, from LAS headers or from a plain
 * first line, then a single pass over the stations interpolates a point for each boundary. The
 * first boundary sets the core's location and top elevation, and each later one adds a sample. A
 * failure returns false with the reason in _error, and nothing placed before it is undone here.
 */
#include <sstream>
#include <string>
#include <vector>

#include "kernel/cores/Core.h"
#include "kernel/cores/LasWell.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/foundations/StringUtils.h"

namespace {

// Measured depths closer than this are one station: no direction between them.
constexpr double QX_TRAJECTORY_MD_TOLERANCE = 1e-6;

// Names and at least as many columns a trajectory needs.
constexpr std::size_t QX_TRAJECTORY_MIN_COLUMNS = 4;

// Column (from 1) of the first name equal to the given one; 0 when there is none.
int columnOf(const std::vector<std::string>& names, const char* name) {
  // Names are compared exactly, case included. Since columns count from 1, the callers can use 0
  // to mean "absent".
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i) + 1;
  }
  return 0;
}

// A LAS trajectory must describe the same well as the log, with the same conventions.
bool headersAgree(const LasWellLog& log, const LasWellLog& trajectory) {
  if (trajectory._well_name != log._well_name) return false;
  if (trajectory._elevation != log._elevation) return false;
  if (trajectory._delimiter != log._delimiter) return false;
  if (trajectory._null_value != log._null_value) return false;
  // Coordinates are compared only when both headers give an X; a header without one does not count
  // as a disagreement.
  if (!isUndefined(trajectory._x) && !isUndefined(log._x)) {
    return trajectory._x == log._x && trajectory._y == log._y;
  }
  return true;
}

}  // namespace

// Exactly one vertical source is used: zColumn when it is positive, otherwise tvdColumn with the
// elevation it is measured from. The point is set only once all three values have been read, so a
// failure leaves it as it was.
bool Core::readTrajectoryPoint(const InDataFile& file, int xColumn, int yColumn, int zColumn,
                               int tvdColumn, double elevation, char delimiter, Point3D& point) {
  auto lineFail = [this, &file](const std::string& message) {
    _error = message + file.getFileName() + "\n" + file.getCurrentLine();
    return false;
  };
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  if (!file.getColumnReal(xColumn, x, delimiter))
    return lineFail("Error: Wrong X value in trajectory file ");
  if (!file.getColumnReal(yColumn, y, delimiter))
    return lineFail("Error: Wrong Y value in trajectory file ");
  if (zColumn > 0) {
    if (!file.getColumnReal(zColumn, z, delimiter))
      return lineFail("Error: Wrong Z value in trajectory file ");
  } else {
    double depth = 0.0;
    if (!file.getColumnReal(tvdColumn, depth, delimiter))
      return lineFail("Error: Wrong TVD or TVDRT value in trajectory file ");
    // Depth grows downwards while Z grows upwards: with an elevation of 120, a TVDRT of 100 gives
    // Z = 20.
    z = elevation - depth;
  }
  point.set(x, y, z);
  return true;
}

bool Core::readTrajectory(const std::string& path, const LasWellLog& log) {
  auto fail = [this, &path](const std::string& message) {
    _error = message + path;
    return false;
  };

  InDataFile file(path);
  if (!file.is_open()) return fail("Cannot read trajectory file ");
  auto lineFail = [this, &path, &file](const std::string& message) {
    _error = message + path + "\n" + file.getCurrentLine();
    return false;
  };

  // A LAS trajectory names its columns in its curve section, a plain one on its first line.
  std::vector<std::string> names;
  double elevation = 0.0;
  // A plain file has no header to give a delimiter, so 0 is what getColumnReal receives for it.
  char delimiter = 0;
  if (ondal::findLasSection(file, QX_LAS_WELL_SECTIONS)) {
    LasWellLog header;
    // Returned without going through fail(), so _error stays as readLasHeader leaves it.
    if (!readLasHeader(file, header)) return false;
    if (!headersAgree(log, header)) return fail("Error: LAS headers do not match in ");
    if (!ondal::findLasSection(file, QX_LAS_CURVE_SECTIONS))
      return fail("Error when parsing input file. Curve section was not found in file ");
    names = ondal::readLasCurveNames(file);
    elevation = header._elevation;
    delimiter = header._delimiter;
  } else {
    std::string line;
    if (!file.readLine(line)) return fail("Cannot read column headers in trajectory file ");
    // Upper case lets a plain "md" or "Md" match the exact comparison in columnOf.
    for (const std::string& word : ondal::splitWords(line)) names.push_back(ondal::toUpper(word));
  }

  if (names.size() < QX_TRAJECTORY_MIN_COLUMNS)
    return fail("Not enough columns in trajectory file ");
  const int mdColumn = columnOf(names, "MD");
  const int xColumn = columnOf(names, "X");
  const int yColumn = columnOf(names, "Y");
  if (mdColumn == 0 || xColumn == 0 || yColumn == 0)
    return fail("Missing required columns (MD, X, Y) in trajectory file ");
  int zColumn = 0;
  // The vertical columns are tried in the order TVDRT, TVD, Z, and the first one found is used
  // even if others are present.
  int tvdColumn = columnOf(names, "TVDRT");
  if (tvdColumn == 0) {
    // TVD is measured below elevation 0, not below the depth reference.
    tvdColumn = columnOf(names, "TVD");
    // With elevation 0 the shared formula in readTrajectoryPoint turns a TVD of 100 into Z = -100.
    // When Z is used instead, the elevation plays no part.
    elevation = 0.0;
    if (tvdColumn == 0) zColumn = columnOf(names, "Z");
    if (tvdColumn == 0 && zColumn == 0)
      return fail("Missing required column (TVD or TVDRT or Z) in trajectory file ");
  }

  // Both kinds of file need this section: the stations are read from the line after it.
  if (!ondal::findLasSection(file, QX_LAS_DATA_SECTIONS))
    return fail("Error when parsing input file. Ascii section was not found in file ");

  double currentMd = 0.0;
  Point3D current;
  if (!file.nextLine() || !file.getColumnReal(mdColumn, currentMd, delimiter))
    return lineFail("Error: Wrong first MD value in trajectory file ");
  // readTrajectoryPoint has already filled _error, with the line at fault, when it returns false.
  if (!readTrajectoryPoint(file, xColumn, yColumn, zColumn, tvdColumn, elevation, delimiter,
                           current))
    return false;
  if (currentMd > QX_TRAJECTORY_MD_TOLERANCE)
    return lineFail("Error: First MD should be null in trajectory file ");
  // The walk starts with an empty segment, both ends on the first station, so a boundary at that
  // depth needs no further line.
  double previousMd = currentMd;
  Point3D previous = current;
  bool topPlaced = false;

  // One forward pass: the boundaries increase, so each segment between two stations
  // serves every boundary that falls in it.
  for (std::size_t i = 0; i < log._boundaries.size(); ++i) {
    const double boundary = log._boundaries[i];
    // Stops at the first station at or below the boundary. Several boundaries in one segment read
    // no new line, and a long interval may skip over several stations.
    while (boundary > currentMd) {
      previousMd = currentMd;
      previous = current;
      // A boundary deeper than the last station is an error; the path is not extrapolated.
      if (!file.nextLine()) {
        _error = "Error: Not enough trajectory data in file " + path + "\n";
        return false;
      }
      if (!file.getColumnReal(mdColumn, currentMd, delimiter))
        return lineFail("Error: Wrong MD value in trajectory file ");
      if (!readTrajectoryPoint(file, xColumn, yColumn, zColumn, tvdColumn, elevation, delimiter,
                               current))
        return false;
      if (currentMd < previousMd) return lineFail("Error: Non increasing MD in trajectory file ");
      // Stations that nearly coincide are accepted above the top, but once the top is placed they
      // are refused.
      if (topPlaced && currentMd - previousMd < QX_TRAJECTORY_MD_TOLERANCE)
        return lineFail("Error: Consecutive MD too close in trajectory file ");
    }

    Point3D point = previous;
    if (boundary == currentMd) {
      point = current;
    } else if (currentMd - previousMd > QX_TRAJECTORY_MD_TOLERANCE) {
      // For stations at 100 and 110, a boundary at 104 gives t = 0.4, so the point lies 40% of the
      // way along the segment. The tolerance test before it keeps the divisor away from zero;
      // without a usable segment the point stays on the previous station.
      const double t = (boundary - previousMd) / (currentMd - previousMd);
      point += (current - previous) * t;
    }

    if (!topPlaced) {
      // The first boundary is the top: the value of the interval above it is not kept.
      setLocation(Point2D(point.get_abscissa(), point.get_ordinate()));
      setTopElevation(point.get_elevation());
      topPlaced = true;
      continue;
    }
    if (!addSampleAtPoint(QX_FACIES_UDF, point.get_abscissa(), point.get_ordinate(),
                          point.get_elevation(), 0, 0, log._names[i], QX_UNDEF_REAL,
                          log._texts[i])) {
      std::ostringstream s;
      // The text already in _error is copied into the stream before _error is replaced, which
      // keeps the inner reason at the end of the message.
      s << "Error: cannot add sample at " << boundary << " from trajectory file " << path << "\n"
        << file.getCurrentLine() << "\n"
        << _error;
      _error = s.str();
      return false;
    }
  }
  return true;
}
