/*
 * Tests what a simulator writes when saved and what it takes back when loaded: round trips,
 * damaged or mixed folders, interrupted saves and the dynamic parameter file on its own. The
 * fixture builds a reference simulation up to iteration 300, and a test then saves it, loads the
 * folder into a second simulator and compares the two. Comparison is by bytes: folders are read
 * into maps from file name to content, and live simulators are turned into strings. Since those
 * strings are taken before and after a refused load, they also show that the refusal changed
 * nothing. The fixture's parameters must be set before init, and its sequence is ended before the
 * first save.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/block/Domain.h"
#include "kernel/cores/Core.h"
#include "kernel/grids/GridReal.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/network/Network.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/random/SeedGenerator.h"
#include "support/FileSizeLimit.h"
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
using testing_support::dataPath;
using testing_support::readFile;
using testing_support::RunningSimulator;
using testing_support::ScratchFolder;
using testing_support::writeFile;
using A = SimulatorTestAccess;
using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;

namespace {

// Every file of a folder (not its sub-folders' contents) with its bytes; a sub-folder is
// listed with the mark "<folder>".
Files folderFiles(const std::string& folder) {
  // A directory iterator gives its entries in no set order. The map sorts them by name, which lets
  // the tests compare the names with lists written in alphabetical order.
  Files files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    files[name] = e.is_directory() ? "<folder>" : readFile(e.path().string());
  }
  return files;
}

// The names whose bytes differ between two listings, or that one of them lacks.
std::vector<std::string> differing(const Files& a, const Files& b) {
  // Names from a come first, changed or absent in b, then those found only in b. With a = {x:1,
  // y:2} and b = {y:3, z:4} the result is x, y, z. An empty result means equal folders.
  std::vector<std::string> v;
  for (const auto& f : a) {
    const auto it = b.find(f.first);
    if (it == b.end() || it->second != f.second) v.push_back(f.first);
  }
  for (const auto& f : b) {
    if (a.count(f.first) == 0) v.push_back(f.first);
  }
  return v;
}

// The names come out sorted, in the order of the map's keys.
std::vector<std::string> names(const Files& files) {
  std::vector<std::string> v;
  for (const auto& f : files) v.push_back(f.first);
  return v;
}

// The simulator's saved texts: parameters, block and dynamic state, which hold all that a
// load must restore or keep.
// The line of a keyword file that starts with key, replaced by line.
void replaceLine(const std::string& file, const std::string& key, const std::string& line) {
  std::istringstream in(readFile(file));
  std::string text;
  bool found = false;
  for (std::string row; std::getline(in, row);) {
    // Searching backwards from position 0 can match only at the start of the row, so this is a
    // prefix test. A key given with its equals sign does not match longer keys that begin alike.
    const bool hit = row.rfind(key, 0) == 0;
    found = found || hit;
    text += (hit ? line : row) + "\n";
  }
  // A key that is not found ends the helper before the write, so the file stays as it was and the
  // test is marked failed.
  ASSERT_TRUE(found) << key;
  writeFile(file, text);
}

// Two simulators count as equal when these four strings match. The strings own their bytes, so a
// snapshot stays valid while its simulator runs on or loads.
struct Snapshot {
  std::string parameters, block, dynamic, wells;
  bool operator==(const Snapshot& o) const {
    return parameters == o.parameters && block == o.block && dynamic == o.dynamic &&
           wells == o.wells;
  }
};

// Saves into a temporary folder and reads the texts back, since the state is compared in its
// written form. The checks are EXPECT because an ASSERT cannot stand in a function that returns a
// value.
Snapshot snapshotOf(Simulator& sim, const ScratchFolder& scratch) {
  Snapshot s;
  const std::string dir = scratch.file("snapshot");
  fs::create_directories(dir);
  EXPECT_TRUE(sim.saveParameters(dir + "/p.txt"));
  EXPECT_TRUE(sim.saveDyParams(dir + "/d.txt"));
  EXPECT_TRUE(sim.saveWells(dir));
  s.parameters = readFile(dir + "/p.txt");
  s.dynamic = readFile(dir + "/d.txt");
  s.wells = readFile(dir + "/wells.txt");
  // The block is taken from the domain in memory, so comparing snapshots does not depend on
  // writing a block file.
  s.block = blockBytes(*A::domain(sim));
  // Removed so that the next call, perhaps for another simulator, starts from an empty folder and
  // cannot read old files.
  fs::remove_all(dir);
  return s;
}

// A simulation with events, two wells, a tectonic map, a flattening surface and an upper
// limit, run to iteration 300.
struct StateTest : ::testing::Test, RunningSimulator {
  // Messages captured by an earlier test are dropped first. The parameters are set here because
  // build() and open() come later, in the test body.
  StateTest() {
    clearCapturedMessages();
    setOverbankEvents(2, 20, 0.1);
    params().setBool(ondal::key::AV_LV_OB, true);
    setAvulsionPeriods(50, 150);
  }
  // The sequence ended, as a batch ends it before its snapshot.
  void build(bool withInputs = true) {
    // With withInputs false the wells, the tectonic map, the flattening surface and the upper
    // limit are left out. The erodibility map is loaded either way.
    ASSERT_EQ(sim.init(true), QX_SIM_OK);
    ASSERT_TRUE(sim.loadEMapFromCst(4e-8));
    if (withInputs) {
      ASSERT_TRUE(sim.addWell("Alpha", testing_support::shallowCore("Alpha", 150, 100)));
      ASSERT_TRUE(sim.addWell("Beta", testing_support::shallowCore("Beta", 400, 300)));
      // The grids take their geometry from the domain, so they can be made only after init.
      GridReal rates(domain().getGridParams());
      rates.fill(0.0001);
      ASSERT_TRUE(sim.loadTectoMap(rates));
      GridReal flat(domain().getGridParams());
      flat.fill(1.0);
      // One cell differs from the rest, so the flattening surface is not a constant that a single
      // number could restore.
      flat.setValue(0, 0, 1.5);
      ASSERT_TRUE(sim.loadFlattening(flat));
      // The limit lies 100 above the highest topography at this moment, before any iteration has
      // run.
      ASSERT_TRUE(sim.loadUpperLimitFromCst(domain().getMaxTopography() + 100.0, 1));
    }
    ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
    ASSERT_EQ(sim.run(300), QX_SIM_OK);
    ASSERT_EQ(sim.endSequence(), QX_SIM_OK);
  }
  ScratchFolder scratch;
};

// ---------------------------------------------------------------- round trip

TEST_F(StateTest, ASavedSimulationLoadsWithItsWholeState) {
  build();
  // Without a channel there would be no centerline file, and the list of names below would not
  // hold.
  ASSERT_NE(sim.getChannel(), nullptr);
  const std::string folder = scratch.file("save");
  fs::create_directory(folder);
  clearCapturedMessages();
  ASSERT_TRUE(sim.save(folder));
  for (const char* line :
       {"300 : Save parameters", "300 : Save simulation block", "300 : Save dynamic parameters"}) {
    EXPECT_NE(std::find(journal().begin(), journal().end(), line), journal().end()) << line;
  }
  const Files saved = folderFiles(folder);
  // The whole list is compared, so a leftover temporary file or folder fails the test as much as a
  // missing file does.
  EXPECT_EQ(names(saved),
            (Texts{"Alpha.dat", "Beta.dat", "centerline.txt", "dyparams.txt", "emap.txt",
                   "flattening.txt", "manifest.txt", "network.txt", "params.txt", "simu.dat",
                   "tecto.txt", "upperlimit.txt", "wells.txt"}));
  // A regional avulsion is due after the save.
  EXPECT_GT(A::schedule(sim).regionalAvulsionProcess()->getNextEvent(), 300u);

  // This simulator is neither initialised nor given parameters: the load alone has to set it up
  // from the folder.
  RunningSimulator loaded;
  ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
  EXPECT_EQ(loaded.sim.getIteration(), 300);
  EXPECT_EQ(loaded.sim.getSeed(), sim.getSeed());
  // The table is compared besides the seed, because equal seeds alone would not show that both
  // generators stand at the same point of their streams.
  EXPECT_EQ(A::seeder(loaded.sim).getTable(), A::seeder(sim).getTable());
  EXPECT_EQ(loaded.sim.getBaseLevel(), sim.getBaseLevel());
  EXPECT_EQ(A::schedule(loaded.sim).localAvulsionHold(), A::schedule(sim).localAvulsionHold());
  EXPECT_EQ(A::schedule(loaded.sim).regionalAvulsionHold(),
            A::schedule(sim).regionalAvulsionHold());
  // A process counts as restored when its next event matches and when it agrees on whether its
  // first draw is still to be made.
  const auto sameProcess = [](TimeProcess* a, TimeProcess* b) {
    return a->isFirstDrawPending() == b->isFirstDrawPending() &&
           a->getNextEvent() == b->getNextEvent();
  };
  EXPECT_TRUE(
      sameProcess(A::schedule(loaded.sim).overbankProcess(), A::schedule(sim).overbankProcess()));
  EXPECT_TRUE(sameProcess(A::schedule(loaded.sim).localAvulsionProcess(),
                          A::schedule(sim).localAvulsionProcess()));
  EXPECT_TRUE(sameProcess(A::schedule(loaded.sim).regionalAvulsionProcess(),
                          A::schedule(sim).regionalAvulsionProcess()));
  EXPECT_TRUE(
      sameProcess(A::schedule(loaded.sim).baseLevelProcess(), A::schedule(sim).baseLevelProcess()));
  EXPECT_TRUE(sameProcess(A::schedule(loaded.sim).statsProcess(), A::schedule(sim).statsProcess()));
  EXPECT_EQ(loaded.network().getNbAvulsions(), network().getNbAvulsions());
  EXPECT_EQ(loaded.network().getNbChuteCutoffs(), network().getNbChuteCutoffs());
  EXPECT_EQ(loaded.network().getNbCutoffs(), network().getNbCutoffs());
  EXPECT_EQ(loaded.network().getLastAvulsion(), network().getLastAvulsion());
  EXPECT_EQ(loaded.network().getLastOverbank(), network().getLastOverbank());
  // The last cutoff is a record of several values. Its iteration and wavelength are compared here,
  // and the byte comparison of the saved files below reaches further.
  EXPECT_EQ(loaded.sim.getLastCutoff().iteration, sim.getLastCutoff().iteration);
  EXPECT_EQ(loaded.sim.getLastCutoff().wavelength, sim.getLastCutoff().wavelength);
  EXPECT_NE(loaded.sim.getChannel(), nullptr);
  EXPECT_TRUE(A::tectoMapLoaded(loaded.sim));
  EXPECT_TRUE(A::flatteningLoaded(loaded.sim));
  EXPECT_EQ(loaded.sim.getUpperLimitProgress(), sim.getUpperLimitProgress());
  ASSERT_EQ(A::wells(loaded.sim).size(), 2u);
  for (const char* name : {"Alpha", "Beta"}) {
    const Well& a = *A::wells(loaded.sim).at(name);
    const Well& b = *A::wells(sim).at(name);
    EXPECT_EQ(a.getActiveBrick(), b.getActiveBrick()) << name;
    EXPECT_EQ(a.getActiveLevel(), b.getActiveLevel()) << name;
  }

  // The channel comes back as it was saved, nothing deposited: saved again at once, every
  // file is the same byte for byte.
  const std::string again = scratch.file("again");
  fs::create_directory(again);
  // Saved before the loaded simulator runs at all, so a difference can come only from the load or
  // the save itself.
  ASSERT_TRUE(loaded.sim.save(again));
  const Files resaved = folderFiles(again);
  EXPECT_EQ(names(resaved), names(saved));
  EXPECT_EQ(differing(resaved, saved), Texts{});

  // And both go on alike: the next sequence gives the same block and the same state.
  for (RunningSimulator* s : {static_cast<RunningSimulator*>(this), &loaded}) {
    // A new sequence is started in both because the saved one had been ended. State that the files
    // carry wrongly but consistently would show up in these 200 iterations.
    ASSERT_EQ(s->sim.newSequence(), QX_SIM_OK);
    ASSERT_EQ(s->sim.run(200), QX_SIM_OK);
  }
  EXPECT_EQ(blockBytes(loaded.domain()), blockBytes(domain()));
  EXPECT_TRUE(snapshotOf(loaded.sim, scratch) == snapshotOf(sim, scratch));
}

TEST_F(StateTest, AFolderWithoutTheNetworkStateRebuildsTheChannelFromItsCenterline) {
  // Built without the optional inputs, since this test is about the channel alone.
  build(false);
  const std::string folder = scratch.file("save");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.save(folder));
  // A folder of the layout before the network state and the manifest.
  fs::remove(folder + "/network.txt");
  // The manifest has to go as well: a folder that keeps its manifest but lacks one of its files is
  // refused, as a later test checks.
  fs::remove(folder + "/manifest.txt");
  RunningSimulator loaded;
  ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
  ASSERT_NE(loaded.sim.getChannel(), nullptr);
  // The number of points is compared and not the bytes, as the channel is rebuilt here and not
  // read back from a saved network state.
  EXPECT_EQ(loaded.sim.getChannel()->getNbPoints(), sim.getChannel()->getNbPoints());
  EXPECT_EQ(loaded.sim.getIteration(), 300);
}

TEST_F(StateTest, WithoutAChannelASecondSaveOfTheLoadedSimulationIsTheSame) {
  build();
  // The channel is given up after the sequence has ended and before the save, so the folder
  // describes a simulation that has none.
  ASSERT_TRUE(sim.abandonChannel());
  const std::string folder = scratch.file("save");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.save(folder));
  const Files saved = folderFiles(folder);
  // The missing file is how the folder shows that there was no channel. The comparison at the end
  // would list it if the second save wrote one.
  EXPECT_EQ(saved.count("centerline.txt"), 0u);

  RunningSimulator loaded;
  ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
  const std::string again = scratch.file("again");
  fs::create_directory(again);
  ASSERT_TRUE(loaded.sim.save(again));
  EXPECT_EQ(differing(folderFiles(again), saved), Texts{});
}

TEST_F(StateTest, OneSnapshotRunsTheSameInTwoSimulators) {
  build(false);
  const std::string folder = scratch.file("save");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.save(folder));
  // Each pass loads the same folder into its own simulator, so the second run can share nothing
  // with the first but the files and whatever is global to the process.
  std::string blocks[2];
  for (std::string& block : blocks) {
    RunningSimulator s;
    ASSERT_TRUE(s.sim.load(folder)) << s.sim.getLastError();
    ASSERT_EQ(s.sim.newSequence(), QX_SIM_OK);
    ASSERT_EQ(s.sim.run(200), QX_SIM_OK);
    // 300 iterations from the save and 200 more.
    EXPECT_EQ(s.sim.getIteration(), 500);
    block = blockBytes(s.domain());
  }
  EXPECT_EQ(blocks[0], blocks[1]);
  ASSERT_EQ(sim.run(1), QX_SIM_OK);  // the saved simulation goes on too
  // The saved simulation is one iteration past 300 and the loaded ones are at 500, so equal blocks
  // would mean that the comparison cannot tell states apart.
  EXPECT_NE(blocks[0], blockBytes(domain()));
}

// ---------------------------------------------------------------- dynamic parameters

TEST_F(StateTest, TheDynamicParameterFileOfAPinnedStateIsTheGoldenFile) {
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  params().setInt(ondal::key::SIM_SEED, 4242);
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  // From here the state is set by hand and not reached by running, so the expected file does not
  // depend on how the simulation evolves.
  sim.setIteration(300);
  A::baseLevel(sim) = 12.345678;
  A::schedule(sim).setLocalAvulsionHold(312);
  A::schedule(sim).setRegionalAvulsionHold(375);
  A::schedule(sim).overbankProcess()->happensAt(300);  // its first draw made
  network().setLastOverbank(280);
  network().setNbCutoffs(7);
  network().setNbChuteCutoffs(2);
  network().setNbAvulsions(3);
  network().setNbCutoffsSinceAvulsion(1);
  network().setNbCutoffsSum(6);
  CutoffRecord cut;
  cut.iteration = 123;
  cut.abstractTime = 0.1 + 0.2;  // a real six digits do not hold
  cut.sinuosity = 1.25;
  cut.meanderSinuosity = 1.5;
  cut.tortuosity = 1.125;
  cut.wavelength = 375.5;
  cut.amplitude = 42.0;
  network().setFirstCutoff(cut);
  // Kept below the iteration of 300: a load refuses a last avulsion that lies after the iteration,
  // as 301 does in the failed loads.
  network().setLastAvulsion(250);
  const std::string path = scratch.file("dyparams.txt");
  ASSERT_TRUE(sim.saveDyParams(path));
  // The comparison is byte for byte, so a change in the order of keys, in their names or in the
  // number of digits fails here.
  EXPECT_EQ(readFile(path), readFile(dataPath("simulator/dyparams_pinned.txt")));

  // Read back, every value is the same double.
  RunningSimulator other;
  // Initialised but with no sequence started, so the values checked below come from the file and
  // not from a matching history.
  ASSERT_EQ(other.sim.init(true), QX_SIM_OK);
  ASSERT_TRUE(other.sim.loadDyParams(path));
  EXPECT_EQ(other.sim.getBaseLevel(), 12.345678);
  // Compared exactly: the sum is 0.30000000000000004 as a double, and a file written with six
  // digits would give back 0.3.
  EXPECT_EQ(other.sim.getLastCutoff().abstractTime, 0.1 + 0.2);
  EXPECT_EQ(other.sim.getIteration(), 300);
  EXPECT_EQ(other.sim.getSeed(), sim.getSeed());
  // The load also writes the seed and the base level into the parameters, so these agree with the
  // live values afterwards.
  EXPECT_EQ(other.params().getInt(ondal::key::SIM_SEED), sim.getSeed());
  EXPECT_EQ(other.params().getReal(ondal::key::AG_EP_INIT_ELEV), 12.345678);
  EXPECT_EQ(A::schedule(other.sim).localAvulsionHold(), 312);
  EXPECT_EQ(A::schedule(other.sim).overbankProcess()->getNextEvent(),
            A::schedule(sim).overbankProcess()->getNextEvent());
  EXPECT_FALSE(A::schedule(other.sim).overbankProcess()->isFirstDrawPending());
  EXPECT_EQ(other.network().getNbCutoffsSum(), 6);
  EXPECT_EQ(other.network().getLastAvulsion(), 250u);
}

// The golden file cut: without its seed keys, ending at NB_AVULSION, without AGE.
std::string editedGolden(const std::function<bool(const std::string&)>& keep) {
  std::ifstream in(dataPath("simulator/dyparams_pinned.txt"));
  std::string line, text;
  while (std::getline(in, line)) {
    // The predicate is called once for each line, in file order. A caller may therefore keep state
    // between calls, for example to drop all that follows a certain line.
    if (keep(line)) text += line + "\n";
  }
  return text;
}

// Three kinds of file are read into one live simulation: one that gives only its base level, one
// that is taken up to its last line, and two that are refused. The state is saved before and after
// to show what each left alone.
TEST_F(StateTest, OlderAndIncompleteDynamicParameterFiles) {
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  sim.setIteration(40);
  // These two values differ from the 1 and 250 of the golden file, so a kept value can be told
  // from one that was read.
  network().setNbCutoffsSinceAvulsion(9);
  network().setLastAvulsion(33);
  const std::string path = scratch.file("dyparams.txt");
  const std::string live = scratch.file("live.txt");
  ASSERT_TRUE(sim.saveDyParams(live));

  // Without the seeds: a file of an old version gives its base level only, and restarts the
  // seeder, which here ran its own stream.
  A::seeder(sim).setSeed(4242);
  // Two prefix tests are needed, as a line that begins with SHSEED does not begin with SEED.
  writeFile(path, editedGolden([](const std::string& l) {
              return l.rfind("SEED", 0) != 0 && l.rfind("SHSEED", 0) != 0;
            }));
  clearCapturedMessages();
  // The load succeeds although it also leaves a text as the last error: that text is a warning.
  EXPECT_TRUE(sim.loadDyParams(path));
  const std::string old =
      "Old project detected (version is less than v4.200). Simulation may not be reproducible! "
      "Don't use backward feature!";
  EXPECT_EQ(sim.getLastError(), old);
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_WARNING), Texts{old});
  EXPECT_EQ(sim.getBaseLevel(), 12.345678);
  // The seeder restarted from the default state, as a generator seeded with it.
  SeedGenerator restarted;
  // A second generator is seeded with the expected start value, so its state, output and table can
  // be compared without writing them out here.
  restarted.setSeed(165426111);
  EXPECT_EQ(A::seeder(sim).getState(), restarted.getState());
  EXPECT_EQ(A::seeder(sim).getOutput(), restarted.getOutput());
  EXPECT_EQ(A::seeder(sim).getTable(), restarted.getTable());
  EXPECT_EQ(params().getInt(ondal::key::SIM_SEED), sim.getSeed());
  A::baseLevel(sim) = 0.0;
  const std::string after = scratch.file("after.txt");
  ASSERT_TRUE(sim.saveDyParams(after));
  // Nothing else taken: the iteration, the processes and the counters as they were.
  const auto withoutSeedsAndBaseLevel = [](const std::string& t) {
    std::istringstream in(t);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
      // The equals sign matters: EP= drops the base level alone and would keep longer keys such as
      // EP_DRAW_RADIUS=.
      if (line.rfind("SEED", 0) != 0 && line.rfind("SHSEED", 0) != 0 && line.rfind("EP=", 0) != 0)
        kept += line + "\n";
    }
    return kept;
  };
  // Both texts are filtered alike, because the seeds and the base level are what this load was
  // meant to change.
  EXPECT_EQ(withoutSeedsAndBaseLevel(readFile(after)), withoutSeedsAndBaseLevel(readFile(live)));

  // Ending at NB_AVULSION: loaded, the later counters kept.
  bool past = false;
  // The flag is read before it is updated, so the NB_AVULSION line itself is kept and the lines
  // after it are dropped.
  writeFile(path, editedGolden([&past](const std::string& l) {
              const bool keep = !past;
              if (l.rfind("NB_AVULSION=", 0) == 0) past = true;
              return keep;
            }));
  EXPECT_TRUE(sim.loadDyParams(path));
  // The iteration went from 40 to 300 and the avulsions became 3, both from the file. The next two
  // keep the 9 and 33 set at the start, as their keys lay behind the cut.
  EXPECT_EQ(sim.getIteration(), 300);
  EXPECT_EQ(network().getNbAvulsions(), 3);
  EXPECT_EQ(network().getNbCutoffsSinceAvulsion(), 9);
  EXPECT_EQ(network().getLastAvulsion(), 33u);

  // Without AGE, or with a base level that is not a number: refused, nothing changed.
  ASSERT_TRUE(sim.saveDyParams(live));
  // In the second text the old EP line is taken out before the bad one is added, so the key occurs
  // once and its value is the sole reason for the refusal.
  const std::string refusals[] = {
      editedGolden([](const std::string& l) { return l.rfind("AGE=", 0) != 0; }),
      editedGolden([](const std::string& l) { return l.rfind("EP=", 0) != 0; }) + "EP=nan\n"};
  for (const std::string& text : refusals) {
    writeFile(path, text);
    clearCapturedMessages();
    EXPECT_FALSE(sim.loadDyParams(path));
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
              Texts{"Cannot load dynamic parameters from file " + path});
    ASSERT_TRUE(sim.saveDyParams(after));
    // The bytes of the whole file are compared, so a value taken before the refusal would show.
    EXPECT_EQ(readFile(after), readFile(live));
    EXPECT_EQ(sim.getIteration(), 300);
  }
}

TEST_F(StateTest, TheNormalLawsGoOnWithTheDrawTheyHadWaiting) {
  // Base-level rises and overbank thicknesses normal, channel scales lognormal.
  params().setInt(ondal::key::AG_EP_DIST, 2);
  params().setInt(ondal::key::AG_OB_DIST, 2);
  params().setInt(ondal::key::CHNL_SCALE_DIST, 3);
  ASSERT_EQ(sim.init(true), QX_SIM_OK);
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  const std::string path = scratch.file("dyparams.txt");
  ASSERT_TRUE(sim.saveDyParams(path));
  const std::string untouched = readFile(path);
  // This first file is the reference for the case with nothing waiting, and it is loaded again
  // near the end.
  EXPECT_EQ(untouched.find("_DRAW_"), std::string::npos) << "no draw waits yet";
  const EventSchedule::Law laws[] = {EventSchedule::BaseLevelRise, EventSchedule::OverbankThickness,
                                     EventSchedule::ChannelScale};
  // One value of a pair given by each law: the other waits, and is the next one given.
  for (auto law : laws) A::schedule(sim).law(law)->draw();
  // Saved while each of the three laws holds one value back, which is the state that must survive.
  ASSERT_TRUE(sim.saveDyParams(path));
  const std::string saved = readFile(path);
  for (const char* key : {"EP_DRAW_RADIUS=", "EP_DRAW_ANGLE=", "AGG_DRAW_RADIUS=",
                          "AGG_DRAW_ANGLE=", "SCALE_DRAW_RADIUS=", "SCALE_DRAW_ANGLE="})
    EXPECT_NE(saved.find(key), std::string::npos) << key;

  // The distributions must be the same as in the first simulator and must be set before init,
  // since the waiting draws belong to these laws.
  RunningSimulator loaded;
  for (const char* key :
       {ondal::key::AG_EP_DIST, ondal::key::AG_OB_DIST, ondal::key::CHNL_SCALE_DIST})
    loaded.params().setInt(key, params().getInt(key));
  ASSERT_EQ(loaded.sim.init(true), QX_SIM_OK);
  // A law that drew before the load takes the file's state, not its own.
  A::schedule(loaded.sim).overbankThickness()->draw();
  // Loaded between init and newSequence. The save that follows must still give the same bytes, so
  // starting the sequence may not use up or drop a waiting draw.
  ASSERT_TRUE(loaded.sim.loadDyParams(path));
  ASSERT_EQ(loaded.sim.newSequence(), QX_SIM_OK);
  const std::string again = scratch.file("again.txt");
  ASSERT_TRUE(loaded.sim.saveDyParams(again));
  EXPECT_EQ(readFile(again), saved);
  // Round 0 gives the waiting values, round 1 begins new pairs and round 2 gives their second
  // values. Agreement past round 0 shows that the random streams match too, not just the stored
  // draws.
  for (int k = 0; k < 3; ++k)
    for (auto law : laws)
      EXPECT_EQ(A::schedule(loaded.sim).law(law)->draw(), A::schedule(sim).law(law)->draw()) << k;

  // A file without draws leaves none waiting; one whose draw does not read is refused.
  writeFile(path, untouched);
  ASSERT_TRUE(loaded.sim.loadDyParams(path));
  ASSERT_TRUE(loaded.sim.saveDyParams(again));
  // The same bytes as the file without draws, so the loaded simulator holds none either.
  EXPECT_EQ(readFile(again), untouched);
  // The first text has a radius but no angle, the second has both with a radius that is not a
  // number. Half a pair is as unreadable as a bad value.
  for (const std::string& text : {untouched + "AGG_DRAW_RADIUS=1.5\n",
                                  untouched + "AGG_DRAW_RADIUS=nan\nAGG_DRAW_ANGLE=1\n"}) {
    writeFile(path, text);
    clearCapturedMessages();
    EXPECT_FALSE(loaded.sim.loadDyParams(path)) << text;
    EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
              Texts{"Cannot load dynamic parameters from file " + path});
  }
}

// ---------------------------------------------------------------- failed saves

TEST_F(StateTest, AFailedSaveLeavesThePreviousSaveWhole) {
  build();
  const std::string folder = scratch.file("save");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.save(folder));
  const Files previous = folderFiles(folder);
  // The simulation moves on, so a new file that slipped into the folder would differ from the
  // previous save. Unmoved, both saves could be equal and the checks below would prove nothing.
  ASSERT_EQ(sim.run(20), QX_SIM_OK);
  for (const char* file : {"params.txt", "wells", "simu.dat", "emap.txt", "centerline.txt",
                           "tecto.txt", "flattening.txt", "upperlimit.txt", "dyparams.txt"}) {
    // Makes the next save fail at the named item, so the loop tries a failure early, midway and
    // late in the save. The folder must come out the same each time.
    A::stagingFault(sim) = file;
    EXPECT_FALSE(sim.save(folder)) << file;
    EXPECT_EQ(differing(folderFiles(folder), previous), Texts{}) << file;
  }
  // The fault stays set until it is cleared, and the following checks need saves that can reach
  // their end.
  A::stagingFault(sim).clear();

  // Stopped by the progress callback while the block is written.
  tracer().setProgressCallback([](int) { return false; });
  // A callback that returns false asks for a stop, and the save reports this as a failure like the
  // others.
  EXPECT_FALSE(sim.save(folder));
  EXPECT_EQ(differing(folderFiles(folder), previous), Texts{});
  // Removed again, otherwise the next save would be stopped in the same way.
  tracer().setProgressCallback(nullptr);
  EXPECT_TRUE(sim.save(folder));
  // The last save does change the folder, which confirms that the earlier unchanged listings were
  // not due to equal content.
  EXPECT_FALSE(differing(folderFiles(folder), previous).empty());
}

TEST_F(StateTest, ASaveWithoutTheOptionalInputsRemovesTheirOlderFiles) {
  build();
  const std::string folder = scratch.file("save");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.save(folder));
  // The channel and the three optional surfaces are taken away, then the same folder is saved
  // over. Files left from the first save would bring them back on a load.
  ASSERT_TRUE(sim.abandonChannel());
  ASSERT_TRUE(sim.resetTectoMap());
  ASSERT_TRUE(sim.resetFlattening());
  ASSERT_TRUE(sim.resetUpperLimit());
  ASSERT_TRUE(sim.save(folder));
  // Nine names are left of thirteen: the centerline, the tectonic map, the flattening surface and
  // the upper limit are gone, while the wells stay.
  EXPECT_EQ(names(folderFiles(folder)),
            (Texts{"Alpha.dat", "Beta.dat", "dyparams.txt", "emap.txt", "manifest.txt",
                   "network.txt", "params.txt", "simu.dat", "wells.txt"}));
  // Loaded over a simulation that has them, none of them stays.
  RunningSimulator loaded;
  // This simulator gets a channel run and a tectonic map of its own, so the load has something to
  // clear.
  loaded.open();
  GridReal rates(loaded.domain().getGridParams());
  rates.fill(0.0001);
  ASSERT_TRUE(loaded.sim.loadTectoMap(rates));
  ASSERT_EQ(loaded.sim.run(100), QX_SIM_OK);
  // Checked to hold values before the load, as finding it empty afterwards would otherwise prove
  // nothing.
  ASSERT_FALSE(A::sinuosityIndices(loaded.sim).empty());
  ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
  EXPECT_EQ(loaded.sim.getChannel(), nullptr);
  EXPECT_FALSE(A::tectoMapLoaded(loaded.sim));
  EXPECT_TRUE(A::sinuosityIndices(loaded.sim).empty());
  EXPECT_FALSE(A::flatteningLoaded(loaded.sim));
  // INT_MAX is the progress reported when no upper limit is set.
  EXPECT_EQ(loaded.sim.getUpperLimitProgress(), INT_MAX);
}

// ---------------------------------------------------------------- failed loads

// A folder of the earlier layout has no manifest: the checks of the files' own values are
// what refuses its damage.
TEST_F(StateTest, AFailedLoadLeavesTheRunningSimulationAsItWas) {
  build();
  const std::string good = scratch.file("good");
  fs::create_directory(good);
  ASSERT_TRUE(sim.save(good));
  fs::remove(good + "/manifest.txt");

  // This simulator differs from the saved one in its overbank settings, its single well, its
  // iteration and its statistics file, so anything taken over from a refused folder can be seen.
  RunningSimulator running;
  running.setOverbankEvents(2, 30, 0.2);
  const std::string stats = scratch.file("stats.csv");
  running.tracer().setStatsFileName(stats);
  running.tracer().setStatsEveryInterval(true);
  running.tracer().setStatsInterval(20);
  running.open();
  ASSERT_TRUE(running.sim.addWell("Gamma", testing_support::shallowCore("Gamma", 250, 150)));
  ASSERT_EQ(running.sim.run(60), QX_SIM_OK);
  const Snapshot before = snapshotOf(running.sim, scratch);
  // The address is kept, not a copy. Comparing it after each refusal shows that the same channel
  // object is still in use and was not replaced by an equal one.
  const Channel* channel =
      running.sim.getChannel() != nullptr ? A::network(running.sim)->getChannel() : nullptr;
  ASSERT_NE(channel, nullptr);

  // A case is a way to spoil a copy of the good folder and the start of the message expected for
  // it. The text may be left empty, and then the refusal and the unchanged state are what is
  // checked.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
    const char* error;
  };
  // The good folder stands at iteration 300. AGE=100 therefore leaves its block 200 iterations
  // ahead of the counter, and LAST_AV=301 puts an avulsion one iteration beyond it.
  const Case cases[] = {
      {"truncated block",
       [](const std::string& f) {
         const std::string b = readFile(f + "/simu.dat");
         writeFile(f + "/simu.dat", b.substr(0, b.size() / 2));
       },
       "Cannot load simulation block from file "},
      {"no erodibility map", [](const std::string& f) { fs::remove(f + "/emap.txt"); },
       "Erodibility file must be of TGX format"},
      {"no dynamic parameters", [](const std::string& f) { fs::remove(f + "/dyparams.txt"); }, ""},
      {"corrupt well", [](const std::string& f) { writeFile(f + "/Alpha.dat", "not a well"); }, ""},
      {"damaged network state",
       [](const std::string& f) {
         // The text is cut in half and a stray word is added, so the damage is both missing
         // content and content that does not belong.
         const std::string t = readFile(f + "/network.txt");
         writeFile(f + "/network.txt", t.substr(0, t.size() / 2) + " x");
       },
       "Cannot load network state from file "},
      // Two saves mixed: the block and the counters say more than the iteration.
      {"block younger than its iteration",
       [](const std::string& f) { replaceLine(f + "/dyparams.txt", "AGE=", "AGE=100"); },
       "Simulation block "},
      {"avulsion after the iteration",
       [](const std::string& f) { replaceLine(f + "/dyparams.txt", "LAST_AV=", "LAST_AV=301"); },
       "Dynamic parameters "},
      {"negative count",
       [](const std::string& f) {
         replaceLine(f + "/dyparams.txt", "NB_AVULSION=", "NB_AVULSION=-1");
       },
       "Dynamic parameters "},
      // Refused whatever the strictness, before the block asks for its 400 million columns.
      {"domain above its range",
       [](const std::string& f) {
         replaceLine(f + "/params.txt", "DOMAIN_NX=", "DOMAIN_NX=20000");
       },
       "Domain refused before any allocation: DOMAIN_NX = 20000 above 5000"},
  };
  const std::string rows = readFile(stats);
  // At least one full line must be there, or comparing the statistics file later would compare two
  // empty texts.
  ASSERT_NE(rows.find('\n'), std::string::npos);
  for (const Case& c : cases) {
    const std::string folder = scratch.file(c.name);
    // Each case gets a folder of its own, named after it, so the damage of one case does not carry
    // over to the next.
    fs::copy(good, folder);
    c.spoil(folder);
    clearCapturedMessages();
    EXPECT_FALSE(running.sim.load(folder)) << c.name;
    const Texts errors = capturedTextsAt(QX_LEVEL_ERROR);
    if (*c.error != '\0') {
      ASSERT_FALSE(errors.empty()) << c.name;
      bool found = false;
      // The start of the message is compared because several of the messages go on with a path or
      // further detail.
      for (const std::string& e : errors) found = found || e.rfind(c.error, 0) == 0;
      EXPECT_TRUE(found) << c.name << ": " << errors.back();
    }
    EXPECT_EQ(running.sim.getIteration(), 60) << c.name;
    EXPECT_TRUE(snapshotOf(running.sim, scratch) == before) << c.name;
    EXPECT_EQ(A::network(running.sim)->getChannel(), channel) << c.name;
    ASSERT_EQ(A::wells(running.sim).size(), 1u) << c.name;
    EXPECT_EQ(A::wells(running.sim).begin()->first, "Gamma") << c.name;
    // A refused load must neither restart the statistics file nor add rows to it.
    EXPECT_EQ(readFile(stats), rows) << c.name;
  }
  // The simulation goes on after the failures, its statistics file with it.
  EXPECT_EQ(running.sim.run(40), QX_SIM_OK);
  // 60 iterations before the refusals and 40 after them.
  EXPECT_EQ(running.sim.getIteration(), 100);
  const std::string after = readFile(stats);
  EXPECT_GT(after.size(), rows.size());
  // The old rows are still the start of the longer file, so the run appended to it and did not
  // write it anew.
  EXPECT_EQ(after.compare(0, rows.size(), rows), 0);
}

// Every file of a saved folder cut, changed by one byte, taken from another save of the same
// run or removed: the load refuses the folder, naming the file, and the running simulation
// stays as it was.
TEST_F(StateTest, ADamagedOrMixedFolderIsRefusedNamingItsFile) {
  build();
  const std::string good = scratch.file("good");
  const std::string other = scratch.file("other");
  fs::create_directory(good);
  fs::create_directory(other);
  ASSERT_TRUE(sim.save(good));
  // The second folder comes from the same run 40 iterations later. Its files are well formed and
  // fit the same domain, so a swapped file can look right on its own.
  ASSERT_EQ(sim.run(40), QX_SIM_OK);
  ASSERT_TRUE(sim.save(other));

  RunningSimulator running;
  running.open();
  ASSERT_EQ(running.sim.run(60), QX_SIM_OK);
  const Snapshot before = snapshotOf(running.sim, scratch);

  // The function spoils one file and returns true, or returns false when there was nothing to
  // spoil and the pair should be passed over.
  struct Spoil {
    const char* name;
    std::function<bool(const std::string& file, const std::string& name)> apply;
  };
  const Spoil spoils[] = {
      {"cut",
       [](const std::string& f, const std::string&) {
         const std::string b = readFile(f);
         writeFile(f, b.substr(0, b.size() / 2));
         return true;
       }},
      {"one byte changed",
       [](const std::string& f, const std::string&) {
         std::string b = readFile(f);
         // The exclusive or with 1 flips the lowest bit of the middle byte, for example A to @.
         // The byte is sure to change while the length stays the same.
         b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x01);
         writeFile(f, b);
         return true;
       }},
      {"taken from another save",
       [&other](const std::string& f, const std::string& name) {
         const std::string b = readFile(other + "/" + name);
         if (b == readFile(f)) return false;  // the same in both saves: nothing to refuse
         writeFile(f, b);
         return true;
       }},
      {"removed",
       [](const std::string& f, const std::string&) {
         fs::remove(f);
         return true;
       }},
  };
  const Files saved = folderFiles(good);
  // Counts the refusals, so that the test can check at its end that the combinations were not
  // silently skipped.
  int refused = 0;
  for (const auto& [name, bytes] : saved) {
    // Without its manifest a folder is of the earlier layout: below.
    for (const Spoil& spoil : spoils) {
      if (name == "manifest.txt" && std::string(spoil.name) == "removed") continue;
      SCOPED_TRACE(name + " " + spoil.name);
      const std::string folder = scratch.file("spoilt");
      // The folder name is used again for each combination, and a plain copy fails on files that
      // already exist.
      fs::remove_all(folder);
      fs::copy(good, folder);
      if (!spoil.apply(folder + "/" + name, name)) continue;
      clearCapturedMessages();
      EXPECT_FALSE(running.sim.load(folder));
      // For damage to the manifest itself the message is expected to say manifest. For the other
      // files it has to give the full path.
      const std::string named = name == "manifest.txt" ? "manifest" : folder + "/" + name;
      bool found = false;
      for (const std::string& e : capturedTextsAt(QX_LEVEL_ERROR))
        found = found || e.find(named) != std::string::npos;
      EXPECT_TRUE(found) << running.sim.getLastError();
      // The name must be in the last error as well as among the captured messages, since a caller
      // may look at either.
      EXPECT_NE(running.sim.getLastError().find(named), std::string::npos)
          << running.sim.getLastError();
      EXPECT_EQ(running.sim.getIteration(), 60);
      EXPECT_TRUE(snapshotOf(running.sim, scratch) == before);
      ++refused;
    }
  }
  // Cutting, changing and removing apply to each file, which makes three. The manifest is not
  // removed here but can be swapped, which makes three again. Thirteen files thus need at least 39
  // refusals.
  EXPECT_GE(refused, 3 * static_cast<int>(saved.size()));

  // The files whole without their manifest: a folder of the earlier layout, which loads.
  const std::string earlier = scratch.file("earlier");
  fs::copy(good, earlier);
  fs::remove(earlier + "/manifest.txt");
  // The same simulator that refused the spoilt folders takes this one, so the refusals left it
  // able to load.
  ASSERT_TRUE(running.sim.load(earlier)) << running.sim.getLastError();
  // The load replaces its own iteration of 60 with the saved 300.
  EXPECT_EQ(running.sim.getIteration(), 300);
}

// Load, save, load, save: the same files each time, with a channel, wells, an upper limit, a
// tectonic map and a flattening surface.
TEST_F(StateTest, LoadingAndSavingAgainGivesTheSameFiles) {
  build();
  std::string folder = scratch.file("save0");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.save(folder));
  const Files saved = folderFiles(folder);
  // The four optional files must all be there, or the rounds below would pass without having
  // tested them.
  ASSERT_EQ(saved.count("upperlimit.txt") + saved.count("tecto.txt") +
                saved.count("flattening.txt") + saved.count("centerline.txt"),
            4u);
  // Round 1 loads save0 and writes save1, round 2 loads save1 and writes save2. Both are compared
  // with save0, so a small drift in each round cannot go unseen.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    RunningSimulator loaded;
    ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
    // Set to the new folder after the load, so the next round reads what this one wrote.
    folder = scratch.file("save" + std::to_string(round));
    fs::create_directory(folder);
    ASSERT_TRUE(loaded.sim.save(folder));
    EXPECT_EQ(differing(folderFiles(folder), saved), Texts{});
  }
}

// A save stopped after each of its steps, as a killed process would stop it: a load then
// finds the earlier save or the new one, whole, never a mix; once it finds the new one, every
// later stop gives the new one.
TEST_F(StateTest, ASaveStoppedAfterAnyStepLeavesTheEarlierOrTheNewSaveWhole) {
  build();
  const std::string folder = scratch.file("save");
  // The new save with the optional inputs of the earlier one, then without them: the files
  // it no longer has are left behind by a stop after its manifest, and must not load.
  int steps = 0;
  // steps is declared outside this loop because the value it ends with, the number of steps that
  // let a save finish, is used again at the end of the test.
  for (const bool dropInputs : {false, true}) {
    SCOPED_TRACE(dropInputs ? "without the optional inputs" : "with them");
    const std::string earlier = scratch.file("earlier");
    fs::remove_all(earlier);
    fs::create_directory(earlier);
    ASSERT_TRUE(sim.save(earlier));
    const Files earlierFiles = folderFiles(earlier);
    // 300 in the first pass and 340 in the second, as the simulation goes on from one pass to the
    // next.
    const int earlierIteration = sim.getIteration();
    // A sequence ended, as a batch ends it before its snapshot: its parameters then hold
    // the seed and base level that a load restores.
    ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
    // These 40 iterations set the two saves apart, 300 against 340 and then 340 against 380.
    ASSERT_EQ(sim.run(40), QX_SIM_OK);
    ASSERT_EQ(sim.endSequence(), QX_SIM_OK);
    if (dropInputs) {
      ASSERT_TRUE(sim.abandonChannel());
      ASSERT_TRUE(sim.resetTectoMap());
      ASSERT_TRUE(sim.resetFlattening());
      ASSERT_TRUE(sim.resetUpperLimit());
    }
    const std::string newer = scratch.file("newer");
    fs::remove_all(newer);
    fs::create_directory(newer);
    ASSERT_TRUE(sim.save(newer));
    const Files newerFiles = folderFiles(newer);
    // If the two saves were equal, the loop could not tell which of them a load had found.
    ASSERT_FALSE(differing(earlierFiles, newerFiles).empty());

    bool sawEarlier = false;
    bool sawNewer = false;
    // Tries the save with 0, 1, 2 and more steps allowed until one reaches its end, so the test
    // need not know how many steps a save has.
    for (steps = 0;; ++steps) {
      SCOPED_TRACE(steps);
      // Ends the test if no save ever finishes, as the loop has no other bound.
      ASSERT_LT(steps, 100);
      fs::remove_all(folder);
      // Each try starts from the earlier save alone, without what the previous stop left behind.
      fs::copy(earlier, folder);
      A::saveStepsLeft(sim) = steps;
      const bool done = sim.save(folder);
      // Lifts the limit at once, so that later saves of this simulation are not stopped.
      A::saveStepsLeft(sim) = -1;
      if (done) {
        // The first save that finishes must match the new one, with no staging folder and no file
        // of the earlier save left.
        EXPECT_EQ(differing(folderFiles(folder), newerFiles), Texts{});
        break;
      }
      RunningSimulator loaded;
      ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
      // The load clears up after the stopped save, so the staging folder is gone whichever of the
      // two saves it found.
      EXPECT_FALSE(fs::exists(folder + "/.ondal-save-staging"));
      const std::string again = scratch.file("again");
      fs::remove_all(again);
      fs::create_directory(again);
      // The loaded state is saved again and that folder is compared, because the stopped folder
      // may still hold files that the load rightly passes over.
      ASSERT_TRUE(loaded.sim.save(again));
      const Files found = folderFiles(again);
      if (differing(found, earlierFiles).empty()) {
        // Once a stop has yielded the new save, a stop after more steps may not yield the earlier
        // one.
        EXPECT_FALSE(sawNewer) << "the earlier save came back after the new one";
        EXPECT_EQ(loaded.sim.getIteration(), earlierIteration);
        sawEarlier = true;
      } else {
        EXPECT_EQ(differing(found, newerFiles), Texts{});
        EXPECT_EQ(loaded.sim.getIteration(), earlierIteration + 40);
        // After the inputs were dropped, their old files may still lie in the folder. The loaded
        // simulation must have no channel, tectonic map or flattening surface all the same.
        EXPECT_EQ(loaded.sim.getChannel() == nullptr, dropInputs);
        EXPECT_EQ(A::tectoMapLoaded(loaded.sim), !dropInputs);
        EXPECT_EQ(A::flatteningLoaded(loaded.sim), !dropInputs);
        sawNewer = true;
      }
    }
    // Stopped while staging and while moving the files in.
    EXPECT_TRUE(sawEarlier);
    EXPECT_TRUE(sawNewer);
  }

  // A save stopped half-way is finished by the next save too, which then saves whole.
  const Files before = folderFiles(folder);
  // The last loop ended with the count that completes a save, so two fewer stops this one close to
  // its end. The folder already holds a whole save at iteration 380.
  A::saveStepsLeft(sim) = steps - 2;
  ASSERT_FALSE(sim.save(folder));
  A::saveStepsLeft(sim) = -1;
  ASSERT_EQ(sim.newSequence(), QX_SIM_OK);
  // One more iteration makes the next save differ from the stopped one, so the final load shows
  // which of them it found.
  ASSERT_EQ(sim.run(1), QX_SIM_OK);
  ASSERT_TRUE(sim.save(folder));
  EXPECT_FALSE(fs::exists(folder + "/.ondal-save-staging"));
  EXPECT_FALSE(differing(folderFiles(folder), before).empty());
  RunningSimulator loaded;
  ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
  // 300 from the build, 40 from each of the two passes and the one just run.
  EXPECT_EQ(loaded.sim.getIteration(), 381);
}

// ---------------------------------------------------------------- the block file

TEST_F(StateTest, TheBlockIsNotSavedDuringGhostMigrationNorOnAFullDevice) {
  // The ghost option has to be chosen before the simulator is opened.
  useTurbiditeGhost();
  open();
  ASSERT_EQ(sim.run(3), QX_SIM_OK);
  ASSERT_NE(network().getGhost(), nullptr);
  const std::string path = scratch.file("simu.dat");
  // Any old content will do: it is never loaded, only checked to be unchanged after the refusal.
  writeFile(path, "the old block");
  clearCapturedMessages();
  EXPECT_FALSE(sim.saveDomain(path));
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"Cannot save simulation while the option 'Ghost Migration' is active.",
                   "Cannot save simulation block into file " + path}));
  EXPECT_EQ(readFile(path), "the old block");

  // With this setting one more iteration is enough for the block to be accepted for saving, which
  // gives the two whole files that the next part tries to overwrite.
  params().setInt(ondal::key::AG_TYPE, 2);
  ASSERT_EQ(sim.run(1), QX_SIM_OK);
  ASSERT_TRUE(sim.saveDomain(path));
  const std::string dyparams = scratch.file("dyparams.txt");
  ASSERT_TRUE(sim.saveDyParams(dyparams));
  const std::string block = readFile(path);
  const std::string dynamic = readFile(dyparams);
  // The state moves on, so a file that was partly or fully rewritten could be told from the kept
  // one.
  ASSERT_EQ(sim.run(5), QX_SIM_OK);
  {
    // The limit lasts as long as this object, so the braces end it before the files are read back.
    const testing_support::FileSizeLimit limit(64);
    clearCapturedMessages();
    EXPECT_FALSE(sim.saveDomain(path));
    EXPECT_FALSE(sim.saveDyParams(dyparams));
  }
  // One message comes from the block and two from the dynamic parameters, whose seeder part
  // reports its own failure first.
  EXPECT_EQ(capturedTextsAt(QX_LEVEL_ERROR),
            (Texts{"Cannot save simulation block into file " + path,
                   "Cannot serialize seeder into file " + dyparams,
                   "Cannot save dynamic parameters into file " + dyparams}));
  EXPECT_EQ(readFile(path), block);
  EXPECT_EQ(readFile(dyparams), dynamic);
  // The old files are whole and no temporary file stays beside them, so a failed write leaves
  // nothing to clear up.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_FALSE(fs::exists(dyparams + ".tmp"));
}

// ---------------------------------------------------------------- erodibility profiles

TEST_F(StateTest, ALayeredErodibilityMapSurvivesASaveAndALoad) {
  open();
  EMap map;
  // The geometry of 60 by 40 columns and 3 layers must match the bounds of the loops that fill it.
  map.setGeometry3D(10, 10, 2, 60, 40, 3, 0, 0, -4, QX_UNDEF_REAL);
  // The values change with the layer and across the columns, from 1e-8 to 5e-8. Column (7, 5) gets
  // 1e-8, 2e-8 and 3e-8, since 12 % 3 is 0. Swapped layers or shifted columns would thus show.
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 40; ++j)
      for (int i = 0; i < 60; ++i) map.setValue(i, j, k, 1e-8 * (1 + k + (i + j) % 3));
  ASSERT_TRUE(sim.loadEMap(map, false));
  ASSERT_EQ(sim.run(20), QX_SIM_OK);
  const std::string folder = scratch.file("save");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.save(folder));

  RunningSimulator loaded;
  ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
  // Steps of 7 and 5 sample 72 of the 2400 columns. Neither step is a multiple of 3, so the sample
  // meets all three values of the pattern.
  for (int i = 0; i < 60; i += 7) {
    for (int j = 0; j < 40; j += 5) {
      const DepositionSet& a = loaded.domain().at(i, j);
      const DepositionSet& b = domain().at(i, j);
      EXPECT_EQ(a.getErodibilityProfile(), b.getErodibilityProfile()) << i << " " << j;
      EXPECT_EQ(a.getErodibilityProfile().size(), 3u);
    }
  }
  EXPECT_EQ(loaded.domain().getMaxErodibility(), domain().getMaxErodibility());
  // The mean may differ by a few units in the last place, while the maximum above must be the same
  // double.
  EXPECT_DOUBLE_EQ(loaded.domain().getMeanErodibility(), domain().getMeanErodibility());
}

TEST_F(StateTest, TheUpperLimitIsSavedWithItsType) {
  open();
  GridReal limit(domain().getGridParams());
  // The limit is split into two halves with different values, so a load that kept only one number
  // for it would be caught.
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 40; ++j) limit.setValue(i, j, i < 30 ? 50.0 : -1.0);
  ASSERT_TRUE(sim.loadUpperLimit(limit, 1));
  ASSERT_EQ(sim.run(5), QX_SIM_OK);
  const std::string folder = scratch.file("save");
  fs::create_directory(folder);
  ASSERT_TRUE(sim.save(folder));
  EXPECT_TRUE(fs::exists(folder + "/upperlimit.txt"));
  RunningSimulator loaded;
  ASSERT_TRUE(loaded.sim.load(folder)) << loaded.sim.getLastError();
  EXPECT_EQ(loaded.sim.getUpperLimitProgress(), sim.getUpperLimitProgress());
  // The limit's progress is 50 although half of the columns were given -1, so those columns do not
  // lower it.
  EXPECT_EQ(loaded.sim.getUpperLimitProgress(), 50);
  GridReal a, b;
  ASSERT_TRUE(loaded.sim.getUpperLimit(a));
  ASSERT_TRUE(sim.getUpperLimit(b));
  // The sampled columns are 0, 13, 26, 39 and 52: three in the half set to 50 and two in the half
  // set to -1.
  for (int i = 0; i < 60; i += 13) {
    double va = 0, vb = 0;
    ASSERT_TRUE(a.getValue(i, 7, va));
    ASSERT_TRUE(b.getValue(i, 7, vb));
    EXPECT_DOUBLE_EQ(va, vb) << i;
  }
}

}  // namespace
