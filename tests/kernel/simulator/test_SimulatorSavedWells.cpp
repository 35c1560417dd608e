/*
 * Saves a simulation with two wells at iteration 300, loads it into a fresh simulator and requires
 * both to hold the same block, then runs both through one more sequence and compares again. The
 * fixture sets its parameters on construction, and its build step initialises the simulator and
 * adds the wells at one of three moments. The test repeats this for the three moments and keeps
 * the block of the first pass to compare with the second. Parameters must be set before init, and
 * the sequence ended before the save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel/cores/Core.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/RunningSimulator.h"
#include "support/SimulatorTestAccess.h"
#include "support/TestSupport.h"
#include "support/VerticalCore.h"

namespace fs = std::filesystem;
using testing_support::blockBytes;
using testing_support::capturedTextsAt;
using testing_support::clearCapturedMessages;
using testing_support::readFile;
using testing_support::RunningSimulator;
using testing_support::ScratchFolder;
using A = SimulatorTestAccess;

namespace {

// When, in the first sequence, the wells join the simulation.
enum class WellsAdded { kBeforeSequence, kAfterNewSequence, kAfterFirstRun };

const char* label(WellsAdded when) {
  switch (when) {
    case WellsAdded::kBeforeSequence:
      return "before newSequence";
    case WellsAdded::kAfterNewSequence:
      return "after newSequence";
    case WellsAdded::kAfterFirstRun:
      return "after run(0)";
  }
  return "";
}

// A simulation with events and two wells, run to iteration 300 and its sequence ended.
struct SavedWells : RunningSimulator {
  // These settings must be in place before build() calls init.
  SavedWells() {
    setOverbankEvents(2, 20, 0.1);
    params().setBool(ondal::key::AV_LV_OB, true);
    setAvulsionPeriods(50, 150);
  }
  // A failed ASSERT returns from this helper alone, so build() goes on after it. The test stops on
  // HasFatalFailure once build() is back.
  void addWells() {
    ASSERT_TRUE(sim.addWell("Alpha", testing_support::shallowCore("Alpha", 150, 100)))
        << sim.getLastError();
    ASSERT_TRUE(sim.addWell("Beta", testing_support::shallowCore("Beta", 400, 300)))
        << sim.getLastError();
  }
  void build(WellsAdded when) {
    ASSERT_EQ(sim.init(true), QX_SIM_OK);
    ASSERT_TRUE(sim.loadEMapFromCst(4e-8));
    if (when == WellsAdded::kBeforeSequence) addWells();
    ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
    if (when == WellsAdded::kAfterNewSequence) addWells();
    if (when == WellsAdded::kAfterFirstRun) {
      // Zero iterations are asked for, so the wells join after a run call while the full 300
      // iterations are still ahead.
      ASSERT_EQ(sim.run(0), QX_SIM_OK);
      addWells();
    }
    ASSERT_EQ(sim.run(300), QX_SIM_OK);
    ASSERT_EQ(sim.endSequence(), QX_SIM_OK);
  }
};

}  // namespace

TEST(SavedWells, LoadAndRunOnAsTheUnsavedSimulationWhereverTheWellsWereAdded) {
  // Filled by the first pass and read by the second, so kBeforeSequence must stay first in the
  // loop's list.
  std::string addedBefore;
  for (WellsAdded when :
       {WellsAdded::kBeforeSequence, WellsAdded::kAfterNewSequence, WellsAdded::kAfterFirstRun}) {
    SCOPED_TRACE(label(when));
    clearCapturedMessages();
    ScratchFolder scratch;
    SavedWells run;
    run.build(when);
    if (::testing::Test::HasFatalFailure()) return;
    // Added after newSequence, still before the channel exists, the wells condition the run
    // as if they had been added before it.
    if (when == WellsAdded::kBeforeSequence) addedBefore = blockBytes(run.domain());
    if (when == WellsAdded::kAfterNewSequence) {
      EXPECT_EQ(blockBytes(run.domain()), addedBefore);
    }
    const std::string folder = scratch.file("save");
    fs::create_directory(folder);
    ASSERT_TRUE(run.sim.save(folder)) << run.sim.getLastError();

    RunningSimulator loaded;
    ASSERT_TRUE(loaded.sim.load(folder))
        << loaded.sim.getLastError() << ::testing::PrintToString(capturedTextsAt(QX_LEVEL_ERROR));
    EXPECT_EQ(loaded.sim.getIteration(), 300);
    ASSERT_EQ(A::wells(loaded.sim).size(), 2u);
    EXPECT_EQ(blockBytes(loaded.domain()), blockBytes(run.domain()));

    // The cast gives both list elements one pointer type, without which the braced list has no
    // deducible type.
    for (RunningSimulator* s : {static_cast<RunningSimulator*>(&run), &loaded}) {
      ASSERT_EQ(s->sim.newSequence(), QX_SIM_OK);
      ASSERT_EQ(s->sim.run(200), QX_SIM_OK);
    }
    // Both stand 200 iterations past the save, at 500. A difference here but not above would mean
    // that the load missed state which shows only when the run goes on.
    EXPECT_EQ(blockBytes(loaded.domain()), blockBytes(run.domain()));
    for (const char* name : {"Alpha", "Beta"}) {
      const Well& a = *A::wells(loaded.sim).at(name);
      const Well& b = *A::wells(run.sim).at(name);
      EXPECT_EQ(a.getActiveBrick(), b.getActiveBrick()) << name;
      EXPECT_EQ(a.getActiveLevel(), b.getActiveLevel()) << name;
    }
  }
}
