/*
 * Asks for the mean and deviation of a normal distribution; getValues, called after OK, stores
 * them through the caller's pointers.
 */
#include "gui/widgets/GaussianDistributionInputDialog.h"

#include "gui/widgets/DialogLayout.h"

GaussianDistributionInputDialog::GaussianDistributionInputDialog(double* mean, double* deviation,
                                                                 wxWindow* parent)
    : MeanDeviationDialog(mean, deviation, parent, "Normal Distribution Definition",
                          "Normal Distribution DialogBox") {}

void GaussianDistributionInputDialog::getValues() {
  storeFields();
  // A deviation of -2.5 is stored as 2.5 before the box opens; the mean may have any sign.
  if (*_deviation < 0.0) {
    *_deviation = -*_deviation;
    ondal::warningBox("A Normal Distribution: St. Dev < 0\nSt. Dev. is multiplied by -1.",
                      GetParent());
  }
}
