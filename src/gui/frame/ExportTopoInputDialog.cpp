/*
 * Asks how to export a topography: format, cells order, an optional iteration and whether water
 * depth is included. The iteration field starts from the caller's value and the box beside it
 * starts unticked. Getters read the controls directly, and a format change adjusts the cells
 * order.
 */
#include "gui/frame/ExportTopoInputDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "gui/frame/ExportDialogRows.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

ExportTopoInputDialog::ExportTopoInputDialog(unsigned int iteration, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Export Topography", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Export Topography") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  _format = ondal::addFormatRow(*this, column, 150, 100);
  _cellsOrder = ondal::addCellsOrderRow(*this, column, 150, 120);
  wxBoxSizer* row = ondal::addExportRow(column);
  // The box and the number share a row, but ticking one does not enable or change the other.
  _atIteration = ondal::addCheckBox(*this, row, "Topography at iteration:", false);
  _iteration = ondal::addNumberField(*this, row, iteration, {false, false, true});
  _water = ondal::addCheckBox(*this, ondal::addExportRow(column), "Include Water Depth", false);
  Bind(wxEVT_CHOICE, &ExportTopoInputDialog::onFormatChanged, this, ondal::QX_EXPORT_FORMAT_ID);
  ondal::finishOkCancelDialog(*this, column);
}

int ExportTopoInputDialog::getFormat() const {
  return _format->GetSelection();
}

wxString ExportTopoInputDialog::getCellsOrder() const {
  return _cellsOrder->GetValue();
}

bool ExportTopoInputDialog::isAtIteration() const {
  return _atIteration->GetValue();
}

// Gives the field's number even when the box is unticked, so isAtIteration decides whether it
// counts. A negative or unconvertible entry gives 0.
unsigned int ExportTopoInputDialog::getTopoIteration() const {
  return ondal::readPositiveWhole(*_iteration);
}

bool ExportTopoInputDialog::isWaterDepthIncluded() const {
  return _water->GetValue();
}

void ExportTopoInputDialog::onFormatChanged(wxCommandEvent&) {
  ondal::followFormat(*_format, *_cellsOrder);
}
