#pragma once

#include <wx/dialog.h>

class NumericControl;
class wxCheckBox;

// The options of Export Extrapolated Topography: the number of margins the grid is widened
// by on every side, and whether the altered topography is written instead of the true one.
class ExportExtraTopoInputDialog : public wxDialog {
 public:
  explicit ExportExtraTopoInputDialog(wxWindow* parent);

  // The whole number of margins; -1 for an empty field, which the command refuses.
  int getNbMargins() const;
  bool isModifiedTopography() const;

 private:
  NumericControl* _margins = nullptr;
  wxCheckBox* _modified = nullptr;
};
