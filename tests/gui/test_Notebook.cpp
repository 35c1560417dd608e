// The main window's parameter notebook: its tabs, the exchange between the pages and the
// parameters, the enabling of the window's controls, the system type, the title and the
// non-expert apply.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/DomainInput.h"
#include "gui/DomainParams.h"
#include "gui/MainFrame.h"
#include "gui/MiscInput.h"
#include "gui/NexusInput.h"
#include "gui/NumericControl.h"
#include "gui/Project.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterTable.h"

namespace {

using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;

// Passed as the text a scripted box must contain, so it needs to be only a part of the message
// shown. Both answers to the system type question are scripted with it.
const char* const kSystemQuestion = "You are about to change the system type.";

// Tests call build() first, since withProject() and the checks work on _frame. What is set in the
// parameters before build() is there while the window is constructed, what is set afterwards
// reaches the pages through refreshPages().
class NotebookTest : public journal_test::JournalTest {
 protected:
  // The application's top window pointer is cleared first so that it doesn't outlive the frame.
  // The frame is given up before the base class's teardown because it was built on a simulator
  // from _simulators. Destroy() rather than delete is the toolkit's way to dispose of a top-level
  // window, which may still have events pending.
  void TearDown() override {
    wxTheApp->SetTopWindow(nullptr);
    if (_frame != nullptr) _frame->Destroy();
    _frame = nullptr;
    JournalTest::TearDown();
  }
  iSimulator& sim() { return *_simulators.back(); }
  // Call it once per test: a second call would overwrite _frame, and TearDown would then destroy
  // only the newer window.
  MainFrame& build() {
    _frame = new MainFrame(&sim(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    return *_frame;
  }
  // The window must exist already. ASSERT_TRUE returns from this helper alone, so after a failed
  // create() the calling test goes on with the project the window had before.
  void withProject(const std::string& name = "demo") {
    auto project = std::make_unique<Project>(sim(), "Ondal", name, _folder.string());
    ASSERT_TRUE(project->create());
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The window
    // owns the project from then on.
    _project = project.get();
    _frame->setProject(std::move(project));
  }
  // Every keyword's value as the parameters hold it.
  std::vector<std::string> keywordValues() const {
    // One "keyword=value" string per table entry, in table order, so two snapshots can be compared
    // as vectors and a mismatch names its keyword.
    std::vector<std::string> values;
    for (const ondal::ParameterDefinition& definition : ondal::parameterTable()) {
      std::string value;
      switch (definition.kind) {
        case ondal::ParameterKind::String:
          value = parameters()->getString(definition.keyword);
          break;
        case ondal::ParameterKind::Bool:
          value = parameters()->getBool(definition.keyword) ? "1" : "0";
          break;
        case ondal::ParameterKind::Int:
          value = std::to_string(parameters()->getInt(definition.keyword));
          break;
        case ondal::ParameterKind::Real: {
          const double x = parameters()->getReal(definition.keyword);
          char text[64];
          // Hexadecimal floating point shows a double exactly, so a change in the last bit shows
          // up. std::to_string would round to six decimals: 0.00123456789 would become 0.001235
          // and hide a loss. The longest finite value takes 24 characters, well within the buffer.
          std::snprintf(text, sizeof text, "%a", x);
          value = text;
          break;
        }
      }
      values.push_back(std::string(definition.keyword) + "=" + value);
    }
    return values;
  }

  // Null until build() runs, which lets TearDown skip a test that made no window.
  MainFrame* _frame = nullptr;
  // The window's project, once withProject has handed it over.
  Project* _project = nullptr;
};

TEST_F(NotebookTest, TenTabsInOrderEndingOnTheSummary) {
  MainFrame& frame = build();
  wxNotebook* notebook = frame.getNotebook();
  ASSERT_NE(notebook, nullptr);
  EXPECT_EQ(notebook->GetId(), ID_NOTEBOOK);
  EXPECT_EQ(notebook->GetName(), "notebook");
  const std::vector<std::string> titles = {"Initialization", "Topography", "Wells", "Channel",
                                           "Avulsions", "Aggradation", "Grain Size", "Seed",
                                           "Miscellaneous", "Summary"};
  // Fatal on a mismatch, because the loop below uses the same index for the pages and the titles.
  ASSERT_EQ(notebook->GetPageCount(), titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(notebook->GetPageText(i).ToStdString(), titles[i]);
  }
  // Pages count from zero, so 9 is the tenth tab, "Summary".
  EXPECT_EQ(notebook->GetSelection(), 9);
  wxChoice* choice = frame.getSystemTypeChoice();
  EXPECT_EQ(choice->GetId(), ID_SYSTEM_TYPE);
  ASSERT_EQ(choice->GetCount(), 2U);
  EXPECT_EQ(choice->GetString(0), "Fluvial");
  EXPECT_EQ(choice->GetString(1), "Turbidite");
  EXPECT_EQ(frame.getRestoreDefaultsButton()->GetLabel(), "Restore Default Parameters");
  EXPECT_EQ(frame.getStateText()->GetLabel(), "Fluvial - Ready.");
}

TEST_F(NotebookTest, WithoutAProjectOnlyTheMiscellaneousOptionsReachTheParameters) {
  MainFrame& frame = build();
  // A new window starts with an untitled project, so having none must be asked for.
  frame.setProject(nullptr);
  // A marker value: if the collection read the domain page, the page's own number would replace
  // 1234.5.
  parameters()->setReal("DOMAIN_OX", 1234.5);
  MiscInput& misc = *frame.getMiscPage();
  for (wxCheckBox* box : {misc._migrationConditioning, misc._blockAvulsion,
                          misc._bankErodibilityCheck, misc._sinuosityPeriodCheck,
                          misc._scourFactorCheck, misc._frictionCheck}) {
    box->SetValue(false);
  }
  // A value unlike the -1 expected below, so that -1 can only have come from the collection.
  parameters()->setScourFactor(2.0);
  frame.collectParameters();
  EXPECT_EQ(parameters()->getReal("DOMAIN_OX"), 1234.5);
  EXPECT_EQ(parameters()->getCondMigrationFactor(), 2147483647);
  // The unchecked ratio passes -1, which the parameters' own rule turns into their default.
  EXPECT_EQ(parameters()->getCondSandRatio(), 0.5);
  EXPECT_EQ(parameters()->getBankErodibility(), 1e30);
  EXPECT_EQ(parameters()->getSinuosityInterval(), 0U);
  EXPECT_EQ(parameters()->getScourFactor(), -1.0);
  EXPECT_EQ(parameters()->getFrictionCoefficient(), -1.0);

  // The pages show the defaults, not the parameters; the Summary keeps what it showed of
  // the default project.
  frame.refreshPages();
  DomainParams shown;
  frame.readDomainPage(shown);
  EXPECT_EQ(shown._locationX, DomainParams()._locationX);
  const wxString summary = frame.getSummaryLabels().front()->GetLabel();
  // With a start position of 0, rfind can match only at the beginning, so this checks that the
  // label starts with "Domain:".
  EXPECT_EQ(summary.rfind("Domain:", 0), 0u);
  frame.updateSummaryPage();
  EXPECT_EQ(frame.getSummaryLabels().front()->GetLabel(), summary);
}

TEST_F(NotebookTest, ARefreshThenACollectionKeepsEveryKeywordBitForBit) {
  MainFrame& frame = build();
  withProject();
  // Three of these four values carry fifteen significant digits. A page that kept only its rounded
  // display text would hand back a different double, and the snapshots would differ.
  parameters()->setReal("DOMAIN_OX", 123456.789012345);
  parameters()->setReal("DOMAIN_OY", -98765.4321098765);
  parameters()->setReal("DOMAIN_SLOPE", 0.00123456789);
  parameters()->setReal("CHNL_MAX_DEPTH", 3.14159265358979);
  // The surface page's default import option stands for this value.
  parameters()->setInt("ZUL_TYPE", 1);
  const std::vector<std::string> before = keywordValues();
  // The refresh has to come first: collecting before it would write the pages' earlier contents
  // over the values just set.
  frame.refreshPages();
  frame.collectParameters();
  EXPECT_EQ(keywordValues(), before);
  frame.updateSummaryPage();
  EXPECT_NE(frame.getSummaryLabels().front()->GetLabel(), "Domain:");
}

TEST_F(NotebookTest, EnablingFollowsRunStateIterationJournalAndProject) {
  useSmallBlock();
  ASSERT_EQ(sim().init(false), QX_SIM_OK);
  MainFrame& frame = build();
  wxMenuBar* bar = frame.GetMenuBar();
  // The window with that id outside the notebook (page controls reuse small ids).
  const auto outside = [&frame](int id) -> wxWindow* {
    // The notebook is passed over at first, so a page control with the same id can't be mistaken
    // for the window's own. It is searched last, for ids found nowhere else.
    for (wxWindow* child : frame.GetChildren()) {
      if (child == frame.getNotebook()) continue;
      if (wxWindow* found = child->FindWindow(id)) return found;
    }
    return frame.getNotebook()->FindWindow(id);
  };
  withProject();
  // Journal mode is entered only by replaying a journal: here it is off throughout.
  for (int state = 0; state < 8; ++state) {
    const bool paused = (state & 1) != 0;
    const bool started = (state & 2) != 0;
    const bool project = (state & 4) != 0;
    const bool journal = false;
    SCOPED_TRACE("paused " + std::to_string(paused) + " started " + std::to_string(started) +
                 " project " + std::to_string(project));
    if (!project) {
      frame.setProject(nullptr);
    } else if (frame.getProject() == nullptr) {
      withProject("again");
    }
    // A non-zero iteration is what counts as started, 3 being an arbitrary one.
    sim().setIteration(started ? 3 : 0);
    ASSERT_EQ(sim().getIteration(), started ? 3 : 0);
    frame.setPaused(paused);
    frame.updateControlStates();

    struct Row {
      int id;
      bool enabled;
    };
    const bool withJournal = journal && project;
    // Expected menu states, derived from the flags of this pass. In state 3 (paused, started, no
    // project) the centerline export and the reset are enabled, while saving the project and
    // launching a journal file are not.
    const std::vector<Row> items = {
        {ID_EXPORT_WELL, true},          {ID_EXPORT_TOPOGRAPHY, true},
        {ID_EXPORT_CENTERLINE, paused && started},
        {ID_WELLS_VPC, paused && project}, {ID_SIMULATION_VPC, paused && started},
        {ID_CONDITIONING_STATISTICS, paused && started},
        {ID_SAVE_PROJECT, paused && project}, {ID_NAVIGATE_FORWARD, paused && project},
        {ID_NEW_GRAPHIC_WINDOW, true},   {ID_NAVIGATE_BACKWARD, paused && started},
        {ID_LAUNCH_JOURNAL_FILE, !started}, {ID_LAUNCH, paused}, {ID_REFRESH_LOOP, paused},
        {ID_BATCH, paused && withJournal}, {ID_JOURNAL_EXIT, paused && withJournal},
        {ID_PAUSE, !paused},             {ID_RESET, paused && started},
    };
    for (const Row& row : items) {
      EXPECT_EQ(bar->IsEnabled(row.id), row.enabled) << "item " << row.id;
    }
    const std::vector<Row> windows = {
        {ID_LAUNCH_BUTTON, paused},        {ID_BATCH_BUTTON, paused && withJournal},
        {ID_JOURNAL_EXIT_BUTTON, paused && withJournal}, {ID_PAUSE_BUTTON, !paused},
        {ID_RESET_BUTTON, paused && started}, {ID_RESTORE_DEFAULTS, paused},
        {ID_SYSTEM_TYPE, !started},
    };
    for (const Row& row : windows) {
      wxWindow* window = outside(row.id);
      ASSERT_NE(window, nullptr) << row.id;
      // IsThisEnabled() reads the window's own flag. IsEnabled() would also be false under a
      // disabled parent and so blur which window was switched off.
      EXPECT_EQ(window->IsThisEnabled(), row.enabled) << "window " << row.id;
    }
    EXPECT_EQ(frame.getDomainPage()->IsThisEnabled(), paused && !started);
    EXPECT_EQ(frame.getMiscPage()->IsThisEnabled(), paused);
    // The non-expert page's adapt-grid box is cleared and disabled once started.
    EXPECT_EQ(frame.getNexusPage()->getAdaptGridBox()->IsThisEnabled(), !started);
  }
}

TEST_F(NotebookTest, TheSystemTypeSwitchRestoresTheDefaultsOrPutsTheChoiceBack) {
  MainFrame& frame = build();
  // The refresh period and the domain origin get values other than their defaults, so a refused
  // switch can be seen to leave them and an accepted one to reset them.
  frame.setRefreshPeriod(7);
  parameters()->setReal("DOMAIN_OX", 55.0);
  wxChoice* choice = frame.getSystemTypeChoice();

  dialogs().expect({DialogKind::Message, "Confirm", kSystemQuestion, answerWith(wxID_NO)});
  // SetSelection() sends no event, so the user's choice is imitated by an event processed by hand.
  // That runs the handler at once, and the box is answered before the next line.
  choice->SetSelection(1);
  wxCommandEvent no(wxEVT_CHOICE, ID_SYSTEM_TYPE);
  no.SetEventObject(choice);
  choice->ProcessWindowEvent(no);
  EXPECT_EQ(choice->GetSelection(), 0);
  EXPECT_TRUE(parameters()->isFluvial());
  EXPECT_EQ(parameters()->getReal("DOMAIN_OX"), 55.0);
  EXPECT_EQ(frame.getRefreshPeriod(), 7U);

  sim().getTracer()->setLevel(4);
  dialogs().expect({DialogKind::Message, "Confirm", kSystemQuestion, answerWith(wxID_YES)});
  choice->SetSelection(1);
  wxCommandEvent yes(wxEVT_CHOICE, ID_SYSTEM_TYPE);
  yes.SetEventObject(choice);
  // Emptied just before the event, so a match below comes from this switch and not from building
  // the window.
  testing_support::clearCapturedMessages();
  choice->ProcessWindowEvent(yes);
  bool printed = false;
  for (const std::string& text : testing_support::capturedTexts()) {
    printed = printed || text.find("    Info      : Using Turbidite System") != std::string::npos;
  }
  EXPECT_TRUE(parameters()->isTurbidite());
  EXPECT_EQ(choice->GetSelection(), 1);
  // The accepted switch brings the defaults back: the origin goes from 55 to 0 and the refresh
  // period from 7 to 100.
  EXPECT_EQ(parameters()->getReal("DOMAIN_OX"), 0.0);
  EXPECT_EQ(parameters()->getReal("DOMAIN_DX"), 200.0);
  EXPECT_EQ(frame.getRefreshPeriod(), 100U);
  EXPECT_EQ(frame.getStateText()->GetLabel(), "Turbidite - Ready.");
  EXPECT_TRUE(printed);
}

TEST_F(NotebookTest, RestoringTheDefaultsKeepsTheDomainOnceStarted) {
  MainFrame& frame = build();
  parameters()->setReal("DOMAIN_OX", 55.0);
  parameters()->setReal("CHNL_MAX_DEPTH", 5.0);
  ASSERT_EQ(sim().init(false), QX_SIM_OK);
  // Any iteration above zero counts as started, which is what protects the domain: the origin
  // stays 55 while the channel depth returns from 5 to 3.
  sim().setIteration(4);
  dialogs().expect({DialogKind::Message, "Confirm", "restore all default parameters",
                    answerWith(wxID_YES)});
  wxCommandEvent click(wxEVT_BUTTON, ID_RESTORE_DEFAULTS);
  frame.getRestoreDefaultsButton()->ProcessWindowEvent(click);
  EXPECT_EQ(parameters()->getReal("DOMAIN_OX"), 55.0);
  EXPECT_EQ(parameters()->getReal("CHNL_MAX_DEPTH"), 3.0);

  // Back at iteration zero the same restore covers the domain too. No answer is scripted for this
  // direct call, so a message box here would fail the test.
  sim().setIteration(0);
  frame.restoreDefaultParameters(true);
  EXPECT_EQ(parameters()->getReal("DOMAIN_OX"), 0.0);
}

TEST_F(NotebookTest, TheTitleNamesTheVersionOnceAndTheProject) {
  MainFrame& frame = build();
  const std::string version = "Ondal(" + parameters()->getVersion() + ")  ";
  EXPECT_EQ(frame.GetTitle().ToStdString(), version + "[Project: Untitled Project ]");
  frame.setProject(nullptr);
  // Called twice on purpose: a title made by adding to the present one would repeat the version.
  frame.updateTitle();
  frame.updateTitle();
  EXPECT_EQ(frame.GetTitle().ToStdString(), version + "[No Project Defined]");
  withProject("demo");
  frame.getProject()->setSaved(false);
  frame.updateTitle();
  frame.updateTitle();
  EXPECT_EQ(frame.GetTitle().ToStdString(), version + "[Project: demo (Modified) ]");
}

TEST_F(NotebookTest, TheNonExpertApplyDerivesTheParametersOrReportsTheRange) {
  MainFrame& frame = build();
  // Without a project only the targets reach the parameters.
  frame.setProject(nullptr);
  NexusTargets targets;
  targets.maxDepth = 4.0;
  targets.sandBodyIndex = 200;
  targets.netToGross = 30.0;
  // Taken before the refused apply, to show that a range error leaves all keywords untouched and
  // not just the ones derived first.
  const std::vector<std::string> before = keywordValues();
  dialogs().expect({DialogKind::Message, "Error!", "Following parameters are out of range:",
                    answerWith(wxID_OK)});
  EXPECT_FALSE(frame.applyNonExpert(targets));
  EXPECT_EQ(keywordValues(), before);

  // Only the sand body index changes, from 200 to 80, so it alone caused the refusal.
  targets.sandBodyIndex = 80;
  ASSERT_TRUE(frame.applyNonExpert(targets));
  EXPECT_EQ(parameters()->getReal("CHNL_MAX_DEPTH"), 4.0);

  // In verbose mode the same out-of-range targets are accepted.
  sim().getTracer()->setLevel(5);
  // The refused value again, this time with no box scripted: acceptance has to be silent as well.
  targets.sandBodyIndex = 200;
  EXPECT_TRUE(frame.applyNonExpert(targets));
}

}  // namespace
