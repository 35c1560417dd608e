#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "interface/iDomain.h"
#include "kernel/block/ChannelTrack.h"
#include "kernel/block/DepositionSet.h"
#include "kernel/block/PathStatus.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/grids/Grid2D.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/IPos.h"

class Core;
class DistributionGenerator;
class GridReal;
class MassBalance;
class MeanderCalculator;
class SeedGenerator;
class Topo;
class Well;
class WellStat;
class iChannel;
class iTracer;

// The simulated block: nx by ny columns on a possibly rotated grid, with the flow frame
// that channel routing reads (regional slope, flow direction, the corners and lines of
// the domain extended by its margins) and the block-wide deposits. The services it works
// with are observed, never owned.
class Domain : public Grid2D<DepositionSet>, public iDomain {
 public:
  // Location (x, y) with the reference elevation as z; rotation in degrees.
  Domain(MeanderCalculator* calculator, SeedGenerator* seedGenerator, MassBalance* massBalance,
         Topo* flatteningSurface, double dx, double dy, int nx, int ny, const Point2D& location,
         double rotation, double referenceElevation, std::uint32_t initialAge,
         Facies initialFacies);
  Domain(const Domain&) = delete;
  Domain& operator=(const Domain&) = delete;
  ~Domain() override = default;

  // The eight neighbour offsets, in the order the route search weighs its candidates:
  // (-1,-1), (0,-1), (1,-1), (-1,0), (1,0), (-1,1), (0,1), (1,1).
  static const std::array<Vector2D, 8>& neighbourOffsets();

  // ---- flow frame (Domain.cpp)
  // Slope in m/m, direction in degrees in the user's frame; the margins are set first.
  void setRegionalSlope(double slope, double flowDirection);
  // Local points; a point on the line across the flow through a corner is neither.
  bool isUpstreamOfMargins(const Point2D& p) const;
  bool isDownstreamOfMargins(const Point2D& p) const;
  bool isUpstreamOfGrid(const Point2D& p) const;
  bool isDownstreamOfGrid(const Point2D& p) const;
  // Distance from Q1 to Q3.
  double getFlowLength() const;

  // ---- altered topography, block-wide deposits, tectonics, borders (DomainTopography.cpp)
  void computeAlteredTopography(double depthScale, DistributionGenerator& perturbation);
  // The altered topography of every column with the border extremes computed with it:
  // taken before a computation made only to be looked at, and put back after it.
  struct AlteredTopographyState {
    std::vector<double> altered;
    double minBorderWaterSurface = QX_UNDEF_REAL;
    double minBorderAlteredTopography = QX_UNDEF_REAL;
    double maxBorderWaterSurface = QX_LOWEST_REAL;
    double maxBorderAlteredTopography = QX_LOWEST_REAL;
  };
  AlteredTopographyState saveAlteredTopography() const;
  // A state taken from this block; one of another size is refused by a consistency check.
  void restoreAlteredTopography(const AlteredTopographyState& state);
  void depositDraping(double dt, double intensity, std::uint32_t age);
  void depositWetland(double dt, double fraction, double rate, double factor, std::uint32_t age);
  void depositLayer(double thickness, Facies facies, std::uint32_t age);
  // Every column moves by iterations times its cell's rate.
  void applyTectonics(std::uint32_t iterations);
  // m per iteration; 0 where no rate was set.
  double getTectonicRate(int i, int j) const;
  void setTectonicRate(int i, int j, double rate);
  void resetResidualThicknesses();
  void computeMinBorderElevations();
  void computeMaxBorderElevations();
  // Margins given as the largest int mean the block's own.
  double getExtrapolatedElevation(bool trueSurface, bool withWater, int i, int j, int marginX,
                                  int marginY, bool withoutSlope) const;
  double getExtrapolatedErodibility(int i, int j) const;
  double getMaxDryNeighbourElevation(int i, int j) const;

  // ---- flattening (DomainTopography.cpp)
  // Offsets every column by the flattening surface above its minimum. False, with an
  // error and no column changed, when the surface does not match the block node for
  // node or is undefined somewhere; a surface without values means no flattening.
  bool applyFlattening();

  // ---- steepest route search (DomainRoutes.cpp)
  static const char* getPathStatusText(PathStatus status);
  // The route from start cell (a, b) through its neighbour (c, d), downhill (uphill when
  // upstream) on the de-trended altered topography, until it passes the far margin. The
  // segment grid (or null) marks the channel the route may meet; locate reads its points.
  // One draw of uniform per step with two or more candidates. True for status 0 or -1.
  bool findSteepestPath(const ChannelSegmentGrid* pairs, ChannelPointLocator locate,
                        DistributionGenerator& uniform, int a, int b, int c, int d,
                        ChannelPoint*& hit, std::vector<PathCell>& route, PathStatus& status,
                        double tolerance, bool upstream) const;
  // The cells that may follow cur (reached from prev), in neighbour order, with weights
  // summing to 1; the count.
  int findRouteCandidates(const IPos& cur, double wCur, double aCur, const IPos& prev, bool leaving,
                          bool upstream, double tolerance, std::array<IPos, 8>& cells,
                          std::array<double, 8>& weights) const;
  bool hasPassedMargin(int i, int j, bool upstream) const;
  // The neighbour offset nearest to the angle (radians); (0, 0) with a fatal message for an
  // angle that gives no direction.
  Vector2D neighbourStepForAngle(double angle) const;
  void stepAlongFlow(int& i, int& j, bool reverse) const;

  // ---- wells and cores (DomainWells.cpp); cell indices of wells and cores count from 1
  // Attaches one piece to the column nearest its local position; false with an error when
  // that lies outside the block or the column already holds a well.
  bool attachWell(Well* well);
  // The well, then each of its pieces; a refused piece detaches the ones attached before.
  bool addWell(Well* well);
  // Clears the link of the well's column when it holds this well; warns otherwise.
  void detachWell(Well* well);
  void removeWell(Well* well);
  // One record per column holding a well, rows by j then i, appended to perWell; the
  // total made shares of its lengths. False with an error when no column holds a well.
  bool computeConditioningStatistics(WellStat& total, std::vector<WellStat>& perWell) const;
  // Column (i - 1, j - 1) as a core clipped to [bottom, top] (1e30 an open end).
  bool getCore(int i, int j, Core& core, double bottom, double top) const;
  // "Well_at_<i>-<j>" for i from max(1, imin) to min(nx, imax) outer and j likewise inner,
  // both limits included; all or nothing.
  bool getGridCores(std::vector<Core>& cores, int imin, int jmin, int imax, int jmax, double bottom,
                    double top) const;

  // ---- imported surfaces and maps (DomainSurfaces.cpp); each load does all or nothing
  // Each column's erodibility profile by nearest node through world coordinates, holes
  // filled from the neighbours, the level below, the level above, the map's mean.
  bool loadErodibilityMap(const GridReal& map);
  bool loadTectonicMap(const GridReal& map);
  // The surface on the block's nodes in relative elevations, flattening taken off.
  bool migrateSurface(const GridReal& surface, Topo& result) const;
  // Mode 1 erodes or fills the water surface to the surface, 2 only fills, 3 only erodes,
  // 4 removes the deposits below it.
  bool replaceTopography(const GridReal& surface, int mode, int age, QX_int family);
  // True for the modes 1 to 4; otherwise false with the refusal traced as an error.
  bool checkReplacementMode(int mode) const;
  bool loadUpperLimit(const GridReal& surface);
  // Percentage of the columns whose water surface is still below the upper limit; 1 when
  // some are but fewer than one in a hundred. The number of columns holding a defined
  // limit goes to defined when given.
  int getUpperLimitProgress(std::size_t* defined = nullptr) const;
  bool replaceFacies(QX_int family);

  // ---- maps built by the block and map getters (DomainMaps.cpp)
  // Erodibility from half to one and a half times the coefficient as the distance below
  // the upper limit grows; loaded as a 2D map.
  void setErodibilityFromUpperLimit(double coefficient);
  // Erodibility peaking on the channel's centerline, decaying over widths scaled by fx
  // along x and fy along y; false, the grid untouched, when either scale is not positive.
  bool getErodibilityMapFromCenterline(GridReal& grid, const iChannel& channel, double coefficient,
                                       double fx, double fy) const;
  bool getErodibilityMap(GridReal& grid) const;
  bool getTectonicMap(GridReal& grid) const;
  // Absolute upper limits, 1e30 where a column has none.
  bool getUpperLimit(GridReal& grid) const;
  // Absolute elevations at the age, 1e30 where a column held nothing then.
  bool getAgeHorizon(GridReal& grid, int age) const;
  // ---- services to the channel network (DomainChannel.cpp)
  // Every node the track crosses gets its centerline elevation without the regional slope,
  // rescaled to [0, scale]; the others hold -1. False with an error when the track has no
  // range of elevations.
  bool discretizeChannel(GridReal& grid, const ondal::ChannelTrack& track, double scale) const;
  // The columns the channel still covers with water and did not handle are dried and
  // filled with point bars up to their former water surface: of one class, or graded
  // from the channel's grain-size profiles.
  void fillPointBars(const ondal::ChannelTrack& track, std::uint32_t age);
  void fillPointBarsGraded(const ondal::ChannelTrack& track, std::uint32_t age);

  // ---- block queries and regular resampling (DomainQueries.cpp)
  // Lowest absolute bottom and highest absolute top, each only when asked for.
  void getVerticalExtent(double* lowestBottom, double* highestTop) const;
  // Levels z0, z0 + dz, ... z0 + (n - 1) dz; policy 0: z0 and n from the block's extent,
  // 1: n up to its highest top, 2: both given, 3: z0 from its lowest bottom. Sets upper to
  // the highest level and answers n - 1, or 0 with a warning when no level results.
  // Raises a consistency failure for dz <= 0, an empty extent or an n beyond an int.
  int computeVerticalDiscretization(double dz, double& z0, double& upper, int& n, int policy) const;

  // ---- export and volumes (DomainExport.cpp)
  // The most nodes a block export writes: one grid's values are counted in an int. The
  // batch refuses a larger export before its run with this same limit.
  static constexpr std::int64_t QX_EXPORT_MAX_NODES = INT_MAX;
  // Nodes a block export computes at a time (10 MB), the last index of the file's outermost
  // axis always whole: the export holds one piece, never the block's whole resampling.
  static constexpr std::size_t QX_EXPORT_PIECE_NODES = std::size_t(1) << 21;
  // A box (indices inclusive) as a regular 3D grid file of the selected variables, in
  // the order facies, grain size, age, sampled at the centres of the dz slices of
  // [zmin, zmax]; zmin and zmax of 1e30 are the block's extent, others are widened by the
  // flattening surface's range. False with an error message; the old file then stays.
  bool saveSimu(const std::string& path, GridFormat format, double dz, int imin, int imax, int jmin,
                int jmax, bool withFacies, bool withGrainSize, bool withAge, double zmin,
                double zmax, const std::string& order, const std::string& undefinedText) const;
  // Mean thickness per column of the deposits, or of one facies family, between two
  // absolute elevations (1e30: the block's extent), over the block or a box.
  double getFaciesVolume(Facies facies, double zmin, double zmax) const;
  double getDepositVolume(double zmin, double zmax) const;
  // The block's whole height at once, from one walk of the columns: its lowest bottom, and
  // the numbers getDepositVolume and getFaciesVolume give with both bounds 1e30, for the
  // families whose bits (1 << family) are set; the others stay 0.
  struct WholeVolumes {
    double minBottom = QX_UNDEF_REAL;
    double deposit = 0.0;
    std::array<double, 16> family{};
    // The family's share of the deposits, as getFaciesProportion gives it.
    double proportion(std::uint8_t f) const;
  };
  WholeVolumes getWholeVolumes(std::uint32_t families) const;
  // 0 with "Wrong indices!" when a corner of the box is not a node.
  double volume1D(Facies facies, int imin, int imax, int jmin, int jmax, double zmin,
                  double zmax) const;
  double volume1D(int imin, int imax, int jmin, int jmax, double zmin, double zmax) const;

  // ---- block file (DomainFile.cpp): nx * ny column records in storage order
  // The stream's state tells whether every record was written; a stop asked by the
  // progress callback sets its failbit, so that the caller keeps no truncated file. So
  // does a column whose record the reader would refuse (a real that is not finite, an
  // elevation no column holds), named through the tracer: no save leaves a block that
  // will not load.
  std::ostream& writeBinary(std::ostream& os) const;
  // Reads every record into a copy of the block and takes it only when the last one is
  // whole and no byte is left over, so the block is held twice while a read runs. A
  // failed or stopped read answers false, says where through the tracer, and leaves
  // every column as it was. The file restores the columns' contents, not the frame.
  // Unstaged, the records go straight into the columns, and a failed read leaves them
  // half read: only for a block that is discarded when the read fails.
  bool readBinary(std::istream& is, bool staged = true);

  // ---- iDomain
  double getRegionalSlope() const override { return _regionalSlope; }
  double getSlopeX() const override { return _slopeX; }
  double getSlopeY() const override { return _slopeY; }
  double getReferenceElevation() const override { return _location.get_elevation(); }
  double getRotation() const override { return GridParams::getRotation(); }
  double getFlowDirection() const override;
  double getErodibilityCoefficient() const override { return _maxErodibility; }
  std::uint32_t getMaxAge() const override;
  double getMaxTopography() const override;
  double getMinWaterSurface() const override;
  double getMinAbsoluteBottom() const override;
  double getMaxRelativeTopography() const override;
  double getMinRelativeWaterSurface() const override;
  double getMinRelativeBottom() const override;
  double getDx() const override { return GridParams::getDx(); }
  double getDy() const override { return GridParams::getDy(); }
  int getNx() const override { return GridParams::getNx(); }
  int getNy() const override { return GridParams::getNy(); }
  GridParams getGridParams() const override { return GridParams(*this); }
  double getMeanTopography(bool withWater) const override;
  double getFaciesProportion(QX_int family, double zmin, double zmax) const override;
  double getFaciesProportionInBox(QX_int family, int imin, int imax, int jmin, int jmax,
                                  double zmin, double zmax) const override;
  Point2D cellToWorld(int i, int j) const override { return GridParams::cellToWorld(i, j); }
  Point2D localToWorld(const Point2D& local) const override;
  Point2D worldToLocal(const Point2D& world) const override;
  Point2D cellToLocal(int i, int j) const override { return GridParams::cellToLocal(i, j); }
  Point2D localToGrid(const Point2D& local) const override;
  Point2D worldToGrid(const Point2D& world) const override;
  bool isInside(int i, int j) const override;
  std::vector<double> getAllThicknesses() const override;
  std::vector<std::uint8_t> getAllFacies() const override;
  std::vector<double> getAllGrainSizes() const override;
  std::vector<int> getAllGrainClasses() const override;
  std::vector<int> getAllAges() const override;
  bool getRegularPile(int i, int j, double dz, std::vector<std::uint8_t>& facies,
                      std::vector<int>* ages, std::vector<double>* grainSizes, const double* z0,
                      const int* n) const override;
  bool getRegular(int imin, int imax, int jmin, int jmax, double dz,
                  std::vector<std::uint8_t>& facies, std::vector<int>* ages,
                  std::vector<double>* grainSizes, const double* z0, const int* n) const override;
  std::vector<std::uint8_t> getRegularFacies(double dz, double z0, int n) const override;
  std::vector<double> getRegularOutput3(double dz, double z0, int n) const override;
  std::vector<int> getRegularOutput2(double dz, double z0, int n) const override;
  bool getTopography(GridReal& grid, bool withWater, int age) const override;
  // The whole block in the TGX format, undefined text "NA".
  bool saveSimu(const std::string& path, double dz, bool withFacies, bool withGrainSize,
                bool withAge, double zmin, double zmax, const std::string& order) const override;
  std::vector<WellStat> getConditioningStatistics() const override;
  bool writeConditioningStatistics(const std::string& path, const WellStat& total,
                                   const std::vector<WellStat>& perWell) const override;
  bool discretizeChannel(GridReal& grid, const iChannel* channel) const override;
  // The in-place conversions of the geometry stay reachable beside the interface's.
  using GridParams::localToGrid;
  using GridParams::worldToGrid;

  // ---- margins and fields
  QX_int getMarginX() const { return _marginX; }
  QX_int getMarginY() const { return _marginY; }
  void setMarginX(QX_int m) { _marginX = m; }
  void setMarginY(QX_int m) { _marginY = m; }
  void setMargins(QX_int mx, QX_int my) {
    _marginX = mx;
    _marginY = my;
  }
  double getCellDiagonal() const { return _cellDiagonal; }
  double getFlowCosine() const { return _flowCosine; }
  double getFlowSine() const { return _flowSine; }
  double getFlowAngle() const { return _flowAngle; }
  double getMaxErodibility() const { return _maxErodibility; }
  void setMaxErodibility(double e) { _maxErodibility = e; }
  double getMeanErodibility() const { return _meanErodibility; }
  void setMeanErodibility(double e) { _meanErodibility = e; }
  double getMinBorderWaterSurface() const { return _minBorderWaterSurface; }
  double getMinBorderAlteredTopography() const { return _minBorderAlteredTopography; }
  double getMaxBorderWaterSurface() const { return _maxBorderWaterSurface; }
  double getMaxBorderAlteredTopography() const { return _maxBorderAlteredTopography; }
  const std::array<double, 8>& getFlowDotProducts() const { return _flowDotProducts; }
  const Point2D& getUpstreamMarginCorner() const { return _upstreamMarginCorner; }
  const Point2D& getDownstreamMarginCorner() const { return _downstreamMarginCorner; }
  const Line2D& getUpstreamLine() const { return _upstreamLine; }
  const Line2D& getDownstreamLine() const { return _downstreamLine; }
  const Point2D& getUpstreamGridCorner() const { return _upstreamGridCorner; }
  const Point2D& getDownstreamGridCorner() const { return _downstreamGridCorner; }
  const Point2D& getQ1() const { return _q1; }
  const Point2D& getQ2() const { return _q2; }
  const Point2D& getQ3() const { return _q3; }
  const Point2D& getQ4() const { return _q4; }
  MeanderCalculator* getCalculator() const { return _calculator; }
  iTracer* getTracer() const { return _tracer; }
  SeedGenerator* getSeedGenerator() const { return _seedGenerator; }
  MassBalance* getMassBalance() const { return _massBalance; }
  Topo* getFlatteningSurface() const { return _flatteningSurface; }

 private:
  // Column reads without the grid's checks, for loops that stay inside.
  const DepositionSet& column(int i, int j) const {
    return _first_element[static_cast<std::size_t>(i) +
                          static_cast<std::size_t>(j) * static_cast<std::size_t>(_nx)];
  }
  // The discretization shared by the box and the pile: z0 and n when given, the policy
  // they make, the sample count.
  std::size_t discretize(double dz, const double* z0, const int* n, double& start) const;
  // Mean thickness per column of the box, of one family when given.
  double meanThickness(const Facies* family, int imin, int imax, int jmin, int jmax, double zmin,
                       double zmax) const;
  // The same with the box checked and every failure turned into its message and 0.
  double volumeInBox(const Facies* family, int imin, int imax, int jmin, int jmax, double zmin,
                     double zmax) const;
  // The route search's reads: water surface W, de-trended altered topography A, erodibility.
  double routeWater(int i, int j) const;
  double routeAltered(int i, int j) const;
  // Progress through the tracer; true without one.
  bool progress(int n) const;
  // Half and one and a half times the coefficient, not below 0; a value above the
  // calculator's maximum becomes the default table's bound.
  void erodibilityRange(double coefficient, double& low, double& high) const;
  // The grid on the block's geometry, node (i, j) given value(column (i, j)).
  template <class Value>
  void fillGrid(GridReal& grid, const Value& value) const;
  // The highest top of the dry columns in the 3 x 3 box around (i, j) clamped to the grid,
  // (i, j) excluded; false when none is dry.
  bool highestDryNeighbour(int i, int j, double& top) const;
  template <class Value>
  double extrapolate(const Value& value, int i, int j, int marginX, int marginY, bool clamp,
                     double low, double high) const;

  QX_int _marginX = QX_UNDEF_INT;
  QX_int _marginY = QX_UNDEF_INT;
  double _cellDiagonal = 0.0;
  double _regionalSlope = QX_UNDEF_REAL;
  double _flowCosine = QX_UNDEF_REAL;
  double _flowSine = QX_UNDEF_REAL;
  double _slopeX = QX_UNDEF_REAL;
  double _slopeY = QX_UNDEF_REAL;
  // The records into the columns given, checked to the last byte (DomainFile.cpp).
  bool readColumns(std::istream& is, DepositionSet* columns);

  double _maxErodibility = QX_UNDEF_REAL;
  double _meanErodibility = QX_UNDEF_REAL;
  double _flowAngle = QX_UNDEF_REAL;
  double _minBorderWaterSurface = QX_UNDEF_REAL;
  double _minBorderAlteredTopography = QX_UNDEF_REAL;
  double _maxBorderWaterSurface = QX_LOWEST_REAL;
  double _maxBorderAlteredTopography = QX_LOWEST_REAL;
  std::array<double, 8> _flowDotProducts{};
  Point2D _upstreamMarginCorner;
  Point2D _downstreamMarginCorner;
  Line2D _upstreamLine{Point2D(0.0, 0.0), Vector2D(1.0, 0.0)};
  Line2D _downstreamLine{Point2D(0.0, 0.0), Vector2D(1.0, 0.0)};
  Point2D _upstreamGridCorner;
  Point2D _downstreamGridCorner;
  Point2D _q1;
  Point2D _q2;
  Point2D _q3;
  Point2D _q4;
  MeanderCalculator* _calculator;  // not owned
  iTracer* _tracer;                // not owned: the calculator's
  SeedGenerator* _seedGenerator;   // not owned
  MassBalance* _massBalance;       // not owned
  Topo* _flatteningSurface;        // not owned; may hold no values
  // Per cell in storage order; empty until a rate is set, as in most runs: a rate in each of
  // the block's millions of columns would cost them 8 bytes each.
  std::vector<double> _tectonicRates;
  // Kept between the graded fills, so that a fill allocates nothing once they have grown.
  std::vector<double> _profileGrains;
  std::vector<double> _profileElevations;
};
