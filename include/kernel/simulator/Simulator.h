#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interface/iSimulator.h"
#include "kernel/cores/UserClass.h"
#include "kernel/grids/Surfaces.h"

class DistributionGenerator;
class Domain;
class MassBalance;
class MeanderCalculator;
class Network;
class Parameters;
class SeedGenerator;
class TimeProcess;
class Tracer;
class UniformDistributionGenerator;
class Well;

// The kernel object behind iSimulator: it owns the parameter table, the tracer, the random
// source and the hydraulic calculator for its whole life, and, once initialised, the mass
// balance, the block, the network, the random objects that schedule and size the events,
// the flattening surface and the conditioning wells.
class Simulator : public iSimulator {
 public:
  Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator() override;

  void print() override;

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
  bool loadWells(const std::string& folder) override;
  bool saveWells(const std::string& folder) override;
  bool setUserClasses(const UserClassList& list) override;

  SimulatorStatus init(bool strict) override;
  bool clear() override;
  bool isReady(bool warn) const override;

  SimulatorStatus checkParameters() override;
  const std::string& getLastError() const override { return _lastError; }

  void printParameters(const std::string& prefix, bool all) override;
  void printWells(int detail) const override;
  SimulatorStatistics getStatistics() override;
  CutoffRecord getLastCutoff() const override;
  bool getGridCores(std::vector<Core>& cores, int firstColumn, int firstRow, int columnLimit,
                    int rowLimit, double bottom, double top) const override;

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

  // The steps of init after the range check.
  SimulatorStatus build();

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

  // The random objects of the simulation (SimulatorProcesses.cpp).
  void buildDistributionGenerators();
  void buildTimeProcesses();
  void deleteTimeProcesses();

  std::unique_ptr<Network> _network;
  std::unique_ptr<Domain> _domain;
  std::unique_ptr<Parameters> _parameters;
  std::unique_ptr<Tracer> _tracer;
  std::unique_ptr<SeedGenerator> _seeder;
  std::unique_ptr<MeanderCalculator> _calculator;
  int _initialSeed;
  bool _tectoMapLoaded = false;
  bool _flatteningLoaded = false;
  Topo _flattening;
  std::unique_ptr<UniformDistributionGenerator> _uniform;
  std::unique_ptr<TimeProcess> _overbankProcess;
  std::unique_ptr<TimeProcess> _localAvulsionProcess;
  std::unique_ptr<TimeProcess> _regionalAvulsionProcess;
  std::unique_ptr<DistributionGenerator> _overbankThickness;
  std::unique_ptr<DistributionGenerator> _channelScale;
  std::unique_ptr<TimeProcess> _statsProcess;
  std::unique_ptr<MassBalance> _massBalance;
  std::string _lastError;
  std::vector<double> _sinuosityIndices;
  std::unique_ptr<TimeProcess> _baseLevelProcess;
  std::unique_ptr<DistributionGenerator> _baseLevelRise;
  double _baseLevel = 0.0;
  std::map<std::string, std::unique_ptr<Well>> _wells;  // iterated in name order
  UserClassList _userClasses;
  int _regionalAvulsionHold = 0;
  int _localAvulsionHold = 0;
  bool _resetProcesses = true;
  double _overbankGrainDecay = 0.0;  // above 0 once a sequence was opened
  double _overbankMaxGrainSize = 0.0;
};
