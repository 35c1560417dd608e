#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "kernel/batch/BatchSchedule.h"

using ondal::planSequence;
using ondal::ScheduledRun;
using ondal::SequenceSchedule;
using Runs = std::vector<ScheduledRun>;

namespace {

constexpr std::int64_t kLimit = INT_MAX - 1;  // the last iteration a finite sequence reaches

}  // namespace

TEST(BatchSchedule, PeriodicExportsFallOnTheMultiplesOfTheIntervalAcrossSequences) {
  struct Case {
    const char* what;
    int current, iterations, interval;
    Runs runs;
  };
  const Case cases[] = {
      {"first sequence of 2500",
       0,
       2500,
       1000,
       {{1000, 1000, true}, {1000, 2000, true}, {500, 2500, false}}},
      {"second sequence of 1000", 2500, 1000, 1000, {{500, 3000, true}, {500, 3500, false}}},
      {"starting on a multiple exports there again",
       3000,
       1500,
       1000,
       {{0, 3000, true}, {1000, 4000, true}, {500, 4500, false}}},
      {"ending on a multiple", 0, 2000, 1000, {{1000, 1000, true}, {1000, 2000, true}}},
      {"shorter than the interval", 10, 5, 1000, {{5, 15, false}}},
      {"interval of one", 7, 2, 1, {{0, 7, true}, {1, 8, true}, {1, 9, true}}},
      {"interval near the int range", 10, 1000, INT_MAX, {{1000, 1010, false}}},
      {"first export near the int range",
       INT_MAX - 100,
       200,
       INT_MAX - 50,
       {{50, INT_MAX - 50, true}, {49, kLimit, false}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(planSequence(c.current, c.iterations, true, c.interval), c.runs) << c.what;
}

TEST(BatchSchedule, WithoutPeriodicExportOneRunGoesToTheTarget) {
  EXPECT_EQ(planSequence(0, 2500, false, 1000), (Runs{{2500, 2500, false}}));
  EXPECT_EQ(planSequence(3000, 1, false, -1), (Runs{{1, 3001, false}}));
}

TEST(BatchSchedule, TheTargetIsHeldBelowTheLargestIntWithoutOverflow) {
  // LAUNCH_IT 2147483646 from iteration 10 overflowed an int: it now stops one short of
  // the largest int, which keeps its meaning of "until the end condition".
  SequenceSchedule far(10, INT_MAX - 1, false, 0);
  EXPECT_EQ(far.target(), kLimit);
  EXPECT_FALSE(far.untilEnd());
  EXPECT_EQ(planSequence(10, INT_MAX - 1, false, 0), (Runs{{kLimit - 10, kLimit, false}}));
  const Runs runs = planSequence(10, INT_MAX - 1, true, 1 << 30);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (ScheduledRun{(1 << 30) - 10, 1 << 30, true}));
  // 2^31 lies past the target: the last run stops at it without an export.
  EXPECT_EQ(runs[1], (ScheduledRun{kLimit - (1 << 30), kLimit, false}));
  // Already at the limit: nothing to run.
  EXPECT_TRUE(planSequence(INT_MAX - 1, 5, false, 0).empty());
}

TEST(BatchSchedule, UntilTheEndConditionOneSingleRunAsksTheLargestInt) {
  SequenceSchedule untilEnd(1200, INT_MAX, true, 1000);
  EXPECT_TRUE(untilEnd.untilEnd());
  EXPECT_EQ(untilEnd.target(), INT_MAX);
  EXPECT_EQ(untilEnd.nextRun(), INT_MAX);
  // The run stops at the end condition: an export only when that is an export iteration.
  EXPECT_FALSE(untilEnd.reached(2999));
  EXPECT_EQ(untilEnd.nextRun(), INT_MAX);
  SequenceSchedule onExport(1200, INT_MAX, true, 1000);
  EXPECT_TRUE(onExport.reached(2000));
}

TEST(BatchSchedule, ARunThatStopsShortAsksTheRestAndKeepsTheLaterExports) {
  SequenceSchedule s(0, 2500, true, 1000);
  EXPECT_EQ(s.nextRun(), 1000);
  // The simulator stopped early at 400 without its end condition.
  EXPECT_FALSE(s.reached(400));
  EXPECT_EQ(s.nextRun(), 600);
  EXPECT_TRUE(s.reached(1000));
  EXPECT_EQ(s.nextRun(), 1000);
  // Past an export without stopping on it: the next export is the following multiple.
  EXPECT_FALSE(s.reached(2100));
  EXPECT_EQ(s.nextRun(), 400);
  EXPECT_TRUE(s.pending(2100));
  EXPECT_FALSE(s.pending(2500));
}
