/*
 * Pairs a numeric field with an Auto toggle. While the toggle is down the field is disabled and
 * shows the value its owner panel gives for the field's id; while it is up the user types the
 * value. The toggle's state is the only record of the mode.
 */
#include "gui/widgets/AutoNumericControl.h"

#include <wx/sizer.h>
#include <wx/tglbtn.h>

#include "gui/widgets/BasePanel.h"
#include "gui/widgets/NumericControl.h"

AutoNumericControl::AutoNumericControl(BasePanel* owner, wxWindowID id, const double& value,
                                       const wxPoint& position, const wxSize& size, long style,
                                       const wxValidator& validator, const wxString& name)
    // The size is the field's: a panel of that size would leave the field no width beside
    // its toggle, and the automatic value would not be seen.
    : wxPanel(owner, wxID_ANY, position, wxDefaultSize, style, "panel"), _owner(owner) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The caller's id goes to the field, not to this panel, because refresh hands that id to the
  // owner.
  _control = new NumericControl(this, id, value, wxDefaultPosition, size, style, validator, name);
  row->Add(_control, 1, wxALIGN_CENTER_VERTICAL);
  _toggle = new wxToggleButton(this, 0, "Auto", wxDefaultPosition, wxSize(80, 34), 0,
                               wxDefaultValidator, "check");
  row->Add(_toggle, 0, wxALIGN_CENTER_VERTICAL);
  SetSizer(row);
  Bind(wxEVT_TOGGLEBUTTON, &AutoNumericControl::onToggle, this, 0);
}

double AutoNumericControl::getValue() const {
  return _control->parseRealText();
}

bool AutoNumericControl::isNumber() const {
  return _control->isNumber();
}

// An explicit value ends automatic mode. Setting the toggle from code sends no event, so onToggle
// does not run and the field must be enabled here.
void AutoNumericControl::setValue(const double& value) {
  _control->setValue(value);
  _toggle->SetValue(false);
  _control->Enable(true);
}

void AutoNumericControl::setExponent(bool exponent) {
  _control->setExponent(exponent);
  refresh();
}

void AutoNumericControl::setReal(bool real) {
  _control->setReal(real);
  refresh();
}

void AutoNumericControl::setPositive(bool positive) {
  _control->setPositive(positive);
  refresh();
}

void AutoNumericControl::refresh() {
  // Writes to the field directly: this class's own setValue would release the toggle.
  if (isAuto()) _control->setValue(_owner->getAutoValue(_control->GetId()));
}

bool AutoNumericControl::isAuto() const {
  return _toggle->GetValue();
}

// On release, refresh does nothing, so the last automatic value stays as the start for editing.
void AutoNumericControl::onToggle(wxCommandEvent&) {
  _control->Enable(!isAuto());
  refresh();
}
