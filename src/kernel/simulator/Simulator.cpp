#include "kernel/simulator/Simulator.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <iomanip>
#include <new>
#include <sstream>

#include "kernel/block/Domain.h"
#include "kernel/block/MassBalance.h"
#include "kernel/facies/Facies.h"
#include "kernel/foundations/CaughtException.h"
#include "kernel/foundations/Geometry.h"
#include "kernel/foundations/Tracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/random/TimeProcess.h"
#include "kernel/simulator/EventSchedule.h"
#include "kernel/wells/Well.h"

namespace {

const char* const kNotReady = "Simulator not ready (call init method first)";
const char* const kUnusual = "Some parameters are out of the usual range of values:";

}  // namespace

std::unique_ptr<iSimulator> createSimulator() {
  // The start-up cannot go on without a simulator: it is told by a null result, not by
  // an exception it would have to catch.
  try {
    return std::make_unique<Simulator>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Simulator::Simulator() : _initialSeed(SeedGenerator::QX_DEFAULT_SEED) {
  // Each object is given the ones built before it.
  _tracer = std::make_unique<Tracer>();
  _parameters = std::make_unique<Parameters>(_tracer.get());
  _seeder = std::make_unique<SeedGenerator>();
  _calculator = std::make_unique<MeanderCalculator>(_parameters.get(), _tracer.get());
  _uniform = std::make_unique<UniformDistributionGenerator>(*_seeder, 0.0, 1.0);
}

Simulator::~Simulator() {
  clear();
  _parameters.reset();
  _tracer.reset();
  _seeder.reset();
  _calculator.reset();
  _uniform.reset();
}

// ---------------------------------------------------------------- accessors

void Simulator::print() {
  _tracer->print(
      "Ondal (" + _parameters->getVersion() + ") / " + _parameters->getBuildDate() + "\n",
      QX_LEVEL_LISTING);
}

iDomain* Simulator::getDomain() const {
  return _domain.get();
}

iParameters* Simulator::getParameters() const {
  return _parameters.get();
}

MeanderCalculator* Simulator::getMeanderCalculator() const {
  return _calculator.get();
}

iTracer* Simulator::getTracer() const {
  return _tracer.get();
}

iChannel* Simulator::getChannel() const {
  return _network ? _network->getChannel() : nullptr;
}

int Simulator::getSeed() const {
  return _seeder->getState();
}

int Simulator::getIteration() const {
  if (!isReady(false)) return 0;
  return static_cast<int>(std::min<std::uint32_t>(_network->getIteration(), INT_MAX));
}

void Simulator::setIteration(int n) {
  if (isReady(true)) _network->setIteration(static_cast<std::uint32_t>(n));
}

bool Simulator::isReady(bool warn) const {
  if (_network && _domain) return true;
  if (warn) message(QX_LEVEL_WARNING, kNotReady);
  return false;
}

// ---------------------------------------------------------------- messages and errors

void Simulator::message(int level, const std::string& text) const {
  traceMessage(_tracer.get(), level, text);
}

void Simulator::logAction(const std::string& text) const {
  if (_network) _network->logAction(text);
}

void Simulator::reportException(const GuardedOperation& operation) {
  const auto keepText = [&](const std::string& text) {
    _lastError = std::string("Simulator::") + operation.name + " : " + text;
    message(QX_LEVEL_ERROR, _lastError);
  };
  const auto keepOther = [&] {
    if (operation.otherText != nullptr) {
      _lastError = operation.otherText;
    } else {
      message(QX_LEVEL_ERROR, QX_EXCEPTION_TEXT);
    }
  };
  const ondal::CaughtException caught = ondal::describeCaughtException();
  if (caught.kind == ondal::ExceptionKind::Text ||
      (caught.kind == ondal::ExceptionKind::Standard && operation.standardExceptions)) {
    keepText(caught.text);
  } else {
    keepOther();
  }
}

// ---------------------------------------------------------------- lifecycle

bool Simulator::clear() {
  return guarded(QX_GUARD_CLEAR, false, [this] {
    releaseSimulation();
    closeStatisticsFiles();
    return true;
  });
}

void Simulator::releaseSimulation() {
  // The mass balance, the network and the block are only observed by one another.
  _massBalance.reset();
  _network.reset();
  _domain.reset();
  for (auto& entry : _wells) entry.second.reset();
  _wells.clear();
  _userClasses.clear();
  _baseLevel = _parameters->getDefaultReal(ondal::key::AG_EP_INIT_ELEV);
  _schedule.deleteProcesses();
  _schedule.deleteLaws();
  _sinuosityIndices.clear();
  _flattening.reset();
  _sequenceOpened = false;
  _sequencePrepared = false;
}

void Simulator::closeStatisticsFiles() {
  if (_tracer->isStatsOn()) _tracer->closeStatsFile();
  if (_tracer->isCenterlineStatsOn()) _tracer->closeCenterlineStatsFile();
  if (_tracer->isGrainsizeStatsOn()) _tracer->closeGrainsizeStatsFile();
}

SimulatorStatus Simulator::init(bool strict) {
  return initialise(strict, true);
}

SimulatorStatus Simulator::initialise(bool strict, bool withStatistics) {
  // The block's size is never forced past its range: a journal or a saved folder may ask
  // for any count.
  if (!checkDomainSize()) return QX_SIM_INIT_REFUSED;
  if (_parameters->checkRanges(_lastError)) {
    message(QX_LEVEL_ERROR, _lastError);
    // Refused before anything changes: an open sequence goes on.
    if (strict) return QX_SIM_INIT_REFUSED;
  }
  // A new simulation opens its own first sequence.
  _sequenceOpened = false;
  _sequencePrepared = false;
  return guarded(
      QX_GUARD_INIT, QX_SIM_INIT_REFUSED,
      [this, withStatistics] {
        try {
          return build(withStatistics);
        } catch (const std::bad_alloc&) {
          // The reason a user can act on: the size of the block and what it asked for.
          throw blockMemoryText();
        }
      },
      [this, withStatistics] {
        // A block that failed to build leaves only the mass balance, which goes alone:
        // a flattening surface loaded for that block is kept.
        if (_network || _domain) {
          if (withStatistics) {
            clear();
          } else {
            releaseSimulation();
          }
        } else {
          _massBalance.reset();
        }
      });
}

bool Simulator::checkDomainSize() {
  std::ostringstream out;
  for (const char* keyword : {ondal::key::DOMAIN_NX, ondal::key::DOMAIN_NY}) {
    const int n = _parameters->getInt(keyword);
    // Above its range a count asks for memory by the gigabyte; a smaller block is a
    // matter for the strictness of the range check.
    const int high = _parameters->getMaxInt(keyword);
    if (n > high)
      out << (out.tellp() > 0 ? ", " : "") << keyword << " = " << n << " above " << high;
  }
  if (out.tellp() == 0) return true;
  _lastError = "Domain refused before any allocation: " + out.str();
  message(QX_LEVEL_ERROR, _lastError);
  return false;
}

std::string Simulator::blockMemoryText() const {
  const int nx = _parameters->getInt(ondal::key::DOMAIN_NX);
  const int ny = _parameters->getInt(ondal::key::DOMAIN_NY);
  // Each column is one record with its erodibility profile of one value, at the least.
  const double bytes = static_cast<double>(nx) * static_cast<double>(ny) *
                       static_cast<double>(sizeof(DepositionSet) + sizeof(double));
  std::ostringstream out;
  out << "Memory problem during simulator creation: the block of " << nx << " x " << ny
      << " columns asks for at least " << std::fixed << std::setprecision(0) << bytes / 1e6
      << " MB";
  return out.str();
}

SimulatorStatus Simulator::build(bool withStatistics) {
  if (_network || _domain) {
    if (!clear()) {
      _lastError = QX_GUARD_INIT.otherText;
      return QX_SIM_INIT_REFUSED;
    }
  }
  const Parameters& p = *_parameters;
  _baseLevel = p.getDefaultReal(ondal::key::AG_EP_INIT_ELEV);
  _massBalance = std::make_unique<MassBalance>(p.getBool(ondal::key::MASS_BAL_ACTIVE));
  _domain = std::make_unique<Domain>(
      _calculator.get(), _seeder.get(), _massBalance.get(), &_flattening,
      p.getReal(ondal::key::DOMAIN_DX), p.getReal(ondal::key::DOMAIN_DY),
      p.getInt(ondal::key::DOMAIN_NX), p.getInt(ondal::key::DOMAIN_NY),
      Point2D(p.getReal(ondal::key::DOMAIN_OX), p.getReal(ondal::key::DOMAIN_OY)),
      p.getReal(ondal::key::DOMAIN_GRID_DIR), p.getReal(ondal::key::DOMAIN_ZREF), 0u, Facies());
  // The block took what it needs of the surface; a flattening is loaded again after init.
  _flattening.reset();
  _flatteningLoaded = false;
  _network = std::make_unique<Network>(_calculator.get(), _parameters.get(), _domain.get(),
                                       _seeder.get(), _massBalance.get(), _uniform.get());
  _network->updateFromParameters();
  // Input volumes are divided by the cell area, so that they become thicknesses.
  _massBalance->setCoefficient(_domain->getDx() * _domain->getDy());
  buildTimeProcesses();
  buildDistributionGenerators();
  if (withStatistics) _tracer->openStatsFiles();
  return QX_SIM_OK;
}

// ---------------------------------------------------------------- parameter check

SimulatorStatus Simulator::checkParameters() {
  if (_parameters->checkRanges(_lastError)) {
    message(QX_LEVEL_ERROR, _lastError);
    return QX_SIM_INVALID_PARAMETERS;
  }
  const int verdict = _calculator->checkConsistency();
  if (verdict != QX_SIM_UNUSUAL_PARAMETERS && verdict != QX_SIM_INVALID_PARAMETERS) {
    return QX_SIM_OK;
  }
  _lastError = kUnusual + MeanderCalculator::lastMessage;
  message(verdict == QX_SIM_UNUSUAL_PARAMETERS ? QX_LEVEL_WARNING : QX_LEVEL_ERROR, _lastError);
  // In debug the calculator's verdict is shown, not enforced.
  if (_tracer->isActive(QX_LEVEL_DEBUG)) {
    _lastError.clear();
    return QX_SIM_OK;
  }
  return verdict;
}
