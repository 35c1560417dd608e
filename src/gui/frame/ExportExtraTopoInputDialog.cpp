/*
 * Asks how many margins an extrapolated topography export should have, 4 by default, and whether
 * to dump the modified topography. The getters read the controls directly.
 */
#include "gui/frame/ExportExtraTopoInputDialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "gui/frame/ExportDialogRows.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

ExportExtraTopoInputDialog::ExportExtraTopoInputDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Export Extrapolated Topography", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Export Extrapolated Topography") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* row = ondal::addExportRow(column);
  ondal::addRowLabel(*this, row, "Number of margins", 150);
  _margins = ondal::addNumberField(*this, row, 4.0, {false, false, true});
  row = ondal::addExportRow(column);
  _modified = ondal::addCheckBox(*this, row, "Dump modified topography", false);
  ondal::finishOkCancelDialog(*this, column);
}

// Returns -1 when the entry cannot be converted to an int, which keeps 0 usable as a real answer.
// Unlike readPositiveWhole, it does not test the sign itself.
int ExportExtraTopoInputDialog::getNbMargins() const {
  int margins = 0;
  return ondal::readWholeNumber(*_margins, margins) ? margins : -1;
}

bool ExportExtraTopoInputDialog::isModifiedTopography() const {
  return _modified->GetValue();
}
