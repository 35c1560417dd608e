// The main window as a user meets it: started by the program's own start-up on a laptop's
// screen (1280 x 800) under a window manager, clicked with real X input. The first window
// shows its pages as far as the screen allows, keeps its place for the next start, and its
// run buttons take clicks after every change of tab.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GuiHarness.h"
#include "gui/frame/Main.h"
#include "gui/frame/MainFrame.h"
#include "interface/iParameters.h"
#include "kernel/foundations/UserSettings.h"
#include "kernel/parameters/ParameterKeys.h"

namespace {

using ondal::test::answerWith;
using ondal::test::DialogKind;
using ondal::test::dialogs;
using ondal::test::pump;
using ondal::test::pumpUntil;

const ondal::test::GuiAppRegistration kApp({&createApp, {"-s"}, true, true});

extern "C" char** environ;

// The program started as a user starts it, on this display, with per-user folders of its
// own (its default project's lock is not this program's).
pid_t startProgram(const std::string& userFolder) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(entry);
  }
  env.push_back("XDG_DATA_HOME=" + userFolder + "/data");
  env.push_back("XDG_CONFIG_HOME=" + userFolder + "/config");
  // The driver's one-time allocation at exit is no leak of ours (see the start-up tests).
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = ONDAL_PROGRAM;
  std::string option = "-s";
  char* argv[] = {program.data(), option.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// The exit status, or -1 when the program had to be killed.
int finish(pid_t child) {
  int status = 0;
  for (int i = 0; i < 1500; ++i) {
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// The screen as the window manager shows it: its managed windows, their pid and place.
class Screen {
 public:
  Screen() : _display(XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (_display != nullptr) XCloseDisplay(_display);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The managed window of that process, once it is on screen (0 after 30 s).
  Window windowOf(pid_t pid) {
    for (int i = 0; i < 1500; ++i) {
      for (Window w : property(DefaultRootWindow(_display), "_NET_CLIENT_LIST", XA_WINDOW)) {
        const std::vector<unsigned long> owner = property(w, "_NET_WM_PID", XA_CARDINAL);
        if (!owner.empty() && static_cast<pid_t>(owner[0]) == pid) return w;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }
  // The window's inside (without the manager's frame) on the screen.
  wxRect rectOf(Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(_display, window, &attributes) == 0) return wxRect();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(_display, window, DefaultRootWindow(_display), 0, 0, &x, &y, &child);
    return wxRect(x, y, attributes.width, attributes.height);
  }
  // The rectangle once it has the size asked of the window manager (a loaded machine may
  // take seconds to give it), then once it has stayed the same for a while.
  wxRect settledRectOf(Window window, const wxSize& asked, int waitMs = 30000) {
    for (int i = 0; i < waitMs / 20 && rectOf(window).GetSize() != asked; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return settledRectOf(window);
  }
  // The rectangle, once it has stayed the same for a while.
  wxRect settledRectOf(Window window) {
    wxRect last = rectOf(window);
    for (int steady = 0, i = 0; steady < 10 && i < 500; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const wxRect now = rectOf(window);
      steady = now == last ? steady + 1 : 0;
      last = now;
    }
    return last;
  }
  // What a user's drag and resize ask of the window manager.
  void moveResize(Window window, const wxRect& rect) {
    XMoveResizeWindow(_display, window, rect.x, rect.y, static_cast<unsigned>(rect.width),
                      static_cast<unsigned>(rect.height));
    XFlush(_display);
  }
  // What the close box sends.
  void askToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(_display, window, False, NoEventMask, &event);
    XFlush(_display);
  }

 private:
  std::vector<unsigned long> property(Window window, const char* name, Atom type) {
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(_display, window, XInternAtom(_display, name, False), 0, 1024, False,
                           type, &actual, &format, &count, &after, &data) == Success &&
        actual == type && format == 32 && data != nullptr) {
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
  }
  Display* _display;
};

class DesktopTest : public ondal::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    _frame = ondal::mainFrame();
    ASSERT_NE(_frame, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return _frame->IsShownOnScreen(); }, 10000));
    settle();
    _area = wxDisplay(0u).GetClientArea();
  }
  // The window manager has placed and sized the window when its rectangle stops changing.
  void settle() {
    wxRect last = _frame->GetRect();
    for (int steady = 0, i = 0; steady < 5 && i < 200; ++i) {
      pump(20);
      const wxRect now = _frame->GetRect();
      steady = now == last ? steady + 1 : 0;
      last = now;
    }
  }
  wxNotebook& notebook() { return *_frame->getNotebook(); }
  // The pages whose tab lies in sight along the strip (a tab scrolled out of it is hit
  // nowhere).
  std::set<int> tabsInSight() {
    std::set<int> seen;
    const wxSize size = notebook().GetClientSize();
    for (int y = 4; y < 40; y += 6)
      for (int x = 0; x < size.x; x += 3) {
        const int hit = notebook().HitTest(wxPoint(x, y));
        if (hit != wxNOT_FOUND) seen.insert(hit);
      }
    return seen;
  }
  // A button of the window's bars (the pages' controls reuse small ids).
  wxButton* button(int id) {
    for (wxWindow* panel : _frame->GetChildren()) {
      if (panel == _frame->getNotebook()) continue;
      if (auto* found = dynamic_cast<wxButton*>(panel->FindWindow(id))) return found;
    }
    return nullptr;
  }
  // A click of the mouse on the middle of the button, as the X server delivers it.
  void click(wxWindow* target) {
    _frame->Raise();
    pump(20);
    wxUIActionSimulator mouse;
    const wxRect rect = target->GetScreenRect();
    mouse.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
    pump(20);
    mouse.MouseClick();
  }

  MainFrame* _frame = nullptr;
  wxRect _area;
};

TEST_F(DesktopTest, TheFirstWindowShowsEveryPageAsFarAsTheScreenAllows) {
  ASSERT_EQ(_area.GetSize(), wxSize(1280, 800)) << "a laptop's screen without panels";
  const wxRect outer = _frame->GetRect();
  EXPECT_TRUE(_area.Contains(outer))
      << outer.x << "," << outer.y << " " << outer.width << "x" << outer.height;
  EXPECT_EQ(notebook().GetPageText(static_cast<std::size_t>(notebook().GetSelection())),
            "Initialization");
  EXPECT_GE(outer.width, 900);
  EXPECT_EQ(tabsInSight().size(), notebook().GetPageCount()) << "every tab in the strip";
  const wxRect client(_frame->ClientToScreen(wxPoint(0, 0)), _frame->GetClientSize());
  int whole = 0;
  for (std::size_t i = 0; i < notebook().GetPageCount(); ++i) {
    notebook().SetSelection(i);
    pump(50);
    wxWindow* page = notebook().GetPage(i);
    const wxSize content = page->GetSizer()->GetMinSize();
    const wxSize shown = page->GetClientSize();
    // The page height the screen leaves beside the menus, tabs, buttons and status line.
    const int room = _area.height - (outer.height - shown.y);
    const std::string name = notebook().GetPageText(i).utf8_string();
    EXPECT_LE(content.x, shown.x) << name << ": the whole width";
    EXPECT_GE(shown.y, std::min(content.y, room)) << name << ": as tall as the screen allows";
    if (content.y <= shown.y) ++whole;
  }
  // All but the Initialization and Miscellaneous pages, of one column each, and the Summary.
  EXPECT_GE(whole, 7) << "pages shown whole";
  // The button rows lie below the notebook, inside the window.
  const wxRect pages = notebook().GetScreenRect();
  for (int id : {ID_LAUNCH_BUTTON, ID_LAUNCH_UNTIL_BUTTON, ID_REFRESH_LOOP_BUTTON, ID_PAUSE_BUTTON,
                 ID_RESET_BUTTON, ID_BATCH_BUTTON, ID_EXIT_BUTTON}) {
    ASSERT_NE(button(id), nullptr) << id;
    const wxRect rect = button(id)->GetScreenRect();
    EXPECT_TRUE(client.Contains(rect)) << id;
    EXPECT_FALSE(pages.Intersects(rect)) << id;
  }
  // The window as narrow as it used to open: the strip scrolls, and the count above sees it.
  _frame->SetSize(wxSize(724, outer.height));
  settle();
  EXPECT_LT(tabsInSight().size(), notebook().GetPageCount()) << "a narrower window hides tabs";
}

TEST_F(DesktopTest, AfterEachTabChangeRealClicksReachLaunchPauseAndExit) {
  const std::size_t tabs = notebook().GetPageCount();
  ASSERT_EQ(tabs, 10u);
  // A small block and one iteration per idle step: the clicks, not the run, take the time.
  iParameters* parameters = _frame->getParameters();
  parameters->setInt(ondal::key::DOMAIN_NX, 82);
  parameters->setInt(ondal::key::DOMAIN_NY, 82);
  parameters->setReal(ondal::key::DOMAIN_DX, 5.0);
  parameters->setReal(ondal::key::DOMAIN_DY, 5.0);
  parameters->setReal(ondal::key::CHNL_WIDTH, 10.0);
  parameters->setReal(ondal::key::CHNL_WAVELENGTH, 125.0);
  parameters->setReal(ondal::key::CHNL_MAX_DEPTH, 1.0);
  _frame->refreshPages();
  _frame->setRefreshPeriod(1);
  for (std::size_t i = 0; i < tabs; ++i) {
    const std::string name = notebook().GetPageText(i).utf8_string();
    notebook().SetSelection(i);
    pump(50);
    click(button(ID_LAUNCH_BUTTON));
    EXPECT_TRUE(pumpUntil([this] { return !_frame->isPaused(); }, 5000)) << name << ": Launch";
    click(button(ID_PAUSE_BUTTON));
    EXPECT_TRUE(pumpUntil([this] { return _frame->isPaused(); }, 5000)) << name << ": Pause";
    // Exit asks before dropping the unsaved run; No keeps the window.
    const std::size_t answered = dialogs().results().size();
    dialogs().expect(
        {DialogKind::Message, "Confirm", "Do you really want to quit ?", answerWith(wxID_NO)});
    click(button(ID_EXIT_BUTTON));
    EXPECT_TRUE(pumpUntil([answered] { return dialogs().results().size() > answered; }, 5000))
        << name << ": Exit";
    dialogs().verify();
    dialogs().reset();
    ASSERT_TRUE(_frame->IsShown());
  }
}

TEST_F(DesktopTest, ThePlaceAndSizeAreKeptInTheSettingsWithinTheScreen) {
  struct Case {
    const char* stored;
    // The rectangle the window must take; empty: the first-start size, centred.
    wxRect expected;
  };
  const wxRect kept(120, 60, 900, 640);
  _frame->SetSize(kept);
  settle();
  const wxRect moved = _frame->GetRect();
  _frame->rememberPlacement();
  const std::string text = readRegistryString("ondal", "MAIN_WINDOW");
  EXPECT_EQ(text, std::to_string(moved.x) + " " + std::to_string(moved.y) + " " +
                      std::to_string(moved.width) + " " + std::to_string(moved.height));
  const Case cases[] = {
      {nullptr, moved},
      // From a larger screen: shrunk and moved into this one.
      {"-3000 -40 5000 5000", _area},
      {"1000 700 800 400", wxRect(480, 400, 800, 400)},
      // Not a place: the first-start size.
      {"", wxRect()},
      {"10 10 640", wxRect()},
      {"10 10 640 480 9", wxRect()},
      {"10 10 50 50", wxRect()},
      // Wholly off the screen: not worth keeping.
      {"5000 5000 600 400", wxRect()},
  };
  for (const Case& c : cases) {
    if (c.stored != nullptr) {
      ASSERT_TRUE(writeRegistryString("ondal", "MAIN_WINDOW", c.stored));
    }
    _frame->SetSize(wxRect(300, 200, 700, 300));
    settle();
    _frame->placeOnScreen();
    settle();
    const wxRect now = _frame->GetRect();
    const std::string name = c.stored != nullptr ? c.stored : "kept";
    EXPECT_TRUE(_area.Contains(now)) << name;
    if (!c.expected.IsEmpty()) {
      EXPECT_EQ(now, c.expected) << name << ": " << now.x << "," << now.y << " " << now.width << "x"
                                 << now.height;
    } else {
      // The first-start size takes the screen's whole height for the tallest pages.
      EXPECT_EQ(now.height, _area.height) << name;
      EXPECT_GT(now.width, 700) << name;
    }
  }
}

TEST_F(DesktopTest, TheProgramComesBackWhereTheUserLeftIt) {
  Screen screen;
  const std::filesystem::path user = std::filesystem::path(ONDAL_TEST_WORK_DIR) / "desktop_user";
  std::filesystem::remove_all(user);
  std::filesystem::create_directories(user);
  // A first start, moved and resized as a user does, then closed with its close box.
  pid_t child = startProgram(user.string());
  ASSERT_GT(child, 0);
  Window window = screen.windowOf(child);
  ASSERT_NE(window, 0u) << "the program's window never came";
  const wxRect first = screen.settledRectOf(window);
  EXPECT_TRUE(_area.Contains(first));
  // The toolkit of a program still starting on a loaded machine may size its window again
  // as it learns the manager's decorations, over the first request: the user drags again.
  wxRect left;
  for (int attempt = 0; attempt < 5 && left.GetSize() != wxSize(860, 640); ++attempt) {
    screen.moveResize(window, wxRect(150, 40, 860, 640));
    left = screen.settledRectOf(window, wxSize(860, 640), 5000);
  }
  EXPECT_EQ(left.GetSize(), wxSize(860, 640));
  screen.askToClose(window);
  EXPECT_EQ(finish(child), 0);
  std::ifstream settings(user / "config" / "ondal" / "settings.txt");
  const std::string kept((std::istreambuf_iterator<char>(settings)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(kept.find("MAIN_WINDOW="), std::string::npos) << kept;

  // The next start: the same place and size.
  child = startProgram(user.string());
  ASSERT_GT(child, 0);
  window = screen.windowOf(child);
  ASSERT_NE(window, 0u);
  wxRect again = screen.settledRectOf(window, left.GetSize());
  for (int i = 0; i < 100 && again != left; ++i) again = screen.settledRectOf(window);
  EXPECT_EQ(again, left);
  screen.askToClose(window);
  EXPECT_EQ(finish(child), 0);
}

}  // namespace
