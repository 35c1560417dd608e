/*
 * Lets the user edit a mean and a standard deviation held by the caller, and corrects values that
 * do not suit a lognormal law when getValues stores them. Both pointers are read at construction
 * and written later, so they must stay valid for the dialog's whole life.
 */
#include "gui/LognormalDistributionInputDialog.h"

#include <wx/sizer.h>

#include "gui/DialogLayout.h"
#include "gui/NumericControl.h"

LognormalDistributionInputDialog::LognormalDistributionInputDialog(double* mean,
                                                                   double* deviation,
                                                                   wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Lognormal Distribution Definition", wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER, "Lognormal Distribution DialogBox"),
      _mean(mean),
      _deviation(deviation) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  _meanControl = ondal::addNumberRow(*this, rows, "Mean:", *mean);
  _meanControl->setPositive(true);
  _deviationControl = ondal::addNumberRow(*this, rows, "Standard deviation:", *deviation);
  _deviationControl->setPositive(true);
  ondal::finishOkCancelDialog(*this, rows);
}

void LognormalDistributionInputDialog::getValues() {
  *_mean = _meanControl->parseRealText();
  *_deviation = _deviationControl->parseRealText();
  // Zero is refused for the mean but accepted for the deviation: a mean of 0 or -3 becomes 1,
  // while a deviation of 0 stays 0. Each flag is taken before its value is corrected, because
  // afterwards the test would no longer hold.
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
