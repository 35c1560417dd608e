// The main window's run control on a real simulator over a small block: the launch
// commands and the idle step, pause and reset, the status line, the journal and batch
// commands and the refreshment period, driven through the window's own menu and button
// events, with the idle events delivered one by one or pumped until the run stops.
#include <wx/button.h>
#include <wx/stattext.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/GlobalParametersInputDialog.h"
#include "gui/frame/MainFrame.h"
#include "gui/frame/MessageWindow.h"
#include "gui/pages/SimuParamInput.h"
#include "gui/project/DomainParams.h"
#include "gui/project/NumericControl.h"
#include "gui/project/Project.h"
#include "gui/project/SimuParamParams.h"
#include "gui/project/SurfaceParams.h"
#include "gui/widgets/NumberInputDialog.h"
#include "interface/iDomain.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Constants.h"
#include "support/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;
using journal_test::readFile;
using journal_test::writeFile;
using ondal::test::answerInside;
using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::pumpUntil;

// Answers a number dialog with the text in its field, then OK or Cancel.
ondal::test::DialogAnswer typeNumber(const wxString& text, int id = wxID_OK) {
  return answerInside([text, id](wxDialog& dialog) {
    NumericControl* field = nullptr;
    if (auto* number = dynamic_cast<NumberInputDialog*>(&dialog)) field = number->getControl();
    if (auto* period = dynamic_cast<GlobalParametersInputDialog*>(&dialog))
      field = period->getControl();
    EXPECT_NE(field, nullptr);
    if (field != nullptr) field->ChangeValue(text);
    dialog.EndModal(id);
  });
}

int count(const std::string& text, const std::string& word) {
  int n = 0;
  for (std::string::size_type at = text.find(word); at != std::string::npos;
       at = text.find(word, at + 1))
    ++n;
  return n;
}

class RunControlTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    _cwd = fs::current_path();
  }
  void TearDown() override {
    wxTheApp->SetTopWindow(nullptr);
    if (_frame != nullptr) _frame->Destroy();
    _frame = nullptr;
    ondal::test::pump(20);
    _project = nullptr;
    fs::current_path(_cwd);
    JournalTest::TearDown();
  }
  iSimulator& sim() { return *_simulators.back(); }

  // The main window on a new project over a small block, as the pages show it.
  MainFrame& build() {
    _frame = new MainFrame(&sim(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    auto project = std::make_unique<Project>(sim(), "Ondal", "demo", _folder.string());
    EXPECT_TRUE(project->create());
    _project = project.get();
    _frame->setProject(std::move(project));
    smallBlock();
    _frame->Show();
    return *_frame;
  }
  void smallBlock() {
    useSmallBlock();
    _frame->refreshPages();
  }
  fs::path prj() const { return _folder / "demo.prj"; }
  std::string journal() const { return readFile(prj() / "Ondal.jnl"); }
  int sequences() const { return count(journal(), "# Define a new sequence"); }
  // The lengths of the journalled sequences, in order.
  std::vector<int> lengths() const {
    std::vector<int> found;
    const std::string text = journal();
    const std::string label = "# Number of iterations for this sequence";
    std::string::size_type line = 0;
    while (line < text.size()) {
      std::string::size_type end = text.find('\n', line);
      if (end == std::string::npos) end = text.size();
      const std::string row = text.substr(line, end - line);
      if (row.find(label) != std::string::npos) found.push_back(std::stoi(row));
      line = end + 1;
    }
    return found;
  }

  // A surface recorded in the project (type 1 constant, 2 file) and shown by the pages.
  void recordSurface(int type, int option, double elevation, const std::string& file = "") {
    SurfaceParams surface;
    _project->getSurfaceParams(surface);
    surface._type = type;
    surface._option = option;
    surface._constantElevation = elevation;
    if (!file.empty()) surface._surfaceFile = file;
    ASSERT_FALSE(_project->setSurfaceParams(surface, true));
    _frame->refreshPages();
  }
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(_frame);
    _frame->ProcessWindowEvent(event);
  }
  // A button of the window's bars (the pages' controls reuse small ids).
  wxButton* button(int id) const {
    wxButton* found = nullptr;
    for (wxWindow* panel : _frame->GetChildren()) {
      if (panel->GetId() == ID_NOTEBOOK || found != nullptr) continue;
      found = dynamic_cast<wxButton*>(panel->FindWindow(id));
    }
    EXPECT_NE(found, nullptr) << id;
    return found;
  }
  bool enabled(int id) const {
    wxButton* found = button(id);
    return found != nullptr && found->IsEnabled();
  }
  // A button of the window's bars, clicked.
  void click(int id) {
    wxButton* button = this->button(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  // One idle event of the window; answers whether it asked for another.
  bool idle() {
    wxIdleEvent event;
    _frame->ProcessWindowEvent(event);
    return event.MoreRequested();
  }
  // Idle events until the run stops.
  void runToStop() {
    for (int i = 0; i < 1000 && !_frame->isPaused(); ++i) idle();
    ASSERT_TRUE(_frame->isPaused());
  }
  // A run of exactly n iterations from the current one (Launch Until).
  void runFor(int n) {
    dialogs().expect({DialogKind::Other, "Number Input Dialog", "",
                      typeNumber(std::to_string(sim().getIteration() + n))});
    command(ID_LAUNCH_UNTIL);
    runToStop();
  }
  std::string status(std::size_t i) const {
    return _frame->getStatusTexts()[i]->GetLabel().utf8_string();
  }
  std::string sequenceText() const { return status(0); }
  void expectBox(const char* title, const std::string& text, int answer = wxID_OK) {
    dialogs().expect({DialogKind::Message, title, wxString::FromUTF8(text), answerWith(answer)});
  }
  int shownSeed() const {
    SimuParamParams shown;
    _frame->getSeedPage()->getParams(shown);
    return shown._seed;
  }

  MainFrame* _frame = nullptr;
  // The window's project, handed over by build.
  Project* _project = nullptr;
  fs::path _cwd;
};

// ---- Launch, the status line, pause ----

TEST_F(RunControlTest, LaunchAtZeroStartsTheRunAndEachPauseJournalsItsSequence) {
  MainFrame& frame = build();
  frame.setRefreshPeriod(5);
  EXPECT_EQ(frame.getNetwork(), nullptr);
  click(ID_LAUNCH_BUTTON);
  ASSERT_FALSE(frame.isPaused());
  ASSERT_NE(frame.getNetwork(), nullptr) << "the simulator is initialised";
  EXPECT_TRUE(fs::is_directory(prj() / "iter_0")) << "iteration 0 is saved";
  EXPECT_FALSE(_project->isSaved());
  ASSERT_EQ(frame.getGraphicWindows().windows().size(), 1u);
  EXPECT_EQ(frame.getGraphicWindows().network(), frame.getNetwork());
  EXPECT_EQ(frame.getStateText()->GetLabel(), "Fluvial - Simulating...");
  const std::regex forecasts(
      "Forecasts: N/G: -?\\d+%      AggRate: -?\\d+\\.\\d\\dm/10000it      MigRate: "
      "-?\\d+\\.\\d\\dm/it");
  EXPECT_TRUE(std::regex_match(status(6), forecasts)) << status(6);
  // The run controls follow the run: only Pause while it goes on.
  for (int id : {ID_LAUNCH_BUTTON, ID_LAUNCH_UNTIL_BUTTON, ID_REFRESH_LOOP_BUTTON, ID_RESET_BUTTON})
    EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(ID_PAUSE_BUTTON));

  EXPECT_TRUE(idle());
  EXPECT_EQ(sim().getIteration(), 5);
  EXPECT_TRUE(idle());
  EXPECT_EQ(sim().getIteration(), 10);
  EXPECT_EQ(status(1), "Iteration: 10");
  EXPECT_TRUE(std::regex_match(status(2), std::regex("Wavelength: (\\d+m|NA)"))) << status(2);
  EXPECT_EQ(status(2) == "Wavelength: NA", sim().getWavelength() <= 0.0);
  EXPECT_TRUE(std::regex_match(status(3), std::regex("Sinuosity: (\\d\\.\\d\\d|NA)"))) << status(3);
  EXPECT_TRUE(std::regex_match(status(4), std::regex("Nb Cutoffs: (\\d+|NA)"))) << status(4);
  EXPECT_EQ(status(5),
            wxString::Format(" Mean Topo: %4.2fm", sim().getDomain()->getMeanTopography(true))
                .utf8_string());
  EXPECT_EQ(sequenceText(), "") << "no journal is replayed";
  EXPECT_NE(frame.GetTitle().Find("(Modified)"), wxNOT_FOUND);

  click(ID_PAUSE_BUTTON);
  EXPECT_TRUE(frame.isPaused());
  EXPECT_EQ(frame.getStateText()->GetLabel(), "Fluvial - Ready.");
  EXPECT_EQ(sequences(), 1);
  EXPECT_FALSE(idle()) << "no idle step after a pause";
  EXPECT_EQ(sim().getIteration(), 10);

  // The next launch opens a second sequence, without a new initialisation.
  Network* network = frame.getNetwork();
  command(ID_LAUNCH);
  idle();
  EXPECT_EQ(frame.getNetwork(), network);
  EXPECT_EQ(sim().getIteration(), 15);
  command(ID_PAUSE);
  EXPECT_EQ(lengths(), (std::vector<int>{10, 5}));
}

TEST_F(RunControlTest, TheToolkitsIdleEventsRunTheSimulationUntilItsTarget) {
  MainFrame& frame = build();
  frame.setRefreshPeriod(3);
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typeNumber("12")});
  command(ID_LAUNCH_UNTIL);
  EXPECT_EQ(frame.getTargetIteration(), 12);
  // Between idle events the window goes on handling events of its own.
  EXPECT_TRUE(pumpUntil([&] { return frame.isPaused(); }, 10000));
  EXPECT_EQ(sim().getIteration(), 12);
  EXPECT_EQ(sequences(), 1);
}

// ---- Launch Until and Refreshment Loop ----

TEST_F(RunControlTest, LaunchUntilAsksAgainForATargetAfterTheCurrentIteration) {
  MainFrame& frame = build();
  runFor(4);
  ASSERT_EQ(sim().getIteration(), 4);
  const std::string warning =
      "Warning: Current iteration is 4.\nYou should choose an iteration number greater than this.";
  // The current iteration, one behind it, an empty field and a number beyond any iteration.
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typeNumber("4")});
  expectBox("Warning!", warning);
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typeNumber("3")});
  expectBox("Warning!", warning);
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typeNumber("")});
  expectBox("Warning!", warning);
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typeNumber("99999999999")});
  expectBox("Warning!", warning);
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typeNumber("9", wxID_CANCEL)});
  command(ID_LAUNCH_UNTIL);
  dialogs().verify();
  EXPECT_TRUE(frame.isPaused()) << "Cancel launches nothing";
  EXPECT_FALSE(idle());
  EXPECT_EQ(sim().getIteration(), 4);
  EXPECT_EQ(sequences(), 1);

  // 30 ahead with a period of 100: one idle event runs them and the run stops, no box.
  ASSERT_EQ(frame.getRefreshPeriod(), 100u);
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typeNumber("34")});
  click(ID_LAUNCH_UNTIL_BUTTON);
  EXPECT_FALSE(frame.isPaused());
  idle();
  EXPECT_EQ(sim().getIteration(), 34);
  EXPECT_TRUE(frame.isPaused());
  EXPECT_EQ(sequences(), 2);
}

// Guards the idle step's length: the refreshment period, fewer iterations when they are slow
// but never none, however long one takes; one on a large block before any was timed.
TEST(IdleStep, IterationsFitAQuarterOfASecondButNeverNone) {
  struct Row {
    unsigned int period;
    double seconds;
    long long nodes;
    unsigned int iterations;
  };
  const Row rows[] = {
      {10, 0.0, 2400, 10},       // not timed yet: the period
      {0, 0.0, 2400, 1},         // a period of 0 counts as 1
      {10, 0.0, 1000000, 10},    // the kernel's "very slow" count itself: the period
      {10, 0.0, 1000001, 1},     // above it: one iteration to time
      {10, 0.001, 1000001, 10},  // timed: fast enough for the whole period
      {10, 0.05, 2400, 5},       // a quarter of a second holds five
      {10, 0.25, 2400, 1},      {10, 0.3, 2400, 1},  // slower than the step: still one
      {10, 60.0, 2400, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ondal::idleStepIterations(r.period, r.seconds, r.nodes), r.iterations)
        << r.period << " " << r.seconds << " " << r.nodes;
  }
}

TEST_F(RunControlTest, ARefreshmentLoopRunsOnePeriodOneIdleEventAtATime) {
  MainFrame& frame = build();
  frame.setRefreshPeriod(1);
  click(ID_REFRESH_LOOP_BUTTON);
  EXPECT_EQ(frame.getTargetIteration(), 1);
  idle();
  EXPECT_EQ(sim().getIteration(), 1);
  EXPECT_TRUE(frame.isPaused());
  EXPECT_EQ(sequences(), 1);

  frame.setRefreshPeriod(4);
  command(ID_REFRESH_LOOP);
  EXPECT_EQ(frame.getTargetIteration(), 5);
  idle();
  EXPECT_EQ(sim().getIteration(), 5);
  EXPECT_TRUE(frame.isPaused());
  EXPECT_EQ(status(1), "Iteration: 5");
}

// ---- Stops of the idle step ----

TEST_F(RunControlTest, TheEndConditionStopsTheRunWithTheSimulatorsReason) {
  MainFrame& frame = build();
  runFor(2);
  // Draping at every iteration under an upper limit half a metre above the block.
  parameters()->setInt("AG_TYPE", 1);
  parameters()->setInt("AG_OB_FREQ", 1);
  parameters()->setInt("AG_OB_PERIOD", 1);
  parameters()->setInt("AG_OB_DIST", 0);
  parameters()->setReal("AG_OB_CONST", 1.0);
  recordSurface(1, 0, sim().getDomain()->getMaxTopography() + 0.5);
  command(ID_LAUNCH);
  dialogs().verify();
  ASSERT_FALSE(frame.isPaused());
  expectBox("Information!", "Current sequence has stopped:\nUpper limit has been reached");
  idle();
  dialogs().verify();
  EXPECT_TRUE(frame.isPaused());
  EXPECT_EQ(sim().getIteration(), 3);
  EXPECT_EQ(sequences(), 2);
  EXPECT_TRUE(std::regex_match(status(5), std::regex(" Upper Limit: \\d+%"))) << status(5);

  // Replayed as a journal batch, the same stop shows no box and the batch goes on to its
  // end.
  expectBox("Confirm", "Do you really want to reset ?", wxID_YES);
  expectBox("Information!", "Its journal of 2 sequences is ready to be replayed");
  command(ID_RESET);
  ASSERT_TRUE(_project->isJournalMode());
  click(ID_BATCH_BUTTON);
  for (int i = 0; i < 1000 && (frame.isJournalBatch() || !frame.isPaused()); ++i) idle();
  EXPECT_TRUE(frame.isPaused());
  EXPECT_EQ(sim().getIteration(), 3);
  EXPECT_EQ(sim().getLastError(), "Upper limit has been reached");
  EXPECT_FALSE(_project->isJournalMode());
  EXPECT_EQ(lengths(), (std::vector<int>{2, 1}));
}

TEST_F(RunControlTest, APendingTopographyIsAppliedByTheFirstIdleEventWithoutABox) {
  MainFrame& frame = build();
  runFor(3);
  ASSERT_TRUE(sim().saveTopo((prj() / "topography" / "top.tgx").string(), QX_GRID_TGX, "+Y +X +Z",
                             false, 2147483647u));
  recordSurface(2, 2, 0.0, "top.tgx");
  command(ID_LAUNCH);
  idle();
  EXPECT_TRUE(frame.isPaused()) << "the replacement ends the sequence";
  EXPECT_EQ(sim().getIteration(), 4) << "the replacement counts as an iteration";
  EXPECT_EQ(sequences(), 2);
}

TEST_F(RunControlTest, AFailureAtIterationZeroResetsTheSimulatorForTheNextLaunch) {
  MainFrame& frame = build();
  writeFile(prj() / "topography" / "bad.tgx", "not a grid\n");
  recordSurface(2, 2, 0.0, "bad.tgx");
  command(ID_LAUNCH);
  ASSERT_FALSE(frame.isPaused());
  ASSERT_TRUE(sim().isReady(false));
  expectBox("Error!", "Error: Problem during simulation run:\nCannot replace topography by file: ");
  idle();
  dialogs().verify();
  EXPECT_TRUE(frame.isPaused());
  EXPECT_EQ(sim().getIteration(), 0);
  EXPECT_FALSE(sim().isReady(false)) << "the simulator was reset";
  EXPECT_EQ(frame.getGraphicWindows().network(), nullptr);
  EXPECT_EQ(status(1), "Iteration: 0");

  // Without the replacement the next launch initialises the simulator again.
  recordSurface(0, 2, 0.0);
  runFor(3);
  EXPECT_EQ(sim().getIteration(), 3);
  EXPECT_NE(frame.getNetwork(), nullptr);
}

TEST_F(RunControlTest, AnInitialisationThatFailsLeavesNoHalfBuiltSimulator) {
  MainFrame& frame = build();
  parameters()->setInt("DOMAIN_NX", 10);  // below its bound
  frame.refreshPages();
  // The parameter check comes before the block is built.
  expectBox("Error!",
            "Error:\nFollowing parameters are out of range:\n- DOMAIN_NX (10) must be >= 20");
  command(ID_LAUNCH);
  dialogs().verify();
  EXPECT_TRUE(frame.isPaused());
  EXPECT_FALSE(sim().isReady(false));
  EXPECT_FALSE(idle());
  parameters()->setInt("DOMAIN_NX", 82);
  frame.refreshPages();
  {
    // A flattening surface that does not read fails the initialisation itself.
    DomainParams domain;
    _project->getDomainParams(domain);
    domain._flatteningFile = "flat.tgx";
    writeFile(_project->getFlatteningDir().utf8_string() + "flat.tgx", "not a grid\n");
    ASSERT_FALSE(_project->setDomainParams(domain, true));
    frame.refreshPages();
    expectBox("Error!", "Error: Problem when reading the flattening surface file.");
    expectBox("Error!",
              "Error: Cannot initialize simulator.\nLook at the Message Window for more "
              "details.\n");
    command(ID_LAUNCH);
    dialogs().verify();
    EXPECT_TRUE(frame.isPaused());
    EXPECT_FALSE(sim().isReady(false));
    domain._flatteningFile = "None";
    ASSERT_FALSE(_project->setDomainParams(domain, true));
    frame.refreshPages();
  }
  {
    // Iteration 0 cannot be saved: the simulator goes as well.
    testing_support::FileSizeLimit noRoom(0);
    expectBox("Warning!", "Warning: Unable to open the output journal file ");
    expectBox("Error!",
              "Error: Cannot save initial parameters.\nLook at the Message Window for more "
              "details.\n");
    command(ID_LAUNCH);
    dialogs().verify();
  }
  EXPECT_TRUE(frame.isPaused());
  EXPECT_FALSE(sim().isReady(false));
  EXPECT_FALSE(fs::exists(prj() / "iter_0"));
  runFor(2);
  EXPECT_EQ(sim().getIteration(), 2);
}

// ---- Reset ----

TEST_F(RunControlTest, ResetTurnsTheJournalIntoTheInputJournalAtIterationZero) {
  build();
  runFor(3);
  runFor(2);
  const std::string written = journal();
  // No: nothing changes.
  expectBox("Confirm",
            "The current simulation will not be saved in the current project.\nDo you really "
            "want to reset ?",
            wxID_NO);
  click(ID_RESET_BUTTON);
  dialogs().verify();
  EXPECT_EQ(sim().getIteration(), 5);
  EXPECT_FALSE(_project->isJournalMode());

  expectBox("Confirm", "Do you really want to reset ?", wxID_YES);
  // The journal mode that comes with the reset is said.
  expectBox("Information!",
            "The simulation is back at iteration 0.\nIts journal of 2 sequences is ready to be "
            "replayed");
  command(ID_RESET);
  dialogs().verify();
  EXPECT_EQ(sim().getIteration(), 0);
  EXPECT_FALSE(sim().isReady(false));
  EXPECT_TRUE(_project->isJournalMode());
  EXPECT_EQ(readFile(_project->getInputJournalName().utf8_string()), written);
  EXPECT_FALSE(fs::exists(prj() / "Ondal.jnl"));
  EXPECT_EQ(sequenceText(), "Sequence 1/2: 3");
  EXPECT_EQ(status(1), "Iteration: 0");
  // The journal steps are offered.
  EXPECT_TRUE(enabled(ID_ITER_SEQUENCE_BUTTON));
}

TEST_F(RunControlTest, ResetWithoutAJournalToTurnSaysSoAndStillGoesBackToIterationZero) {
  MainFrame& frame = build();
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    runFor(3);
    // A saved project needs no question.
    _project->setSaved(true);
    if (missing) {
      fs::remove(prj() / "Ondal.jnl");
    } else {
      writeFile(prj() / "Ondal.jnl", "");
    }
    expectBox("Warning!",
              "Warning: Could not turn the Current Journal File into Input Journal File!");
    command(ID_RESET);
    dialogs().verify();
    EXPECT_EQ(sim().getIteration(), 0);
    EXPECT_FALSE(sim().isReady(false));
    EXPECT_FALSE(_project->isJournalMode());
    EXPECT_TRUE(frame.isPaused());
    EXPECT_EQ(status(1), "Iteration: 0");
  }
}

// ---- The journal commands ----

class RunControlJournalTest : public RunControlTest {
 protected:
  // A journal of three sequences of 4, 6 and 5 iterations, with the seed each began on;
  // then the simulation back at iteration 0.
  void makeJournal() {
    for (int n : {4, 6, 5}) {
      _seeds.push_back(parameters()->getInt("SIM_SEED"));
      runFor(n);
    }
    ASSERT_EQ(sequences(), 3);
    fs::copy_file(prj() / "Ondal.jnl", _folder / "three.jnl");
    _frame->resetSimulation();
    ASSERT_EQ(sim().getIteration(), 0);
  }
  void launchJournal() {
    dialogs().expect({DialogKind::File, "Choose Journal File", "",
                      answerWithFile((_folder / "three.jnl").string())});
    command(ID_LAUNCH_JOURNAL_FILE);
    dialogs().verify();
  }
  std::vector<int> _seeds;
};

TEST_F(RunControlJournalTest, AJournalIsReplayedSequenceBySequence) {
  MainFrame& frame = build();
  makeJournal();
  parameters()->setInt("SIM_SEED", 77);
  frame.refreshPages();
  launchJournal();
  ASSERT_TRUE(_project->isJournalMode());
  EXPECT_EQ(sequenceText(), "Sequence 1/3: 4");
  EXPECT_EQ(shownSeed(), _seeds[0]) << "the pages show the first sequence";

  click(ID_ITER_SEQUENCE_BUTTON);
  runToStop();
  EXPECT_EQ(sim().getIteration(), 4);
  EXPECT_EQ(sequenceText(), "Sequence 2/3: 6");
  EXPECT_EQ(shownSeed(), _seeds[1]);

  command(ID_SKIP_SEQUENCE);
  EXPECT_EQ(sequenceText(), "Sequence 3/3: 5");
  // On the last sequence a skip leaves journal mode, without a warning.
  click(ID_SKIP_SEQUENCE_BUTTON);
  EXPECT_FALSE(_project->isJournalMode());
  EXPECT_EQ(sequenceText(), "");
  EXPECT_FALSE(enabled(ID_BATCH_BUTTON));

  // Both file commands refuse once the simulation has started, and change nothing.
  expectBox("Warning!", "Journal file can't be launched when the simulation is already started.");
  command(ID_LAUNCH_JOURNAL_FILE);
  expectBox("Warning!", "Batch file can't be launched when the simulation is already started.");
  command(ID_LAUNCH_BATCH_FILE);
  dialogs().verify();
  EXPECT_EQ(sim().getIteration(), 4);
  EXPECT_FALSE(_project->isJournalMode());
}

TEST_F(RunControlJournalTest, BatchRunsEverySequenceWithoutABoxAndEndsOutOfJournalMode) {
  MainFrame& frame = build();
  makeJournal();
  const std::string original = readFile(_folder / "three.jnl");
  launchJournal();
  click(ID_BATCH_BUTTON);
  for (int i = 0; i < 1000 && (frame.isJournalBatch() || !frame.isPaused()); ++i) idle();
  EXPECT_TRUE(frame.isPaused());
  EXPECT_FALSE(frame.isJournalBatch());
  EXPECT_EQ(sim().getIteration(), 15);
  EXPECT_FALSE(_project->isJournalMode());
  // The same three sequences, journalled again with the same lengths.
  EXPECT_EQ(lengths(), (std::vector<int>{4, 6, 5}));
  EXPECT_EQ(readFile(_folder / "three.jnl"), original);
}

TEST_F(RunControlJournalTest, JournalExitAndACorruptedJournalLeaveJournalMode) {
  MainFrame& frame = build();
  makeJournal();
  launchJournal();
  command(ID_JOURNAL_EXIT);
  EXPECT_FALSE(_project->isJournalMode());
  EXPECT_EQ(sequenceText(), "");

  // A journal that does not read changes neither the pages nor the simulation.
  writeFile(_folder / "bad.jnl", "this is no journal\n");
  parameters()->setInt("SIM_SEED", 4321);
  frame.refreshPages();
  dialogs().expect({DialogKind::File, "Choose Journal File", "",
                    answerWithFile((_folder / "bad.jnl").string())});
  expectBox("Warning!",
            "Journal file seems to be corrupted. Please, look at sample journal files in data "
            "directory!");
  command(ID_LAUNCH_JOURNAL_FILE);
  dialogs().verify();
  EXPECT_FALSE(_project->isJournalMode());
  EXPECT_EQ(shownSeed(), 4321);
  EXPECT_EQ(sim().getIteration(), 0);
  EXPECT_FALSE(sim().isReady(false));
}

// ---- Batch files ----

class RunControlBatchFileTest : public RunControlTest {
 protected:
  // The small batch of the program's tests, copied with its inputs into a folder of its own.
  fs::path batchFolder(const std::string& text) {
    const fs::path folder = _folder / "batch";
    fs::create_directories(folder);
    for (const char* input : {"small_emap.tgx", "small_well.onw"})
      fs::copy_file(fs::path(ONDAL_TEST_DATA_DIR) / "batch" / input, folder / input,
                    fs::copy_options::overwrite_existing);
    writeFile(folder / "small.txt", text);
    return folder / "small.txt";
  }
  static std::string smallBatch() {
    return readFile(fs::path(ONDAL_TEST_DATA_DIR) / "batch" / "small.txt");
  }
  // Every file of the project folder with its bytes.
  std::vector<std::pair<std::string, std::string>> projectFiles() const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(prj()))
      if (entry.is_regular_file())
        files.emplace_back(fs::relative(entry.path(), prj()).string(), readFile(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
  }
  // The batch chosen in the file dialog, then the error box it should give, if any.
  void launchBatch(const fs::path& path, const std::string& error = "") {
    dialogs().expect({DialogKind::File, "Choose batch File", "", answerWithFile(path.string())});
    if (!error.empty()) expectBox("Error!", error);
    command(ID_LAUNCH_BATCH_FILE);
    dialogs().verify();
  }
};

TEST_F(RunControlBatchFileTest, TheSmallBatchRunsInTheWindowAndIsShownAfterwards) {
  MainFrame& frame = build();
  launchBatch(batchFolder(smallBatch()));
  EXPECT_EQ(sim().getIteration(), 120);
  ASSERT_NE(frame.getNetwork(), nullptr);
  ASSERT_EQ(frame.getGraphicWindows().windows().size(), 1u);
  EXPECT_EQ(frame.getGraphicWindows().network(), frame.getNetwork());
  EXPECT_EQ(status(1), "Iteration: 120");
  EXPECT_TRUE(fs::exists(_folder / "batch" / "small.tgx"));
  // The pages show what the batch left in the parameters.
  DomainParams shown;
  frame.readDomainPage(shown);
  EXPECT_DOUBLE_EQ(shown._length, 390.0) << "the batch's domain, not the small block";
  EXPECT_DOUBLE_EQ(shown._width, 290.0);
  // And so does the Summary page.
  EXPECT_NE(frame.getSummaryLabels()[0]->GetLabel().Find("Size = 390m * 290m"), wxNOT_FOUND)
      << frame.getSummaryLabels()[0]->GetLabel().utf8_string();
}

TEST_F(RunControlBatchFileTest, AFailingBatchShowsItsCauseAndLeavesTheProjectAsItWas) {
  MainFrame& frame = build();
  // The receiver of the desktop program keeps the cause of the failure.
  sim().getTracer()->setMessageCallback(&onTracerMessage);
  const auto before = projectFiles();
  const std::string batch = smallBatch();
  const std::string sequence2 = "CHNL_WIDTH = 25\n";
  const std::string::size_type at = batch.find(sequence2);
  ASSERT_NE(at, std::string::npos);
  // A topography that does not read stops the second sequence before its iterations; the
  // file lies in the snapshot the first sequence saves, so only the run can read it.
  std::string unreadable = batch;
  unreadable.replace(at, sequence2.size(), sequence2 + "NEW_TOPO = snap1/centerline.txt\n");
  launchBatch(batchFolder(unreadable),
              "Error: Cannot execute batch file!\nCannot read topography from input file: " +
                  (_folder / "batch" / "snap1" / "centerline.txt").string() + ":");
  EXPECT_EQ(projectFiles(), before);
  // The simulator holds what the batch reached: its first sequence.
  EXPECT_EQ(sim().getIteration(), 60);
  EXPECT_EQ(frame.getGraphicWindows().network(), frame.getNetwork());

  // A misspelt parameter refuses the batch before anything runs.
  frame.resetSimulation();
  std::string unknown = batch;
  unknown.replace(at, sequence2.size(), "CHNL_WIDHT = 25\n");
  launchBatch(batchFolder(unknown), "Error: Cannot load the batch file!");
  EXPECT_NE(frame.getMessageWindow()->getText().Find("Unknown parameter :CHNL_WIDHT"), wxNOT_FOUND);
  EXPECT_EQ(projectFiles(), before);
  EXPECT_EQ(sim().getIteration(), 0);

  frame.resetSimulation();
  launchBatch(batchFolder("[GLOBAL\nSTATS_IT = 10\n"),
              "Error: Cannot load the batch file!\nMissing [GLOBAL] section");
  EXPECT_NE(frame.getMessageWindow()->getText().Find("Missing [GLOBAL] section"), wxNOT_FOUND);
  EXPECT_EQ(projectFiles(), before);
  EXPECT_EQ(sim().getIteration(), 0);
  EXPECT_FALSE(_project->isJournalMode());
}

// ---- The refreshment period ----

TEST_F(RunControlTest, TheRefreshmentPeriodDialogStoresWholePeriodsOfOneOrMore) {
  MainFrame& frame = build();
  struct Case {
    const char* text;
    unsigned int period;  // after OK
    bool note;            // the "Nota Bene" box
  };
  // An empty field, 0 and negative numbers give no period: the previous one stays.
  const Case cases[] = {{"5", 5, true},    {"10", 10, false},        {"1000", 1000, false},
                        {"", 1000, false}, {"0", 1000, true},        {"-3", 1000, true},
                        {"1", 1, true},    {"99999999999", 1, false}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    dialogs().expect({DialogKind::Other, "Graphic Parameters Definition", "",
                      answerInside([&c, &first](wxDialog& dialog) {
                        auto& period = dynamic_cast<GlobalParametersInputDialog&>(dialog);
                        EXPECT_EQ(dialog.GetName(), "Global Parameters DialogBox");
                        if (first) {
                          EXPECT_EQ(period.getControl()->GetValue(), "100");
                        }
                        EXPECT_FALSE(period.getControl()->isReal());
                        EXPECT_FALSE(period.getControl()->isExponent());
                        EXPECT_FALSE(period.getControl()->isPositive());
                        period.getControl()->ChangeValue(c.text);
                        dialog.EndModal(wxID_OK);
                      })});
    if (c.note)
      expectBox("Nota Bene", "Higher refreshment period might\nimprove computation speed");
    command(ID_REFRESHMENT_PERIOD);
    dialogs().verify();
    EXPECT_EQ(frame.getRefreshPeriod(), c.period);
    first = false;
  }
  // Cancel keeps the period, whatever the field held.
  dialogs().expect(
      {DialogKind::Other, "Graphic Parameters Definition", "", typeNumber("7", wxID_CANCEL)});
  command(ID_REFRESHMENT_PERIOD);
  dialogs().verify();
  EXPECT_EQ(frame.getRefreshPeriod(), 1u);
  frame.restoreDefaultParameters(true);
  EXPECT_EQ(frame.getRefreshPeriod(), 100u);
}

}  // namespace
