#include "gui/ExportAgeHorizonInputDialog.h"

#include <wx/sizer.h>

#include "gui/DialogLayout.h"
#include "gui/ExportDialogRows.h"
#include "gui/NumericControl.h"

ExportAgeHorizonInputDialog::ExportAgeHorizonInputDialog(unsigned int iteration, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Export Age Horizon", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Export Age Horizon") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* row = ondal::addExportRow(column);
  ondal::addRowLabel(*this, row, "Age", 150);
  _age = ondal::addNumberField(*this, row, iteration, {false, false, true});
  ondal::finishOkCancelDialog(*this, column);
}

unsigned int ExportAgeHorizonInputDialog::getAge() const {
  return ondal::readPositiveWhole(*_age);
}
