// Sequences and run control: a sequence is opened by newSequence, advanced by one or more
// runs of n iterations and closed by endSequence, which writes the seed and the base level
// back into the parameters so that the next sequence goes on where this one stopped.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/simulator/EventSchedule.h"
#include "kernel/simulator/Simulator.h"
#include "kernel/wells/Well.h"

namespace {

const char* const kNoSequence = "Simulator::run : not ready ! Call newSequence first";
const char* const kSequenceNotReady = "Sequence is not ready! Call newSequence before!";
const char* const kShortWavelength =
    "Channel wavelength MUST be greater than 2 times channel width.\nThis CANNOT be overridden!";
const char* const kUpperLimitReached = "Upper limit has been reached";
const char* const kWellsHonored = "All wells are honored";

// The grain-size classes of the overbank settings: the coarsest overbank class (deep water
// carries one class more), and the class the grain size decays to.
constexpr QX_int kOverbankMaxClassFluvial = 8;
constexpr QX_int kOverbankMaxClassDeepWater = 9;
constexpr QX_int kOverbankDecayClass = 4;
// The share of the grain size left after the decay distance.
constexpr double kOverbankDecayShare = 0.37;

std::string massBalanceText(const char* title, const MassBalance& mb) {
  std::ostringstream s;
  s << title << mb;
  return s.str();
}

}  // namespace

// ---------------------------------------------------------------- sequences

SimulatorStatus Simulator::newSequence() {
  if (!isReady(true)) return QX_SIM_NOT_READY;
  Parameters& p = *_parameters;
  logAction("Launching system " + p.getString(ondal::key::SIM_TYPE));

  // A file that cannot be opened is reported by the tracer; the later kinds are still tried.
  SimulatorStatus result = QX_SIM_OK;
  if (_tracer->isStatsOn() && !_tracer->openStatsFile(std::ios::app)) result = QX_SIM_FAILURE;
  if (_tracer->isCenterlineStatsOn() && !_tracer->openCenterlineStatsFile(std::ios::app)) {
    result = QX_SIM_FAILURE;
  }
  if (_tracer->isGrainsizeStatsOn() && !_tracer->openGrainsizeStatsFile(std::ios::app)) {
    result = QX_SIM_FAILURE;
  }

  if (result == QX_SIM_OK) {
    // An unchanged seed lets the random stream go on from where the last sequence left it.
    const int seed = p.getInt(ondal::key::SIM_SEED);
    if (seed != _seeder->getState()) _seeder->setSeed(seed);
    if (_network->getIteration() == 0) _initialSeed = seed;
    buildTimeProcesses();
    buildDistributionGenerators();
    _baseLevel = p.getReal(ondal::key::AG_EP_INIT_ELEV);
    _network->setBaseLevel(_baseLevel - _domain->getReferenceElevation());
  }

  const double W = p.getReal(ondal::key::CHNL_WIDTH);
  const double D = p.getReal(ondal::key::CHNL_MAX_DEPTH);
  const double L = p.getReal(ondal::key::CHNL_WAVELENGTH);
  const double V = p.getReal(ondal::key::AG_LV_WIDTH);

  const bool deepWater = p.isTurbidite() || p.isLobe();
  _overbankMaxGrainSize =
      Facies::classToGrainSize(deepWater ? kOverbankMaxClassDeepWater : kOverbankMaxClassFluvial);
  // Both logarithms are negative: the distance is positive for positive widths.
  _overbankGrainDecay =
      std::log(kOverbankDecayShare) * W * V /
      std::log((Facies::classToGrainSize(kOverbankDecayClass) + 1e-6) / _overbankMaxGrainSize);
  _sequenceOpened = true;
  _sequencePrepared = false;

  _network->updateFromParameters();
  updateWellConditioningSettings();

  if (result == QX_SIM_OK) {
    _massBalance->setActive(p.getBool(ondal::key::MASS_BAL_ACTIVE));
    const double a = _calculator->flowAngleRadians(p.getReal(ondal::key::DOMAIN_GRID_DIR),
                                                   p.getReal(ondal::key::CHNL_FLW_DIR));
    const double Q =
        (static_cast<double>(p.getInt(ondal::key::DOMAIN_NX)) * p.getReal(ondal::key::DOMAIN_DX) +
         W * p.getReal(ondal::key::CHNL_MARGIN)) *
        std::fabs(std::cos(a)) * (W * _calculator->meanDepthFromMaxDepth(D)) *
        _network->getSinuosity() *
        (p.getReal(ondal::key::MASS_BAL_COEF) * p.getReal(ondal::key::SED_LOAD_MEAN));
    const std::vector<double> fractions = p.getSedimentLoadFractions();
    MassBalance::Volumes volumes{};
    for (std::size_t i = 0; i < volumes.size() && i < fractions.size(); ++i) {
      volumes[i] = Q * fractions[i];
    }
    _massBalance->setInputVolumes(volumes);
    if (_tracer->isDebugAggradation() && _tracer->isActive(QX_LEVEL_DEBUG)) {
      message(QX_LEVEL_DEBUG, massBalanceText("Initial Mass Balance:", *_massBalance));
    }
  }

  if (L < 2.0 * W) {
    message(QX_LEVEL_ERROR, kShortWavelength);
    result = QX_SIM_INVALID_PARAMETERS;
  }
  return result;
}

SimulatorStatus Simulator::endSequence() {
  // Written back whether ready or not: the next sequence continues the stream from here.
  _parameters->setValue(ondal::key::SIM_SEED, static_cast<double>(getSeed()));
  _parameters->setValue(ondal::key::AG_EP_INIT_ELEV, getBaseLevel());
  if (_network) _network->storeParameters();
  SimulatorStatus result = QX_SIM_NOT_READY;
  if (isReady(true)) {
    if (_tracer->isDebugAggradation() && _tracer->isActive(QX_LEVEL_DEBUG)) {
      message(QX_LEVEL_DEBUG, massBalanceText("Final Mass Balance:", *_massBalance));
    }
    result = QX_SIM_OK;
  }
  closeStatisticsFiles();
  return result;
}

// ---------------------------------------------------------------- runs

SimulatorStatus Simulator::run(unsigned n) {
  const bool ready = isReady(true);
  SimulatorStatus result = ready ? QX_SIM_OK : QX_SIM_NOT_READY;
  if (!_sequenceOpened) {
    _lastError = kNoSequence;
    message(QX_LEVEL_ERROR, _lastError);
    result = QX_SIM_NOT_READY;
  }
  return guarded(runOperation("run"), QX_SIM_FAILURE, [this, n, result]() mutable {
    if (result == QX_SIM_OK) result = prepareRun();
    for (unsigned i = 0; i < n && result == QX_SIM_OK; ++i) {
      result = iterate();
      // The caller's stop wins over whatever the iteration gave.
      if (!_tracer->progress(1)) result = QX_SIM_STOPPED;
    }
    return result;
  });
}

SimulatorStatus Simulator::prepareRun() {
  SimulatorStatus status = QX_SIM_OK;
  if (!_schedule.localAvulsionProcess() || !_schedule.regionalAvulsionProcess() ||
      !_schedule.overbankProcess() || !_schedule.overbankThickness() || !_schedule.channelScale()) {
    message(QX_LEVEL_ERROR, kSequenceNotReady);
    status = QX_SIM_NOT_READY;
  }
  // Each end test that holds overrides the status of an earlier one.
  if (getUpperLimitProgress() < 1) status = upperLimitReached();
  if (areAllWellsHonored()) {
    _lastError = kWellsHonored;
    message(QX_LEVEL_INFO, _lastError);
    status = QX_SIM_WELLS_HONORED;
  }
  bool created = false;
  if (status == QX_SIM_OK && _network->getChannel() == nullptr &&
      ondal::aggradationType(*_parameters) != ondal::AggradationType::Draping) {
    status = _network->createChannel(_lastError);
    created = status == QX_SIM_OK;
  }
  if (status != QX_SIM_OK) return status;
  // At every run: a well added since the last one reaches the channel, after those it has.
  Channel* channel = _network->getChannel();
  if (channel != nullptr) {
    for (auto& entry : _wells) {
      const std::vector<Well*>& held = channel->getWells();
      if (std::find(held.begin(), held.end(), entry.second.get()) == held.end())
        channel->addWell(entry.second.get());
    }
  }
  // The set-up deposits: a second call of the same sequence goes on where the first stopped.
  if (_sequencePrepared && !created) return QX_SIM_OK;
  _sequencePrepared = true;
  if (channel != nullptr) _network->move_channel_down();
  return QX_SIM_OK;
}

SimulatorStatus Simulator::upperLimitReached() {
  if (ondal::upperLimitType(*_parameters) == ondal::UpperLimitType::ErodeWhenReached) {
    // Counted as an iteration: the erosion is dated at the next one.
    Topo limit;
    if (!getUpperLimit(limit) || !replaceTopo(limit, 3, 0, true)) {
      message(QX_LEVEL_WARNING, "Cannot erode down to upper limit surface");
    }
  }
  _lastError = kUpperLimitReached;
  message(QX_LEVEL_INFO, _lastError);
  return QX_SIM_UPPER_LIMIT_REACHED;
}

SimulatorStatus Simulator::launch(unsigned n) {
  return guarded(runOperation("launch"), QX_SIM_FAILURE, [this, n] {
    SimulatorStatus result = checkParameters();
    // A warning (5) is replaced by what opening the sequence gives.
    if (result != QX_SIM_INVALID_PARAMETERS) result = newSequence();
    if (result == QX_SIM_OK) result = run(n);
    if (result == QX_SIM_OK || result == QX_SIM_UPPER_LIMIT_REACHED) return endSequence();
    return result;
  });
}
