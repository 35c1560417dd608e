// The main window's commands on the project as a whole: New, Open, Open Recent, Save and
// Save As, the navigation between the saved sequences, Exit and the closing of the window,
// the default project opened at start-up, and the recent projects kept in the per-user
// settings.

#include <wx/dirdlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gui/frame/MainFrame.h"
#include "gui/pages/NexusInput.h"
#include "gui/project/NarrowText.h"
#include "gui/project/Project.h"
#include "interface/iSimulator.h"
#include "interface/iTracer.h"
#include "kernel/foundations/UserSettings.h"

namespace {

// The settings' product word and the names of the recent projects, oldest first.
const char* const kProduct = "ondal";
constexpr int kRecentCount = 5;
// A save that fails leaves the project as it was last saved, and the box says so.
const char* const kSaveFailed =
    "Error: Unable to save the project.\nLook at the Message Window for more details or try "
    "to save it in a new location.\nThe project is kept as it was last saved.\n";
const char* const kNoProject = "Warning: You must start an existing project before.";

std::string recentName(int i) {
  return "LAST_PROJECT_" + std::to_string(i);
}

void trace(iTracer* tracer, int level, const wxString& text) {
  if (tracer != nullptr && tracer->isActive(level))
    tracer->print(std::string(tracePrefix(level)) + ondal::toNarrow(text) + "\n", level);
}

void warning(const wxString& text, wxWindow* parent) {
  wxMessageBox(text, "Warning!", wxOK | wxICON_WARNING, parent);
}

void error(const wxString& text, wxWindow* parent) {
  wxMessageBox(text, "Error!", wxOK | wxICON_ERROR, parent);
}

void saveFailed(wxWindow* parent) {
  wxMessageBox(kSaveFailed, "Error!", wxOK | wxICON_WARNING, parent);
}

// A name asked in a text-entry dialog; empty when cancelled or left empty.
wxString askName(wxWindow* parent, const wxString& message, const wxString& title) {
  wxTextEntryDialog dialog(parent, message, title, wxEmptyString,
                           wxTextEntryDialogStyle | wxCENTRE);
  if (dialog.ShowModal() != wxID_OK) return wxString();
  return dialog.GetValue();
}

// A folder chosen in a folder dialog; empty when cancelled.
wxString askFolder(wxWindow* parent, const wxString& message, const wxString& start) {
  wxDirDialog dialog(parent, message, start);
  if (dialog.ShowModal() != wxID_OK) return wxString();
  return dialog.GetPath();
}

}  // namespace

void MainFrame::setProject(std::unique_ptr<Project> project) {
  // The pages never keep a project that is gone.
  setPagesProject(project.get());
  _project = std::move(project);
}

void MainFrame::createProject(const wxString& name, const wxString& folder) {
  setPagesProject(nullptr);
  _project.reset();
  _project = std::make_unique<Project>(*_simulator, "Ondal", name, folder);
}

wxString MainFrame::projectLocation() const {
  return _project ? _project->getLocation() : wxGetHomeDir();
}

// ---- New, Open, the default project ----

void MainFrame::onNewProject(wxCommandEvent&) {
  if (!confirmDiscard("Confirm creating a new Project ?")) return;
  const wxString name = askName(this, "Name for the new project", "Input Text");
  if (name.empty()) return;
  const wxString folder = askFolder(this, "Folder for the new project", projectLocation());
  if (folder.empty()) return;
  updateControlStates();
  // A new project starts at iteration 0: a run carried over would belong to no journal of
  // the new project, could not be reset, and would look saved.
  resetSimulation();
  createProject(name, folder);
  _gws.reset();
  if (_project->create()) {
    writeRecentProjects(_project->getDirectory());
    refreshRecentMenu();
    restoreDefaultParameters(true);
    updateSummaryPage();
    updateStatus(true);
    return;
  }
  warning("Unable to create project : " + _project->getDirectory() + "\n" +
              "Bad name or project already exists.\n" + "Choose another name.",
          this);
  setProject(nullptr);
  updateControlStates();
  updateStatus(true);
}

void MainFrame::onOpenProject(wxCommandEvent&) {
  if (!confirmDiscard("Confirm opening another Project?")) return;
  const wxString path = askFolder(this, "Folder where to load the project from", projectLocation());
  if (path.empty()) return;
  trace(getTracer(), QX_LEVEL_DEBUG, "Selected directory is <<" + path + ">>");
  startProgress("Opening project", wxEmptyString);
  openProject(path);
  stopProgress();
}

void MainFrame::onOpenRecentProject(wxCommandEvent& event) {
  if (!confirmDiscard("Confirm opening another Project?")) return;
  const int index = event.GetId() - ID_RECENT_PROJECT_FIRST;
  if (index < 0 || static_cast<std::size_t>(index) >= _fileHistory->GetCount()) return;
  const wxString path = _fileHistory->GetHistoryFile(static_cast<std::size_t>(index));
  if (path.empty()) return;
  startProgress("Opening project", wxEmptyString);
  openProject(path);
  stopProgress();
}

void MainFrame::openProject(const wxString& path) {
  wxString location;
  wxString name;
  wxFileName::SplitPath(path, &location, &name, nullptr);
  trace(getTracer(), QX_LEVEL_INFO, "Opening: " + name + " in " + location);
  updateControlStates();
  if (_project) {
    resetSimulation();
    _gws.reset();
    refreshPages();
    updateSummaryPage();
    updateStatus(true);
  }
  createProject(name, location);
  // A folder that is gone (a recent project moved or deleted) was named by the check's own
  // box: a second box would send the user to the Message Window for nothing.
  if (!_project->open() && wxDirExists(_project->getDirectory()))
    error("Error: Could not open project.\nLook at the Message Window for more details.\n", this);
  restoreDefaultParameters(true);
  switch (_project->load()) {
    case 0:
      // A settings file that is missing or does not read leaves no window: one is opened.
      _gws.load(getNetwork(), _project->getDirectory());
      if (_gws.windows().empty()) {
        wxCommandEvent command(wxEVT_MENU, ID_NEW_GRAPHIC_WINDOW);
        onNewGraphicWindow(command);
      }
      refreshPages();
      _nexusPage->refresh();
      break;
    case 1:
      restoreDefaultParameters(true);
      break;
    default:
      trace(getTracer(), QX_LEVEL_ERROR, "Cannot load project! Choose another project!");
      removeRecentProject(path);
      refreshRecentMenu();
      openDefaultProject();
      return;
  }
  updateSummaryPage();
  updateStatus(false);
  writeRecentProjects(path);
  refreshRecentMenu();
}

void MainFrame::openDefaultProject() {
  createProject(wxEmptyString, wxEmptyString);
  if (_project->create()) {
    restoreDefaultParameters(true);
    updateSummaryPage();
    updateStatus(true);
    return;
  }
  error("Error: Could not run program!\nLook at the Message Window for more details.\n", this);
  trace(getTracer(), QX_LEVEL_ERROR,
        "Cannot open default temporary project.Please unlock folder " + _project->getDirectory());
  // The windows and the kernel are left as they stand: nothing of theirs is to be kept.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(-2);
}

// ---- Save and Save As ----

void MainFrame::onSaveProject(wxCommandEvent& event) {
  if (!_project) return;
  collectParameters();
  // The save in a progress report, then the graphic windows' settings beside it; a save
  // that fails says so and ends the command.
  const auto save = [this](const std::function<bool()>& write) {
    startProgress("Saving current Project", wxEmptyString);
    if (!write()) {
      saveFailed(this);
      stopProgress();
      return false;
    }
    stopProgress();
    _gws.save(_project->getDirectory());
    updateTitle();
    return true;
  };
  if (event.GetId() == ID_SAVE_PROJECT && !_project->isDefault()) {
    if (save([this] { return _project->saveIteration(); })) updateControlStates();
    return;
  }
  const wxString name = askName(this, "Name of the new project", "New project name");
  if (name.empty()) return;
  const wxString folder = askFolder(this, "Folder where to save the project", projectLocation());
  if (!folder.empty()) {
    if (!save([this, &name, &folder] { return _project->saveAs(name, folder); })) return;
    writeRecentProjects(_project->getDirectory());
    refreshRecentMenu();
  }
  updateControlStates();
}

// ---- Navigation between the saved sequences ----

void MainFrame::onNavigateForward(wxCommandEvent&) {
  moveToSequence(true);
}

void MainFrame::onNavigateBackward(wxCommandEvent&) {
  moveToSequence(false);
}

void MainFrame::moveToSequence(bool forward) {
  if (!_project) {
    warning(kNoProject, this);
    return;
  }
  startProgress(forward ? "Forward current Project" : "Backward current Project", wxEmptyString);
  // The load replaces the simulator's network: no window may draw the old one meanwhile,
  // nor keep it when the load fails and clears the simulator.
  _gws.setNetwork(nullptr);
  const bool moved = forward ? _project->nextSequence() : _project->previousSequence();
  if (moved) stopProgress();
  _gws.setNetwork(getNetwork());
  if (!moved) {
    warning(forward ? "Warning: You have reached the last sequence or the next sequence seems "
                      "to be corrupted."
                    : "Warning: Journal file seems to be corrupted!",
            this);
    stopProgress();
  }
  refreshPages();
  updateSummaryPage();
  updateStatus(false);
}

// ---- Exit and closing ----

void MainFrame::onExit(wxCommandEvent&) {
  Close(false);
}

void MainFrame::onClose(wxCloseEvent& event) {
  if (_project && _project->getSequenceStartIteration() == 0) {
    // The snapshot of iteration 0 holds the parameters, not the iterations run since: the
    // question below still protects them.
    const bool saved = _project->isSaved();
    collectParameters();
    const bool written = _project->saveIteration();
    _project->setSaved(saved);
    if (!written) {
      error(
          "Error: Cannot save initial parameters.\nLook at the Message Window for more "
          "details.\n",
          this);
      trace(getTracer(), QX_LEVEL_ERROR, "Cannot save iteration 0 of project");
    }
  }
  if (event.CanVeto() && !confirmDiscard("Do you really want to quit ?")) {
    event.Veto();
    return;
  }
  rememberPlacement();
  event.Skip();
}

// ---- The recent projects ----

std::vector<std::string> MainFrame::readRecentProjects() const {
  std::vector<std::string> paths;
  for (int i = 0; i < kRecentCount; ++i) {
    const std::string path = readRegistryString(kProduct, recentName(i));
    if (!path.empty()) paths.push_back(path);
  }
  return paths;
}

void MainFrame::writeRecentProjects(const wxString& path) {
  const std::string newest = ondal::toNarrow(path);
  std::vector<std::string> paths = readRecentProjects();
  // Every earlier place of the path goes, also one that an older list held twice.
  paths.erase(std::remove(paths.begin(), paths.end(), newest), paths.end());
  if (paths.size() >= static_cast<std::size_t>(kRecentCount)) paths.erase(paths.begin());
  paths.push_back(newest);
  // Every value past the list goes: no stale value may show a project twice.
  for (int i = 0; i < kRecentCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (at < paths.size())
      writeRegistryString(kProduct, recentName(i), paths[at]);
    else
      deleteRegistryValue(kProduct, recentName(i));
  }
  deleteRegistryValue(kProduct, "PROJECT_DIR");
  deleteRegistryValue(kProduct, "PROJECT_NAME");
}

void MainFrame::removeRecentProject(const wxString& path) {
  const std::string gone = ondal::toNarrow(path);
  for (int i = 0; i < kRecentCount; ++i)
    if (readRegistryString(kProduct, recentName(i)) == gone)
      deleteRegistryValue(kProduct, recentName(i));
}

void MainFrame::refreshRecentMenu() {
  if (_fileHistory == nullptr) return;
  while (_fileHistory->GetCount() > 0) _fileHistory->RemoveFileFromHistory(0);
  // Each entry added goes to the top: the newest is shown first.
  for (const std::string& path : readRecentProjects())
    _fileHistory->AddFileToHistory(ondal::fromNarrow(path));
}
