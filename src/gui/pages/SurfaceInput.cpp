/*
 * Edits how an imported surface (none, a constant elevation or a file) acts on the model, along
 * with a tectonic file. The surface type and the facies are held in members, while the elevation,
 * the operation and the file names live in their controls. User events and setParams() change that
 * state and then call updateControls(), which enables what the type and operation allow.
 * getParams() and updateSummary() read the result back.
 */
#include "gui/pages/SurfaceInput.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/pages/PageFiles.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/SurfaceParams.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"
#include "interface/iTracer.h"
#include "kernel/facies/Facies.h"

namespace {

// The radio button ids must stay consecutive from ID_REPLACE to ID_EXCEED, because the constructor
// binds them in a loop over that range.
enum {
  ID_TYPE = 0,
  ID_SURFACE_FILE = 1,
  ID_TECTONIC_FILE = 2,
  ID_TECTONIC_RESET = 3,
  ID_REPLACE = 4,
  ID_AGGRADE = 5,
  ID_ERODE_TOP = 6,
  ID_ERODE_BOTTOM = 7,
  ID_EXCEED = 8,
  ID_FACIES = 9
};

// Says when a facies is offered: the Debug kinds also need the tracer to be active at debug level,
// and the others depend at most on the environment.
enum class Present { Always, Fluvial, Turbidite, DebugAlways, DebugFluvial, DebugTurbidite };

struct FaciesItem {
  const char* name;
  int id;
  Present present;
};

// The id is what gets stored in the parameters; the position in the list varies with the filtering
// in fillChoices(). Keep "Undefined" first, since it is the fallback selection.
const FaciesItem kFaciesItems[] = {
    {"Undefined", 0, Present::Always},
    {"Draping", 12, Present::Fluvial},
    {"Pelagic", 13, Present::Turbidite},
    {"Point Bar / LAPs", 2, Present::DebugAlways},
    {"Levee", 7, Present::DebugAlways},
    {"Overbank", 8, Present::DebugAlways},
    {"Mud Plug", 9, Present::DebugFluvial},
    {"Wetland", 11, Present::DebugFluvial},
    {"Hemipelagic Plug", 10, Present::DebugTurbidite},
};

constexpr int kFlags = wxALL | wxALIGN_CENTER_VERTICAL;

}  // namespace

SurfaceInput::SurfaceInput(wxWindow* parent) : BasePanel(parent) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Surface");
  wxWindow* owner = box->GetStaticBox();
  auto label = [&](wxSizer* row, const wxString& text) {
    row->Add(new wxStaticText(owner, wxID_ANY, text), 0, kFlags, 5);
  };

  auto* row1 = new wxBoxSizer(wxHORIZONTAL);
  label(row1, "Surface Type:");
  _typeChoice = new wxChoice(owner, ID_TYPE);
  row1->Add(_typeChoice, 0, kFlags, 5);
  box->Add(row1, 0, wxEXPAND);

  auto* row2 = new wxBoxSizer(wxHORIZONTAL);
  label(row2, "Constant Elevation (m):");
  _elevation = new NumericControl(owner, wxID_ANY, 0.0);
  _elevation->setReal(true);
  _elevation->setPositive(false);
  _elevation->setExponent(true);
  row2->Add(_elevation, 0, kFlags, 5);
  box->Add(row2, 0, wxEXPAND);

  auto* row3 = new wxBoxSizer(wxHORIZONTAL);
  label(row3, "Topography File:");
  _surfaceButton = new wxButton(owner, ID_SURFACE_FILE, "File...");
  _surfaceButton->Enable(false);
  row3->Add(_surfaceButton, 0, kFlags, 5);
  _surfaceLabel = new wxStaticText(owner, wxID_ANY, "None");
  row3->Add(_surfaceLabel, 0, kFlags, 5);
  box->Add(row3, 0, wxEXPAND);

  auto* row4 = new wxBoxSizer(wxHORIZONTAL);
  label(row4, "Operation:");
  auto* column = new wxBoxSizer(wxVERTICAL);
  // The index in _options is the stored option number, not the screen order: 0 is the upper limit,
  // shown last. wxRB_GROUP opens the group and the buttons created after it join, so this one must
  // be created first.
  _options[1] = new wxRadioButton(owner, ID_REPLACE, "Replace by Imported Surface",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  _options[2] = new wxRadioButton(owner, ID_AGGRADE, "Aggrade Up to Imported Surface");
  _options[3] = new wxRadioButton(owner, ID_ERODE_TOP, "Erode Down to Imported Surface");
  _options[4] = new wxRadioButton(owner, ID_ERODE_BOTTOM, "Erode Up to Imported Surface");
  _options[0] =
      new wxRadioButton(owner, ID_EXCEED, "Stop when Exceeded Imported Surface (Upper limit)");
  for (int option : {1, 2, 3, 4, 0}) column->Add(_options[option], 0, wxALL, 3);
  _options[0]->SetValue(true);
  row4->Add(column, 0, wxALL, 5);
  box->Add(row4, 0, wxEXPAND);

  auto* row5 = new wxBoxSizer(wxHORIZONTAL);
  label(row5, "Filling Facies : ");
  _faciesChoice = new wxChoice(owner, ID_FACIES);
  row5->Add(_faciesChoice, 0, kFlags, 5);
  box->Add(row5, 0, wxEXPAND);

  auto* row6 = new wxBoxSizer(wxHORIZONTAL);
  label(row6, "Tectonic File:");
  _tectonicButton = new wxButton(owner, ID_TECTONIC_FILE, "File...");
  row6->Add(_tectonicButton, 0, kFlags, 5);
  _tectonicReset = new wxButton(owner, ID_TECTONIC_RESET, "Reset");
  row6->Add(_tectonicReset, 0, kFlags, 5);
  _tectonicLabel = new wxStaticText(owner, wxID_ANY, "None");
  row6->Add(_tectonicLabel, 0, kFlags, 5);
  box->Add(row6, 0, wxEXPAND);

  SetSizer(box);
  Fit();

  // Both calls use the controls made above, so they have to come after the last of them.
  fillChoices();
  updateControls();

  Bind(wxEVT_BUTTON, &SurfaceInput::onSurfaceFileButton, this, ID_SURFACE_FILE);
  Bind(wxEVT_BUTTON, &SurfaceInput::onTectonicFileButton, this, ID_TECTONIC_FILE);
  Bind(wxEVT_BUTTON, &SurfaceInput::onTectonicReset, this, ID_TECTONIC_RESET);
  Bind(wxEVT_CHOICE, &SurfaceInput::onChoice, this, ID_TYPE);
  Bind(wxEVT_CHOICE, &SurfaceInput::onChoice, this, ID_FACIES);
  for (int id = ID_REPLACE; id <= ID_EXCEED; ++id)
    Bind(wxEVT_RADIOBUTTON, &SurfaceInput::onOptionButton, this, id);
}

// Falls back to 0, the upper limit, when none of the buttons 1 to 4 is ticked, so button 0 needs
// no test.
int SurfaceInput::selectedOption() const {
  for (int option = 1; option <= 4; ++option)
    if (_options[option]->GetValue()) return option;
  return 0;
}

void SurfaceInput::getParams(SurfaceParams& params) {
  params._type = _type;
  params._constantElevation = _elevation->parseRealText();
  params._option = selectedOption();
  params._fillingFacies = _facies;
  // A file name is reported only for type 2; the tectonic file below does not depend on the type.
  params._surfaceFile = _type == 2 ? _surfaceLabel->GetLabel() : wxString("None");
  params._tectonicFile = _tectonicLabel->GetLabel();
  // No control on this page edits this value: it is kept from setParams() and handed back
  // unchanged.
  params._upperLimitType = _upperLimitType;
}

void SurfaceInput::setParams(const SurfaceParams& params) {
  _type = params._type;
  _upperLimitType = params._upperLimitType;
  _elevation->setValue(params._constantElevation);
  // An option outside 0..4 would index past the buttons, so it is taken as 0. Ticking one button
  // clears the others of its group.
  const int option = params._option >= 0 && params._option <= 4 ? params._option : 0;
  _options[option]->SetValue(true);
  _facies = params._fillingFacies;
  if (_type == 2) {
    _surfaceLabel->SetLabel(params._surfaceFile);
    _surfaceButton->Enable(true);
  } else {
    _surfaceLabel->SetLabel("None");
    _surfaceButton->Enable(false);
  }
  _tectonicLabel->SetLabel(params._tectonicFile.empty() ? wxString("None") : params._tectonicFile);
  // Must follow the assignments of _type and _facies, from which fillChoices() works out the
  // selections.
  fillChoices();
  updateControls();
}

void SurfaceInput::updateControls() {
  const bool used = _type == 1 || _type == 2;
  _elevation->Enable(_type == 1);
  _surfaceButton->Enable(_type == 2);
  _surfaceLabel->Enable(used);
  // Leaving the file type forgets the file name: going from File to Constant and back shows "None"
  // until a file is chosen again.
  if (_type != 2) _surfaceLabel->SetLabel("None");
  for (wxRadioButton* button : _options) button->Enable(used);
  const int option = selectedOption();
  // A filling facies matters only to the operations that add material, replace (1) and aggrade
  // (2). The radio buttons keep their ticks while disabled, so the choice survives a change of
  // type.
  _faciesChoice->Enable(used && (option == 1 || option == 2));
  _tectonicButton->Enable(true);
  _tectonicReset->Enable(true);
}

// Rebuilds both lists from scratch, because the facies on offer depend on the environment and on
// the trace level at the time of the call.
void SurfaceInput::fillChoices() {
  _typeChoice->Clear();
  _typeChoice->Append("None");
  _typeChoice->Append("Constant");
  _typeChoice->Append("File");
  _typeChoice->SetSelection(_type >= 0 && _type <= 2 ? _type : 0);

  const iParameters* parameters = ondal::currentParameters();
  const bool fluvial = parameters->isFluvial();
  const bool turbidite = iParameters::isTurbiditeOrLobe(parameters);
  iTracer* tracer = ondal::tracerOnRoad();
  const bool debug = tracer != nullptr && tracer->isActive(QX_LEVEL_DEBUG);
  _faciesChoice->Clear();
  // Cleared and filled in step with the choice, so that _faciesIds[i] is the id of item i. In a
  // fluvial setting without debug the list is Undefined, Draping and the ids are 0, 12.
  _faciesIds.clear();
  for (const FaciesItem& item : kFaciesItems) {
    bool present = false;
    switch (item.present) {
      case Present::Always:
        present = true;
        break;
      case Present::Fluvial:
        present = fluvial;
        break;
      case Present::Turbidite:
        present = turbidite;
        break;
      case Present::DebugAlways:
        present = debug;
        break;
      case Present::DebugFluvial:
        present = debug && fluvial;
        break;
      case Present::DebugTurbidite:
        present = debug && turbidite;
        break;
    }
    if (!present) continue;
    _faciesChoice->Append(item.name);
    _faciesIds.push_back(item.id);
  }
  // With those two items a _facies of 12 selects item 1; an id that is not on offer leaves item 0
  // selected.
  int selection = 0;
  for (std::size_t i = 0; i < _faciesIds.size(); ++i)
    if (_faciesIds[i] == _facies) selection = static_cast<int>(i);
  _faciesChoice->SetSelection(selection);
}

// Serves both lists and reads both each time, so it need not know which one fired. The bounds
// check covers the -1 that wxChoice returns when nothing is selected.
void SurfaceInput::onChoice(wxCommandEvent&) {
  const int item = _faciesChoice->GetSelection();
  if (item >= 0 && static_cast<std::size_t>(item) < _faciesIds.size())
    _facies = _faciesIds[static_cast<std::size_t>(item)];
  _type = _typeChoice->GetSelection();
  updateControls();
}

void SurfaceInput::onOptionButton(wxCommandEvent&) {
  updateControls();
}

void SurfaceInput::onSurfaceFileButton(wxCommandEvent&) {
  wxString name;
  // The label takes the name the project gave the import, not the path picked. A cancelled or
  // failed choice, or a missing project, leaves the old name; choosePageFile() has already shown
  // any warning needed.
  if (ondal::choosePageFile(*this, _project, "Loading Surface File", ondal::PageImport::Topography,
                            name) == ondal::PageFileChoice::Imported)
    _surfaceLabel->SetLabel(name);
}

void SurfaceInput::onTectonicFileButton(wxCommandEvent&) {
  wxString name;
  if (ondal::choosePageFile(*this, _project, "Loading Tectonic File", ondal::PageImport::Tectonic,
                            name) == ondal::PageFileChoice::Imported)
    _tectonicLabel->SetLabel(name);
}

// Changes the label only; getParams() then reports "None" as the tectonic file.
void SurfaceInput::onTectonicReset(wxCommandEvent&) {
  _tectonicLabel->SetLabel("None");
}

// Describes the page from its live state. Types other than 1 and 2 end early with "Not used", as
// the operation has no meaning without a surface.
void SurfaceInput::updateSummary(wxStaticText* summary) {
  wxString text = "Imported Surface: \n" + wxString(' ', 6);
  if (_type == 1)
    text << "Constant value " << wxString::Format("%g", _elevation->parseRealText()) << "m";
  else if (_type == 2)
    text << "File : " << _surfaceLabel->GetLabel();
  else {
    summary->SetLabel(text + "Not used");
    return;
  }
  const int option = selectedOption();
  if (option == 0)
    text << " (Exceed)";
  else if (option == 1 || option == 2)
    text << " (" << (option == 1 ? "Replace" : "Aggrade")
         << " using Facies : " << Facies::getFamilyInfo(_facies).getName() << ")";
  else if (option == 3)
    text << " (Erode from top)";
  else
    text << " (Erode from bottom)";
  summary->SetLabel(text);
}
