/*
 * Holds scattered points as parallel columns: coordinates in three vectors and one further vector
 * per auxiliary variable, all indexed by point number. Points enter through addPoint, which
 * creates missing variables through ensureVariable; readFile goes through the same two methods
 * after parsing a keyword header and an "Ascii" section. writeFile puts out that same layout, and
 * the centerline class reuses it with its own title. Both file methods return false on failure and
 * leave the reason in _lastError.
 */
#include "kernel/grids/PointsSet.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/foundations/StringUtils.h"
#include "kernel/grids/GridText.h"

PointsSet::~PointsSet() = default;

void PointsSet::clear() {
  _x.clear();
  _y.clear();
  _z.clear();
  _v.clear();
  _names.clear();
  _is3D = false;
}

// An index out of range gives a point undefined in all three coordinates. In a 2D set the
// elevation comes back as 0.0, although the stored one is undefined.
Point3D PointsSet::getPoint(int index) const {
  if (index < 0 || index >= size()) return Point3D(QX_UNDEF_REAL, QX_UNDEF_REAL, QX_UNDEF_REAL);
  const std::size_t n = static_cast<std::size_t>(index);
  return Point3D(_x[n], _y[n], _is3D ? _z[n] : 0.0);
}

void PointsSet::addPoint(double x, double y, double z, const std::vector<double>& values) {
  // Variables first: a new one is padded for the points before this one only.
  if (!values.empty()) ensureVariable(static_cast<int>(values.size()) - 1);
  _x.push_back(x);
  _y.push_back(y);
  _z.push_back(z);
  // The switch goes one way: a single defined elevation makes the whole set 3D. Earlier points
  // stored without one then return the undefined value from getPoint instead of 0.0.
  if (z != QX_UNDEF_REAL) _is3D = true;
  for (std::size_t i = 0; i < values.size(); ++i) _v[i].push_back(values[i]);
}

// Adds variables until index exists; an existing or negative index changes nothing. With two
// points stored, a new column starts as two undefined values, so the value addPoint pushes next
// lands at position 2, beside its point.
void PointsSet::ensureVariable(int index) {
  const QX_int n_aux = static_cast<QX_int>(_names.size());
  QX_CHECK_MSG(n_aux == static_cast<QX_int>(_v.size()), "n_aux == (QX_int)_v.size()");
  while (index >= static_cast<int>(_v.size())) {
    _v.emplace_back(_x.size(), QX_UNDEF_REAL);
    // The column is already added here, so default names count from 1: V1, V2 and so on.
    _names.push_back("V" + std::to_string(_v.size()));
  }
}

std::string PointsSet::getVariableName(int variable) const {
  if (variable < 0 || variable >= getVariableCount()) return "";
  return _names[static_cast<std::size_t>(variable)];
}

// A column may be shorter than the point list, when addPoint was given fewer values than there are
// variables; points past its end read as undefined.
double PointsSet::getValue(int variable, int point) const {
  if (variable < 0 || variable >= getVariableCount() || point < 0) return QX_UNDEF_REAL;
  const std::vector<double>& values = _v[static_cast<std::size_t>(variable)];
  const std::size_t p = static_cast<std::size_t>(point);
  return p < values.size() ? values[p] : QX_UNDEF_REAL;
}

bool PointsSet::readFile(const std::string& path) {
  // The old content goes before the file is even opened, so a failed read never restores it. A
  // failure in the data section leaves the points read so far.
  clear();
  InDataFile in(path);
  auto fail = [this](const std::string& text) {
    _lastError = text;
    return false;
  };
  if (!in.is_open()) return fail("Unable to read points set from file " + path);

  std::string dimensions;
  if (!in.getString("N_DIMENSIONS", dimensions)) return fail("Error while parsing N_DIMENSIONS");
  const bool twoD = dimensions.find("2D") != std::string::npos;
  if (!twoD && dimensions.find("3D") == std::string::npos)
    return fail("Invalid value for N_DIMENSIONS: should be 2D or 3D");

  int points = 0;
  if (!in.getInt("N_POINTS", points)) return fail("Error while parsing N_POINTS");
  if (points < 1) return fail("Invalid value for N_POINTS: should be > 0 ");

  int variables = 0;
  if (!in.getInt("N_VARIABLES", variables)) {
    // A missing keyword means no auxiliary variables; one that is present but does not parse is an
    // error.
    if (in.hasKeyword("N_VARIABLES")) return fail("Error while parsing N_VARIABLES");
    variables = 0;
  }
  for (int k = 1; k <= variables; ++k) {
    const std::string key = "VAR" + std::to_string(k) + "_NAME";
    std::string name;
    if (!in.getString(key, name)) return fail("Error while parsing " + key);
    // No point is stored yet, so the new columns start empty and need no padding.
    ensureVariable(k - 1);
    _names[static_cast<std::size_t>(k - 1)] = name;
  }
  _is3D = !twoD;

  if (!in.findSection("Ascii"))
    return fail("Error when loading the points set: can't find 'Ascii' section");

  // Auxiliary values follow the coordinates: after z in a 3D set, after y in a 2D one,
  // as the writer puts them. The count announced reserves nothing; the file's end stops.
  const std::size_t coordinates = _is3D ? 3 : 2;
  // A 3D set with two variables needs 3 + 2 = 5 words a line: four are refused, and words past the
  // fifth are ignored.
  const std::size_t fields = coordinates + _v.size();
  std::vector<double> values(_v.size());
  std::string line;
  int read = 0;
  for (int p = 0; p < points && in.readLine(line); ++p) {
    const std::vector<std::string> words = ondal::splitWords(line);
    // The elevation starts undefined because a 2D line never fills it: 0.0 would count as defined
    // in addPoint and turn the set 3D.
    double xyz[3] = {0.0, 0.0, QX_UNDEF_REAL};
    bool good = words.size() >= fields;
    // Each number whole: "12abc" or "nan" is no coordinate.
    for (std::size_t f = 0; f < coordinates && good; ++f)
      good = ondal::parseDecimalReal(words[f], xyz[f]);
    for (std::size_t k = 0; k < values.size() && good; ++k)
      good = ondal::parseDecimalReal(words[coordinates + k], values[k]);
    if (!good) {
      std::ostringstream s;
      s << "Wrong line format for point#" << p << ":\n" << line;
      return fail(s.str());
    }
    // A 3D set read from a file stays 3D even where a point's elevation is undefined.
    addPoint(xyz[0], xyz[1], xyz[2], values);
    ++read;
  }
  if (read != points) return fail("Input points set file has not enough samples");
  return true;
}

bool PointsSet::writeFile(const std::string& path, const std::string& title) const {
  // Checked before the file is touched, so a refusal keeps the old file whole.
  std::size_t complete = _x.size();
  // Finds the shortest column, whose length is also the index of the first point lacking a value:
  // with 10 points and a column of 7, the message names point #7.
  for (const std::vector<double>& values : _v) complete = std::min(complete, values.size());
  if (complete < _x.size()) {
    std::ostringstream s;
    s << "Cannot write point #" << complete << " to file " << path;
    _lastError = s.str();
    return false;
  }

  OutDataFile out(path, true);
  if (!out.is_open()) {
    _lastError = "Cannot open PointsSet file " + path;
    return false;
  }
  out.writeRule();
  out.writeComment(title + " saved by Ondal");
  out.writeComment("");
  out.writeComment("Dimension of points set (2D or 3D)");
  out.writeString("N_DIMENSIONS", _is3D ? "3D" : "2D");
  out.writeComment("Number of points");
  out.writeInt("N_POINTS", size());
  out.writeComment("Auxiliary variables");
  out.writeInt("N_VARIABLES", getVariableCount());
  for (std::size_t k = 0; k < _names.size(); ++k)
    out.writeString("VAR" + std::to_string(k + 1) + "_NAME", _names[k]);
  out.writeRule();
  out.writeSection("Ascii");

  // Coordinates are positions, written to read back exactly; auxiliary values are
  // measures and keep six digits.
  std::string text;
  for (std::size_t p = 0; p < _x.size(); ++p) {
    text.clear();
    ondal::appendRoundTrip(text, _x[p]);
    text += ' ';
    ondal::appendRoundTrip(text, _y[p]);
    text += ' ';
    if (_is3D) {
      ondal::appendRoundTrip(text, _z[p]);
      text += ' ';
    }
    for (const std::vector<double>& values : _v) {
      ondal::appendDefault(text, values[p]);
      text += ' ';
    }
    text += '\n';
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  // Writes in the loop are not checked one by one; the result of the commit decides whether the
  // method succeeds.
  if (!out.commit()) {
    _lastError = "Cannot write PointsSet file " + path;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- Centerline

Centerline::~Centerline() = default;

bool Centerline::writeFile(const std::string& path) const {
  return PointsSet::writeFile(path, "Centerline");
}
