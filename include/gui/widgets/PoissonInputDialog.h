#pragma once

#include <wx/dialog.h>

class NumericControl;

// A modal dialog for the mean interval of a Poisson process, in iterations.
class PoissonInputDialog : public wxDialog {
 public:
  PoissonInputDialog(double* mean, wxWindow* parent);
  // Stores the field's value at the mean's address.
  void getValue();
  NumericControl* getControl() const { return _control; }

 private:
  double* _mean = nullptr;
  NumericControl* _control = nullptr;
};
