#pragma once

#include <wx/dialog.h>

class NumericControl;

// The dialog of a law given by its mean and standard deviation: the rows "Mean:" and
// "Standard deviation:", both real and positive only, built with the values at the addresses.
class MeanDeviationDialog : public wxDialog {
 public:
  NumericControl* getMeanControl() const { return _meanControl; }
  NumericControl* getDeviationControl() const { return _deviationControl; }

 protected:
  MeanDeviationDialog(double* mean, double* deviation, wxWindow* parent, const wxString& title,
                      const wxString& name);
  // Stores both fields' values at the addresses.
  void storeFields();

  double* _mean = nullptr;
  double* _deviation = nullptr;

 private:
  NumericControl* _meanControl = nullptr;
  NumericControl* _deviationControl = nullptr;
};
