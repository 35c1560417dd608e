#pragma once

#include <memory>
#include <string>

class iSimulator;

namespace ondal {

// Process exit statuses of the program.
constexpr int QX_EXIT_SUCCESS = 0;
// A batch file that could not be loaded, or a failure that escaped to the entry point.
constexpr int QX_EXIT_FAILURE = 1;
// A command line refused, or no batch for a build that runs batches only.
constexpr int QX_EXIT_USAGE = 255;

// The program: the one simulator of the process and the start-up that the batch and the
// desktop modes share.
class StartUp {
 public:
  // Creates the simulator with the fluvial defaults.
  StartUp();
  ~StartUp();
  StartUp(const StartUp&) = delete;
  StartUp& operator=(const StartUp&) = delete;

  // The command line, the console, the message receiver and the banner, in this order.
  // False when the process must end at once with status (help, a refused command line).
  bool startUp(int argc, const char* const* argv, int& status);
  // A batch file was named: no window is wanted.
  bool isBatchMode() const { return !_batchFileName.empty(); }
  // Loads and runs the batch file; answers the process exit status, with one line on
  // standard error that gives the reason of a failure.
  int runBatchMode();

  iSimulator* getSimulator() const { return _simulator.get(); }

  std::string _batchFileName;
  bool _noSplash = false;
  std::unique_ptr<iSimulator> _simulator;
};

// The common end of both start-ups: the console attached, an empty line on standard output,
// the message receiver installed on the simulator's tracer, the banner.
void openConsole(iSimulator& simulator, void (*receiver)(const char* text, int level));

// The batch-only program: start-up, then the batch mode; answers the exit status.
int runBatchProgram(int argc, const char* const* argv);

}  // namespace ondal
