#pragma once

#include <memory>
#include <string>

#include "kernel/random/DistributionGenerator.h"

class InDataFile;
class OutDataFile;
class SeedGenerator;

// The record by which an event law of the parameter table becomes a process.
struct TimeProcessDescription {
  int _type = 0;         // 0 never, 1 constant period, 2 Poisson
  int _period = 0;       // iterations
  int _poissonMean = 0;  // iterations
};

// Decides at which iterations a recurring event happens. A parameter of 0 means
// Never: nothing is drawn and no iteration is an event.
class TimeProcess {
 public:
  explicit TimeProcess(int parameter, int startIteration)
      : _nextEvent(startIteration), _parameter(parameter) {}
  virtual ~TimeProcess() = default;

  // The iterations to the next event, at least 1 so that the event loop always
  // advances, and at most the largest int.
  virtual int drawInterval() = 0;
  virtual int getParameter() const { return _parameter; }
  virtual bool isSame(const TimeProcessDescription& d) const = 0;
  virtual bool differs(const TimeProcessDescription& d) const { return !isSame(d); }
  // Sets the type and this law's own field; the other field stays as given.
  virtual void getDescription(TimeProcessDescription& d) const = 0;

  // True when the event happens at this iteration, then moves on to the next event.
  bool happensAt(int iteration);
  // The same test without consuming the event.
  bool isDueAt(int iteration);
  // The next event comes one interval after this iteration.
  void restart(int iteration);
  // Puts the pending event off by n iterations (until it happens).
  void postpone(int n);

  // Keys <prefix>_INIT and <prefix>_NEXT, and <prefix>_DELAY while the event is put
  // off, so that a saved run goes on with the same postponement. False when the
  // stream is not good or a write failed.
  bool save(const std::string& prefix, OutDataFile& outFile) const;
  // True when both keys were read and _NEXT lies in the int range, and a _DELAY there
  // reads; a missing or refused _NEXT leaves 2147483647, so the event does not come
  // again. Without _DELAY the event is not put off.
  bool load(const std::string& prefix, InDataFile& inFile);

  bool isFirstDrawPending() const { return _firstDrawPending; }
  int getNextEvent() const { return _nextEvent; }
  int getDelay() const { return _delay; }

 protected:
  bool _firstDrawPending = true;
  int _nextEvent;
  int _delay = 0;
  int _parameter;

 private:
  void drawFirstInterval();
  bool isEventAt(int iteration) const;
};

class ConstantTimeProcess : public TimeProcess {
 public:
  ConstantTimeProcess(int period, int startIteration) : TimeProcess(period, startIteration) {}

  // A negative period acts as a period of 1.
  int drawInterval() override { return _parameter < 1 ? 1 : _parameter; }
  bool isSame(const TimeProcessDescription& d) const override;
  void getDescription(TimeProcessDescription& d) const override;
};

class PoissonTimeProcess : public TimeProcess {
 public:
  PoissonTimeProcess(SeedGenerator& seedGenerator, int mean, int startIteration)
      : TimeProcess(mean, startIteration), _uniform(seedGenerator) {}

  int drawInterval() override;
  bool isSame(const TimeProcessDescription& d) const override;
  void getDescription(TimeProcessDescription& d) const override;

 private:
  UniformDistributionGenerator _uniform;
};

// A new process for the description, owned by the caller, with its first draw
// pending and its next event at startIteration; types other than 1 and 2 give Never.
std::unique_ptr<TimeProcess> makeTimeProcess(SeedGenerator& seedGenerator,
                                             const TimeProcessDescription& description,
                                             int startIteration);
