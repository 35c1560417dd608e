// The simulator's batch command. It lives with the batch mode, which stands above the
// simulator: the simulator's own sources never include the runner.

#include "kernel/batch/BatchRunner.h"
#include "kernel/simulator/Simulator.h"

SimulatorStatus Simulator::runBatchFile(const std::string& path) {
  BatchRunner runner(this);
  if (!runner.loadBatchFile(path)) return QX_SIM_FAILURE;
  return runner.runBatch();
}
