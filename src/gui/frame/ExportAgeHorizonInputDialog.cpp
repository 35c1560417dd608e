/*
 * Asks for one age, starting from the iteration the caller passes in, and gives it back as an
 * unsigned number. Row, label and field come from the shared export helpers.
 */
#include "gui/frame/ExportAgeHorizonInputDialog.h"

#include <wx/sizer.h>

#include "gui/frame/ExportDialogRows.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

ExportAgeHorizonInputDialog::ExportAgeHorizonInputDialog(unsigned int iteration, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Export Age Horizon", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Export Age Horizon") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* row = ondal::addExportRow(column);
  ondal::addRowLabel(*this, row, "Age", 150);
  _age = ondal::addNumberField(*this, row, iteration, {false, false, true});
  ondal::finishOkCancelDialog(*this, column);
}

// An entry that is negative or not convertible to an int comes back as 0, the same as a typed 0.
unsigned int ExportAgeHorizonInputDialog::getAge() const {
  return ondal::readPositiveWhole(*_age);
}
