// The main window as built: its menus, buttons, status panel, message window, accessors
// and progress reports.
#include <wx/button.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiHarness.h"
#include "gui/frame/ImagePanel.h"
#include "gui/frame/MainFrame.h"
#include "gui/frame/MessageWindow.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/parameters/ParameterKeys.h"
#include "kernel/simulator/Simulator.h"

namespace {

using ondal::test::GuiTest;
using ondal::test::pumpUntil;

// Both marks are negative, so they can't be mistaken for an item's id: the ids in the table start
// at 0. expectMenu looks for them before it compares ids.
constexpr int kSeparator = -100;
constexpr int kSubmenu = -101;

struct MenuRow {
  int id;
  const char* label;
};

struct MenuTable {
  const char* title;
  std::vector<MenuRow> rows;
};

// The list is built at the first call and then shared by the tests through a const reference, so a
// test that needs a variant must copy a menu first. The order counts: menus and rows are matched
// by position, and other tests reach the Export menu as index 1.
const std::vector<MenuTable>& menusAsBuilt() {
  static const std::vector<MenuTable> menus = {
      {"&File",
       {{28, "New Project...\tCtrl-n"},
        {29, "Open Project...\tCtrl-o"},
        {kSubmenu, "Open Recent Project"},
        {31, "Save Project As...\tCtrl-a"},
        {32, "&Save Project\tCtrl-s"},
        {33, "Project Navigate &Backward\tCtrl-b"},
        {34, "Project Navigate &Forward\tCtrl-f"},
        {kSeparator, ""},
        {55, "Launch journal file"},
        {15, "Batch"},
        {19, "Iteration Sequence"},
        {21, "Skip Sequence"},
        {23, "Journal Exit"},
        {kSeparator, ""},
        {56, "Launch batch file"},
        {kSeparator, ""},
        {24, "&New graphic window\tCtrl-g"},
        {7, "&Launch\tCtrl-l"},
        {9, "&Launch Until\tCtrl-u"},
        {11, "&Refreshment Loop\tCtrl-1"},
        {13, "&Pause\tCtrl-p"},
        {26, "&Reset\tCtrl-r"},
        {57, "Messages Window"},
        {kSeparator, ""},
        {5006, "Exit"}}},
      {"&Export",
       {{50, "Export Well"},
        {35, "Export Topography"},
        {36, "Export Erodibility Map"},
        {37, "Export Centerline"},
        {38, "Export Discrete Centerline"},
        {41, "Export 3D Simulation Block"},
        {40, "Export Erodibility Map built from CenterLine"},
        {39, "Export Age Horizon"}}},
      {"&Edit",
       {{42, "Change colors"},
        {43, "Restore colors"},
        {44, "Load facies colors"},
        {45, "Save facies colors"},
        {kSeparator, ""},
        {5, "Refreshment period"}}},
      {"&Compute",
       {{46, "Simulation Vertical Proportion Curve"},
        {47, "Simulation Proportion Matrix"},
        {48, "Simulation Facies-Crossing Histogram"},
        {49, "Simulation Sand-Crossing Cumulative Histogram"},
        {kSeparator, ""},
        {51, "Wells Vertical Proportion Curve"},
        {52, "Wells Facies-Crossing Histogram"},
        {53, "Wells Sand-Crossing Cumulative Histogram"},
        {54, "Conditioning Statistics"}}},
      {"&Help",
       {{0, "Users Guide\tCtrl-h"},
        {1, "End User License Agreement"},
        {2, "How to Cite?"},
        {3, "About Software"}}},
  };
  return menus;
}

// The label and accelerator of a row, as the toolkit reads them back.
std::string labelText(const char* label) {
  // GetLabelText drops the mnemonic marks and whatever follows the tab, so "&Save Project\tCtrl-s"
  // gives "Save Project".
  return wxMenuItem::GetLabelText(label).ToStdString();
}

// Create returns a new entry that the caller owns, or null when the label holds no accelerator,
// which gives an empty string here. Expected and actual labels both pass through the same parser,
// so a difference in spelling such as Ctrl-n against Ctrl+N doesn't count.
std::string acceleratorOf(const wxString& label) {
  std::unique_ptr<wxAcceleratorEntry> entry(wxAcceleratorEntry::Create(label));
  return entry ? entry->ToRawString().ToStdString() : std::string();
}

// Each test has its own simulator, made in SetUp, but the window waits for build(). A test can
// therefore change the simulator first, as the verbose test does with the tracer's level.
class MainFrameTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _simulator = createSimulator();
    ASSERT_NE(_simulator, nullptr);
  }
  // The window was given a raw pointer to the simulator, so the simulator goes last. Destroy on a
  // top-level window may put off the deletion, which is a further reason to keep the simulator
  // until the base class has finished.
  void TearDown() override {
    if (_frame != nullptr) _frame->Destroy();
    _frame = nullptr;
    GuiTest::TearDown();
    _simulator.reset();
  }
  // The window is released through Destroy in TearDown, not by delete. Call this once per test: a
  // second call would overwrite the pointer and leave the first window behind.
  MainFrame& build() {
    _frame = new MainFrame(_simulator.get(), "Ondal");
    return *_frame;
  }

  std::unique_ptr<iSimulator> _simulator;
  MainFrame* _frame = nullptr;
};

// An ASSERT in this helper returns from the helper alone, so after a wrong item count the calling
// test goes on to its next menu.
void expectMenu(wxMenu* menu, const MenuTable& table) {
  const wxMenuItemList& items = menu->GetMenuItems();
  // The sizes must agree before the loop, because table.rows is indexed once for each item of the
  // real menu.
  ASSERT_EQ(items.size(), table.rows.size()) << table.title;
  std::size_t i = 0;
  for (const wxMenuItem* item : items) {
    // The index moves on before the trace is built, so the row numbers in a failure message count
    // from 1.
    const MenuRow& row = table.rows[i++];
    SCOPED_TRACE(std::string(table.title) + " row " + std::to_string(i) + " " + row.label);
    // A separator has no id, label or accelerator of its own to compare, so the rest of the loop
    // is skipped for it.
    if (row.id == kSeparator) {
      EXPECT_TRUE(item->IsSeparator());
      continue;
    }
    // The submenu row carries a mark instead of an id, so its kind is checked here; its label is
    // still compared below.
    if (row.id == kSubmenu) {
      EXPECT_TRUE(item->IsSubMenu());
    } else {
      EXPECT_EQ(item->GetId(), row.id);
    }
    EXPECT_EQ(item->GetItemLabelText().ToStdString(), labelText(row.label));
    EXPECT_EQ(acceleratorOf(item->GetItemLabel()), acceleratorOf(row.label));
    // Without this check, an accelerator that the toolkit can't parse would yield two empty
    // strings and pass the comparison above.
    if (std::string(row.label).find('\t') != std::string::npos) {
      EXPECT_FALSE(acceleratorOf(row.label).empty());
    }
    // Item 57, the message window's, is the one check item. That is why the menu test can ask the
    // bar whether 57 is checked.
    EXPECT_EQ(item->IsCheckable(), row.id == 57);
  }
}

TEST_F(MainFrameTest, TheFiveMenusHoldTheirItemsInOrder) {
  MainFrame& frame = build();
  wxMenuBar* bar = frame.GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const auto& menus = menusAsBuilt();
  ASSERT_EQ(bar->GetMenuCount(), menus.size());
  for (std::size_t m = 0; m < menus.size(); ++m) {
    // GetMenuLabel keeps the mnemonic mark, so the title is compared as written, "&File" and not
    // "File".
    EXPECT_EQ(bar->GetMenuLabel(m).ToStdString(), menus[m].title);
    expectMenu(bar->GetMenu(m), menus[m]);
  }
  EXPECT_FALSE(bar->IsChecked(57)) << "the message window starts hidden";
  EXPECT_FALSE(frame.getMessageWindow()->IsShown());
  EXPECT_FALSE(frame.IsShown()) << "the start-up shows the window";
}

TEST_F(MainFrameTest, VerboseModeAddsTheExtrapolatedTopographyExport) {
  // The level must be raised before build(), since the extra item is added while the menus are
  // being made.
  _simulator->getTracer()->setLevel(6);
  MainFrame& frame = build();
  // This is a copy, so the two added rows don't reach the shared table. The eight rows of Export
  // become ten.
  MenuTable exports = menusAsBuilt()[1];
  exports.rows.push_back({kSeparator, ""});
  exports.rows.push_back({60, "Export Extrapolated Topography"});
  expectMenu(frame.GetMenuBar()->GetMenu(1), exports);
}

TEST_F(MainFrameTest, TheRecentProjectsSubmenuKeepsFiveEntriesFrom5051) {
  MainFrame& frame = build();
  // Position 2 is the third row of the File menu, the one marked as a submenu in the table.
  wxMenuItem* recent = frame.GetMenuBar()->GetMenu(0)->FindItemByPosition(2);
  ASSERT_TRUE(recent->IsSubMenu());
  EXPECT_EQ(recent->GetSubMenu()->GetMenuItemCount(), 0u) << "empty until a project is opened";
  wxFileHistory* history = frame.getFileHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->GetBaseId(), 5051);
  // Seven paths go into a history that holds five. The newest comes first and the oldest drop out,
  // so project_0 and project_1 are gone and the remaining entries use ids 5051 to 5055.
  for (int i = 0; i < 7; ++i) history->AddFileToHistory(wxString::Format("/tmp/project_%d", i));
  const wxMenuItemList& items = recent->GetSubMenu()->GetMenuItems();
  ASSERT_EQ(items.size(), 5u);
  int id = 5051;
  for (const wxMenuItem* item : items) EXPECT_EQ(item->GetId(), id++);
}

TEST_F(MainFrameTest, ButtonsAreBuiltWithTheirLabelsAndStates) {
  MainFrame& frame = build();
  struct ButtonRow {
    int id;
    const char* label;
    bool enabled;
  };
  // These are the states of a window at rest at iteration 0 without a journal: Pause has nothing
  // to stop, Reset has nothing to undo, and the journal buttons have nothing to replay.
  const ButtonRow rows[] = {
      {6, "Launch", true},           {8, "Launch Until...", true},
      {10, "Refresh. Loop", true},   {12, "Pause", false},
      {25, "Reset", false},          {14, "Batch", false},
      {18, "Iter. Sequence", false}, {20, "Skip Sequence", false},
      {22, "Jnl Exit", false},       {27, "Exit", true},
  };
  for (const ButtonRow& row : rows) {
    SCOPED_TRACE(row.label);
    // Outside the notebook: page controls reuse small ids.
    wxButton* button = nullptr;
    // The search ends in effect at the first button found, since later panels are skipped once it
    // is set. A control of another kind with the same id fails the cast and leaves the pointer
    // null, so the next panel is tried.
    for (wxWindow* panel : frame.GetChildren()) {
      if (panel->GetId() == ID_NOTEBOOK || button != nullptr) continue;
      button = dynamic_cast<wxButton*>(panel->FindWindow(row.id));
    }
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel().ToStdString(), row.label);
    EXPECT_EQ(button->IsEnabled(), row.enabled);
    EXPECT_EQ(button->GetSize().x, 138);
  }
}

TEST_F(MainFrameTest, TheStatusPanelShowsTheSystemBesideAnEmptyLogo) {
  MainFrame& frame = build();
  std::vector<wxStaticText*> texts;
  std::vector<ImagePanel*> logos;
  // Children come in the order of their creation, so the indices into texts below depend on the
  // order in which the panel makes its labels.
  for (wxWindow* panel : frame.GetChildren()) {
    if (panel->GetId() == ID_NOTEBOOK) continue;
    for (wxWindow* child : panel->GetChildren()) {
      if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text);
      if (auto* logo = dynamic_cast<ImagePanel*>(child)) logos.push_back(logo);
    }
  }
  ASSERT_EQ(texts.size(), 8u);
  // The defaults restored at construction name the system.
  EXPECT_EQ(texts[0]->GetLabel().ToStdString(), "Fluvial - Ready.");
  const int widths[] = {250, 120, 150, 160, 120, 120, 120};
  // The default project opened at construction has written the status line of iteration 0.
  const char* const status[] = {"Iteration: 0", "", "Wavelength: NA", "Sinuosity: NA",
                                "Nb Cutoffs: NA"};
  // The two arrays are shifted by one, because texts[0] is the state label: texts[1] is compared
  // with status[0], "Iteration: 0", and texts[5] with status[4].
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(texts[i]->GetLabel(), status[i - 1]) << i;
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(texts[i]->GetSize().x, widths[i]) << i;
  // The eighth label has a minimum width instead of a fixed one, so it is left out of the widths
  // array.
  EXPECT_GE(texts[7]->GetSize().x, 200);
  // No doc folder beside the test's folder: the logo is an empty picture of 100 by 100.
  ASSERT_EQ(logos.size(), 1u);
  EXPECT_EQ(logos[0]->GetSize(), wxSize(100, 100));
}

TEST_F(MainFrameTest, ANullSimulatorIsAConsistencyError) {
  try {
    // The constructor throws, so the new expression frees the memory itself and _frame stays null,
    // leaving TearDown with no window to destroy.
    new MainFrame(nullptr, "Ondal");
    ADD_FAILURE() << "no exception";
  } catch (const std::string& text) {
    // The exception is a plain std::string, not a std::exception. Searching backwards from
    // position 0 tests for a prefix, so what follows the bracket isn't compared.
    EXPECT_EQ(text.rfind("simu != NULL failed at [", 0), 0u) << text;
  }
}

TEST_F(MainFrameTest, AccessorsReachTheSimulatorsObjects) {
  MainFrame& frame = build();
  EXPECT_EQ(frame.getParameters(), _simulator->getParameters());
  EXPECT_EQ(frame.getTracer(), _simulator->getTracer());
  EXPECT_EQ(frame.getMeanderCalculator(), _simulator->getMeanderCalculator());
  // The accessor gives null here and the network after init, so the window can't have kept the
  // pointer it saw at construction.
  EXPECT_EQ(frame.getNetwork(), nullptr) << "no network before init";
  _simulator->getParameters()->setInt(ondal::key::DOMAIN_NX, 20);
  _simulator->getParameters()->setInt(ondal::key::DOMAIN_NY, 20);
  ASSERT_EQ(_simulator->init(true), 0);
  ASSERT_NE(frame.getNetwork(), nullptr);
  EXPECT_EQ(frame.getNetwork(), dynamic_cast<Simulator&>(*_simulator).getNetwork());
}

// A destroyed window stays in the toolkit's list until it is really deleted, so callers let
// pending events run before they expect null.
wxProgressDialog* openProgressDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxProgressDialog*>(window)) return dialog;
  return nullptr;
}

TEST_F(MainFrameTest, ProgressReportsGoThroughTheTracersCallback) {
  MainFrame& frame = build();
  frame.Show();
  iTracer* tracer = frame.getTracer();
  EXPECT_FALSE(frame.updateProgress(5)) << "no dialog is open";

  frame.startProgress("Saving Simulation in file", "");
  EXPECT_EQ(tracer->getProgressCallback(), &onTracerProgress);
  EXPECT_EQ(openProgressDialog(), nullptr) << "the dialog opens with the total";
  // A negative report announces the total: -10 opens the dialog with a range of 10, and positive
  // reports then add to its value.
  ASSERT_TRUE(tracer->progress(-10));
  wxProgressDialog* dialog = openProgressDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTitle().ToStdString(), "Saving Simulation in file");
  EXPECT_EQ(dialog->GetMessage().ToStdString(), "Saving Simulation in file...");
  EXPECT_EQ(dialog->GetRange(), 10);
  for (int step = 1; step <= 9; ++step) {
    ASSERT_TRUE(tracer->progress(1));
    EXPECT_EQ(dialog->GetValue(), step);
  }
  // The tenth step reaches the total: the dialog is left as it is.
  EXPECT_TRUE(tracer->progress(1));
  EXPECT_EQ(dialog->GetValue(), 9);
  EXPECT_TRUE(dialog->IsShown());

  frame.stopProgress();
  EXPECT_EQ(tracer->getProgressCallback(), nullptr);
  // The dialog's deletion may still be pending after stopProgress, so events are run before
  // looking for it.
  ondal::test::pump(20);
  EXPECT_EQ(openProgressDialog(), nullptr);
  EXPECT_FALSE(frame.updateProgress(1));
}

TEST_F(MainFrameTest, AProgressScopeEndsTheReportWhenItsCommandThrows) {
  MainFrame& frame = build();
  frame.Show();
  try {
    ondal::ProgressScope progress(frame, "Computing VPC on wells", "");
    ASSERT_TRUE(frame.getTracer()->progress(-3));
    // The exception is a std::string, like the one from the window's own consistency check.
    // Unwinding destroys the scope before the catch is entered, so the callback is already gone
    // when it is checked.
    throw std::string("dialog != NULL failed");
  } catch (const std::string&) {
  }
  EXPECT_EQ(frame.getTracer()->getProgressCallback(), nullptr);
  ondal::test::pump(20);
  EXPECT_EQ(openProgressDialog(), nullptr);
}

}  // namespace
