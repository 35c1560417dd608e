#pragma once

#include <cstdint>
#include <vector>

// The iterations of one batch sequence: how many each call of the simulator's run asks
// and the iterations at which the block is exported periodically. Counted in 64 bits, so
// that an iteration near the int range plus LAUNCH_IT or an interval cannot overflow.

namespace ondal {

class SequenceSchedule {
 public:
  // From the current iteration, nbIterations more (the largest int: until the end
  // condition, in one single run), exporting at every multiple of interval when periodic.
  SequenceSchedule(int current, int nbIterations, bool periodic, int interval);

  // The iteration the sequence runs to: current + nbIterations held below the largest
  // int, or the largest int itself when it runs until the end condition.
  std::int64_t target() const { return _target; }
  bool untilEnd() const { return _untilEnd; }
  // The iterations the next run asks (0 when the sequence starts on an export iteration).
  std::int64_t nextRun() const { return _run; }
  // The sequence has iterations left at iteration it.
  bool pending(std::int64_t it) const { return it < _target; }
  // The iteration the last run reached: true when the block is exported there. Moves on
  // to the next export and the length of the next run.
  bool reached(std::int64_t it);

 private:
  bool _untilEnd;
  bool _periodic;
  std::int64_t _interval;
  std::int64_t _target;
  std::int64_t _next;
  std::int64_t _run;
};

// One run of a sequence as planned: the iterations asked, the iteration it reaches when
// it runs them all, and whether the block is exported there.
struct ScheduledRun {
  std::int64_t iterations;
  std::int64_t reached;
  bool exported;
  bool operator==(const ScheduledRun& o) const {
    return iterations == o.iterations && reached == o.reached && exported == o.exported;
  }
};

// Every run of a sequence whose runs all go to their end (a sequence until the end
// condition plans its one run).
std::vector<ScheduledRun> planSequence(int current, int nbIterations, bool periodic, int interval);

}  // namespace ondal
