#pragma once

#include "gui/widgets/MeanDeviationDialog.h"

// A modal dialog for the mean and standard deviation of a lognormal distribution (those of
// the lognormal value itself).
class LognormalDistributionInputDialog : public MeanDeviationDialog {
 public:
  LognormalDistributionInputDialog(double* mean, double* deviation, wxWindow* parent);
  // Stores the fields' values at the addresses; a mean of 0 or less becomes 1 and a
  // negative deviation is turned positive, each reported in a warning box.
  void getValues();
};
