#include "kernel/random/TimeProcess.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "kernel/foundations/DataFile.h"
#include "kernel/foundations/Numeric.h"

namespace {

// Event times saturate at the largest int, which then means the event does not
// come again.
int addSaturate(int a, int b) {
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  if (s > INT_MAX) return INT_MAX;
  if (s < INT_MIN) return INT_MIN;
  return static_cast<int>(s);
}

}  // namespace

// ---------------------------------------------------------------- TimeProcess

void TimeProcess::drawFirstInterval() {
  if (!_firstDrawPending) return;
  _nextEvent = addSaturate(_nextEvent, drawInterval());
  _firstDrawPending = false;
}

bool TimeProcess::isEventAt(int iteration) const {
  return static_cast<std::int64_t>(iteration) - _delay == _nextEvent;
}

bool TimeProcess::happensAt(int iteration) {
  if (_parameter == 0) return false;
  drawFirstInterval();
  if (!isEventAt(iteration)) return false;
  _delay = 0;
  // Each interval is at least 1, and a saturated event time stops the loop.
  while (_nextEvent <= iteration && _nextEvent != INT_MAX) {
    _nextEvent = addSaturate(_nextEvent, drawInterval());
  }
  return true;
}

bool TimeProcess::isDueAt(int iteration) {
  if (_parameter == 0) return false;
  drawFirstInterval();
  return isEventAt(iteration);
}

void TimeProcess::restart(int iteration) {
  _nextEvent = iteration;
  _firstDrawPending = true;
  _delay = 0;
}

void TimeProcess::postpone(int n) {
  _delay = addSaturate(_delay, n);
}

bool TimeProcess::save(const std::string& prefix, OutDataFile& outFile) const {
  if (!outFile.good()) return false;
  outFile.writeInt(prefix + "_INIT", _firstDrawPending ? 1 : 0);
  outFile.writeUnsigned(prefix + "_NEXT", static_cast<unsigned>(_nextEvent));
  // Written only while it holds: the file of a run without one stays as it was.
  if (_delay != 0) outFile.writeInt(prefix + "_DELAY", _delay);
  return outFile.good();
}

bool TimeProcess::load(const std::string& prefix, InDataFile& inFile) {
  if (!inFile.good()) return false;
  int init = 1;  // a missing _INIT counts as a pending first draw
  bool ok = inFile.getInt(prefix + "_INIT", init);
  if (ok) {
    unsigned next = 0;
    ok = inFile.getUnsigned(prefix + "_NEXT", next) && next <= static_cast<unsigned>(INT_MAX);
    // An event time beyond the int range is refused like a missing one.
    _nextEvent = ok ? static_cast<int>(next) : INT_MAX;
  }
  _firstDrawPending = init != 0;
  _delay = 0;
  if (ok && inFile.hasKeyword(prefix + "_DELAY")) {
    int delay = 0;
    ok = inFile.getInt(prefix + "_DELAY", delay);
    if (ok) _delay = delay;
  }
  return ok;
}

// ---------------------------------------------------------------- constant

bool ConstantTimeProcess::isSame(const TimeProcessDescription& d) const {
  return (d._type == 0 && _parameter == 0) || (d._type == 1 && d._period == _parameter);
}

void ConstantTimeProcess::getDescription(TimeProcessDescription& d) const {
  d._type = 1;
  d._period = _parameter;
}

// ---------------------------------------------------------------- Poisson

int PoissonTimeProcess::drawInterval() {
  const double u = _uniform.draw();
  // In doubles: a large mean gives intervals beyond the int range, which
  // saturate; a mean below 1 gives intervals below 1, which are raised to 1.
  const double x = 0.5 - (static_cast<double>(_parameter) - 0.5) * std::log(u);
  return ondal::roundSaturate(x, 1, INT_MAX);
}

bool PoissonTimeProcess::isSame(const TimeProcessDescription& d) const {
  return (d._type == 0 && _parameter == 0) || (d._type == 2 && d._poissonMean == _parameter);
}

void PoissonTimeProcess::getDescription(TimeProcessDescription& d) const {
  d._type = 2;
  d._poissonMean = _parameter;
}

// ---------------------------------------------------------------- factory

std::unique_ptr<TimeProcess> makeTimeProcess(SeedGenerator& seedGenerator,
                                             const TimeProcessDescription& description,
                                             int startIteration) {
  switch (description._type) {
    case 1:
      return std::make_unique<ConstantTimeProcess>(description._period, startIteration);
    case 2:
      return std::make_unique<PoissonTimeProcess>(seedGenerator, description._poissonMean,
                                                  startIteration);
    default:
      return std::make_unique<ConstantTimeProcess>(0, startIteration);
  }
}
