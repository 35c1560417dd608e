/*
 * Edits the equilibrium profile on one panel: an elevation, a description of its changes in time
 * and a distribution for its variation. setParams loads the three widgets from a parameter group
 * and getParams reads them back, so the widgets themselves hold the current state. The summary is
 * likewise built from the widgets, not from a stored group. When a flattening surface is in use,
 * setFlatteningUsed locks the inputs and takes the elevation from the kernel's current parameters.
 */
#include "gui/pages/EquilibriumProfileInput.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/project/EquilibriumProfileParams.h"
#include "gui/project/KernelRoad.h"
#include "gui/widgets/DistributionGeneratorInput.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/TimeProcessInput.h"
#include "interface/iParameters.h"
#include "kernel/parameters/ParameterKeys.h"

EquilibriumProfileInput::EquilibriumProfileInput(wxWindow* parent, wxWindowID id,
                                                 const wxPoint& position, const wxSize& size,
                                                 long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Equilibrium Profile");
  wxWindow* owner = box->GetStaticBox();
  const int flags = wxALL | wxALIGN_CENTER_VERTICAL;
  // The fixed width of 200 pixels makes the fields of the three rows start in one column.
  auto label = [&](wxBoxSizer* row, const wxString& text) {
    row->Add(new wxStaticText(owner, wxID_ANY, text, wxDefaultPosition, wxSize(200, -1)), 0, flags,
             5);
  };

  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  label(row1, "Elevation (m):");
  _elevation = new NumericControl(owner, wxID_ANY, 0.0, wxDefaultPosition, wxSize(80, -1));
  _elevation->setReal(true);
  _elevation->setExponent(true);
  _elevation->setPositive(false);
  row1->Add(_elevation, 0, flags, 5);
  _note = new wxStaticText(owner, wxID_ANY, "", wxDefaultPosition, wxSize(200, -1));
  row1->Add(_note, 0, flags, 5);
  box->Add(row1, 0, wxEXPAND);

  auto* row2 = new wxBoxSizer(wxHORIZONTAL);
  label(row2, "Changes:");
  _changes = new TimeProcessInput(owner);
  row2->Add(_changes, 0, flags, 5);
  box->Add(row2, 0, wxEXPAND);

  auto* row3 = new wxBoxSizer(wxHORIZONTAL);
  label(row3, "Variation (m):");
  _variation = new DistributionGeneratorInput(owner);
  row3->Add(_variation, 0, flags, 5);
  box->Add(row3, 0, wxEXPAND);

  SetSizer(box);
  Fit();
}

void EquilibriumProfileInput::getParams(EquilibriumProfileParams& params) {
  params._elevation = _elevation->parseRealText();
  _changes->getDescription(params._changes);
  _variation->getDescription(params._variation);
}

void EquilibriumProfileInput::setParams(const EquilibriumProfileParams& params) {
  _elevation->setValue(params._elevation);
  _changes->setDescription(params._changes);
  _variation->setDescription(params._variation);
}

void EquilibriumProfileInput::updateSummary(wxStaticText* summary) {
  const wxString blanks(' ', 6);
  wxString text = "Equilibrium Profile: \n";
  text << blanks << "Elevation = " << wxString::Format("%g", _elevation->parseRealText()) << "m\n";
  text << blanks << "Changes =  " << _changes->toString();
  TimeProcessDescription changes;
  _changes->getDescription(changes);
  // A process of type 0 has no changes to vary, so the variation is left out. The line break goes
  // in front, which keeps the text from ending in an empty line.
  if (changes._type != 0) text << "\n" << blanks << "Variation = " << _variation->toString();
  summary->SetLabel(text);
}

void EquilibriumProfileInput::refreshElevation() {
  _elevation->setValue(ondal::currentParameters()->getReal(ondal::key::AG_EP_INIT_ELEV));
}

// Turning this on overwrites the elevation and the changes. Turning it off unlocks the inputs and
// clears the note, but values typed earlier do not come back. The variation is locked and keeps
// its content.
void EquilibriumProfileInput::setFlatteningUsed(bool used) {
  _elevation->Enable(!used);
  _changes->Enable(!used);
  _variation->Enable(!used);
  if (used) {
    refreshElevation();
    TimeProcessDescription never;
    never._type = 0;
    never._period = 100;
    never._poissonMean = 100;
    _changes->setDescription(never);
    _note->SetLabel("Flattening surface used");
  } else {
    _note->SetLabel("");
  }
}
