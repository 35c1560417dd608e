/*
 * Switches the mass balance on or off and holds its intensity coefficient. The check box rules the
 * coefficient field, whose state enableCoefficient sets on a click, on loading parameters and when
 * the page is made unavailable from outside.
 */
#include "gui/pages/MassBalanceInput.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/project/MassBalanceParams.h"
#include "gui/widgets/NumericControl.h"

namespace {
constexpr int kCheckId = 0;
}  // namespace

MassBalanceInput::MassBalanceInput(wxWindow* parent) : BasePanel(parent) {
  auto* box = new wxStaticBox(this, wxID_ANY, "Mass Balance (experimental)", wxDefaultPosition,
                              wxDefaultSize, 0, "groupBox");
  auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  _check = new wxCheckBox(this, kCheckId, "Activate Mass Balance", wxDefaultPosition, wxDefaultSize,
                          0, wxDefaultValidator, "check");
  row->Add(_check, 0, wxALIGN_CENTER | wxALL, 5);
  sizer->Add(row, 0, wxEXPAND | wxALL, 5);

  row = new wxBoxSizer(wxHORIZONTAL);
  _label = new wxStaticText(this, wxID_ANY, "Intensity coefficient:", wxDefaultPosition,
                            wxSize(150, -1), 0, "staticText");
  row->Add(_label, 0, wxALIGN_CENTER | wxALL, 5);
  _coefficient = new NumericControl(this, wxID_ANY, 0.0, wxDefaultPosition, wxSize(80, -1), 0,
                                    wxDefaultValidator, "NC");
  _coefficient->setReal(true);
  row->Add(_coefficient, 0, wxALIGN_CENTER | wxALL, 5);
  sizer->Add(row, 1, wxEXPAND | wxALL, 5);

  Bind(wxEVT_CHECKBOX, &MassBalanceInput::onActivate, this, kCheckId);
  SetSizer(sizer);
  sizer->Fit(this);
  enableCoefficient(false);
}

void MassBalanceInput::getParams(MassBalanceParams& group) const {
  group._active = _check->GetValue();
  // Stored even when mass balance is off, so the number is kept for the next activation.
  group._coefficient = _coefficient->parseRealText();
}

void MassBalanceInput::setParams(const MassBalanceParams& group) {
  _check->SetValue(group._active);
  _coefficient->setValue(group._coefficient);
  // SetValue raises no event on a check box, so onActivate does not run and the field has to be
  // adjusted here.
  enableCoefficient(group._active);
}

void MassBalanceInput::updateSummary(wxStaticText* label) const {
  wxString text = "MassBalance:\n      ";
  if (_check->GetValue())
    text += wxString::Format("Activated : %g", _coefficient->parseRealText());
  else
    text += "Deactivated";
  label->SetLabel(text);
}

void MassBalanceInput::onActivate(wxCommandEvent&) {
  enableCoefficient(_check->GetValue());
}

// Withdrawing the page unticks the box and locks the coefficient, whose number stays in the field.
// Making it available again enables the box but leaves it unticked, so the user has to activate
// mass balance anew.
void MassBalanceInput::setAvailable(bool available) {
  _check->Enable(available);
  if (!available) {
    _check->SetValue(false);
    enableCoefficient(false);
  }
}

void MassBalanceInput::enableCoefficient(bool enabled) {
  _coefficient->Enable(enabled);
  _label->Enable(enabled);
}
