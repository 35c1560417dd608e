// One iteration, one year of the channel's life: the periodic jobs, the base level, the
// migration and the events the time processes schedule, the avulsions the wells force, the
// traces and the end tests. The order of the steps is the order of the draws from the one
// seed generator, and so the run's result: every draw stands in a statement of its own.

#include <cstdint>
#include <sstream>
#include <string>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/TimeProcess.h"
#include "kernel/simulator/EventSchedule.h"
#include "kernel/simulator/Simulator.h"
#include "kernel/wells/Well.h"

using ondal::AggradationType;

namespace {

// The periods of the whole-block jobs, in iterations.
constexpr int kMeanTopographyPeriod = 10000;
constexpr int kSinuositySamplePeriod = 100;
constexpr int kTectonicsPeriod = 1000;

// The channel moves, breaches and avulses unless it only drapes or a ghost migrates for it.
bool isMovingChannel(AggradationType type) {
  return type != AggradationType::Draping && type != AggradationType::GhostMigration;
}

}  // namespace

// The counter moves on before anything else, so t is the number of the iteration being computed
// and every step below dates its events with it. The aggradation type is read once here, so all
// steps of one iteration agree on it and a changed parameter counts from the next iteration.
SimulatorStatus Simulator::iterate() {
  _massBalance->resetIteration();
  _network->setIteration(_network->getIteration() + 1);
  const int t = getIteration();
  const AggradationType aggradationType = ondal::aggradationType(*_parameters);
  const bool moving = isMovingChannel(aggradationType);

  runPeriodicJobs(t);
  updateLevels(t);
  migrateGhostStep(t, aggradationType);
  if (moving) migrateStep();
  if (aggradationType == AggradationType::Draping) drapeStep(t);
  if (moving) forcedAvulsionStep(t);
  if (aggradationType == AggradationType::OverbankFlow) overbankFlowStep(t);
  if (aggradationType == AggradationType::Erosive) erosiveStep(t);
  if (moving) leveeBreachStep(t);
  if (moving) regionalAvulsionStep(t);
  // The interval test stands first, so the statistics process is not asked, and does not move on,
  // while these statistics are off.
  if (_tracer->isStatsEveryInterval() && _schedule.statsProcess()->happensAt(t)) dumpTraces();
  return endTests();
}

// Several jobs can fall on one iteration: at 10000 all three run. The sinuosity is sampled before
// the deformation, so the sample describes the channel the previous iteration left.
void Simulator::runPeriodicJobs(int t) {
  if (t % kMeanTopographyPeriod == 0) {
    std::ostringstream s;
    s.precision(2);
    s << "Mean topo (Struct.): " << _domain->getMeanTopography(true) << "m";
    logAction(s.str());
  }
  if (t % kSinuositySamplePeriod == 0) {
    _sinuosityIndices.push_back(static_cast<double>(sinuosityIndex()));
  }
  if (_tectoMapLoaded && t % kTectonicsPeriod == 0) {
    logAction("Apply tectonic deformation");
    // One call carries the deformation of the whole period, here 1000 iterations. The argument and
    // the test above must use the same constant, or the block would deform faster or slower than
    // its map says.
    _network->applyTectonics(kTectonicsPeriod);
  }
}

void Simulator::updateLevels(int t) {
  const Parameters& p = *_parameters;
  // Draping deposits are sized by the iterations since the last overbank event.
  if (getOverbankPeriod() == 0.0) _network->setLastOverbank(static_cast<std::uint32_t>(t));

  if (_schedule.baseLevelProcess()->happensAt(t)) {
    const double rise = _schedule.baseLevelRise()->draw();
    _baseLevel += rise;
    // _baseLevel is kept as an absolute elevation, while the network takes it relative to the
    // domain's reference: a level of 102.5 over a reference of 100 is passed as 2.5. newSequence
    // does the same conversion.
    _network->setBaseLevel(_baseLevel - _domain->getReferenceElevation());
  }
  if (ondal::upperLimitType(p) == ondal::UpperLimitType::Erodibility)
    _domain->setErodibilityFromUpperLimit(p.getReal(ondal::key::EROD_COEF));
}

void Simulator::migrateGhostStep(int t, AggradationType aggradationType) {
  if (!_parameters->isTurbidite() || _network->getChannel() == nullptr) return;
  if (aggradationType == AggradationType::GhostMigration) {
    // A process without events gives the ghost's channel nothing to aggrade.
    const int period = _schedule.overbankProcess()->getParameter();
    // The mean event thickness is spread evenly over the period: a mean of 0.2 every 50 iterations
    // gives 0.004 for this one. The mean is used instead of a draw, so the ghost takes nothing
    // from the random stream here.
    const double aggradation =
        period != 0 ? _schedule.overbankThickness()->getMean() / static_cast<double>(period) : 0.0;
    _network->migrateGhost(1, aggradation);
  } else if (_network->getGhost() != nullptr) {
    // The type has changed while a ghost was still there. No step consumes overbank events during
    // ghost migration, so the pending date may be long past; the process is restarted at t before
    // the overbank or erosive step of this same iteration asks it.
    _network->endGhostMigration();
    _schedule.overbankProcess()->restart(t);
  }
}

void Simulator::migrateStep() {
  if (!_wells.empty()) {
    _network->migrateConditional(1);
  } else {
    _network->migrateFree(1);
  }
}

void Simulator::drapeStep(int t) {
  if (!_schedule.overbankProcess()->happensAt(t)) return;
  logAction("Draping");
  const double thickness = _schedule.overbankThickness()->draw();
  _network->drape(thickness, _parameters->getInt(ondal::key::AG_DRAP));
}

// The local request has priority: when it holds, the regional one is not examined in this
// iteration. The process is restarted whether or not the attempt succeeded, and before the
// scheduled steps that follow ask it.
void Simulator::forcedAvulsionStep(int t) {
  if (isLocalAvulsionForced()) {
    // The traces are dumped before the attempt, so they show the channel as it was before the
    // avulsion.
    if (_tracer->isStatsAtAvulsion()) dumpTraces();
    logAction("Local Avulsion Forced by Conditioning");
    tryLeveeBreach(true);
    _schedule.restartLocalAvulsion(t);
  } else if (isRegionalAvulsionForced()) {
    logAction("Regional Avulsion Forced by Conditioning");
    if (_tracer->isStatsAtAvulsion()) dumpTraces();
    tryRegionalAvulsion();
    _schedule.restartRegionalAvulsion(t);
  }
}

void Simulator::overbankFlowStep(int t) {
  if (!_schedule.overbankProcess()->happensAt(t)) return;
  const Parameters& p = *_parameters;
  logAction("Overbank Flow");
  overbankFlow();
  if (p.isFluvial() && p.getReal(ondal::key::AG_OB_PEAT) > 0.0) {
    // The parameter is a percentage: 25 is passed as 0.25.
    _network->depositWetland(p.getReal(ondal::key::AG_OB_PEAT) / 100.0);
  }
  if (p.getReal(ondal::key::AG_OB_PEL_DRAP_INT) > 0.0) {
    _network->depositDraping(p.getReal(ondal::key::AG_OB_PEL_DRAP_INT));
  }
  aggradeOverbank();
  // These breaches come on top of those of the local avulsion process and leave its dates alone.
  if (p.getBool(ondal::key::AV_LV_OB)) {
    logAction("Levee Breaches during Overbank Flow");
    tryLeveeBreach(false);
  }
}

void Simulator::erosiveStep(int t) {
  if (!_schedule.overbankProcess()->happensAt(t)) return;
  const Parameters& p = *_parameters;
  if (p.getReal(ondal::key::AG_OB_PEL_DRAP_INT) > 0.0) {
    _network->depositDraping(p.getReal(ondal::key::AG_OB_PEL_DRAP_INT));
  }
  logAction("Incision");
  // In this mode the overbank law gives the depth of incision. The draping goes down first, so the
  // incision meets it.
  const double depth = _schedule.overbankThickness()->draw();
  _network->incise(depth);
}

// A blocked event stays pending: it is due again after the postponement.
void Simulator::leveeBreachStep(int t) {
  if (!_schedule.localAvulsionProcess()->isDueAt(t)) return;
  logAction("Levee Breaches (others)");
  int postponement = 0;
  if (isAvulsionAllowed(postponement)) {
    // isDueAt only asks; happensAt is called for its effect on the process, and its result is not
    // needed. Calling it before the wells have agreed would use up an event that should stay
    // pending.
    _schedule.localAvulsionProcess()->happensAt(t);
    tryLeveeBreach(false);
  } else {
    _schedule.localAvulsionProcess()->postpone(postponement);
    message(QX_LEVEL_INFO, "   Local Avulsion Blocked by Conditioning");
  }
}

void Simulator::regionalAvulsionStep(int t) {
  if (!_schedule.regionalAvulsionProcess()->isDueAt(t)) return;
  logAction("Regional Avulsion");
  int postponement = 0;
  if (isAvulsionAllowed(postponement)) {
    // The event is consumed before the attempt, so a failed avulsion uses it up too, and the
    // success message can already give the next date.
    _schedule.regionalAvulsionProcess()->happensAt(t);
    if (_tracer->isStatsAtAvulsion()) dumpTraces();
    if (tryRegionalAvulsion()) {
      message(QX_LEVEL_INFO,
              "   Regional Avulsion Success (next at " +
                  std::to_string(_schedule.regionalAvulsionProcess()->getNextEvent()) + ")");
    } else {
      message(QX_LEVEL_INFO, "   Regional Avulsion Failed !!!");
    }
  } else {
    _schedule.regionalAvulsionProcess()->postpone(postponement);
    message(QX_LEVEL_INFO, "   Regional Avulsion Blocked by Conditioning");
  }
}

// The upper limit is tested first: once it is reached the wells are not asked.
SimulatorStatus Simulator::endTests() {
  if (getUpperLimitProgress() <= 0) return upperLimitReached();
  if (areAllWellsHonored()) {
    _lastError = "All wells are honored";
    message(QX_LEVEL_INFO, _lastError);
    return QX_SIM_WELLS_HONORED;
  }
  return QX_SIM_OK;
}

void Simulator::overbankFlow() {
  // The intensity is drawn before the wells are asked, so a blocked event takes the same draw from
  // this law as an allowed one. Blocking then sets it to zero, and the network is still called.
  double intensity = _schedule.overbankThickness()->draw();
  if (intensity == 0.0) {
    message(QX_LEVEL_DEBUG, "Maximum intensity of Overbank Flow is zero: there will be no deposit");
  }
  if (!isAggradationAllowed()) {
    message(QX_LEVEL_INFO, "   Aggradation Blocked by Conditioning");
    intensity = 0.0;
  }
  _network->inciseWithLag(intensity);
}

// ---------------------------------------------------------------- the network's events

void Simulator::tryLeveeBreach(bool forced) {
  const Parameters& p = *_parameters;
  _network->tryLeveeBreach(p.getBool(ondal::key::AV_NO_SPLAY), p.getReal(ondal::key::AV_LOC_PROB1),
                           p.getReal(ondal::key::AV_LOC_PROB2), forced);
}

bool Simulator::tryRegionalAvulsion() {
  // The law gives a percentage: a draw of 120 scales the channel by 1.2. Every attempt takes one
  // draw, forced or scheduled, successful or not.
  const double scale = _schedule.channelScale()->draw();
  return _network->tryRegionalAvulsion(scale / 100.0);
}

void Simulator::aggradeOverbank() {
  const Parameters& p = *_parameters;
  // The thickness is the law's mean, not the intensity overbankFlow drew. The decay and the
  // largest grain size are those newSequence computed.
  _network->aggradeOverbank(p.getReal(ondal::key::AG_EXP_DEC_THICK), _overbankGrainDecay,
                            _overbankMaxGrainSize, _schedule.overbankThickness()->getMean(),
                            p.getBool(ondal::key::AG_RAND_LAMBDA));
}

// ---------------------------------------------------------------- wells

bool Simulator::isLocalAvulsionForced() {
  if (getIteration() < _schedule.localAvulsionHold()) return false;
  bool asked = false;
  for (const auto& entry : _wells) {
    // There is no early exit: each well is asked on every call, even after one has requested the
    // avulsion.
    if (entry.second->requestsLocalAvulsion()) asked = true;
  }
  // Without scheduled local avulsions, a well's request counts only if breaches are allowed during
  // overbank flow. The regional test has no such exception and then refuses.
  if (!_schedule.localAvulsionProcess() || _schedule.localAvulsionProcess()->getParameter() == 0) {
    return asked && _parameters->getBool(ondal::key::AV_LV_OB);
  }
  return asked;
}

bool Simulator::isRegionalAvulsionForced() {
  if (getIteration() < _schedule.regionalAvulsionHold()) return false;
  bool asked = false;
  for (const auto& entry : _wells) {
    if (entry.second->requestsRegionalAvulsion()) asked = true;
  }
  return asked && _schedule.regionalAvulsionProcess() &&
         _schedule.regionalAvulsionProcess()->getParameter() != 0;
}

bool Simulator::areAllWellsHonored() const {
  // Without wells the loop below would find nothing unfulfilled and return true, which would end
  // the run at once.
  if (!_parameters->getBool(ondal::key::COND_WELL_STOP_HONORED) || _wells.empty()) return false;
  for (const auto& entry : _wells) {
    if (!entry.second->isCompletelyHonored()) return false;
  }
  return true;
}

bool Simulator::relaxBlocking(const char* confirmed, const char* relaxed) {
  const double relax = _parameters->getReal(ondal::key::COND_WELL_RELAX);
  const double u = _uniform->draw();
  // The relaxation is a percentage: at 30, a draw of 0.25 lifts the blocking and one of 0.6
  // confirms it. The result is true when the event may go ahead. The draw is taken whether or not
  // the message is shown, so tracing does not alter the run.
  const bool confirm = u > relax / 100.0;
  if (_tracer->isDebugConditioning()) message(QX_LEVEL_DEBUG, confirm ? confirmed : relaxed);
  return !confirm;
}

bool Simulator::isAggradationAllowed() {
  for (const auto& entry : _wells) {
    // The first blocking well decides for all: there is a single draw however many wells block,
    // and none when no well does. Drawing once per well would shift the random stream and make
    // relaxation rarer or commoner with the number of wells.
    if (entry.second->blocksAggradation()) {
      return relaxBlocking("   Blocking aggradation confirmed", "   Blocking aggradation relaxed");
    }
  }
  return true;
}

bool Simulator::isAvulsionAllowed(int& postponement) {
  for (const auto& entry : _wells) {
    // The postponement comes from the first blocking well, and the callers use it only when the
    // blocking is confirmed.
    if (entry.second->blocksAvulsion(&postponement)) {
      return relaxBlocking("   Blocking avulsion confirmed", "   Blocking avulsion relaxed");
    }
  }
  return true;
}
