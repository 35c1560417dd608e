// The keys a user presses around a run, as the X server delivers them: the number typed into
// Launch Until, and the menus' shortcuts pressed while a graphic window has the focus.
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GuiHarness.h"
#include "JournalTestSupport.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/Project.h"
#include "gui/views/GraphicWindow.h"
#include "gui/views/GraphicWindowRegistry.h"
#include "gui/views/InterfaceCanvas.h"
#include "gui/widgets/NumberInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iSimulator.h"

namespace {

namespace fs = std::filesystem;
using ondal::test::answerInside;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::pump;
using ondal::test::pumpUntil;

class RunKeysTest : public journal_test::JournalTest {
 protected:
  void TearDown() override {
    wxTheApp->SetTopWindow(nullptr);
    if (_frame != nullptr) {
      _frame->getGraphicWindows().reset();
      _frame->Destroy();
    }
    _frame = nullptr;
    pump(20);
    JournalTest::TearDown();
  }
  iSimulator& sim() { return *_simulators.back(); }

  // The main window on a new project over a small block, the iterations of one idle step.
  MainFrame& build(unsigned int period) {
    _frame = new MainFrame(&sim(), "Ondal");
    wxTheApp->SetTopWindow(_frame);
    auto project = std::make_unique<Project>(sim(), "Ondal", "demo", _folder.string());
    EXPECT_TRUE(project->create());
    _frame->setProject(std::move(project));
    useSmallBlock();
    _frame->refreshPages();
    _frame->setRefreshPeriod(period);
    _frame->Show();
    EXPECT_TRUE(pumpUntil([this] { return _frame->IsShownOnScreen(); }, 10000));
    return *_frame;
  }
  void command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(_frame);
    _frame->ProcessWindowEvent(event);
  }

  MainFrame* _frame = nullptr;
};

// The dialog opens with its field focused and its proposal selected: the digits typed
// replace it, and Return launches to them.
TEST_F(RunKeysTest, LaunchUntilTakesTheTypedNumber) {
  MainFrame& frame = build(100);
  wxString focusedField;
  dialogs().expect({DialogKind::Other, "Number Input Dialog", "",
                    answerInside([&focusedField](wxDialog& dialog) {
                      ASSERT_TRUE(pumpUntil([&dialog] { return dialog.IsShownOnScreen(); }, 10000));
                      NumericControl* field = dynamic_cast<NumberInputDialog&>(dialog).getControl();
                      if (!pumpUntil([field] { return wxWindow::FindFocus() == field; }, 5000)) {
                        ADD_FAILURE() << "the field has no focus";
                        dialog.EndModal(wxID_CANCEL);
                        return;
                      }
                      wxUIActionSimulator keys;
                      keys.Text("300");
                      pumpUntil([field] { return field->GetValue() == "300"; }, 5000);
                      focusedField = field->GetValue();
                      keys.Char(WXK_RETURN);
                      if (!pumpUntil([&dialog] { return !dialog.IsModal(); }, 5000)) {
                        ADD_FAILURE() << "Return did not end the dialog";
                        dialog.EndModal(wxID_CANCEL);
                      }
                    })});
  command(ID_LAUNCH_UNTIL);
  dialogs().verify();
  EXPECT_EQ(focusedField, "300") << "the proposal is replaced, not added to";
  ASSERT_FALSE(frame.isPaused());
  EXPECT_TRUE(pumpUntil([&frame] { return frame.isPaused(); }, 120000));
  EXPECT_EQ(sim().getIteration(), 300);
}

// After Launch the focus is in the graphic window. A key held with Control is the menus':
// Ctrl+P pauses (no snapshot dialog while the run goes on), Ctrl+G opens a graphic window
// (the view's 'g' colour coding stays as it was).
TEST_F(RunKeysTest, MenuShortcutsWinOverTheViewKeysInAGraphicWindow) {
  MainFrame& frame = build(1);
  command(ID_LAUNCH);
  ASSERT_FALSE(frame.isPaused());
  GraphicWindowRegistry& windows = frame.getGraphicWindows();
  ASSERT_TRUE(pumpUntil([&windows] { return !windows.windows().empty(); }, 10000));
  GraphicWindow* window = windows.windows().at(0);
  InterfaceCanvas* canvas = nullptr;
  ASSERT_TRUE(pumpUntil(
      [window, &canvas] {
        canvas = window->_canvas;
        return canvas != nullptr && canvas->IsShownOnScreen();
      },
      10000));
  window->Raise();
  canvas->SetFocus();
  ASSERT_TRUE(pumpUntil([canvas] { return wxWindow::FindFocus() == canvas; }, 10000));
  ASSERT_TRUE(pumpUntil([this] { return sim().getIteration() >= 2; }, 30000)) << "the run goes on";
  const int coding = canvas->_colorCoding;
  wxUIActionSimulator keys;
  keys.Char('g', wxMOD_CONTROL);
  EXPECT_TRUE(pumpUntil([&windows] { return windows.windows().size() == 2; }, 10000));
  EXPECT_EQ(canvas->_colorCoding, coding);
  EXPECT_FALSE(frame.isPaused());
  window->Raise();
  canvas->SetFocus();
  ASSERT_TRUE(pumpUntil([canvas] { return wxWindow::FindFocus() == canvas; }, 10000));
  keys.Char('p', wxMOD_CONTROL);
  EXPECT_TRUE(pumpUntil([&frame] { return frame.isPaused(); }, 10000));
  // Any dialog would have failed the test as unexpected; none waits to be answered.
  pump(200);
  EXPECT_TRUE(dialogs().results().empty());
}

}  // namespace
