/*
 * A panel edits one AggradationParams group: setParams loads it into the controls and getParams
 * reads it back. The aggradation type and the filling facies live in _type and _drapingFacies,
 * which the two choice handlers update; the choices only display them. What the lists offer and
 * which fields are enabled depend on whether the current parameters are fluvial, so setParams
 * refills both lists and then calls updateControls.
 */
#include "gui/pages/AggradationInput.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/pages/PageControls.h"
#include "gui/project/AggradationParams.h"
#include "gui/project/KernelRoad.h"
#include "gui/widgets/DistributionGeneratorInput.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/TimeProcessInput.h"
#include "interface/iParameters.h"

namespace {

constexpr int kTypeChoiceId = 0;
constexpr int kFaciesChoiceId = 1;
constexpr int kDrapingFacies = 12;
constexpr int kPelagicFacies = 13;

bool fluvial() {
  // Asked afresh on each call and not cached, so a list filled earlier reflects the answer of that
  // moment until it is filled again.
  return ondal::currentParameters()->isFluvial();
}

wxBoxSizer* labelledRow(wxWindow* parent, const wxString& label) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(200, -1)), 0,
           wxALIGN_CENTER | wxALL, 5);
  return row;
}

}  // namespace

AggradationInput::AggradationInput(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                   const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name) {
  auto* box = new wxStaticBox(this, wxID_ANY, "Aggradation", wxDefaultPosition, wxDefaultSize, 0,
                              "groupBox");
  _box = new wxStaticBoxSizer(box, wxVERTICAL);
  // Each row gets the same proportion, so the rows share spare height equally.
  auto addRow = [this](wxBoxSizer* row) { _box->Add(row, 1, wxEXPAND | wxALL, 5); };

  wxBoxSizer* row = labelledRow(this, "Aggradation Type:");
  _typeChoice = new wxChoice(this, kTypeChoiceId, wxDefaultPosition, wxSize(170, -1));
  row->Add(_typeChoice, 0, wxALIGN_CENTER | wxALL, 5);
  addRow(row);

  row = labelledRow(this, "Occurrence:");
  _occurrence = new TimeProcessInput(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTAB_TRAVERSAL, "Time Process Input Panel");
  row->Add(_occurrence, 0, wxALIGN_CENTER | wxALL, 5);
  addRow(row);

  row = labelledRow(this, "Thickness (m):");
  _thickness = new DistributionGeneratorInput(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxTAB_TRAVERSAL, "Time Process Input Panel");
  _thickness->setPositive(true);
  row->Add(_thickness, 0, wxALIGN_CENTER | wxALL, 5);
  addRow(row);

  // This row is kept in a member because updateControls shows or hides it as a whole and
  // isWetlandShown looks it up.
  _wetlandRow = labelledRow(this, "Wetland Proportion (%):");
  _wetland = ondal::numericField(this, wxID_ANY, 80, {true, true, false});
  _wetlandRow->Add(_wetland, 0, wxALIGN_CENTER | wxALL, 5);
  addRow(_wetlandRow);

  row = labelledRow(this, "Draping/Pelagic Intensity\n(m/10000 it):");
  _intensity = ondal::numericField(this, wxID_ANY, 80, {true, true, true});
  row->Add(_intensity, 0, wxALIGN_CENTER | wxALL, 5);
  addRow(row);

  row = labelledRow(this, "Filling Facies : ");
  _faciesChoice = new wxChoice(this, kFaciesChoiceId, wxDefaultPosition, wxSize(120, -1));
  row->Add(_faciesChoice, 0, wxALIGN_CENTER | wxALL, 5);
  addRow(row);

  row = labelledRow(this, "Thickness Exponential\nDecrease (m):");
  _decrease = ondal::numericField(this, wxID_ANY, 80, {true, true, true});
  row->Add(_decrease, 0, wxALIGN_CENTER | wxALL, 5);
  _randomized = new wxCheckBox(this, wxID_ANY, "Randomized", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "check");
  row->Add(_randomized, 0, wxALIGN_CENTER | wxALL, 5);
  addRow(row);

  row = labelledRow(this, "Levee width\n(Multiple of Channel Width):");
  _leveeWidth = ondal::numericField(this, wxID_ANY, 80, {true, false, false});
  row->Add(_leveeWidth, 0, wxALIGN_CENTER | wxALL, 5);
  addRow(row);

  // The handlers are bound on the panel and told apart by id: a choice event climbs from the
  // control to its parent.
  Bind(wxEVT_CHOICE, &AggradationInput::onTypeChoice, this, kTypeChoiceId);
  Bind(wxEVT_CHOICE, &AggradationInput::onFaciesChoice, this, kFaciesChoiceId);
  SetSizer(_box);
  _box->Fit(this);

  fillTypeChoice();
  fillFaciesChoice();
  updateControls();
}

// Type and facies come from the members, the rest from the controls, disabled ones included.
// Outside the fluvial case group._wetland is not written, so the caller's value stays in it.
void AggradationInput::getParams(AggradationParams& group) const {
  group._type = _type;
  group._drapingFacies = _drapingFacies;
  _occurrence->getDescription(group._occurrence);
  _thickness->getDescription(group._thickness);
  if (fluvial()) group._wetland = _wetland->parseRealText();
  group._intensity = _intensity->parseRealText();
  group._decrease = _decrease->parseRealText();
  group._leveeWidth = _leveeWidth->parseRealText();
  group._randomize = _randomized->GetValue();
}

void AggradationInput::setParams(const AggradationParams& group) {
  _type = group._type;
  _occurrence->setDescription(group._occurrence);
  _thickness->setDescription(group._thickness);
  if (fluvial()) _wetland->setValue(group._wetland);
  _intensity->setValue(group._intensity);
  _drapingFacies = group._drapingFacies;
  _decrease->setValue(group._decrease);
  _leveeWidth->setValue(group._leveeWidth);
  _randomized->SetValue(group._randomize);
  // The fills select their entries from _type and _drapingFacies, so both members must be set by
  // now. Selecting from code sends no choice event, hence the explicit updateControls.
  fillTypeChoice();
  fillFaciesChoice();
  updateControls();
}

// An entry's position is its type number, and onTypeChoice stores the position directly, so the
// order of the Append calls must not change. The two types offered only outside the fluvial case
// come last, which keeps 0 to 2 the same in both lists.
void AggradationInput::fillTypeChoice() {
  _typeChoice->Clear();
  _typeChoice->Append("None");
  _typeChoice->Append("Draping");
  _typeChoice->Append("Overbank Flow");
  if (!fluvial()) {
    _typeChoice->Append("Ghost Migration");
    _typeChoice->Append("Erosive");
  }
  // The fluvial list has three entries: type 2 is selected as it is, while type 4 is not below 3
  // and shows position 0. Only the selection falls back; _type is untouched.
  const bool offered = _type >= 0 && static_cast<unsigned int>(_type) < _typeChoice->GetCount();
  _typeChoice->SetSelection(offered ? _type : 0);
}

// _faciesIds runs parallel to the entries and turns a position into a facies id, so each Append
// needs its push_back.
void AggradationInput::fillFaciesChoice() {
  _faciesChoice->Clear();
  _faciesIds.clear();
  _faciesChoice->Append("Undefined");
  _faciesIds.push_back(0);
  if (fluvial()) {
    _faciesChoice->Append("Draping");
    _faciesIds.push_back(kDrapingFacies);
  } else {
    _faciesChoice->Append("Pelagic");
    _faciesIds.push_back(kPelagicFacies);
  }
  // In the fluvial case the ids are {0, 12}: a _drapingFacies of 12 selects position 1, while 13
  // is not found and leaves "Undefined" selected.
  int selection = 0;
  for (std::size_t i = 0; i < _faciesIds.size(); ++i)
    if (_faciesIds[i] == _drapingFacies) selection = static_cast<int>(i);
  _faciesChoice->SetSelection(selection);
}

// Enables what the type uses. Types 1 to 4 have occurrence and thickness; type 1 adds the facies;
// types 2 and 4 add the decrease, levee width, wetland and intensity fields; type 3 adds nothing.
void AggradationInput::updateControls() {
  const bool isFluvial = fluvial();
  const bool events = _type >= 1 && _type <= 4;
  const bool overbank = _type == 2 || _type == 4;
  // Type 0 is the special case: it keeps the decrease, randomized and levee width controls when
  // not fluvial, and nothing at all when fluvial.
  const bool extension = _type == 0 ? !isFluvial : (_type != 1 && _type != 3);
  _occurrence->Enable(events);
  _thickness->Enable(events);
  _decrease->Enable(extension);
  _randomized->Enable(extension);
  _leveeWidth->Enable(extension);
  _faciesChoice->Enable(_type == 1);
  _wetland->Enable(overbank);
  _intensity->Enable(overbank);
  // The wetland row changes its visibility only under types 2 and 4; with the others it stays as
  // last set. Layout then closes or reopens the gap.
  if (overbank) {
    _box->Show(_wetlandRow, isFluvial, true);
    Layout();
  }
}

bool AggradationInput::isWetlandShown() const {
  const wxSizerItem* item = _box->GetItem(_wetlandRow);
  // A row counts as shown while at least one of its items is; whether the field is enabled plays
  // no part.
  return item != nullptr && item->IsShown();
}

void AggradationInput::updateSummary(wxStaticText* label) const {
  const wxString blanks = "      ";
  const bool isFluvial = fluvial();
  wxString text = "Aggradation: ";
  switch (_type) {
    case 1:
      text += "Draping: \n";
      break;
    case 2:
      text += "Overbank: \n";
      break;
    case 3:
      text += "Ghost Migration: \n";
      break;
    case 4:
      text += "Erosion: \n";
      break;
    default:
      text += "No aggradation";
      break;
  }
  if (_type != 0) {
    text += blanks + "Occurence = " + _occurrence->toString();
    TimeProcessDescription occurrence;
    _occurrence->getDescription(occurrence);
    // The occurrence's own type decides here, not the aggradation type: with an occurrence of type
    // 0 the thickness is left out.
    if (occurrence._type != 0) text += "\n" + blanks + "Thickness = " + _thickness->toString();
  }
  // From here on the lines do not depend on the type, so they also follow "No aggradation". The %g
  // format drops trailing zeros: 12.50 reads "12.5".
  text += "\n" + blanks + wxString::Format("Extension = %gm", _decrease->parseRealText());
  if (isFluvial)
    text += "\n" + blanks + wxString::Format("Wetland = %g%%", _wetland->parseRealText());
  text += "\n" + blanks + (isFluvial ? "Draping Intensity = " : "Pelagic Intensity = ") +
          wxString::Format("%gm/10000it", _intensity->parseRealText());
  label->SetLabel(text);
}

void AggradationInput::onTypeChoice(wxCommandEvent&) {
  _type = _typeChoice->GetSelection();
  updateControls();
}

void AggradationInput::onFaciesChoice(wxCommandEvent&) {
  const int selection = _faciesChoice->GetSelection();
  // With nothing selected the position is -1, and the facies chosen before is kept.
  if (selection >= 0 && static_cast<std::size_t>(selection) < _faciesIds.size())
    _drapingFacies = _faciesIds[static_cast<std::size_t>(selection)];
}
