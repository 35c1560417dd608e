#pragma once

#include <wx/dialog.h>

class NumericControl;

// The refreshment period of the interactive run: how many iterations one idle step of the
// main window runs before the status line and the graphic windows are brought up to date.
class GlobalParametersInputDialog : public wxDialog {
 public:
  // The period is read once, to fill the field.
  GlobalParametersInputDialog(unsigned int period, wxWindow* parent);
  ~GlobalParametersInputDialog() override;

  // After OK: the field's whole value into the period, with a note below 10. A value that
  // gives no period of at least one iteration (an empty field, 0, a negative number) or one
  // beyond the largest int leaves the period as it was.
  void getPeriod(unsigned int& period);
  NumericControl* getControl() const { return _control; }

 private:
  NumericControl* _control = nullptr;
};
