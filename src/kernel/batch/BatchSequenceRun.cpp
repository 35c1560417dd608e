// The run of one batch sequence on the simulator.

#include <climits>
#include <iomanip>
#include <sstream>

#include "interface/iDomain.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/batch/BatchFiles.h"
#include "kernel/batch/BatchRunner.h"
#include "kernel/batch/BatchSchedule.h"
#include "kernel/batch/BatchSequence.h"
#include "kernel/grids/PointsSet.h"
#include "kernel/grids/SurfaceCover.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

// A detail line: it completes the message before it and goes out at the listing level,
// whatever the verbosity.
void detail(iTracer* tracer, const std::string& text) {
  // Lines sent here ignore the verbosity, so callers that want them hidden must test the level
  // themselves, as reportEnd does.
  traceMessage(tracer, QX_LEVEL_LISTING, text);
}

// x in the general notation with that many significant digits.
std::string withPrecision(double x, int digits) {
  // Significant digits, not decimals: with 2 digits, 34.567 gives "35", 0.5 gives "0.5" and 123.4
  // gives "1.2e+02".
  std::ostringstream os;
  os << std::setprecision(digits) << x;
  return os.str();
}

// Reaching the upper limit is a normal end, so it must not be treated as a failure by tests
// against QX_SIM_OK.
bool isSequenceEnd(int status) {
  return status == QX_SIM_OK || status == QX_SIM_UPPER_LIMIT_REACHED;
}

// The running sequence the runner shows while the iterations run, and none after them.
class RunningScope {
 public:
  // Built once the target is known. The runner is held by reference and must outlive this object.
  RunningScope(BatchRunner& runner, const RunningSequence& running) : _runner(runner) {
    _runner.setRunningSequence(running);
  }
  // Runs on every way out of runIterations, so a failed run does not leave a sequence shown as
  // running.
  ~RunningScope() { _runner.setRunningSequence(std::nullopt); }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  BatchRunner& _runner;
};

}  // namespace

// Uses the simulator without a null test: it is called from the run, after runSequence has made
// that test.
void BatchSequence::actionError(const std::string& action) const {
  traceMessage(tracer(), QX_LEVEL_ERROR, "Problem with simulator action: " << action);
  if (!_simulator->getLastError().empty()) detail(tracer(), _simulator->getLastError());
}

// With no count and a constant limit of 12, sequence 0 gives "Preparing sequence #0 for ZUL =
// 12m...". The limit shown follows the same choice as loadInputs: the constant if there is one,
// else the file.
void BatchSequence::announce() const {
  const bool counted = _nbIterations != QX_UNDEF_INT;
  const bool constantLimit = _upperLimitValue != QX_UNDEF_REAL;
  std::ostringstream os;
  os << "Preparing sequence #" << _index;
  if (counted) os << " for #IT = " << _nbIterations;
  if (_upperLimitOn) {
    os << (counted ? "it with ZUL = " : " for ZUL = ");
    if (constantLimit)
      os << _upperLimitValue << "m...";
    else
      os << _upperLimitFile;
  }
  traceMessage(tracer(), QX_LEVEL_INFO, os.str());
}

// Shared by both methods, which differ in their targets, their name and the function called. It
// runs before applyUserParameters, so values the sequence gives explicitly are written last.
int BatchSequence::runInference(bool neqsus) {
  // A reference, so switching the grid off below changes the targets of the sequence itself, which
  // are then both shown and computed with.
  NexusTargets& targets = neqsus ? _neqsusTargets : _nexusTargets;
  const char* name = neqsus ? "Neqsus" : "Nexus";
  // The grid is the simulation's once it has started.
  if (targets.adaptGrid && _index > 0) {
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 name << " cannot update grid (simulation is started, please use "
                      << (neqsus ? "NEQSUS_GRID" : "NEXUS_GRID") << " = 0)");
    // The request is dropped with a warning and the inference still runs, on the existing grid.
    targets.adaptGrid = false;
  }
  traceMessage(tracer(), QX_LEVEL_INFO,
               "Calculating " << name << " for " << targets.toString(true));
  iParameters* parameters = _simulator->getParameters();
  const bool done =
      neqsus ? MeanderCalculator::computeNeqsus(parameters, tracer(), targets, _forceSimu)
             : MeanderCalculator::computeNexus(parameters, tracer(), targets, _forceSimu);
  // lastMessage is shared by both computations, so it has to be used before another one runs.
  if (!done) {
    traceMessage(tracer(), QX_LEVEL_ERROR,
                 "Error calculating " << name << ":\n"
                                      << MeanderCalculator::lastMessage);
    return QX_SIM_INIT_REFUSED;
  }
  // A forced computation can succeed and still leave a message; it is shown as a warning so that
  // the inconsistency does not go unnoticed.
  if (_forceSimu && !MeanderCalculator::lastMessage.empty())
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 "Consistency errors: batch continues (FORCE_SIMU = 1):\n"
                     << MeanderCalculator::lastMessage);
  return QX_SIM_OK;
}

// Hands the stored values to the parameter table. It stops at the first one refused; those set
// before it stay set, and the sequence does not run.
int BatchSequence::applyUserParameters() {
  if (_userParameters.empty()) return QX_SIM_OK;
  traceMessage(tracer(), QX_LEVEL_INFO, "User defined parameters:");
  iParameters* parameters = _simulator->getParameters();
  for (const auto& [keyword, value] : _userParameters) {
    if (!parameters->setValue(keyword, value)) {
      traceMessage(tracer(), QX_LEVEL_ERROR, "Unknown parameter :" << keyword);
      // Lists the names the table does know, to help find a misspelt keyword. The last newline is
      // removed because the text ends the message.
      std::string summary = parameters->printSummary("", true);
      if (!summary.empty() && summary.back() == '\n') summary.pop_back();
      traceMessage(tracer(), QX_LEVEL_INFO, "Available parameters are :\n" << summary);
      return QX_SIM_INIT_REFUSED;
    }
    std::ostringstream os;
    os << "  " << keyword << " = " << value;
    detail(tracer(), os.str());
  }
  return QX_SIM_OK;
}

// Comes after applyUserParameters: where a section gives both single shares and a template, the
// template is written last. With no template, the shares in the table are left alone.
int BatchSequence::applySedimentTemplate() {
  if (_sedimentLoadVolumes.empty()) return QX_SIM_OK;
  traceMessage(tracer(), QX_LEVEL_INFO, "Sediment template parameters:");
  iParameters* parameters = _simulator->getParameters();
  for (std::size_t i = 0; i < _sedimentLoadVolumes.size(); ++i) {
    // The position in the list is the grain-size class, counted from 0, so the first of the 15
    // values goes to class 0.
    const int index = static_cast<int>(i);
    // More values than classes: the parameter table refuses the index.
    if (!parameters->setIndexedInt("SED_LOAD_VOL", index, _sedimentLoadVolumes[i]))
      return QX_SIM_INIT_REFUSED;
    detail(tracer(), "  SED_LOAD_VOL[" + std::to_string(index) +
                         "] = " + std::to_string(_sedimentLoadVolumes[i]));
  }
  return QX_SIM_OK;
}

// Two rules are at work here: the numeric settings are passed on just when they hold a usable
// value, so the simulator otherwise keeps what it had, while the conditioning settings are always
// passed on.
void BatchSequence::applyOptions() {
  iParameters* parameters = _simulator->getParameters();
  // 0 stands for "not asked for", as it does for the number of curvature points below.
  if (_sinuosityInterval != 0) parameters->setSinuosityInterval(_sinuosityInterval);
  if (_curvaturePointsNumber > 0)
    parameters->setCurvaturePointsNumber(static_cast<unsigned>(_curvaturePointsNumber));
  // A factor of 0 or less is not passed on, and the one in force stays. The same goes for the
  // friction coefficient.
  if (_scourFactor > 0.0) parameters->setScourFactor(_scourFactor);
  if (_frictionCoefficient > 0.0) parameters->setFrictionCoefficient(_frictionCoefficient);
  // Here 0 is a real setting, so the undefined value needs its own test. The turbidite height
  // below follows the same rule.
  if (_bankErodibility >= 0.0 && _bankErodibility != QX_UNDEF_REAL)
    parameters->setBankErodibility(_bankErodibility);
  if (_turbiditeAggradationHeight >= 0.0 && _turbiditeAggradationHeight != QX_UNDEF_REAL)
    parameters->setTurbiditeAggradationHeight(_turbiditeAggradationHeight);
  // A factor below 1 becomes the largest int: 0 gives INT_MAX, while 3 stays 3.
  parameters->setCondMigrationFactor(_condMigrationFactor < 1 ? INT_MAX : _condMigrationFactor);
  // Sent even when the section did not give them, so the switches of an earlier sequence do not
  // carry over into this one.
  parameters->setCondAvulsion(_condAvulsion);
  parameters->setCondForceAvulsion(_condForceAvulsion);
  parameters->setCondAvulsionMP(_condAvulsionMP);
  parameters->setCondBlockAvulsion(_condBlockAvulsion);
}

// Loads the maps and surfaces the sequence asks for, and stops at the first failure. Inputs loaded
// before that failure stay in the simulator, so the caller has to give up the sequence.
int BatchSequence::loadInputs() {
  const auto failure = [this](const std::string& text) {
    traceMessage(tracer(), QX_LEVEL_ERROR, text);
    return QX_SIM_INIT_REFUSED;
  };
  iParameters* parameters = _simulator->getParameters();
  // Read after applyUserParameters has run, so an EROD_COEF given in the section counts here, both
  // as the constant and as the base for scaling a map.
  const double erodibility = parameters->getReal(ondal::key::EROD_COEF);

  if (_emapOn) {
    EMap map;
    if (!map.readGrid(_emapFile))
      return failure("Cannot read erodibility map from input file: " + _emapFile + ":\n" +
                     map.getLastError());
    // The map is converted when an offset was given; without one, its values are loaded as they
    // were read.
    if (_emapOffsetOn && !map.normalize(erodibility, _emapOffset))
      return failure("Cannot convert erodibility map from input file: " + _emapFile);
    if (!_simulator->loadEMap(map, false))
      return failure("Error loading erodibility map from file: " + _emapFile);
  } else if (!_simulator->loadEMapFromCst(erodibility)) {
    // Every sequence without its own map goes back to the constant erodibility.
    return failure("Error loading erodibility map");
  }

  // Unlike the erodibility there is no fallback here: without a file, no call is made and the
  // simulator keeps its current state.
  if (_tectoOn) {
    TectoMap map;
    if (!map.readGrid(_tectoFile))
      return failure("Cannot read tectonic deformation map from input file: " + _tectoFile + ":\n" +
                     map.getLastError());
    if (!_simulator->loadTectoMap(map))
      return failure("Error loading tectonic deformation map from file: " + _tectoFile);
  }

  if (_newTopoOn) {
    traceMessage(tracer(), QX_LEVEL_INFO, "New topography");
    Topo topo;
    if (!topo.readGrid(_newTopoFile))
      return failure("Cannot read topography from input file: " + _newTopoFile + ":\n" +
                     topo.getLastError());
    // A copy taken before the call. Comparing with it afterwards tells whether the replacement
    // left a new error or an old one is still standing.
    const std::string earlierError = _simulator->getLastError();
    // The topography is replaced before the centerline, so a new centerline is placed on the new
    // surface.
    if (!_simulator->replaceTopo(topo, _newTopoMode, _newTopoFacies, false)) {
      // The domain traced its refusal node by node; the failure says why in one line, or
      // gives the error the replacement left.
      std::string reason =
          ondal::surfaceCoverRefusal(topo, _simulator->getDomain()->getGridParams());
      // The surface cover is asked first because its reason is about this grid; the simulator's
      // error fills in when that gives nothing.
      if (reason.empty() && _simulator->getLastError() != earlierError)
        reason = _simulator->getLastError();
      return failure("Error replacing topography from file: " + _newTopoFile +
                     (reason.empty() ? "" : ": " + reason));
    }
  }

  if (_newCenterlineOn) {
    traceMessage(tracer(), QX_LEVEL_INFO, "New centerline");
    // One source is left after reading, since each of the two keywords clears the other, so this
    // test settles which one applies.
    if (!_newCenterlineFile.empty()) {
      Centerline centerline;
      if (!centerline.readFile(_newCenterlineFile))
        return failure(
            "Cannot read centerline from input file: " + _newCenterlineFile +
            (centerline.getLastError().empty() ? "" : ":\n" + centerline.getLastError()));
      if (!_simulator->replaceCenterline(centerline, false))
        return failure("Error replacing centerline from file: " + _newCenterlineFile + ":\n" +
                       _simulator->getLastError());
    } else if (!_simulator->replaceCenterlineFromPoint(_newCenterlinePoint, false)) {
      std::ostringstream os;
      os << "Error replacing centerline from point: " << _newCenterlinePoint.get_abscissa() << " "
         << _newCenterlinePoint.get_ordinate();
      return failure(os.str());
    }
  }

  if (_upperLimitOn) {
    // Loading the surface sets ZUL_TYPE too: the sequence's own value is passed on.
    const int type = parameters->getInt(ondal::key::ZUL_TYPE);
    // An undefined constant means that a file was given: checkSequence has refused a limit that
    // has neither.
    if (_upperLimitValue == QX_UNDEF_REAL) {
      Topo limit;
      if (!limit.readGrid(_upperLimitFile))
        return failure("Cannot read upper limit topography from input file: " + _upperLimitFile +
                       ":\n" + limit.getLastError());
      if (!_simulator->loadUpperLimit(limit, type))
        return failure("Error loading upper limit topography from file: " + _upperLimitFile);
    } else if (!_simulator->loadUpperLimitFromCst(_upperLimitValue, type)) {
      return failure("Error loading constant upper limit");
    }
  }
  return QX_SIM_OK;
}

// Turns the simulator's verdict into go or stop. Unusual values give a warning and go on; real
// inconsistencies stop the batch unless FORCE_SIMU is set, and then the simulator's own status is
// returned.
int BatchSequence::checkParameters() {
  const SimulatorStatus status = _simulator->checkParameters();
  if (status == QX_SIM_OK) return QX_SIM_OK;
  if (status == QX_SIM_UNUSUAL_PARAMETERS) {
    traceMessage(tracer(), QX_LEVEL_WARNING, "Ignoring consistency warnings... Batch continues!");
    return QX_SIM_OK;
  }
  // Tested after the unusual case, so the forced message appears just for errors that would have
  // stopped the batch.
  if (_forceSimu) {
    traceMessage(tracer(), QX_LEVEL_WARNING,
                 "Consistency errors!... Batch continues (FORCE_SIMU=1)!");
    return QX_SIM_OK;
  }
  traceMessage(tracer(), QX_LEVEL_WARNING, "Consistency errors!... Batch stops!");
  traceMessage(tracer(), QX_LEVEL_WARNING,
               "Use FORCE_SIMU = 1 if you want to ignore consistency errors");
  return status;
}

// Takes the status of newSequence. If that is already the upper limit, the loop is skipped and the
// sequence can still be closed as usual.
int BatchSequence::runIterations(BatchRunner& runner, int status) {
  // The iteration count runs on from one sequence to the next, so the schedule starts from the
  // present count and not from 0.
  const int current = _simulator->getIteration();
  ondal::SequenceSchedule schedule(current, _nbIterations, _periodicExport,
                                   _periodicExportInterval);
  // Needs a name: an unnamed temporary would be destroyed at once, and the runner would show
  // nothing during the loop.
  RunningScope running(runner, {_index, current, static_cast<int>(schedule.target())});
  std::int64_t it = current;
  while (status == QX_SIM_OK && schedule.pending(it)) {
    // Runs in steps set by the schedule, so that control comes back here when a periodic export is
    // due.
    status = _simulator->run(static_cast<unsigned>(schedule.nextRun()));
    // Every conditioning well honoured, as the sequence asked: it ends as at its limit.
    if (status == QX_SIM_WELLS_HONORED) status = QX_SIM_UPPER_LIMIT_REACHED;
    if (!isSequenceEnd(status)) {
      actionError("Sequence Run");
      return status;
    }
    // Read back rather than added up, since a run may stop before the number of iterations it was
    // asked for.
    it = _simulator->getIteration();
    bool exported = true;
    // The status plays no part here: a block that falls due on the iteration where the limit is
    // reached is still exported.
    if (schedule.reached(it)) {
      // Covers the export alone and ends with this block, before a failure is reported.
      BatchWritingScope writing(runner);
      exported = runner.exportBlock(true);
    }
    if (!exported) {
      traceMessage(tracer(), QX_LEVEL_ERROR, "Cannot save the simulation in TGX file");
      // The batch was asked for this block: it stops here and says so.
      return QX_SIM_FAILURE;
    }
  }
  // Also returned when the limit was reached; the caller takes the final status from endSequence
  // instead.
  return QX_SIM_OK;
}

// The level is tested up front because detail ignores it, and because the figures need not be
// computed when nobody will see them.
void BatchSequence::reportEnd() const {
  if (tracer() == nullptr || !tracer()->isActive(QX_LEVEL_INFO)) return;
  traceMessage(tracer(), QX_LEVEL_INFO, "End of sequence #" << _index);
  // A proportion turned into a percentage with 2 significant digits: 0.3456 is shown as 35.
  detail(tracer(), "  Global Net to Gross (%): " +
                       withPrecision(_simulator->getPointBarAndLagProportion() * 100.0, 2));
  detail(tracer(), "  Oldest Age (# it): " + std::to_string(_simulator->getIteration()));
  const iDomain* domain = _simulator->getDomain();
  // Without a domain, the mean is shown as 0 and the report goes on.
  const double topography = domain != nullptr ? domain->getMeanTopography(true) : 0.0;
  detail(tracer(), "  Mean Topography (m): " + withPrecision(topography, 2));
  // The rate is per iteration and is scaled to 10000 of them: 0.00025 m is shown as 2.5.
  detail(tracer(), "  Global Aggradation Rate (m/10000 it): " +
                       withPrecision(_simulator->getAggRate() * 10000.0, 4));
  const int index = _simulator->getMeanSinuosityIndex();
  // An index below 1 means there is no value to show.
  detail(tracer(), "  Mean Sand Bodies Extension Index: " +
                       (index < 1 ? std::string("NA") : std::to_string(index)));
}

// The last steps of a sequence. A failed erasure is noted in the status but does not end the
// method, so a snapshot that was asked for is still attempted and the failure is returned at the
// end.
int BatchSequence::eraseAndSave(BatchRunner& runner, int status) {
  // Comes before the save, so the snapshot holds the state after erasure.
  if (_eraseOn && !_simulator->eraseFacies(_eraseElevation, false)) {
    traceMessage(tracer(), QX_LEVEL_ERROR, "Cannot erase facies");
    status = QX_SIM_FAILURE;
  }
  if (_eraseFakeOn && !_simulator->eraseFaciesFake(_eraseFakeElevation)) {
    traceMessage(tracer(), QX_LEVEL_ERROR, "Cannot (fake) erase facies");
    status = QX_SIM_FAILURE;
  }
  if (_snapSaveOn) {
    if (!ondal::createDirectory(_snapSaveDir)) {
      traceMessage(tracer(), QX_LEVEL_ERROR, "Cannot create the snapshot directory");
      status = QX_SIM_FAILURE;
    }
    // Not cancelled by a stop: the save ends whole, then the batch stops.
    if (runner.stopRequested()) return QX_SIM_STOPPED;
    bool saved = false;
    {
      // The inner block ends this scope as soon as the save returns, before its result is looked
      // at.
      BatchWritingScope writing(runner);
      saved = _simulator->save(_snapSaveDir);
    }
    if (!saved) {
      const std::string& why = _simulator->getLastError();
      traceMessage(
          tracer(), QX_LEVEL_ERROR,
          "Cannot save the snapshot in " << _snapSaveDir << (why.empty() ? "" : ":\n" + why));
      return QX_SIM_FAILURE;
    }
    // Asked again because the stop may have come during the save, which was left to finish.
    if (runner.stopRequested()) return QX_SIM_STOPPED;
  }
  return status;
}

// Runs the sequence from start to finish, in an order that matters: snapshot, inference,
// parameters, global inputs, the sequence's own inputs, checks, iterations, then erasure and
// saving. A step that fails before the iterations end returns at once, so nothing is erased or
// saved after it.
int BatchSequence::runSequence(BatchRunner& runner) {
  if (_simulator == nullptr) return QX_SIM_NOT_READY;
  announce();
  // First of all, so that what the sequence sets afterwards applies on top of the loaded state
  // instead of being replaced by it.
  if (_snapLoadOn && !_simulator->load(_snapLoadDir)) {
    const std::string& why = _simulator->getLastError();
    traceMessage(tracer(), QX_LEVEL_ERROR,
                 "Error loading snapshot " << _snapLoadDir << (why.empty() ? "" : ":\n" + why));
    return QX_SIM_INIT_REFUSED;
  }
  int status = QX_SIM_OK;
  // The switch is tested first, so the inference and the assignment to status happen just when it
  // is on.
  if (_nexusOn && (status = runInference(false)) != QX_SIM_OK) return status;
  if (_neqsusOn && (status = runInference(true)) != QX_SIM_OK) return status;
  // The later of these steps has the last word: an inferred value gives way to a user parameter,
  // and that one to the template.
  if ((status = applyUserParameters()) != QX_SIM_OK) return status;
  if ((status = applySedimentTemplate()) != QX_SIM_OK) return status;
  applyOptions();
  if (tracer() != nullptr && tracer()->isActive(QX_LEVEL_INFO))
    _simulator->printParameters("", true);

  // Skipped when the simulator is ready, for instance after an earlier sequence. It stands after
  // the parameters, so the preparation sees those of this sequence.
  if (!_simulator->isReady(false) && (status = runner.prepareGlobalInputs()) != QX_SIM_OK)
    return status;
  // A snapshot brings its own grid: the wells to extract are checked on it before any
  // iteration or export, not only after the whole simulation.
  if (_snapLoadOn && !runner.checkExportWellCells()) return QX_SIM_INIT_REFUSED;
  // Follows the global preparation, so the maps and surfaces of the sequence replace the global
  // ones and not the reverse.
  if ((status = loadInputs()) != QX_SIM_OK) return status;

  // The forecasts are made once parameters and inputs are both in place, and are skipped when
  // their lines would not be shown.
  if (tracer() != nullptr && tracer()->isActive(QX_LEVEL_INFO)) {
    traceMessage(tracer(), QX_LEVEL_INFO, "Launching sequence #" << _index << "...");
    detail(tracer(), "  Forecast Net to Gross (%): " +
                         withPrecision(_simulator->forecastNetToGross() * 100.0, 2));
    detail(tracer(), "  Forecast Aggradation Rate (m/10000 it): " +
                         withPrecision(_simulator->forecastAggRate() * 10000.0, 4));
    detail(tracer(), "  Forecast Migration Rate (m/10000 it): " +
                         withPrecision(_simulator->forecastMigRate() * 10000.0, 4));
  }
  // The last point at which the sequence can be refused before newSequence opens it on the
  // simulator.
  if ((status = checkParameters()) != QX_SIM_OK) return status;

  // May report at once that the limit is reached; this passes the test below and leads to a
  // sequence without iterations.
  status = _simulator->newSequence();
  if (!isSequenceEnd(status)) {
    actionError("New Sequence Preparation");
    return status;
  }
  // A failed run leaves the sequence open: nothing runs on the simulator after it.
  const int ran = runIterations(runner, status);
  if (ran != QX_SIM_OK) return ran;

  // Its status replaces the earlier one and may be the upper limit, which the caller then receives
  // as a normal end.
  status = _simulator->endSequence();
  // A failed termination is traced and gets no closing report. Its status still goes through
  // eraseAndSave and is returned unless that step sets another.
  if (!isSequenceEnd(status))
    actionError("Sequence Termination");
  else
    reportEnd();
  return eraseAndSave(runner, status);
}
