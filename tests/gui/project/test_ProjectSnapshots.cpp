// The project's snapshots, Save As and the replay of an input journal, on a real simulator
// over a small block in a folder of the test's own.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "JournalTestSupport.h"
#include "gui/project/Project.h"
#include "kernel/block/Domain.h"
#include "kernel/grids/Surfaces.h"
#include "kernel/parameters/ParameterKeys.h"
#include "support/AllocationCounter.h"
#include "support/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;
using journal_test::readFile;
using journal_test::writeFile;
using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using testing_support::gLargestAllocation;

std::set<std::string> entriesOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Progress steps answered true until the count runs out.
int stepsLeft = -1;
bool countedProgress(int n) {
  if (n < 0 || stepsLeft < 0) return true;
  return stepsLeft-- > 0;
}

class SnapshotTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    _cwd = fs::current_path();
    stepsLeft = -1;
  }
  void TearDown() override {
    fs::current_path(_cwd);
    JournalTest::TearDown();
  }
  iSimulator& sim() { return *_simulators.back(); }
  std::unique_ptr<Project> project(const std::string& name = "demo") {
    return std::make_unique<Project>(sim(), "Ondal", name, _folder.string());
  }
  // A created project on a small block, with one well, initialised at iteration 0.
  std::unique_ptr<Project> started(bool withWell = true) {
    useSmallBlock();
    auto p = project();
    EXPECT_TRUE(p->create());
    if (withWell) {
      std::string well =
          readFile(fs::path(ONDAL_TEST_DATA_DIR) / "wells" / "vertical_standard.onw");
      well.replace(well.find("X_WELL=1000.5"), 13, "X_WELL=200.5");
      well.replace(well.find("Y_WELL=2000.25"), 14, "Y_WELL=150.25");
      writeFile(prj() / "wells" / "W1", well);
      WellsParams w;
      p->getParams(w);
      w.well_files = {"W1"};
      w.n_wells = 1;
      EXPECT_FALSE(p->setParams(w, true));
    }
    EXPECT_TRUE(p->initSimulator(0, true));
    EXPECT_TRUE(p->saveIteration());
    return p;
  }
  // One sequence of n iterations, journalled.
  void runSequence(Project& p, int n) {
    ASSERT_TRUE(p.newSequence());
    ASSERT_EQ(p.run(n), 0);
    ASSERT_TRUE(p.endSequence());
  }
  std::string block() {
    const fs::path path = _folder / "block.dat";
    EXPECT_TRUE(sim().saveDomain(path.string()));
    return readFile(path);
  }
  fs::path prj() const { return _folder / "demo.prj"; }
  fs::path iter(int n) const { return prj() / ("iter_" + std::to_string(n)); }
  void expectBox(const char* title, const std::string& text) {
    dialogs().expect({DialogKind::Message, title, wxString::FromUTF8(text), answerWith(wxID_OK)});
  }
  fs::path _cwd;
};

TEST_F(SnapshotTest, ASavedIterationLoadsIntoAFreshProjectAndRunsOnTheSameEachTime) {
  auto p = started();
  // Iteration 0: the journal written anew, and only its copy in the snapshot.
  EXPECT_EQ(entriesOf(iter(0)), (std::set<std::string>{"journal_0.jnl"}));
  EXPECT_EQ(readFile(iter(0) / "journal_0.jnl"), readFile(prj() / "Ondal.jnl"));
  EXPECT_NE(readFile(prj() / "Ondal.jnl").find("Domain"), std::string::npos);

  runSequence(*p, 50);
  ASSERT_TRUE(p->saveIteration());
  EXPECT_EQ(entriesOf(iter(50)),
            (std::set<std::string>{"erodibility.txt", "simulation.dat", "current_params.txt",
                                   "W1.dat", "centerline.txt", "network.txt", "journal_50.jnl"}));
  EXPECT_EQ(p->getLastSavedIteration(), 50);
  runSequence(*p, 10);
  const std::string firstRun = block();

  // Fresh simulators and projects on the folder: the parameters, the wells' record and
  // the state of iteration 50, from which two runs of 10 give the same block.
  std::string blocks[2];
  for (std::string& result : blocks) {
    useFreshSimulator();
    auto q = project();
    ASSERT_TRUE(q->open());
    ASSERT_EQ(q->load(), 0);
    EXPECT_EQ(sim().getIteration(), 50);
    EXPECT_EQ(q->getSequenceStartIteration(), 50);
    EXPECT_EQ(parameters()->getInt(ondal::key::DOMAIN_NX), 82);
    EXPECT_EQ(q->getNbWells(), 1);
    EXPECT_EQ(readFile(prj() / "Ondal.jnl"), readFile(iter(50) / "journal_50.jnl"));
    runSequence(*q, 10);
    EXPECT_EQ(sim().getIteration(), 60);
    result = block();
  }
  EXPECT_TRUE(blocks[0] == blocks[1]);
  // Going back to the snapshot and running on gives what the first run gave.
  EXPECT_TRUE(blocks[0] == firstRun);
  // The channel comes back as it was, nothing laid around it: the block loads byte for
  // byte.
  useFreshSimulator();
  auto r = project();
  ASSERT_TRUE(r->open());
  ASSERT_TRUE(r->loadIteration(50));
  EXPECT_TRUE(block() == readFile(iter(50) / "simulation.dat"));
}

// What the main window does at a launch from iteration 0: the simulator made anew and the
// snapshot of iteration 0 saved, then one sequence run by refreshes of `period` iterations.
void launchFromZero(Project& p, int iterations, int period) {
  ASSERT_TRUE(p.initSimulator(0, true));
  ASSERT_TRUE(p.saveIteration());
  ASSERT_TRUE(p.newSequence());
  for (int done = 0; done < iterations; done += period)
    ASSERT_EQ(p.run(std::min(period, iterations - done)), 0);
  ASSERT_TRUE(p.endSequence());
}

// Floods, avulsions and base-level rises every few iterations, their sizes drawn from
// normal laws, each of which keeps the second value of a pair for its next draw: a
// snapshot falls between the two values of some pair.
void eventfulRun() {
  iParameters* p = ondal::currentParameters();
  p->setInt(ondal::key::AG_OB_FREQ, 2);
  p->setInt(ondal::key::AG_OB_POISSON, 7);
  p->setInt(ondal::key::AG_OB_DIST, 2);
  p->setInt(ondal::key::AV_LOC_POISSON, 15);
  p->setInt(ondal::key::AV_REG_FREQ, 2);
  p->setInt(ondal::key::AV_REG_POISSON, 25);
  p->setInt(ondal::key::CHNL_SCALE_DIST, 2);
  p->setInt(ondal::key::AG_EP_FREQ, 2);
  p->setInt(ondal::key::AG_EP_POISSON, 9);
  p->setInt(ondal::key::AG_EP_DIST, 2);
}

TEST_F(SnapshotTest, GoingBackToASnapshotAndRunningOnGivesWhatTheFirstRunGave) {
  eventfulRun();
  // With a well, which the channel migrates toward and which holds avulsions off.
  auto p = started();
  sim().getTracer()->setStatsEveryInterval(true);
  sim().getTracer()->setStatsInterval(5);
  launchFromZero(*p, 40, 5);
  ASSERT_TRUE(p->saveIteration());
  runSequence(*p, 23);
  ASSERT_TRUE(p->saveIteration());
  runSequence(*p, 37);
  const std::string first = block();
  const std::string stats = readFile(prj() / "Stats.csv");
  EXPECT_NE(stats, "");

  // From a snapshot the run goes on from its state; from iteration 0 the launch makes the
  // simulation anew from the parameters of the snapshot's journal (and its save of
  // iteration 0 discards the later snapshots, which come last here).
  struct Case {
    int snapshot;
    int period;
  };
  for (const Case c :
       {Case{63, 4}, Case{40, 5}, Case{40, 60}, Case{63, 37}, Case{0, 5}, Case{0, 1}}) {
    ASSERT_TRUE(p->loadIteration(c.snapshot)) << c.snapshot;
    EXPECT_EQ(sim().getIteration(), c.snapshot);
    // The first run's sequences, each run by refreshes of the case's period.
    for (const int end : {40, 63, 100}) {
      if (end <= c.snapshot) continue;
      if (c.snapshot == 0 && end == 40) {
        launchFromZero(*p, 40, c.period);
        continue;
      }
      ASSERT_TRUE(p->newSequence());
      for (int at = sim().getIteration(); at < end; at += c.period)
        ASSERT_EQ(p->run(std::min(c.period, end - at)), 0);
      ASSERT_TRUE(p->endSequence());
    }
    if (c.snapshot == 0) {
      EXPECT_EQ(readFile(prj() / "Stats.csv"), stats) << c.period;
    }
    EXPECT_EQ(sim().getIteration(), 100);
    EXPECT_TRUE(block() == first) << c.snapshot << " by " << c.period;
  }
}

TEST_F(SnapshotTest, SavingAfterGoingBackDiscardsTheLaterSnapshotsOnlyOnceTheNewOneStands) {
  auto p = started(false);
  for (int k = 0; k < 4; ++k) {
    runSequence(*p, 10);
    ASSERT_TRUE(p->saveIteration());
  }
  ASSERT_TRUE(p->loadIteration(20));
  runSequence(*p, 10);
  const std::string old30 = readFile(iter(30) / "simulation.dat");
  const std::string old40 = readFile(iter(40) / "simulation.dat");
  std::vector<int> list;
  // A write that fails part way, then a cancelled step: every snapshot stays whole.
  {
    testing_support::FileSizeLimit noRoom(0);
    EXPECT_FALSE(p->saveIteration());
  }
  sim().getTracer()->setProgressCallback(&countedProgress);
  for (int steps : {0, 2, 5}) {
    stepsLeft = steps;
    EXPECT_FALSE(p->saveIteration()) << steps;
  }
  stepsLeft = -1;
  ASSERT_TRUE(p->listIterations(list));
  EXPECT_EQ(list, (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_TRUE(readFile(iter(30) / "simulation.dat") == old30);
  EXPECT_TRUE(readFile(iter(40) / "simulation.dat") == old40);
  EXPECT_EQ(entriesOf(prj()).count(".iter_30.saving"), 0u);

  ASSERT_TRUE(p->saveIteration());
  ASSERT_TRUE(p->listIterations(list));
  EXPECT_EQ(list, (std::vector<int>{0, 10, 20, 30}));
  EXPECT_TRUE(readFile(iter(30) / "simulation.dat") == block());
  // Run on from 20, the simulation gave what it gave the first time.
  EXPECT_TRUE(readFile(iter(30) / "simulation.dat") == old30);
  for (const std::string& name : entriesOf(prj())) EXPECT_NE(name[0], '.') << name;
  sim().getTracer()->setProgressCallback(nullptr);
}

TEST_F(SnapshotTest, LoadingWarnsOfAMissingCenterlineOrAWrongAgeAndNavigatesWithinTheSaved) {
  auto p = started(false);
  runSequence(*p, 10);
  ASSERT_TRUE(p->saveIteration());
  runSequence(*p, 10);
  ASSERT_TRUE(p->saveIteration());
  // Forward from the last, backward before the first: nothing.
  EXPECT_FALSE(p->nextSequence());
  EXPECT_EQ(sim().getIteration(), 20);

  // A snapshot of an earlier layout without a channel.
  fs::remove(iter(10) / "centerline.txt");
  fs::remove(iter(10) / "network.txt");
  testing_support::clearCapturedMessages();
  ASSERT_TRUE(p->previousSequence());
  EXPECT_EQ(sim().getIteration(), 10);
  bool warned = false;
  for (const std::string& t : testing_support::capturedTexts())
    warned = warned || t.find(
                           "No centerline at this time of the simulation(will be created at "
                           "next launch)") != std::string::npos;
  EXPECT_TRUE(warned);
  ASSERT_TRUE(p->previousSequence());
  EXPECT_EQ(p->getSequenceStartIteration(), 0);
  // At the first snapshot, backward loads it again; before it, nothing.
  ASSERT_TRUE(p->previousSequence());
  EXPECT_EQ(p->getSequenceStartIteration(), 0);
  fs::remove_all(iter(0));
  EXPECT_FALSE(p->previousSequence());
  ASSERT_TRUE(p->nextSequence());
  EXPECT_EQ(sim().getIteration(), 10);

  // The age of the dynamic parameters against the folder's number.
  const fs::path params = iter(20) / "current_params.txt";
  std::string text = readFile(params);
  const std::size_t at = text.find("AGE=20");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 6, "AGE=17");
  writeFile(params, text);
  expectBox("Warning!",
            "Inconsistency between age and folder name iteration (old project detected).\n");
  ASSERT_TRUE(p->nextSequence());
  EXPECT_EQ(sim().getIteration(), 20);
}

TEST_F(SnapshotTest, AFailedLoadClearsTheSimulatorAndKeepsTheJournal) {
  auto p = started(false);
  runSequence(*p, 10);
  ASSERT_TRUE(p->saveIteration());
  runSequence(*p, 5);
  const std::string journal = readFile(prj() / "Ondal.jnl");
  const std::string bytes = readFile(iter(10) / "simulation.dat");
  writeFile(iter(10) / "simulation.dat", bytes.substr(0, bytes.size() / 2));
  expectBox("Error!", "Error: The format of the binary simulation file is not correct.");
  EXPECT_FALSE(p->loadIteration(10));
  EXPECT_FALSE(sim().isReady(false));
  EXPECT_EQ(p->getSequenceStartIteration(), 0);
  EXPECT_EQ(readFile(prj() / "Ondal.jnl"), journal);
  dialogs().verify();
  // A journal copy that does not read.
  writeFile(iter(10) / "journal_10.jnl", "");
  expectBox("Error!", "Error: Cannot read parameters from journal file.");
  EXPECT_FALSE(p->loadIteration(10));
  EXPECT_EQ(readFile(prj() / "Ondal.jnl"), journal);
}

TEST_F(SnapshotTest, AJournalWhoseDomainIsAboveItsRangeIsRefusedBeforeTheBlockIsBuilt) {
  auto p = started(false);
  runSequence(*p, 10);
  ASSERT_TRUE(p->saveIteration());
  const std::string journal = readFile(prj() / "Ondal.jnl");
  // 20000 x 20000 nodes: the snapshot's initialisation, which skips the range check, asked
  // for one block of 92.7 GB.
  std::string copy = readFile(iter(10) / "journal_10.jnl");
  for (const char* axis : {"X", "Y"}) {
    const std::string::size_type line = copy.rfind(
        '\n', copy.find(std::string("# Domain / Dimensions / Number of nodes along ") + axis));
    ASSERT_NE(line, std::string::npos);
    copy.replace(line + 1, copy.find(' ', line + 1) - line - 1, "20000");
  }
  writeFile(iter(10) / "journal_10.jnl", copy);
  gLargestAllocation = 0;
  expectBox(
      "Error!",
      "Error: Cannot initialize simulator.\nDomain refused before any allocation: DOMAIN_NX = "
      "20000 above 5000, DOMAIN_NY = 20000 above 5000\n");
  EXPECT_FALSE(p->loadIteration(10));
  EXPECT_LT(gLargestAllocation, std::size_t{100} * 1000 * 1000);
  EXPECT_FALSE(sim().isReady(false));
  EXPECT_EQ(readFile(prj() / "Ondal.jnl"), journal);
  dialogs().verify();
}

TEST_F(SnapshotTest, ALayeredErodibilityMapKeepsEveryColumnsProfile) {
  auto p = started(false);
  EMap map;
  map.setGeometry3D(5, 5, 2, 82, 82, 3, 0, 0, -4, QX_UNDEF_REAL);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 82; ++j)
      for (int i = 0; i < 82; ++i) map.setValue(i, j, k, 1e-8 * (1 + k + (i + j) % 3));
  ASSERT_TRUE(map.writeGrid((prj() / "erodibility" / "layers.tgx").string(), nullptr, QX_GRID_TGX,
                            "+Y +X +Z"));
  ErodibilityParams e;
  p->getParams(e);
  e._mode = 1;
  e._file = "layers.tgx";
  ASSERT_FALSE(p->setParams(e, true));
  runSequence(*p, 10);
  ASSERT_TRUE(p->saveIteration());
  const Domain& before = dynamic_cast<Domain&>(*sim().getDomain());
  const double highest = before.getMaxErodibility();
  const double mean = before.getMeanErodibility();
  const std::vector<double> profile = before.at(40, 30).getErodibilityProfile();
  ASSERT_EQ(profile.size(), 3u);

  useFreshSimulator();
  auto q = project();
  ASSERT_TRUE(q->open());
  ASSERT_EQ(q->load(), 0);
  const Domain& after = dynamic_cast<Domain&>(*sim().getDomain());
  EXPECT_EQ(after.at(40, 30).getErodibilityProfile(), profile);
  EXPECT_EQ(after.at(3, 70).getErodibilityProfile().size(), 3u);
  EXPECT_EQ(after.getMaxErodibility(), highest);
  EXPECT_DOUBLE_EQ(after.getMeanErodibility(), mean);
}

TEST_F(SnapshotTest, SaveAsCopiesTheProjectAndBecomesIt) {
  auto p = started(false);
  writeFile(prj() / "erodibility" / "map.tgx", "a map\n");
  runSequence(*p, 10);
  ASSERT_TRUE(p->saveIteration());
  runSequence(*p, 5);
  const std::string journal = readFile(prj() / "Ondal.jnl");
  // Onto a folder that exists: refused, both untouched.
  fs::create_directories(_folder / "taken.prj");
  writeFile(_folder / "taken.prj" / "mine.txt", "mine");
  EXPECT_FALSE(p->saveAs("taken", _folder.string()));
  EXPECT_EQ(entriesOf(_folder / "taken.prj"), (std::set<std::string>{"mine.txt"}));
  EXPECT_EQ(p->getDirectory().utf8_string(), prj().string());
  EXPECT_TRUE(p->isOpen());

  ASSERT_TRUE(p->saveAs("copy", _folder.string()));
  const fs::path copy = _folder / "copy.prj";
  EXPECT_EQ(p->getName(), "copy");
  EXPECT_EQ(fs::current_path(), copy);
  EXPECT_EQ(readFile(copy / "erodibility" / "map.tgx"), "a map\n");
  EXPECT_EQ(readFile(copy / "iter_0" / "journal_0.jnl"), readFile(iter(0) / "journal_0.jnl"));
  EXPECT_TRUE(readFile(copy / "iter_10" / "simulation.dat") ==
              readFile(iter(10) / "simulation.dat"));
  EXPECT_EQ(readFile(copy / "Ondal.jnl"), journal);
  // The snapshot of the sequence start, 15.
  EXPECT_EQ(readFile(copy / "iter_15" / "journal_15.jnl"), journal);
  EXPECT_FALSE(fs::exists(iter(15)));
  // The statistics now go to the new folder.
  sim().getTracer()->setStatsEveryInterval(true);
  runSequence(*p, 2);
  EXPECT_TRUE(fs::exists(copy / "Stats.csv"));
  EXPECT_FALSE(fs::exists(prj() / "Stats.csv"));
  sim().getTracer()->setStatsEveryInterval(false);
}

TEST_F(SnapshotTest, SaveAsAtIterationZeroCopiesNoSnapshot) {
  auto p = started(false);
  fs::create_directory(iter(7));
  writeFile(iter(7) / "x", "x");
  ASSERT_TRUE(p->resetSimulator());
  ASSERT_TRUE(p->saveAs("zero", _folder.string()));
  EXPECT_EQ(entriesOf(_folder / "zero.prj").count("iter_7"), 0u);
  EXPECT_EQ(entriesOf(_folder / "zero.prj" / "iter_0"), (std::set<std::string>{"journal_0.jnl"}));
}

// ---- The replay ----

class ReplayTest : public SnapshotTest {};

TEST_F(ReplayTest, AJournalIsReplayedSequenceBySequence) {
  auto p = started(false);
  // Each block records the seed its sequence began with.
  int seeds[3] = {};
  const int lengths[3] = {3, 4, 5};
  for (int k = 0; k < 3; ++k) {
    seeds[k] = parameters()->getInt(ondal::key::SIM_SEED);
    runSequence(*p, lengths[k]);
  }
  p->setInputJournalName((prj() / "Ondal.jnl").string());
  ASSERT_TRUE(p->startInputJournal());
  EXPECT_TRUE(p->isJournalMode());
  EXPECT_EQ(p->getJournalSequenceCount(), 3u);
  EXPECT_EQ(p->getJournalSequenceIndex(), 0u);
  EXPECT_EQ(p->getJournalSequenceLength(), 3);
  EXPECT_EQ(parameters()->getInt(ondal::key::SIM_SEED), seeds[0]);
  ASSERT_TRUE(p->nextJournalSequence());
  EXPECT_EQ(p->getJournalSequenceLength(), 4);
  EXPECT_EQ(p->getJournalSequenceIndex(), 1u);
  EXPECT_EQ(parameters()->getInt(ondal::key::SIM_SEED), seeds[1]);
  ASSERT_TRUE(p->nextJournalSequence());
  EXPECT_EQ(p->getJournalSequenceLength(), 5);
  ASSERT_TRUE(p->nextJournalSequence());
  EXPECT_FALSE(p->isJournalMode());
  EXPECT_EQ(p->getJournalSequenceLength(), 0);

  // Cut in the middle of its last block: the complete blocks are counted and the check fails.
  const std::string text = readFile(prj() / "Ondal.jnl");
  const std::size_t last = text.rfind("Define a new sequence");
  writeFile(file("cut.jnl"), text.substr(0, last + (text.size() - last) / 2));
  int count = -1;
  EXPECT_FALSE(p->checkInputJournal(file("cut.jnl").string(), count));
  EXPECT_EQ(count, 2);
  p->setInputJournalName(file("cut.jnl").string());
  EXPECT_FALSE(p->startInputJournal());
  EXPECT_FALSE(p->isJournalMode());

  // Only the initial block: journal mode with no sequence.
  p->setInputJournalName((iter(0) / "journal_0.jnl").string());
  ASSERT_TRUE(p->startInputJournal());
  EXPECT_TRUE(p->isJournalMode());
  EXPECT_EQ(p->getJournalSequenceCount(), 0u);
  EXPECT_EQ(p->getJournalSequenceLength(), 0);
  EXPECT_TRUE(p->nextJournalSequence());
  EXPECT_FALSE(p->isJournalMode());
}

TEST_F(ReplayTest, TheBackupTakesTheOutputJournalOnlyWhenItHoldsOne) {
  auto p = started(false);
  runSequence(*p, 3);
  const std::string journal = readFile(prj() / "Ondal.jnl");
  ASSERT_TRUE(p->backupJournal());
  EXPECT_EQ(readFile(prj() / "Ondal_bck.jnl"), journal);
  EXPECT_FALSE(fs::exists(prj() / "Ondal.jnl"));
  EXPECT_EQ(p->getInputJournalName().utf8_string(), (prj() / "Ondal_bck.jnl").string());
  // An empty or missing output journal leaves the old backup whole.
  EXPECT_FALSE(p->backupJournal());
  writeFile(prj() / "Ondal.jnl", "");
  EXPECT_FALSE(p->backupJournal());
  EXPECT_EQ(readFile(prj() / "Ondal_bck.jnl"), journal);
  EXPECT_TRUE(fs::exists(prj() / "Ondal.jnl"));
  EXPECT_FALSE(fs::exists(prj() / "Ondal_bck.jnl.tmp"));
}

}  // namespace

namespace {

TEST_F(SnapshotTest, LoadAnswersOneWithoutSavedIterationAndTwoOnAClosedProject) {
  useSmallBlock();
  auto p = project();
  EXPECT_EQ(p->load(), 2);  // neither created nor opened
  ASSERT_TRUE(p->create());
  EXPECT_EQ(p->load(), 1);  // created, nothing saved yet
  EXPECT_EQ(sim().getIteration(), 0);
}

}  // namespace
