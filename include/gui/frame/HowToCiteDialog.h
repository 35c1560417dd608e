#pragma once

#include <wx/dialog.h>

// "How to Cite ONDAL?": the splash picture and the reference text, read-only.
class HowToCiteDialog : public wxDialog {
 public:
  explicit HowToCiteDialog(wxWindow* parent);
};
