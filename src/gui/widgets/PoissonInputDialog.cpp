/*
 * Asks for one non-negative mean, starting from the caller's value, and stores the entry only when
 * getValue is called.
 */
#include "gui/widgets/PoissonInputDialog.h"

#include <wx/sizer.h>

#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

PoissonInputDialog::PoissonInputDialog(double* mean, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Poisson Process Definition", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Poisson DialogBox"),
      _mean(mean) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  _control = ondal::addNumberRow(*this, rows, "Parameter:", *mean);
  _control->setPositive(true);
  ondal::finishOkCancelDialog(*this, rows);
}

// The double given at construction must still exist here; an empty field stores the undefined
// real.
void PoissonInputDialog::getValue() {
  *_mean = _control->parseRealText();
}
