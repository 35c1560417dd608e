#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/facies/Facies.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Geometry.h"

class Tracer;
class iDomain;
class InDataFile;
struct LasWellLog;

// One described interval of a core: its facies family, its extent along the hole and
// vertically, where its bottom lies, and the attribute it was read from. The top is not
// kept: it is the bottom of the sample above (or the core's top for the first one).
class CoreSample {
 public:
  CoreSample() = default;
  CoreSample(std::uint8_t facies, double length, double height, double bottomElevation,
             const Point2D& bottomLocation, QX_int age, std::uint8_t grainClass,
             const std::string& name, double value, const std::string& rawAttribute);
  CoreSample(const CoreSample&) = default;
  CoreSample& operator=(const CoreSample&) = default;
  virtual ~CoreSample() = default;

  std::uint8_t getFacies() const { return _facies; }
  double getLength() const { return _length; }
  double getHeight() const { return _height; }
  double getBottomElevation() const { return _bottom_elevation; }
  const Point2D& getBottomLocation() const { return _bottom_location; }
  Point3D getBottomPoint() const { return Point3D(_bottom_location, _bottom_elevation); }
  QX_int getAge() const { return _age; }
  std::uint8_t getGrainClass() const { return _grain_class; }
  const std::string& getName() const { return _name; }
  double getValue() const { return _value; }
  const std::string& getRawAttribute() const { return _raw_attribute; }

  // The caller keeps the facies within 0..QX_LAST_SAMPLE_FACIES.
  void setFacies(std::uint8_t facies) { _facies = facies; }
  void setLength(double length) { _length = length; }
  void setHeight(double height) { _height = height; }
  void setBottomElevation(double z) { _bottom_elevation = z; }
  void setBottomLocation(const Point2D& p) { _bottom_location = p; }
  void setAge(QX_int age) { _age = age; }
  void setGrainClass(std::uint8_t gr) { _grain_class = gr; }
  void setName(const std::string& name) { _name = name; }
  void setValue(double value) { _value = value; }
  void setRawAttribute(const std::string& raw) { _raw_attribute = raw; }

 private:
  std::uint8_t _facies = 0;
  double _length = 0.01;
  double _height = 0.01;
  double _bottom_elevation = 0.0;
  Point2D _bottom_location;
  QX_int _age = 0;
  std::uint8_t _grain_class = 0;
  std::string _name;
  double _value = QX_UNDEF_REAL;
  std::string _raw_attribute;
};

// A column of described sediment: a well read from a file, the piece of a well inside
// one grid column, or a column of the simulated block. Samples run from top to bottom.
// Refusals answer false and keep their reason in the last-error text.
class Core {
 public:
  explicit Core(const std::string& name = "", Tracer* tracer = nullptr);
  Core(const Core&) = default;
  Core& operator=(const Core&) = default;
  virtual ~Core() = default;

  // ---- appending one sample after the last one (the core is unchanged on refusal)
  // The bottom is the point (x, y, z); the only append that may move the hole sideways.
  bool addSampleAtPoint(QX_int facies, double x, double y, double z, QX_int age,
                        std::uint8_t grainClass, const std::string& name = "",
                        double value = QX_UNDEF_REAL, const std::string& rawAttribute = "");
  // Bottom elevation and thickness given; the location is the previous bottom's.
  bool addSampleWithThickness(QX_int facies, double bottomElevation, double thickness, QX_int age,
                              std::uint8_t grainClass, const std::string& name = "",
                              double value = QX_UNDEF_REAL, const std::string& rawAttribute = "");
  // The thickness follows from the bottom of the sample above.
  bool addSample(QX_int facies, double bottomElevation, QX_int age, std::uint8_t grainClass,
                 const std::string& name = "", double value = QX_UNDEF_REAL,
                 const std::string& rawAttribute = "");

  // ---- samples
  int getNbSamples() const { return static_cast<int>(_samples.size()); }
  // Index within 0..getNbSamples()-1 (internal consistency error otherwise).
  const CoreSample& getSample(int i) const;
  CoreSample& getSample(int i);
  const std::vector<CoreSample>& getSamples() const { return _samples; }

  // ---- position
  double bottomElevation() const;
  double topElevation() const { return _top_elevation; }
  void setTopElevation(double z) { _top_elevation = z; }
  Point2D location() const { return Point2D(_x, _y); }
  void setLocation(const Point2D& p);
  Point3D topPoint() const { return Point3D(_x, _y, _top_elevation); }
  // "x y" in the default stream format, for display (pieces are matched to columns by node).
  std::string locationString() const;

  // ---- well files
  // The system's own keyword well format; a failed read keeps what it read so far.
  bool readKeywordWellFile(const std::string& path);
  // Replaces the file through a temporary one; the comment is the banner's second line.
  bool writeWellFile(const std::string& path, const std::string& comment);
  // Chooses the reader by the detected format; the trajectory serves LAS logs only.
  bool readWellFile(const std::string& fileName, const std::string& trajectoryFileName = "");

  // ---- LAS logs in measured depth and their trajectories (LasWell.cpp, WellTrajectory.cpp)
  // The whole import; the samples carry the log's value texts, the flag of standard
  // facies is cleared.
  bool importLasWell(const std::string& logPath, const std::string& trajectoryPath);
  bool readLasLog(const std::string& path, LasWellLog& log);
  // Resets the record's header, sets the file's separator to '.', reads and checks.
  bool readLasHeader(InDataFile& file, LasWellLog& log);
  // The value of the current data line: its word, or "UDF"/"Undefined" at the null value.
  bool readLasValue(const InDataFile& file, int column, char delimiter, double nullValue,
                    std::string& name, std::string& text);
  // Places the top, the location and one sample per further boundary of the log.
  bool readTrajectory(const std::string& path, const LasWellLog& log);
  // The station of the current line; without a z column (0) z is elevation - TVD.
  bool readTrajectoryPoint(const InDataFile& file, int xColumn, int yColumn, int zColumn,
                           int tvdColumn, double elevation, char delimiter, Point3D& point);

  // ---- identity and flags
  const std::string& getName() const { return _name; }
  Tracer* getTracer() const { return _tracer; }
  bool isVertical() const { return _vertical; }
  bool hasStandardFacies() const { return _standard_facies; }
  void setStandardFacies(bool standard) { _standard_facies = standard; }
  const std::string& getLastError() const { return _error; }

  // ---- whole-core operations
  // Removes every sample; both flags become true again.
  void clearSamples();
  // Re-sorts the samples top to bottom into one contiguous column without overlaps.
  // With a tracer a gap above 1e-6 m is refused; without one it is closed.
  bool checkConsistency();
  // Drops the undefined samples at the bottom, then at the top (the top follows).
  void trimUndefinedEnds();
  // Mode QX_GROUP_SAND or QX_GROUP_CHANNELIZED: the group becomes PB and every other
  // defined facies OB. Every mode renames the samples after their families.
  void binarizeFacies(int mode);

  // ---- splitting by grid columns (CoreSplit.cpp)
  // One core per grid column the path crosses, in the order the path first reaches
  // them; empty with the error text set when the well cannot be split.
  std::vector<Core> splitByColumns(const iDomain* domain);
  // Files a piece under its column, joining a second visit to the first; false when the
  // piece is dropped (with a warning through this core's tracer, when it has one).
  bool addPiece(Core piece, std::vector<Core>& result, const iDomain* domain, int pieceNumber);

  // ---- interval operations and run statistics (CoreIntervals.cpp); 1e30 = open limit
  void clipToInterval(double bottom, double top);
  void mergeSimilarSamples(int mode);
  void removeThinBreaks(double limit);
  double maxRunThickness(int mode) const;
  double minRunThickness(int mode) const;
  double nonSandThickness(double bottom, double top) const;

  // The debug text form: a header line, then one line per sample.
  std::string toString() const;

 private:
  // Sets the error text and answers false when the facies cannot go in a sample.
  bool acceptFacies(QX_int facies);
  Point3D previousBottom() const;

  std::string _name;
  Tracer* _tracer = nullptr;  // observed, never owned
  std::vector<CoreSample> _samples;
  double _x = 0.0;
  double _y = 0.0;
  double _top_elevation = 0.0;
  bool _vertical = true;
  bool _standard_facies = true;
  std::string _error;
};
