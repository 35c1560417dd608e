#pragma once

#include <functional>

#include <wx/string.h>

class NumericControl;
class Project;
class wxWindow;

namespace ondal {

// The page's project, or null after the warning that there is none: a page that imports
// files asks this before it opens a file dialog.
Project* projectOrWarn(Project* project);

// A page's file button once there is a project: the file dialog with that title, then the
// import, which gives the file's name inside the project; a refused file shows the warning
// "Unable to copy the file named" + separator + the path and names nothing. True when
// name holds the imported file's name.
bool importPageFile(wxWindow& page, Project& project, const wxString& title,
                    const wxString& separator,
                    const std::function<bool(const wxString& path, wxString& name)>& import,
                    wxString& name);

// A page's numeric field of that width, showing 0, with its kind.
struct FieldKind {
  bool real = true;
  bool positive = false;
  bool exponent = false;
};
NumericControl* numericField(wxWindow* parent, wxWindowID id, int width, FieldKind kind);

}  // namespace ondal
