// The run of a whole batch: the global settings, the sequences in order, the statistics
// files, and the global exports (BatchExports.cpp) once every sequence ended well.

#include <filesystem>

#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchRunner.h"
#include "kernel/foundations/FileReplace.h"

namespace {

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

bool BatchRunner::configureStatistics() {
  if (!_stats.on) return true;
  iTracer* t = tracer();
  // A batch that fails keeps the files of an earlier run whole: the tracer writes copies
  // beside them (so that a sequence that appends finds what it appends to), and they
  // replace the files once every sequence has ended well.
  for (const std::string* target : {&_stats.file, &_stats.centerlineFile}) {
    if (target->empty()) continue;
    const std::string tmp = ondal::temporaryPathFor(*target);
    std::error_code ec;
    if (std::filesystem::is_regular_file(*target, ec))
      std::filesystem::copy_file(*target, tmp, std::filesystem::copy_options::overwrite_existing,
                                 ec);
    else
      std::filesystem::remove(tmp, ec);
    if (ec) {
      // Neither copy is used: the first one made is not left behind.
      discardStatistics();
      return error("Cannot prepare the statistics file " + tmp);
    }
  }
  t->setStatsFileName(ondal::temporaryPathFor(_stats.file));
  if (!_stats.centerlineFile.empty())
    t->setCenterlineStatsFileName(ondal::temporaryPathFor(_stats.centerlineFile));
  if (_stats.interval > 0) {
    t->setStatsEveryInterval(true);
    t->setStatsInterval(static_cast<unsigned int>(_stats.interval));
  }
  t->setStatsAtAvulsion(_stats.atAvulsion);
  t->setStatsAllProportions(_stats.allProportions);
  t->setCenterlineStats(_stats.centerline);
  return true;
}

bool BatchRunner::commitStatistics() {
  if (!_stats.on) return true;
  iTracer* t = tracer();
  t->closeStatsFile();
  t->closeCenterlineStatsFile();
  t->setStatsFileName(_stats.file);
  if (!_stats.centerlineFile.empty()) t->setCenterlineStatsFileName(_stats.centerlineFile);
  bool done = true;
  for (const std::string* target : {&_stats.file, &_stats.centerlineFile}) {
    if (target->empty()) continue;
    const std::string tmp = ondal::temporaryPathFor(*target);
    // No sequence opened it: there is nothing to put in place.
    if (!exists(tmp)) continue;
    if (!ondal::commitReplace(tmp, *target))
      done = exportError("Cannot save the statistics in " + *target);
  }
  return done;
}

void BatchRunner::discardStatistics() {
  if (!_stats.on) return;
  iTracer* t = tracer();
  t->closeStatsFile();
  t->closeCenterlineStatsFile();
  t->setStatsFileName(_stats.file);
  if (!_stats.centerlineFile.empty()) t->setCenterlineStatsFileName(_stats.centerlineFile);
  ondal::discardTemporary(ondal::temporaryPathFor(_stats.file));
  if (!_stats.centerlineFile.empty())
    ondal::discardTemporary(ondal::temporaryPathFor(_stats.centerlineFile));
}

int BatchRunner::runBatch() {
  if (_simulator == nullptr) return QX_SIM_NOT_READY;
  // Every batch starts from the defaults of its system type, whatever the simulator held.
  iParameters* parameters = _simulator->getParameters();
  if (_turbiditeOption == 0)
    parameters->setFluvial();
  else
    parameters->setTurbidite();
  tracer()->setLevel(_traceLevel);
  _exportFailures.clear();
  if (!configureStatistics()) return QX_SIM_FAILURE;

  for (BatchSequence& sequence : _sequences) {
    const int status = sequence.runSequence(*this);
    if (status == QX_SIM_OK || status == QX_SIM_UPPER_LIMIT_REACHED) continue;
    error("Problem with simulator action: launch");
    const std::string& last = _simulator->getLastError();
    // A detail line, whatever the verbosity.
    if (!last.empty()) traceMessage(tracer(), QX_LEVEL_LISTING, last);
    discardStatistics();
    return status;
  }
  // Stopped between the last iteration and the exports: nothing of this run is put in place.
  if (stopRequested()) {
    discardStatistics();
    return QX_SIM_STOPPED;
  }
  const bool statistics = commitStatistics();

  traceMessage(tracer(), QX_LEVEL_INFO, "End of the simulation...");
  int result = writeGlobalExports();
  if (result == QX_SIM_STOPPED) return result;
  if (!statistics) result = QX_SIM_FAILURE;
  // Reported when it happened; its histogram is one of the results the batch asked for.
  if (!_inputWellsInference.empty()) {
    _exportFailures.insert(_exportFailures.begin(), _inputWellsInference);
    if (result == QX_SIM_OK) result = QX_BATCH_DERIVED_MISSING;
  }
  if (result == QX_SIM_OK) {
    traceMessage(tracer(), QX_LEVEL_INFO, "End of batch!");
    return result;
  }
  // Several outputs failed: named again together as the batch's last word, which the
  // program's closing line quotes.
  if (_exportFailures.size() > 1) {
    std::string failures;
    for (const std::string& failure : _exportFailures)
      failures += (failures.empty() ? "" : "; ") + failure;
    error(failures);
  }
  return result;
}
