#pragma once

#include <chrono>
#include <cstdio>
#include <string>

class BatchRunner;
class iSimulator;

namespace ondal {

// Where a batch stands: the running sequence, the iteration it started from, its target
// (the largest int for a sequence run until the upper limit) and the current iteration.
struct BatchPosition {
  int sequence = 0;
  long long start = 0;
  long long target = 0;
  long long iteration = 0;
};

// "Sequence #1: iteration 180 of 250 (72%), 0:00:03 elapsed", or without the count and the
// share for a sequence run until the upper limit.
std::string progressText(const BatchPosition& position, double seconds);

// The progress of a batch on one stream. On a terminal one line, rewritten in place at most
// four times a second and cleared on demand; elsewhere a plain line at most every ten
// seconds, and never a carriage return.
class ProgressLine {
 public:
  ProgressLine(std::FILE* stream, bool terminal);
  // seconds: the time since the batch began. Only a new iteration moves the line.
  void report(const BatchPosition& position, double seconds);
  // Removes a line shown in place; nothing otherwise.
  void clear();

 private:
  std::FILE* _stream;
  bool _terminal;
  bool _started = false;
  int _lastSequence = 0;
  long long _lastIteration = 0;
  double _lastShown = 0.0;
  std::size_t _shownWidth = 0;
};

// The progress receiver of the batch mode: installed on the simulator's tracer for the
// lifetime of this object, on standard error. It reads the running sequence from the runner
// and the iteration from the simulator. An interrupt or a termination request (SIGINT,
// SIGTERM) while it lives stops the run at the end of its iteration, so that the batch
// removes its temporary files; a second one ends the program at once.
class BatchProgress {
 public:
  BatchProgress(const BatchRunner& runner, const iSimulator& simulator);
  ~BatchProgress();
  BatchProgress(const BatchProgress&) = delete;
  BatchProgress& operator=(const BatchProgress&) = delete;

  // Clears the line; later reports are ignored.
  void finish();
  // The signal that stopped the run, 0 when none came.
  static int interruption();

 private:
  static bool onProgress(int n);
  static void beforeMessage();

  const BatchRunner& _runner;
  const iSimulator& _simulator;
  ProgressLine _line;
  std::chrono::steady_clock::time_point _begin;
  bool _finished = false;
  void (*_previousInterrupt)(int) = nullptr;
  void (*_previousTerminate)(int) = nullptr;
};

}  // namespace ondal
