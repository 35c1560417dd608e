/*
 * Edits the grain size control: one of four ways to vary the grain size, a Rouse threshold with a
 * quick or slow initial concentration, and class bounds for the optimized way. The pressed radio
 * button is the shared state; getParams and setParams translate it to and from three flags, and
 * updateControls derives from it which fields are enabled. updateControls also reaches two other
 * pages, to make mass balance available or not and to switch the sediment classes. It runs at the
 * end of the constructor and on a radio button event.
 */
#include "gui/pages/GrainsizeInput.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/pages/MassBalanceInput.h"
#include "gui/pages/PageControls.h"
#include "gui/pages/SedimentInput.h"
#include "gui/project/DescriptionJournal.h"
#include "gui/project/GrainsizeParams.h"
#include "gui/project/KernelRoad.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"

namespace {

// The first four values are at once window ids, positions in _buttons and the limits of the Bind
// range, so they must run from 0 to 3 in the order of the labels array.
constexpr int kNone = 0;
constexpr int kRouse = 1;
constexpr int kProxy = 2;
constexpr int kOptimized = 3;
constexpr int kQuickId = 4;
constexpr int kMinClassId = 5;
constexpr int kMaxClassId = 6;

}  // namespace

GrainsizeInput::GrainsizeInput(wxWindow* parent) : BasePanel(parent) {
  auto* box = new wxStaticBox(this, wxID_ANY, "Grain Size");
  auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, "Variable Grain Size in PB/LAPs:", wxDefaultPosition,
                               wxSize(220, -1)),
              0, wxALL, 5);
  const char* const labels[] = {"None", "Rouse Profile (2020)", "Proxy (2023 n.p.)",
                                "Optimized (2024 n.p.)"};
  for (int i = 0; i < 4; ++i) {
    // wxRB_GROUP on the first button alone puts all four in one group, so choosing one releases
    // the others.
    auto* button = new wxRadioButton(this, i, labels[i], wxDefaultPosition, wxDefaultSize,
                                     i == 0 ? wxRB_GROUP : 0);
    _buttons.push_back(button);
    column->Add(button, 0, wxLEFT | wxRIGHT, 5);
  }
  sizer->Add(column, 0, wxEXPAND | wxALL, 5);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  _thresholdLabel =
      new wxStaticText(this, wxID_ANY, "Rouse Threshold:", wxDefaultPosition, wxSize(130, -1));
  row->Add(_thresholdLabel, 0, wxALIGN_CENTER | wxALL, 5);
  _threshold = ondal::numericField(this, wxID_ANY, 80, {true, false, false});
  row->Add(_threshold, 0, wxALIGN_CENTER | wxALL, 5);
  _quick = new wxCheckBox(this, kQuickId, "Quick Initial Concentration (2020)");
  row->Add(_quick, 0, wxALIGN_CENTER | wxALL, 5);
  sizer->Add(row, 0, wxEXPAND | wxALL, 5);

  row = new wxBoxSizer(wxHORIZONTAL);
  auto addLabel = [this, row](const wxString& text, int width) {
    auto* label = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxSize(width, -1));
    // Kept in a list so that updateControls can grey the captions together with their fields.
    _optimizedLabels.push_back(label);
    row->Add(label, 0, wxALIGN_CENTER | wxALL, 5);
  };
  addLabel("Optimized Bounds:", 130);
  addLabel("Min. Class:", -1);
  _minClass = ondal::numericField(this, kMinClassId, 50, {false, false, false});
  row->Add(_minClass, 0, wxALIGN_CENTER | wxALL, 5);
  addLabel("Max. Class:", -1);
  _maxClass = ondal::numericField(this, kMaxClassId, 50, {false, false, false});
  row->Add(_maxClass, 0, wxALIGN_CENTER | wxALL, 5);
  addLabel("Alpha Power Value:", 130);
  _alpha = ondal::numericField(this, wxID_ANY, 80, {true, false, false});
  row->Add(_alpha, 0, wxALIGN_CENTER | wxALL, 5);
  sizer->Add(row, 0, wxEXPAND | wxALL, 5);

  Bind(wxEVT_RADIOBUTTON, &GrainsizeInput::onVariableChoice, this, kNone, kOptimized);
  SetSizer(sizer);
  sizer->Fit(this);
  updateControls();
}

void GrainsizeInput::getParams(GrainsizeParams& group) const {
  group._quickInitialConcentration = _quick->GetValue();
  group._rouseThreshold = _threshold->parseRealText();
  // Rouse has no flag of its own: it is stored as variable with neither proxy nor optimized.
  // Optimized, for example, gives variable true, proxy false and optimized true, while None gives
  // false for all three.
  group._variable = _buttons[kRouse]->GetValue() || _buttons[kProxy]->GetValue() ||
                    _buttons[kOptimized]->GetValue();
  group._proxy = _buttons[kProxy]->GetValue();
  group._optimized = _buttons[kOptimized]->GetValue();
  group._minClass = ondal::truncatedOrUndefined(_minClass->parseRealText());
  group._maxClass = ondal::truncatedOrUndefined(_maxClass->parseRealText());
  group._alpha = _alpha->parseRealText();
}

void GrainsizeInput::setParams(const GrainsizeParams& group) {
  _quick->SetValue(group._quickInitialConcentration);
  _threshold->setValue(group._rouseThreshold);
  // Without the variable flag the other two are ignored. Setting a button from code raises no
  // event, so the enabled states stay as they are until updateControls runs.
  if (!group._variable) _buttons[kNone]->SetValue(true);
  if (group._variable && !group._proxy && !group._optimized) _buttons[kRouse]->SetValue(true);
  if (group._variable && group._proxy) _buttons[kProxy]->SetValue(true);
  if (group._variable && group._optimized) _buttons[kOptimized]->SetValue(true);
  _minClass->setValue(group._minClass);
  _maxClass->setValue(group._maxClass);
  _alpha->setValue(group._alpha);
}

// The current kernel parameters can make this true by themselves, so the threshold stays editable
// for a turbidite or lobe case even when None is pressed.
bool GrainsizeInput::rouseCondition() const {
  return _buttons[kRouse]->GetValue() || iParameters::isTurbiditeOrLobe(ondal::currentParameters());
}

void GrainsizeInput::updateControls() {
  _buttons[kProxy]->Enable(true);
  _buttons[kOptimized]->Enable(true);
  const bool rouse = rouseCondition();
  _thresholdLabel->Enable(rouse);
  _threshold->Enable(rouse);
  _quick->Enable(rouse);
  const bool optimized = _buttons[kOptimized]->GetValue();
  for (wxStaticText* label : _optimizedLabels) label->Enable(optimized);
  _minClass->Enable(optimized);
  _maxClass->Enable(optimized);
  _alpha->Enable(optimized);
  // Either page may be absent. Mass balance is offered with None alone; with another choice
  // setAvailable also unticks it.
  if (_massBalance != nullptr) _massBalance->setAvailable(_buttons[kNone]->GetValue());
  if (_sediment != nullptr) _sediment->setClassesEnabled(rouse);
}

void GrainsizeInput::onVariableChoice(wxCommandEvent&) {
  updateControls();
}

void GrainsizeInput::updateSummary(wxStaticText* label) const {
  wxString text = "Grain size Control:\n";
  text += _quick->GetValue() ? "      Initial Concentration Calculation (quick)\n"
                             : "      Initial Concentration Calculation (slow)\n";
  text += wxString::Format("      Rouse Threshold = %g\n", _threshold->parseRealText());
  text += "      Variable Grain Size in PB/LAPs: ";
  // The order of the tests does not matter, since at most one button of the group is pressed at a
  // time.
  if (_buttons[kNone]->GetValue())
    text += "Deactivated";
  else if (_buttons[kRouse]->GetValue())
    text += "Activated";
  else if (_buttons[kProxy]->GetValue())
    text += "Proxy";
  else if (_buttons[kOptimized]->GetValue())
    text +=
        wxString::Format("Optimized [Min = %g / Max = %g / Alpha = %g]", _minClass->parseRealText(),
                         _maxClass->parseRealText(), _alpha->parseRealText());
  else
    text += "Unknown";
  label->SetLabel(text);
}
