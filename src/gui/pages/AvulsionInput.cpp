/*
 * A panel edits one AvulsionParams group, and its controls are the only place the values are held:
 * setParams fills them, getParams and updateSummary read them. The "Don't generate splays" box
 * governs the two probability fields, which updateControls enables or disables after construction,
 * after loading and after each click on the box.
 */
#include "gui/pages/AvulsionInput.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "gui/pages/PageControls.h"
#include "gui/project/AvulsionParams.h"
#include "gui/widgets/NumericControl.h"
#include "gui/widgets/TimeProcessInput.h"

namespace {

constexpr int kNoSplayId = 0;

wxBoxSizer* labelledRow(wxWindow* parent, const wxString& label) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(200, -1)), 0,
           wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);
  return row;
}

}  // namespace

AvulsionInput::AvulsionInput(wxWindow* parent) : BasePanel(parent) {
  auto* box =
      new wxStaticBox(this, wxID_ANY, "Avulsion", wxDefaultPosition, wxDefaultSize, 0, "groupBox");
  auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);
  // Equal proportions let the rows share spare height evenly.
  auto addRow = [sizer](wxBoxSizer* row) { sizer->Add(row, 1, wxEXPAND | wxALL, 5); };
  constexpr int kAround = wxALIGN_CENTER | wxLEFT | wxRIGHT;

  wxBoxSizer* row = labelledRow(this, "Regional Avulsion:");
  _regional = new TimeProcessInput(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL, "Time Process Input Panel");
  row->Add(_regional, 0, kAround, 5);
  addRow(row);

  row = labelledRow(this, "Local Avulsion:");
  _local = new TimeProcessInput(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                "Time Process Input Panel");
  row->Add(_local, 0, kAround, 5);
  addRow(row);

  row = new wxBoxSizer(wxHORIZONTAL);
  _overbank = new wxCheckBox(this, wxID_ANY, "Levee Breaches During Overbank Flow",
                             wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
  row->Add(_overbank, 0, kAround, 5);
  addRow(row);

  row = new wxBoxSizer(wxHORIZONTAL);
  // This box has an id of its own because its clicks are handled at once; the overbank box is only
  // read when the values are collected.
  _noSplay = new wxCheckBox(this, kNoSplayId, "Don't generate splays", wxDefaultPosition,
                            wxDefaultSize, 0, wxDefaultValidator, "check");
  row->Add(_noSplay, 0, kAround, 5);
  addRow(row);

  row = labelledRow(this, "Probability for Transition\nfrom CSI to CSII:");
  _probability1 = ondal::numericField(this, wxID_ANY, 80, {true, false, true});
  row->Add(_probability1, 0, kAround, 5);
  addRow(row);

  row = labelledRow(this, "Probability for Adding\na New CS Channel:");
  _probability2 = ondal::numericField(this, wxID_ANY, 80, {true, false, true});
  row->Add(_probability2, 0, kAround, 5);
  addRow(row);

  Bind(wxEVT_CHECKBOX, &AvulsionInput::onNoSplayChanged, this, kNoSplayId);
  SetSizer(sizer);
  sizer->Fit(this);
  updateControls();
}

// The probabilities are read even while their fields are disabled, so ticking the no-splay box
// does not lose them.
void AvulsionInput::getParams(AvulsionParams& group) const {
  group._leveeBreachOverbank = _overbank->GetValue();
  group._noSplay = _noSplay->GetValue();
  _local->getDescription(group._local);
  _regional->getDescription(group._regional);
  group._probability1 = _probability1->parseRealText();
  group._probability2 = _probability2->parseRealText();
}

void AvulsionInput::setParams(const AvulsionParams& group) {
  _overbank->SetValue(group._leveeBreachOverbank);
  _local->setDescription(group._local);
  _regional->setDescription(group._regional);
  _noSplay->SetValue(group._noSplay);
  _probability1->setValue(group._probability1);
  _probability2->setValue(group._probability2);
  // Setting a check box from code sends no event, so onNoSplayChanged does not run and the fields
  // must be brought in line here, once _noSplay has its new value.
  updateControls();
}

void AvulsionInput::updateControls() {
  // The box is worded as a negative, so the sense is turned round: ticked means both probability
  // fields are greyed.
  const bool splays = !_noSplay->GetValue();
  _probability1->Enable(splays);
  _probability2->Enable(splays);
}

void AvulsionInput::onNoSplayChanged(wxCommandEvent&) {
  updateControls();
}

void AvulsionInput::updateSummary(wxStaticText* label) const {
  const wxString blanks = "      ";
  const bool noSplay = _noSplay->GetValue();
  wxString text = "Avulsions: \n";
  text += blanks + "Regional = " + _regional->toString() + "\n";
  text += blanks + "Levee breaches during Overbank Flow = ";
  // Three outcomes: an unticked overbank box gives "No" whatever the splay setting; a ticked one
  // gives "Yes", marked "(No splay)" when splays are off.
  text += !_overbank->GetValue() ? "No\n" : noSplay ? "Yes (No splay)\n" : "Yes\n";
  // The local avulsion process appears under the name of other levee breaches.
  text += blanks + (noSplay ? "Other levee breaches (No splay) = " : "Other levee breaches = ") +
          _local->toString();
  label->SetLabel(text);
}
