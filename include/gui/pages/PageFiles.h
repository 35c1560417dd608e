#pragma once

#include <wx/string.h>

class Project;
class wxWindow;

namespace ondal {

// The project's imported inputs that a page's "File..." button chooses.
enum class PageImport { Flattening, Topography, Tectonic, Centerline, Erodibility };

enum class PageFileChoice {
  NoProject,  // no project to import into: the warning was shown, nothing was chosen
  Cancelled,  // the file dialog ended without OK
  Imported,   // name holds the file's name inside the project
  Failed      // the project refused the file: the warning was shown
};

// A page's file button: the file dialog (titled message) on the page, then the project's
// import of the chosen file; every outcome but Imported leaves name as it was.
PageFileChoice choosePageFile(wxWindow& page, Project* project, const wxString& message,
                              PageImport kind, wxString& name);

// The page's project, or null after the warning that there is none (a page that reads a
// file of its project asks this first).
Project* projectOrWarn(Project* project);

}  // namespace ondal
