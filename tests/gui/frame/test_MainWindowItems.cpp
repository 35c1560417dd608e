// What a new user of the main window met and what it does now, one row per finding: the
// range warning, Reset, New Project, Exit, the batch file, a missing recent project, a
// wrong tectonic file, a domain with no rows, a large domain, the status line and the
// counters after reopening a project.
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/frame/MessageWindow.h"
#include "gui/pages/DomainInput.h"
#include "gui/pages/PageFiles.h"
#include "gui/pages/SurfaceInput.h"
#include "gui/project/DomainParams.h"
#include "gui/project/Project.h"
#include "gui/widgets/NumberInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/UserSettings.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

namespace fs = std::filesystem;
using journal_test::writeFile;
using ondal::test::answerInside;
using ondal::test::answerWith;
using ondal::test::answerWithFile;
using ondal::test::answerWithFolder;
using ondal::test::answerWithText;
using ondal::test::DialogKind;
using ondal::test::dialogs;

class MainWindowItemsTest : public journal_test::JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    // Empty per-user folders of the test's own.
    _userFolders.use(_folder);
  }
  // The application lets go of the window before it is destroyed, and the pump lets the deletion
  // happen while the simulators still exist. The per-user folders are put back last, after
  // everything that may use them.
  void TearDown() override {
    wxTheApp->SetTopWindow(nullptr);
    if (_frame != nullptr) _frame->Destroy();
    _frame = nullptr;
    ondal::test::pump(20);
    JournalTest::TearDown();
    _userFolders.restore();
  }
  // The last simulator is looked up at each call, so don't keep the reference across
  // useFreshSimulator.
  iSimulator& sim() { return *_simulators.back(); }

  // The main window on a project of its own over a small block.
  MainFrame& build() {
    // The order matters. The project is created before the window takes ownership of it, and the
    // pages are refreshed after the small block is set. Launching reads the pages back into the
    // parameters, so pages left with older values would overwrite the block.
    _frame = new MainFrame(&sim(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    auto project =
        std::make_unique<Project>(sim(), "Ondal", "demo", (_folder / "projects").string());
    // An ASSERT needs a function that returns void, so a failed creation is noted here and the
    // build continues.
    EXPECT_TRUE(project->create());
    _frame->setProject(std::move(project));
    useSmallBlock();
    _frame->refreshPages();
    _frame->Show();
    return *_frame;
  }
  Project& project() { return *_frame->getProject(); }
  // The event goes straight to the window and is handled before this returns. Dialogs must
  // therefore be expected beforehand, and the menu item's enabled state isn't consulted.
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(_frame);
    _frame->ProcessWindowEvent(event);
  }
  // A run advances on idle events, so each call stands for one step of the loop. The result tells
  // whether the window asked for another idle event.
  bool idle() {
    wxIdleEvent event;
    _frame->ProcessWindowEvent(event);
    return event.MoreRequested();
  }
  void runToStop() {
    // The limit of 5000 steps turns a run that never pauses into a failure instead of an endless
    // test.
    for (int i = 0; i < 5000 && !_frame->isPaused(); ++i) idle();
    ASSERT_TRUE(_frame->isPaused());
  }
  // Launch Until n iterations ahead, run to its end; the dialogs expected after the
  // target's.
  void runFor(int n, std::vector<ondal::test::ExpectedDialog> then = {}) {
    // The dialog takes an absolute iteration, not a count: at iteration 3, runFor(2) enters 5. The
    // text is captured by value in the answer.
    const wxString target = std::to_string(sim().getIteration() + n);
    // Every answer is queued before the command, because the dialogs open inside the command's
    // handler. They are listed in the order in which they appear.
    dialogs().expect(
        {DialogKind::Other, "Number Input Dialog", "", answerInside([target](wxDialog& dialog) {
           dynamic_cast<NumberInputDialog&>(dialog).getControl()->ChangeValue(target);
           dialog.EndModal(wxID_OK);
         })});
    for (ondal::test::ExpectedDialog& dialog : then) dialogs().expect(std::move(dialog));
    command(ID_LAUNCH_UNTIL);
    runToStop();
  }
  // The text need only be a part of the message: the two resets below expect different pieces of
  // the same box.
  void expectBox(const char* title, const std::string& text, int answer = wxID_OK) {
    dialogs().expect({DialogKind::Message, title, wxString::FromUTF8(text), answerWith(answer)});
  }
  std::string status(std::size_t i) const {
    return _frame->getStatusTexts()[i]->GetLabel().utf8_string();
  }

  MainFrame* _frame = nullptr;
  journal_test::PerUserFolders _userFolders;
};

TEST_F(MainWindowItemsTest, EachFindingIsMended) {
  const fs::path projects = _folder / "projects";
  // The simulator is at rest when a question comes before the block is built.
  const auto notBuiltYet = [this](int answer) -> ondal::test::DialogAnswer {
    // The answer runs while the question is open, which is the moment to see that no block exists
    // yet. The returned function keeps its own copy of the answer.
    return [this, answer](wxDialog&) {
      EXPECT_FALSE(sim().isReady(false)) << "the block was built before the question";
      return answer;
    };
  };
  struct Row {
    const char* finding;
    std::function<void()> check;
  };
  const Row rows[] = {
      {"the range warning names the page's extent and is asked once",
       [&] {
         // The sample's domain: 100 x 80 nodes 10 m apart, 990 m x 790 m on the page.
         parameters()->setInt(ondal::key::DOMAIN_NX, 100);
         // The extent counts gaps, not nodes: (80 - 1) * 10 = 790 m, which is the figure quoted by
         // the warning.
         parameters()->setInt(ondal::key::DOMAIN_NY, 80);
         parameters()->setReal(ondal::key::DOMAIN_DX, 10.0);
         parameters()->setReal(ondal::key::DOMAIN_DY, 10.0);
         parameters()->setReal(ondal::key::CHNL_WIDTH, 30.0);
         parameters()->setReal(ondal::key::CHNL_WAVELENGTH, 375.0);
         parameters()->setReal(ondal::key::CHNL_MAX_DEPTH, 3.0);
         // The new values must reach the pages before the launch, which takes its parameters from
         // them.
         _frame->refreshPages();
         runFor(3, {{DialogKind::Message, "Warning!",
                     "- The domain width (790m) is too narrow for the given channel width",
                     notBuiltYet(wxID_YES)}});
         dialogs().verify();
         // The next launch asks nothing more.
         runFor(2);
         // Three iterations and then two more. No box is queued for the second launch, so this
         // also shows that the warning isn't repeated.
         EXPECT_EQ(sim().getIteration(), 5);
       }},
      {"Reset goes back to iteration 0 and says the journal is offered",
       [&] {
         runFor(3);
         expectBox("Confirm", "Do you really want to reset ?", wxID_YES);
         expectBox("Information!",
                   "The simulation is back at iteration 0.\nIts journal of 1 sequence ");
         command(ID_RESET);
         dialogs().verify();
         EXPECT_EQ(sim().getIteration(), 0);
         // Reset leaves the project in journal mode, so the run just undone can be replayed.
         EXPECT_TRUE(project().isJournalMode());
       }},
      {"New Project starts at iteration 0; Exit asks for its unsaved run; Reset works in it",
       [&] {
         runFor(3);
         expectBox("Confirm", "Confirm creating a new Project ?", wxID_YES);
         dialogs().expect({DialogKind::Other, "Input Text", "", answerWithText("fresh")});
         dialogs().expect({DialogKind::Directory, "Folder for the new project", "",
                           answerWithFolder(projects.string())});
         command(ID_NEW_PROJECT);
         dialogs().verify();
         EXPECT_EQ(project().getName(), "fresh");
         EXPECT_EQ(sim().getIteration(), 0);
         EXPECT_EQ(status(1), "Iteration: 0");
         runFor(4);
         // The four new iterations are unsaved, so Exit must ask; after No the window has to
         // remain open.
         expectBox("Confirm", "Do you really want to quit ?", wxID_NO);
         command(wxID_EXIT);
         dialogs().verify();
         EXPECT_TRUE(_frame->IsShown());
         expectBox("Confirm", "Do you really want to reset ?", wxID_YES);
         // The count is again 1: the run made in the earlier project doesn't add to the new
         // project's journal.
         expectBox("Information!", "Its journal of 1 sequence ");
         command(ID_RESET);
         dialogs().verify();
         EXPECT_EQ(sim().getIteration(), 0);
       }},
      {"a missing recent project gives one box and the default project",
       [&] {
         const std::string gone = (projects / "gone.prj").string();
         // The file is never created. The entry goes directly into the registry, and the menu is
         // refreshed so that its first recent item leads to it.
         ASSERT_TRUE(writeRegistryString("ondal", "LAST_PROJECT_0", gone));
         _frame->refreshRecentMenu();
         expectBox("Warning!", "Warning: " + gone + " is not a valid project path!");
         command(ID_RECENT_PROJECT_FIRST);
         dialogs().verify();
         ASSERT_NE(_frame->getProject(), nullptr);
         EXPECT_TRUE(project().isDefault());
         // Opening the missing project also removes its entry, so the value reads back as empty.
         EXPECT_EQ(readRegistryString("ondal", "LAST_PROJECT_0"), "");
       }},
      {"a wrong tectonic file gives the one box that says why",
       [&] {
         const fs::path wrong = _folder / "tecto.txt";
         writeFile(wrong, "not a grid\n");
         dialogs().expect(
             {DialogKind::File, "Loading Tectonic File", "", answerWithFile(wrong.string())});
         expectBox("Warning!", "Error: Unknown tecto file format: " + wrong.string());
         wxString name;
         EXPECT_EQ(
             ondal::choosePageFile(*_frame->getSurfacePage(), &project(), "Loading Tectonic File",
                                   ondal::PageImport::Tectonic, name),
             ondal::PageFileChoice::Failed);
         dialogs().verify();
       }},
      {"NY = 0 keeps the entry mode and is reported once, by its range",
       [&] {
         DomainInput& page = *_frame->getDomainPage();
         // The page is switched to node counts before 0 is typed, so that the value is entered in
         // the mode the row checks. Zero nodes would otherwise give (0 - 1) gaps and a negative
         // extent.
         page.getNodesButton()->SetValue(true);
         page.updateControls(false);
         page.getNyField()->SetValue("0");
         DomainParams shown;
         page.getParams(shown);
         EXPECT_DOUBLE_EQ(shown._width, 0.0) << "no negative extent";
         // Earlier messages are dropped, so the search below sees what the launch and the refresh
         // print.
         testing_support::clearCapturedMessages();
         expectBox("Error!", "- DOMAIN_NY (1) must be >= 20");
         command(ID_LAUNCH);
         dialogs().verify();
         _frame->refreshPages();
         page.getParams(shown);
         EXPECT_FALSE(shown._sizeMode) << "still in node counts";
         for (const std::string& text : testing_support::capturedTexts())
           EXPECT_EQ(text.find("must be positive"), std::string::npos) << text;
         EXPECT_EQ(sim().getIteration(), 0);
       }},
      {"a large domain is questioned before it is built, then runs one iteration per step",
       [&] {
         // 1001 * 1000 = 1,001,000 nodes, just over the limit of 1,000,000 named in the question.
         parameters()->setInt(ondal::key::DOMAIN_NX, 1001);
         parameters()->setInt(ondal::key::DOMAIN_NY, 1000);
         _frame->refreshPages();
         dialogs().expect({DialogKind::Message, "Warning!", "should be less than 1000000 nodes",
                           notBuiltYet(wxID_YES)});
         command(ID_LAUNCH);
         dialogs().verify();
         // The launch starts the run without making an iteration; the first comes with the idle
         // event below.
         ASSERT_FALSE(_frame->isPaused());
         idle();
         EXPECT_EQ(sim().getIteration(), 1) << "the first step measures";
         EXPECT_EQ(status(1), "Iteration: 1");
         command(ID_PAUSE);
         EXPECT_TRUE(_frame->isPaused());
       }},
      {"the status line widens for a long value instead of cutting it",
       [&] {
         parameters()->setReal(ondal::key::DOMAIN_ZREF, 123456.0);
         _frame->refreshPages();
         runFor(1);
         // The search stops after four digits, so the check doesn't depend on how the rest of the
         // height is printed.
         EXPECT_NE(status(5).find("Mean Topo: 1234"), std::string::npos) << status(5);
         for (wxStaticText* text : _frame->getStatusTexts())
           EXPECT_GE(text->GetSize().x, text->GetBestSize().x) << text->GetLabel().utf8_string();
       }},
      {"the counters go on after the project is saved and opened again",
       [&] {
         // At most 40 runs of 50 iterations, 2000 in all, ending at the first cutoff. The
         // assertion that follows is needed because a count of zero would prove nothing after
         // reopening.
         for (int i = 0; i < 40 && sim().getNbCutoffs() == 0; ++i) runFor(50);
         ASSERT_GT(sim().getNbCutoffs(), 0);
         const std::string cutoffs = status(4);
         command(ID_SAVE_PROJECT);
         // The path is copied first, because opening a project replaces the one that project()
         // refers to.
         const std::string folder = project().getDirectory().utf8_string();
         _frame->openProject(folder);
         EXPECT_EQ(project().getDirectory().utf8_string(), folder);
         EXPECT_EQ(status(4), cutoffs);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.finding);
    // The previous row's window goes before its folder and simulator are replaced. The first row
    // has no window yet.
    if (_frame != nullptr) {
      wxTheApp->SetTopWindow(nullptr);
      _frame->Destroy();
      _frame = nullptr;
      ondal::test::pump(20);
    }
    fs::remove_all(projects);
    fs::create_directories(projects);
    // The recent entry is outside the projects folder, so it must be removed separately or it
    // would carry over to the next row.
    deleteRegistryValue("ondal", "LAST_PROJECT_0");
    useFreshSimulator();
    build();
    // An ASSERT inside a row returns from that row's function alone, so the remaining rows still
    // run.
    row.check();
    // Verifying reports answers that were never used, and the reset then clears them so that they
    // can't answer a dialog of the next row.
    dialogs().verify();
    dialogs().reset();
  }
}

}  // namespace
