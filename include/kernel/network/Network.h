#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/PathStatus.h"
#include "kernel/grids/Grid2D.h"
#include "kernel/network/AggradInfo.h"
#include "kernel/network/Channel.h"
#include "kernel/network/ChannelCell.h"
#include "kernel/network/ChannelGrid.h"
#include "kernel/network/CutoffRecord.h"
#include "kernel/network/EntryPoints.h"
#include "kernel/random/DistributionGenerator.h"

class ChannelPoint;
class Domain;
class GridReal;
class MassBalance;
class MeanderCalculator;
class Parameters;
class PointsSet;
class SeedGenerator;
class iTracer;
namespace ondal {
class StateReader;
class StateWriter;

// The reach of a line that a channel may take, in the domain's local coordinates (extent
// and margins in metres): each point no farther beyond the margins than the domain's own
// extent, a position that is no number refused too. Answers the index of the first point out
// of reach, or -1, with the line's length up to there.
int firstPointOutOfReach(const std::vector<Point2D>& local, double extentX, double extentY,
                         double marginX, double marginY, double& length);
// The refusal of a line of this length for a channel of this width (its resampling puts
// about one point every half width), or an empty text.
std::string lineLengthRefusal(double length, double width);
}  // namespace ondal

// The channel network of one simulation: the current channel with its rasterization, its
// spatial index and its ghost, the entry points of new courses, the network's generators and
// statistics, and the unscaled values of the keywords a regional avulsion scales. The block
// and the simulator's services are observed, never owned.
class Network {
 public:
  // The keywords a regional avulsion scales, in the order of the base values.
  static constexpr std::size_t QX_SCALABLE_COUNT = 13;
  static const std::array<const char*, QX_SCALABLE_COUNT>& scalableKeywords();

  // A null block, seed generator or mass balance is refused by a consistency check: the
  // network holds all three for its whole life.
  Network(MeanderCalculator* calculator, Parameters* parameters, Domain* dom,
          SeedGenerator* seedGenerator, MassBalance* massBalance,
          DistributionGenerator* sharedUniform);
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;
  virtual ~Network() = default;

  // ---- parameters and scaling (Network.cpp)
  // Margins, then slope and flow direction, then the base values; after construction and
  // at each new sequence.
  void updateFromParameters();
  // Writes the base values back, so that a scaling ends with its sequence.
  void storeParameters();
  // Scales the thirteen keywords by f (at least 0.1) of their base values; the channel's
  // geometry follows at its next refresh.
  void scaleChannel(double factor);
  // Replaces the channel grid by one over the channel and the extended domain's corners;
  // false, the previous grid kept, without a channel or when the box is refused.
  bool buildChannelGrid();

  // ---- routes, cutoffs and extremities (NetworkRoutes.cpp)
  // A new chain of points along the steepest route from the cell of start (a local
  // position) through the second cell (both cells as grid indices): for a downstream route
  // start first, for an upstream one start last; empty with the status telling why.
  PointChain buildSteepestRoute(const Point2D& start, const Point2D& startCell,
                                const Point2D& secondCell, ChannelPoint*& hit, PathStatus& status,
                                const ChannelSegmentGrid* pairs, bool upstream);
  // The channel's segments on the block extended by its margins.
  ChannelSegmentGrid buildSegmentGrid(const Channel& channel) const;
  // Cuts every loop the channel closes, filling it in the block unless withoutFill; true
  // when one was found.
  bool processCutoffs(Channel* channel, bool withoutFill);
  // Completes both ends up to the margins, then trims them onto the border lines; true when
  // the channel changed.
  bool manage_extremities(Channel* channel);
  bool completeUpstream(Channel* channel);
  bool completeDownstream(Channel* channel);

  // ---- the update cycle and the iteration steps (NetworkSteps.cpp)
  // The most rounds of the update cycle; beyond them it stops with a warning.
  static constexpr int QX_MAX_UPDATE_ROUNDS = 10;
  // Installs a channel that has just become the current one.
  void setupChannel();
  // Dimensions from the parameters, a new channel grid, then the update.
  void refreshChannel();
  // Extremities, cutoffs, hydraulics, point-bar deposits and fills on the cells of the last
  // rasterization, then a new rasterization; repeated while the extremities change.
  void updateChannel();
  void rasterizeChannel();
  // True when the cells are those the channel rasterizes to now: nothing has moved it since
  // its last rasterization, on the same grid and in the same form.
  bool cellsFollowChannel() const;
  void migrateFree(unsigned years);
  void migrateConditional(unsigned years);
  void migrateGhost(unsigned years, double thickness);
  void endGhostMigration();
  void drape(double thickness, int faciesType);
  void incise(double depth);
  void inciseWithLag(double depth);
  // Moves the points farthest from the base level toward it by up to depth.
  void shiftTowardBaseLevel(double depth);
  void depositDraping(double thickness);
  void depositWetland(double fraction);
  void applyTectonics(int iterations);
  void updateAlteredTopography();
  void move_channel_down();

  // ---- regional avulsion (NetworkRegionalAvulsion.cpp)
  // The keywords scaled by scaleFactor first (they stay so until the sequence ends), then
  // the entries tried in their weighted order until one's route down to the margins is
  // accepted: that route replaces the channel, or joins the channel's downstream part when
  // it meets it; the reach left behind is filled. True when the channel was replaced.
  bool tryRegionalAvulsion(double scaleFactor);
  // The chance that an attempt whose route and old channel both miss the grid is kept: the
  // margins' share of the extended domain's border, 0 without margins.
  static double marginRouteAcceptance(int marginX, int marginY, int nx, int ny);

  // ---- levee breaches (NetworkBreach.cpp)
  // The points of extreme velocity perturbation a levee breach tries, from upstream.
  using BreachCandidates = std::vector<std::pair<double, ChannelPoint*>>;
  // Rejoining within this many half-widths downstream of the breach is a chute cutoff.
  static constexpr double QX_CHUTE_CUTOFF_DISTANCE = 20.0;
  // Tries the candidates in turn: a breached bank leads to a chute cutoff, crevasse splays
  // (unless noSplay) and possibly a local avulsion onto the route found from the bank. A
  // forced breach skips the repulsive wells and the tosses and always avulses once a route
  // is kept. prob1 lets a type I splay grow into type II and the avulsion be weighed, prob2
  // makes each splay channel. The channel is refreshed once when it changed.
  void tryLeveeBreach(bool noSplay, double prob1, double prob2, bool forced);
  // Puts a route that met the channel at join into it, from the front candidate's point
  // on: the reach between them is filled and removed, with the candidates on it.
  void joinNewRoute(Channel* channel, PointChain route, BreachCandidates& candidates,
                    ChannelPoint* join);

  // ---- creation, abandonment and replacement (NetworkChannels.cpp)
  bool createSteepestChannel();
  // 0, or 4 with the error text when no route was found.
  int createChannel(std::string& error);
  // plugSide: 1 sand toward the downstream end, -1 toward the upstream end, 0 neither.
  void abandonChannel(int plugSide = 0);
  // A refusal is traced and, when asked, kept in refusal.
  bool replaceCenterline(const PointsSet& centerline, std::string* refusal = nullptr);
  bool replaceCenterlineFromPoint(const Point2D& worldPoint);

  // ---- overbank aggradation (NetworkOverbank.cpp)
  // One overbank event: a sheet of fine sediment spread from the current channel over the
  // floodplain, thinning and fining with the distance; _lastOverbank is the iteration after.
  void aggradeOverbank(double thicknessDecrease, double grainDecrease, double edgeGrainSize,
                       double meanThickness, bool randomizeLambda);
  // The map over the block and its margins (null when the channel covers none of its cells)
  // with the channel's cells on it; lowRows receives the rows below the block.
  void buildAggradationMap(int& lowRows, std::vector<ChannelCell>& cells);
  double getThicknessDecrease(double lambda, bool randomize);
  // The map's records from the nearest to the farthest, and their deposits on the block.
  void spreadOverbank(int lowRows, const std::vector<ChannelCell>& cells);
  // The ground of a cell of the map: the water surface of its column, extrapolated in the
  // margins (mx columns each side, lowRows below the block, my the wider of both margins' rows).
  struct Ground {
    Ground(const Domain& block, int columns, int rowsBelow, int rows)
        : domain(block), mx(columns), lowRows(rowsBelow), my(rows) {}
    double operator()(int x, int y) const;
    const Domain& domain;
    int mx;
    int lowRows;
    int my;
  };
  // True when the cell (x, y) of the map's window, at that distance from the channel, is to
  // receive a deposit.
  bool computeAggradInfo(int x, int y, double distance, const Ground& groundAt);
  // The event's deposits so far, in their order.
  void applyOverbankDeposits();
  // Every event over the whole map, not only over the window its flood can reach: the
  // same deposits, at the cost of the whole map, for comparisons.
  void setOverbankWholeMap(bool whole) { _overbankWholeMap = whole; }
  // The map of the event under way, null outside an event.
  const AggradationMap* getAggradationMap() const { return _amapActive ? _amap.get() : nullptr; }

  // ---- queries, falling back on the parameters without a channel
  double getCurrentMaxDepth() const;
  double getReferenceMaxDepth() const;
  double getChannelWidth() const;
  double getSinuosity() const;
  // The centerline in world coordinates, appended to out; false without a channel.
  bool getCenterline(PointsSet& out) const;
  bool getErodibilityMapFromCenterline(GridReal& out, double coefficient, double factorX,
                                       double factorY) const;

  // ---- saved state (NetworkState.cpp)
  // What a step reads of the network besides its counters: the normal generator's pending
  // draw, the channel with its points, its grid's box and its cells, so that a loaded
  // simulation goes on exactly as the saved one. Nothing is deposited or drawn.
  void writeState(ondal::StateWriter& out) const;
  // Takes the state writeState wrote; false with the reason, the network unchanged, when
  // the text is refused. Points far beyond the domain are refused unless the text is known
  // to be the one a save wrote (checkBounds false): a channel may have wandered there.
  bool readState(ondal::StateReader& in, std::string& error, bool checkBounds = true);

  // ---- traces
  // The journal line "Iteration <n> : <text>" at info level.
  void logAction(const std::string& text) const;
  void printMaxima(const std::vector<std::pair<double, ChannelPoint*>>& list,
                   const std::string& title) const;

  // ---- the channel and what is built on it
  Channel* getChannel() const { return _ch.get(); }
  // Takes the channel as the current one; its set-up (counters, cells) is the caller's.
  void setChannel(std::unique_ptr<Channel> channel) { _ch = std::move(channel); }
  ChannelGrid* getChannelGrid() const { return _cg.get(); }
  EntryPoints& getEntryPoints() { return _entryPoints; }
  const EntryPoints& getEntryPoints() const { return _entryPoints; }
  std::vector<ChannelCell>& getCells() { return _cells; }
  Channel* getGhost() const { return _ghost.get(); }

  // ---- state the simulator saves, reloads and reports
  std::uint32_t getIteration() const { return _iteration; }
  void setIteration(std::uint32_t n) { _iteration = n; }
  std::uint32_t getLastOverbank() const { return _lastOverbank; }
  void setLastOverbank(std::uint32_t n) { _lastOverbank = n; }
  std::uint32_t getLastAvulsion() const { return _lastAvulsion; }
  void setLastAvulsion(std::uint32_t n) { _lastAvulsion = n; }
  double getBaseLevel() const { return _baseLevel; }
  void setBaseLevel(double z) { _baseLevel = z; }
  int getNbCutoffs() const { return _nbCutoffs; }
  void setNbCutoffs(int n) { _nbCutoffs = n; }
  int getNbChuteCutoffs() const { return _nbChuteCutoffs; }
  void setNbChuteCutoffs(int n) { _nbChuteCutoffs = n; }
  int getNbAvulsions() const { return _nbAvulsions; }
  void setNbAvulsions(int n) { _nbAvulsions = n; }
  int getNbCutoffsSinceAvulsion() const { return _nbCutoffsSinceAvulsion; }
  void setNbCutoffsSinceAvulsion(int n) { _nbCutoffsSinceAvulsion = n; }
  int getNbCutoffsSum() const { return _nbCutoffsSum; }
  void setNbCutoffsSum(int n) { _nbCutoffsSum = n; }
  const CutoffRecord& getFirstCutoff() const { return _firstCutoff; }
  void setFirstCutoff(const CutoffRecord& r) { _firstCutoff = r; }
  bool isErosionOn() const { return _erosionOn; }
  double getGhostAggradation() const { return _ghostAggradation; }
  double getLastMargin() const { return _lastMargin; }

  // ---- services
  Domain* getDomain() const { return _domain; }
  Parameters* getParameters() const { return _parameters; }
  iTracer* getTracer() const { return _tracer; }
  MeanderCalculator* getCalculator() const { return _calculator; }

 private:
  // Every point of a centerline within the domain's extent beyond its margins, and the
  // points its resampling makes bounded; otherwise refuse's answer.
  bool isCenterlineInBounds(const PointsSet& centerline,
                            const std::function<bool(const std::string&)>& refuse) const;
  // The same for a line already in the domain's local coordinates; `what` names its points.
  bool isLineInBounds(const std::vector<Point2D>& local, const std::string& what,
                      const std::function<bool(const std::string&)>& refuse) const;
  // The three steps of updateFromParameters.
  void updateMargins();
  // The block's margins set to mx, my cells, and what follows them: the corners, the entry
  // points and the channel grid.
  void applyMargins(int mx, int my);
  void updateFlowDirection();
  void readBaseValues();
  // Rescale, birth iteration, flows and hydraulics from the current parameters.
  void resizeChannel();
  // One round of the update cycle; false when the extremities changed and the refresh
  // must run again.
  bool updateRound(bool checkExtremities);
  // The channel grid rebuilt, then the update cycle: rounds until the extremities hold.
  void runUpdateCycle(bool refreshFirst);
  void migrate(unsigned years, bool conditional);
  // Either completion: the route from the end away from the channel.
  bool completeEnd(Channel* channel, bool upstream);
  // New points at the route's cells after origin (before it when upstream), each with the
  // channel's width and the sediment load.
  PointChain buildRouteChain(const Point3D& origin, const std::vector<PathCell>& route,
                             bool upstream) const;
  // A channel with the current one's hydraulic state on the downstream chain of the route.
  std::unique_ptr<Channel> buildRouteChannel(const Point3D& origin,
                                             const std::vector<PathCell>& route) const;
  // The plane position of a point, as the route search reads the segment grid.
  static Point2D routePointPosition(const ChannelPoint* p);

  // One levee-breach attempt on the front candidate (the n-th); true when the channel
  // changed.
  bool attemptLeveeBreach(BreachCandidates& candidates, int n, bool noSplay, double prob1,
                          double prob2, bool forced);
  class BreachTrace;
  struct BreachSite;
  // The attempt's steps: where the bank at P (perturbation v) would be cut; whether the
  // levee there is low enough; whether the wells and the two tosses let the bank go (not
  // asked of a forced breach); the avulsion onto the route from the front candidate's point.
  BreachSite breachSite(const ChannelPoint& P, double v) const;
  bool isLeveeLow(const ChannelPoint& P, const BreachSite& site, const BreachTrace& trace) const;
  bool breachesBank(const ChannelPoint& P, double v, const BreachSite& site,
                    const BreachTrace& trace);
  void avulse(BreachCandidates& candidates, PointChain route, ChannelPoint* join);
  // The crevasse splays of a breach at P whose route starts at start; false when the type
  // I lobe did not grow, which ends the attempt.
  bool depositBreachSplays(const ChannelPoint& P, const ChannelPoint* join, const Point2D& start,
                           const Vector2D& axis, double prob1, double prob2, bool forced);
  // The slope ratio that weighs an avulsion from P onto the route against the channel down
  // to end.
  double slopeRatio(const ChannelPoint& P, const ChannelPoint* end,
                    const ChannelPoint* route) const;

  double _lastMargin = QX_UNDEF_REAL;
  std::uint32_t _iteration = 0;
  std::uint32_t _lastOverbank = 0;
  std::uint32_t _lastAvulsion = 0;
  double _baseLevel = 100000.0;
  Domain* const _domain;             // not owned, never null
  std::unique_ptr<ChannelGrid> _cg;  // over the current channel
  std::unique_ptr<Channel> _ch;      // the current channel
  std::vector<ChannelCell> _cells;   // the current channel on the block's grid
  // What the last rasterization was made of: its form, the grid's geometry and the list's
  // length, so that the cells are taken again only for the same channel, form and grid.
  struct RasterKey {
    bool withFlow = false;
    int nx = 0;
    int ny = 0;
    double dx = 0.0;
    double dy = 0.0;
    double ox = 0.0;
    double oy = 0.0;
    std::size_t cells = 0;
    bool operator==(const RasterKey& o) const {
      return withFlow == o.withFlow && nx == o.nx && ny == o.ny && dx == o.dx && dy == o.dy &&
             ox == o.ox && oy == o.oy && cells == o.cells;
    }
  };
  RasterKey _rasterKey;
  static RasterKey rasterKeyOf(const GridParams& grid, bool withFlow, std::size_t cells);
  bool _erosionOn = true;  // false while a ghost migrates in the real channel's place
  int _nbCutoffs = 0;
  int _nbChuteCutoffs = 0;
  int _nbAvulsions = 0;
  int _nbCutoffsSinceAvulsion = 0;
  int _nbCutoffsSum = 0;
  CutoffRecord _firstCutoff;
  std::array<double, QX_SCALABLE_COUNT> _baseValues{};
  std::array<UniformDistributionGenerator, 8> _breachDraws;  // the levee breach's
  GaussianDistributionGenerator _normalGenerator;            // the overbank aggradation's
  DistributionGenerator* _sharedUniform;                     // not owned: the simulator's
  EntryPoints _entryPoints;
  std::unique_ptr<Channel> _ghost;        // only during ghost migration
  std::unique_ptr<AggradationMap> _amap;  // the overbank event's map
  bool _amapActive = false;               // during an overbank event
  bool _overbankWholeMap = false;
  // The margins around the channel, in cells, that the last event's flood needed.
  int _overbankMarginX = 0;
  int _overbankMarginY = 0;
  int _amapHighRows = 0;    // the map's rows above the block
  int _amapMaxI = INT_MAX;  // the map's last column and row
  int _amapMaxJ = INT_MAX;
  double _ghostAggradation = 0.0;
  Parameters* _parameters;          // not owned
  iTracer* _tracer;                 // not owned: the calculator's
  MeanderCalculator* _calculator;   // not owned
  SeedGenerator* _seedGenerator;    // not owned
  MassBalance* const _massBalance;  // not owned, never null
};
