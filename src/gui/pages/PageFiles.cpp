#include "gui/pages/PageFiles.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "gui/pages/PageOwner.h"
#include "gui/project/DomainParams.h"
#include "gui/project/Project.h"

namespace ondal {
namespace {

// The project's import of the file, with the Domain page's grid for a grid file that
// carries no geometry; false when the project cannot take it.
bool importIntoProject(Project& project, PageImport kind, const wxString& path, wxString& name) {
  GridParams pageGrid;
  const GridParams* grid = nullptr;
  if (PageOwner* owner = pageOwner()) {
    DomainParams domain;
    owner->readDomainPage(domain);
    pageGrid = domain.toGridParams();
    grid = &pageGrid;
  }
  switch (kind) {
    case PageImport::Flattening:
      return project.importFlattening(path, name, grid);
    case PageImport::Topography:
      return project.importTopography(path, name, grid);
    case PageImport::Tectonic:
      return project.importTectonic(path, name, grid);
    case PageImport::Centerline:
      return project.importCenterline(path, name);
    case PageImport::Erodibility:
      return project.importErodibility(path, name, grid);
  }
  return false;
}

}  // namespace

Project* projectOrWarn(Project* project) {
  if (project == nullptr)
    wxMessageBox("Warning: You must start an existing project before.", "Warning!",
                 wxOK | wxICON_EXCLAMATION);
  return project;
}

PageFileChoice choosePageFile(wxWindow& page, Project* project, const wxString& message,
                              PageImport kind, wxString& name) {
  if (projectOrWarn(project) == nullptr) return PageFileChoice::NoProject;
  wxFileDialog dialog(&page, message, "", "", "*", wxFD_OPEN | wxFD_CHANGE_DIR, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (dialog.ShowModal() != wxID_OK) return PageFileChoice::Cancelled;
  const wxString path = dialog.GetPath();
  wxString imported;
  if (!importIntoProject(*project, kind, path, imported)) {
    // The import's own box said why: a second one would only mislead.
    if (project->importFailureShown()) return PageFileChoice::Failed;
    // The erodibility page's box has its own spacing.
    const char* const named = kind == PageImport::Erodibility ? "named : " : "named: ";
    wxMessageBox("Unable to copy the file " + wxString(named) + path + "\ninto the project " +
                     project->getName(),
                 "Warning!", wxOK | wxICON_EXCLAMATION);
    return PageFileChoice::Failed;
  }
  name = imported;
  return PageFileChoice::Imported;
}

}  // namespace ondal
