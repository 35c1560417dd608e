// The main window's run control on a real simulator over a small block: the launch
// commands and the idle step, pause and reset, the status line, the journal and batch
// commands and the refreshment period, driven through the window's own menu and button
// events, with the idle events delivered one by one or pumped until the run stops.
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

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
#include "gui/pages/ErodibilityInput.h"
#include "gui/pages/SimuParamInput.h"
#include "gui/project/DomainParams.h"
#include "gui/project/ErodibilityParams.h"
#include "gui/project/Project.h"
#include "gui/project/SimuParamParams.h"
#include "gui/project/SurfaceParams.h"
#include "gui/widgets/NumberInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iDomain.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/Constants.h"
#include "kernel/parameters/ParameterKeys.h"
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

// Answers a number dialog with real keys once it is on screen: the text typed over the
// field's, then Enter. A dialog that the keys did not end fails the test and is cancelled.
ondal::test::DialogAnswer typedWithKeys(const wxString& text) {
  return answerInside([text](wxDialog& dialog) {
    EXPECT_TRUE(pumpUntil([&dialog] { return dialog.IsShownOnScreen(); }));
    auto* number = dynamic_cast<NumberInputDialog*>(&dialog);
    ASSERT_NE(number, nullptr);
    NumericControl* field = number->getControl();
    wxUIActionSimulator keys;
    keys.MouseMove(field->GetScreenRect().GetPosition() + field->GetSize() / 2);
    field->SetFocus();
    field->SelectAll();
    ondal::test::pump(50);
    keys.Text(text.utf8_str());
    keys.Char(WXK_RETURN);
    if (!pumpUntil([&dialog] { return !dialog.IsModal(); }, 5000)) {
      ADD_FAILURE() << "the keys did not end the dialog";
      dialog.EndModal(wxID_CANCEL);
    }
  });
}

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
    _project->getParams(surface);
    surface._type = type;
    surface._option = option;
    surface._constantElevation = elevation;
    if (!file.empty()) surface._surfaceFile = file;
    ASSERT_FALSE(_project->setParams(surface, true));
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
  parameters()->setInt(ondal::key::AG_TYPE, 1);
  parameters()->setInt(ondal::key::AG_OB_FREQ, 1);
  parameters()->setInt(ondal::key::AG_OB_PERIOD, 1);
  parameters()->setInt(ondal::key::AG_OB_DIST, 0);
  parameters()->setReal(ondal::key::AG_OB_CONST, 1.0);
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
  // The receiver of the desktop program keeps the kernel's reason for the box.
  sim().getTracer()->setMessageCallback(&onTracerMessage);
  writeFile(prj() / "topography" / "bad.tgx", "not a grid\n");
  recordSurface(2, 2, 0.0, "bad.tgx");
  command(ID_LAUNCH);
  ASSERT_FALSE(frame.isPaused());
  ASSERT_TRUE(sim().isReady(false));
  expectBox("Error!", "Error: Problem during simulation run:\nCannot replace topography by file: " +
                          (prj() / "topography" / "bad.tgx").string() +
                          "\nTopography file not found or wrong format (not TGX)\nLook at the "
                          "Message Window for more details.");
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
  parameters()->setInt(ondal::key::DOMAIN_NX, 10);  // below its bound
  frame.refreshPages();
  // The parameter check comes before the block is built.
  expectBox("Error!",
            "Error:\nFollowing parameters are out of range:\n- DOMAIN_NX (10) must be >= 20");
  command(ID_LAUNCH);
  dialogs().verify();
  EXPECT_TRUE(frame.isPaused());
  EXPECT_FALSE(sim().isReady(false));
  EXPECT_FALSE(idle());
  parameters()->setInt(ondal::key::DOMAIN_NX, 82);
  frame.refreshPages();
  {
    // A flattening surface that does not read fails the initialisation itself.
    DomainParams domain;
    _project->getParams(domain);
    domain._flatteningFile = "flat.tgx";
    writeFile(_project->getFlatteningDir().utf8_string() + "flat.tgx", "not a grid\n");
    ASSERT_FALSE(_project->setParams(domain, true));
    frame.refreshPages();
    // The box gives the kernel's reason, which the desktop program's receiver keeps.
    sim().getTracer()->setMessageCallback(&onTracerMessage);
    expectBox("Error!",
              "Error: Problem when reading the flattening surface file.\nLook at the Message "
              "Window for more details.\nCannot read flattening surface from file " +
                  _project->getFlatteningDir().utf8_string() + "flat.tgx");
    expectBox("Error!",
              "Error: Cannot initialize simulator.\nLook at the Message Window for more "
              "details.\n");
    command(ID_LAUNCH);
    dialogs().verify();
    EXPECT_TRUE(frame.isPaused());
    EXPECT_FALSE(sim().isReady(false));
    domain._flatteningFile = "None";
    ASSERT_FALSE(_project->setParams(domain, true));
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
    // The box says what the reset did all the same.
    expectBox("Warning!",
              "Warning: Could not turn the Current Journal File into Input Journal File!\nThe "
              "simulation is back at iteration 0, with the parameters the pages show; there is "
              "no journal to replay.");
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
      _seeds.push_back(parameters()->getInt(ondal::key::SIM_SEED));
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
  parameters()->setInt(ondal::key::SIM_SEED, 77);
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
  parameters()->setInt(ondal::key::SIM_SEED, 4321);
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
  // A batch of the sample's shape, shorter: the sample's floodplain put in place under the
  // block, then two sequences over its erodibility map; the final topography exported.
  fs::path floodplainBatch(const std::string& firstSequenceExtra = "", int first = 30,
                           int second = 20) {
    const fs::path folder = _folder / "floodplain";
    fs::create_directories(folder);
    const fs::path sample = fs::path(ONDAL_TEST_DATA_DIR) / ".." / ".." / "examples" / "sample";
    for (const char* input : {"substrate.tgx", "emap.tgx"})
      fs::copy_file(sample / input, folder / input, fs::copy_options::overwrite_existing);
    writeFile(folder / "floodplain.txt",
              "[GLOBAL]\nTOPO_FILE = final_topography.tgx\n\n"
              "[NEW_SEQ]\nDOMAIN_NX = 121\nDOMAIN_NY = 121\nDOMAIN_DX = 10\nDOMAIN_DY = 10\n"
              "SIM_SEED = 20261227\nDOMAIN_ZREF = -4\nNEW_TOPO = substrate.tgx\n"
              "NEW_TOPO_MODE = 1\nNEW_TOPO_FACIES = 8\nEMAP_FILE = emap.tgx\nLAUNCH_IT = " +
                  std::to_string(first) + "\n" + firstSequenceExtra +
                  "\n[NEW_SEQ]\nCHNL_MAX_DEPTH = 2.5\nEMAP_FILE = emap.tgx\nLAUNCH_IT = " +
                  std::to_string(second) + "\n");
    return folder / "floodplain.txt";
  }
  // The block as the simulator would write it now.
  std::string block() {
    const fs::path path = _folder / "block.dat";
    EXPECT_TRUE(sim().saveDomain(path.string()));
    return readFile(path);
  }
  // The erodibility page and the Summary show the map emap.tgx loaded.
  static void expectErodibilityShown(MainFrame& frame) {
    ErodibilityParams shown;
    frame.getErodibilityPage()->getParams(shown);
    EXPECT_EQ(shown._mode, 1);
    EXPECT_EQ(shown._file, "emap.tgx");
    EXPECT_NE(frame.getSummaryLabels()[3]->GetLabel().Find("Loaded from emap.tgx"), wxNOT_FOUND)
        << frame.getSummaryLabels()[3]->GetLabel().utf8_string();
  }
  // The window batch run to its end.
  void runBatch(const fs::path& path) {
    launchBatch(path);
    ASSERT_TRUE(_frame->isWindowBatch());
    for (int i = 0; i < 1000 && _frame->isWindowBatch(); ++i) idle();
    ASSERT_FALSE(_frame->isWindowBatch());
    ASSERT_TRUE(_frame->isPaused());
  }
  // The batch chosen in the file dialog, then the error box it should give, if any.
  void launchBatch(const fs::path& path, const std::string& error = "") {
    dialogs().expect({DialogKind::File, "Choose batch File", "", answerWithFile(path.string())});
    if (!error.empty()) expectBox("Error!", error);
    command(ID_LAUNCH_BATCH_FILE);
    dialogs().verify();
  }
};

TEST_F(RunControlBatchFileTest, ABatchRunsAsTheProjectsOwnSequencesAndItsJournalHasItsHead) {
  MainFrame& frame = build();
  const fs::path batch = floodplainBatch();
  runBatch(batch);
  // The replacement of the topography is an iteration of its own, as on the Surface page.
  EXPECT_EQ(sim().getIteration(), 51);
  EXPECT_EQ(lengths(), (std::vector<int>{1, 30, 20}));
  EXPECT_EQ(status(1), "Iteration: 51");
  ASSERT_NE(frame.getNetwork(), nullptr);
  EXPECT_EQ(frame.getGraphicWindows().network(), frame.getNetwork());
  // The journal starts with the batch's head: its system, seed and domain.
  const std::string text = journal();
  const std::string head = text.substr(0, text.find("# Define a new sequence"));
  EXPECT_NE(head.find("20261227"), std::string::npos) << head;
  EXPECT_NE(head.find("121"), std::string::npos);
  // Its grids are the project's, named in the journal.
  EXPECT_EQ(readFile(prj() / "topography" / "substrate.tgx"),
            readFile(batch.parent_path() / "substrate.tgx"));
  EXPECT_EQ(readFile(prj() / "erodibility" / "emap.tgx"),
            readFile(batch.parent_path() / "emap.tgx"));
  EXPECT_EQ(count(text, "substrate.tgx"), 2) << "the head and the replacement's sequence";
  EXPECT_EQ(count(text, "emap.tgx"), 4) << "the head and every sequence";
  // The global exports are written at the end, beside the batch.
  EXPECT_TRUE(fs::exists(batch.parent_path() / "final_topography.tgx"));
  EXPECT_NE(frame.GetTitle().Find("(Modified)"), wxNOT_FOUND) << frame.GetTitle().utf8_string();
  DomainParams shown;
  frame.readDomainPage(shown);
  EXPECT_DOUBLE_EQ(shown._length, 1200.0) << "the batch's domain, not the small block";
  EXPECT_NE(frame.getSummaryLabels()[0]->GetLabel().Find("Size = 1200m * 1200m"), wxNOT_FOUND)
      << frame.getSummaryLabels()[0]->GetLabel().utf8_string();
  // The erodibility map the last sequence loaded, on its page and in the Summary; the
  // topography was replaced, and no replacement waits for the next launch.
  expectErodibilityShown(frame);
  EXPECT_NE(frame.getSummaryLabels()[1]->GetLabel().Find("Not used"), wxNOT_FOUND);
}

TEST_F(RunControlBatchFileTest, SavedReopenedAndReplayedTheBatchsProjectGivesTheSameBlock) {
  MainFrame& frame = build();
  runBatch(floodplainBatch("", 10, 10));
  ASSERT_EQ(sim().getIteration(), 21);
  // Launch Until from the menu's key, the target typed into the field and Enter pressed.
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "", typedWithKeys("30")});
  // Without a window manager the keys go to the window under the pointer.
  wxButton* launch = button(ID_LAUNCH_BUTTON);
  wxUIActionSimulator keys;
  keys.MouseMove(launch->GetScreenRect().GetPosition() + launch->GetSize() / 2);
  launch->SetFocus();
  ondal::test::pump(50);
  keys.Char('u', wxMOD_CONTROL);
  // The toolkit's own idle events run it.
  ASSERT_TRUE(pumpUntil([this] { return sim().getIteration() == 30 && _frame->isPaused(); }, 20000))
      << sim().getIteration();
  dialogs().verify();
  const std::string unsaved = block();

  command(ID_SAVE_PROJECT);
  EXPECT_TRUE(fs::exists(prj() / "iter_30" / "simulation.dat"));
  EXPECT_EQ(frame.GetTitle().Find("(Modified)"), wxNOT_FOUND);
  // The window closed, another one opens the project.
  wxTheApp->SetTopWindow(nullptr);
  _frame->Destroy();
  ondal::test::pump(20);
  _frame = new MainFrame(&sim(), "Ondal");
  wxTheApp->SetTopWindow(_frame);
  _frame->Show();
  _frame->openProject(wxString::FromUTF8(prj().string()));
  _project = _frame->getProject();
  ASSERT_NE(_project, nullptr);
  EXPECT_EQ(sim().getIteration(), 30);
  EXPECT_EQ(status(1), "Iteration: 30");
  EXPECT_EQ(block(), unsaved);
  expectErodibilityShown(*_frame);

  // Reset, then the journal replayed as a whole: the same block again.
  expectBox("Information!", "Its journal of 4 sequences is ready to be replayed");
  command(ID_RESET);
  dialogs().verify();
  ASSERT_EQ(sim().getIteration(), 0);
  command(ID_BATCH);
  for (int i = 0; i < 1000 && _project->isJournalMode(); ++i) idle();
  runToStop();
  EXPECT_FALSE(_project->isJournalMode());
  EXPECT_EQ(sim().getIteration(), 30);
  EXPECT_EQ(block(), unsaved);
}

TEST_F(RunControlBatchFileTest, WhatTheJournalCannotKeepIsSaidBeforeAnythingChanges) {
  MainFrame& frame = build();
  const auto before = projectFiles();
  const int nx = parameters()->getInt(ondal::key::DOMAIN_NX);
  // The test's small batch: a conditioning well, a snapshot saved, conditioning statistics.
  dialogs().expect({DialogKind::File, "Choose batch File", "",
                    answerWithFile(batchFolder(smallBatch()).string())});
  expectBox("Warning!",
            "Warning: This batch file cannot be run in the window: the project's journal has no "
            "place for\nWELL_FILE: conditioning wells\nSTATS_COND_FILE: conditioning "
            "statistics\nSNAP_SAVE_DIR: a snapshot saved (sequence 1)\nThe project is left as "
            "it was.");
  command(ID_LAUNCH_BATCH_FILE);
  dialogs().verify();
  EXPECT_EQ(projectFiles(), before);
  EXPECT_EQ(sim().getIteration(), 0);
  EXPECT_EQ(parameters()->getInt(ondal::key::DOMAIN_NX), nx);
  EXPECT_FALSE(frame.isWindowBatch());

  // A parameter the journal's blocks do not hold (the mass balance's coefficient while the
  // mass balance is off) would replay as its default; a seed the journal holds passes.
  const fs::path lost = floodplainBatch("MASS_BAL_COEF = 0.225\n");
  dialogs().expect({DialogKind::File, "Choose batch File", "", answerWithFile(lost.string())});
  expectBox("Warning!",
            "place for\nMASS_BAL_COEF = 0.225 (sequence 1)\nThe project is left as "
            "it was.");
  command(ID_LAUNCH_BATCH_FILE);
  dialogs().verify();
  EXPECT_EQ(projectFiles(), before);
  EXPECT_EQ(parameters()->getInt(ondal::key::DOMAIN_NX), nx);
  EXPECT_EQ(parameters()->getReal(ondal::key::MASS_BAL_COEF),
            parameters()->getDefaultReal(ondal::key::MASS_BAL_COEF));
}

TEST_F(RunControlBatchFileTest, ABatchThatFailsStopsWithItsCauseAndKeepsWhatItRan) {
  MainFrame& frame = build();
  // The receiver of the desktop program keeps the cause of the failure.
  sim().getTracer()->setMessageCallback(&onTracerMessage);
  const auto before = projectFiles();
  const std::string batch = smallBatch();
  const std::string sequence2 = "CHNL_WIDTH = 25\n";
  const std::string::size_type at = batch.find(sequence2);
  ASSERT_NE(at, std::string::npos);

  // A misspelt parameter refuses the batch before anything runs.
  std::string unknown = batch;
  unknown.replace(at, sequence2.size(), "CHNL_WIDHT = 25\n");
  launchBatch(batchFolder(unknown), "Error: Cannot load the batch file!");
  EXPECT_NE(frame.getMessageWindow()->getText().Find("Unknown parameter :CHNL_WIDHT"), wxNOT_FOUND);
  EXPECT_EQ(projectFiles(), before);
  EXPECT_EQ(sim().getIteration(), 0);

  launchBatch(batchFolder("[GLOBAL\nSTATS_IT = 10\n"),
              "Error: Cannot load the batch file!\nMissing [GLOBAL] section");
  EXPECT_NE(frame.getMessageWindow()->getText().Find("Missing [GLOBAL] section"), wxNOT_FOUND);
  EXPECT_EQ(projectFiles(), before);
  EXPECT_EQ(sim().getIteration(), 0);
  EXPECT_FALSE(_project->isJournalMode());

  // A topography that does not read is found before anything runs, with the reader's reason,
  // in a later sequence too.
  const fs::path path = floodplainBatch();
  writeFile(path, readFile(path) + "\n[NEW_SEQ]\nNEW_TOPO = floodplain.txt\nLAUNCH_IT = 5\n");
  launchBatch(path, "Error: Cannot load the batch file!\nCannot read topography from input file: ");
  EXPECT_FALSE(frame.isWindowBatch());
  EXPECT_EQ(projectFiles(), before);
  EXPECT_EQ(sim().getIteration(), 0);
}

TEST_F(RunControlBatchFileTest, PauseOrAResetEndsTheBatchWhereItStands) {
  MainFrame& frame = build();
  frame.setRefreshPeriod(10);
  const fs::path batch = floodplainBatch();
  for (bool pause : {true, false}) {
    SCOPED_TRACE(pause ? "pause" : "reset");
    launchBatch(batch);
    // The replacement, then ten iterations of the first sequence.
    idle();
    idle();
    ASSERT_TRUE(frame.isWindowBatch());
    ASSERT_EQ(sim().getIteration(), 11);
    if (pause) {
      command(ID_PAUSE);
    } else {
      expectBox("Confirm", "Do you really want to reset ?", wxID_YES);
      expectBox("Information!", "Its journal of 2 sequences is ready to be replayed");
      command(ID_RESET);
      dialogs().verify();
    }
    EXPECT_FALSE(frame.isWindowBatch());
    EXPECT_TRUE(frame.isPaused());
    for (int i = 0; i < 5; ++i) idle();
    EXPECT_EQ(sim().getIteration(), pause ? 11 : 0) << "no further sequence runs";
    EXPECT_FALSE(fs::exists(batch.parent_path() / "final_topography.tgx")) << "nor its exports";
    if (pause) {
      EXPECT_EQ(lengths(), (std::vector<int>{1, 10})) << "what it ran is journalled";
      frame.resetSimulation();
      _project->setSaved(true);
    }
  }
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
