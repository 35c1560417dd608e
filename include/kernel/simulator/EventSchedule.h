#pragma once

#include <cstddef>
#include <memory>

#include "kernel/random/DistributionGenerator.h"

class InDataFile;
class OutDataFile;
class Parameters;
class SeedGenerator;
class TimeProcess;

// The random objects that schedule and size a simulation's events: the five time processes
// (base level, overbank, local avulsion, regional avulsion, statistics), the three laws
// (base-level rise, overbank thickness, channel scale), the two holds that keep a forced
// avulsion back after the previous one, and the mark that asks for the processes to be
// built anew. Each is listed once, in the tables of EventSchedule.cpp, with its keywords and
// its keys in the dynamic-parameter file; building, deleting, saving and loading go over
// those tables in their order, which is the order of the draws.
class EventSchedule {
 public:
  enum Process : std::size_t { BaseLevel, Overbank, LocalAvulsion, RegionalAvulsion, Statistics };
  static constexpr std::size_t kProcessCount = 5;
  enum Law : std::size_t { BaseLevelRise, OverbankThickness, ChannelScale };
  static constexpr std::size_t kLawCount = 3;

  EventSchedule();
  EventSchedule(EventSchedule&&) noexcept;
  EventSchedule& operator=(EventSchedule&&) noexcept;
  ~EventSchedule();

  // Null until built, and after a delete.
  TimeProcess* process(Process p) const { return _processes[p].get(); }
  DistributionGenerator* law(Law l) const { return _laws[l].get(); }
  TimeProcess* baseLevelProcess() const { return process(BaseLevel); }
  TimeProcess* overbankProcess() const { return process(Overbank); }
  TimeProcess* localAvulsionProcess() const { return process(LocalAvulsion); }
  TimeProcess* regionalAvulsionProcess() const { return process(RegionalAvulsion); }
  TimeProcess* statsProcess() const { return process(Statistics); }
  DistributionGenerator* baseLevelRise() const { return law(BaseLevelRise); }
  DistributionGenerator* overbankThickness() const { return law(OverbankThickness); }
  DistributionGenerator* channelScale() const { return law(ChannelScale); }

  // No forced avulsion of that kind before the hold's iteration.
  int localAvulsionHold() const { return _localAvulsionHold; }
  int regionalAvulsionHold() const { return _regionalAvulsionHold; }
  void setLocalAvulsionHold(int iteration) { _localAvulsionHold = iteration; }
  void setRegionalAvulsionHold(int iteration) { _regionalAvulsionHold = iteration; }
  // The avulsion process that happened at iteration starts anew and holds the next forced
  // avulsion of its kind back by half its parameter.
  void restartLocalAvulsion(int iteration);
  void restartRegionalAvulsion(int iteration);
  // No forced avulsion before the iteration plus half the process's parameter.
  static int holdAfter(int iteration, int parameter);

  // Set by an action that counts as an iteration: the next build starts every process anew.
  bool isResetMarked() const { return _resetMark; }
  void setResetMark(bool mark) { _resetMark = mark; }

  // Each object is kept when the parameters still describe it, so that it keeps its random
  // state and its pending event; otherwise it is built anew from the seeder. A process is
  // built as starting at iteration; the statistics process has the statistics interval as
  // its period. The holds are cleared, then set again for an avulsion process built here.
  void buildLaws(const Parameters& parameters, SeedGenerator& seeder);
  void buildProcesses(const Parameters& parameters, SeedGenerator& seeder, int iteration,
                      unsigned statsInterval);
  // The processes and the holds; the laws; the reset mark stays as it is.
  void deleteProcesses();
  void deleteLaws();

  // What the dynamic-parameter file holds of the schedule, read and checked before the
  // simulation takes any of it: the holds and the laws' pending draws (a process's state
  // is checked, then read again into the process the parameters describe).
  struct Saved {
    int localAvulsionHold = 0;
    int regionalAvulsionHold = 0;
    GaussianDistributionGenerator::PendingDraw draws[kLawCount];
  };
  // The processes' lines then the holds, in the file's order; false when a process is
  // missing or does not save.
  bool saveEvents(OutDataFile& out) const;
  // The pending draws of the normal laws, written only while one waits, so that the file
  // of a run without one stays as it was.
  void savePendingDraws(OutDataFile& out) const;
  // False at the first line that is missing or does not read.
  static bool readEvents(InDataFile& in, Saved& saved);
  static bool readPendingDraws(InDataFile& in, Saved& saved);
  // Once the processes were built: their states from the file, the holds and the draws
  // of what was read (a law that is not normal takes none).
  void take(InDataFile& in, const Saved& saved);

 private:
  std::unique_ptr<TimeProcess> _processes[kProcessCount];
  std::unique_ptr<DistributionGenerator> _laws[kLawCount];
  int _localAvulsionHold = 0;
  int _regionalAvulsionHold = 0;
  bool _resetMark = true;
};
