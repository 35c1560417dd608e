/*
 * Helpers shared by pages that work on a project: a guard against a missing project, a file import
 * driven by a caller's function, and a factory for number fields.
 */
#include "gui/PageControls.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "gui/NumericControl.h"
#include "gui/Project.h"

namespace ondal {

Project* projectOrWarn(Project* project) {
  if (project == nullptr)
    wxMessageBox("Warning: You must start an existing project before.", "Warning!",
                 wxOK | wxICON_EXCLAMATION);
  return project;
}

// Returns true only when the import function accepts the chosen path. Cancelling returns false
// without a message and leaves name untouched; a refused import returns false after a warning.
// Whatever import writes to name is kept, even on failure.
bool importPageFile(wxWindow& page, Project& project, const wxString& title,
                    const wxString& separator,
                    const std::function<bool(const wxString& path, wxString& name)>& import,
                    wxString& name) {
  wxFileDialog dialog(&page, title, "", "", "*", wxFD_OPEN | wxFD_CHANGE_DIR);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxString path = dialog.GetPath();
  if (import(path, name)) return true;
  wxMessageBox("Unable to copy the file named" + separator + path + "\ninto the project " +
                   project.getName(),
               "Warning!", wxOK | wxICON_EXCLAMATION);
  return false;
}

NumericControl* numericField(wxWindow* parent, wxWindowID id, int width, FieldKind kind) {
  auto* field = new NumericControl(parent, id, 0.0, wxDefaultPosition, wxSize(width, -1));
  field->setReal(kind.real);
  field->setPositive(kind.positive);
  field->setExponent(kind.exponent);
  return field;
}

}  // namespace ondal
