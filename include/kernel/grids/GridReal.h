#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "kernel/foundations/Check.h"
#include "kernel/foundations/Constants.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/GridGeometry.h"

class iTracer;
class OutDataFile;
namespace ondal {
class LineReader;
struct RealExtremes;
}  // namespace ondal

// A regular 2D or 3D grid of reals: node (i, j, k) at index i + nx * (j + ny * k).
// Every internal use of the value operations goes through the virtual call, so a
// specialisation that overrides one changes them all; only the file readers store the
// millions of nodes they read directly (storeRead), as setValue stores them.
namespace ondal {
struct AxisOrder;
}

// Values that a grid writes without holding them (a block export computes them as it goes):
// the writer asks for them in the order of its file, a run of nodes at a time.
class GridValueStream {
 public:
  virtual ~GridValueStream() = default;
  // Once, before the first values: the file's order.
  virtual void start(const ondal::AxisOrder& axes) = 0;
  // The next count nodes of the file: values[v][n] for the grid (v = 0), then each of its
  // extra variables in list order.
  virtual void next(std::size_t count, double* const* values) = 0;
};

class GridReal : public GridParams {
 public:
  GridReal();
  GridReal(double dx, double dy, int nx, int ny, double ox, double oy, double fillValue);
  explicit GridReal(const GridParams& geometry);
  // Name, undefined text and undefined value take their defaults; no extra variables.
  GridReal(const GridReal& other);
  // Takes name and undefined attributes too; the extra variables are dropped.
  GridReal& operator=(const GridReal& other);
  ~GridReal() override;

  void reset() override;
  void setGeometry(const GridParams& geometry) override;
  virtual void setGeometry3D(double dx, double dy, double dz, int nx, int ny, int nz, double ox,
                             double oy, double oz, double fillValue);
  virtual void setGeometry2D(double dx, double dy, int nx, int ny, double ox, double oy,
                             double fillValue);
  virtual bool checkValue(double& value, bool clamp) const;
  virtual void fill(double value);
  // Row i holds the nodes of X index i.
  virtual void setValues2D(const std::vector<std::vector<double>>& rows);
  // Element j + ny * (i + nx * k): Y fastest, then X, then Z.
  virtual void setValues(int size, const double* values);
  // Element k + nz * (j + ny * i): column by column.
  virtual void setValuesByColumn(int size, const double* values);
  virtual void addConstant(double constant);
  // Resamples a 2D source onto this grid's nodes by world position.
  virtual bool migrate(const GridReal& source, bool failOnUndefined, bool verbose, iTracer* tracer);
  virtual bool getValue(int i, int j, int k, double& value) const;
  virtual bool getColumn(int i, int j, std::vector<double>& column) const;
  virtual bool getValue(int i, int j, double& value) const;
  // All values in the order of setValues; the vector is sized by the grid, so no
  // caller's array can be overrun. False at the first failed read.
  virtual bool getValues(std::vector<double>& values) const;
  virtual bool setValue(int i, int j, int k, double value);
  // Every level of column (i, j).
  virtual bool setValue(int i, int j, double value);
  virtual bool writeGrid(const std::string& path, iTracer* tracer, GridFormat format,
                         const std::string& order) const;
  virtual bool readGrid(const std::string& path);
  // The same write with the values of the grid and its extra variables taken from the
  // source; the grids need hold none (see withoutValues).
  bool writeGrid(const std::string& path, iTracer* tracer, GridFormat format,
                 const std::string& order, GridValueStream& source) const;
  // A grid of that geometry holding no values, to be written from a GridValueStream.
  static GridReal withoutValues(const GridParams& geometry);

  // Shares the geometry check of isCompatible (no location, no 3D); not owned.
  bool addVariable(GridReal* grid);
  const std::vector<GridReal*>& getVariables() const { return _variables; }
  bool hasValues() const { return !_values.empty(); }
  // Mean of the defined values; the undefined value when there is none.
  double getMean() const;

  double getMinimum() const { return _minimum; }
  double getMaximum() const { return _maximum; }
  int getMinimumI() const { return _minI; }
  int getMinimumJ() const { return _minJ; }
  int getMaximumI() const { return _maxI; }
  int getMaximumJ() const { return _maxJ; }

  const std::string& getName() const { return _name; }
  void setName(const std::string& name) { _name = name; }
  const std::string& getUndefinedText() const { return _undefinedText; }
  void setUndefinedText(const std::string& text) { _undefinedText = text; }
  double getUndefinedValue() const { return _undefinedValue; }
  void setUndefinedValue(double value) { _undefinedValue = value; }
  const std::string& getLastError() const { return _lastError; }

  // The value writer shared by the text formats: one line per node in the given axis
  // order, built in memory and written in one piece, so a stop leaves nothing. Undefined
  // nodes are written as the given text, or without one as each grid's own.
  // With a source the values come from it and go to the stream in pieces of about a
  // megabyte: the caller's file is a temporary one, removed when the write stops.
  bool writeValuesInOrder(std::ostream& os, iTracer* tracer, const std::string& order,
                          const char* undefinedText = nullptr,
                          GridValueStream* source = nullptr) const;
  // The end of every text-format writer: the values in that order, then the file replaced;
  // false with the last error text when either failed (a stopped write keeps the old file).
  bool finishTextFile(OutDataFile& out, const std::string& path, iTracer* tracer,
                      const std::string& order, const char* undefinedText = nullptr,
                      GridValueStream* source = nullptr) const;

  bool readTgx(const std::string& path);
  bool writeTgx(const std::string& path, iTracer* tracer, const std::string& order,
                GridValueStream* source = nullptr) const;
  bool readGslib(const std::string& path);
  bool readCps3(const std::string& path);
  bool readPlainValues(const std::string& path);
  bool writeGslib(const std::string& path, iTracer* tracer,
                  GridValueStream* source = nullptr) const;
  bool writePlainValues(const std::string& path, iTracer* tracer,
                        GridValueStream* source = nullptr) const;

 protected:
  bool writeGrid(const std::string& path, iTracer* tracer, GridFormat format,
                 const std::string& order, GridValueStream* source) const;
  bool writeStreamedValues(std::ostream& os, iTracer* tracer, const ondal::AxisOrder& axes,
                           const char* undefinedText, GridValueStream& source) const;
  void clearMinMax();
  void setLastError(const std::string& text) const { _lastError = text; }
  // The storage index of a node already checked against the counts.
  std::size_t indexOf(int i, int j, int k) const;
  // Stores a checked value, moving the minimum and maximum outward.
  void store(int i, int j, int k, double value);
  // A value read from a file at a node inside the grid, clamped into the real bounds and
  // stored as setValue does it, without its index check, message and virtual calls.
  void storeRead(int i, int j, int k, double value) {
    if (value < QX_LOWEST_REAL) {
      value = QX_LOWEST_REAL;
    } else if (value > QX_UNDEF_REAL) {
      value = QX_UNDEF_REAL;
    }
    store(i, j, k, value);
  }
  // The same for count values a reader put straight into the storage from index first on,
  // in storage order: clamped, and the minimum and maximum moved outward in that order.
  void storeReadRun(std::size_t first, std::size_t count);
  // The extremes of values a reader stored from index first on, already clamped: the minimum
  // and maximum moved outward as storeReadRun moves them.
  void storeReadExtremes(std::size_t first, const ondal::RealExtremes& extremes);
  // readGslib on a reader already open at the file's start.
  bool readGslibFrom(ondal::LineReader& in);
  bool inside3D(int i, int j, int k) const {
    return i >= 0 && i < _nx && j >= 0 && j < _ny && k >= 0 && k < _nz;
  }
  bool inside2D(int i, int j) const { return i >= 0 && i < _nx && j >= 0 && j < _ny; }

  std::vector<double> _values;
  double _minimum = QX_UNDEF_REAL;
  double _maximum = QX_LOWEST_REAL;
  int _minI = QX_UNDEF_INT;
  int _minJ = QX_UNDEF_INT;
  int _maxI = QX_UNDEF_INT;
  int _maxJ = QX_UNDEF_INT;
  std::vector<GridReal*> _variables;  // observed, never owned
  std::string _name = "Var";
  std::string _undefinedText = "NA";
  double _undefinedValue = QX_UNDEF_REAL;
  // Getters and writers record their failures too, so the text is mutable.
  mutable std::string _lastError;
};

inline std::size_t GridReal::indexOf(int i, int j, int k) const {
  const std::size_t n =
      static_cast<std::size_t>(i) +
      static_cast<std::size_t>(_nx) * (static_cast<std::size_t>(j) +
                                       static_cast<std::size_t>(_ny) * static_cast<std::size_t>(k));
  // Counts changed behind the grid's back (through a GridParams reference) must not
  // turn into an access past the values.
  QX_CHECK(n < _values.size());
  return n;
}

inline void GridReal::store(int i, int j, int k, double value) {
  const std::size_t n = indexOf(i, j, k);
  if (value != QX_UNDEF_REAL) {
    if (value < _minimum) {
      _minimum = value;
      _minI = i;
      _minJ = j;
    }
    if (value > _maximum) {
      _maximum = value;
      _maxI = i;
      _maxJ = j;
    }
  }
  _values[n] = value;
}
