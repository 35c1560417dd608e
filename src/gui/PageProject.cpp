/*
 * Hands the project pointer back unchanged, null included, after warning when it is null.
 */
#include "gui/PageProject.h"

#include <wx/msgdlg.h>

namespace ondal {

Project* projectOrWarn(Project* project) {
  if (project == nullptr)
    wxMessageBox("Warning: You must start an existing project before.", "Warning!",
                 wxOK | wxICON_EXCLAMATION);
  return project;
}

}  // namespace ondal
