#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface/iSimulator.h"
#include "kernel/cores/UserClass.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/simulator/SimulationState.h"

class MeanderCalculator;
class Network;
class Parameters;
class SeedGenerator;
class Tracer;
class UniformDistributionGenerator;
class Well;

// The kernel object behind iSimulator: it owns the parameter table, the tracer, the random
// source and the hydraulic calculator for its whole life, and, once initialised, the
// simulation state (SimulationState.h): the mass balance, the block, the network, the event
// schedule, the flattening surface and the conditioning wells.
class Simulator : public iSimulator, private SimulationState {
 public:
  Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator() override;

  void print() override;

  int getUpperLimitProgress() const override;

  double forecastNetToGross() const override;
  double forecastAggRate() const override;
  double forecastMigRate() const override;
  double forecastMeanderMeasure() const override;
  double getNetToGross() const override;
  double getPointBarAndLagProportion() const override;
  double getAggRate() const override;
  double getYearlyMigRate() override;
  double getMigRate() override;
  double getSinuosity() const override;
  double getTortuosity() const override;
  double getWavelength() const override;
  double getAmplitude() const override;
  int getSinuosityIndex() const override;
  int getMeanSinuosityIndex() const override;
  int getNbCutoffs() const override;
  int getMeanCutoffsPerAvulsion() const override;

  iDomain* getDomain() const override;
  iParameters* getParameters() const override;
  MeanderCalculator* getMeanderCalculator() const override;
  iTracer* getTracer() const override;
  iChannel* getChannel() const override;
  double getBaseLevel() const override { return _baseLevel; }
  int getSeed() const override;
  int getInitialSeed() const override { return _initialSeed; }
  int getIteration() const override;
  void setIteration(int n) override;

  bool replaceCenterlineFromFile(const std::string& path, bool asIteration) override;
  bool replaceCenterline(const Centerline& centerline, bool asIteration) override;
  bool replaceCenterlineFromPoint(const Point2D& point, bool asIteration) override;
  bool saveCenterline(const std::string& path) override;
  bool saveCenterlineDisc(const std::string& path, double largestValue) override;
  bool getCenterline(Centerline& centerline) const override;
  bool abandonChannel() override;
  bool replaceTopoFromFile(const std::string& path, int mode, int facies,
                           bool asIteration) override;
  bool replaceTopo(const GridReal& surface, int mode, int facies, bool asIteration) override;
  bool replaceTopoFromCst(double elevation, int mode, int facies, bool asIteration) override;
  bool replaceFacies(int facies, bool asIteration) override;
  bool eraseFacies(double elevation, bool asIteration) override;
  bool eraseFaciesFake(double elevation) override;
  bool saveTopo(const std::string& path, GridFormat format, const std::string& cellsOrder,
                bool withWater, unsigned int age) override;
  bool getTopo(GridReal& grid, bool withWater, int age) const override;
  bool saveExtrapolatedTopo(const std::string& path, int margins, bool trueTopography) override;
  bool loadEMapFromFile(const std::string& path, bool convert) override;
  bool loadEMap(const GridReal& map, bool convert) override;
  bool loadEMapFromCst(double erodibility) override;
  bool saveEMap(const std::string& path, GridFormat format, const std::string& cellsOrder) override;
  bool getEMap(GridReal& grid) const override;
  bool saveEMapFromCenterline(const std::string& path, double mean, double extensionX,
                              double extensionY, GridFormat format,
                              const std::string& cellsOrder) override;
  bool getEMapFromCenterline(EMap& map, double mean, double extensionX,
                             double extensionY) const override;
  bool loadUpperLimitFromFile(const std::string& path, int zulType) override;
  bool loadUpperLimit(const GridReal& surface, int zulType) override;
  bool loadUpperLimitFromCst(double elevation, int zulType) override;
  bool getUpperLimit(GridReal& grid) const override;
  bool resetUpperLimit() override;
  bool loadTectoMapFromFile(const std::string& path) override;
  bool loadTectoMap(const GridReal& map) override;
  bool resetTectoMap() override;
  bool loadFlatteningFromFile(const std::string& path) override;
  bool loadFlattening(const GridReal& surface) override;
  bool getFlatteningRange(double& minimum, double& maximum) const override;
  bool resetFlattening() override;

  bool addWellFromFile(const std::string& name, const std::string& file,
                       const std::string& trajectory) override;
  bool addWell(const std::string& name, const Core& core) override;
  bool deleteWell(const std::string& name) override;
  Core getCore(int i, int j, double bottom, double top) const override;
  Core getCoreAt(double x, double y, double bottom, double top) const override;
  bool getWellCores(std::vector<Core>& cores) const override;
  std::string getWellName(int i, int j) const override;
  std::string getWellNameAt(double x, double y) const override;
  bool loadWell(const std::string& file) override;
  bool saveWell(const std::string& name, const std::string& file) override;
  bool loadDomain(const std::string& path) override;
  bool saveDomain(const std::string& path) override;
  bool loadWells(const std::string& folder) override;
  bool saveWells(const std::string& folder) override;
  bool loadParameters(const std::string& path) override;
  bool saveParameters(const std::string& path) override;
  bool loadDyParams(const std::string& path) override;
  bool saveDyParams(const std::string& path) override;
  bool saveNetworkState(const std::string& path) override;
  bool loadNetworkState(const std::string& path) override;
  bool load(const std::string& folder) override;
  bool save(const std::string& folder) override;
  bool saveHistogram(const std::string& path, double classSize, int levels) override;
  bool saveAgeHorizon(const std::string& path, int age) override;
  bool setUserClasses(const UserClassList& list) override;

  SimulatorStatus init(bool strict) override;
  bool clear() override;
  bool isReady(bool warn) const override;
  SimulatorStatus launch(unsigned n) override;
  SimulatorStatus run(unsigned n) override;
  SimulatorStatus newSequence() override;
  SimulatorStatus endSequence() override;

  SimulatorStatus checkParameters() override;
  const std::string& getLastError() const override { return _lastError; }

  void printParameters(const std::string& prefix, bool all) override;
  void printWells(int detail) const override;
  SimulatorStatistics getStatistics() override;
  CutoffRecord getLastCutoff() const override;
  bool getGridCores(std::vector<Core>& cores, int firstColumn, int firstRow, int columnLimit,
                    int rowLimit, double bottom, double top) const override;
  // With the batch mode (SimulatorBatchFile.cpp), which stands above the simulator.
  SimulatorStatus runBatchFile(const std::string& path) override;

  // The tectonic map and the flattening surface as the save of a simulation writes them
  // (SimulatorExports.cpp); the flattening surface goes as it is, empty or not.
  bool saveTectoMap(const std::string& path, GridFormat format, const std::string& cellsOrder);
  bool saveFlattening(const std::string& path, GridFormat format, const std::string& cellsOrder);

  // The channel network, for the windows that draw it; null while the simulator is empty.
  Network* getNetwork() const { return _network.get(); }

 private:
  friend class SimulatorTestAccess;

  // How an operation that catches the kernel's exceptions turns one into its result.
  struct GuardedOperation {
    const char* name;  // <operation> of "Simulator::<operation> : "
    // Kept in _lastError for an exception that is not a text; null keeps _lastError and
    // emits the generic text as an error instead.
    const char* otherText;
    // The standard library's exceptions count as texts (launch and run only).
    bool standardExceptions;
  };
  static constexpr const char* QX_EXCEPTION_TEXT =
      "Exception thrown: look at message window for more details";
  // The operations with a truth result; launch and run.
  static constexpr GuardedOperation truthOperation(const char* name) {
    return {name, QX_EXCEPTION_TEXT, false};
  }
  static constexpr GuardedOperation runOperation(const char* name) {
    return {name, QX_EXCEPTION_TEXT, true};
  }
  // The operations whose case of any other exception differs.
  static constexpr GuardedOperation QX_GUARD_CLEAR{
      "clear", "Memory problem encountered during simulator deletion", false};
  static constexpr GuardedOperation QX_GUARD_INIT{
      "init", "Memory problem during simulator creation", false};
  static constexpr GuardedOperation QX_GUARD_UPPER_LIMIT_FILE{
      "loadUpperLimitFromFile", "Exception thrown: Look at message window for more details", false};
  static constexpr GuardedOperation QX_GUARD_SAVE{"save", nullptr, false};

  // Runs work and answers its result; an exception is reported by the operation's rules,
  // then onFailure runs and the failure value is the answer.
  template <class Result, class Work, class OnFailure>
  Result guarded(const GuardedOperation& operation, Result failure, Work&& work,
                 OnFailure&& onFailure) {
    try {
      return std::forward<Work>(work)();
    } catch (...) {
      reportException(operation);
      std::forward<OnFailure>(onFailure)();
      return failure;
    }
  }
  template <class Result, class Work>
  Result guarded(const GuardedOperation& operation, Result failure, Work&& work) {
    return guarded(operation, failure, std::forward<Work>(work), [] {});
  }
  // Called inside a handler: classifies the exception being handled.
  void reportException(const GuardedOperation& operation);

  // A message of level 2 to 5 with its prefix and a line end, when the verbosity allows.
  void message(int level, const std::string& text) const;
  // The journal line "Iteration <n> : <text>"; nothing while the simulator is empty.
  void logAction(const std::string& text) const;

  // init, with or without creating the statistics files anew: a load creates them only
  // once it has succeeded, so that a failed one leaves the running simulation's files.
  SimulatorStatus initialise(bool strict, bool withStatistics);
  // DOMAIN_NX and DOMAIN_NY not above the table's range, whatever the strictness:
  // otherwise the error and false, before the block asks for any memory.
  bool checkDomainSize();
  // The failure of the block's allocation, with its size and the memory it asked for.
  std::string blockMemoryText() const;
  // The steps of init after the range check.
  SimulatorStatus build(bool withStatistics);
  // What clear empties, the statistics files left open.
  void releaseSimulation();
  // Each statistics file whose kind is on.
  void closeStatisticsFiles();

  // Measures, forecasts and the records of the statistics files (SimulatorStatistics.cpp).
  // The index grading the channel's amplitude against its wavelength.
  int sinuosityIndex() const;
  double forecastPointBarProportion() const;
  // Mean of the overbank thickness law, and the overbank period (0 without overbank flow).
  double getOverbankThicknessMean() const;
  double getOverbankPeriod() const;
  // One row of the statistics file, in the layout of the header the tracer wrote; empty
  // at iteration 0 and while empty (warned).
  std::string buildStatisticsRow(bool userLocale);
  // One line per point of the current channel; empty at iteration 0, while empty (warned)
  // or without a channel.
  std::string centerlineTrace() const;
  void dumpTraces();
  // The channel's and closure settings of the sequence, to every well in name order.
  void updateWellConditioningSettings();

  // The admission of a new well under that name (SimulatorWells.cpp).
  bool addWellCheck(const std::string& name) const;
  // Stores a built well once the block took it; refused, the well goes with that error.
  bool storeWell(std::unique_ptr<Well> well, const std::string& refusal);

  // Run control (SimulatorRun.cpp). What every run checks and sets up before its first
  // iteration: the random objects, the end conditions, the first channel and its wells.
  SimulatorStatus prepareRun();
  // The end condition of an upper limit reached everywhere: with ZUL_TYPE 2 the block is
  // eroded down to the limit first. Status 7.
  SimulatorStatus upperLimitReached();

  // The iteration (SimulatorIteration.cpp): 0, 7 or 8.
  SimulatorStatus iterate();
  // Its steps, in their order (the order of the draws) at iteration t: the periodic jobs
  // (mean topography, sinuosity sample, tectonics); the last overbank, the base level and
  // the upper limit's erodibility; the ghost of a turbidite channel; then, each for its
  // aggradation type or for a moving channel, the migration, the draping, the avulsions the
  // wells force, the overbank flow, the erosive events, the levee breaches and the regional
  // avulsions the processes schedule; and the end tests.
  void runPeriodicJobs(int t);
  void updateLevels(int t);
  void migrateGhostStep(int t, ondal::AggradationType aggradationType);
  void migrateStep();
  void drapeStep(int t);
  void forcedAvulsionStep(int t);
  void overbankFlowStep(int t);
  void erosiveStep(int t);
  void leveeBreachStep(int t);
  void regionalAvulsionStep(int t);
  SimulatorStatus endTests();
  void overbankFlow();
  // The network's events with the sequence's settings; the regional avulsion draws its
  // channel scale (in percent) and answers whether the new course was built.
  void tryLeveeBreach(bool forced);
  bool tryRegionalAvulsion();
  void aggradeOverbank();
  bool isLocalAvulsionForced();
  bool isRegionalAvulsionForced();
  // False when no well is there to honour.
  bool areAllWellsHonored() const;
  // The first well that blocks, in name order, unless a draw relaxes its blocking; an
  // avulsion blocked is postponed by the iterations given in postponement.
  bool isAggradationAllowed();
  bool isAvulsionAllowed(int& postponement);
  // The relaxation draw of a blocking well.
  bool relaxBlocking(const char* confirmed, const char* relaxed);

  // The inputs (SimulatorInputs.cpp).
  // An action that counts as an iteration: raise() moves the counter one up and marks the
  // time processes for rebuilding; undo() puts both back as they were.
  class IterationStep {
   public:
    explicit IterationStep(Simulator& simulator) : _simulator(simulator) {}
    void raise(bool asIteration);
    void undo();

   private:
    Simulator& _simulator;
    bool _raised = false;
    std::uint32_t _iteration = 0;
    bool _resetProcesses = false;
  };
  // A guarded input: work(step) runs inside the operation's handler; a step raised there
  // is undone when the work fails or throws, and also on success unless keep.
  template <class Work>
  bool inputAction(const GuardedOperation& operation, bool keep, Work&& work) {
    IterationStep step(*this);
    const bool done = guarded(
        operation, false, [&] { return std::forward<Work>(work)(step); }, [&] { step.undo(); });
    if (!done || !keep) step.undo();
    return done;
  }
  // The replacement modes 1 to 4; any other is refused with the block's text, then the
  // operation's.
  bool acceptsReplacementMode(int mode, const std::string& failure) const;
  // The work of the topography replacements: the channel abandoned, the block's
  // topography replaced, dated with the current iteration, then the altered topography
  // recomputed; the failure traced.
  bool replaceTopography(const GridReal& surface, int mode, int facies, const std::string& failure);
  // A grid file that must be a TGX file: false, with the text traced, otherwise.
  bool isTgxFile(const std::string& path, const std::string& refusal) const;
  // The surface resampled onto the block and taken as the flattening surface, the
  // columns offset by it; a refusal keeps the surface and the offsets held before.
  bool takeFlattening(const GridReal& surface);
  // The block on its own geometry, made 2D.
  GridParams surfaceGeometry() const;
  // A centerline the network refused: the failure traced, the reason kept in the last error
  // until a replacement succeeds; false.
  bool refuseCenterline(const std::string& failure, const std::string& refusal);
  void forgetCenterlineRefusal();

  // The exports (SimulatorExports.cpp): a grid built by the block written, with the
  // export's write error traced when the writer refuses it.
  bool writeExport(const GridReal& grid, const std::string& path, GridFormat format,
                   const std::string& cellsOrder, const std::string& failure);
  // The extrapolated grid of saveExtrapolatedTopo, margins counted in cells; false with
  // the reason traced when the flattening surface cannot raise it.
  bool buildExtrapolatedTopo(Topo& grid, int mx, int my, bool trueTopography) const;

  // The simulation folder (SimulatorState.cpp). Every file of a save is written into a
  // stage inside the folder, listed in the stage's manifest, then moved over the folder's
  // files; step is asked after each file (tests stop the save there).
  bool stageFiles(const std::string& stage, const std::function<bool()>& step);
  // The steps of a load, on a simulation set aside; the live state, moved out whole and
  // put back when a step fails: the record, and the values of the parameters and the seeder.
  struct LiveState;
  bool loadFolder(const std::string& folder);
  // The network state file, its points' distance to the domain checked or not.
  bool readNetworkState(const std::string& path, bool checkBounds);
  // The block file into the block, staged or (for a block a failure discards) not.
  bool readBlockFile(const std::string& path, bool staged);
  void exchange(LiveState& other);
  // A block whose profiles have several levels keeps them: the map file holds one value a
  // column. The block's erodibility maximum and mean are then taken from the profiles.
  // The block, the iteration and the counters of a loaded folder agree: otherwise the
  // error, naming the file that disagrees, in the last error too, and false.
  bool checkSavedState(const std::string& blockFile, const std::string& dyParamsFile);
  bool hasLayeredErodibility() const;
  void updateErodibilityFromProfiles();

  // The event schedule from the current parameters, the seeder and the iteration.
  void buildDistributionGenerators();
  void buildTimeProcesses();

  std::unique_ptr<Parameters> _parameters;
  std::unique_ptr<Tracer> _tracer;
  std::unique_ptr<SeedGenerator> _seeder;
  std::unique_ptr<MeanderCalculator> _calculator;
  int _initialSeed;
  std::unique_ptr<UniformDistributionGenerator> _uniform;
  std::string _lastError;
  double _overbankGrainDecay = 0.0;
  double _overbankMaxGrainSize = 0.0;
  // The last refusal of a centerline replacement, while it is the last error.
  std::string _centerlineRefusal;
  // Tests only: the file of a save taken as failed once written ("wells" for the wells).
  std::string _stagingFault;
  // Tests only: the steps a save takes before it stops as a killed process would; -1 for
  // none.
  int _saveStepsLeft = -1;
};
