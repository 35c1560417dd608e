#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface/iChannel.h"
#include "kernel/block/ChannelTrack.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Constants.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/grids/Grid2D.h"
#include "kernel/grids/IPos.h"
#include "kernel/network/ChannelCell.h"
#include "kernel/network/ChannelPoint.h"

class Domain;
class GridReal;
class MassBalance;
class MeanderCalculator;
class Well;
class iTracer;

// One channel of the network: a doubly linked chain of centerline points from upstream
// (_first) to downstream (_last), with the hydraulic state of the channel as a whole, lazily
// computed shape measures, the extent and elevations its points have held and the wells
// that condition its migration.
//
// The channel owns its points: a point leaves the chain either handed to another owner by
// an edit below (a PointChain or a new channel, both unique owners) or deleted by erasePoint,
// the one place where a point of the chain is destroyed (so that its destructor, which
// unlinks its well, runs once). A chain that no channel holds is a PointChain.
class Channel : public iChannel, public ondal::DiscretizableChannel {
 public:
  // One entry of listElevations: a point's elevation and its distance to the reference.
  struct Elevation {
    double z;
    double distance;
    ChannelPoint* point;
  };

  // One point per position, in order, from at least two positions; the channel is unsized
  // (half-width 0) until rescale.
  Channel(MeanderCalculator* calculator, const std::vector<Point3D>& v);
  // The source's hydraulic state, caches, wells and section on a new extent and elevation
  // range, with copies of its points when copyPoints is set, otherwise with none.
  Channel(MeanderCalculator* calculator, const Channel& source, bool copyPoints);
  // The same state, adopting the chain.
  Channel(MeanderCalculator* calculator, const Channel& source, PointChain chain);
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  // Deletes the points; the wells are the simulator's.
  ~Channel() override;

  // ---- iChannel
  double getWidth() const override { return 2.0 * _halfWidth; }
  double getSlope() const override { return _slope; }
  double getMeanElevation() const override;
  double getMaxElevation() const override { return _maxElevation; }
  double getMinElevation() const override { return _minElevation; }
  double getVelocity() const override { return _velocity; }
  double getMeanVelocityPerturbation() const override;
  double getDepth() const override { return _hmean; }
  double getSinuosity(bool useDomainLength, const iDomain* domain) const override;
  double getMeanderSinuosity() const override;
  double getTortuosity(bool useDomainLength, const iDomain* domain) const override;
  double getWavelength() const override;
  double getAmplitude() const override;
  int getNbPoints() const override { return _nbPoints; }
  const ChannelPoint* getPoint(int idx) const override;

  // ---- migration (ChannelMigration.cpp)
  // Resampling, curvatures and the velocity perturbation of every point; the number of
  // points.
  virtual int computeVelocityPerturbation();
  // Mean depth and velocity for the measured meander sinuosity, then every point's flow.
  void updateHydraulics();
  // Signed curvature of every point from the points n places before and after it, the
  // window shrinking near the ends, which are extrapolated.
  void computeCurvatures(unsigned n);
  // The perturbation recurrence from upstream; the number of points.
  int propagateVelocityPerturbation();
  // One free step of the given duration (s).
  void migrate(const Domain& domain, double duration);
  // One step drawn by the conditioning wells: one well per bend, its score over the bend.
  void migrateConditional(const Domain& domain, double duration);
  void smoothElevations();
  // Every point along its normal by its perturbation times its bank's erodibility, its
  // well score and the duration; then the extent.
  void movePoints(const Domain& domain, double duration);
  // Each well to its nearest point when it lies on the side that point moves to.
  void linkWells(const Domain& domain);
  // The strict interior extrema of the perturbation, from upstream: (perturbation, point).
  void findVelocityPerturbationExtrema(std::vector<std::pair<double, ChannelPoint*>>& list) const;
  // When the maximum depth of the initial mean depth exceeds h, lowers every point by the
  // difference and erodes the columns under the channel down to its former bed, the water
  // standing up to the lowered axis.
  void deepen(Domain& domain, MassBalance& massBalance, double h);

  // Smallest and largest local mean depth of the points, as maximum depths.
  void getMaxDepthRange(double& min, double& max) const;

  // ---- chain editing (Channel.cpp)
  void clearPoints();
  // The channel must be empty; adopts the chain.
  void takePoints(PointChain chain);
  // Replaces the points by copies of the chain from point to its end.
  void copyPointsFrom(const ChannelPoint* point);
  // Links the chain after _last (before _first); an empty chain changes nothing.
  void appendPoints(PointChain chain);
  void prependPoints(PointChain chain);
  // Links other's chain after _last and leaves other empty.
  void appendChannel(Channel* other);
  // A new channel of the points from point to _last, this one keeping those before it; null
  // when point is _first, the whole chain staying here.
  std::unique_ptr<Channel> splitAt(ChannelPoint* point);
  // Deletes the points from `from` to `to` inclusive and joins their neighbours.
  void removeReach(ChannelPoint* from, ChannelPoint* to);
  // Slides or drops the end points onto the lines across the flow (c, s) through u and d;
  // true when a point was deleted.
  bool trimExtremities(const Point2D& u, const Point2D& d, double c, double s);

  // ---- access
  ChannelPoint* getPoint(int idx);
  ChannelPoint* getFirst() const { return _first; }
  ChannelPoint* getLast() const { return _last; }
  static ChannelPoint* nextPoint(const ChannelPoint* p) {
    return p == nullptr ? nullptr : p->getNext();
  }
  static ChannelPoint* previousPoint(const ChannelPoint* p) {
    return p == nullptr ? nullptr : p->getPrev();
  }
  // Points from `from` to `to` inclusive; with a null `to`, from `from` to its chain's end;
  // 0 when `to` is not met.
  static int countPoints(const ChannelPoint* from, const ChannelPoint* to);

  // ---- elevations and extent (ChannelMeasures.cpp)
  // Returns the new lowest elevation.
  double raise(double dz);
  // Raises the points inside the block's grid by n iterations of their column's rate.
  void applyTectonics(const Domain* dom, std::uint32_t n);
  // Lowest and highest y of the points, widened by the half-width.
  void getYRange(double& min, double& max) const;
  void updateElevationRange();
  void getExtent(Point2D& min, Point2D& max) const {
    min = _extentMin;
    max = _extentMax;
  }
  void listElevations(double reference, std::vector<Elevation>& list) const;

  // ---- measures (ChannelMeasures.cpp)
  // Length of the polyline through the inflection points and its number of segments.
  void computeInflectionStatistics(double& distance, int& count) const;
  bool isSinuosityIteration(int iteration) const;

  // ---- sizing (ChannelSizing.cpp)
  void rescale(double maxDepth, double width, double wavelength, double slope);
  void resetFlows();
  // Grows the extent to the points and empties the measure caches.
  void updateExtent();
  void Polynomial_4_section_calculate_coefficients();

  // ---- cross-section and positions (ChannelSection.cpp); hw the half-width, W = 2 hw
  // Depth of the parabolic section at offset x from the axis for the mean depth h (the
  // channel's mean depth when h is negative); 0 outside the width.
  double depthAt(double x, double h) const;
  // The position of p between a and b (successive points), measured between their normal
  // lines: 0 on a's, 1 on b's, never negative; callers clamp it where they interpolate.
  static double relativePosition(const Point2D& p, const ChannelPoint& a, const ChannelPoint& b);
  // Interpolated along the segment at p's clamped position.
  static double curvatureAt(const Point2D& p, const ChannelPoint& a, const ChannelPoint& b);
  // a's flow x (1 - t) + b's flow x t, written into out (in place) and returned.
  static Flow& flowAt(Flow& out, const Point2D& p, const ChannelPoint& a, const ChannelPoint& b);
  // 1 when p lies on the outer side of the bend, -1 on the inner side, 0 on the axis or in
  // a straight reach.
  static int bankSide(const Point2D& p, const ChannelPoint& a, const ChannelPoint& b);
  // Elevation of the bed under node (i, j) of grid, with the parabolic depth there in depth:
  // the interpolated centerline elevation where the node lies outside the channel.
  double bedElevationAt(const GridParams& grid, int i, int j, const ChannelPoint& a,
                        const ChannelPoint& b, double& depth) const;
  Point2D leftBankPoint(const ChannelPoint& p) const;
  Point2D rightBankPoint(const ChannelPoint& p) const;

  // ---- cells (ChannelRaster.cpp)
  // Appends the nodes of grid inside the band between a and b (the quadrilateral of their
  // bank points), in scan order; a band outside the grid appends nothing.
  void segmentCells(const ChannelPoint& a, const ChannelPoint& b, const GridParams& grid,
                    std::vector<IPos>& cells) const;
  // Rebuilds cells, segment after segment from upstream: positions and centerline
  // elevations only (bottom, curvature and side 0, empty flows), or every member. The list's
  // cells are rewritten in place, so that a list already grown to its size allocates nothing.
  void rasterize(const GridParams& grid, std::vector<ChannelCell>& cells) const;
  void rasterizeWithFlow(const GridParams& grid, std::vector<ChannelCell>& cells) const;
  // Writes into every node a segment covers the segment's two points; a later segment
  // overwrites an earlier one.
  void markSegments(Grid2D<ChannelPoint*>& grid) const;

  // ---- point-bar grain-size profiles (ChannelGrainSize.cpp)
  // Each appends grain sizes (0.0625 to 1) and their elevations above the channel bottom,
  // from a to b, to the two vectors. The first two write their statistics lines when the
  // tracer's grain-size statistics are on.
  void computeGrainSizeProfile(const Flow& flow, double curvature, int side, double a, double b,
                               double fraction, std::vector<double>& grains,
                               std::vector<double>& elevations) const;
  void computeOptimGrainSizeProfile(const Flow& flow, double curvature, int side, double a,
                                    double b, double flowTop, std::vector<double>& grains,
                                    std::vector<double>& elevations) const;
  // Ten samples from a + (b - a) / 10 to b, from the flow's velocity perturbation.
  void computeProxyGrainSizeProfile(const Flow& flow, double a, double b,
                                    std::vector<double>& grains,
                                    std::vector<double>& elevations) const;

  // The profile of a point-bar deposit from a to b above the bottom, chosen by the options:
  // proxy, then optimized (flowTop the flow's top above the bottom), then the default one
  // after recomputing the flow's concentrations for the side.
  void computePointBarProfile(Flow& flow, double curvature, int side, double a, double b,
                              double flowTop, const ondal::PointBarProfileOptions& options,
                              std::vector<double>& grains, std::vector<double>& elevations) const;

  // ---- deposits along the channel (ChannelDeposits.cpp)
  // A reach (from, to) is walked segment by segment from the one that ends after `from`,
  // leaving out the segment that ends at `to` unless `to` directly follows `from`. x is the
  // decay coefficient of the fill; a negative one only dries the reach.
  // Fills the whole channel as abandoned and deletes its points.
  void fillAbandoned(Domain& domain, MassBalance& mb, std::uint32_t age, int plugSide, double x);
  // Fills (from, _last) with its sand upstream, then removes that reach.
  void fillDownstreamReach(ChannelPoint* from, Domain& domain, MassBalance& mb, std::uint32_t age,
                           double x);
  // Fills a cut-off loop (from, to) with sand plugs at both ends, then removes the points
  // strictly between from and to, which are joined.
  void fillCutoffReach(ChannelPoint* from, ChannelPoint* to, Domain& domain, MassBalance& mb,
                       std::uint32_t age, double x);
  void dryReach(Domain& domain, const ChannelPoint* from, const ChannelPoint* to) const;
  // Sand fraction exp(-k s), s the distance from the reach's upstream end.
  void fillReachDecaying(Domain& domain, MassBalance& mb, const ChannelPoint* from,
                         const ChannelPoint* to, std::uint32_t age, double k) const;
  // Sand plug toward the downstream end (side 1), the upstream end (-1), or none (mud only).
  void fillReachPlugs(Domain& domain, MassBalance& mb, const ChannelPoint* from,
                      const ChannelPoint* to, std::uint32_t age, int side) const;
  // The section of segment (a, b) dried and filled: a fraction w of the depth with sand,
  // the rest with mud.
  void fillSegment(Domain& domain, MassBalance& mb, const ChannelPoint& a, const ChannelPoint& b,
                   double w, std::uint32_t age) const;
  // Floor deposits over every segment: the lag after an incision, the point bars after a
  // migration step; each column below the bed is filled once per network step.
  void depositLag(Domain& domain, MassBalance& mb, std::uint32_t age) const;
  void depositPointBars(Domain& domain, MassBalance& mb, std::uint32_t age, bool erode) const;
  void depositFloor(Domain& domain, MassBalance& mb, const ChannelPoint& a, const ChannelPoint& b,
                    std::uint32_t age, Facies facies, bool erode, double t) const;
  void depositFloorGraded(Domain& domain, MassBalance& mb, const ChannelPoint& a,
                          const ChannelPoint& b, std::uint32_t age, Facies facies,
                          bool erode) const;
  // Raises the channel's cells by at most t of hemipelagic mud, water staying above.
  void aggradeChannel(Domain& domain, MassBalance& mb, std::uint32_t age, double t) const;

  // ---- the block's discretization (ChannelDeposits.cpp)
  bool discretizeOn(const Domain& domain, GridReal& grid, double scale) const override;

  // ---- outputs for the 3D view (ChannelSection.cpp); each empties its output first
  // Per point: left bank x, y, then right bank x, y.
  void getBankPoints(std::vector<double>& out) const;
  // Per point, n samples from the right bank to the left one: x, y, (z - depth) x f.
  // Fewer than 2 samples are refused: false, an empty output and the error traced.
  bool getBedPoints(int n, std::vector<double>& out, double f) const;
  // n samples from s0 to s1: x, y, then the water surface and the bed under the nearest
  // centerline position, both times f. Fewer than 2 samples are refused as above.
  bool getBedProfile(const Point2D& s0, const Point2D& s1, int n, std::vector<double>& out,
                     double f) const;
  // The velocity perturbation of every point.
  void getVelocityPerturbations(std::vector<double>& out) const;

  // ---- resampling (ChannelResample.cpp)
  // Restores a spacing of 0.5 to 1.5 half-widths and recomputes distances, abscissas and
  // normals; the chain must hold at least three points before and after.
  void resample();
  // Brings the spacing after c within the limits; n and ds become the point after c and its
  // distance. The fractions are read on the first insertion when empty.
  void adjustNextPoint(std::vector<double>& fractions, ChannelPoint* c, ChannelPoint*& n,
                       double& ds);

  // ---- wells (ChannelWells.cpp)
  void addWell(Well* well);
  void removeWell(const Well* well);
  void updateWellSettings();
  const std::vector<Well*>& getWells() const { return _wells; }

  // ---- diagnostics (ChannelTrace.cpp)
  // Empty when every spacing lies within 0.5 and 1.5 half-widths.
  void checkCenterline(std::string& text) const;

  // ---- saved state (ChannelState.cpp)
  // The whole channel, its points with their flows and the measures it keeps, so that a
  // saved simulation goes on exactly; the wells are linked again by the simulator.
  void writeState(ondal::StateWriter& out) const;
  // The channel written by writeState, or null with the reason when the text is refused.
  static std::unique_ptr<Channel> readState(MeanderCalculator* calculator, ondal::StateReader& in,
                                            std::string& error);
  void trace(std::string& text, const std::string& title, bool allPoints) const;

  // ---- state
  double getHalfWidth() const { return _halfWidth; }
  double getWavelengthParameter() const { return _wavelength; }
  double getFrictionCoefficient() const { return _frictionCoef; }
  double getInitialFlow() const { return _initialFlow; }
  double getInitialMeanDepth() const { return _initialMeanDepth; }
  double getInitialVelocity() const { return _initialVelocity; }
  QX_int getBirthIteration() const { return _birthIteration; }
  void setBirthIteration(QX_int iteration) { _birthIteration = iteration; }
  const std::array<double, 5>& getSectionCoefficients() const { return _sectionCoefs; }
  MeanderCalculator* getCalculator() const { return _calculator; }
  iTracer* getTracer() const { return _tracer; }

  // ---- the mark of a move
  // Set on a new channel and by every change of its points, their flows or its band; the
  // network clears it when it has rasterized the channel, so that it takes the cells of its
  // last rasterization again only while nothing has moved since.
  bool hasMoved() const { return _moved; }
  void markMoved() { _moved = true; }
  void clearMoved() { _moved = false; }

  // ---- the cells of every segment, built once for a round
  // The floor deposits along the channel and the rasterization that follows them in one
  // update cover the same segments: the cells of each are built once, on grid, kept until
  // dropSegmentCells, and taken by both. Nothing may move the channel in between.
  void collectSegmentCells(const GridParams& grid);
  void dropSegmentCells();

 private:
  // The chain holds at least three points (the sizing and the migration work on no less).
  void checkThreePoints() const;
  // Same state as source but no points, a new extent and elevation range.
  void copyStateFrom(const Channel& source);
  // Links copies of the chain from point to its end after _last.
  void appendCopies(const ChannelPoint* point);
  // Unlinks p from the chain, mending its neighbours and the ends, and deletes it.
  void erasePoint(ChannelPoint* p);
  // One point's displacement of movePoints.
  void movePoint(ChannelPoint* p, const Domain& domain, double duration) const;
  // The same with the bank column bankOf found for p.
  void movePoint(ChannelPoint* p, const Domain& domain, const ChannelPoint::BankColumn& bank,
                 double duration) const;
  // The column of the bank that p attacks: along its normal or against it, by the sign of its
  // perturbation, half the width away.
  ChannelPoint::BankColumn bankOf(const ChannelPoint& p, const Domain& domain) const;
  // The extent grown to p, and the measures the extent bounds marked as not computed:
  // updateExtent's two halves, for walks that also do other work.
  void extendTo(const ChannelPoint& p);
  void markMeasuresStale();
  // The inflection pair, computed and kept when not yet computed: for the channel's own
  // steps only. The public measures compute it afresh and keep nothing, so that a report
  // never decides what a later step reads.
  void inflectionStatistics(double& distance, int& count) const;
  double meanderSinuosity(bool cached) const;
  // Straight length from the first to the last point, or the domain's length along the flow.
  double referenceLength(bool useDomainLength, const iDomain* domain) const;
  // The last abscissa, traced when it cannot give a sinuosity.
  double curvilinearLength() const;
  // bankSide with the curvature at p already known.
  static int sideOfBend(const Point2D& p, const ChannelPoint& a, const ChannelPoint& b,
                        double curvature);
  // The floor deposit of every segment, graded when GR_PB is on.
  void depositAlong(Domain& domain, MassBalance& mb, std::uint32_t age, Facies facies,
                    bool erode) const;
  // The cells of the segment (a, b): the kept ones when collectSegmentCells built them,
  // otherwise built into _segmentCells.
  const std::vector<IPos>& cellsOfSegment(std::size_t index, const ChannelPoint& a,
                                          const ChannelPoint& b, const GridParams& grid) const;
  void depositFloorOn(Domain& domain, MassBalance& mb, const ChannelPoint& a, const ChannelPoint& b,
                      const std::vector<IPos>& cells, std::uint32_t age, Facies facies, bool erode,
                      double t) const;
  void depositFloorGradedOn(Domain& domain, MassBalance& mb, const ChannelPoint& a,
                            const ChannelPoint& b, const std::vector<IPos>& cells,
                            std::uint32_t age, Facies facies, bool erode) const;
  // The walk of both rasterizations; withFlow fills every member.
  void rasterizeCells(const GridParams& grid, std::vector<ChannelCell>& cells, bool withFlow) const;

  double _halfWidth = 0.0;
  double _wavelength = 0.0;
  double _frictionCoef = 0.0;
  double _velocity = 0.0;
  double _hmean = 0.0;
  double _slope = 0.0;
  double _initialFlow = 0.0;
  double _initialMeanDepth = 0.0;
  double _initialVelocity = 0.0;
  QX_int _birthIteration = 0;
  double _meanVelocityPerturbation = QX_UNDEF_REAL;
  // Measures computed on demand from a const channel.
  mutable double _inflectionDistance = QX_UNDEF_REAL;
  mutable QX_int _inflectionCount = QX_UNDEF_INT;
  ChannelPoint* _first = nullptr;  // owned with the whole chain
  ChannelPoint* _last = nullptr;
  QX_int _nbPoints = 0;
  Point2D _extentMin{QX_UNDEF_REAL, QX_UNDEF_REAL};
  Point2D _extentMax{QX_LOWEST_REAL, QX_LOWEST_REAL};
  double _minElevation = QX_UNDEF_REAL;
  double _maxElevation = QX_LOWEST_REAL;
  std::vector<Well*> _wells;                 // observed, pieces included
  MeanderCalculator* _calculator = nullptr;  // not owned
  iTracer* _tracer = nullptr;                // the calculator's
  std::array<double, 5> _sectionCoefs = {0.0, 0.0, 0.0, 0.0, 0.0};
  // Kept between rasterizations so that they allocate nothing once grown.
  mutable std::vector<Point2D> _innerNodes;
  mutable std::vector<IPos> _segmentCells;
  // Kept between the cells of the graded floor deposit.
  mutable std::vector<double> _profileGrains;
  mutable std::vector<double> _profileElevations;
  mutable Flow _profileFlow{nullptr};
  bool _moved = true;
  // The kept cells of each segment, with the segment's two points; the lists keep their
  // storage from round to round.
  bool _segmentsKept = false;
  std::vector<std::vector<IPos>> _keptCells;
  std::vector<std::pair<const ChannelPoint*, const ChannelPoint*>> _keptSegments;
};
