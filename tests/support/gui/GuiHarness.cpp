#include "GuiHarness.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/glcanvas.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

extern char** environ;

namespace ondal::test {

namespace {

GuiAppSetup& appSetup() {
  static GuiAppSetup setup;
  return setup;
}

// The toolkit's assertion would open a modal box that nobody answers.
void failOnAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line)
      << "toolkit assertion in " << function.utf8_str() << "(): " << condition.utf8_str() << " "
      << message.utf8_str();
}

// The toolkit's error and warning messages would open a box as well: each one is a failure.
class FailingLog : public wxLog {
 protected:
  void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
    if (level <= wxLOG_Warning) ADD_FAILURE() << "toolkit message: " << text.utf8_str();
  }
};

class ScriptHook : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override { return dialogs().enter(*dialog); }
  void Exit(wxDialog* dialog) override { dialogs().exit(*dialog); }
};

DialogKind kindOf(wxDialog& dialog) {
  if (dynamic_cast<wxMessageDialogBase*>(&dialog) != nullptr) return DialogKind::Message;
  if (dynamic_cast<wxFileDialogBase*>(&dialog) != nullptr) return DialogKind::File;
  if (dynamic_cast<wxDirDialogBase*>(&dialog) != nullptr) return DialogKind::Directory;
  return DialogKind::Other;
}

const char* kindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Message:
      return "message box";
    case DialogKind::File:
      return "file dialog";
    case DialogKind::Directory:
      return "folder dialog";
    case DialogKind::Other:
      break;
  }
  return "dialog";
}

wxString titleOf(wxDialog& dialog) {
  if (auto* file = dynamic_cast<wxFileDialogBase*>(&dialog)) return file->GetMessage();
  if (auto* folder = dynamic_cast<wxDirDialogBase*>(&dialog)) return folder->GetMessage();
  return dialog.GetTitle();
}

wxString textOf(wxDialog& dialog) {
  if (auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog))
    return box->GetMessage() + box->GetExtendedMessage();
  return wxString();
}

// The root window names the window manager's check window once the manager runs.
bool windowManagerRuns() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return found;
}

// openbox on the test's display, its output discarded; -1 when it could not be started.
pid_t startWindowManager() {
  char program[] = "openbox";
  char* argv[] = {program, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  for (int i = 0; i < 400 && !windowManagerRuns(); ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return -1;
    usleep(25000);
  }
  return child;
}

class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    wxSetAssertHandler(failOnAssert);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "no DISPLAY: window tests run on an X server of their own (Xvfb)";
    const GuiAppSetup& setup = appSetup();
    if (setup.windowManager) {
      _windowManager = startWindowManager();
      ASSERT_GT(_windowManager, 0)
          << "openbox could not be started (scripts/install-deps.sh installs it)";
      ASSERT_TRUE(windowManagerRuns()) << "openbox did not take the display";
    }
    _arguments.push_back("ondal_gui_test");
    for (const std::string& argument : setup.arguments) _arguments.push_back(argument);
    for (std::string& argument : _arguments) _argv.push_back(argument.data());
    _argv.push_back(nullptr);
    _argc = static_cast<int>(_arguments.size());
    wxApp::SetInstance(setup.create != nullptr ? setup.create() : new wxApp);
    ASSERT_TRUE(wxEntryStart(_argc, _argv.data())) << "the toolkit could not open the display";
    delete wxLog::SetActiveTarget(new FailingLog);
    _hook.Register();
    _started = true;
    if (!setup.startsFreeglut) {
      // After the display is open, with a list of its own: freeglut takes X options out.
      static int glutArgc = 1;
      static char glutName[] = "ondal_gui_test";
      static char* glutArgv[] = {glutName, nullptr};
      glutInit(&glutArgc, glutArgv);
      wxInitAllImageHandlers();
    }
    ASSERT_TRUE(wxTheApp->CallOnInit()) << "the application's start-up failed";
  }

  void TearDown() override {
    if (_started) {
      wxTheApp->OnExit();
      wxEntryCleanup();
    }
    if (_windowManager > 0) {
      kill(_windowManager, SIGTERM);
      waitpid(_windowManager, nullptr, 0);
    }
  }

 private:
  pid_t _windowManager = -1;
  std::vector<std::string> _arguments;
  std::vector<char*> _argv;
  int _argc = 0;
  ScriptHook _hook;
  bool _started = false;
};

std::set<wxWindow*> topLevelWindows() {
  std::set<wxWindow*> windows;
  for (wxWindow* window : wxTopLevelWindows) windows.insert(window);
  return windows;
}

std::set<wxWindow*>& windowsBeforeTest() {
  static std::set<wxWindow*> windows;
  return windows;
}

}  // namespace

GuiAppRegistration::GuiAppRegistration(GuiAppSetup setup) {
  appSetup() = std::move(setup);
}

bool pumpUntil(const std::function<bool()>& done, long timeoutMs) {
  wxStopWatch watch;
  while (!done()) {
    if (watch.Time() > timeoutMs) return done();
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(5);
  }
  return true;
}

void pump(long milliseconds) {
  pumpUntil([] { return false; }, milliseconds);
}

DialogAnswer answerWith(int id) {
  return [id](wxDialog&) { return id; };
}

namespace {

// How long a scripted answer waits for its dialog to come on screen or take its input: far
// beyond what an idle machine needs, so that only a dialog that never gets there fails.
constexpr long kDialogTimeoutMs = 20000;

// Waits until the dialog is on screen; a loaded machine may take a while to map it.
void waitUntilShown(wxDialog& dialog) {
  if (!pumpUntil([&dialog] { return dialog.IsShownOnScreen(); }, kDialogTimeoutMs))
    ADD_FAILURE() << "the dialog \"" << titleOf(dialog).utf8_str() << "\" never came on screen";
}

// The native file chooser reads its folder in the background, and when it has read it, it
// may select a file of its own choosing (the first one of the folder) over the path set on
// it: ended before it shows the path, it reports that other file, and the command goes on
// with the wrong one. The path is set, and set again while the chooser shows another, until
// the chooser has shown it for a while without a break.
wxString pathShownBy(const wxFileDialogBase& file) {
  if (!file.HasFlag(wxFD_MULTIPLE)) return file.GetPath();
  wxArrayString paths;
  file.GetPaths(paths);
  return paths.size() == 1 ? paths[0] : wxString();
}

bool chooseInFileDialog(wxFileDialogBase& file, const wxString& path) {
  constexpr long kSteadyMs = 200;
  constexpr long kSetAgainMs = 250;
  wxFileName wanted(path);
  wanted.MakeAbsolute();
  const auto shows = [&file, &wanted] { return wxFileName(pathShownBy(file)).SameAs(wanted); };
  wxStopWatch watch;
  file.SetPath(path);
  long lastSet = 0;
  long shownSince = -1;
  while (watch.Time() <= kDialogTimeoutMs) {
    pump(20);
    const long now = watch.Time();
    if (!shows()) {
      shownSince = -1;
      if (now - lastSet > kSetAgainMs) {
        file.SetPath(path);
        lastSet = now;
      }
    } else if (shownSince < 0) {
      shownSince = now;
    } else if (now - shownSince >= kSteadyMs) {
      return true;
    }
  }
  return false;
}

}  // namespace

DialogAnswer answerWithFile(const wxString& path) {
  return answerInside([path](wxDialog& dialog) {
    waitUntilShown(dialog);
    if (auto* file = dynamic_cast<wxFileDialogBase*>(&dialog)) {
      if (!chooseInFileDialog(*file, path)) {
        ADD_FAILURE() << "the file dialog \"" << titleOf(dialog).utf8_str() << "\" never took "
                      << path.utf8_str() << " (it shows " << pathShownBy(*file).utf8_str() << ")";
        dialog.EndModal(wxID_CANCEL);
        return;
      }
    }
    if (auto* folder = dynamic_cast<wxDirDialogBase*>(&dialog)) {
      folder->SetPath(path);
      pump(50);
    }
    dialog.EndModal(wxID_OK);
  });
}

DialogAnswer answerWithFolder(const wxString& path) {
  return [path](wxDialog& dialog) {
    auto* folder = dynamic_cast<wxDirDialogBase*>(&dialog);
    EXPECT_NE(folder, nullptr) << "not a folder dialog";
    // The native dialog reports the path it holds, the one an accepted choice leaves there.
    if (folder != nullptr) folder->wxDirDialogBase::SetPath(path);
    return static_cast<int>(wxID_OK);
  };
}

DialogAnswer answerWithText(const wxString& text) {
  return [text](wxDialog& dialog) {
    auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog);
    EXPECT_NE(entry, nullptr) << "not a text-entry dialog";
    if (entry != nullptr) entry->SetValue(text);
    return static_cast<int>(wxID_OK);
  };
}

DialogAnswer answerInside(std::function<void(wxDialog&)> action) {
  return [action](wxDialog& dialog) {
    dialog.CallAfter([action, &dialog] { action(dialog); });
    return static_cast<int>(wxID_NONE);
  };
}

namespace {

// Ends a dialog that a scripted key did not end, if it is still there.
class KeyGuard : public wxTimer {
 public:
  KeyGuard(wxDialog& dialog, int fallbackId) : _dialog(&dialog), _fallbackId(fallbackId) {}
  void Notify() override {
    if (_dialog && _dialog->IsModal()) {
      ADD_FAILURE() << "the key did not end the dialog \"" << _dialog->GetTitle().utf8_str()
                    << "\"";
      _dialog->EndModal(_fallbackId);
    }
  }

 private:
  wxWeakRef<wxDialog> _dialog;
  int _fallbackId;
};

// Kept until the end of the test.
std::vector<std::unique_ptr<KeyGuard>>& keyGuards() {
  static std::vector<std::unique_ptr<KeyGuard>> guards;
  return guards;
}

}  // namespace

DialogAnswer answerWithKey(int keyCode, int fallbackId, std::function<void(wxDialog&)> check) {
  return answerInside([keyCode, fallbackId, check](wxDialog& dialog) {
    waitUntilShown(dialog);
    if (check) check(dialog);
    // The guard outlives the dialog (a test may destroy it at once) and then does nothing: a
    // timer owned by the dialog would fire into freed memory when the test ran long.
    keyGuards().push_back(std::make_unique<KeyGuard>(dialog, fallbackId));
    keyGuards().back()->StartOnce(5000);
    dialog.Raise();
    dialog.SetFocus();
    pump(50);
    wxUIActionSimulator().Char(keyCode);
  });
}

void DialogScript::expect(ExpectedDialog dialog) {
  _expected.push_back(std::move(dialog));
}

void DialogScript::verify() {
  for (std::size_t i = _next; i < _expected.size(); ++i)
    ADD_FAILURE() << "expected " << kindName(_expected[i].kind) << " \""
                  << _expected[i].title.utf8_str() << "\" was never shown";
  _next = _expected.size();
}

void DialogScript::reset() {
  _expected.clear();
  _next = 0;
  _results.clear();
  _shown.clear();
}

int DialogScript::enter(wxDialog& dialog) {
  // A native dialog passes the hook twice (its own ShowModal, then the dialog's): once met,
  // it goes on being shown.
  for (const wxDialog* shown : _shown)
    if (shown == &dialog) return wxID_NONE;
  const DialogKind kind = kindOf(dialog);
  const wxString title = titleOf(dialog);
  const wxString text = textOf(dialog);
  if (_next >= _expected.size()) {
    ADD_FAILURE() << "unexpected " << kindName(kind) << " \"" << title.utf8_str()
                  << "\": " << text.utf8_str();
    _results.push_back(wxID_CANCEL);
    return wxID_CANCEL;
  }
  const ExpectedDialog& expected = _expected[_next++];
  EXPECT_EQ(kindName(kind), std::string(kindName(expected.kind)))
      << "dialog \"" << title.utf8_str() << "\"";
  EXPECT_EQ(std::string(title.utf8_str()), std::string(expected.title.utf8_str()));
  if (!expected.text.empty()) {
    EXPECT_NE(text.Find(expected.text), wxNOT_FOUND)
        << "box text \"" << text.utf8_str() << "\" lacks \"" << expected.text.utf8_str() << "\"";
  }
  const int answer = expected.answer ? expected.answer(dialog) : static_cast<int>(wxID_OK);
  if (answer != wxID_NONE) {
    _results.push_back(answer);
  } else {
    _shown.push_back(&dialog);
  }
  return answer;
}

void DialogScript::exit(wxDialog& dialog) {
  for (auto it = _shown.begin(); it != _shown.end(); ++it) {
    if (*it == &dialog) {
      _results.push_back(dialog.GetReturnCode());
      _shown.erase(it);
      return;
    }
  }
}

DialogScript& dialogs() {
  static DialogScript script;
  return script;
}

wxImage readBackBuffer(const wxGLCanvas& canvas) {
  const wxSize size = canvas.GetClientSize() * canvas.GetContentScaleFactor();
  const int width = size.x > 0 ? size.x : 1;
  const int height = size.y > 0 ? size.y : 1;
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  wxImage image(width, height, false);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.GetData());
  // GL counts rows from the bottom.
  return image.Mirror(false);
}

StdoutCapture::StdoutCapture() {
  char path[] = "/tmp/ondal_stdout_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return;
  _path = path;
  std::fflush(stdout);
  _saved = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

StdoutCapture::~StdoutCapture() {
  text();
}

std::string StdoutCapture::text() {
  if (_saved >= 0) {
    std::fflush(stdout);
    dup2(_saved, STDOUT_FILENO);
    close(_saved);
    _saved = -1;
    std::ifstream in(_path, std::ios::binary);
    _text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(_path.c_str());
  }
  return _text;
}

int runSecondProgram(const std::string& test, const std::string& variable,
                     const std::string& outPath) {
  std::string asan = "ASAN_OPTIONS=detect_leaks=0";
  std::vector<std::string> env{variable};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
      asan = entry + ":detect_leaks=0";
    else
      env.push_back(entry);
  }
  env.push_back(asan);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + test;
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outPath.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void GuiTest::SetUp() {
  ASSERT_NE(wxTheApp, nullptr) << "the toolkit is not started";
  dialogs().reset();
  windowsBeforeTest() = topLevelWindows();
}

void GuiTest::TearDown() {
  dialogs().verify();
  keyGuards().clear();
  if (wxTheApp == nullptr) return;
  for (wxWindow* window : topLevelWindows())
    // Owned windows go with their parent.
    if (windowsBeforeTest().count(window) == 0 && window->GetParent() == nullptr) window->Destroy();
  pump(20);
}

}  // namespace ondal::test

namespace {

// The per-user folders (data, with the default project and its lock, and configuration,
// with the settings) of this test program alone, so that test programs run side by side
// never share a default project; the programs it starts inherit them. Answers the folder
// to remove at the end, empty when the folders were inherited.
std::string useOwnUserFolders() {
  const char* const kMarker = "ONDAL_TEST_USER_FOLDERS";
  if (std::getenv(kMarker) != nullptr) return std::string();
  char base[] = "/tmp/ondal_gui_user_XXXXXX";
  if (mkdtemp(base) == nullptr) return std::string();
  const std::string folder = base;
  setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv(kMarker, folder.c_str(), 1);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::string userFolders = useOwnUserFolders();
  // Listing the tests needs no display: the environment starts only for a run.
  ::testing::AddGlobalTestEnvironment(new ondal::test::WxEnvironment);
  const int result = RUN_ALL_TESTS();
  if (!userFolders.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(userFolders, ignored);
  }
  return result;
}
