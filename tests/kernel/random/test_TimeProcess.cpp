/*
 * Checks processes that decide at which iterations an event falls: at a constant period, at
 * Poisson intervals, or never. A process begins at a start iteration with its first draw pending;
 * the first query adds an interval to the start, and happensAt, when it returns true, moves the
 * next event on by another. The iteration must equal the next event plus the delay, so the caller
 * has to ask at every iteration in turn. Save and load carry the pending flag, the next event and
 * the delay through a text file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kernel/foundations/DataFile.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/random/TimeProcess.h"
#include "support/RandomTestSupport.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The value goes into the field of the given type. For types 0 and 5 both fields stay 0 and the
// value is dropped.
TimeProcessDescription law(int type, int value) {
  TimeProcessDescription d;
  d._type = type;
  d._period = type == 1 ? value : 0;
  d._poissonMean = type == 2 ? value : 0;
  return d;
}

// Asks at both ends and at each iteration between them, since a skipped event would block the
// process. Events found are consumed, so a later call goes on from there. The last iteration must
// stay below INT_MAX, or ++it would overflow.
std::vector<int> eventsBetween(TimeProcess& p, int first, int last) {
  std::vector<int> events;
  for (int it = first; it <= last; ++it) {
    if (p.happensAt(it)) events.push_back(it);
  }
  return events;
}

}  // namespace

TEST(TimeProcess, ConstantPeriodFiresEveryPeriod) {
  SeedGenerator g;
  auto p = makeTimeProcess(g, law(1, 10), 100);
  // This first query draws the first interval: 100 + 10 = 110. The start iteration itself is no
  // event.
  EXPECT_TRUE(p->isDueAt(110));
  EXPECT_TRUE(p->isDueAt(110));  // not consumed
  EXPECT_FALSE(p->isDueAt(111));
  EXPECT_EQ(p->getNextEvent(), 110);
  EXPECT_EQ(eventsBetween(*p, 100, 135), (std::vector<int>{110, 120, 130}));
}

TEST(TimeProcess, PostponeRestartAndMissedEvents) {
  SeedGenerator g;
  auto p = makeTimeProcess(g, law(1, 10), 100);
  EXPECT_TRUE(eventsBetween(*p, 100, 105).empty());
  p->postpone(3);
  // The delay holds until the event, then the period goes on from 110.
  EXPECT_EQ(eventsBetween(*p, 106, 121), (std::vector<int>{113, 120}));
  EXPECT_EQ(p->getDelay(), 0);

  // Drops the event waiting at 130 and counts anew: 115 + 10 = 125, then 135.
  p->restart(115);
  EXPECT_EQ(eventsBetween(*p, 116, 126), (std::vector<int>{125}));

  // Not called at 135: it stays stuck there until restarted.
  EXPECT_FALSE(p->happensAt(137));
  EXPECT_FALSE(p->happensAt(145));
  EXPECT_EQ(p->getNextEvent(), 135);
  p->restart(145);
  EXPECT_TRUE(p->happensAt(155));
}

TEST(TimeProcess, NeverHappensAndDrawsNothing) {
  SeedGenerator g;
  const int state = g.getState();
  // A zero period, a zero mean and an unknown type all become the same process, with parameter 0.
  for (const auto& d : {law(0, 0), law(1, 0), law(2, 0), law(5, 7)}) {
    auto p = makeTimeProcess(g, d, 0);
    EXPECT_EQ(p->getParameter(), 0);
    EXPECT_TRUE(eventsBetween(*p, 0, 50).empty());
    p->restart(10);
    EXPECT_FALSE(p->isDueAt(10));
    EXPECT_TRUE(eventsBetween(*p, 10, 50).empty());
    EXPECT_TRUE(p->isSame(law(0, 0)));
  }
  // The shared stream is untouched, so such a process does not shift the draws of others.
  EXPECT_EQ(g.getState(), state);
}

TEST(TimeProcess, PoissonEventsFromAPinnedSeed) {
  // tests/data/random/reference_draws.py: mean 5 from iteration 100, seed 12345.
  SeedGenerator g;
  g.setSeed(12345);
  auto p = makeTimeProcess(g, law(2, 5), 100);
  // The intervals are 15, 1, 6, 2, 1, 8, 2 and 1, counted from iteration 100.
  EXPECT_EQ(eventsBetween(*p, 100, 136),
            (std::vector<int>{115, 116, 122, 124, 125, 133, 135, 136}));
}

TEST(TimeProcess, PoissonIntervalsFromPinnedUniforms) {
  struct Case {
    int mean;
    int raw;  // u = raw / 2147483647
    int interval;
  };
  // The interval is x = 0.5 - (mean - 0.5) * ln u, rounded to the nearest integer and held between
  // 1 and INT_MAX. For mean 1, x reaches 1.5 at u = e^-2 = 0.1353; u = 0.1 gives 0.5 + 0.5 * 2.303
  // = 1.65, hence 2. For mean -3 the same u gives -7.56, hence 1.
  const std::vector<Case> cases = {
      {1, 429496729, 1},      // u = 0.2 > e^-2
      {1, 290640981, 1},      // u just above e^-2 (x just below 1.5)
      {1, 290604000, 2},      // u just below e^-2
      {1, 214748364, 2},      // u = 0.1
      {5, 1073741823, 4},     // x = 0.5 + 4.5 ln 2 = 3.62
      {-3, 214748364, 1},     // a negative mean: raised to 1, never below
      {INT_MAX, 1, INT_MAX},  // about 4.6e10: saturates
  };
  ScratchFolder dir;
  for (const auto& c : cases) {
    // A new generator for each case keeps the draws of one case out of the next.
    SeedGenerator g;
    pinDraws(g, {c.raw}, dir.file("state.txt"));
    PoissonTimeProcess p(g, c.mean, 0);
    EXPECT_EQ(p.drawInterval(), c.interval) << c.mean << " " << c.raw;
  }
}

TEST(TimeProcess, EventTimesSaturateAndLoopsEnd) {
  SeedGenerator g;
  // A negative period fires every iteration rather than looping.
  auto negative = makeTimeProcess(g, law(1, -5), 0);
  EXPECT_EQ(eventsBetween(*negative, 0, 5), (std::vector<int>{1, 2, 3, 4, 5}));

  // Start + period beyond the int range stays at the largest int.
  auto far = makeTimeProcess(g, law(1, 2000000000), 1000000000);
  // 1000000000 + 2000000000 is above 2147483647, so the sum must be limited before it is stored as
  // an int.
  EXPECT_FALSE(far->happensAt(1000000001));
  EXPECT_EQ(far->getNextEvent(), INT_MAX);
  EXPECT_TRUE(far->happensAt(INT_MAX));
  EXPECT_EQ(far->getNextEvent(), INT_MAX);

  auto postponed = makeTimeProcess(g, law(1, 10), 0);
  postponed->postpone(INT_MAX);
  postponed->postpone(INT_MAX);
  EXPECT_EQ(postponed->getDelay(), INT_MAX);
  // Delays add up and saturate. The event time 10 + INT_MAX must not wrap round to an iteration
  // that can be reached.
  EXPECT_FALSE(postponed->happensAt(10));
}

TEST(TimeProcess, SaveAndLoadRestoreTheEvent) {
  ScratchFolder dir;
  SeedGenerator g;
  // Not queried before the save, so the file gets the start 40 with the first draw still to come.
  auto pending = makeTimeProcess(g, law(1, 10), 40);
  auto running = makeTimeProcess(g, law(1, 10), 100);
  running->happensAt(100);  // first interval drawn: next event 110
  running->postpone(4);
  {
    OutDataFile out(dir.file("dyn.txt"), true);
    // Both processes share one file; the prefixes EP and LAV keep their keys apart.
    ASSERT_TRUE(pending->save("EP", out));
    ASSERT_TRUE(running->save("LAV", out));
    ASSERT_TRUE(out.commit());
  }
  InDataFile in(dir.file("dyn.txt"));
  auto a = makeTimeProcess(g, law(1, 10), 0);
  auto b = makeTimeProcess(g, law(1, 10), 0);
  // This delay must give way to the saved 4, not add up to 6.
  b->postpone(2);
  ASSERT_TRUE(a->load("EP", in));
  ASSERT_TRUE(b->load("LAV", in));
  EXPECT_TRUE(a->isFirstDrawPending());
  EXPECT_EQ(a->getNextEvent(), 40);
  EXPECT_FALSE(b->isFirstDrawPending());
  EXPECT_EQ(b->getNextEvent(), 110);
  EXPECT_EQ(a->getDelay(), 0);
  EXPECT_EQ(b->getDelay(), 4);  // the postponement in force goes on
  // The pending draw is made at the first query, 40 + 10 = 50. The other process fires at 110 + 4,
  // then at 120, as the delay is used once.
  EXPECT_EQ(eventsBetween(*a, 40, 60), (std::vector<int>{50, 60}));
  EXPECT_EQ(eventsBetween(*b, 101, 120), (std::vector<int>{114, 120}));
}

TEST(TimeProcess, LoadCases) {
  struct Case {
    const char* text;
    bool ok;
    bool pending;
    int next;
    int delay = 0;
  };
  // The process loaded into starts at iteration 7 with its first draw done.
  const std::vector<Case> cases = {
      {"P_INIT=0\r\nP_NEXT=2147483647\r\n", true, false, INT_MAX},
      {"P_INIT=3\nP_NEXT=0\n", true, true, 0},
      {"P_NEXT=50\n", false, true, 17},  // no _INIT: _NEXT not read
      {"P_INIT=x\nP_NEXT=50\n", false, true, 17},
      {"P_INIT=0\n", false, false, INT_MAX},  // no _NEXT: never again
      {"P_INIT=0\nP_NEXT=2147483648\n", false, false, INT_MAX},
      {"P_INIT=0\nP_NEXT=4294967295\n", false, false, INT_MAX},
      {"P_INIT=0\nP_NEXT=-5\n", false, false, INT_MAX},
      {"P_INIT=0\nP_NEXT=50\nP_DELAY=3\n", true, false, 50, 3},
      {"P_INIT=0\nP_NEXT=50\nP_DELAY=x\n", false, false, 50},
  };
  ScratchFolder dir;
  SeedGenerator g;
  for (const auto& c : cases) {
    writeFile(dir.file("dyn.txt"), c.text);
    auto p = makeTimeProcess(g, law(1, 10), 7);
    // Draws the first interval, 7 + 10 = 17, and clears the pending flag. Otherwise the flag
    // expected after a bad _INIT would already be set.
    p->isDueAt(7);
    InDataFile in(dir.file("dyn.txt"));
    EXPECT_EQ(p->load("P", in), c.ok) << c.text;
    EXPECT_EQ(p->isFirstDrawPending(), c.pending) << c.text;
    EXPECT_EQ(p->getNextEvent(), c.next) << c.text;
    EXPECT_EQ(p->getDelay(), c.delay) << c.text;
  }
  // An unopened file changes nothing.
  auto p = makeTimeProcess(g, law(1, 10), 7);
  InDataFile missing(dir.file("missing.txt"));
  EXPECT_FALSE(p->load("P", missing));
  EXPECT_TRUE(p->isFirstDrawPending());
  EXPECT_EQ(p->getNextEvent(), 7);
}

TEST(TimeProcess, SaveRefusesABadStream) {
  SeedGenerator g;
  auto p = makeTimeProcess(g, law(1, 10), 0);
  OutDataFile missingFolder("/nonexistent-folder/dyn.txt");
  EXPECT_FALSE(p->save("EP", missingFolder));
  // This device opens normally on Linux, so the failure comes from writing; the path above already
  // fails at opening.
  OutDataFile full("/dev/full");
  ASSERT_TRUE(full.is_open());
  EXPECT_FALSE(p->save("EP", full));
}

TEST(TimeProcess, DescriptionsAndSameness) {
  SeedGenerator g;
  auto constant = makeTimeProcess(g, law(1, 12), 0);
  auto poisson = makeTimeProcess(g, law(2, 12), 0);
  EXPECT_TRUE(constant->isSame(law(1, 12)));
  EXPECT_TRUE(constant->differs(law(2, 12)));
  EXPECT_TRUE(constant->differs(law(1, 13)));
  EXPECT_TRUE(constant->differs(law(0, 0)));
  EXPECT_TRUE(poisson->isSame(law(2, 12)));
  EXPECT_TRUE(poisson->differs(law(1, 12)));
  EXPECT_EQ(poisson->getParameter(), 12);

  auto never = makeTimeProcess(g, law(0, 0), 0);
  // Type 0 and a period of 0 are one law, which describes itself in the second form.
  EXPECT_TRUE(never->isSame(law(1, 0)));

  TimeProcessDescription d;
  // The marks 99 and 77 show that a process writes its type and its own field and leaves the other
  // field alone.
  d._poissonMean = 99;
  never->getDescription(d);
  EXPECT_EQ(d._type, 1);
  EXPECT_EQ(d._period, 0);
  EXPECT_EQ(d._poissonMean, 99);  // not its field: left as given
  d._period = 77;
  poisson->getDescription(d);
  EXPECT_EQ(d._type, 2);
  EXPECT_EQ(d._poissonMean, 12);
  EXPECT_EQ(d._period, 77);
}
