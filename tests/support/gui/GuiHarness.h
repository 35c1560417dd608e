#pragma once

// The shared harness of the window tests: the toolkit started once per test program in a
// GoogleTest environment (under Xvfb in CTest), its assertions turned into test failures,
// an event pump with a time-out, a script of the modal dialogs a test expects and answers,
// the read-back of a GL canvas's back buffer and a capture of standard output.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

class wxGLCanvas;

namespace ondal::test {

// The application object a test program runs: a plain wxApp unless the program registers
// its own (before main, with a GuiAppRegistration object at namespace scope).
struct GuiAppSetup {
  wxAppConsole* (*create)() = nullptr;
  // The command line after the program name.
  std::vector<std::string> arguments;
  // The application's OnInit starts freeglut and the image handlers itself.
  bool startsFreeglut = false;
  // A window manager (openbox) runs on the display before the toolkit opens it, so that
  // frames get a desktop's decorations, placement and work area; it ends with the program.
  bool windowManager = false;
};

struct GuiAppRegistration {
  explicit GuiAppRegistration(GuiAppSetup setup);
};

// Processes events until done() holds or the time-out passes; answers done().
bool pumpUntil(const std::function<bool()>& done, long timeoutMs = 3000);
// Processes events for the given time.
void pump(long milliseconds);

// The direct children of a window that are of type T, in order.
template <typename T>
std::vector<T*> childrenOf(wxWindow& window) {
  std::vector<T*> found;
  for (wxWindow* child : window.GetChildren())
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  return found;
}

enum class DialogKind { Message, File, Directory, Other };

// How an expected dialog is answered: the value ShowModal gives back without the dialog
// being shown, or wxID_NONE after an action that the dialog's own modal loop runs.
using DialogAnswer = std::function<int(wxDialog&)>;
DialogAnswer answerWith(int id);
// The file or folder dialog is shown, gets the path and ends with OK; a file chooser ends
// only once it shows that path (a test fails when it never does).
DialogAnswer answerWithFile(const wxString& path);
// OK with that folder in a folder dialog, or that text in a text-entry dialog, without the
// dialog being shown.
DialogAnswer answerWithFolder(const wxString& path);
DialogAnswer answerWithText(const wxString& text);
// The dialog is shown; action runs once its modal loop has started and must end it.
DialogAnswer answerInside(std::function<void(wxDialog&)> action);

// The dialog is shown and gets the key (real X input) once it is on screen; a dialog that
// the key did not end is ended with fallbackId after a few seconds, so a test fails rather
// than waits.
DialogAnswer answerWithKey(int keyCode, int fallbackId = wxID_CANCEL,
                           std::function<void(wxDialog&)> check = nullptr);

struct ExpectedDialog {
  DialogKind kind;
  wxString title;
  // A part of a message box's text (empty: not checked).
  wxString text;
  DialogAnswer answer;
};

// The dialogs a test expects, in order. An unexpected dialog fails the test and is
// cancelled at once; a missing one fails it at verify().
class DialogScript {
 public:
  void expect(ExpectedDialog dialog);
  // The return code of every dialog met so far, in order.
  const std::vector<int>& results() const { return _results; }
  // Every expected dialog was met.
  void verify();
  void reset();

  int enter(wxDialog& dialog);
  void exit(wxDialog& dialog);

 private:
  std::vector<ExpectedDialog> _expected;
  std::size_t _next = 0;
  std::vector<int> _results;
  std::vector<wxDialog*> _shown;
};

DialogScript& dialogs();

// The frame buffer of the canvas's current context, read before the swap, top row first.
wxImage readBackBuffer(const wxGLCanvas& canvas);

// Standard output at the file-descriptor level, as a receiver writes it.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  // Ends the capture (once) and answers what was written.
  std::string text();

 private:
  int _saved = -1;
  std::string _path;
  std::string _text;
};

// Runs a disabled test of this test program ("Suite.DISABLED_Name") as a second program on
// the same display, with the variable ("NAME=value") added to its environment and its
// standard output written to outPath (empty: this program's). Answers its exit status, or
// -1 when it did not exit. The toolkit leaks a few bytes in the second program that
// LeakSanitizer would report at its exit: its leak check is left to this program.
int runSecondProgram(const std::string& test, const std::string& variable,
                     const std::string& outPath);

// A test of windows: the dialog script is reset before and verified after, and every
// top-level window the test left is destroyed.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace ondal::test
