/*
 * Collects curve counts, level rules, limits and a closure value, hiding the rows that the
 * caller's labels or flag switch off. The caller fills the dialog through the setters, shows it,
 * then reads the getters, which parse the text of the fields. Each of the four check boxes governs
 * one field through a link method, and these methods call one another when one box has to give
 * way. Clicks and the set...Checked methods both end in the link methods, so either route applies
 * the same rules.
 */
#include "gui/proportions/ProportionParametersDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

namespace {

// Each Bind in the constructor filters on one of these ids, so they must stay distinct or a click
// would reach another box's handler.
enum BoxId : int { ID_LEVEL_COUNT = 0, ID_LEVEL_THICKNESS = 1, ID_MIN = 2, ID_MAX = 3 };

}  // namespace

ProportionParametersDialog::ProportionParametersDialog(const wxString& title,
                                                       const wxString& lowerLabel,
                                                       const wxString& upperLabel,
                                                       const wxString& closureLabel, bool matrix,
                                                       const int& source, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION, "dialog"),
      _source(source) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  _nox = newField(false, true);
  _nox->setValue(1);
  addRow(rows, new wxStaticText(this, wxID_ANY, "Number of curve along Ox"), _nox, matrix);
  _noy = newField(false, true);
  _noy->setValue(1);
  addRow(rows, new wxStaticText(this, wxID_ANY, "Number of curve along Oy"), _noy, matrix);
  _gnl = new wxCheckBox(this, ID_LEVEL_COUNT, "Number of levels");
  _nl = newField(false, true);
  addRow(rows, _gnl, _nl, true);
  _gth = new wxCheckBox(this, ID_LEVEL_THICKNESS, "Level thickness");
  _th = newField(true, true);
  addRow(rows, _gth, _th, true);
  _gmin = new wxCheckBox(this, ID_MIN, lowerLabel);
  _min = newField(true, false);
  // An empty label hides the row, but a box checked by setMinChecked still counts in the link
  // rules.
  addRow(rows, _gmin, _min, !lowerLabel.empty());
  _gmax = new wxCheckBox(this, ID_MAX, upperLabel);
  _max = newField(true, false);
  addRow(rows, _gmax, _max, !upperLabel.empty());
  _closure = newField(true, false);
  addRow(rows, new wxStaticText(this, wxID_ANY, closureLabel), _closure, !closureLabel.empty());

  auto* display = new wxBoxSizer(wxHORIZONTAL);
  display->Add(new wxStaticText(this, wxID_ANY, "Display with"), 0, wxALL | wxALIGN_CENTER, 5);
  _chdisp = new wxChoice(this, wxID_ANY);
  _chdisp->Append("Facies");
  _chdisp->Append(_source == 1 ? "Attributes" : "Grain Size");
  _chdisp->SetSelection(0);
  display->Add(_chdisp, 1, wxALL | wxALIGN_CENTER, 5);
  rows->Add(display, 1, wxALL, 5);

  // Only clicks raise wxEVT_CHECKBOX. SetValue does not, so code that changes a box must call its
  // link method itself.
  Bind(wxEVT_CHECKBOX, &ProportionParametersDialog::onLevelCountCheck, this, ID_LEVEL_COUNT);
  Bind(wxEVT_CHECKBOX, &ProportionParametersDialog::onLevelThicknessCheck, this,
       ID_LEVEL_THICKNESS);
  Bind(wxEVT_CHECKBOX, &ProportionParametersDialog::onMinCheck, this, ID_MIN);
  Bind(wxEVT_CHECKBOX, &ProportionParametersDialog::onMaxCheck, this, ID_MAX);
  ondal::finishOkCancelDialog(*this, rows);
  CentreOnParent();
}

// The dialog is the parent of the field and destroys it, so the returned pointer is only borrowed.
NumericControl* ProportionParametersDialog::newField(bool real, bool positive) {
  auto* field = new NumericControl(this, wxID_ANY, 0.0, wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "NC");
  field->setReal(real);
  field->setPositive(positive);
  field->setValue(0);
  return field;
}

// A row is hidden rather than left out, so its field exists and can be set and read in every case.
// Hide looks the row up among the items of rows, so it must follow the Add.
wxBoxSizer* ProportionParametersDialog::addRow(wxBoxSizer* rows, wxWindow* label,
                                               NumericControl* field, bool shown) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALL | wxALIGN_CENTER, 5);
  row->Add(field, 1, wxALL | wxALIGN_CENTER, 5);
  rows->Add(row, 1, wxALL, 5);
  if (!shown) rows->Hide(row);
  return row;
}

void ProportionParametersDialog::setCurvesAlongOx(const int& n) {
  _nox->setValue(n);
}
void ProportionParametersDialog::setCurvesAlongOy(const int& n) {
  _noy->setValue(n);
}
void ProportionParametersDialog::setLevelCount(const int& n) {
  _nl->setValue(n);
}
void ProportionParametersDialog::setLevelThickness(const double& th) {
  _th->setValue(NumericControl::rounded(th));
}
void ProportionParametersDialog::setMin(const double& v) {
  _min->setValue(NumericControl::rounded(v));
}
void ProportionParametersDialog::setMax(const double& v) {
  _max->setValue(NumericControl::rounded(v));
}
void ProportionParametersDialog::setClosure(const double& v) {
  _closure->setValue(NumericControl::rounded(v));
}

// The order of calls counts when several boxes are set. Count, thickness, then lower limit ends
// with thickness cleared; lower limit, thickness, then count keeps all three, as linkLevelCount
// acts only on four.
void ProportionParametersDialog::setLevelCountChecked(bool checked) {
  _gnl->SetValue(checked);
  linkLevelCount();
}
void ProportionParametersDialog::setLevelThicknessChecked(bool checked) {
  _gth->SetValue(checked);
  linkLevelThickness();
}
void ProportionParametersDialog::setMinChecked(bool checked) {
  _gmin->SetValue(checked);
  linkMin();
}
void ProportionParametersDialog::setMaxChecked(bool checked) {
  _gmax->SetValue(checked);
  linkMax();
}

int ProportionParametersDialog::getCurvesAlongOx() const {
  return _nox->parseIntegerText();
}
int ProportionParametersDialog::getCurvesAlongOy() const {
  return _noy->parseIntegerText();
}
int ProportionParametersDialog::getLevelCount() const {
  return _nl->parseIntegerText();
}
double ProportionParametersDialog::getLevelThickness() const {
  return _th->parseRealText();
}
double ProportionParametersDialog::getMin() const {
  return _min->parseRealText();
}
double ProportionParametersDialog::getMax() const {
  return _max->parseRealText();
}
double ProportionParametersDialog::getClosure() const {
  return _closure->parseRealText();
}
bool ProportionParametersDialog::isLevelCountChecked() const {
  return _gnl->GetValue();
}
bool ProportionParametersDialog::isLevelThicknessChecked() const {
  return _gth->GetValue();
}
bool ProportionParametersDialog::isMinChecked() const {
  return _gmin->GetValue();
}
bool ProportionParametersDialog::isMaxChecked() const {
  return _gmax->GetValue();
}

// Index 1 means Attributes for source 1 and Grain Size otherwise, so it becomes mode 2 for the
// former and stays 1 for the latter. Facies gives 0 in both cases, and no selection passes through
// as -1.
int ProportionParametersDialog::getDisplayMode() const {
  const int index = _chdisp->GetSelection();
  return index > 0 && _source == 1 ? index + 1 : index;
}

void ProportionParametersDialog::onLevelCountCheck(wxCommandEvent&) {
  linkLevelCount();
}
void ProportionParametersDialog::onLevelThicknessCheck(wxCommandEvent&) {
  linkLevelThickness();
}
void ProportionParametersDialog::onMinCheck(wxCommandEvent&) {
  linkMin();
}
void ProportionParametersDialog::onMaxCheck(wxCommandEvent&) {
  linkMax();
}

// The levels are fixed by three of count, thickness, lower and upper limit: a box that
// would make a fourth unchecks another one, whose own rule then only disables its field.
void ProportionParametersDialog::linkLevelCount() {
  // Checking count while thickness and both limits are on clears thickness and leaves the other
  // three. The nested call then finds thickness off, so it cannot come back here.
  if (_gnl->GetValue() && _gth->GetValue() && _gmin->GetValue() && _gmax->GetValue()) {
    _gth->SetValue(false);
    linkLevelThickness();
  }
  _nl->Enable(_gnl->GetValue());
}

// One limit is enough here: with count and the lower limit checked, checking thickness clears
// count. The nested linkLevelCount sees count off and only disables its field, which ends the
// chain.
void ProportionParametersDialog::linkLevelThickness() {
  if (_gth->GetValue() && _gnl->GetValue() && (_gmin->GetValue() || _gmax->GetValue())) {
    _gnl->SetValue(false);
    linkLevelCount();
  }
  _th->Enable(_gth->GetValue());
}

// Count, thickness and lower limit become count and lower limit; the state of the upper limit
// plays no part.
void ProportionParametersDialog::linkMin() {
  if (_gmin->GetValue() && _gnl->GetValue() && _gth->GetValue()) {
    _gth->SetValue(false);
    linkLevelThickness();
  }
  _min->Enable(_gmin->GetValue());
}

// Same rule as linkMin for the other limit, so the two should change together.
void ProportionParametersDialog::linkMax() {
  if (_gmax->GetValue() && _gnl->GetValue() && _gth->GetValue()) {
    _gth->SetValue(false);
    linkLevelThickness();
  }
  _max->Enable(_gmax->GetValue());
}
