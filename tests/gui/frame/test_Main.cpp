// The desktop start-up in the test's own process (with -s), the message receiver, the
// message window and what happens when a command throws.
#include <wx/filefn.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "GuiHarness.h"
#include "gui/frame/Main.h"
#include "gui/frame/MainFrame.h"
#include "gui/frame/MessageWindow.h"
#include "gui/project/Project.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/CaughtException.h"

namespace {

using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::GuiTest;
using ondal::test::pumpUntil;
using ondal::test::StdoutCapture;

// Constructed at namespace scope, so the registration is in place before the first test runs. It
// names the program's own createApp and the argument -s.
const ondal::test::GuiAppRegistration kApp({&createApp, {"-s"}, true});

// Above the range of wxWidgets' stock ids, so the command cannot be taken for one of them.
constexpr int kThrowingCommand = wxID_HIGHEST + 1;

// Works on the main window that the start-up made, not on one of its own, so there is nothing to
// destroy here and a test must leave the frame usable for the next.
class MainTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _frame = ondal::mainFrame();
    ASSERT_NE(_frame, nullptr) << "the start-up made the main window the top window";
    _window = _frame->getMessageWindow();
    ASSERT_NE(_window, nullptr);
  }
  iTracer* tracer() { return _frame->getTracer(); }
  // The event is queued, not handled at once, so callers have to pump events until the effect
  // shows.
  void postButton(wxWindow* window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window->FindWindow(id));
    wxPostEvent(window, click);
  }
  wxMenuItem* messagesItem() { return _frame->GetMenuBar()->FindItem(ID_MESSAGES_WINDOW); }

  MainFrame* _frame = nullptr;
  MessageWindow* _window = nullptr;
};

TEST_F(MainTest, StartUpShowsTheMainWindowWithItsIconAndNoSplash) {
  // The per-user folders of the test program start empty: the default project is made.
  const std::string version = _frame->getParameters()->getVersion();
  EXPECT_EQ(_frame->GetTitle().ToStdString(),
            "Ondal(" + version + ")  [Project: Untitled Project ]");
  ASSERT_NE(_frame->getProject(), nullptr);
  EXPECT_TRUE(_frame->getProject()->isDefault());
  EXPECT_EQ(_frame->getProject()->getDirectory().ToStdString(),
            std::string(std::getenv("XDG_DATA_HOME")) + "/ondal/ondal" + version + "Default.prj");
  EXPECT_TRUE(wxDirExists(_frame->getProject()->getDirectory()));
  EXPECT_EQ(_frame->getFileHistory()->GetCount(), 0u);
  // The submenu at position 2 of the first menu must be as empty as the file history.
  EXPECT_EQ(
      _frame->GetMenuBar()->GetMenu(0)->FindItemByPosition(2)->GetSubMenu()->GetMenuItemCount(),
      0u);
  EXPECT_TRUE(_frame->IsShown());
  EXPECT_TRUE(_frame->GetIcon().IsOk());
  EXPECT_EQ(wxTheApp->GetTopWindow(), _frame);
  EXPECT_FALSE(_window->IsShown());
  EXPECT_EQ(tracer()->getLevel(), QX_LEVEL_INFO) << "no -v";
  for (wxWindow* window : wxTopLevelWindows)
    EXPECT_TRUE(window == _frame || !window->IsShown()) << "only the main window is shown";
}

TEST_F(MainTest, TheEnglishLocaleEndsWithTheStartUp) {
  // A numeric locale with a decimal comma would print 1.25 as "1,25" and would also change how the
  // C library reads numbers.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", 1.25);
  EXPECT_STREQ(text, "1.25");
}

TEST_F(MainTest, MessagesGoToStandardOutputAndTheMessageWindow) {
  // Must exist before the first message, since it collects what is printed during its lifetime.
  StdoutCapture out;
  traceMessage(tracer(), QX_LEVEL_INFO, "Iteration 0 : Launching");
  traceMessage(tracer(), QX_LEVEL_DEBUG, "not at level 4");
  EXPECT_EQ(out.text(), "    Info      : Iteration 0 : Launching\n");
  EXPECT_EQ(_window->getText().ToStdString(), "    Info      : Iteration 0 : Launching\n");
}

TEST_F(MainTest, AFatalMessageIsShownThenThrowsMinusOne) {
  StdoutCapture out;
  // Starts at 0, so a print that does not throw cannot be mistaken for the code -1.
  int thrown = 0;
  try {
    tracer()->print("### FATAL ### : no route\n", QX_LEVEL_FATAL);
  } catch (const ondal::FatalMessage& fatal) {
    thrown = fatal.code;
  }
  EXPECT_EQ(thrown, -1);
  EXPECT_EQ(out.text(), "### FATAL ### : no route\n");
  EXPECT_EQ(_window->getText().ToStdString(), "### FATAL ### : no route\n");
}

TEST_F(MainTest, NonAsciiTextReachesTheWindowIntact) {
  StdoutCapture out;
  // The literal is split after \xA5 because a hexadecimal escape takes in as many digits as
  // follow, and the "d" would count as one.
  const std::string text =
      "    Info      : /tmp/Gr\xC3\xA5"
      "d\xC3\xA9/projet\n";
  tracer()->print(text, QX_LEVEL_INFO);
  EXPECT_EQ(out.text(), text);
  // Read as UTF-8, because ToStdString() converts by the current locale and could lose the two
  // accented letters.
  EXPECT_EQ(std::string(_window->getText().utf8_str()), text);
}

TEST_F(MainTest, TheMessageWindowStaysOnItsCloseBoxHidesAndClears) {
  // The event carries no checked state; the command follows the menu item's own, so the item is
  // set before each toggle.
  messagesItem()->Check(true);
  wxCommandEvent toggle(wxEVT_MENU, ID_MESSAGES_WINDOW);
  _frame->ProcessWindowEvent(toggle);
  ASSERT_TRUE(pumpUntil([this] { return _window->IsShownOnScreen(); }));

  // Close() returns false when the handler vetoes it. The events are then pumped before looking
  // again, in case the window goes away with a delay.
  EXPECT_FALSE(_window->Close()) << "the close is vetoed";
  ondal::test::pump(50);
  EXPECT_TRUE(_window->IsShown());

  tracer()->print("first\n", QX_LEVEL_INFO);
  postButton(_window, 1);  // Clear
  ASSERT_TRUE(pumpUntil([this] { return _window->getText().empty(); }));
  tracer()->print("second\n", QX_LEVEL_INFO);
  EXPECT_EQ(_window->getText().ToStdString(), "second\n");

  postButton(_window, 2);  // Hide
  ASSERT_TRUE(pumpUntil([this] { return !_window->IsShown(); }));
  // The Hide button has to uncheck the menu item as well, or the menu would show a window that is
  // no longer there.
  EXPECT_FALSE(messagesItem()->IsChecked());
  tracer()->print("third\n", QX_LEVEL_INFO);
  EXPECT_EQ(_window->getText().ToStdString(), "second\nthird\n")
      << "a hidden window still collects";

  messagesItem()->Check(false);
  _frame->ProcessWindowEvent(toggle);
  EXPECT_FALSE(_window->IsShown());
}

TEST_F(MainTest, MessageWindowUsesAFixedWidthFont) {
  wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(_window->FindWindow("text"));
  ASSERT_NE(text, nullptr);
  wxTextAttr style = text->GetDefaultStyle();
  ASSERT_TRUE(style.HasFont());
  EXPECT_TRUE(style.GetFont().IsFixedWidth());
  EXPECT_EQ(style.GetFont().GetPointSize(), 10);
  EXPECT_FALSE(text->IsEditable());
}

// What escapes a command's handler: an "Error!" box with the reason, then the program goes on
// without the progress report the command had opened.
TEST_F(MainTest, ACommandThatThrowsShowsTheReasonAndTheProgramGoesOn) {
  // One thing to throw and the first line expected in the box: a string, a FatalMessage and a
  // standard exception take different paths to their text.
  struct Case {
    std::function<void()> raise;
    const char* reason;
  };
  const Case cases[] = {
      {[] { throw std::string("dialog != NULL failed at [MainFrame.cpp, line: 3]"); },
       "Error: dialog != NULL failed at [MainFrame.cpp, line: 3]\n"},
      {[] { throw ondal::FatalMessage{}; }, "Error: A fatal error stopped the command.\n"},
      {[] { throw std::runtime_error("bad_alloc"); }, "Error: bad_alloc\n"},
  };
  // The handler is bound once and reads this pointer through a reference, so it must point at the
  // case before the menu event is sent.
  const Case* current = nullptr;
  _frame->Bind(
      wxEVT_MENU,
      [this, &current](wxCommandEvent&) {
        // The progress report is opened before the throw, so the command has no chance to end it
        // itself. The null callback checked after each case shows that it was ended all the same.
        _frame->startProgress("Computing Histogram on wells", "");
        current->raise();
      },
      kThrowingCommand);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    dialogs().reset();
    current = &c;
    dialogs().expect({DialogKind::Message, "Error!",
                      wxString(c.reason) + "Look at the Message Window for more details.\n",
                      answerWith(wxID_OK)});
    // The toolkit's own road for a chosen menu item.
    _frame->GetMenuBar()->GetMenu(0)->SendEvent(kThrowingCommand);
    dialogs().verify();
    EXPECT_EQ(tracer()->getProgressCallback(), nullptr);
  }
  ASSERT_EQ(ondal::mainFrame(), _frame);
  EXPECT_TRUE(_frame->IsShown());
}

}  // namespace
