// The exports a batch writes after its last sequence, in their order.

#include <climits>
#include <functional>
#include <iomanip>
#include <sstream>
#include <vector>

#include "interface/iDomain.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchRunner.h"
#include "kernel/cores/Core.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/GridReal.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/proportions/WellInference.h"
#include "kernel/wells/WellStat.h"

namespace {

constexpr const char* QX_EXPORT_ORDER = "+Y +X +Z";
// A slice is one level of this thickness centred on the elevation asked.
constexpr double QX_SLICE_THICKNESS = 0.1;
constexpr int QX_INFERENCE_HISTOGRAM_LEVELS = 1000;

// The age that stands for the present top.
constexpr unsigned int QX_PRESENT_AGE = 2147483647u;

}  // namespace

bool BatchRunner::exportSlices() {
  const iDomain* domain = _simulator->getDomain();
  const int nx = domain->getNx();
  const int ny = domain->getNy();
  const double bottom = domain->getMinAbsoluteBottom();
  const double top = domain->getMaxTopography();
  bool written = true;
  for (std::size_t s = 0; s < _slices.levels.size(); ++s) {
    const double z = _slices.levels[s];
    const std::string& file = _slices.files.at(s);
    // Sliced where it was asked, even outside the block: the file then says so.
    if (z < bottom || z > top)
      traceMessage(tracer(), QX_LEVEL_WARNING,
                   "Slice level " << z << "m lies outside the block: no deposit at that level");
    std::vector<std::uint8_t> facies;
    const double z0 = z - QX_SLICE_THICKNESS / 2.0;
    const int levels = 1;
    if (!domain->getRegular(0, nx - 1, 0, ny - 1, QX_SLICE_THICKNESS, facies, nullptr, nullptr, &z0,
                            &levels))
      return exportError("Cannot retrieve the slice");
    if (facies.size() != static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
      return exportError("Wrong slice size");
    GridParams geometry = domain->getGridParams();
    geometry.force2D();
    GridReal slice(geometry);
    traceMessage(tracer(), QX_LEVEL_INFO, "Saving " << file << " at " << z << "m...");
    const std::vector<double> values(facies.begin(), facies.end());
    slice.setValuesByColumn(static_cast<int>(values.size()), values.data());
    std::ostringstream name;
    name << "Slice_at_" << std::fixed << std::setprecision(6) << z << "m";
    slice.setName(name.str());
    // One slice refused leaves the others to be written.
    if (!slice.writeGrid(file, tracer(), QX_GRID_TGX, QX_EXPORT_ORDER))
      written = exportError("Cannot save the slice in " + file + ":\n" + slice.getLastError());
  }
  return written;
}

bool BatchRunner::exportWells() {
  std::vector<Core> cores;
  bool written = true;
  for (std::size_t w = 0; w < _extracted.cells.size(); ++w) {
    const auto [ix, iy] = _extracted.cells[w];
    const auto [bottom, top] = _extracted.intervals.at(w);
    const std::string& file = _extracted.files.at(w);
    traceMessage(tracer(), QX_LEVEL_INFO,
                 "Extracting well at indices [" << ix << ";" << iy << "]...");
    Core core = _simulator->getCore(ix, iy, bottom, top);
    // Every well is tried: one that fails leaves the others and the inference from them.
    if (core.getNbSamples() == 0) {
      written = exportError("Cannot retrieve the well " + file);
      continue;
    }
    if (!core.writeWellFile(file, "Well automatically extracted by Ondal at " + std::to_string(ix) +
                                      "," + std::to_string(iy))) {
      written = exportError("Cannot save the well " + file + "\n" + core.getLastError());
      continue;
    }
    cores.push_back(core);
  }
  // Only reported: the geologist compares them with the targets the wells were given.
  bool inferred = false;
  const NexusTargets targets = MeanderCalculator::inferNexusFromWells(
      cores, tracer(), NexusTargets(), &inferred, _histogram.on ? _histogram.outWellsFile : "",
      QX_INFERENCE_HISTOGRAM_LEVELS);
  traceMessage(tracer(), QX_LEVEL_INFO,
               "Nexus automatic inference from extracted wells gives " << targets.toString(true));
  if (inferred) return written;
  // An earlier run's histogram may stand in its place: named, it is not taken for this one's.
  return exportError(
      "Cannot calculate Nexus from extracted wells: " + MeanderCalculator::lastMessage +
      (_histogram.on ? " (" + _histogram.outWellsFile + " not written)" : std::string()));
}

bool BatchRunner::exportConditioningStatistics() {
  traceMessage(tracer(), QX_LEVEL_INFO,
               "Saving conditioning wells statistics in " << _stats.conditioningFile << "...");
  const iDomain* domain = _simulator->getDomain();
  std::vector<WellStat> statistics = domain->getConditioningStatistics();
  const std::string failure =
      "Cannot save conditioning wells statistics in " + _stats.conditioningFile;
  // The list ends with the total; without it the block could not compute them.
  if (statistics.empty()) return exportError(failure);
  const WellStat total = statistics.back();
  statistics.pop_back();
  if (!domain->writeConditioningStatistics(_stats.conditioningFile, total, statistics))
    return exportError(failure);
  return true;
}
bool BatchRunner::exportError(const std::string& text) {
  _exportFailures.push_back(text);
  return error(text);
}

int BatchRunner::writeGlobalExports() {
  bool blockFailed = false;
  bool derivedFailed = false;
  bool stopped = false;
  // Every export asked is tried whatever the others gave. A stop asked lets the write under
  // way end whole and starts no other: each file is this run's or the earlier run's.
  const auto attempt = [&](bool asked, bool derived, const std::function<bool()>& write) {
    if (!asked || stopped) return;
    if (stopRequested()) {
      stopped = true;
      return;
    }
    bool done = false;
    {
      BatchWritingScope writing(*this);
      done = write();
    }
    if (!done) (derived ? derivedFailed : blockFailed) = true;
  };
  attempt(_block.on && _block.interval < 1, false, [this] {
    return exportBlock(false) || exportError("Cannot save the simulation in " + _block.file);
  });
  attempt(_topoOn, false, [this] {
    return _simulator->saveTopo(_topoFile, QX_GRID_TGX, QX_EXPORT_ORDER, true, QX_PRESENT_AGE) ||
           exportError("Cannot save the topography in " + _topoFile);
  });
  attempt(_slices.on, false, [this] { return exportSlices(); });
  attempt(_histogram.on, true, [this] {
    traceMessage(tracer(), QX_LEVEL_INFO, "Saving " << _histogram.file << "...");
    const double classSize = _histogram.dz > 0.0 ? _histogram.dz : QX_UNDEF_REAL;
    // Truncated toward zero, the largest int standing for "as many as needed".
    const int levels = !(_histogram.nz > 0.0) || _histogram.nz >= static_cast<double>(INT_MAX)
                           ? INT_MAX
                           : static_cast<int>(_histogram.nz);
    return _simulator->saveHistogram(_histogram.file, classSize, levels) ||
           exportError("Cannot save histogram in " + _histogram.file);
  });
  attempt(_extracted.on, true, [this] { return exportWells(); });
  attempt(_stats.conditioningOn, true, [this] { return exportConditioningStatistics(); });
  if (stopped) return QX_SIM_STOPPED;
  if (blockFailed) return QX_SIM_FAILURE;
  return derivedFailed ? QX_BATCH_DERIVED_MISSING : QX_SIM_OK;
}
