#pragma once

#include <wx/dialog.h>

class NumericControl;

// A modal dialog for one real number, shown under its caption; negatives are allowed.
class RealInputDialog : public wxDialog {
 public:
  RealInputDialog(double* value, const wxString& caption, wxWindow* parent);
  // The caller reads the field after OK, and may restrict it before showing the dialog.
  NumericControl* getControl() const { return _control; }

 private:
  NumericControl* _control = nullptr;
};
