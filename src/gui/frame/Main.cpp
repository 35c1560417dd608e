#include "gui/frame/Main.h"

#include <GL/freeglut.h>
#include <wx/bitmap.h>
#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/splash.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "StartUp.h"
#include "gui/frame/MainFrame.h"
#include "gui/frame/MessageWindow.h"
#include "gui/project/NarrowText.h"
#include "gui/project/Paths.h"
#include "interface/iParameters.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/CaughtException.h"

// The program's icon, compiled in: the form an executable resource takes on Linux.
#include "ondal_icon.xpm"

namespace {

constexpr int kSplashMilliseconds = 5000;
constexpr int kSplashPauseSeconds = 5;

// The option table of the program's own parser, in the toolkit's terms, so that the two
// parsers never differ.
void addOptions(wxCmdLineParser& parser) {
  for (const ondal::CommandOption& option : ondal::commandOptions()) {
    const wxString shortName(option.shortName);
    switch (option.kind) {
      case ondal::OptionKind::Help:
        parser.AddSwitch(shortName, option.longName, option.usage, wxCMD_LINE_OPTION_HELP);
        break;
      case ondal::OptionKind::Switch:
        parser.AddSwitch(shortName, option.longName, option.usage);
        break;
      case ondal::OptionKind::Value:
        parser.AddOption(shortName, option.longName, option.usage, wxCMD_LINE_VAL_STRING);
        break;
    }
  }
}

}  // namespace

Main::Main() = default;

Main::~Main() {
  // The windows are gone: later messages go to standard output only.
  if (_simulator && _simulator->getTracer() != nullptr)
    _simulator->getTracer()->setMessageCallback(&ondal::onTracerMessage);
  _simulator.reset();
}

void Main::OnInitCmdLine(wxCmdLineParser& parser) {
  parser.SetSwitchChars("-");
  addOptions(parser);
}

bool Main::OnCmdLineParsed(wxCmdLineParser& parser) {
  if (parser.Found("v")) _simulator->getTracer()->setLevel(QX_LEVEL_LISTING);
  if (parser.Found("s")) _noSplash = true;
  wxString batch;
  if (parser.Found("b", &batch)) _batchFileName = batch;
  return true;
}

bool Main::OnInit() {
  _simulator = createSimulator();
  if (!_simulator) return false;
  _simulator->getParameters()->setFluvial();
  _noSplash = false;
  if (!wxApp::OnInit()) return false;
  ondal::openConsole(*_simulator, &onTracerMessage);
  // The entry hands every batch line to the batch program before the toolkit starts.
  if (!_batchFileName.empty()) return false;

  {
    // freeglut keeps pointers into its arguments: they live as long as the process.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    for (int i = 0; i < argc; ++i) arguments.push_back(ondal::toNarrow(argv[i]));
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    int count = argc;
    glutInit(&count, pointers.data());
  }
  wxInitAllImageHandlers();

  // English while the windows are built; released when the start-up returns, so that the
  // numbers the program writes and reads keep the C locale's point. A machine without an
  // English locale starts all the same, without a word.
  wxLocale english;
  {
    wxLogNull quiet;
    english.Init(wxLANGUAGE_ENGLISH, wxLOCALE_LOAD_DEFAULT);
  }

  auto* frame = new MainFrame(_simulator.get(), "Ondal");

  if (!_noSplash) {
    const wxString path = ondal::besideExecutable("/../doc/ondal_splash.png");
    wxBitmap picture;
    {
      wxLogNull quiet;
      if (wxFileExists(path)) picture.LoadFile(path, wxBITMAP_TYPE_PNG);
    }
    if (picture.IsOk()) {
      auto* splash = new wxSplashScreen(picture, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                                        kSplashMilliseconds, nullptr, wxID_ANY, wxDefaultPosition,
                                        wxDefaultSize, wxSIMPLE_BORDER | wxSTAY_ON_TOP);
      wxYield();
      wxSleep(kSplashPauseSeconds);
      delete splash;
    }
  }

  frame->placeOnScreen();
  frame->Show();
  frame->SetIcon(wxICON(IDI_ONDAL_ICON));
  SetTopWindow(frame);
  return true;
}

int Main::OnExit() {
  ondal::freeParentConsole();
  return wxApp::OnExit();
}

bool Main::OnExceptionInMainLoop() {
  wxString reason;
  const ondal::CaughtException caught = ondal::describeCaughtException();
  if (caught.kind == ondal::ExceptionKind::Fatal) {
    // A fatal message: its text is in the message window already.
    reason = "A fatal error stopped the command.";
  } else if (caught.kind == ondal::ExceptionKind::Unknown) {
    reason = "Unexpected exception.";
  } else {
    reason = ondal::fromNarrow(caught.text);
  }
  MainFrame* frame = ondal::mainFrame();
  // A command that failed leaves no progress callback behind it: a later run would stop.
  if (frame != nullptr) frame->stopProgress();
  wxMessageBox("Error: " + reason + "\nLook at the Message Window for more details.\n", "Error!",
               wxOK | wxICON_ERROR, frame);
  return true;
}

wxAppConsole* createApp() {
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Ondal");
  return new Main;
}

namespace {
const wxAppInitializer gRegistration(createApp);
}

namespace ondal {

int runDesktop(int argc, char** argv) {
  // As the toolkit's release entry does: no assertion box for the user, informational log.
  wxSetAssertHandler(nullptr);
  wxLog::SetLogLevel(wxLOG_Info);
  return wxEntry(argc, argv);
}

}  // namespace ondal
