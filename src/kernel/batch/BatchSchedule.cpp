#include "kernel/batch/BatchSchedule.h"

#include <algorithm>
#include <climits>

namespace ondal {

SequenceSchedule::SequenceSchedule(int current, int nbIterations, bool periodic, int interval)
    : _untilEnd(nbIterations == INT_MAX),
      _periodic(periodic && interval > 0),
      _interval(interval > 0 ? interval : 1) {
  const std::int64_t now = current;
  // The largest int keeps its meaning of "until the end condition": a finite sequence
  // stops one short of it.
  _target =
      _untilEnd ? INT_MAX : std::min<std::int64_t>(now + std::max(nbIterations, 0), INT_MAX - 1);
  _next = _target;
  if (_periodic) {
    // The first multiple of the interval at or after the current iteration.
    _next = now <= _interval ? _interval : (now + _interval - 1) / _interval * _interval;
  }
  _run = _untilEnd ? INT_MAX : std::min(_next, _target) - now;
}

bool SequenceSchedule::reached(std::int64_t it) {
  const bool exported = _periodic && it == _next;
  // A run that stopped past an export (it should not) does not lose the later ones.
  if (_periodic)
    while (_next <= it) _next += _interval;
  if (!_untilEnd) _run = std::max<std::int64_t>(std::min(_next, _target) - it, 0);
  return exported;
}

std::vector<ScheduledRun> planSequence(int current, int nbIterations, bool periodic, int interval) {
  SequenceSchedule schedule(current, nbIterations, periodic, interval);
  std::vector<ScheduledRun> runs;
  std::int64_t it = current;
  while (schedule.pending(it)) {
    const std::int64_t n = schedule.nextRun();
    it += n;
    const bool exported = schedule.reached(it);
    runs.push_back({n, it, exported});
    if (schedule.untilEnd()) break;
  }
  return runs;
}

}  // namespace ondal
