// The simulator's distribution generators and time processes: rebuilt only when the keywords
// that describe them change, so that an unchanged one keeps its random state and its pending
// event from one sequence to the next.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "kernel/foundations/Tracer.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/TimeProcess.h"
#include "kernel/simulator/Simulator.h"

namespace {

// All eight keys are read whatever the law; a generator compares the fields of its own law.
DistributionDescription readDistribution(const Parameters& p, const std::string& prefix) {
  DistributionDescription d;
  d._type = p.getInt(prefix + "_DIST");
  d._constant = p.getReal(prefix + "_CONST");
  d._min = p.getReal(prefix + "_MIN");
  d._max = p.getReal(prefix + "_MAX");
  d._normalMean = p.getReal(prefix + "_NORM_MEAN");
  d._normalStdev = p.getReal(prefix + "_NORM_STDEV");
  d._lognormalMean = p.getReal(prefix + "_LOGNORM_MEAN");
  d._lognormalStdev = p.getReal(prefix + "_LOGNORM_STDEV");
  return d;
}

TimeProcessDescription readTimeProcess(const Parameters& p, const std::string& prefix) {
  TimeProcessDescription d;
  d._type = p.getInt(prefix + "_FREQ");
  d._period = p.getInt(prefix + "_PERIOD");
  d._poissonMean = p.getInt(prefix + "_POISSON");
  return d;
}

// Deletes the member when it no longer matches the description and builds it when missing;
// true when it was built here.
template <class T, class Description, class Make>
bool keepOrRebuild(std::unique_ptr<T>& member, const Description& d, Make&& make) {
  if (member && member->differs(d)) member.reset();
  if (member) return false;
  member = make(d);
  return true;
}

void setPositiveOnly(DistributionGenerator& g, double fallback) {
  g._positiveOnly = true;
  g._fallback = fallback;
}

}  // namespace

int Simulator::holdAfter(int iteration, int parameter) {
  // In 64 bits, so that a parameter near the int range saturates instead of wrapping.
  const std::int64_t half = static_cast<std::int64_t>(std::floor(0.5 * parameter));
  return static_cast<int>(std::clamp<std::int64_t>(iteration + half, INT_MIN, INT_MAX));
}

void Simulator::buildDistributionGenerators() {
  const auto make = [this](const DistributionDescription& d) {
    return makeDistributionGenerator(*_seeder, d);
  };
  // The base level may fall: its rises keep their sign.
  keepOrRebuild(_baseLevelRise, readDistribution(*_parameters, "AG_EP"), make);
  keepOrRebuild(_overbankThickness, readDistribution(*_parameters, "AG_OB"), make);
  setPositiveOnly(*_overbankThickness, 0.0);
  keepOrRebuild(_channelScale, readDistribution(*_parameters, "CHNL_SCALE"), make);
  setPositiveOnly(*_channelScale, 10.0);
}

void Simulator::buildTimeProcesses() {
  const int iteration = getIteration();
  const auto make = [this, iteration](const TimeProcessDescription& d) {
    return makeTimeProcess(*_seeder, d, iteration);
  };
  if (_resetProcesses) {
    _resetProcesses = false;
    _baseLevelProcess.reset();
    _overbankProcess.reset();
    _localAvulsionProcess.reset();
    _regionalAvulsionProcess.reset();
    _statsProcess.reset();
  }
  _localAvulsionHold = 0;
  _regionalAvulsionHold = 0;

  keepOrRebuild(_baseLevelProcess, readTimeProcess(*_parameters, "AG_EP"), make);

  TimeProcessDescription overbank = readTimeProcess(*_parameters, "AG_OB");
  if (ondal::aggradationType(*_parameters) == ondal::AggradationType::None) {
    overbank._period = 0;
    overbank._poissonMean = 0;
  }
  keepOrRebuild(_overbankProcess, overbank, make);

  if (keepOrRebuild(_localAvulsionProcess, readTimeProcess(*_parameters, "AV_LOC"), make)) {
    _localAvulsionHold = holdAfter(iteration, _localAvulsionProcess->getParameter());
  }
  if (keepOrRebuild(_regionalAvulsionProcess, readTimeProcess(*_parameters, "AV_REG"), make)) {
    _regionalAvulsionHold = holdAfter(iteration, _regionalAvulsionProcess->getParameter());
  }

  TimeProcessDescription stats;
  stats._type = 1;
  stats._period = static_cast<int>(std::min<unsigned>(_tracer->getStatsInterval(), INT_MAX));
  keepOrRebuild(_statsProcess, stats, make);
}

void Simulator::deleteTimeProcesses() {
  _baseLevelProcess.reset();
  _regionalAvulsionHold = 0;
  _localAvulsionHold = 0;
  _overbankProcess.reset();
  _localAvulsionProcess.reset();
  _regionalAvulsionProcess.reset();
  _statsProcess.reset();
}
