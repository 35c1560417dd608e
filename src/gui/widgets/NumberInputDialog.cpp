/*
 * Builds a one-row form for a whole number that may not be negative, starting from the caller's
 * value. The pointer is only read here; callers take the entry from the control after OK.
 */
#include "gui/widgets/NumberInputDialog.h"

#include <wx/sizer.h>

#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

NumberInputDialog::NumberInputDialog(unsigned int* value, const wxString& caption, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Number Input Dialog", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Number DialogBox") {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  _control = ondal::addNumberRow(*this, rows, caption + ":", static_cast<double>(*value));
  _control->setReal(false);
  _control->setPositive(true);
  ondal::finishOkCancelDialog(*this, rows);
}
