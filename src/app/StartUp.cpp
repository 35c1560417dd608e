/*
 * Carries the program from its command line to an exit status. startUp() parses the arguments,
 * stores the batch file name and opens the console; runBatchMode() then loads and runs that file
 * on the one simulator, and runBatchProgram() chains the two. Failures go out twice: as traced
 * error messages, and as a single summary line on standard error that includes the last cause kept
 * by the console receiver. runBatchMode() uses the simulator unchecked, so startUp() must have
 * returned true first.
 */
#include "StartUp.h"

#include <cstdio>
#include <iostream>

#include "BatchProgress.h"
#include "CommandLine.h"
#include "Console.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchRunner.h"

namespace ondal {

namespace {

constexpr const char* QX_PROGRAM = "ondal";
constexpr const char* QX_LOAD_FAILED = "Error loading batch file!";
constexpr const char* QX_RUN_FAILED = "Error launching batch!";
constexpr const char* QX_RESULTS_MISSING = "Batch ended with results missing!";

// Handed to the runner as its stop query; it reads the flag that the signal handler sets.
bool stopAsked() {
  return BatchProgress::interruption() != 0;
}

void traceError(iTracer* tracer, const char* text) {
  traceMessage(tracer, QX_LEVEL_ERROR, text);
}

// The one line on standard error that a script reads: what failed and why.
void reportFailure(const std::string& what) {
  std::string line = std::string(QX_PROGRAM) + ": " + what;
  if (!lastErrorCause().empty()) line += " " + lastErrorCause();
  std::cerr << line << std::endl;
}

}  // namespace

StartUp::StartUp() : _simulator(createSimulator()) {
  if (_simulator && _simulator->getParameters() != nullptr)
    _simulator->getParameters()->setFluvial();
  _noSplash = false;
}

StartUp::~StartUp() = default;

bool StartUp::startUp(int argc, const char* const* argv, int& status) {
  // The constructor tolerates a missing simulator, so its absence is reported here, before the
  // first use.
  if (!_simulator) {
    std::cerr << QX_PROGRAM << ": cannot create the simulator" << std::endl;
    status = QX_EXIT_FAILURE;
    return false;
  }
  const CommandLine line = parseCommandLine(argc, argv);
  // Checked before help: "-h" followed by an unknown option ends with the usage status, not with
  // success.
  if (!line.error.empty()) {
    std::cerr << usageText(QX_PROGRAM) << QX_PROGRAM << ": " << line.error << std::endl;
    status = QX_EXIT_USAGE;
    return false;
  }
  if (line.help) {
    std::cout << usageText(QX_PROGRAM) << std::flush;
    status = QX_EXIT_SUCCESS;
    return false;
  }
  // Before anything is loaded, so that the loading is traced too.
  if (line.verbose && _simulator->getTracer() != nullptr) _simulator->getTracer()->setLevel(6);
  if (line.noSplash) _noSplash = true;
  if (line.batch) _batchFileName = line.batchFile;

  openConsole(*_simulator, &onTracerMessage);
  status = QX_EXIT_SUCCESS;
  return true;
}

int StartUp::runBatchMode() {
  iTracer* tracer = _simulator->getTracer();
  // The cause is kept globally; without this, a message from before the batch could be reported as
  // its reason.
  clearLastErrorCause();
  BatchRunner runner(_simulator.get());
  if (!runner.loadBatchFile(_batchFileName)) {
    traceError(tracer, QX_LOAD_FAILED);
    reportFailure(QX_LOAD_FAILED);
    return QX_EXIT_FAILURE;
  }
  runner.setStopQuery(&stopAsked);
  int status = 0;
  {
    // The inner scope ends the progress before the closing messages, which restores the previous
    // signal handlers and removes the message hook. The interruption flag is static and outlives
    // the object, so it can still be read below.
    BatchProgress progress(runner, *_simulator);
    status = runner.runBatch();
    progress.finish();
  }
  if (status == 0) return QX_EXIT_SUCCESS;
  // Stopped between two iterations: the exports of an earlier run stay, none is left half.
  if (const int signal = BatchProgress::interruption(); signal != 0)
    traceError(tracer, ("Batch stopped by signal " + std::to_string(signal)).c_str());
  // The block and its exports are whole; what is missing is named.
  const char* closing = status == QX_BATCH_DERIVED_MISSING ? QX_RESULTS_MISSING : QX_RUN_FAILED;
  traceError(tracer, closing);
  reportFailure(std::string(closing) + " (status " + std::to_string(status) + ")");
  // A status outside the simulator's codes must still read as a failure.
  return status > 0 && status < QX_EXIT_USAGE ? status : QX_EXIT_FAILURE;
}

void openConsole(iSimulator& simulator, void (*receiver)(const char* text, int level)) {
  attachParentConsole();
  std::cout << std::endl;
  // Installed before print(), so that whatever print() traces already reaches the receiver.
  if (iTracer* tracer = simulator.getTracer()) tracer->setMessageCallback(receiver);
  simulator.print();
}

int runBatchProgram(int argc, const char* const* argv) {
  StartUp program;
  int status = QX_EXIT_SUCCESS;
  if (!program.startUp(argc, argv, status)) return status;
  if (!program.isBatchMode()) {
    std::cerr << "This build of Ondal runs batch files only: ondal -b FILE\n"
              << usageText(QX_PROGRAM) << std::flush;
    return QX_EXIT_USAGE;
  }
  const int result = program.runBatchMode();
  freeParentConsole();
  return result;
}

}  // namespace ondal
