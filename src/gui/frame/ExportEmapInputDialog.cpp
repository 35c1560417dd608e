/*
 * Asks for the file format and cells order of an erodibility map export. Both controls come from
 * the shared row helpers, and a format change is passed to followFormat, which locks or unlocks
 * the order.
 */
#include "gui/frame/ExportEmapInputDialog.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "gui/frame/ExportDialogRows.h"
#include "gui/widgets/DialogLayout.h"

ExportEmapInputDialog::ExportEmapInputDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Export Erodibility map", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Export Erodibility map") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  _format = ondal::addFormatRow(*this, column, 150, 100);
  _cellsOrder = ondal::addCellsOrderRow(*this, column, 150, 120);
  // Only user changes raise this event; the initial TGX selection, set in code, does not, and
  // needs no adjustment.
  Bind(wxEVT_CHOICE, &ExportEmapInputDialog::onFormatChanged, this, ondal::QX_EXPORT_FORMAT_ID);
  ondal::finishOkCancelDialog(*this, column);
}

int ExportEmapInputDialog::getFormat() const {
  return _format->GetSelection();
}

wxString ExportEmapInputDialog::getCellsOrder() const {
  return _cellsOrder->GetValue();
}

void ExportEmapInputDialog::onFormatChanged(wxCommandEvent&) {
  ondal::followFormat(*_format, *_cellsOrder);
}
