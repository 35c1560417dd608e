#pragma once

#include <wx/dialog.h>

class NumericControl;

// A modal dialog for the mean and standard deviation of a normal distribution.
class GaussianDistributionInputDialog : public wxDialog {
 public:
  GaussianDistributionInputDialog(double* mean, double* deviation, wxWindow* parent);
  // Stores the fields' values at the addresses; a negative deviation is turned positive
  // and reported in a warning box.
  void getValues();
  NumericControl* getMeanControl() const { return _meanControl; }
  NumericControl* getDeviationControl() const { return _deviationControl; }

 private:
  double* _mean = nullptr;
  double* _deviation = nullptr;
  NumericControl* _meanControl = nullptr;
  NumericControl* _deviationControl = nullptr;
};
