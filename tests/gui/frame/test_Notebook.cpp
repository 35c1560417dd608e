// The main window's parameter notebook: its tabs, the exchange between the pages and the
// parameters, the enabling of the window's controls, the system type, the title and the
// non-expert apply.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/AggradationInput.h"
#include "gui/pages/AvulsionInput.h"
#include "gui/pages/DomainInput.h"
#include "gui/pages/EquilibriumProfileInput.h"
#include "gui/pages/ErodibilityInput.h"
#include "gui/pages/GrainsizeInput.h"
#include "gui/pages/MassBalanceInput.h"
#include "gui/pages/MiscInput.h"
#include "gui/pages/NetworkInput.h"
#include "gui/pages/NexusInput.h"
#include "gui/pages/SedimentInput.h"
#include "gui/pages/SimuParamInput.h"
#include "gui/pages/SurfaceInput.h"
#include "gui/pages/WellsInput.h"
#include "gui/pages/ZCutInput.h"
#include "gui/project/DomainParams.h"
#include "gui/project/Project.h"
#include "gui/project/WellsParams.h"
#include "gui/widgets/AutoNumericControl.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/parameters/ParameterTable.h"

namespace {

namespace fs = std::filesystem;
using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;

const char* const kSystemQuestion = "You are about to change the system type.";

class NotebookTest : public journal_test::JournalTest {
 protected:
  // The application's top window is cleared before the window is destroyed, so it doesn't keep
  // pointing at a window that is going away. The base class comes after, since the window works on
  // a simulator held there.
  void TearDown() override {
    wxTheApp->SetTopWindow(nullptr);
    if (_frame != nullptr) _frame->Destroy();
    _frame = nullptr;
    JournalTest::TearDown();
  }
  iSimulator& sim() { return *_simulators.back(); }
  // Making the window the application's top window gives the toolkit a default parent for the
  // dialogs it opens. The test at the debug level calls this twice, and has to destroy the first
  // window itself.
  MainFrame& build() {
    _frame = new MainFrame(&sim(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    return *_frame;
  }
  void withProject(const std::string& name = "demo") {
    auto project = std::make_unique<Project>(sim(), "Ondal", name, _folder.string());
    ASSERT_TRUE(project->create());
    // The raw pointer is taken before the move, which empties the local one. The window owns the
    // project from then on, so _project must not be used after another project has been set.
    _project = project.get();
    _frame->setProject(std::move(project));
  }
  // Every keyword's value as the parameters hold it.
  std::vector<std::string> keywordValues() const {
    // The list follows the order of the parameter table, so two snapshots can be compared entry by
    // entry. Each entry includes its keyword, which lets a failure name the parameter that
    // changed.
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
          // "%a" writes the double in hexadecimal without rounding, so two texts differ whenever
          // the values differ, even in the last bit. A decimal format with few digits would hide
          // such a change.
          std::snprintf(text, sizeof text, "%a", x);
          value = text;
          break;
        }
      }
      values.push_back(std::string(definition.keyword) + "=" + value);
    }
    return values;
  }

  MainFrame* _frame = nullptr;
  // The window's project, once withProject has handed it over.
  Project* _project = nullptr;
};

TEST_F(NotebookTest, TenTabsInOrderOpeningOnTheFirst) {
  MainFrame& frame = build();
  wxNotebook* notebook = frame.getNotebook();
  ASSERT_NE(notebook, nullptr);
  EXPECT_EQ(notebook->GetId(), ID_NOTEBOOK);
  EXPECT_EQ(notebook->GetName(), "notebook");
  // The order is part of the check: the wells page is looked up as page 2 below, and a new tab
  // placed before it would move it.
  const std::vector<std::string> titles = {"Initialization", "Topography",  "Wells",      "Channel",
                                           "Avulsions",      "Aggradation", "Grain Size", "Seed",
                                           "Miscellaneous",  "Summary"};
  ASSERT_EQ(notebook->GetPageCount(), titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(notebook->GetPageText(i).ToStdString(), titles[i]);
  }
  EXPECT_EQ(notebook->GetSelection(), 0);
  // The tab's page is a container and the wells page is its child, so the parent is compared
  // rather than the page itself.
  EXPECT_EQ(frame.getWellsPage()->GetParent(), notebook->GetPage(2));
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
  // The window opens with a default project, so it has to be taken away to reach the state without
  // one.
  frame.setProject(nullptr);
  parameters()->setReal(ondal::key::DOMAIN_OX, 1234.5);
  MiscInput& misc = *frame.getMiscPage();
  // With all six options unchecked, the collection writes each one's "off" value. Those values are
  // what the checks below compare.
  for (wxCheckBox* box :
       {misc._migrationConditioning, misc._blockAvulsion, misc._bankErodibilityCheck,
        misc._sinuosityPeriodCheck, misc._scourFactorCheck, misc._frictionCheck}) {
    box->SetValue(false);
  }
  // A value other than -1 is set first, so that reading -1 afterwards shows that the collection
  // wrote it.
  parameters()->setScourFactor(2.0);
  frame.collectParameters();
  // 1234.5 was set directly in the parameters and not shown on the page. Had the domain page been
  // collected too, its own value would have replaced it.
  EXPECT_EQ(parameters()->getReal(ondal::key::DOMAIN_OX), 1234.5);
  // 2147483647 is the largest 32-bit int, the value that stands for the unchecked migration
  // option.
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
  // The domain page is compared with a default-constructed DomainParams, so the test follows the
  // defaults if they change.
  frame.readDomainPage(shown);
  EXPECT_EQ(shown._locationX, DomainParams()._locationX);
  const wxString summary = frame.getSummaryLabels().front()->GetLabel();
  EXPECT_EQ(summary.rfind("Domain:", 0), 0u);
  // Without a project the update must leave the labels alone, so the text read just before is
  // compared with the text after it.
  frame.updateSummaryPage();
  EXPECT_EQ(frame.getSummaryLabels().front()->GetLabel(), summary);
}

TEST_F(NotebookTest, ARefreshThenACollectionKeepsEveryKeywordBitForBit) {
  MainFrame& frame = build();
  withProject();
  // Every real keyword moved off its value by a part in ten million, so that each holds
  // more than six significant digits; the channel page shows the wavelength in whole metres.
  for (const ondal::ParameterDefinition& definition : ondal::parameterTable()) {
    // Strings, flags and integers keep their values, because they have no digits that a text field
    // could lose.
    if (definition.kind != ondal::ParameterKind::Real) continue;
    const double value = parameters()->getReal(definition.keyword);
    // The wavelength moves by 7 whole metres, since a fraction would be lost on a page that shows
    // whole metres. Building a std::string makes the comparison one of text and not of addresses.
    if (std::string(definition.keyword) == ondal::key::CHNL_WAVELENGTH) {
      parameters()->setReal(definition.keyword, value + 7.0);
      continue;
    }
    // A value of 10 becomes 10.0000012345679, which six digits would print as 10, so a page that
    // parsed its own text again would lose the change. Scaling can't move zero, so a zero becomes
    // 0.00123456789 instead.
    parameters()->setReal(definition.keyword,
                          value == 0.0 ? 1.23456789e-3 : value * (1.0 + 1.23456789e-7));
  }
  // Each upper-limit type too, the surface page's default option "exceed" among them.
  for (int upperLimit : {0, 1, 2, 3}) {
    SCOPED_TRACE("ZUL_TYPE " + std::to_string(upperLimit));
    parameters()->setInt(ondal::key::ZUL_TYPE, upperLimit);
    // The snapshot is taken after the upper-limit type is set, so that the type itself doesn't
    // count as a change.
    const std::vector<std::string> before = keywordValues();
    // The refresh takes the parameters to the pages and the collection brings them back. Nothing
    // is edited in between, so any difference comes from the trip itself.
    frame.refreshPages();
    frame.collectParameters();
    const std::vector<std::string> after = keywordValues();
    ASSERT_EQ(after.size(), before.size());
    // The changes are gathered first and reported together, so one failure lists every keyword
    // that was altered.
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
      if (after[i] != before[i]) changed.push_back(before[i] + " became " + after[i]);
    EXPECT_TRUE(changed.empty()) << testing::PrintToString(changed);
  }
  frame.updateSummaryPage();
  EXPECT_NE(frame.getSummaryLabels().front()->GetLabel(), "Domain:");
  // Label 2 of the Summary is the wells' text; the new project has none yet.
  EXPECT_EQ(frame.getSummaryLabels()[2]->GetLabel(), "Wells: \n      None");
}

TEST_F(NotebookTest, TheWellsPageShowsTheProjectsWellsAndHandsThemBack) {
  MainFrame& frame = build();
  withProject();
  const fs::path wells(_project->getWellsDir().ToStdString());
  // One sample well is read once and written under two names, so both files have the same facies
  // classes and the page can show a single type.
  const std::string well =
      journal_test::readFile(fs::path(ONDAL_TEST_DATA_DIR) / "wells" / "vertical_standard.onw");
  // The group is read, changed and given back, which keeps the fields this test doesn't touch.
  WellsParams group;
  _project->getParams(group);
  for (const char* name : {"w1.onw", "w2.onw"}) {
    journal_test::writeFile(wells / name, well);
    group.well_files.push_back(name);
  }
  // The count is a field of its own beside the list of files, so it has to be set to match the two
  // names.
  group.n_wells = 2;
  ASSERT_FALSE(_project->setParams(group, true));
  frame.refreshPages();
  WellsInput& page = *frame.getWellsPage();
  ASSERT_EQ(page.getWellList()->GetCount(), 2u);
  EXPECT_EQ(page.getClasses().getType(), QX_CLASSES_STANDARD);
  frame.updateSummaryPage();
  EXPECT_EQ(frame.getSummaryLabels()[2]->GetLabel(), "Wells: \n      Number of Wells : 2");

  // The first row is selected before the button is pressed, so w1.onw is removed and w2.onw
  // remains.
  page.getWellList()->SetSelection(0);
  wxCommandEvent remove(wxEVT_BUTTON, page.getDeleteButton()->GetId());
  remove.SetEventObject(page.getDeleteButton());
  // The handler runs inside this call, so the page's list is already shorter when it is collected
  // on the next line.
  page.getDeleteButton()->ProcessWindowEvent(remove);
  // The collection is what hands the page's wells back to the project, so the project is asked
  // after it.
  frame.collectParameters();
  EXPECT_EQ(_project->getNbWells(), 1);
  WellsParams back;
  _project->getParams(back);
  EXPECT_EQ(back.well_files, std::vector<wxString>{"w2.onw"});

  // The domain's flattening surface reaches the page, which then offers no analysis.
  EXPECT_TRUE(page.getAnalysisButton()->IsEnabled());
  frame.setFlatteningUsed(true);
  EXPECT_FALSE(page.getAnalysisButton()->IsEnabled());
  EXPECT_EQ(page.getFlatteningNote()->GetLabel(), "Flattening surface used");
  // The flag is cleared again to show that the button comes back and isn't disabled for good.
  frame.setFlatteningUsed(false);
  EXPECT_TRUE(page.getAnalysisButton()->IsEnabled());
}

TEST_F(NotebookTest, EnablingFollowsRunStateIterationJournalAndProject) {
  useSmallBlock();
  ASSERT_EQ(sim().init(false), QX_SIM_OK);
  MainFrame& frame = build();
  wxMenuBar* bar = frame.GetMenuBar();
  // The window with that id outside the notebook (page controls reuse small ids).
  const auto outside = [&frame](int id) -> wxWindow* {
    // Everything outside the notebook is searched first, and the notebook is the last resort. The
    // other order could return a page control that happens to have the same small id.
    for (wxWindow* child : frame.GetChildren()) {
      if (child == frame.getNotebook()) continue;
      if (wxWindow* found = child->FindWindow(id)) return found;
    }
    return frame.getNotebook()->FindWindow(id);
  };
  // A project, and a second one replaying a journal (its own initial block): journal mode.
  // Each is handed to the window for its run of states, in the order of the loop.
  auto plain = std::make_unique<Project>(sim(), "Ondal", "demo", _folder.string());
  // Both projects are created before the loop starts, because creating one works on the simulator
  // whose iteration the loop sets.
  ASSERT_TRUE(plain->create());
  auto replaying = std::make_unique<Project>(sim(), "Ondal", "replay", _folder.string());
  ASSERT_TRUE(replaying->create());
  // The steps depend on each other: the initial journal must be written before its name is given
  // as the input, and the input is then started. The project is in journal mode after that, as the
  // check below confirms.
  ASSERT_TRUE(replaying->writeInitialJournal());
  replaying->setInputJournalName(replaying->getJournalName());
  ASSERT_TRUE(replaying->startInputJournal());
  ASSERT_TRUE(replaying->isJournalMode());
  ASSERT_FALSE(plain->isJournalMode());

  // The four bits cover all 16 combinations. State 7, binary 0111, is paused and started with the
  // plain project; state 13, binary 1101, is paused at iteration 0 with the replaying project.
  for (int state = 0; state < 16; ++state) {
    const bool paused = (state & 1) != 0;
    const bool started = (state & 2) != 0;
    const bool project = (state & 4) != 0;
    // Journal mode is a project's: without one the bit changes nothing.
    const bool journal = project && (state & 8) != 0;
    SCOPED_TRACE("paused " + std::to_string(paused) + " started " + std::to_string(started) +
                 " project " + std::to_string(project) + " journal " +
                 std::to_string((state & 8) != 0));
    // States 0 to 3 and 8 to 11 have no project, 4 to 7 use the plain one and 12 to 15 the
    // replaying one. A move empties its pointer, so the later states of a group find it null and
    // keep the project the window already has. Each project is handed over once, so a loop in
    // another order would need a project that is gone.
    if (!project) {
      frame.setProject(nullptr);
    } else if (journal && replaying) {
      frame.setProject(std::move(replaying));
    } else if (!journal && plain) {
      frame.setProject(std::move(plain));
    }
    // These checks guard the table below: a project that wasn't handed over would otherwise show
    // up as many wrong controls.
    ASSERT_EQ(frame.getProject() != nullptr, project);
    if (project) {
      ASSERT_EQ(frame.getProject()->isJournalMode(), journal);
    }
    // The iteration is set directly, without running the simulator. Any number above 0 counts as
    // started; 3 is an example.
    sim().setIteration(started ? 3 : 0);
    ASSERT_EQ(sim().getIteration(), started ? 3 : 0);
    frame.setPaused(paused);
    // The pages' own refinements must run after the table: spoil what they set.
    wxCheckBox* quick = frame.getGrainsizePage()->getQuick();
    // The page's own rule is applied once to learn its result, which is then reversed. The box is
    // right at the end only if updateControlStates applies the rule again.
    frame.getGrainsizePage()->updateControls();
    const bool quickRule = quick->IsThisEnabled();
    quick->Enable(!quickRule);
    // The elevation field is enabled against the page's rule for the same reason. It has to be
    // disabled again by the end of the update.
    frame.getSurfacePage()->getElevationField()->Enable(true);
    frame.updateControlStates();

    struct Row {
      int id;
      bool enabled;
    };
    // Expected states are written as conditions on the four flags. In state 3, paused and started
    // without a project, Reset and the simulation's curves are enabled, while saving and the
    // wells' curves are not. The journal file's item depends on the iteration alone, so it stays
    // enabled during a run that is still at 0.
    const std::vector<Row> items = {
        {ID_EXPORT_WELL, true},
        {ID_EXPORT_TOPOGRAPHY, true},
        {ID_EXPORT_ERODIBILITY_MAP, true},
        {ID_EXPORT_EMAP_FROM_CENTERLINE, true},
        {ID_EXPORT_AGE_HORIZON, true},
        {ID_EXPORT_CENTERLINE, paused && started},
        {ID_EXPORT_DISCRETE_CENTERLINE, paused && started},
        {ID_WELLS_VPC, paused && project},
        {ID_WELLS_FACIES_HISTOGRAM, paused && project},
        {ID_WELLS_SAND_HISTOGRAM, paused && project},
        {ID_SIMULATION_VPC, paused && started},
        {ID_SIMULATION_PROPORTION_MATRIX, paused && started},
        {ID_SIMULATION_FACIES_HISTOGRAM, paused && started},
        {ID_SIMULATION_SAND_HISTOGRAM, paused && started},
        {ID_CONDITIONING_STATISTICS, paused && started},
        {ID_SAVE_PROJECT_AS, paused && project},
        {ID_SAVE_PROJECT, paused && project},
        // No snapshot after the sequence's start here: nothing to go forward to.
        {ID_NAVIGATE_FORWARD, false},
        {ID_NEW_GRAPHIC_WINDOW, true},
        {ID_NAVIGATE_BACKWARD, paused && started},
        {ID_LAUNCH_JOURNAL_FILE, !started},
        {ID_LAUNCH, paused},
        {ID_LAUNCH_UNTIL, paused},
        {ID_REFRESH_LOOP, paused},
        {ID_BATCH, paused && journal},
        {ID_ITER_SEQUENCE, paused && journal},
        {ID_SKIP_SEQUENCE, paused && journal},
        {ID_JOURNAL_EXIT, paused && journal},
        {ID_PAUSE, !paused},
        {ID_RESET, paused && started},
    };
    for (const Row& row : items) {
      // The item must exist before its state is asked for, since the menu bar can't give a
      // meaningful state for an unknown id.
      ASSERT_NE(bar->FindItem(row.id), nullptr) << "item " << row.id;
      EXPECT_EQ(bar->IsEnabled(row.id), row.enabled) << "item " << row.id;
    }
    // The buttons follow the same conditions as their menu items. Restoring the defaults needs a
    // pause but works after the start, whereas the system type is locked by the start alone.
    const std::vector<Row> windows = {
        {ID_LAUNCH_BUTTON, paused},
        {ID_LAUNCH_UNTIL_BUTTON, paused},
        {ID_REFRESH_LOOP_BUTTON, paused},
        {ID_BATCH_BUTTON, paused && journal},
        {ID_ITER_SEQUENCE_BUTTON, paused && journal},
        {ID_SKIP_SEQUENCE_BUTTON, paused && journal},
        {ID_JOURNAL_EXIT_BUTTON, paused && journal},
        {ID_PAUSE_BUTTON, !paused},
        {ID_RESET_BUTTON, paused && started},
        {ID_RESTORE_DEFAULTS, paused},
        {ID_SYSTEM_TYPE, !started},
    };
    for (const Row& row : windows) {
      wxWindow* window = outside(row.id);
      ASSERT_NE(window, nullptr) << row.id;
      // IsThisEnabled reads the window's own flag. IsEnabled would also be false under a disabled
      // parent, which would hide a wrong flag on the child.
      EXPECT_EQ(window->IsThisEnabled(), row.enabled) << "window " << row.id;
    }
    const std::vector<wxWindow*> panels = {
        frame.getNexusPage(),    frame.getSurfacePage(),     frame.getZCutPage(),
        frame.getWellsPage(),    frame.getErodibilityPage(), frame.getNetworkPage(),
        frame.getAvulsionPage(), frame.getEquilibriumPage(), frame.getAggradationPage(),
        frame.getSedimentPage(), frame.getGrainsizePage(),   frame.getMassBalancePage(),
        frame.getSeedPage(),     frame.getMiscPage()};
    // The pages can be edited at any pause, even after the start. The domain page is the exception
    // and is checked separately.
    for (wxWindow* panel : panels) EXPECT_EQ(panel->IsThisEnabled(), paused) << panel->GetName();
    // The domain is fixed once iterations exist, so a pause isn't enough to open it again.
    EXPECT_EQ(frame.getDomainPage()->IsThisEnabled(), paused && !started);

    // After the table: the non-expert page's adapt-grid box is cleared and disabled once
    // started, the wells page freezes its import, and the surface and grain size pages
    // apply their own rules.
    EXPECT_EQ(frame.getNexusPage()->getAdaptGridBox()->IsThisEnabled(), !started);
    // The expected value has no paused term because the button's own flag is read. During a run
    // the page around it is disabled, and the button's flag doesn't change with that.
    EXPECT_EQ(frame.getWellsPage()->getImportButton()->IsThisEnabled(), !started);
    EXPECT_FALSE(frame.getSurfacePage()->getElevationField()->IsThisEnabled());
    EXPECT_EQ(quick->IsThisEnabled(), quickRule);
  }
}

TEST_F(NotebookTest, TheExtrapolatedTopographyFollowsTheDebugLevelOnlyWhenPresent) {
  // Level 5 must be set before the window is built, because the item is added with the menus and
  // not by the later update.
  sim().getTracer()->setLevel(5);
  MainFrame& frame = build();
  wxMenuBar* bar = frame.GetMenuBar();
  ASSERT_NE(bar->FindItem(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY), nullptr);
  // The item is disabled by hand, so finding it enabled afterwards shows that the update did it.
  bar->Enable(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, false);
  frame.updateControlStates();
  EXPECT_TRUE(bar->IsEnabled(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY));
  // Below the debug level the item keeps whatever state it has.
  sim().getTracer()->setLevel(3);
  bar->Enable(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY, false);
  frame.updateControlStates();
  EXPECT_FALSE(bar->IsEnabled(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY));

  // A menu built below the debug level has no such item, and the enabling skips it.
  wxTheApp->SetTopWindow(nullptr);
  // This test needs a second window. The first is released here and _frame cleared, so that
  // TearDown destroys the second one alone.
  _frame->Destroy();
  _frame = nullptr;
  MainFrame& quiet = build();
  EXPECT_EQ(quiet.GetMenuBar()->FindItem(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY), nullptr);
  // Raising the level after the build doesn't bring the item in. The update has to cope with its
  // absence, since the level alone would call for it.
  sim().getTracer()->setLevel(5);
  quiet.updateControlStates();
  EXPECT_EQ(quiet.GetMenuBar()->FindItem(ID_EXPORT_EXTRAPOLATED_TOPOGRAPHY), nullptr);
}

TEST_F(NotebookTest, TheSystemTypeSwitchRestoresTheDefaultsOrPutsTheChoiceBack) {
  MainFrame& frame = build();
  // The period of 7 and the origin of 55 are markers. They survive a refusal and give way to the
  // defaults after a Yes.
  frame.setRefreshPeriod(7);
  parameters()->setReal(ondal::key::DOMAIN_OX, 55.0);
  wxChoice* choice = frame.getSystemTypeChoice();

  dialogs().expect({DialogKind::Message, "Confirm", kSystemQuestion, answerWith(wxID_NO)});
  // SetSelection sends no event, so the test makes one. The choice already shows Turbidite when
  // the handler asks, which is why a No has to put it back to 0.
  choice->SetSelection(1);
  wxCommandEvent no(wxEVT_CHOICE, ID_SYSTEM_TYPE);
  no.SetEventObject(choice);
  choice->ProcessWindowEvent(no);
  EXPECT_EQ(choice->GetSelection(), 0);
  EXPECT_TRUE(parameters()->isFluvial());
  EXPECT_EQ(parameters()->getReal(ondal::key::DOMAIN_OX), 55.0);
  EXPECT_EQ(frame.getRefreshPeriod(), 7U);

  // The level is set before the switch, because the Info line searched for below is printed during
  // it.
  sim().getTracer()->setLevel(4);
  dialogs().expect({DialogKind::Message, "Confirm", kSystemQuestion, answerWith(wxID_YES)});
  choice->SetSelection(1);
  wxCommandEvent yes(wxEVT_CHOICE, ID_SYSTEM_TYPE);
  yes.SetEventObject(choice);
  // The buffer is cleared just before the event, so a line found afterwards was printed by this
  // switch.
  testing_support::clearCapturedMessages();
  choice->ProcessWindowEvent(yes);
  bool printed = false;
  for (const std::string& text : testing_support::capturedTexts()) {
    printed = printed || text.find("    Info      : Using Turbidite System") != std::string::npos;
  }
  EXPECT_TRUE(parameters()->isTurbidite());
  EXPECT_EQ(choice->GetSelection(), 1);
  // The defaults are those of the new system: the origin goes from 55 to 0, the cell size is 200
  // and the refresh period returns to 100.
  EXPECT_EQ(parameters()->getReal(ondal::key::DOMAIN_OX), 0.0);
  EXPECT_EQ(parameters()->getReal(ondal::key::DOMAIN_DX), 200.0);
  EXPECT_EQ(frame.getRefreshPeriod(), 100U);
  EXPECT_EQ(frame.getStateText()->GetLabel(), "Turbidite - Ready.");
  EXPECT_TRUE(printed);
}

TEST_F(NotebookTest, RestoringTheDefaultsKeepsTheDomainOnceStarted) {
  MainFrame& frame = build();
  parameters()->setReal(ondal::key::DOMAIN_OX, 55.0);
  parameters()->setReal(ondal::key::CHNL_MAX_DEPTH, 5.0);
  // The simulator is built and given a nonzero iteration, which is what makes the window treat the
  // domain as fixed.
  ASSERT_EQ(sim().init(false), QX_SIM_OK);
  sim().setIteration(4);
  dialogs().expect(
      {DialogKind::Message, "Confirm", "restore all default parameters", answerWith(wxID_YES)});
  wxCommandEvent click(wxEVT_BUTTON, ID_RESTORE_DEFAULTS);
  frame.getRestoreDefaultsButton()->ProcessWindowEvent(click);
  // The two values were both moved off their defaults. The origin stays at 55 because it belongs
  // to the domain, while the depth goes from 5 back to 3.
  EXPECT_EQ(parameters()->getReal(ondal::key::DOMAIN_OX), 55.0);
  EXPECT_EQ(parameters()->getReal(ondal::key::CHNL_MAX_DEPTH), 3.0);

  sim().setIteration(0);
  // Back at iteration 0 the same restore includes the domain, so the origin returns to 0. No
  // dialog is expected for this direct call.
  frame.restoreDefaultParameters(true);
  EXPECT_EQ(parameters()->getReal(ondal::key::DOMAIN_OX), 0.0);
}

TEST_F(NotebookTest, TheTitleNamesTheVersionOnceAndTheProject) {
  MainFrame& frame = build();
  // The version comes from the parameters, so the test holds for any release. The two spaces at
  // the end separate it from the project's part.
  const std::string version = "Ondal(" + parameters()->getVersion() + ")  ";
  EXPECT_EQ(frame.GetTitle().ToStdString(), version + "[Project: Untitled Project ]");
  frame.setProject(nullptr);
  // The title is updated twice on purpose. If it were added to the previous title instead of being
  // built anew, the version would appear twice and the comparison would fail.
  frame.updateTitle();
  frame.updateTitle();
  EXPECT_EQ(frame.GetTitle().ToStdString(), version + "[No Project Defined]");
  withProject("demo");
  // The project is marked as unsaved by hand, which is what adds "(Modified)" to its name.
  frame.getProject()->setSaved(false);
  frame.updateTitle();
  frame.updateTitle();
  EXPECT_EQ(frame.GetTitle().ToStdString(), version + "[Project: demo (Modified) ]");
}

TEST_F(NotebookTest, TheNonExpertApplyDerivesTheParametersOrReportsTheRange) {
  MainFrame& frame = build();
  withProject();
  frame.refreshPages();
  NexusTargets targets;
  targets.maxDepth = 4.0;
  // 200 is out of range and 80, used further down, is accepted. The depth and the net to gross
  // stay the same, so the index alone decides between the two outcomes.
  targets.sandBodyIndex = 200;
  targets.netToGross = 30.0;
  // The snapshot covers every keyword, so the comparison after the refusal shows that no parameter
  // was changed, not even in part.
  const std::vector<std::string> before = keywordValues();
  dialogs().expect({DialogKind::Message, "Error!",
                    "Following parameters are out of range:", answerWith(wxID_OK)});
  EXPECT_FALSE(frame.applyNonExpert(targets));
  EXPECT_EQ(keywordValues(), before);

  targets.sandBodyIndex = 80;
  ASSERT_TRUE(frame.applyNonExpert(targets));
  EXPECT_EQ(parameters()->getReal(ondal::key::CHNL_MAX_DEPTH), 4.0);
  // The pages show the derived parameters.
  EXPECT_EQ(frame.getNetworkPage()->getMaxDepth()->parseRealText(), 4.0);
  EXPECT_EQ(frame.getNetworkPage()->getWidth()->getValue(),
            parameters()->getReal(ondal::key::CHNL_WIDTH));
  DomainParams shown;
  frame.readDomainPage(shown);
  EXPECT_EQ(shown._dx, parameters()->getReal(ondal::key::DOMAIN_DX));

  // In verbose mode the same out-of-range targets are accepted.
  sim().getTracer()->setLevel(5);
  targets.sandBodyIndex = 200;
  EXPECT_TRUE(frame.applyNonExpert(targets));
}

}  // namespace
