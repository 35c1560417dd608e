#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/batch/BatchRunner.h"

class iSimulator;
class Project;

// A batch file run in the main window as the project's own sequences: each sequence's
// parameters and grids are handed to the project, and the window runs it as it runs any
// launch, so that the project's journal records the run and replays it. What the journal
// cannot record refuses the batch before anything changed. The simulator is observed, never
// owned; the parameters reached are those of the simulator the pages stand on.
class WindowBatch {
 public:
  // One run of the window: a sequence's replacement of the topography (one iteration), or
  // its iterations.
  struct Step {
    std::size_t sequence = 0;
    bool replacement = false;
    int iterations = 0;
  };

  explicit WindowBatch(iSimulator& simulator);

  // The batch runner's reading and checks of the file; false with the error box's text.
  bool load(const wxString& path, wxString& error);
  // What the project's journal cannot keep, one line a setting (its keyword and where it
  // stands); empty when the whole batch has a place in it. The parameters and the
  // project's inputs are as before when this returns.
  wxString unjournalled(Project& project);
  // The batch's start: the parameters at the defaults of its system type, the project
  // without imported grids or wells, the batch's grids copied into the project's folders.
  // False with the reason when a grid cannot be copied.
  bool begin(Project& project, wxString& error);
  bool done() const { return _next >= _steps.size(); }
  const std::vector<Step>& steps() const { return _steps; }
  // The step that was applied last (the first before any).
  const Step& current() const { return _steps[_next == 0 ? 0 : _next - 1]; }
  // The next step's parameters and inputs into the parameters and the project; answers its
  // number of iterations.
  int applyNext(Project& project);
  // The exports of the batch's global section, once its last step ran: 0 when all were
  // written, else the runner's status.
  int finish();
  // The error box's text for a finish that failed.
  wxString exportError() const;
  BatchRunner& runner() { return _runner; }

 private:
  // The name the project keeps a batch grid under, empty for none.
  static wxString storedName(const std::string& path);

  iSimulator& _simulator;
  BatchRunner _runner;
  std::vector<Step> _steps;
  std::size_t _next = 0;
};
