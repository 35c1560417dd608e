// The program `ondal` started as a user starts it, on the test's display: its window, its
// splash (or none) and its end when the window is closed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  std::string outPath;
};

Child start(const std::string& program, const std::vector<std::string>& args,
            const std::string& outPath) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Child child{fork(), outPath};
  if (child.pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || dup2(out, 1) < 0) _exit(127);
    // In the sanitizer build the program's own leaks are checked by the in-process start-up
    // tests; here, at exit, libglvnd unloads Mesa's driver with the display freeglut opened,
    // and the driver's one-time allocation is then reported from a module without a name,
    // which no suppression can match.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// The exit status, or -1 when the program had to be killed or died of a signal.
int finish(Child& child, std::chrono::seconds patience) {
  const auto end = Clock::now() + patience;
  int status = 0;
  while (Clock::now() < end) {
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child.pid, SIGKILL);
  waitpid(child.pid, &status, 0);
  return -1;
}

class Screen {
 public:
  Screen() : _display(XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (_display != nullptr) XCloseDisplay(_display);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  bool ok() const { return _display != nullptr; }

  // The viewable top-level windows of the screen (there is no window manager).
  std::vector<Window> shown() {
    std::vector<Window> windows;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(_display, DefaultRootWindow(_display), &root, &parent, &children, &count) == 0)
      return windows;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(_display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable)
        windows.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return windows;
  }

  std::string title(Window window) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(_display, window, &name) != 0 && name != nullptr) {
      text = name;
      XFree(name);
    }
    return text;
  }

  // What the close box of a window manager sends.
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
  Display* _display;
};

// Watches the screen until a window whose title begins with title is shown; every other
// window seen shown meanwhile is counted in others.
Window waitForWindow(Screen& screen, const std::string& title, std::set<Window>& others) {
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end) {
    for (Window window : screen.shown()) {
      if (screen.title(window).rfind(title, 0) == 0) return window;
      others.insert(window);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StartupTest : public ondal::test::GuiTest {
 protected:
  // The program's window, the only one shown since its start, closed as a user closes it;
  // answers the program's exit status.
  int closeTheOnlyWindow(Child& child) {
    std::set<Window> others;
    // The title names the version and the default project.
    const Window window = waitForWindow(_screen, "Ondal(", others);
    EXPECT_NE(window, 0u) << "no window titled Ondal";
    if (window != 0) {
      const std::string title = _screen.title(window);
      const std::string project = ")  [Project: Untitled Project ]";
      EXPECT_EQ(title.find(project), title.size() - project.size()) << title;
    }
    EXPECT_TRUE(others.empty()) << "another window (a splash screen) was shown first";
    if (window != 0) _screen.askToClose(window);
    return finish(child, std::chrono::seconds(30));
  }

  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(_screen.ok());
    _folder = fs::path(ONDAL_TEST_WORK_DIR) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(_folder);
    fs::create_directories(_folder);
  }
  Screen _screen;
  fs::path _folder;
};

TEST_F(StartupTest, NoSplashShowsTheWindowOndalAndClosingItEndsWithZero) {
  Child child = start(ONDAL_PROGRAM, {"-s"}, (_folder / "out.txt").string());
  EXPECT_EQ(closeTheOnlyWindow(child), 0);
  const std::string out = readText(child.outPath);
  EXPECT_EQ(out.rfind("\nOndal (", 0), 0u) << "the empty line, then the banner: " << out;
}

TEST_F(StartupTest, WithoutTheDocFolderThereIsNoSplash) {
  // The program in a folder of its own beside an empty doc folder.
  fs::create_directories(_folder / "bin");
  fs::create_directories(_folder / "doc");
  const fs::path program = _folder / "bin" / "ondal";
  std::error_code error;
  fs::create_hard_link(ONDAL_PROGRAM, program, error);
  if (error) fs::copy_file(ONDAL_PROGRAM, program);
  Child child = start(program.string(), {}, (_folder / "out.txt").string());
  EXPECT_EQ(closeTheOnlyWindow(child), 0);
}

}  // namespace
