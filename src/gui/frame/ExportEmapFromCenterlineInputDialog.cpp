/*
 * Collects the settings for an erodibility map built around a channel centerline: file format,
 * cells order, mean value and how far the map reaches along X and Y. The constructor lays out the
 * rows and the getters read the controls directly, so they must be called while the dialog still
 * exists. Changing the format also adjusts the cells order field.
 */
#include "gui/frame/ExportEmapFromCenterlineInputDialog.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "gui/frame/ExportDialogRows.h"
#include "gui/project/KernelRoad.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iSimulator.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {
constexpr int kLabelWidth = 270;

// Puts one number on a row of its own, with the wide label column that the long texts here need.
NumericControl* addRow(wxDialog& dialog, wxBoxSizer* column, const wxString& label, double value,
                       ondal::NumberFlags flags) {
  wxBoxSizer* row = ondal::addExportRow(column);
  ondal::addRowLabel(dialog, row, label, kLabelWidth);
  return ondal::addNumberField(dialog, row, value, flags);
}
}  // namespace

ExportEmapFromCenterlineInputDialog::ExportEmapFromCenterlineInputDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Build Erodibility Map from CenterLine", wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER,
               "Build Erodibility Map from CenterLine") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  _format = ondal::addFormatRow(*this, column, kLabelWidth, 70);
  _cellsOrder = ondal::addCellsOrderRow(*this, column, kLabelWidth, 60);
  // The proposed mean is the current simulator's default erodibility coefficient. A simulator with
  // a meander calculator must therefore exist before this dialog is built.
  const double mean = ondal::currentSimulator()->getMeanderCalculator()->defaultErodCoef();
  _mean = addRow(*this, column, "Mean of the generated map", mean, {true, true, true});
  // Both extensions count channel widths, not lengths: with the default of 2 and a channel 50
  // wide, the label means 100 along X.
  _extensionX =
      addRow(*this, column, "Extension from channel points along X\n(multiple of channel width)",
             2.0, {true, false, true});
  _extensionY =
      addRow(*this, column, "Extension from channel points along Y\n(multiple of channel width)",
             5.0, {true, false, true});
  // The choice's event travels up to the dialog, where the id picks it out. The id must be the one
  // addFormatRow gives the control.
  Bind(wxEVT_CHOICE, &ExportEmapFromCenterlineInputDialog::onFormatChanged, this,
       ondal::QX_EXPORT_FORMAT_ID);
  ondal::finishOkCancelDialog(*this, column);
}

int ExportEmapFromCenterlineInputDialog::getFormat() const {
  return _format->GetSelection();
}

// A locked field still returns its text, so with GSLIB this gives "+X +Y +Z".
wxString ExportEmapFromCenterlineInputDialog::getCellsOrder() const {
  return _cellsOrder->GetValue();
}

double ExportEmapFromCenterlineInputDialog::getMean() const {
  return _mean->parseRealText();
}

double ExportEmapFromCenterlineInputDialog::getExtensionX() const {
  return _extensionX->parseRealText();
}

double ExportEmapFromCenterlineInputDialog::getExtensionY() const {
  return _extensionY->parseRealText();
}

void ExportEmapFromCenterlineInputDialog::onFormatChanged(wxCommandEvent&) {
  ondal::followFormat(*_format, *_cellsOrder);
}
