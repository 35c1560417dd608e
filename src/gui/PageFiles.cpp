#include "gui/PageFiles.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "gui/Project.h"

namespace ondal {
namespace {

// The project's import of the file; false when it cannot take it.
bool importIntoProject(Project& project, PageImport kind, const wxString& path, wxString& name) {
  // The project's imports of grids (copy or conversion into the matching sub-folder) are
  // not part of the project yet: every file is refused until they are.
  (void)project;
  (void)kind;
  (void)path;
  (void)name;
  return false;
}

}  // namespace

PageFileChoice choosePageFile(wxWindow& page, Project* project, const wxString& message,
                              PageImport kind, wxString& name) {
  if (project == nullptr) {
    wxMessageBox("Warning: You must start an existing project before.", "Warning!",
                 wxOK | wxICON_EXCLAMATION);
    return PageFileChoice::NoProject;
  }
  wxFileDialog dialog(&page, message, "", "", "*", wxFD_OPEN | wxFD_CHANGE_DIR,
                      wxDefaultPosition, wxDefaultSize, "filedlg");
  if (dialog.ShowModal() != wxID_OK) return PageFileChoice::Cancelled;
  const wxString path = dialog.GetPath();
  wxString imported;
  if (!importIntoProject(*project, kind, path, imported)) {
    wxMessageBox("Unable to copy the file named: " + path + "\ninto the project " +
                     project->getName(),
                 "Warning!", wxOK | wxICON_EXCLAMATION);
    return PageFileChoice::Failed;
  }
  name = imported;
  return PageFileChoice::Imported;
}

}  // namespace ondal
