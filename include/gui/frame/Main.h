#pragma once

#include <wx/app.h>
#include <wx/string.h>

#include <memory>

class iSimulator;
class wxCmdLineParser;

// The application object of the desktop program: it owns the process's simulator, reads
// the command line with the program's option table and builds the main window.
class Main : public wxApp {
 public:
  Main();
  ~Main() override;
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

  bool OnInit() override;
  int OnExit() override;
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;
  // What escapes an event handler ends the command, never the program: an "Error!" box
  // gives the reason and any open progress report is closed.
  bool OnExceptionInMainLoop() override;

  iSimulator* getSimulator() const { return _simulator.get(); }

 private:
  wxString _batchFileName;
  bool _noSplash = false;
  std::unique_ptr<iSimulator> _simulator;
};

// The library's application factory: a new Main.
wxAppConsole* createApp();

namespace ondal {

// Runs the desktop program (the toolkit's entry with Main) and answers its exit status.
int runDesktop(int argc, char** argv);

}  // namespace ondal
