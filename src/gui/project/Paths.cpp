/*
 * Builds paths from the program's own folder, which ends without a separator, so relative must
 * begin with one.
 */
#include "gui/project/Paths.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace ondal {

wxString executableFolder() {
  return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

wxString besideExecutable(const wxString& relative) {
  return executableFolder() + relative;
}

}  // namespace ondal
