/*
 * Common part of the dialogs that edit a mean and a standard deviation. It holds the caller's two
 * pointers, which must outlive it, and reads them once to fill the fields.
 */
#include "gui/widgets/MeanDeviationDialog.h"

#include <wx/sizer.h>

#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

MeanDeviationDialog::MeanDeviationDialog(double* mean, double* deviation, wxWindow* parent,
                                         const wxString& title, const wxString& name)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, name),
      _mean(mean),
      _deviation(deviation) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  _meanControl = ondal::addNumberRow(*this, rows, "Mean:", *mean);
  _meanControl->setPositive(true);
  _deviationControl = ondal::addNumberRow(*this, rows, "Standard deviation:", *deviation);
  _deviationControl->setPositive(true);
  ondal::finishOkCancelDialog(*this, rows);
}

// The only place here that writes to the caller's values, so a cancelled dialog leaves them alone.
void MeanDeviationDialog::storeFields() {
  *_mean = _meanControl->parseRealText();
  *_deviation = _deviationControl->parseRealText();
}
