#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "kernel/facies/Facies.h"
#include "kernel/facies/VCollection.h"
#include "kernel/foundations/Geometry.h"

class Core;
class GridParams;
class UserClassList;
class WellPoint;
class WellStat;
class iDomain;
class iParameters;
class iTracer;

// One brick of a conditioning well.
class WellUnit {
 public:
  WellUnit() = default;
  WellUnit(Facies facies, double thickness, QX_int age)
      : _facies(facies), _thickness(thickness), _age(age) {}

  Facies getFacies() const { return _facies; }
  double getThickness() const { return _thickness; }
  QX_int getAge() const { return _age; }
  void setFacies(Facies f) { _facies = f; }
  void setThickness(double th) { _thickness = th; }
  void setAge(QX_int age) { _age = age; }

  // "PB / 1.5m / 12 it"
  std::string toString() const;

  // The 13-byte snapshot record: facies byte, thickness (binary64), age (int32).
  bool write(std::ostream& os) const;
  // Whether the stream is still good afterwards.
  bool read(std::istream& is);

 private:
  Facies _facies;
  double _thickness = 0.0;
  QX_int _age = 0;  // iterations, 0 when unknown
};

// The bricks of a well from the bottom up, on a vertical column.
class WellUnitCollection : public VCollection {
 public:
  explicit WellUnitCollection(double z = 0.0) : VCollection(z) {}

  const std::vector<WellUnit>& getUnits() const { return _units; }
  std::size_t size() const { return _units.size(); }

  // In the domain's frame (position) and in the world (location).
  const Point2D& getPosition() const { return _position; }
  const Point2D& getLocation() const { return _location; }
  void setPosition(const Point2D& p) { _position = p; }
  void setLocation(const Point2D& p) { _location = p; }

  // The snapshot's unit block: reference offset, bottom, top, unit count, units.
  bool writeBinary(std::ostream& os) const;
  // Takes the block only when it is whole; a count of 0 or less reads as no unit.
  bool readBinary(std::istream& is);

 protected:
  Point2D _position;
  Point2D _location;
  std::vector<WellUnit> _units;
};

// What the simulator (and each channel again) tells every well about the channel.
struct WellConditioningSettings {
  double channelMaxDepth = 0.0;    // CHNL_MAX_DEPTH
  double channelWidth = 0.0;       // CHNL_WIDTH
  double leveeWidth = 0.0;         // AG_LV_WIDTH
  double flowCosine = 1.0;         // of the domain's flow direction
  double flowSine = 0.0;           //
  double closureLimit = -1.0;      // COND_WELL_CLOSURE, or -1 when the closure is off
  double influenceDistance = 0.0;  // conditioning migration factor times channel width

  // The simulator's record: the flow direction comes from the domain.
  static WellConditioningSettings fromParameters(const iParameters& p, double flowCosine,
                                                 double flowSine);
  // The channel's refresh: channel depth, widths and influence read again, the rest kept.
  void refreshFromParameters(const iParameters& p);
};

// A conditioning well, or one piece of a deviated well, honoured from the bottom up.
// The first piece owns the others. Elevations are relative to the well's column.
class Well : public WellUnitCollection {
 public:
  // The channel depth ratio: how deep below the deposits' top the active level may lag.
  static constexpr double CDR = 0.98;

  Well(iParameters* params, iTracer* tracer, Well* parent);
  Well(const Well&) = delete;
  Well& operator=(const Well&) = delete;
  ~Well();

  // The first piece of a new well with its other pieces, or null (with one error message
  // when the well is refused); in WellBuild.cpp. The caller owns the result; the domain is
  // the block, which gives both its grid queries and its grid geometry.
  template <class Domain>
  static Well* createFromCore(iParameters* params, iTracer* tracer, const std::string& name,
                              const Core* core, const UserClassList& classes,
                              const Domain* domain) {
    return createFromCore(params, tracer, name, core, classes, static_cast<const iDomain*>(domain),
                          static_cast<const GridParams*>(domain));
  }
  static Well* createFromCore(iParameters* params, iTracer* tracer, const std::string& name,
                              const Core* core, const UserClassList& classes, const iDomain* domain,
                              const GridParams* geometry);

  // ---- units and cores
  void setUnitsFromCore(const Core* core);
  // The well as samples from top to bottom, one per run of a family; false (core emptied)
  // when a sample cannot be appended.
  bool fillCore(Core* core) const;

  // ---- settings and offsets
  void setConditioningSettings(const WellConditioningSettings& settings);
  // Keeps the absolute elevations of the active level and the active brick.
  void setFlattening(double offset);
  // The other pieces of a deviated well, in the order of the split; owned by the first.
  const std::vector<std::unique_ptr<Well>>& getPieces() const { return _pieces; }
  void addPiece(std::unique_ptr<Well> piece) { _pieces.push_back(std::move(piece)); }
  void clearPieces() { _pieces.clear(); }

  // ---- conditioning state (WellConditioning.cpp)
  void init(const Point2D& location, const Point2D& position);
  // The facies conditioning sees for the brick at p; undefined past the last brick.
  Facies conditioningUnit(std::size_t p) const;
  // True when the well became or was completely honoured.
  bool nextBrick(Facies* out);
  // True when the lowest brick is active afterwards.
  bool previousBrick(Facies* out);
  // True when a brick walk stopped at an end of the well.
  bool moveActiveLevel(double z, Facies* out = nullptr);

  // Reports of the well's column. The column is read only for its units, from the top
  // down; a null column counts as one without units.
  void updateOnDeposit(Facies facies, double th, double zdep, double wd,
                       const DepositionUnitCollection* column);
  void updateOnErosion(double z, double wd, const DepositionUnitCollection* column);
  void updateOnBottomTrim(double z, double wd, double zbottom);

  // Brick classes by family: neutral (undefined), non-erodable, erodable.
  static bool isUndefined(Facies f) { return f.getFamily() == QX_FACIES_UDF; }
  static bool isNonErodable(Facies f);
  static bool isErodable(Facies f);

  // ---- state
  const std::string& getName() const { return _name; }
  void setName(const std::string& name) { _name = name; }
  double getDomainElevation() const { return _zdom; }
  double getActiveLevel() const { return _al; }
  double getActiveBrickBottom() const { return _botab; }
  double getActiveBrickTop() const { return _topab; }
  // Index of the active brick in the units; size() once completely honoured.
  std::size_t getActiveBrick() const { return _ab; }
  QX_int getActiveBrickNumber() const { return _iab; }
  bool isCompletelyHonored() const { return _ab >= _units.size(); }
  // The active brick's own facies, or the undefined facies once completely honoured.
  Facies activeFacies() const;
  const Point2D& getCell() const { return _cell; }
  void setCell(const Point2D& cell) { _cell = cell; }
  bool is_wet() const { return _wet; }
  void setWet(bool wet) { _wet = wet; }
  Well* getParent() const { return _parent; }
  WellPoint* getChannelPoint() const { return _channel_point; }
  const WellConditioningSettings& getSettings() const { return _settings; }
  iParameters* getParameters() const { return _params; }
  iTracer* getTracer() const { return _tracer; }

  // ---- statistics and report (WellStat.cpp)
  // Fills the record from this well against its column (read only for its bottom, top and
  // units) and adds the well's thicknesses to the total, which the caller completes.
  void computeWellStatistics(const DepositionUnitCollection& column, WellStat& stat,
                             WellStat& total) const;
  // Position, extent and state; detail 0 or less adds the active brick, 1 or more every unit.
  std::string describe(int detail) const;

  // ---- channel-point scores, requests and snapshots (WellScores.cpp, WellSnapshot.cpp;
  // the link to the point in WellLink.cpp)
  // 0 below lim1, 1 above lim2, linear between; with equal limits 1 from them on.
  static double ramp(double x, double lim1, double lim2);
  // Migration factor of a channel point at p (its elevation is p's): above 1 attracts.
  double channelPointScore(const Point3D& p) const;
  // Attraction (positive) or repulsion (negative) at the location, at the domain elevation;
  // the given flags say whether a local or regional avulsion is wanted and aggradation allowed.
  double conditioningScore(const Point3D& location, bool* local, bool* regional,
                           bool* aggradation) const;
  // Links the point (or none) and gives it its score and kind; each side unlinks the other.
  void setChannelPoint(WellPoint* p);
  // The flags at the well itself, for the well and its pieces.
  bool blocksAggradation() const;
  bool requestsLocalAvulsion() const;
  bool requestsRegionalAvulsion() const;
  // Whether an avulsion would take too much sand above the active level (reason 20).
  bool blocksAvulsion(int* reason) const;
  bool blocksAvulsionHere(int* reason) const;
  // Half-width at which a channel topped at z reaches the first non-erodable brick.
  double incisionHalfWidth(double lower, double z) const;
  // Height above z of the next non-erodable brick within half a channel depth, else 2 d.
  double nonErodableHeight(double lower, double z) const;
  // The well stream: piece count, then one record a piece; false when the stream failed.
  bool writeBinary(std::ostream& os) const;
  bool binary_output_well(std::ostream& os) const;
  // Reads a well stream; on failure the well keeps its state.
  bool readBinary(std::istream& is);
  // Reads one piece record; on failure the piece keeps its state.
  bool binary_input_well(std::istream& is);

 private:
  bool debugging() const;
  // Share of non-erodable deposits in the column between the active level and top,
  // neutral deposits left out.
  double nonErodableShare(const DepositionUnitCollection* column, double top) const;
  // The cases of a wet column, shared by a deposit and an erosion (`update` names which in the
  // trace): true when the water above the column's top settles the active level.
  bool settledByWater(const char* update, double wd, double base, const char* baseName);
  // Stops the update on an active brick of no class (the check throws).
  void unclassifiedActiveBrick(Facies u) const;

 protected:
  double _al = 0.0;
  std::size_t _ab = 0;
  QX_int _iab = 0;
  double _botab = 0.0;
  double _topab = 0.0;
  double _zdom = 0.0;
  std::string _name = "Unknown";
  Point2D _cell;
  std::vector<std::unique_ptr<Well>> _pieces;
  Well* _parent = nullptr;
  WellPoint* _channel_point = nullptr;
  Facies _undefined;
  Facies _splay;
  bool _wet = false;
  iParameters* _params = nullptr;
  iTracer* _tracer = nullptr;
  WellConditioningSettings _settings;
};
