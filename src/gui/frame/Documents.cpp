#include "gui/frame/Documents.h"

#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/utils.h>

#include <memory>

#include "gui/project/Paths.h"

namespace ondal {

DocumentAccess& documentAccess() {
  static DocumentAccess access{[] { return executableFolder(); }, openWithDesktop};
  return access;
}

bool openWithDesktop(const wxString& target, const wxString& type) {
  // A failure is the caller's box to show, not one of the toolkit's log boxes.
  wxLogNull quiet;
  if (type == "pdf") return wxLaunchDefaultApplication(target);
  std::unique_ptr<wxFileType> fileType(wxTheMimeTypesManager->GetFileTypeFromExtension(type));
  if (fileType) {
    const wxString command = fileType->GetOpenCommand(target);
    if (!command.empty()) return wxExecute(command, wxEXEC_ASYNC) != 0;
  }
#ifdef __LINUX__
  // Desktops often register no command with the toolkit's registry, yet open both.
  if (type == "html") return wxLaunchDefaultBrowser(target);
  return wxLaunchDefaultApplication(target);
#else
  return false;
#endif
}

}  // namespace ondal
