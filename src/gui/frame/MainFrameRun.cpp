// The main window's run control: the launch commands, the idle step that runs one
// refreshment period of iterations per idle event, stopping, pausing and resetting, the
// status line, the refreshment period, and the commands that replay a journal or run a
// batch file. There is no worker thread: between two idle events the window stays usable.

#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "gui/frame/GlobalParametersInputDialog.h"
#include "gui/frame/MainFrame.h"
#include "gui/pages/EquilibriumProfileInput.h"
#include "gui/pages/SimuParamInput.h"
#include "gui/project/NarrowText.h"
#include "gui/project/Project.h"
#include "gui/project/WindowBatch.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumberInputDialog.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iDomain.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"

namespace {

// The last iteration a run may aim at: the largest int is the undefined integer.
constexpr int kLastIteration = 2147483646;
constexpr int kUndefinedInteger = 2147483647;

// The iteration steps after current, held at the last one a run may aim at.
int iterationAfter(int current, std::int64_t steps) {
  const std::int64_t target = static_cast<std::int64_t>(current) + steps;
  return static_cast<int>(std::min<std::int64_t>(target, kLastIteration));
}

void setStatusText(wxStaticText* text, const wxString& label) {
  if (text == nullptr) return;
  text->SetLabel(label);
  // The width the status line gives a text is its least: a longer text widens it rather
  // than being cut off (a mean topography of several hundred metres, a long forecast).
  const int needed = text->GetBestSize().x;
  if (needed > text->GetMinSize().x) {
    text->SetMinSize(wxSize(needed, text->GetMinSize().y));
    text->GetParent()->Layout();
  }
  text->Refresh();
  text->Update();
}

}  // namespace

void MainFrame::onLaunchCommand(wxCommandEvent& event) {
  onLaunch(event.GetId());
}

bool MainFrame::askTargetIteration(int current) {
  _targetIteration = iterationAfter(current, 1);
  auto proposed = static_cast<unsigned int>(_targetIteration);
  NumberInputDialog dialog(&proposed, "Launch until iteration", this);
  for (;;) {
    if (dialog.ShowModal() != wxID_OK) return false;
    // An empty field reads as 1e30 and a number beyond the last iteration is no target:
    // both are refused as not lying after the current iteration.
    const double whole = std::trunc(dialog.getControl()->parseRealText());
    if (whole > current && whole <= kLastIteration) {
      _targetIteration = static_cast<int>(whole);
      return true;
    }
    ondal::warningBox(wxString::Format("Warning: Current iteration is %d.\n", current) +
                          "You should choose an iteration number greater than this.",
                      this);
  }
}

void MainFrame::onLaunch(int id) {
  if (_project == nullptr || !(_journalBatch || _stopped)) return;
  const int current = _simulator->getIteration();
  switch (id) {
    case ID_REFRESH_LOOP_BUTTON:
    case ID_REFRESH_LOOP:
      _targetIteration = iterationAfter(current, _refreshPeriod);
      break;
    case ID_LAUNCH_UNTIL_BUTTON:
    case ID_LAUNCH_UNTIL:
      if (!askTargetIteration(current)) return;
      break;
    case ID_LAUNCH_BUTTON:
    case ID_LAUNCH:
      _targetIteration = 0;
      break;
    default:
      break;
  }
  collectParameters();
  iTracer* tracer = getTracer();
  const auto traceError = [tracer](const char* text) {
    if (tracer->isActive(QX_LEVEL_ERROR))
      tracer->print(std::string(tracePrefix(QX_LEVEL_ERROR)) + text + "\n", QX_LEVEL_ERROR);
  };
  // A first launch that fails leaves no half-initialised simulator.
  const auto failFirstLaunch = [this, &traceError](const char* what, const char* trace) {
    wxMessageBox(wxString("Error: ") + what + ".\nLook at the Message Window for more details.\n" +
                     ondal::fromNarrow(_simulator->getLastError()),
                 "Error!", wxOK | wxICON_ERROR, this);
    traceError(trace);
    resetSimulation();
  };
  if (current == 0) {
    // The check comes before the block is built: a domain too large for the machine is
    // questioned before its memory is taken. The sequence's own check then asks no more.
    if (!_project->checkParameters()) {
      traceError("Cannot prepare new sequence of iteration");
      return;
    }
    bool initialised = false;
    {
      // Building a large block takes a while: the window says so meanwhile.
      wxBusyInfo building("Building the simulation domain...", this);
      initialised = _project->initSimulator(0, true);
    }
    if (!initialised) {
      failFirstLaunch("Cannot initialize simulator", "Cannot initialize simulator");
      return;
    }
    if (!_project->saveIteration()) {
      failFirstLaunch("Cannot save initial parameters", "Cannot save iteration 0 of project");
      return;
    }
  }
  if (!_project->newSequence()) {
    traceError("Cannot prepare new sequence of iteration");
    if (current == 0) resetSimulation();
    return;
  }
  _project->setSaved(false);
  if (_project->gridChanged()) _gws.reset();
  if (_gws.windows().empty()) {
    _gws.newWindow();
    _gws.setNetwork(getNetwork());
  }
  _gws.setNetwork(getNetwork());
  updateForecasts();
  _stopped = false;
  _secondsPerIteration = 0.0;
  _drawingDue = 0.0;
  updateControlStates();
  updateSystemLabel();
  // Shown at once: the first idle step of a large block keeps the window busy a while.
  Update();
  // Bound once, also when a batch goes on to its next sequence from inside the idle step.
  Unbind(wxEVT_IDLE, &MainFrame::onIdleStep, this);
  Bind(wxEVT_IDLE, &MainFrame::onIdleStep, this);
}

void MainFrame::onIdleStep(wxIdleEvent& event) {
  // An idle event may still come after the handler was unbound.
  if (_stopped) return;
  if (_project == nullptr) {
    stopRun();
    return;
  }
  const int current = _simulator->getIteration();
  unsigned int n = iterationsForIdleStep();
  // A target behind the current iteration leaves the period as it is.
  if (_targetIteration != 0 && _targetIteration >= current)
    n = std::min(n, static_cast<unsigned int>(_targetIteration - current));
  wxStopWatch watch;
  const Project::RunResult status = _project->run(static_cast<int>(n));
  const int ran = _simulator->getIteration() - current;
  if (ran > 0)
    _secondsPerIteration = static_cast<double>(watch.TimeInMicro().GetValue()) * 1e-6 / ran;
  if (status == Project::RunReplaced) {
    stopRun();
    continueBatch();
  } else if (status == Project::RunFailed) {
    _journalBatch = false;
    _windowBatch.reset();
    stopRun();
    wxMessageBox("Error: Problem during simulation run:\n" + _project->getLastError() +
                     "\nSimulation is paused.",
                 "Error!", wxOK | wxICON_ERROR, this);
    if (_simulator->getIteration() == 0) resetSimulation();
  } else {
    const int reached = _simulator->getIteration();
    const bool early =
        static_cast<std::int64_t>(reached) < static_cast<std::int64_t>(current) + n ||
        status == Project::RunEndReached || status == Project::RunWellsHonoured;
    if (early) {
      stopRun();
      if (!_journalBatch && _windowBatch == nullptr) {
        wxMessageBox(
            "Current sequence has stopped:\n" + ondal::fromNarrow(_simulator->getLastError()),
            "Information!", wxOK | wxICON_INFORMATION, this);
      }
    }
    if (_targetIteration != 0 && reached == _targetIteration) {
      if (!_stopped) stopRun();
      continueBatch();
    } else if (early && _windowBatch != nullptr) {
      // As in the batch mode, a sequence that met its end condition hands over to the next.
      continueBatch();
    }
  }
  updateRunDrawing();
  event.RequestMore();
}

unsigned int ondal::idleStepIterations(unsigned int refreshPeriod, double secondsPerIteration,
                                       long long nodes) {
  // One idle step should leave the window free to take a click (Pause) within about this.
  constexpr double kIdleStepSeconds = 0.25;
  // The kernel's own "very slow" node count: beyond it the first step of a run measures
  // with one iteration.
  constexpr long long kLargeDomainNodes = 1000000;
  const unsigned int period = std::max(refreshPeriod, 1U);
  if (secondsPerIteration > 0.0) {
    const double fit = kIdleStepSeconds / secondsPerIteration;
    return fit >= period ? period : std::max(1U, static_cast<unsigned int>(fit));
  }
  return nodes > kLargeDomainNodes ? 1 : period;
}

unsigned int MainFrame::iterationsForIdleStep() const {
  const iDomain* domain = _simulator->getDomain();
  const long long nodes =
      domain != nullptr ? static_cast<long long>(domain->getNx()) * domain->getNy() : 0;
  return ondal::idleStepIterations(_refreshPeriod, _secondsPerIteration, nodes);
}

void MainFrame::continueBatch() {
  if (_windowBatch != nullptr && _project != nullptr) {
    if (_windowBatch->done())
      endWindowBatch();
    else
      launchBatchStep();
    return;
  }
  if (!_journalBatch || _project == nullptr) return;
  if (!_project->isJournalMode()) {
    _journalBatch = false;
    return;
  }
  launchJournalSequence();
}

void MainFrame::launchJournalSequence() {
  // A length that is no positive count of iterations is no sequence to run.
  const int length = _project->getJournalSequenceLength();
  if (length <= 0) return;
  _targetIteration = iterationAfter(_simulator->getIteration(), length);
  onLaunch(-1);
}

void MainFrame::launchBatchStep() {
  const int iterations = _windowBatch->applyNext(*_project);
  // The pages show the sequence's settings: the launch takes them from there.
  refreshPages();
  updateSummaryPage();
  _targetIteration = iterationAfter(_simulator->getIteration(), iterations);
  onLaunch(-1);
  if (_stopped) {
    // The launch was refused or failed, and said so: the batch goes no further.
    _windowBatch.reset();
    updateStatus(false);
  }
}

void MainFrame::endWindowBatch() {
  const std::unique_ptr<WindowBatch> batch = std::move(_windowBatch);
  if (batch->finish() != 0) {
    wxMessageBox(batch->exportError(), "Error!", wxOK | wxICON_ERROR, this);
  } else if (iTracer* tracer = getTracer(); tracer->isActive(QX_LEVEL_INFO)) {
    // The batch mode's last word, also in the window.
    tracer->print(std::string(tracePrefix(QX_LEVEL_INFO)) + "End of batch!\n", QX_LEVEL_INFO);
  }
  refreshPages();
  updateSummaryPage();
  updateStatus(false);
}

void MainFrame::updateRunDrawing() {
  // A redraw that takes this long makes the window wait: while the run goes on, such a block
  // is redrawn only once the run has had four times as long, so that Pause is taken between
  // idle steps; a run that stopped is always redrawn.
  constexpr double kSlowDrawingSeconds = 0.5;
  const double now = static_cast<double>(wxGetLocalTimeMillis().GetValue()) * 1e-3;
  if (!_stopped && _secondsPerDrawing > kSlowDrawingSeconds && now < _drawingDue) {
    updateStatusTexts();
    return;
  }
  std::unique_ptr<wxBusyInfo> drawing;
  if (_secondsPerDrawing > kSlowDrawingSeconds || isLargeDomain())
    drawing = std::make_unique<wxBusyInfo>("Drawing the block...", this);
  wxStopWatch watch;
  updateStatus(true);
  _secondsPerDrawing = static_cast<double>(watch.TimeInMicro().GetValue()) * 1e-6;
  _drawingDue =
      static_cast<double>(wxGetLocalTimeMillis().GetValue()) * 1e-3 + 4.0 * _secondsPerDrawing;
}

bool MainFrame::isLargeDomain() const {
  // The kernel's own "very slow" node count.
  constexpr long long kLargeDomainNodes = 1000000;
  const iDomain* domain = _simulator->getDomain();
  return domain != nullptr &&
         static_cast<long long>(domain->getNx()) * domain->getNy() > kLargeDomainNodes;
}

void MainFrame::stopRun() {
  Unbind(wxEVT_IDLE, &MainFrame::onIdleStep, this);
  if (!_stopped) finishSequence();
}

bool MainFrame::finishSequence() {
  updateForecasts();
  _stopped = true;
  updateControlStates();
  updateSystemLabel();
  if (_project == nullptr || !_project->endSequence()) return false;
  // The simulator wrote back the seed and the base level for the next sequence.
  _seedPage->refreshSeed();
  _equilibriumPage->refreshElevation();
  if (!_journalBatch && !_sequenceRun) return true;
  if (!_project->nextJournalSequence() &&
      _project->getJournalSequenceIndex() + 1 < _project->getJournalSequenceCount()) {
    ondal::warningBox(
        "Warning: Error when reading parameters from the Input Journal File. Please, "
        "look at sample journal files in data directory!",
        this);
  }
  refreshPages();
  updateSummaryPage();
  updateStatus(false);
  _sequenceRun = false;
  return true;
}

void MainFrame::onPause(wxCommandEvent&) {
  stopRun();
  _journalBatch = false;
  if (_windowBatch != nullptr) {
    _windowBatch.reset();
    iTracer* tracer = getTracer();
    if (tracer->isActive(QX_LEVEL_INFO))
      tracer->print(std::string(tracePrefix(QX_LEVEL_INFO)) +
                        "The batch is paused for good: the project keeps what it ran; its "
                        "further sequences and its exports are not run.\n",
                    QX_LEVEL_INFO);
  }
}

bool MainFrame::confirmDiscard(const wxString& question) {
  if (_simulator->getIteration() == 0 || (_project != nullptr && _project->isSaved())) return true;
  return wxMessageBox(
             "The current simulation will not be saved in the current project.\n" + question,
             "Confirm", wxYES_NO | wxICON_EXCLAMATION, this) == wxYES;
}

void MainFrame::onReset(wxCommandEvent&) {
  if (_project == nullptr || !confirmDiscard("Do you really want to reset ?")) return;
  stopRun();
  _journalBatch = false;
  _windowBatch.reset();
  // The user asked to go back to iteration 0: a journal that cannot be replayed is said so,
  // and the simulation goes back all the same; each box says what was done.
  const wxString noReplay =
      "\nThe simulation is back at iteration 0, with the parameters the pages show; there is "
      "no journal to replay.";
  if (!_project->backupJournal()) {
    resetSimulation();
    ondal::warningBox(
        "Warning: Could not turn the Current Journal File into Input Journal File!" + noReplay,
        this);
    return;
  }
  if (!_project->startInputJournal()) {
    resetSimulation();
    ondal::warningBox(
        "Warning: Backup Journal file seems to be corrupted ! Please, look at sample "
        "journal files in data directory!" +
            noReplay,
        this);
    return;
  }
  resetSimulation();
  // Journal mode comes with the reset: the user is told what it offers.
  const unsigned sequences = _project->getJournalSequenceCount();
  wxMessageBox(wxString::Format("The simulation is back at iteration 0.\n"
                                "Its journal of %u %s is ready to be replayed: \"Batch\" "
                                "runs them all, \"Iter. Sequence\" the next one; \"Jnl Exit\" "
                                "leaves the replay.",
                                sequences, sequences == 1 ? "sequence" : "sequences"),
               "Information!", wxOK | wxICON_INFORMATION, this);
}

void MainFrame::resetSimulation() {
  // A batch running in the window does not go on over a simulation taken back to 0 (a
  // failure, Reset, another project).
  _windowBatch.reset();
  _gws.setNetwork(nullptr);
  if (_project != nullptr) _project->resetSimulator();
  refreshPages();
  updateSummaryPage();
  updateStatus(false);
}

void MainFrame::onRefreshmentPeriod(wxCommandEvent&) {
  GlobalParametersInputDialog dialog(_refreshPeriod, this);
  if (dialog.ShowModal() == wxID_OK) dialog.getPeriod(_refreshPeriod);
}

std::vector<wxStaticText*> MainFrame::getStatusTexts() const {
  return {_sequenceText, _iterationText, _wavelengthText, _sinuosityText,
          _cutoffsText,  _levelText,     _forecastText};
}

void MainFrame::updateStatus(bool recompute) {
  _gws.refresh(recompute);
  updateStatusTexts();
}

void MainFrame::updateStatusTexts() {
  wxString sequence;
  if (_project != nullptr && _project->isJournalMode()) {
    sequence.Printf("Sequence %u/%u: %d", _project->getJournalSequenceIndex() + 1,
                    _project->getJournalSequenceCount(), _project->getJournalSequenceLength());
  }
  setStatusText(_sequenceText, sequence);
  const int iteration = _project != nullptr ? _simulator->getIteration() : 0;
  setStatusText(_iterationText, wxString::Format("Iteration: %d", iteration));
  const double wavelength = _simulator->getWavelength();
  setStatusText(_wavelengthText, wavelength > 0.0
                                     ? wxString::Format("Wavelength: %.0fm", wavelength)
                                     : wxString("Wavelength: NA"));
  const double sinuosity = _simulator->getSinuosity();
  setStatusText(_sinuosityText, sinuosity > 0.0 ? wxString::Format("Sinuosity: %4.2f", sinuosity)
                                                : wxString("Sinuosity: NA"));
  const int cutoffs = _simulator->getNbCutoffs();
  setStatusText(_cutoffsText, cutoffs > 0 ? wxString::Format("Nb Cutoffs: %d", cutoffs)
                                          : wxString("Nb Cutoffs: NA"));
  const int upperLimit = _simulator->getUpperLimitProgress();
  wxString level = " ";
  if (upperLimit >= 0 && upperLimit < kUndefinedInteger) {
    level.Printf(" Upper Limit: %d%%", 100 - upperLimit);
  } else if (const iDomain* domain = _simulator->getDomain()) {
    level.Printf(" Mean Topo: %4.2fm", domain->getMeanTopography(true));
  }
  setStatusText(_levelText, level);
  updateTitle();
}

void MainFrame::updateForecasts() {
  setStatusText(
      _forecastText,
      wxString::Format("Forecasts: N/G: %.0f%%      AggRate: %.2fm/10000it      "
                       "MigRate: %.2fm/it",
                       _simulator->forecastNetToGross() * 100.0,
                       _simulator->forecastAggRate() * 10000.0, _simulator->forecastMigRate()));
}

// ---- Journal and batch commands ----

bool MainFrame::chooseFileAtStart(const wxString& kind, const wxString& message,
                                  const wxString& wildcard, wxString& path, bool closeJournal) {
  if (_project == nullptr) return false;
  if (_simulator->getIteration() != 0) {
    ondal::warningBox(kind + " file can't be launched when the simulation is already started.",
                      this);
    return false;
  }
  wxFileDialog files(this, message, wxEmptyString, wxEmptyString, wildcard,
                     wxFD_OPEN | wxFD_CHANGE_DIR);
  if (files.ShowModal() != wxID_OK) return false;
  path = files.GetPath();
  if (closeJournal && _project->isJournalMode()) _project->closeInputJournal();
  return true;
}

void MainFrame::onLaunchBatchFile(wxCommandEvent&) {
  wxString path;
  if (!chooseFileAtStart("Batch", "Choose batch File", "*.*", path, false)) return;
  auto batch = std::make_unique<WindowBatch>(*_simulator);
  wxString error;
  if (!batch->load(path, error)) {
    wxMessageBox(error, "Error!", wxOK | wxICON_ERROR, this);
    return;
  }
  // The batch runs as the project's own sequences, so that its journal replays it: what the
  // journal cannot keep is said before anything changes.
  const wxString lost = batch->unjournalled(*_project);
  if (!lost.empty()) {
    ondal::warningBox(
        "Warning: This batch file cannot be run in the window: the project's "
        "journal has no place for\n" +
            lost +
            "The project is left as it was. The batch runs whole with "
            "\"ondal -b\".",
        this);
    return;
  }
  if (_project->isJournalMode()) _project->closeInputJournal();
  _project->resetSimulator();
  _gws.reset();
  if (!batch->begin(*_project, error)) {
    wxMessageBox(error, "Error!", wxOK | wxICON_ERROR, this);
    refreshPages();
    updateSummaryPage();
    updateStatus(false);
    return;
  }
  if (batch->done()) {
    // No sequence runs an iteration: the parameters are all the batch leaves.
    _windowBatch = std::move(batch);
    endWindowBatch();
    return;
  }
  _windowBatch = std::move(batch);
  launchBatchStep();
}

void MainFrame::onLaunchJournalFile(wxCommandEvent&) {
  wxString path;
  if (!chooseFileAtStart("Journal", "Choose Journal File", "*.jnl", path)) return;
  _project->setInputJournalName(path);
  if (_project->startInputJournal()) {
    _gws.reset();
    refreshPages();
    updateStatus(false);
  } else {
    ondal::warningBox(
        "Journal file seems to be corrupted. Please, look at sample journal files in "
        "data directory!",
        this);
  }
}

void MainFrame::onBatch(wxCommandEvent&) {
  if (_project == nullptr) return;
  _journalBatch = true;
  launchJournalSequence();
}

void MainFrame::onIterationSequence(wxCommandEvent&) {
  if (_project == nullptr) return;
  _sequenceRun = true;
  launchJournalSequence();
}

void MainFrame::onSkipSequence(wxCommandEvent&) {
  if (_project == nullptr) return;
  if (!_project->nextJournalSequence() &&
      _project->getJournalSequenceIndex() + 1 < _project->getJournalSequenceCount()) {
    ondal::warningBox(
        "Warning: Error when reading parameters from the input journal file. Please, "
        "look at sample journal files in data directory!",
        this);
    updateStatus(false);
  }
  refreshPages();
  updateSummaryPage();
  updateStatus(false);
}

void MainFrame::onJournalExit(wxCommandEvent&) {
  if (_project == nullptr) return;
  _project->closeInputJournal();
  refreshPages();
  updateStatus(false);
}
