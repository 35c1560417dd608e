/*
 * Holds one double per node of a 2D or 3D grid in a single flat vector and tracks the least and
 * greatest values with their i and j. Positions in the vector run with i fastest, then j, then k,
 * while the lists taken and given by setValues and getValues run with j fastest. Single values
 * pass through setValue, which checks the indices and clamps; file readers may instead place whole
 * runs in the vector and have them clamped or their extremes merged afterwards. QX_UNDEF_REAL is
 * both the mark of an undefined node and the upper bound of the range. Geometry changes refill the
 * grid and are passed on to the attached grids, and failures leave a text through setLastError.
 */
#include "kernel/grids/GridReal.h"

#include <climits>
#include <cstdint>
#include <sstream>

#include "interface/iTracer.h"
#include "kernel/foundations/Check.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/grids/GridText.h"

namespace {

std::string indexesText2D(int i, int j, int nx, int ny) {
  std::ostringstream s;
  s << "Indexes [" << i << "," << j << "] out of range [" << nx << "," << ny << "]";
  return s.str();
}

std::string indexesText3D(int i, int j, int k, int nx, int ny, int nz) {
  std::ostringstream s;
  s << "Indexes [" << i << "," << j << "," << k << "] out of range [" << nx << "," << ny << ","
    << nz << "]";
  return s.str();
}

}  // namespace

GridReal::GridReal() = default;

GridReal::GridReal(double dx, double dy, int nx, int ny, double ox, double oy, double fillValue)
    : GridParams(dx, dy, nx, ny, ox, oy) {
  fill(fillValue);
}

GridReal::GridReal(const GridParams& geometry) : GridParams(geometry) {
  fill(QX_UNDEF_REAL);
}

// Calls the base class's setGeometry to bypass the fill: the node counts are set but _values stays
// empty, so it must be sized before a node is read or stored.
GridReal GridReal::withoutValues(const GridParams& geometry) {
  GridReal grid;
  grid.GridParams::setGeometry(geometry);
  return grid;
}

GridReal::GridReal(const GridReal& other)
    : GridParams(other),
      _values(other._values),
      _minimum(other._minimum),
      _maximum(other._maximum),
      _minI(other._minI),
      _minJ(other._minJ),
      _maxI(other._maxI),
      _maxJ(other._maxJ),
      _lastError(other._lastError) {}

GridReal& GridReal::operator=(const GridReal& other) {
  // Without this test a self-assignment would drop the grid's own attached grids below.
  if (this == &other) return *this;
  GridParams::operator=(other);
  _values = other._values;
  _minimum = other._minimum;
  _maximum = other._maximum;
  _minI = other._minI;
  _minJ = other._minJ;
  _maxI = other._maxI;
  _maxJ = other._maxJ;
  // The attached grids are not taken over from the other grid: a later geometry change here must
  // not resize grids attached there.
  _variables.clear();
  _name = other._name;
  _undefinedText = other._undefinedText;
  _undefinedValue = other._undefinedValue;
  _lastError = other._lastError;
  return *this;
}

GridReal::~GridReal() = default;

// The bounds start reversed, minimum at the top and maximum at the bottom, so the first defined
// value above QX_LOWEST_REAL replaces both.
void GridReal::clearMinMax() {
  _minimum = QX_UNDEF_REAL;
  _maximum = QX_LOWEST_REAL;
  _minI = _minJ = _maxI = _maxJ = QX_UNDEF_INT;
}

void GridReal::reset() {
  GridParams::reset();
  clearMinMax();
  _values.clear();
  _name = "Var";
  _undefinedText = "NA";
  _undefinedValue = QX_UNDEF_REAL;
  _lastError.clear();
  // The attached grids are emptied too, then only forgotten: the list holds plain pointers and
  // nothing here deletes them.
  for (GridReal* v : _variables) v->reset();
  _variables.clear();
}

// The call descends through the attached grids and the grids attached to those, so attachments
// must not form a cycle. Former values are lost in all of them.
void GridReal::setGeometry(const GridParams& geometry) {
  GridParams::setGeometry(geometry);
  clearMinMax();
  fill(QX_UNDEF_REAL);
  for (GridReal* v : _variables) v->setGeometry(geometry);
}

void GridReal::setGeometry3D(double dx, double dy, double dz, int nx, int ny, int nz, double ox,
                             double oy, double oz, double fillValue) {
  GridParams::setGeometry3D(dx, dy, dz, nx, ny, nz, ox, oy, oz);
  clearMinMax();
  fill(fillValue);
  for (GridReal* v : _variables) {
    // The geometry handed on is this grid's new one, set above. This call leaves the attached grid
    // undefined, and the fill after it brings in fillValue; fill does not descend, so grids
    // attached further down stay undefined.
    v->setGeometry(*this);
    v->fill(fillValue);
  }
}

void GridReal::setGeometry2D(double dx, double dy, int nx, int ny, double ox, double oy,
                             double fillValue) {
  GridParams::setGeometry2D(dx, dy, nx, ny, ox, oy);
  clearMinMax();
  fill(fillValue);
  for (GridReal* v : _variables) {
    v->setGeometry(*this);
    v->fill(fillValue);
  }
}

// With clamp the answer is always true and value may be changed in place; without it an
// out-of-range value is refused and left as it was. A value above the range is clamped to
// QX_UNDEF_REAL and so becomes undefined, not a large number.
bool GridReal::checkValue(double& value, bool clamp) const {
  if (value == QX_UNDEF_REAL) return true;
  if (value < QX_LOWEST_REAL) {
    if (!clamp) return false;
    value = QX_LOWEST_REAL;
    return true;
  }
  if (value > QX_UNDEF_REAL) {
    if (!clamp) return false;
    value = QX_UNDEF_REAL;
    return true;
  }
  return true;
}

// Merges extremes already found by the reader, whose positions count from the start of the run;
// first is the place of that run in _values. With nx = 10, ny = 5, first = 40 and leastAt = 17, n
// is 57, which gives i = 7 and j = 57 / 10 % 5 = 0. The layer is not kept. Strict comparisons keep
// the earlier node among equals when runs come in order.
void GridReal::storeReadExtremes(std::size_t first, const ondal::RealExtremes& extremes) {
  const std::size_t nx = static_cast<std::size_t>(_nx);
  const std::size_t ny = static_cast<std::size_t>(_ny);
  if (extremes.least < _minimum) {
    const std::size_t n = first + extremes.leastAt;
    _minimum = extremes.least;
    _minI = static_cast<int>(n % nx);
    _minJ = static_cast<int>(n / nx % ny);
  }
  if (extremes.greatest > _maximum) {
    const std::size_t n = first + extremes.greatestAt;
    _maximum = extremes.greatest;
    _maxI = static_cast<int>(n % nx);
    _maxJ = static_cast<int>(n / nx % ny);
  }
}

// Works on values already written to _values: clamps them where they lie and moves the extremes,
// with the same position arithmetic as storeReadExtremes.
void GridReal::storeReadRun(std::size_t first, std::size_t count) {
  // Compared by subtraction, since first + count could wrap around and pass.
  QX_CHECK(first <= _values.size() && count <= _values.size() - first);
  const std::size_t nx = static_cast<std::size_t>(_nx);
  const std::size_t ny = static_cast<std::size_t>(_ny);
  for (std::size_t n = first; n < first + count; ++n) {
    double value = _values[n];
    if (value < QX_LOWEST_REAL) {
      value = QX_LOWEST_REAL;
    } else if (value > QX_UNDEF_REAL) {
      value = QX_UNDEF_REAL;
    }
    _values[n] = value;
    // The undefined value is the top of the range, so counting it would make it the maximum of any
    // grid with a hole.
    if (value == QX_UNDEF_REAL) continue;
    // Node indices are ints: the counts' product is one.
    if (value < _minimum) {
      _minimum = value;
      _minI = static_cast<int>(n % nx);
      _minJ = static_cast<int>(n / nx % ny);
    }
    if (value > _maximum) {
      _maximum = value;
      _maxI = static_cast<int>(n % nx);
      _maxJ = static_cast<int>(n / nx % ny);
    }
  }
}

void GridReal::fill(double value) {
  std::int64_t total = 0;
  const bool counted = ondal::checkedProduct(_nx, _ny, INT_MAX, total) &&
                       ondal::checkedProduct(total, _nz, INT_MAX, total);
  // A total within INT_MAX also keeps the int product of the three counts in setValues from
  // overflowing.
  QX_CHECK(counted);
  _values.clear();
  _values.resize(static_cast<std::size_t>(total));
  for (int k = 0; k < _nz; ++k)
    for (int i = 0; i < _nx; ++i)
      for (int j = 0; j < _ny; ++j) setValue(i, j, k, value);
}

// The outer vector runs over i and the inner one over j. The first row sets ny for all, and the
// grid becomes a single layer.
void GridReal::setValues2D(const std::vector<std::vector<double>>& rows) {
  _values.clear();
  std::int64_t total = 0;
  if (rows.empty() || rows.front().empty() ||
      !ondal::checkedProduct(static_cast<std::int64_t>(rows.size()),
                             static_cast<std::int64_t>(rows.front().size()), INT_MAX, total)) {
    setLastError("Wrong 2D array size");
    return;
  }
  _nx = static_cast<int>(rows.size());
  _ny = static_cast<int>(rows.front().size());
  _nz = 1;
  _values.resize(static_cast<std::size_t>(total));
  // Attached grids follow the new counts before any value is copied, and lose their own values.
  for (GridReal* v : _variables) v->setGeometry(*this);
  for (int i = 0; i < _nx; ++i) {
    const std::vector<double>& row = rows[static_cast<std::size_t>(i)];
    // Rows before one of another length stay stored; the nodes from it on keep the zeros given by
    // resize. Only the last error tells the caller.
    if (row.size() != static_cast<std::size_t>(_ny)) {
      setLastError("Wrong 2D array size");
      return;
    }
    for (int j = 0; j < _ny; ++j) setValue(i, j, 0, row[static_cast<std::size_t>(j)]);
  }
}

// The list runs layer by layer with j fastest, unlike the vector. With nx = 2 and ny = 3,
// values[4] goes to i = 1, j = 1, which is position 1 + 2 * 1 = 3 in _values.
void GridReal::setValues(int size, const double* values) {
  QX_CHECK(size == _nx * _ny * _nz);
  _values.clear();
  _values.resize(static_cast<std::size_t>(size));
  std::size_t n = 0;
  for (int k = 0; k < _nz; ++k)
    for (int i = 0; i < _nx; ++i)
      for (int j = 0; j < _ny; ++j) setValue(i, j, k, values[n++]);
}

// Here k runs fastest, one vertical column after another. With ny = 3 and nz = 4, node (1, 2, 3)
// takes values[(1 * 3 + 2) * 4 + 3] = values[23].
void GridReal::setValuesByColumn(int size, const double* values) {
  QX_CHECK(size == _nx * _ny * _nz);
  _values.clear();
  _values.resize(static_cast<std::size_t>(size));
  std::size_t n = 0;
  for (int i = 0; i < _nx; ++i)
    for (int j = 0; j < _ny; ++j)
      for (int k = 0; k < _nz; ++k) setValue(i, j, k, values[n++]);
}

void GridReal::addConstant(double constant) {
  for (double& v : _values) v += constant;
}

bool GridReal::getValue(int i, int j, int k, double& value) const {
  value = QX_UNDEF_REAL;
  if (!inside3D(i, j, k)) {
    setLastError(indexesText3D(i, j, k, _nx, _ny, _nz));
    return false;
  }
  value = _values[indexOf(i, j, k)];
  return true;
}

bool GridReal::getColumn(int i, int j, std::vector<double>& column) const {
  column.clear();
  if (!inside2D(i, j)) {
    setLastError(indexesText2D(i, j, _nx, _ny));
    return false;
  }
  for (int k = 0; k < _nz; ++k) column.push_back(_values[indexOf(i, j, k)]);
  return true;
}

// Reads layer 0 only, whereas the setValue without k writes every layer.
bool GridReal::getValue(int i, int j, double& value) const {
  value = QX_UNDEF_REAL;
  if (!inside2D(i, j)) {
    setLastError(indexesText2D(i, j, _nx, _ny));
    return false;
  }
  value = _values[indexOf(i, j, 0)];
  return true;
}

// Gives the values in the order setValues takes them, so the list can be passed back to it.
bool GridReal::getValues(std::vector<double>& values) const {
  values.clear();
  values.reserve(_values.size());
  for (int k = 0; k < _nz; ++k)
    for (int i = 0; i < _nx; ++i)
      for (int j = 0; j < _ny; ++j) {
        double v = QX_UNDEF_REAL;
        if (!getValue(i, j, k, v)) return false;
        values.push_back(v);
      }
  return true;
}

bool GridReal::setValue(int i, int j, int k, double value) {
  if (!inside3D(i, j, k)) {
    setLastError(indexesText3D(i, j, k, _nx, _ny, _nz));
    return false;
  }
  // checkValue takes value by reference, so what is stored below is the clamped one.
  if (!checkValue(value, true)) {
    std::ostringstream s;
    s << "Value " << value << " at [" << i << "," << j << "," << k << "] out of range";
    setLastError(s.str());
    return false;
  }
  store(i, j, k, value);
  return true;
}

bool GridReal::setValue(int i, int j, double value) {
  if (!inside2D(i, j)) {
    setLastError(indexesText2D(i, j, _nx, _ny));
    return false;
  }
  if (!checkValue(value, true)) {
    std::ostringstream s;
    s << "Value " << value << " at [" << i << "," << j << "] out of range";
    setLastError(s.str());
    return false;
  }
  for (int k = 0; k < _nz; ++k) store(i, j, k, value);
  return true;
}

// The grid is attached, not owned: it must outlive its place in the list, because later geometry
// changes and resets go through the pointer.
bool GridReal::addVariable(GridReal* grid) {
  if (!grid || !grid->isCompatible(*this, false, false)) return false;
  _variables.push_back(grid);
  return true;
}

double GridReal::getMean() const {
  double sum = 0.0;
  std::int64_t count = 0;
  for (int k = 0; k < _nz; ++k)
    for (int i = 0; i < _nx; ++i)
      for (int j = 0; j < _ny; ++j) {
        double v = QX_UNDEF_REAL;
        if (getValue(i, j, k, v) && v != QX_UNDEF_REAL) {
          sum += v;
          ++count;
        }
      }
  // No defined node has no mean: the callers take the undefined value as such.
  return count > 0 ? sum / static_cast<double>(count) : QX_UNDEF_REAL;
}

// Each node's world position is rounded to a source node and that value is taken; if it is
// undefined or outside, a window around it is searched.
bool GridReal::migrate(const GridReal& source, bool failOnUndefined, bool verbose,
                       iTracer* tracer) {
  if (is3D() || source.is3D()) {
    setLastError("GridReal::migrate: This method is not available for 3D grids");
    return false;
  }
  // Resampled apart and stored only on success, so a failure changes nothing.
  std::vector<double> resampled;
  resampled.reserve(static_cast<std::size_t>(_nx) * static_cast<std::size_t>(_ny));
  const bool counting = verbose && tracer != nullptr;
  int uncovered = 0;
  // 64-bit counts and positions keep ii + 2 and jj + 2 from overflowing near the end of the int
  // range.
  const std::int64_t snx = source.getNx();
  const std::int64_t sny = source.getNy();
  for (int i = 0; i < _nx; ++i) {
    for (int j = 0; j < _ny; ++j) {
      Point2D g = cellToWorld(i, j);
      source.worldToGrid(g, true);
      // Whole numbers within the int range: worldToGrid rounds through an int.
      const std::int64_t ii = static_cast<std::int64_t>(g.get_abscissa());
      const std::int64_t jj = static_cast<std::int64_t>(g.get_ordinate());
      double v = QX_UNDEF_REAL;
      if (source.isInsideNodes(g)) {
        source.getValue(static_cast<int>(ii), static_cast<int>(jj), v);
      } else if (counting) {
        ++uncovered;
        // Ten uncovered nodes are named, the eleventh gives the dots, and later ones are silent.
        if (uncovered <= 10) {
          traceMessage(tracer, QX_LEVEL_WARNING,
                       "Domain at {" << Point2D(i, j).toString()
                                     << "} not fully covered by Imported Surface at {"
                                     << g.toString() << "}");
        } else if (uncovered == 11) {
          traceMessage(tracer, QX_LEVEL_WARNING, "...");
        }
      }
      // The first defined node of the 5 by 5 window in scan order, not the nearest.
      for (std::int64_t k = ii - 2; v == QX_UNDEF_REAL && k <= ii + 2; ++k) {
        // A node up to two steps outside still finds a value here: with snx = 10 and ii = 10,
        // columns 8 and 9 are tried, 8 first.
        if (k < 0 || k >= snx) continue;
        for (std::int64_t l = jj - 2; v == QX_UNDEF_REAL && l <= jj + 2; ++l) {
          if (l < 0 || l >= sny) continue;
          source.getValue(static_cast<int>(k), static_cast<int>(l), v);
        }
      }
      if (v == QX_UNDEF_REAL) {
        if (verbose) {
          traceMessage(
              tracer, QX_LEVEL_ERROR,
              "At location {" << Point2D(i, j).toString() << "} the grid value is not defined!");
        }
        // Nothing has been stored yet, so the grid keeps its former values.
        if (failOnUndefined) return false;
      }
      resampled.push_back(v);
    }
  }
  // The same i, then j order as the scan above pairs each result with its node. Nodes left without
  // a value are overwritten as undefined.
  std::size_t n = 0;
  for (int i = 0; i < _nx; ++i)
    for (int j = 0; j < _ny; ++j) setValue(i, j, resampled[n++]);
  return true;
}
