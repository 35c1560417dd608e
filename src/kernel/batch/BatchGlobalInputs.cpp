// The global inputs a batch loads into the simulator it initialises.

#include <vector>

#include "interface/iDomain.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchFiles.h"
#include "kernel/batch/BatchRunner.h"
#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/grids/GridFormat.h"
#include "kernel/grids/SurfaceCover.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/proportions/WellInference.h"

namespace {

// The histogram levels of the inference from wells.
constexpr int QX_INFERENCE_HISTOGRAM_LEVELS = 1000;
// The replacement mode of a basement topography: erode down to it, then fill up to it.
constexpr int QX_BASEMENT_TOPO_MODE = 1;

}  // namespace

int BatchRunner::prepareGlobalInputs() {
  if (_simulator == nullptr) return QX_SIM_NOT_READY;
  if (_simulator->isReady(false)) return QX_SIM_OK;
  const auto failure = [this](const std::string& text) {
    error(text);
    return QX_SIM_INIT_REFUSED;
  };

  const SimulatorStatus status = _simulator->init(!_forceSimu);
  if (status != QX_SIM_OK) return status;
  if (!checkExportWellCells()) return QX_SIM_INIT_REFUSED;

  if (!_flatteningFile.empty()) {
    // A GSLIB or plain file holds values only: they are read on the block's nodes.
    Topo flattening(_simulator->getDomain()->getGridParams());
    if (!flattening.readGrid(_flatteningFile))
      return failure("Cannot read flattening surface from input file: " + _flatteningFile + ":\n" +
                     flattening.getLastError());
    if (!_simulator->loadFlattening(flattening))
      return failure("Error loading flattening surface from file: " + _flatteningFile);
  }

  if (_userClasses.type != QX_CLASSES_STANDARD) {
    UserClassList classes;
    classes.setType(_userClasses.type);
    for (std::size_t i = 0; i < _userClasses.faciesIds.size(); ++i) {
      const std::uint8_t facies = _userClasses.faciesIds[i];
      const UserClass c =
          _userClasses.type == QX_CLASSES_DISCRETE
              ? UserClass(facies, _userClasses.attributes.at(i))
              : UserClass(facies, _userClasses.minIntervals.at(i), _userClasses.maxIntervals.at(i));
      if (!classes.addClass(c))
        return failure("Error adding user class: " + classes.getLastError());
    }
    if (!_simulator->setUserClasses(classes)) return failure("Error loading user classes");
  }

  for (const std::string& name : _wells.names)
    traceMessage(tracer(), QX_LEVEL_INFO, "Adding conditioning well " << name);
  if (!_wells.files.empty()) {
    for (std::size_t i = 0; i < _wells.files.size(); ++i) {
      const std::string& name = _wells.names.at(i);
      Core core(name);
      const std::string trajectory =
          _wells.trajectoryFiles.empty() ? "" : _wells.trajectoryFiles.at(i);
      if (!core.readWellFile(_wells.files[i], trajectory)) {
        // A file of neither well format leaves the wording to its caller.
        const std::string reason = core.getLastError().empty()
                                       ? "Invalid or unknown well file: " + _wells.files[i]
                                       : core.getLastError();
        return failure("Error loading well: " + name + "\n" + reason);
      }
      if (!_simulator->addWell(name, core)) {
        // The simulator says why it refused a well that read.
        const std::string& why =
            core.getLastError().empty() ? _simulator->getLastError() : core.getLastError();
        return failure("Error loading well: " + name + "\n" + why);
      }
    }
    // Only reported: the geologist compares them with the targets of the sequences.
    std::vector<Core> cores;
    bool inferred = _simulator->getWellCores(cores);
    NexusTargets targets;
    if (inferred)
      targets = MeanderCalculator::inferNexusFromWells(cores, tracer(), NexusTargets(), &inferred,
                                                       _histogram.on ? _histogram.inWellsFile : "",
                                                       QX_INFERENCE_HISTOGRAM_LEVELS);
    if (!inferred) {
      const std::string refused =
          "Cannot calculate Nexus from input wells: " + MeanderCalculator::lastMessage +
          (_histogram.on ? " (" + _histogram.inWellsFile + " not written)" : "");
      error(refused);
      // Its histogram was asked for: the batch will not end as a whole run. Without it the
      // inference is only reported.
      if (_histogram.on) _inputWellsInference = refused;
    }
    traceMessage(tracer(), QX_LEVEL_INFO,
                 "Nexus automatic inference from input wells gives " << targets.toString(true));
  }
  if (tracer() != nullptr && tracer()->isActive(QX_LEVEL_INFO)) _simulator->printWells(1);

  if (!_basementTopoFile.empty()) {
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 "BASEMENT_TOPO now deprecated. Please use NEW_TOPO & NEW_TOPO_FACIES and the "
                 "value 1 for NEW_TOPO_MODE in the first sequence");
    if (!ondal::isReadable(_basementTopoFile))
      return failure("Cannot access to basement topography file: " + _basementTopoFile);
    if (detectGridFormat(_basementTopoFile) != QX_GRID_TGX)
      return failure("Basement topography file must be TGX format: " + _basementTopoFile);
    Topo basement;
    if (!basement.readGrid(_basementTopoFile))
      return failure("Cannot read basement topography from input file: " + _basementTopoFile +
                     ":\n" + basement.getLastError());
    if (!_simulator->replaceTopo(basement, QX_BASEMENT_TOPO_MODE, _basementFacies, false)) {
      const std::string uncovered =
          ondal::surfaceCoverRefusal(basement, _simulator->getDomain()->getGridParams());
      return failure("Cannot load basement topography from input file: " + _basementTopoFile +
                     (uncovered.empty() ? "" : ": " + uncovered));
    }
  }
  return QX_SIM_OK;
}
