#pragma once

#include <wx/dialog.h>

class NumericControl;

// A modal dialog for a whole positive number, shown under its caption (the Period of a
// periodic event, the target iteration of Launch Until).
class NumberInputDialog : public wxDialog {
 public:
  NumberInputDialog(unsigned int* value, const wxString& caption, wxWindow* parent);
  // The caller reads the field after OK.
  NumericControl* getControl() const { return _control; }

 private:
  NumericControl* _control = nullptr;
};
