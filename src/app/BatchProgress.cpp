#include "BatchProgress.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <optional>
#include <sstream>

#include "Console.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchRunner.h"

namespace ondal {

namespace {

volatile std::sig_atomic_t gInterruption = 0;

extern "C" void onInterruption(int signal) {
  gInterruption = signal;
  // Only a flag here: the run stops at its next iteration, and a second signal is not held.
  std::signal(signal, SIG_DFL);
}

// A terminal is read by eye: four refreshes a second look live without costing the run.
constexpr double QX_TERMINAL_PERIOD = 0.25;
// A log file gets a line now and then, never one per iteration.
constexpr double QX_PLAIN_PERIOD = 10.0;

BatchProgress* gProgress = nullptr;

std::string elapsedText(double seconds) {
  const long long total = seconds > 0.0 ? static_cast<long long>(seconds) : 0;
  std::ostringstream text;
  text << total / 3600 << ':' << (total / 60 % 60 < 10 ? "0" : "") << total / 60 % 60 << ':'
       << (total % 60 < 10 ? "0" : "") << total % 60;
  return text.str();
}

}  // namespace

std::string progressText(const BatchPosition& position, double seconds) {
  std::ostringstream text;
  const long long done = position.iteration - position.start;
  text << "Sequence #" << position.sequence << ": iteration " << done;
  if (position.target != INT_MAX) {
    const long long planned = position.target - position.start;
    text << " of " << planned;
    if (planned > 0) {
      const long long share = done >= planned ? 100 : done * 100 / planned;
      text << " (" << share << "%)";
    }
  }
  text << ", " << elapsedText(seconds) << " elapsed";
  return text.str();
}

ProgressLine::ProgressLine(std::FILE* stream, bool terminal)
    : _stream(stream), _terminal(terminal) {}

void ProgressLine::report(const BatchPosition& position, double seconds) {
  // The reports of other loops (a block write, a resampling) leave the iteration as it was.
  if (_started && position.sequence == _lastSequence && position.iteration == _lastIteration)
    return;
  const bool first = !_started;
  _started = true;
  _lastSequence = position.sequence;
  _lastIteration = position.iteration;
  const double period = _terminal ? QX_TERMINAL_PERIOD : QX_PLAIN_PERIOD;
  // A terminal shows the first report at once; a log gets its first line only when the
  // batch has taken a whole period.
  if (first) _lastShown = _terminal ? seconds - period : 0.0;
  if (seconds - _lastShown < period) return;
  _lastShown = seconds;
  const std::string text = progressText(position, seconds);
  if (_terminal) {
    std::string out = "\r" + text;
    if (text.size() < _shownWidth) out.append(_shownWidth - text.size(), ' ');
    std::fputs(out.c_str(), _stream);
    _shownWidth = text.size();
  } else {
    std::fputs((text + "\n").c_str(), _stream);
  }
  std::fflush(_stream);
}

void ProgressLine::clear() {
  if (!_terminal || _shownWidth == 0) return;
  const std::string out = "\r" + std::string(_shownWidth, ' ') + "\r";
  std::fputs(out.c_str(), _stream);
  std::fflush(_stream);
  _shownWidth = 0;
}

BatchProgress::BatchProgress(const BatchRunner& runner, const iSimulator& simulator)
    : _runner(runner),
      _simulator(simulator),
      _line(stderr, isatty(fileno(stderr)) == 1),
      _begin(std::chrono::steady_clock::now()) {
  gProgress = this;
  gInterruption = 0;
  _previousInterrupt = std::signal(SIGINT, onInterruption);
  _previousTerminate = std::signal(SIGTERM, onInterruption);
  // A signal the caller ignores (a background job of a shell) stays ignored.
  if (_previousInterrupt == SIG_IGN) std::signal(SIGINT, SIG_IGN);
  if (_previousTerminate == SIG_IGN) std::signal(SIGTERM, SIG_IGN);
  setBeforeMessageHook(&BatchProgress::beforeMessage);
  if (iTracer* tracer = _simulator.getTracer())
    tracer->setProgressCallback(&BatchProgress::onProgress);
}

int BatchProgress::interruption() {
  return static_cast<int>(gInterruption);
}

BatchProgress::~BatchProgress() {
  finish();
  if (iTracer* tracer = _simulator.getTracer()) tracer->setProgressCallback(nullptr);
  if (_previousInterrupt != SIG_ERR) std::signal(SIGINT, _previousInterrupt);
  if (_previousTerminate != SIG_ERR) std::signal(SIGTERM, _previousTerminate);
  setBeforeMessageHook(nullptr);
  gProgress = nullptr;
}

void BatchProgress::finish() {
  _line.clear();
  _finished = true;
}

bool BatchProgress::onProgress(int /*n*/) {
  BatchProgress* self = gProgress;
  // A file being written ends whole: the batch stops after it, between two writes.
  if (gInterruption != 0) return self != nullptr && self->_runner.writing();
  if (self == nullptr || self->_finished) return true;
  const std::optional<RunningSequence>& running = self->_runner.runningSequence();
  if (!running) return true;
  BatchPosition position;
  position.sequence = running->index;
  position.start = running->firstIteration;
  position.target = running->targetIteration;
  position.iteration = self->_simulator.getIteration();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - self->_begin;
  self->_line.report(position, elapsed.count());
  return true;
}

void BatchProgress::beforeMessage() {
  if (gProgress != nullptr) gProgress->_line.clear();
}

}  // namespace ondal
