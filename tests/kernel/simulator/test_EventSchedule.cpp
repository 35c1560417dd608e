#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kernel/foundations/DataFile.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/Parameters.h"
#include "kernel/random/DistributionGenerator.h"
#include "kernel/random/SeedGenerator.h"
#include "kernel/random/TimeProcess.h"
#include "kernel/simulator/EventSchedule.h"
#include "support/TestSupport.h"

using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

constexpr unsigned kStatsInterval = 9;

// Five processes and three normal laws that all differ, so that a state read into the wrong
// object shows: periodic base level, Poisson overbank and avulsions of different means.
Parameters distinctParameters() {
  Parameters p;
  p.setInt(ondal::key::AG_EP_FREQ, 1);
  p.setInt(ondal::key::AG_EP_PERIOD, 13);
  p.setInt(ondal::key::AG_OB_FREQ, 2);
  p.setInt(ondal::key::AG_OB_POISSON, 7);
  p.setInt(ondal::key::AV_LOC_FREQ, 2);
  p.setInt(ondal::key::AV_LOC_POISSON, 40);
  p.setInt(ondal::key::AV_REG_FREQ, 1);
  p.setInt(ondal::key::AV_REG_PERIOD, 90);
  const char* const laws[] = {"AG_EP", "AG_OB", "CHNL_SCALE"};
  for (int k = 0; k < 3; ++k) {
    const std::string prefix = laws[k];
    p.setInt(prefix + "_DIST", 2);
    p.setReal(prefix + "_NORM_MEAN", 50.0 + 100.0 * k);
    p.setReal(prefix + "_NORM_STDEV", 1.0 + 3.0 * k);
  }
  return p;
}

// A schedule with its own seeder, built as a sequence would build it.
struct Scheduled {
  explicit Scheduled(const Parameters& p, int iteration) {
    schedule.buildProcesses(p, seeder, iteration, kStatsInterval);
    schedule.buildLaws(p, seeder);
  }
  SeedGenerator seeder;
  EventSchedule schedule;
};

// The events of every process and the draws of every law over the next iterations.
std::vector<double> future(EventSchedule& s, int from, int iterations) {
  std::vector<double> values;
  for (int t = from; t < from + iterations; ++t) {
    for (std::size_t p = 0; p < EventSchedule::kProcessCount; ++p)
      values.push_back(s.process(static_cast<EventSchedule::Process>(p))->happensAt(t) ? t : -1);
    for (std::size_t l = 0; l < EventSchedule::kLawCount; ++l)
      values.push_back(s.law(static_cast<EventSchedule::Law>(l))->draw());
  }
  return values;
}

bool save(const EventSchedule& s, const std::string& path) {
  OutDataFile out(path);
  if (!s.saveEvents(out)) return false;
  s.savePendingDraws(out);
  return out.commit();
}

// Read as the dynamic-parameter file is: everything checked, then taken by a schedule built
// on the same parameters whose seeder continues the saved one's.
bool load(const std::string& path, const Parameters& p, int iteration, Scheduled& into,
          const SeedGenerator& seeds) {
  EventSchedule::Saved saved;
  InDataFile in(path);
  if (!EventSchedule::readEvents(in, saved) || !EventSchedule::readPendingDraws(in, saved))
    return false;
  into.schedule.buildProcesses(p, into.seeder, iteration, kStatsInterval);
  into.seeder = seeds;
  into.schedule.take(in, saved);
  return true;
}

struct EventScheduleTest : ::testing::Test {
  // A schedule that ran 30 iterations: each process drew, the overbank event was put off,
  // each law gave one value of a pair and holds the other.
  EventScheduleTest() : running(params, 0) {
    for (int t = 0; t < 30; ++t)
      for (std::size_t k = 0; k < EventSchedule::kProcessCount; ++k)
        running.schedule.process(static_cast<EventSchedule::Process>(k))->happensAt(t);
    running.schedule.overbankProcess()->postpone(3);
    for (std::size_t l = 0; l < EventSchedule::kLawCount; ++l)
      running.schedule.law(static_cast<EventSchedule::Law>(l))->draw();
    running.schedule.setLocalAvulsionHold(312);
    running.schedule.setRegionalAvulsionHold(375);
  }
  ScratchFolder scratch;
  const Parameters params = distinctParameters();
  Scheduled running;
};

}  // namespace

// Each process, hold and waiting draw goes back to its own object: a key of one table
// exchanged with another's, or an object left out, changes the future.
TEST_F(EventScheduleTest, ASavedScheduleGoesOnAsTheRunningOne) {
  const std::string path = scratch.file("events.txt");
  ASSERT_TRUE(save(running.schedule, path));
  const std::string text = readFile(path);
  for (const char* key :
       {"EP_NEXT=", "AGG_DELAY=", "LAV_NEXT=", "RAV_NEXT=", "STATS_NEXT=", "NEXT_LAV=312",
        "NEXT_RAV=375", "EP_DRAW_RADIUS=", "AGG_DRAW_ANGLE=", "SCALE_DRAW_RADIUS="})
    EXPECT_NE(text.find(key), std::string::npos) << key;

  Scheduled loaded(params, 30);
  ASSERT_TRUE(load(path, params, 30, loaded, running.seeder));
  EXPECT_EQ(loaded.schedule.localAvulsionHold(), 312);
  EXPECT_EQ(loaded.schedule.regionalAvulsionHold(), 375);
  EXPECT_EQ(loaded.schedule.overbankProcess()->getDelay(), 3);
  EXPECT_EQ(future(loaded.schedule, 30, 200), future(running.schedule, 30, 200));

  // Saved again, the loaded schedule writes the same file.
  const std::string again = scratch.file("again.txt");
  Scheduled reloaded(params, 30);
  ASSERT_TRUE(load(path, params, 30, reloaded, running.seeder));
  ASSERT_TRUE(save(reloaded.schedule, again));
  EXPECT_EQ(readFile(again), text);
}

// A hold must fit an int, a waiting draw must be whole and finite, every process must be
// there; a draw that is not there is none waiting.
TEST_F(EventScheduleTest, TheReaderRefusesWhatWouldNotResume) {
  const std::string path = scratch.file("events.txt");
  ASSERT_TRUE(save(running.schedule, path));
  const std::string text = readFile(path);
  const auto replaced = [&text](const std::string& key, const std::string& line) {
    const std::size_t at = text.find(key);
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + line + text.substr(end);
  };
  struct Row {
    const char* name;
    std::string text;
    bool accepted;
  };
  const Row rows[] = {
      {"hold at the int range", replaced("NEXT_LAV=", "NEXT_LAV=2147483647"), true},
      {"hold above the int range", replaced("NEXT_LAV=", "NEXT_LAV=2147483648"), false},
      {"regional hold above the int range", replaced("NEXT_RAV=", "NEXT_RAV=4294967295"), false},
      {"no regional hold", replaced("NEXT_RAV=", ""), false},
      {"no statistics process", replaced("STATS_NEXT=", ""), false},
      {"radius not finite", replaced("AGG_DRAW_RADIUS=", "AGG_DRAW_RADIUS=nan"), false},
      {"angle infinite", replaced("SCALE_DRAW_ANGLE=", "SCALE_DRAW_ANGLE=inf"), false},
      {"radius without its angle", replaced("EP_DRAW_ANGLE=", ""), false},
      {"angle without its radius", replaced("EP_DRAW_RADIUS=", ""), true},
  };
  for (const Row& r : rows) {
    writeFile(path, r.text);
    Scheduled loaded(params, 30);
    EXPECT_EQ(load(path, params, 30, loaded, running.seeder), r.accepted) << r.name;
  }

  // An angle alone is no draw: that law draws a new pair, the others go on.
  writeFile(path, replaced("EP_DRAW_RADIUS=", ""));
  Scheduled loaded(params, 30);
  ASSERT_TRUE(load(path, params, 30, loaded, running.seeder));
  EXPECT_EQ(loaded.schedule.overbankThickness()->draw(),
            running.schedule.overbankThickness()->draw());
  EXPECT_NE(loaded.schedule.baseLevelRise()->draw(), running.schedule.baseLevelRise()->draw());
}

// A process left unbuilt cannot be saved: the file is refused rather than written without it.
TEST_F(EventScheduleTest, AScheduleWithoutItsProcessesDoesNotSave) {
  running.schedule.deleteProcesses();
  EXPECT_EQ(running.schedule.localAvulsionHold(), 0);
  EXPECT_EQ(running.schedule.regionalAvulsionHold(), 0);
  OutDataFile out(scratch.file("events.txt"));
  EXPECT_FALSE(running.schedule.saveEvents(out));
}
