/*
 * Collects everything a simulation export needs: format, grid ranges, elevation range, vertical
 * step, cells order, the variables to dump and the text for missing values. Grid indices are shown
 * counted from 1 but passed in and returned counted from 0, so the shift is made once in the
 * constructor and undone in the getters. The remaining getters return what their control holds. A
 * format change only affects the cells order field.
 */
#include "gui/frame/ExportSimuInputDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "gui/frame/ExportDialogRows.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

namespace {
constexpr int kLabelWidth = 150;
constexpr int kFieldWidth = 120;
// Used for the X and Y index fields; the elevation fields below take their own flags because they
// hold real numbers.
constexpr ondal::NumberFlags kIndex{false, false, true};
constexpr ondal::NumberFlags kElevation{true, false, false};

// "<label> [from] to [to]"
void addRangeRow(wxDialog& dialog, wxBoxSizer* column, const wxString& label, double from,
                 double to, ondal::NumberFlags flags, NumericControl*& fromField,
                 NumericControl*& toField) {
  // The two fields are handed back through reference parameters, so that one call can set a pair
  // of the dialog's members. Both ends get the same flags and width.
  wxBoxSizer* row = ondal::addExportRow(column);
  ondal::addRowLabel(dialog, row, label, kLabelWidth);
  fromField = ondal::addNumberField(dialog, row, from, flags, kFieldWidth);
  // No width is given, so this label takes the helper's default and not the wide label column.
  ondal::addRowLabel(dialog, row, "to");
  toField = ondal::addNumberField(dialog, row, to, flags, kFieldWidth);
}
}  // namespace

ExportSimuInputDialog::ExportSimuInputDialog(int lastXIndex, int lastYIndex, double lowestElevation,
                                             double highestElevation, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Export Simulation", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER, "Export Simulation") {
  // Rows appear from top to bottom in the order they are added, and the Tab key follows the order
  // in which the controls are created.
  auto* column = new wxBoxSizer(wxVERTICAL);
  _format = ondal::addFormatRow(*this, column, kLabelWidth, 100);
  // The whole grid is proposed. With a last index of 99 the row shows 1 to 100, and getXIndexTo
  // turns an unchanged 100 back into 99.
  addRangeRow(*this, column, "X-grid indices from", 1.0, lastXIndex + 1.0, kIndex, _xFrom, _xTo);
  addRangeRow(*this, column, "Y-grid indices from", 1.0, lastYIndex + 1.0, kIndex, _yFrom, _yTo);
  addRangeRow(*this, column, "Vertical elevation from", lowestElevation, highestElevation,
              kElevation, _zFrom, _zTo);
  wxBoxSizer* row = ondal::addExportRow(column);
  ondal::addRowLabel(*this, row, "Vertical discretization step", kLabelWidth);
  // The step starts at 0.1 whatever the elevation range is.
  _step = ondal::addNumberField(*this, row, 0.1, {true, false, true}, kFieldWidth);
  _cellsOrder = ondal::addCellsOrderRow(*this, column, kLabelWidth, kFieldWidth);
  // Each box has a row to itself and starts ticked, so all three variables are dumped unless the
  // user says otherwise.
  _facies = ondal::addCheckBox(*this, ondal::addExportRow(column), "Dump facies variable", true);
  _grainSize =
      ondal::addCheckBox(*this, ondal::addExportRow(column), "Dump grain size variable", true);
  _age = ondal::addCheckBox(*this, ondal::addExportRow(column), "Dump age variable", true);
  row = ondal::addExportRow(column);
  ondal::addRowLabel(*this, row, "Value for NA", kLabelWidth);
  // This is a plain text control, not a number field, so a word such as NA is as acceptable as a
  // number.
  _naValue = new wxTextCtrl(this, wxID_ANY, "NA", wxDefaultPosition, wxSize(kFieldWidth, -1));
  // Repeats the margins and alignment that the shared helpers use, to keep this field in line with
  // the others.
  row->Add(_naValue, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  Bind(wxEVT_CHOICE, &ExportSimuInputDialog::onFormatChanged, this, ondal::QX_EXPORT_FORMAT_ID);
  ondal::finishOkCancelDialog(*this, column);
}

int ExportSimuInputDialog::getFormat() const {
  return _format->GetSelection();
}

// All four index getters return -1 for an entry that is below 1 or not convertible; callers must
// test for it before using the result as an index.
int ExportSimuInputDialog::getXIndexFrom() const {
  return ondal::readIndexFrom1(*_xFrom);
}

int ExportSimuInputDialog::getXIndexTo() const {
  return ondal::readIndexFrom1(*_xTo);
}

int ExportSimuInputDialog::getYIndexFrom() const {
  return ondal::readIndexFrom1(*_yFrom);
}

int ExportSimuInputDialog::getYIndexTo() const {
  return ondal::readIndexFrom1(*_yTo);
}

double ExportSimuInputDialog::getElevationFrom() const {
  return _zFrom->parseRealText();
}

double ExportSimuInputDialog::getElevationTo() const {
  return _zTo->parseRealText();
}

double ExportSimuInputDialog::getVerticalStep() const {
  return _step->parseRealText();
}

wxString ExportSimuInputDialog::getCellsOrder() const {
  return _cellsOrder->GetValue();
}

bool ExportSimuInputDialog::isFaciesDumped() const {
  return _facies->GetValue();
}

bool ExportSimuInputDialog::isGrainSizeDumped() const {
  return _grainSize->GetValue();
}

bool ExportSimuInputDialog::isAgeDumped() const {
  return _age->GetValue();
}

// Returned exactly as typed, an empty text included.
wxString ExportSimuInputDialog::getNaValue() const {
  return _naValue->GetValue();
}

void ExportSimuInputDialog::onFormatChanged(wxCommandEvent&) {
  ondal::followFormat(*_format, *_cellsOrder);
}
