/*
 * Asks for the mean and deviation of a lognormal distribution, and getValues repairs what such a
 * distribution cannot have before reporting it.
 */
#include "gui/widgets/LognormalDistributionInputDialog.h"

#include "gui/widgets/DialogLayout.h"

LognormalDistributionInputDialog::LognormalDistributionInputDialog(double* mean, double* deviation,
                                                                   wxWindow* parent)
    : MeanDeviationDialog(mean, deviation, parent, "Lognormal Distribution Definition",
                          "Lognormal Distribution DialogBox") {}

void LognormalDistributionInputDialog::getValues() {
  storeFields();
  // A lognormal variable is positive, so its mean must be too: 0 or -3 becomes 1. A deviation of
  // -0.5 becomes 0.5, and zero is kept.
  const bool meanSet = *_mean <= 0.0;
  if (meanSet) *_mean = 1.0;
  const bool deviationTurned = *_deviation < 0.0;
  if (deviationTurned) *_deviation = -*_deviation;
  // The boxes come once both values are stored, in the order of the checks.
  if (meanSet)
    ondal::warningBox("Lognormal Distribution: Mean <= 0\nMean has been set to 1.", GetParent());
  if (deviationTurned)
    ondal::warningBox("A Lognormal Distribution: St. Dev < 0\nSt. Dev. is multiplied by -1.",
                      GetParent());
}
