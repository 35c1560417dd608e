/*
 * Building blocks for the export dialogs: functions that add labelled rows to a vertical sizer,
 * and functions that read the number fields back as whole numbers. A dialog first makes a row with
 * addExportRow, then fills it from left to right; the format and cells order helpers make their
 * own row. The controls are children of the dialog, so the returned pointers are for reading only
 * and must not be deleted.
 */
#include "gui/frame/ExportDialogRows.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/widgets/NumericControl.h"
#include "kernel/foundations/Numeric.h"

namespace ondal {

wxBoxSizer* addExportRow(wxBoxSizer* column) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  column->Add(row, 0, wxEXPAND | wxALL, 5);
  return row;
}

namespace {
// Gives the controls of a row the same side margins and vertical centring, so labels and fields
// line up.
void addToRow(wxBoxSizer* row, wxWindow* control) {
  row->Add(control, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
}
}  // namespace

void addRowLabel(wxDialog& dialog, wxBoxSizer* row, const wxString& label, int width) {
  addToRow(row, new wxStaticText(&dialog, wxID_ANY, label, wxDefaultPosition, wxSize(width, -1)));
}

wxChoice* addFormatRow(wxDialog& dialog, wxBoxSizer* column, int labelWidth, int choiceWidth) {
  wxBoxSizer* row = addExportRow(column);
  addRowLabel(dialog, row, "File Format", labelWidth);
  // The position in this array is the value that getFormat returns in the dialogs and that
  // followFormat tests: 0 for TGX, 1 for GSLIB. Reordering the names would change the meaning of
  // both.
  const wxString formats[] = {"TGX", "GSLIB"};
  auto* choice = new wxChoice(&dialog, QX_EXPORT_FORMAT_ID, wxDefaultPosition,
                              wxSize(choiceWidth, -1), 2, formats);
  choice->SetSelection(0);
  addToRow(row, choice);
  return choice;
}

wxTextCtrl* addCellsOrderRow(wxDialog& dialog, wxBoxSizer* column, int labelWidth, int fieldWidth) {
  wxBoxSizer* row = addExportRow(column);
  addRowLabel(dialog, row, "Cells order", labelWidth);
  auto* field =
      new wxTextCtrl(&dialog, wxID_ANY, "+Y +X +Z", wxDefaultPosition, wxSize(fieldWidth, -1));
  addToRow(row, field);
  return field;
}

// GSLIB fixes the order, so the field is locked and its text replaced. Going back to TGX unlocks
// the field but leaves "+X +Y +Z" in it; the text typed earlier is not restored.
void followFormat(const wxChoice& format, wxTextCtrl& cellsOrder) {
  if (format.GetSelection() == 1) {
    cellsOrder.Enable(false);
    cellsOrder.SetValue("+X +Y +Z");
  } else {
    cellsOrder.Enable(true);
  }
}

wxCheckBox* addCheckBox(wxDialog& dialog, wxBoxSizer* row, const wxString& label, bool checked) {
  auto* box = new wxCheckBox(&dialog, wxID_ANY, label);
  box->SetValue(checked);
  addToRow(row, box);
  return box;
}

NumericControl* addNumberField(wxDialog& dialog, wxBoxSizer* row, double value, NumberFlags flags,
                               int width) {
  // The start value goes through NumericControl::rounded, so the field may show fewer digits than
  // the caller passed.
  auto* field = new NumericControl(&dialog, wxID_ANY, NumericControl::rounded(value),
                                   wxDefaultPosition, wxSize(width, -1));
  field->setReal(flags.real);
  field->setExponent(flags.exponent);
  field->setPositive(flags.positive);
  addToRow(row, field);
  return field;
}

bool readWholeNumber(const NumericControl& field, int& value) {
  return toIntChecked(field.parseRealText(), value);
}

// Turns a number counted from 1 into an index counted from 0: 1 gives 0 and 100 gives 99. A typed
// 0 gives -1, the same result as a negative or unconvertible entry, so callers have one value to
// test.
int readIndexFrom1(const NumericControl& field) {
  int shown = 0;
  if (!readWholeNumber(field, shown) || shown < 0) return -1;
  return shown - 1;
}

// The sign is checked before the cast, because -1 would otherwise wrap to the largest unsigned
// value.
unsigned int readPositiveWhole(const NumericControl& field) {
  int whole = 0;
  if (!readWholeNumber(field, whole) || whole < 0) return 0;
  return static_cast<unsigned int>(whole);
}

}  // namespace ondal
