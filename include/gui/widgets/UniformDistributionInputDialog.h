#pragma once

#include <wx/dialog.h>

class NumericControl;

// A modal dialog for the bounds of a uniform distribution.
class UniformDistributionInputDialog : public wxDialog {
 public:
  UniformDistributionInputDialog(double* minimum, double* maximum, wxWindow* parent);
  // Both fields take these flags (the chooser's own).
  void setPositive(bool positive);
  void setReal(bool real);
  // Stores the fields' values at the addresses, the greater as the maximum; exchanged
  // values are then reported in a warning box.
  void getValues();
  NumericControl* getMinimumControl() const { return _minimumControl; }
  NumericControl* getMaximumControl() const { return _maximumControl; }

 private:
  double* _minimum = nullptr;
  double* _maximum = nullptr;
  NumericControl* _minimumControl = nullptr;
  NumericControl* _maximumControl = nullptr;
};
