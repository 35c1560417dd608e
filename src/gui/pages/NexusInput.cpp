/*
 * Offers three simplified channel targets (depth, sand body index, net to gross) with preset
 * buttons. The constructor leaves those buttons without captions; refresh() asks a calculator for
 * the defaults and fills in both fields and captions, and on_click() copies a preset into its
 * field. Nothing leaves the page until onApply() has gathered the fields into a NexusTargets, got
 * a Yes and passed it to the page owner.
 */
#include "gui/pages/NexusInput.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cmath>

#include "gui/pages/PageOwner.h"
#include "gui/project/KernelRoad.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iTracer.h"
#include "kernel/hydraulics/MeanderCalculator.h"

namespace {

// These ids are also the switch keys of on_click(): a further preset button needs an id here, an
// entry in the constructor's Bind loop and a case there.
enum {
  ID_DEPTH = 0,
  ID_INDEX = 1,
  ID_RIBBON = 2,
  ID_STD_INDEX = 3,
  ID_SHEET = 4,
  ID_RATIO = 5,
  ID_LOW = 6,
  ID_STD_RATIO = 7,
  ID_HIGH = 8,
  ID_ADAPT = 9,
  ID_APPLY = 10
};

// A value the field shows as the int it is, the undefined int where no int holds it.
int truncatedIndex(double value) {
  // The negated test also catches NaN, which compares false with everything; casting NaN or a
  // value too big for an int would be undefined. So 12.9 gives 12, while 2147483647.0 gives
  // QX_UNDEF_INT.
  if (!(std::fabs(value) < 2147483647.0)) return QX_UNDEF_INT;
  return static_cast<int>(value);
}

}  // namespace

NexusInput::NexusInput(wxWindow* parent) : BasePanel(parent) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Non-Expert User");
  wxWindow* owner = box->GetStaticBox();
  const wxSize labelSize(210, -1);
  const wxSize fieldSize(100, -1);
  auto addLabel = [&](wxBoxSizer* row, const wxString& text) {
    row->Add(new wxStaticText(owner, wxID_ANY, text, wxDefaultPosition, labelSize), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 5);
  };
  auto addField = [&](wxBoxSizer* row, int id, bool real) {
    auto* field = new NumericControl(owner, id, 0.0, wxDefaultPosition, fieldSize);
    field->setReal(real);
    field->setPositive(true);
    field->setValue(0.0);
    row->Add(field, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    return field;
  };
  auto addButton = [&](wxBoxSizer* row, int id, const wxString& label, int width) {
    auto* button = new wxButton(owner, id, label, wxDefaultPosition, wxSize(width, -1));
    row->Add(button, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    return button;
  };

  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  addLabel(row1, "Channel Maximum Depth (m):");
  _depth = addField(row1, ID_DEPTH, true);
  box->Add(row1, 0, wxEXPAND);

  auto* row2 = new wxBoxSizer(wxHORIZONTAL);
  addLabel(row2, "Sand Bodies Extension Index:");
  _index = addField(row2, ID_INDEX, false);
  _ribbon = addButton(row2, ID_RIBBON, "", 100);
  _stdIndex = addButton(row2, ID_STD_INDEX, "", 100);
  _sheet = addButton(row2, ID_SHEET, "", 100);
  box->Add(row2, 0, wxEXPAND);

  auto* row3 = new wxBoxSizer(wxHORIZONTAL);
  addLabel(row3, "Net to Gross (%):");
  _ratio = addField(row3, ID_RATIO, true);
  _low = addButton(row3, ID_LOW, "", 100);
  _stdRatio = addButton(row3, ID_STD_RATIO, "", 100);
  _high = addButton(row3, ID_HIGH, "", 100);
  box->Add(row3, 0, wxEXPAND);

  auto* row4 = new wxBoxSizer(wxHORIZONTAL);
  _adaptGrid = new wxCheckBox(owner, ID_ADAPT, "Adapt Grid Size when Apply", wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, "check");
  _adaptGrid->SetValue(true);
  row4->Add(_adaptGrid, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  _apply = addButton(row4, ID_APPLY, "Apply Non-Expert Parameters", 250);
  box->Add(row4, 0, wxEXPAND);

  SetSizer(box);
  Fit();

  // The buttons are children of the static box, and their command events climb from there to this
  // panel, so binding on the panel is enough.
  for (int id : {ID_RIBBON, ID_STD_INDEX, ID_SHEET, ID_LOW, ID_STD_RATIO, ID_HIGH})
    Bind(wxEVT_BUTTON, &NexusInput::on_click, this, id);
  Bind(wxEVT_BUTTON, &NexusInput::onApply, this, ID_APPLY);
}

void NexusInput::refresh() {
  // This borrows the owner's calculator or builds a private one that dies with this local, so no
  // pointer taken from it may outlive the method.
  ondal::PageCalculator calculator;
  _depth->setValue(calculator->defaultMaxDepth());
  _index->setValue(calculator->sandBodyIndexPreset(0));
  _ratio->setValue(calculator->netToGrossPreset(0));
  _ribbon->SetLabel(wxString::Format("Ribbon (%i)", calculator->sandBodyIndexPreset(1)));
  _stdIndex->SetLabel(wxString::Format("Std (%i)", calculator->sandBodyIndexPreset(2)));
  _sheet->SetLabel(wxString::Format("Sheet (%i)", calculator->sandBodyIndexPreset(3)));
  _low->SetLabel(wxString::Format("%g%%", calculator->netToGrossPreset(1)));
  _stdRatio->SetLabel(wxString::Format("%g%%", calculator->netToGrossPreset(2)));
  _high->SetLabel(wxString::Format("%g%%", calculator->netToGrossPreset(3)));
}

// While started, the box is cleared and locked, so onApply() reads false from it. Otherwise it
// goes back to _adaptGridChoice, the state onApply() last recorded.
void NexusInput::setStarted(bool started) {
  if (started) {
    _adaptGrid->SetValue(false);
    _adaptGrid->Enable(false);
  } else {
    _adaptGrid->SetValue(_adaptGridChoice);
    _adaptGrid->Enable(true);
  }
}

// Preset numbers 1 to 3 must match the ones refresh() used for the captions, or a button would set
// another value than it shows. Preset 0 is the default and has no button.
void NexusInput::on_click(wxCommandEvent& event) {
  ondal::PageCalculator calculator;
  switch (event.GetId()) {
    case ID_RIBBON:
      _index->setValue(calculator->sandBodyIndexPreset(1));
      break;
    case ID_STD_INDEX:
      _index->setValue(calculator->sandBodyIndexPreset(2));
      break;
    case ID_SHEET:
      _index->setValue(calculator->sandBodyIndexPreset(3));
      break;
    case ID_LOW:
      _ratio->setValue(calculator->netToGrossPreset(1));
      break;
    case ID_STD_RATIO:
      _ratio->setValue(calculator->netToGrossPreset(2));
      break;
    case ID_HIGH:
      _ratio->setValue(calculator->netToGrossPreset(3));
      break;
    // Each of the six ids bound to this handler has its own case, so only an id bound without one
    // ends here.
    default: {
      iTracer* tracer = ondal::tracerOnRoad();
      if (tracer != nullptr && tracer->isActive(QX_LEVEL_FATAL))
        tracer->print("### FATAL ### : NexusInput::on_click: ??", QX_LEVEL_FATAL);
      break;
    }
  }
}

void NexusInput::onApply(wxCommandEvent&) {
  NexusTargets targets;
  targets.maxDepth = _depth->parseRealText();
  targets.sandBodyIndex = truncatedIndex(_index->parseRealText());
  targets.netToGross = _ratio->parseRealText();
  targets.adaptGrid = _adaptGrid->GetValue();
  // Recorded before the question is asked, so the tick is remembered even when the user answers
  // No.
  _adaptGridChoice = targets.adaptGrid;
  if (wxMessageBox("You are about to update some parameters\nDo you want to continue ?", "Confirm",
                   wxYES_NO | wxICON_EXCLAMATION) != wxYES)
    return;
  PageOwner* owner = ondal::pageOwner();
  if (owner != nullptr) owner->applyNonExpertParameters(targets);
}
