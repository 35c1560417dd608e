#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/grids/GridFormat.h"
#include "kernel/simulator/SimulatorStatistics.h"
#include "kernel/simulator/SimulatorStatus.h"

class Centerline;
class Core;
class EMap;
class GridReal;
class MeanderCalculator;
class Point2D;
class UserClassList;
class iChannel;
class iDomain;
class iParameters;
class iTracer;

// The kernel's one facade, as the windows and the batch reach it. The order of the
// operations is part of the interface: each later group is declared at its place.
class iSimulator {
 public:
  virtual ~iSimulator() = default;

  // The banner line "Ondal (<version>) / <build date>", whatever the verbosity.
  virtual void print() = 0;
  // Percentage of the block's columns still below their upper limit, at least 1 while any
  // is; INT_MAX when there is no upper limit (ZUL_TYPE 0, no column holding one, or the
  // simulator empty).
  virtual int getUpperLimitProgress() const = 0;

  // Forecasts from the parameters alone: net-to-gross (a fraction), aggradation and
  // migration rates (m per iteration), and the mean velocity perturbation.
  virtual double forecastNetToGross() const = 0;
  virtual double forecastAggRate() const = 0;
  virtual double forecastMigRate() const = 0;
  virtual double forecastMeanderMeasure() const = 0;
  // Measures of the block and the current channel. While the simulator is empty the
  // block's and the rates answer 0 with the readiness warning, the channel's shape -1
  // quietly; without a channel the rates are 0 and the shape -1.
  virtual double getNetToGross() const = 0;
  virtual double getPointBarAndLagProportion() const = 0;
  virtual double getAggRate() const = 0;
  virtual double getYearlyMigRate() = 0;
  virtual double getMigRate() = 0;
  virtual double getSinuosity() const = 0;
  virtual double getTortuosity() const = 0;
  virtual double getWavelength() const = 0;
  virtual double getAmplitude() const = 0;
  // The sand-body extension index, and its mean over the samples of the run; -1 without
  // a channel (or a sample), with the readiness warning while empty.
  virtual int getSinuosityIndex() const = 0;
  virtual int getMeanSinuosityIndex() const = 0;
  // 0 while empty; cutoffs per avulsion is -1 before the first avulsion.
  virtual int getNbCutoffs() const = 0;
  virtual int getMeanCutoffsPerAvulsion() const = 0;

  // Accessors; the block and the channel are null while the simulator is empty.
  virtual iDomain* getDomain() const = 0;
  virtual iParameters* getParameters() const = 0;
  virtual MeanderCalculator* getMeanderCalculator() const = 0;
  virtual iTracer* getTracer() const = 0;
  virtual iChannel* getChannel() const = 0;
  virtual double getBaseLevel() const = 0;
  // The seed generator's current state, and the seed recorded at iteration 0.
  virtual int getSeed() const = 0;
  virtual int getInitialSeed() const = 0;
  // 0 while the simulator is empty, without a warning.
  virtual int getIteration() const = 0;
  // Changes nothing, with the readiness warning, while the simulator is empty.
  virtual void setIteration(int n) = 0;

  // Inputs: each one tests that the simulator is ready (a warning otherwise), journals its
  // action and answers false, with the reason traced as an error, when it is refused. With
  // asIteration the action counts as an iteration: the counter is one higher afterwards
  // and the time processes are rebuilt at the next sequence; a refused action leaves both.
  //
  // The channel from a centerline that starts and ends outside the block (at least three
  // points, world coordinates), read from a points-set file, or routed through one point.
  virtual bool replaceCenterlineFromFile(const std::string& path, bool asIteration) = 0;
  virtual bool replaceCenterline(const Centerline& centerline, bool asIteration) = 0;
  virtual bool replaceCenterlineFromPoint(const Point2D& point, bool asIteration) = 0;
  // Exports: each one tests that the simulator is ready, journals its action, builds its
  // grid (or points set) from the block or the network and writes it; false, with the
  // reason traced, when either is refused. A file already at the path stays as it was
  // unless the whole new one was written. Grids are written in the format and cells order
  // given, or as TGX in "+Y +X +Z" where none is taken.
  //
  // The current channel's centerline as a points-set file titled "Centerline".
  virtual bool saveCenterline(const std::string& path) = 0;
  // The cells the current channel crosses, from 0 to largestValue along its detrended
  // elevations, every other node -1; without a channel (or a flat one) only a warning.
  virtual bool saveCenterlineDisc(const std::string& path, double largestValue) = 0;
  // The current channel's points in world coordinates with their elevations, in place of
  // what the set held; false, the set untouched, without a channel (a warning).
  virtual bool getCenterline(Centerline& centerline) const = 0;
  // The current channel filled as abandoned and removed; false, quietly, without one.
  virtual bool abandonChannel() = 0;
  // The topography replaced by a surface (world coordinates, resampled onto the block)
  // under a mode: 1 erode or fill up to it, 2 fill only, 3 erode only, 4 remove the
  // deposits below it; fills are of the facies family given. The current channel is
  // abandoned. A file must be in the TGX format.
  virtual bool replaceTopoFromFile(const std::string& path, int mode, int facies,
                                   bool asIteration) = 0;
  virtual bool replaceTopo(const GridReal& surface, int mode, int facies, bool asIteration) = 0;
  virtual bool replaceTopoFromCst(double elevation, int mode, int facies, bool asIteration) = 0;
  // Every deposit becomes the facies family given, over the same height.
  virtual bool replaceFacies(int facies, bool asIteration) = 0;
  // The deposits below the elevation removed; the counter is never kept raised.
  virtual bool eraseFacies(double elevation, bool asIteration) = 0;
  // Only journalled, with the columns' residual thicknesses set to zero.
  virtual bool eraseFaciesFake(double elevation) = 0;
  // The block's top (with the water when asked) as "Z Elevation", or the elevations at an
  // age; age 2147483647 is the present top.
  virtual bool saveTopo(const std::string& path, GridFormat format, const std::string& cellsOrder,
                        bool withWater, unsigned int age) = 0;
  // The same on the block's geometry; INT_MAX is the present top.
  virtual bool getTopo(GridReal& grid, bool withWater, int age) const = 0;
  // The water surface (trueTopography) or the altered topography less its regional slope,
  // extended on each side by margins times the block's margins, georeferenced so that the
  // block's cells keep their positions, raised by the flattening surface when one is
  // loaded. The simulation is left as it was found.
  virtual bool saveExtrapolatedTopo(const std::string& path, int margins, bool trueTopography) = 0;
  // Erodibility maps loaded into the columns; convert rescales a map so that its values
  // less EROD_OFFSET average EROD_COEF. A file must be in the TGX format.
  virtual bool loadEMapFromFile(const std::string& path, bool convert) = 0;
  virtual bool loadEMap(const GridReal& map, bool convert) = 0;
  virtual bool loadEMapFromCst(double erodibility) = 0;
  virtual bool saveEMap(const std::string& path, GridFormat format,
                        const std::string& cellsOrder) = 0;
  virtual bool getEMap(GridReal& grid) const = 0;
  // A map built around the current channel's centerline, from about half the mean away
  // from it to one and a half times the mean on it; extensions in channel widths.
  virtual bool saveEMapFromCenterline(const std::string& path, double mean, double extensionX,
                                      double extensionY, GridFormat format,
                                      const std::string& cellsOrder) = 0;
  virtual bool getEMapFromCenterline(EMap& map, double mean, double extensionX,
                                     double extensionY) const = 0;
  // The upper limit up to which the block is built, with the ZUL_TYPE it sets; a file
  // must be in the TGX format. The reset sets ZUL_TYPE 0 and keeps the stored limits.
  virtual bool loadUpperLimitFromFile(const std::string& path, int zulType) = 0;
  virtual bool loadUpperLimit(const GridReal& surface, int zulType) = 0;
  virtual bool loadUpperLimitFromCst(double elevation, int zulType) = 0;
  virtual bool getUpperLimit(GridReal& grid) const = 0;
  virtual bool resetUpperLimit() = 0;
  // Tectonic deformation rates per column; a file must be in the TGX format.
  virtual bool loadTectoMapFromFile(const std::string& path) = 0;
  virtual bool loadTectoMap(const GridReal& map) = 0;
  virtual bool resetTectoMap() = 0;
  // The flattening surface, of any readable grid format; a refused one leaves the one
  // loaded before. The range is that of the surface (1e30 twice and false without one).
  virtual bool loadFlatteningFromFile(const std::string& path) = 0;
  virtual bool loadFlattening(const GridReal& surface) = 0;
  virtual bool getFlatteningRange(double& minimum, double& maximum) const = 0;
  virtual bool resetFlattening() = 0;

  // Conditioning wells, added and deleted before the first iteration only (at most 100).
  // A well file in the own format, or a LAS log with its trajectory file.
  virtual bool addWellFromFile(const std::string& name, const std::string& file,
                               const std::string& trajectory) = 0;
  virtual bool addWell(const std::string& name, const Core& core) = 0;
  virtual bool deleteWell(const std::string& name) = 0;
  // The block's column (i, j), counted from 1, clipped to [bottom, top] (1e30 an open end);
  // a core that cannot be taken comes back named and without samples.
  virtual Core getCore(int i, int j, double bottom, double top) const = 0;
  virtual Core getCoreAt(double x, double y, double bottom, double top) const = 0;
  // One core per conditioning well, in name order.
  virtual bool getWellCores(std::vector<Core>& cores) const = 0;
  // The report of the well at column (i, j), counted from 1; "" when there is none.
  virtual std::string getWellName(int i, int j) const = 0;
  virtual std::string getWellNameAt(double x, double y) const = 0;
  // One well's binary record; a loaded well is not bound to the iteration or the limits.
  virtual bool loadWell(const std::string& file) = 0;
  virtual bool saveWell(const std::string& name, const std::string& file) = 0;
  // The block file; a failed load leaves the block as it was, a failed save the old file.
  // No save during ghost migration.
  virtual bool loadDomain(const std::string& path) = 0;
  virtual bool saveDomain(const std::string& path) = 0;
  // The wells folder: "wells.txt" and one binary file per well.
  virtual bool loadWells(const std::string& folder) = 0;
  virtual bool saveWells(const std::string& folder) = 0;
  // The parameter file.
  virtual bool loadParameters(const std::string& path) = 0;
  virtual bool saveParameters(const std::string& path) = 0;
  // The dynamic state: seeder, iteration, base level, time processes, holds, the network's
  // counters and last cutoff ("dyparams.txt"). A refused file changes nothing.
  virtual bool loadDyParams(const std::string& path) = 0;
  virtual bool saveDyParams(const std::string& path) = 0;
  // The network's state beyond the dynamic parameters: the channel with every value of its
  // points, flows and cells, and the pending random draws, so that a loaded simulation goes
  // on exactly. The load replaces the channel without depositing or drawing anything.
  virtual bool saveNetworkState(const std::string& path) = 0;
  virtual bool loadNetworkState(const std::string& path) = 0;
  // A whole simulation folder. A failed load leaves the simulation as it was; a failed save
  // leaves the folder as the previous save left it.
  virtual bool load(const std::string& folder) = 0;
  virtual bool save(const std::string& folder) = 0;
  // The cumulative thickness histogram of the block's sand bodies, attribute "PB", as a
  // table "MIN", "MAX", "PB", "Sand" of levels from 0: class size (1e30: none) or number of
  // levels (2147483647: none), the missing one derived from the thickest sand run.
  virtual bool saveHistogram(const std::string& path, double classSize, int levels) = 0;
  // The elevation of every column at the age, as a TGX grid.
  virtual bool saveAgeHorizon(const std::string& path, int age) = 0;
  // The classes that turn the attributes of the wells built from now on into facies;
  // refused, none is left and getLastError holds the list's reason.
  virtual bool setUserClasses(const UserClassList& list) = 0;

  // Builds the block, the network and the random objects from the parameters: 0, or 2
  // when refused (strict: a parameter out of its bounds) or when building failed, which
  // leaves the simulator empty.
  virtual SimulatorStatus init(bool strict) = 0;
  // Back to the empty state; false only when an exception stopped it.
  virtual bool clear() = 0;
  // The block and the network exist; otherwise false, with a warning when asked.
  virtual bool isReady(bool warn) const = 0;
  // One sequence: the check, newSequence, run(n) and, on 0 or 7, endSequence; the status of
  // the last step reached (1 when an exception stopped it).
  virtual SimulatorStatus launch(unsigned n) = 0;
  // At most n iterations of the opened sequence: 0, 1 (an exception, kept in getLastError),
  // 3 (not ready, or no sequence opened), 4 (no route for the first channel), 7 (the upper
  // limit is reached), 8 (every well is honoured) or 9 (the progress callback said stop).
  virtual SimulatorStatus run(unsigned n) = 0;
  // Opens a sequence: the statistics files in append mode, the seed, the random objects, the
  // base level, the mass balance and the wells' settings from the parameters: 0, 1 (a
  // statistics file could not be opened), 3 (not ready) or 6 (a wavelength below twice the
  // width).
  virtual SimulatorStatus newSequence() = 0;
  // Writes the seed and the base level back into the parameters, so that the next sequence
  // goes on from here, and closes the statistics files: 0, or 3 when not ready.
  virtual SimulatorStatus endSequence() = 0;

  // 0, 5 (unusual values, a warning) or 6 (invalid); the reasons in getLastError.
  virtual SimulatorStatus checkParameters() = 0;
  // Valid until the next operation changes it.
  virtual const std::string& getLastError() const = 0;

  // The parameter listing, whatever the verbosity.
  virtual void printParameters(const std::string& prefix, bool all) = 0;
  // "Wells content:" and every well's report, whatever the verbosity; nothing without wells.
  virtual void printWells(int detail) const = 0;
  // Records of zeros while the simulator is empty; the last cutoff also before the first.
  virtual SimulatorStatistics getStatistics() = 0;
  virtual CutoffRecord getLastCutoff() const = 0;
  // Cores of the columns from the first indices up to the limits, limits excluded, rows
  // fastest; indices count from 1. True and no core while the simulator is empty.
  virtual bool getGridCores(std::vector<Core>& cores, int firstColumn, int firstRow,
                            int columnLimit, int rowLimit, double bottom, double top) const = 0;

  // Runs a batch file on this simulator: the batch's status, or 1 when the file could not
  // be read.
  virtual SimulatorStatus runBatchFile(const std::string& path) = 0;
};

// A new empty simulator with the fluvial defaults; null when it cannot be allocated.
std::unique_ptr<iSimulator> createSimulator();
