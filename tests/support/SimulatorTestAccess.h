/*
 * Gives tests static forwarders onto a simulator passed by reference; no state is kept here, so a
 * call acts directly on that simulator. Some calls hand out its members, as raw pointers,
 * references or copies of plain values, and others run one of its internal steps by itself. What
 * is returned by pointer or reference still belongs to the simulator and must not be used after it
 * is destroyed. The guard functions supply the operation value that guarded() takes.
 */
#pragma once

// The simulator's members and private steps, for tests only: the interface stays what the
// windows and the batch see.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kernel/block/MassBalance.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/random/TimeProcess.h"
#include "kernel/simulator/EventSchedule.h"
#include "kernel/simulator/Simulator.h"
#include "kernel/wells/Well.h"

class SimulatorTestAccess {
 public:
  using Guard = Simulator::GuardedOperation;

  // get() hands over a bare pointer without ownership, null as long as the simulator holds no
  // network. RunningSimulator and SimulatorBlock dereference it unchecked, so they need an
  // initialised simulator first.
  static Network* network(Simulator& s) { return s._network.get(); }
  static Domain* domain(Simulator& s) { return s._domain.get(); }
  static MassBalance* massBalance(Simulator& s) { return s._massBalance.get(); }
  // Dereferenced without a null check, unlike the pointers above. RunningSimulator calls this and
  // tracer() in its constructor, before init, to set the block size and the message callback.
  static Parameters& parameters(Simulator& s) { return *s._parameters; }
  static Tracer& tracer(Simulator& s) { return *s._tracer; }
  static SeedGenerator& seeder(Simulator& s) { return *s._seeder; }
  static Topo& flattening(Simulator& s) { return s._flattening; }
  // The flag is separate from the surface returned by flattening(): writing one through its
  // reference leaves the other as it was, so a test that fakes a loaded surface has to set both.
  static bool& flatteningLoaded(Simulator& s) { return s._flatteningLoaded; }
  static bool& tectoMapLoaded(Simulator& s) { return s._tectoMapLoaded; }
  static std::string& lastError(Simulator& s) { return s._lastError; }
  static double& baseLevel(Simulator& s) { return s._baseLevel; }
  // Read-only view of the same map that ownedWells() returns for writing.
  static const std::map<std::string, std::unique_ptr<Well>>& wells(Simulator& s) {
    return s._wells;
  }
  static const UserClassList& userClasses(Simulator& s) { return s._userClasses; }
  // The event schedule, used through its own interface.
  static EventSchedule& schedule(Simulator& s) { return s._schedule; }

  static void buildTimeProcesses(Simulator& s) { s.buildTimeProcesses(); }
  static void buildDistributionGenerators(Simulator& s) { s.buildDistributionGenerators(); }
  static void logAction(Simulator& s, const std::string& text) { s.logAction(text); }

  static Guard truthOperation(const char* name) { return Simulator::truthOperation(name); }
  static Guard runOperation(const char* name) { return Simulator::runOperation(name); }
  // Needs no simulator, since the guard values are static members of Simulator; the result is
  // returned by value.
  static Guard clearOperation() { return Simulator::QX_GUARD_CLEAR; }
  static Guard upperLimitFileOperation() { return Simulator::QX_GUARD_UPPER_LIMIT_FILE; }
  static Guard saveOperation() { return Simulator::QX_GUARD_SAVE; }
  static const char* exceptionText() { return Simulator::QX_EXCEPTION_TEXT; }

  // Measures, forecasts and records.
  static std::vector<double>& sinuosityIndices(Simulator& s) { return s._sinuosityIndices; }
  // To place wells without the admission.
  static std::map<std::string, std::unique_ptr<Well>>& ownedWells(Simulator& s) { return s._wells; }
  static int sinuosityIndex(Simulator& s) { return s.sinuosityIndex(); }
  static double forecastPointBarProportion(Simulator& s) { return s.forecastPointBarProportion(); }
  static double overbankThicknessMean(Simulator& s) { return s.getOverbankThicknessMean(); }
  static double overbankPeriod(Simulator& s) { return s.getOverbankPeriod(); }
  static std::string buildStatisticsRow(Simulator& s, bool userLocale) {
    return s.buildStatisticsRow(userLocale);
  }
  static std::string centerlineTrace(Simulator& s) { return s.centerlineTrace(); }
  static void dumpTraces(Simulator& s) { s.dumpTraces(); }
  static void updateWellConditioningSettings(Simulator& s) { s.updateWellConditioningSettings(); }

  // Sequences, run control and the iteration.
  static double overbankGrainDecay(Simulator& s) { return s._overbankGrainDecay; }
  static double overbankMaxGrainSize(Simulator& s) { return s._overbankMaxGrainSize; }
  static bool sequenceOpened(Simulator& s) { return s._sequenceOpened; }
  // Dereferenced unchecked, so the simulator must already hold its uniform generator.
  static UniformDistributionGenerator& uniform(Simulator& s) { return *s._uniform; }
  static SimulatorStatus prepareRun(Simulator& s) { return s.prepareRun(); }
  static SimulatorStatus iterate(Simulator& s) { return s.iterate(); }
  static bool areAllWellsHonored(Simulator& s) { return s.areAllWellsHonored(); }
  static bool isAggradationAllowed(Simulator& s) { return s.isAggradationAllowed(); }
  // The caller's own variable is passed through by reference, so a postponement written by the
  // simulator's step reaches the test beside the returned answer.
  static bool isAvulsionAllowed(Simulator& s, int& postponement) {
    return s.isAvulsionAllowed(postponement);
  }
  static bool isLocalAvulsionForced(Simulator& s) { return s.isLocalAvulsionForced(); }
  static std::string& stagingFault(Simulator& s) { return s._stagingFault; }
  // A writable reference, so a test can set the count as well as read it.
  static int& saveStepsLeft(Simulator& s) { return s._saveStepsLeft; }
  static bool isRegionalAvulsionForced(Simulator& s) { return s.isRegionalAvulsionForced(); }

  // Result is deduced from the failure argument: passing false makes the call return bool, while
  // passing 0 makes it return int. Work is forwarded, so a temporary callable is handed on as an
  // rvalue and a named one by reference.
  template <class Result, class Work>
  static Result guarded(Simulator& s, const Guard& operation, Result failure, Work&& work) {
    return s.guarded(operation, failure, std::forward<Work>(work));
  }
};
