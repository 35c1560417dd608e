// The simulation's event schedule: rebuilt only when the keywords that describe an object
// change, so that an unchanged one keeps its random state and its pending event from one
// sequence to the next; saved in and read from the dynamic-parameter file.

#include "kernel/simulator/EventSchedule.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Numeric.h"
#include "kernel/parameters/ParameterCodes.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/random/TimeProcess.h"

namespace {

// A process: its key in the dynamic-parameter file and the prefix of its keywords (none
// for the statistics process, whose period is the statistics interval).
struct ProcessRow {
  const char* key;
  const char* prefix;
};
const ProcessRow kProcesses[EventSchedule::kProcessCount] = {
    {"EP", "AG_EP"}, {"AGG", "AG_OB"}, {"LAV", "AV_LOC"}, {"RAV", "AV_REG"}, {"STATS", nullptr}};

// The holds' keys, written after the processes: local then regional.
const char* const kLocalHoldKey = "NEXT_LAV";
const char* const kRegionalHoldKey = "NEXT_RAV";

// A law: its key in the dynamic-parameter file, the prefix of its keywords, and whether its
// draws are kept positive with the fallback given. The base level may fall: its rises keep
// their sign.
struct LawRow {
  const char* key;
  const char* prefix;
  bool positiveOnly;
  double fallback;
};
const LawRow kLaws[EventSchedule::kLawCount] = {
    {"EP", "AG_EP", false, 0.0}, {"AGG", "AG_OB", true, 0.0}, {"SCALE", "CHNL_SCALE", true, 10.0}};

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

TimeProcessDescription describe(EventSchedule::Process process, const Parameters& p,
                                unsigned statsInterval) {
  if (process == EventSchedule::Statistics) {
    TimeProcessDescription stats;
    stats._type = 1;
    stats._period = static_cast<int>(std::min<unsigned>(statsInterval, INT_MAX));
    return stats;
  }
  TimeProcessDescription d = readTimeProcess(p, kProcesses[process].prefix);
  // Without aggradation there is no overbank event.
  if (process == EventSchedule::Overbank &&
      ondal::aggradationType(p) == ondal::AggradationType::None) {
    d._period = 0;
    d._poissonMean = 0;
  }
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

// A hold is written unsigned and read back only when it fits an int.
bool readHold(InDataFile& in, const char* key, int& hold) {
  unsigned v = 0;
  if (!in.getUnsigned(key, v) || v > static_cast<unsigned>(INT_MAX)) return false;
  hold = static_cast<int>(v);
  return true;
}

// The second value of a normal law's last pair, drawn and not yet given, as two reals
// under the law's key.
std::string radiusKey(const LawRow& law) {
  return std::string(law.key) + "_DRAW_RADIUS";
}
std::string angleKey(const LawRow& law) {
  return std::string(law.key) + "_DRAW_ANGLE";
}

}  // namespace

EventSchedule::EventSchedule() = default;
EventSchedule::EventSchedule(EventSchedule&&) noexcept = default;
EventSchedule& EventSchedule::operator=(EventSchedule&&) noexcept = default;
EventSchedule::~EventSchedule() = default;

int EventSchedule::holdAfter(int iteration, int parameter) {
  // In 64 bits, so that a parameter near the int range saturates instead of wrapping.
  const std::int64_t half = static_cast<std::int64_t>(std::floor(0.5 * parameter));
  return static_cast<int>(std::clamp<std::int64_t>(iteration + half, INT_MIN, INT_MAX));
}

void EventSchedule::restartLocalAvulsion(int iteration) {
  TimeProcess& p = *_processes[LocalAvulsion];
  p.restart(iteration);
  _localAvulsionHold = holdAfter(iteration, p.getParameter());
}

void EventSchedule::restartRegionalAvulsion(int iteration) {
  TimeProcess& p = *_processes[RegionalAvulsion];
  p.restart(iteration);
  _regionalAvulsionHold = holdAfter(iteration, p.getParameter());
}

void EventSchedule::buildLaws(const Parameters& parameters, SeedGenerator& seeder) {
  const auto make = [&seeder](const DistributionDescription& d) {
    return makeDistributionGenerator(seeder, d);
  };
  for (std::size_t k = 0; k < kLawCount; ++k) {
    keepOrRebuild(_laws[k], readDistribution(parameters, kLaws[k].prefix), make);
    if (kLaws[k].positiveOnly) {
      _laws[k]->_positiveOnly = true;
      _laws[k]->_fallback = kLaws[k].fallback;
    }
  }
}

void EventSchedule::buildProcesses(const Parameters& parameters, SeedGenerator& seeder,
                                   int iteration, unsigned statsInterval) {
  const auto make = [&seeder, iteration](const TimeProcessDescription& d) {
    return makeTimeProcess(seeder, d, iteration);
  };
  if (_resetMark) {
    _resetMark = false;
    for (auto& p : _processes) p.reset();
  }
  _localAvulsionHold = 0;
  _regionalAvulsionHold = 0;
  for (std::size_t k = 0; k < kProcessCount; ++k) {
    const auto process = static_cast<Process>(k);
    if (!keepOrRebuild(_processes[k], describe(process, parameters, statsInterval), make)) continue;
    const int parameter = _processes[k]->getParameter();
    if (process == LocalAvulsion) _localAvulsionHold = holdAfter(iteration, parameter);
    if (process == RegionalAvulsion) _regionalAvulsionHold = holdAfter(iteration, parameter);
  }
}

void EventSchedule::deleteProcesses() {
  for (auto& p : _processes) p.reset();
  _localAvulsionHold = 0;
  _regionalAvulsionHold = 0;
}

void EventSchedule::deleteLaws() {
  for (auto& l : _laws) l.reset();
}

bool EventSchedule::saveEvents(OutDataFile& out) const {
  for (std::size_t k = 0; k < kProcessCount; ++k) {
    if (!_processes[k] || !_processes[k]->save(kProcesses[k].key, out)) return false;
  }
  // Written unsigned: a negative hold does not read back and refuses the file.
  out.writeUnsigned(kLocalHoldKey, static_cast<unsigned>(_localAvulsionHold));
  out.writeUnsigned(kRegionalHoldKey, static_cast<unsigned>(_regionalAvulsionHold));
  return true;
}

void EventSchedule::savePendingDraws(OutDataFile& out) const {
  for (std::size_t k = 0; k < kLawCount; ++k) {
    const auto* normal = dynamic_cast<const GaussianDistributionGenerator*>(_laws[k].get());
    if (normal == nullptr) continue;
    const GaussianDistributionGenerator::PendingDraw d = normal->getPendingDraw();
    if (!d.cached) continue;
    out.writeString(radiusKey(kLaws[k]), ondal::formatRoundTrip(d.radius));
    out.writeString(angleKey(kLaws[k]), ondal::formatRoundTrip(d.angle));
  }
}

bool EventSchedule::readEvents(InDataFile& in, Saved& saved) {
  // A process's state does not depend on its law: it is checked on a scratch process.
  for (const ProcessRow& row : kProcesses) {
    ConstantTimeProcess scratch(0, 0);
    if (!scratch.load(row.key, in)) return false;
  }
  return readHold(in, kLocalHoldKey, saved.localAvulsionHold) &&
         readHold(in, kRegionalHoldKey, saved.regionalAvulsionHold);
}

bool EventSchedule::readPendingDraws(InDataFile& in, Saved& saved) {
  // None there is no draw waiting; a draw that is there must read, finite.
  for (std::size_t k = 0; k < kLawCount; ++k) {
    GaussianDistributionGenerator::PendingDraw& d = saved.draws[k];
    d = {};
    if (!in.hasKeyword(radiusKey(kLaws[k]))) continue;
    if (!in.getReal(radiusKey(kLaws[k]), d.radius) || !std::isfinite(d.radius) ||
        !in.getReal(angleKey(kLaws[k]), d.angle) || !std::isfinite(d.angle))
      return false;
    d.cached = true;
  }
  return true;
}

void EventSchedule::take(InDataFile& in, const Saved& saved) {
  for (std::size_t k = 0; k < kProcessCount; ++k) _processes[k]->load(kProcesses[k].key, in);
  for (std::size_t k = 0; k < kLawCount; ++k) {
    if (auto* normal = dynamic_cast<GaussianDistributionGenerator*>(_laws[k].get()))
      normal->setPendingDraw(saved.draws[k]);
  }
  _localAvulsionHold = saved.localAvulsionHold;
  _regionalAvulsionHold = saved.regionalAvulsionHold;
}
