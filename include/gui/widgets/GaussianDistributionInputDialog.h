#pragma once

#include "gui/widgets/MeanDeviationDialog.h"

// A modal dialog for the mean and standard deviation of a normal distribution.
class GaussianDistributionInputDialog : public MeanDeviationDialog {
 public:
  GaussianDistributionInputDialog(double* mean, double* deviation, wxWindow* parent);
  // Stores the fields' values at the addresses; a negative deviation is turned positive
  // and reported in a warning box.
  void getValues();
};
