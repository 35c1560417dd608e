#pragma once

class NumericControl;
class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxDialog;
class wxString;
class wxTextCtrl;

namespace ondal {

// The pieces of the export option dialogs. Each row is a horizontal line of controls,
// vertically centred with 5-pixel side margins, stretched to the dialog's width.
wxBoxSizer* addExportRow(wxBoxSizer* column);
// A label of a fixed width (or its natural one for -1).
void addRowLabel(wxDialog& dialog, wxBoxSizer* row, const wxString& label, int width = -1);

// The window id of the format choice, whose selection event the dialogs bind.
constexpr int QX_EXPORT_FORMAT_ID = 0;
// "File Format": the choice of "TGX" (index 0, selected) and "GSLIB"; its index is the grid
// format the writers take.
wxChoice* addFormatRow(wxDialog& dialog, wxBoxSizer* column, int labelWidth, int choiceWidth);
// "Cells order": the plain text "+Y +X +Z", checked by the command.
wxTextCtrl* addCellsOrderRow(wxDialog& dialog, wxBoxSizer* column, int labelWidth, int fieldWidth);
// GSLIB lists its nodes in one order only: while it is chosen the cells order is fixed to
// it; back in TGX the field is free again and keeps its text.
void followFormat(const wxChoice& format, wxTextCtrl& cellsOrder);

// A check box on the row.
wxCheckBox* addCheckBox(wxDialog& dialog, wxBoxSizer* row, const wxString& label, bool checked);

struct NumberFlags {
  bool real;
  bool exponent;
  bool positive;
};
NumericControl* addNumberField(wxDialog& dialog, wxBoxSizer* row, double value, NumberFlags flags,
                               int width = 60);

// The whole part of a field, truncated toward zero; false for an empty field (1e30) or a
// value that no int holds, so that no conversion is undefined.
bool readWholeNumber(const NumericControl& field, int& value);
// A grid index shown from 1 and answered from 0: -1 when the field holds no index.
int readIndexFrom1(const NumericControl& field);
// An age or an iteration: 0, which the commands refuse, when the field holds no positive
// whole number.
unsigned int readPositiveWhole(const NumericControl& field);

}  // namespace ondal
