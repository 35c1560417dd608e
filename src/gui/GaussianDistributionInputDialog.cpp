/*
 * Shows a mean and a standard deviation in two number fields, filled from the caller's two
 * doubles, and writes them back through the same pointers when getValues runs. The constructor
 * reads both pointers and keeps them, so they must be non-null and outlive the dialog.
 */
#include "gui/GaussianDistributionInputDialog.h"

#include <wx/sizer.h>

#include "gui/DialogLayout.h"
#include "gui/NumericControl.h"

GaussianDistributionInputDialog::GaussianDistributionInputDialog(double* mean, double* deviation,
                                                                 wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Normal Distribution Definition", wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER, "Normal Distribution DialogBox"),
      _mean(mean),
      _deviation(deviation) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  _meanControl = ondal::addNumberRow(*this, rows, "Mean:", *mean);
  _meanControl->setPositive(true);
  _deviationControl = ondal::addNumberRow(*this, rows, "Standard deviation:", *deviation);
  _deviationControl->setPositive(true);
  ondal::finishOkCancelDialog(*this, rows);
}

void GaussianDistributionInputDialog::getValues() {
  *_mean = _meanControl->parseRealText();
  *_deviation = _deviationControl->parseRealText();
  // A negative deviation is stored by its magnitude, so -2.5 becomes 2.5 before the box appears.
  // The mean keeps whatever sign was read.
  if (*_deviation < 0.0) {
    *_deviation = -*_deviation;
    ondal::warningBox("A Normal Distribution: St. Dev < 0\nSt. Dev. is multiplied by -1.",
                      GetParent());
  }
}
