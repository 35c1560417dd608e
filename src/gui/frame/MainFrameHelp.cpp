// The documents of the Help menu: the users' guide and the licence agreement, looked up in
// the doc folder beside the executable's folder and opened by the desktop.
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "gui/BuildSettings.h"
#include "gui/frame/Documents.h"
#include "gui/frame/MainFrame.h"

namespace {

// Gives the working folder back when the command ends.
class WorkingFolderScope {
 public:
  WorkingFolderScope() : _saved(wxGetCwd()) {}
  ~WorkingFolderScope() { wxSetWorkingDirectory(_saved); }
  WorkingFolderScope(const WorkingFolderScope&) = delete;
  WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

 private:
  wxString _saved;
};

}  // namespace

void MainFrame::onUsersGuide(wxCommandEvent&) {
  ondal::DocumentAccess& access = ondal::documentAccess();
  const wxString folder = access.executableFolder() + "/../doc/";
  WorkingFolderScope working;
  wxString name;
  {
    // A folder that is missing or cannot be read holds no guide; the toolkit need not say so.
    wxLogNull quiet;
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder) ||
        !dir.GetFirst(&name, "ondal*usersguide*.pdf", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN))
      name.clear();
  }
  if (name.empty()) {
    wxMessageBox("The Ondal users guide has not been found here:\n" + folder, "Error!",
                 wxOK | wxICON_ERROR, this);
    return;
  }
  const wxString path = folder + name;
  if (!access.open(path, "pdf")) {
    wxMessageBox(
        "The Ondal users guide cannot be opened. Please open the PDF file by yourself:\n" + path,
        "Error!", wxOK | wxICON_ERROR, this);
  }
}

void MainFrame::onLicenseAgreement(wxCommandEvent&) {
  ondal::DocumentAccess& access = ondal::documentAccess();
  const wxString executable = access.executableFolder();
  wxString where;
  for (const wxString& folder : {executable + "/../doc/", executable + "/../"}) {
    if (wxFileName::Exists(folder + "LICENSE")) {
      where = folder;
      break;
    }
  }
  bool opened = false;
  if (!where.empty()) {
    WorkingFolderScope working;
    wxSetWorkingDirectory(where);
    opened = access.open(where + "LICENSE", "txt");
  } else {
    opened = access.open(ondal::build::kLicenseAddress, "html");
  }
  if (!opened) {
    wxMessageBox(wxString("The Ondal End-User License Agreement cannot be opened. Please visit ") +
                     ondal::build::kWebAddress + " for more details.",
                 "Error!", wxOK | wxICON_ERROR, this);
  }
}
