// A load, failed or not, judged by what the simulation does afterwards: next to a twin that
// never loaded (or that loaded into a fresh simulator), the same iterations give the same
// block, the same dynamic state and the same draws.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/cores/UserClass.h"
#include "kernel/grids/GridReal.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/Simulator.h"
#include "support/MessageCapture.h"
#include "support/NetworkDriver.h"
#include "support/RunningSimulator.h"
#include "support/TestSupport.h"
#include "support/VerticalCore.h"

using testing_support::blockBytes;
using testing_support::readFile;
using testing_support::RunningSimulator;
using testing_support::ScratchFolder;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// Overbank events, local and regional avulsions, base-level changes on a Poisson process,
// normal base-level rises, overbank thicknesses and channel scales, the mass balance on.
struct Configured : RunningSimulator {
  explicit Configured(int overbankPeriod = 20) {
    setOverbankEvents(2, overbankPeriod, 0.1);
    params().setBool(ondal::key::AV_LV_OB, true);
    setAvulsionPeriods(50, 60);
    params().setInt(ondal::key::AG_EP_FREQ, 2);
    params().setInt(ondal::key::AG_EP_POISSON, 20);
    params().setInt(ondal::key::AG_EP_DIST, 2);
    params().setInt(ondal::key::AG_OB_DIST, 2);
    params().setReal(ondal::key::AG_OB_NORM_MEAN, 0.1);
    params().setReal(ondal::key::AG_OB_NORM_STDEV, 0.03);
    params().setInt(ondal::key::CHNL_SCALE_DIST, 2);
    params().setBool(ondal::key::MASS_BAL_ACTIVE, true);
  }
  // init with a flattening surface rising by `rise` to the last column and one user class,
  // then the first sequence.
  void openWithInputs(double rise, const char* className) {
    ASSERT_EQ(sim.init(true), QX_SIM_OK);
    ASSERT_TRUE(sim.loadEMapFromCst(4e-8));
    GridReal flat(domain().getGridParams());
    flat.fill(1.0);
    flat.setValue(domain().getNx() - 1, 0, 1.0 + rise);
    ASSERT_TRUE(sim.loadFlattening(flat));
    UserClassList classes;
    classes.setType(QX_CLASSES_DISCRETE);
    UserClass sand(static_cast<std::uint8_t>(0xa1), "S");
    sand.setName(className);
    ASSERT_TRUE(classes.addClass(sand));
    ASSERT_TRUE(sim.setUserClasses(classes));
    ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  }
};

// What the simulation saves, file by file, with its base level and user classes.
std::string stateOf(Simulator& sim, const ScratchFolder& scratch) {
  const std::string dir = scratch.file("state");
  fs::remove_all(dir);
  fs::create_directories(dir);
  EXPECT_TRUE(sim.save(dir));
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().string()] = readFile(e.path().string());
  std::string s;
  for (const auto& [path, bytes] : files) s += path + "\n" + bytes + "\n";
  fs::remove_all(dir);
  const UserClassList& classes = SimulatorTestAccess::userClasses(sim);
  for (int k = 0; k < classes.getNbClasses(); ++k) s += "class " + classes.classAt(k).getName();
  return s + "\nbase level " + std::to_string(sim.getBaseLevel()) + "\n";
}

// A simulation run to iteration 300 with a well, saved into the folder "good".
struct LoadTwins : ::testing::Test {
  void SetUp() override {
    testing_support::clearCapturedMessages();
    Configured saved;
    ASSERT_EQ(saved.sim.init(true), QX_SIM_OK);
    ASSERT_TRUE(saved.sim.loadEMapFromCst(4e-8));
    ASSERT_TRUE(saved.sim.addWell("Alpha", testing_support::shallowCore("Alpha", 150, 100)));
    ASSERT_EQ(saved.sim.newSequence(), QX_SIM_OK);
    ASSERT_EQ(saved.sim.run(300), QX_SIM_OK);
    ASSERT_EQ(saved.sim.endSequence(), QX_SIM_OK);
    good = scratch.file("good");
    fs::create_directory(good);
    ASSERT_TRUE(saved.sim.save(good));
  }
  ScratchFolder scratch;
  std::string good;
};

}  // namespace

// Guards the state a failed load hands back: every part of it, so that the run goes on as
// if the load had never been tried, its draws included.
TEST_F(LoadTwins, AfterAFailedLoadTheRunGoesOnAsItsTwinDoes) {
  const std::function<void(const std::string&)> spoils[] = {
      [](const std::string& f) {
        const std::string b = readFile(f + "/simu.dat");
        writeFile(f + "/simu.dat", b.substr(0, b.size() / 2));
      },
      [](const std::string& f) {
        const std::string t = readFile(f + "/network.txt");
        writeFile(f + "/network.txt", t.substr(0, t.size() / 2) + " x");
      },
      // Refused by the last check, once everything else was read.
      [](const std::string& f) {
        const std::string t = readFile(f + "/dyparams.txt");
        const auto at = t.find("LAST_AV=");
        ASSERT_NE(at, std::string::npos);
        writeFile(f + "/dyparams.txt",
                  t.substr(0, at) + "LAST_AV=301\n" + t.substr(t.find('\n', at) + 1));
      },
  };
  // The processes going on into the next sequence; or starting again there, after a new
  // channel laid as an iteration of its own, with one more load failing before it.
  for (const bool newChannel : {false, true}) {
    SCOPED_TRACE(newChannel ? "new channel" : "processes going on");
    Configured tried(30);
    Configured twin(30);
    for (Configured* s : {&tried, &twin}) {
      s->openWithInputs(0.5, "sand");
      ASSERT_EQ(s->sim.run(75), QX_SIM_OK);
    }
    int k = 0;
    const auto failLoad = [&](const std::function<void(const std::string&)>& spoil) {
      const std::string folder = scratch.file("spoiled" + std::to_string(++k));
      fs::remove_all(folder);
      fs::copy(good, folder);
      spoil(folder);
      EXPECT_FALSE(tried.sim.load(folder)) << k;
    };
    for (const auto& spoil : spoils) failLoad(spoil);
    for (Configured* s : {&tried, &twin}) {
      ASSERT_EQ(s->sim.run(10), QX_SIM_OK);
      if (newChannel) {
        ASSERT_TRUE(s->sim.replaceCenterlineFromPoint(Point2D(0.0, 200.0), true));
      }
    }
    if (newChannel) failLoad(spoils[2]);
    for (Configured* s : {&tried, &twin}) {
      ASSERT_EQ(s->sim.endSequence(), QX_SIM_OK);
      ASSERT_EQ(s->sim.newSequence(), QX_SIM_OK);
      ASSERT_EQ(s->sim.run(65), QX_SIM_OK);
    }
    EXPECT_EQ(tried.sim.getIteration(), newChannel ? 151 : 150);
    EXPECT_TRUE(stateOf(tried.sim, scratch) == stateOf(twin.sim, scratch));
    EXPECT_EQ(SimulatorTestAccess::schedule(tried.sim).overbankThickness()->draw(),
              SimulatorTestAccess::schedule(twin.sim).overbankThickness()->draw());
  }
}

// Guards the state a load replaces: nothing of the simulation before it stays in the loaded
// one, which runs on as the same folder loaded into a fresh simulator does.
TEST_F(LoadTwins, ALoadedSimulationRunsOnAsOneLoadedIntoAFreshSimulator) {
  Configured used(30);
  used.openWithInputs(0.5, "sand");
  ASSERT_EQ(used.sim.run(75), QX_SIM_OK);
  Configured fresh;
  ASSERT_TRUE(used.sim.load(good)) << used.sim.getLastError();
  ASSERT_TRUE(fresh.sim.load(good)) << fresh.sim.getLastError();
  for (Configured* s : {&used, &fresh}) {
    ASSERT_EQ(s->sim.newSequence(), QX_SIM_OK);
    ASSERT_EQ(s->sim.run(65), QX_SIM_OK);
  }
  EXPECT_EQ(used.sim.getIteration(), 365);
  EXPECT_TRUE(stateOf(used.sim, scratch) == stateOf(fresh.sim, scratch));
  EXPECT_EQ(SimulatorTestAccess::schedule(used.sim).overbankThickness()->draw(),
            SimulatorTestAccess::schedule(fresh.sim).overbankThickness()->draw());
}

// Guards the keys of the waiting draws in the dynamic parameters: each law's under its own
// key (EP for the base-level rises, AGG for the overbank thicknesses, SCALE for the channel
// scales), whatever a save and a load that shared one table would agree on.
TEST_F(LoadTwins, EachLawsWaitingDrawIsSavedUnderItsOwnKey) {
  using A = SimulatorTestAccess;
  struct Row {
    const char* law;
    EventSchedule::Law generator;
    const char* key;
  };
  const Row rows[] = {{ondal::key::AG_EP_DIST, EventSchedule::BaseLevelRise, "EP"},
                      {ondal::key::AG_OB_DIST, EventSchedule::OverbankThickness, "AGG"},
                      {ondal::key::CHNL_SCALE_DIST, EventSchedule::ChannelScale, "SCALE"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    RunningSimulator s;
    for (const char* law :
         {ondal::key::AG_EP_DIST, ondal::key::AG_OB_DIST, ondal::key::CHNL_SCALE_DIST})
      s.params().setInt(law, std::string(law) == r.law ? 2 : 0);
    s.open();
    A::schedule(s.sim).law(r.generator)->draw();
    const std::string path = scratch.file("dyparams.txt");
    ASSERT_TRUE(s.sim.saveDyParams(path));
    const std::string text = readFile(path);
    for (const Row& other : rows) {
      const bool own = &other == &r;
      for (const char* part : {"_DRAW_RADIUS=", "_DRAW_ANGLE="})
        EXPECT_EQ(text.find("\n" + std::string(other.key) + part) != std::string::npos, own)
            << other.key << part;
    }
  }
}
