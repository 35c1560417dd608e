#pragma once

#include <wx/defs.h>

class NumericControl;
class Project;
class wxWindow;

namespace ondal {

// The page's project, or null after the warning that there is none: a page that imports
// files asks this before it opens a file dialog.
Project* projectOrWarn(Project* project);

// A page's numeric field of that width, showing 0, with its kind.
struct FieldKind {
  bool real = true;
  bool positive = false;
  bool exponent = false;
};
NumericControl* numericField(wxWindow* parent, wxWindowID id, int width, FieldKind kind);

}  // namespace ondal
