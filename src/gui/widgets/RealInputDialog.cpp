/*
 * Asks for one number under the caller's caption. The pointer is read once, during construction,
 * and nothing here writes the entry back through it.
 */
#include "gui/widgets/RealInputDialog.h"

#include <wx/sizer.h>

#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

RealInputDialog::RealInputDialog(double* value, const wxString& caption, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Number Input Dialog", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Number DialogBox") {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  _control = ondal::addNumberRow(*this, rows, caption + ":", *value);
  ondal::finishOkCancelDialog(*this, rows);
}
