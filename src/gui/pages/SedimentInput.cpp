/*
 * Edits the sediment load: one mean concentration and a row of whole-number grain size classes,
 * finest to coarsest. A template button overwrites the class fields with a row of a fixed table,
 * chosen by the current environment, and each edit of a class field brings the total under the row
 * up to date. getParams() and setParams() move the values between the fields and a SedimentParams;
 * the fields themselves hold the state, so the summary reads them directly.
 */
#include "gui/pages/SedimentInput.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <limits>

#include "gui/project/DescriptionJournal.h"
#include "gui/project/KernelRoad.h"
#include "gui/project/SedimentParams.h"
#include "gui/widgets/NumericControl.h"
#include "interface/iParameters.h"

namespace {

// Template buttons take ids 0 to 3 and the class fields follow from 4, so adding a template means
// moving kFirstClassId up as well.
constexpr int kFirstTemplateId = 0;
constexpr int kFirstClassId = 4;
constexpr int kTemplateCount = 4;

using Template = int[SedimentInput::kClassCount];

// Rows follow the order of _templateNames and columns the class fields. Each row in both tables
// adds up to 100, as in the first: 2+3+6+13+27+26+10+8+5. Keep it so, since the total is shown as
// a percentage.
const Template kFluvialTemplates[kTemplateCount] = {
    {0, 0, 0, 0, 2, 3, 6, 13, 27, 26, 10, 8, 5, 0, 0},
    {0, 0, 0, 0, 2, 2, 4, 13, 20, 18, 16, 12, 8, 3, 2},
    {0, 0, 0, 0, 0, 10, 13, 33, 18, 10, 8, 5, 3, 0, 0},
    {0, 2, 3, 5, 10, 24, 29, 22, 2, 2, 1, 0, 0, 0, 0}};
const Template kTurbiditeTemplates[kTemplateCount] = {
    {0, 1, 2, 3, 4, 8, 17, 25, 22, 8, 5, 3, 2, 0, 0},
    {0, 0, 0, 0, 2, 3, 6, 13, 27, 26, 10, 8, 5, 0, 0},
    {0, 0, 0, 0, 0, 10, 13, 50, 22, 5, 0, 0, 0, 0, 0},
    {2, 2, 3, 6, 10, 24, 29, 22, 2, 0, 0, 0, 0, 0, 0}};

}  // namespace

SedimentInput::SedimentInput(wxWindow* parent)
    : BasePanel(parent), _templateNames{"Standard", "Sandy", "Fine Grained", "Muddy"} {
  auto* box = new wxStaticBox(this, wxID_ANY, "Sediment Load");
  auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Global Mean Concentration:", wxDefaultPosition,
                            wxSize(220, -1)),
           0, wxALIGN_CENTER | wxALL, 5);
  _concentration = new NumericControl(this, wxID_ANY, 0.0, wxDefaultPosition, wxSize(80, -1));
  _concentration->setReal(true);
  row->Add(_concentration, 0, wxALIGN_CENTER | wxALL, 5);
  sizer->Add(row, 0, wxEXPAND | wxALL, 5);

  row = new wxBoxSizer(wxHORIZONTAL);
  auto* templateLabel = new wxStaticText(
      this, wxID_ANY, "Load Sediment Template:", wxDefaultPosition, wxSize(220, -1));
  // Kept with the class labels so that setClassesEnabled() greys it together with the buttons it
  // describes.
  _classLabels.push_back(templateLabel);
  row->Add(templateLabel, 0, wxALIGN_CENTER | wxALL, 5);
  for (int k = 0; k < kTemplateCount; ++k) {
    auto* button =
        new wxButton(this, kFirstTemplateId + k, _templateNames[static_cast<std::size_t>(k)],
                     wxDefaultPosition, wxSize(100, -1));
    _buttons.push_back(button);
    row->Add(button, 0, wxALIGN_CENTER | wxALL, 5);
  }
  sizer->Add(row, 0, wxEXPAND | wxALL, 5);

  auto* numbers = new wxBoxSizer(wxHORIZONTAL);
  auto* fields = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < kClassCount; ++i) {
    auto* number = new wxStaticText(this, wxID_ANY, wxString::Format("%d", i + 1),
                                    wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    _classNumbers.push_back(number);
    numbers->Add(number, 1, wxALIGN_CENTER | wxALL, 2);
    auto* field =
        new NumericControl(this, kFirstClassId + i, 0.0, wxDefaultPosition, wxSize(40, -1));
    field->setReal(false);
    field->setPositive(true);
    _classFields.push_back(field);
    fields->Add(field, 1, wxALIGN_CENTER | wxALL, 2);
  }
  sizer->Add(numbers, 0, wxEXPAND | wxALL, 5);
  sizer->Add(fields, 0, wxEXPAND | wxALL, 5);

  row = new wxBoxSizer(wxHORIZONTAL);
  auto* finest = new wxStaticText(this, wxID_ANY, "Finest class");
  // Without wxST_NO_AUTORESIZE the control would shrink to its text at each SetLabel and the total
  // would no longer sit centred in its stretched cell.
  _total = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                            wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  auto* coarsest = new wxStaticText(this, wxID_ANY, "Coarsest class");
  _classLabels.push_back(finest);
  _classLabels.push_back(coarsest);
  row->Add(finest, 0, wxALIGN_CENTER | wxALL, 5);
  row->Add(_total, 1, wxALIGN_CENTER | wxALL, 5);
  row->Add(coarsest, 0, wxALIGN_CENTER | wxALL, 5);
  sizer->Add(row, 0, wxEXPAND | wxALL, 5);

  for (int k = 0; k < kTemplateCount; ++k)
    Bind(wxEVT_BUTTON, &SedimentInput::onTemplate, this, kFirstTemplateId + k);
  // One binding covers the consecutive class ids, the last one included. The concentration field
  // was made with wxID_ANY, so its id lies outside the range and editing it does not recompute the
  // total.
  Bind(wxEVT_TEXT, &SedimentInput::onClassText, this, kFirstClassId,
       kFirstClassId + kClassCount - 1);
  SetSizer(sizer);
  sizer->Fit(this);
}

void SedimentInput::getParams(SedimentParams& group) const {
  group._concentration = _concentration->parseRealText();
  // Sized before the loop, which writes by index; this also drops whatever the group held before.
  group._volumes.assign(kClassCount, 0);
  for (std::size_t i = 0; i < _classFields.size(); ++i)
    group._volumes[i] = ondal::truncatedOrUndefined(_classFields[i]->parseRealText());
}

void SedimentInput::setParams(const SedimentParams& group) {
  _concentration->setValue(group._concentration);
  // Stops at the shorter of the two lists: a group with fewer volumes leaves the remaining fields
  // as they were.
  for (std::size_t i = 0; i < _classFields.size() && i < group._volumes.size(); ++i)
    _classFields[i]->setValue(group._volumes[i]);
}

void SedimentInput::updateSummary(wxStaticText* label) const {
  wxString text = wxString::Format("Sediment Load:\n      Global Mean Concentration = %g\n",
                                   _concentration->parseRealText());
  text += "      Grain Size Proportions (%): {";
  for (std::size_t i = 0; i < _classFields.size(); ++i) {
    if (i > 0) text += ", ";
    text += wxString::Format("%g", _classFields[i]->parseRealText());
  }
  text += "}";
  label->SetLabel(text);
}

// The concentration field is left out on purpose of this switch's scope: it stays editable when
// the classes are disabled.
void SedimentInput::setClassesEnabled(bool enabled) {
  for (wxButton* button : _buttons) button->Enable(enabled);
  for (wxStaticText* number : _classNumbers) number->Enable(enabled);
  for (NumericControl* field : _classFields) field->Enable(enabled);
  for (wxStaticText* label : _classLabels) label->Enable(enabled);
  _total->Enable(enabled);
}

void SedimentInput::onTemplate(wxCommandEvent& event) {
  const int k = event.GetId() - kFirstTemplateId;
  if (k < 0 || k >= kTemplateCount) return;
  // Asked at each click, so a change of environment takes effect without rebuilding the page.
  // Whatever is not fluvial gets the turbidite table; id 2 in a fluvial setting loads the row 0,
  // 0, 0, 0, 0, 10, 13, 33 and so on.
  const bool fluvial = ondal::currentParameters()->isFluvial();
  const Template& values = (fluvial ? kFluvialTemplates : kTurbiditeTemplates)[k];
  for (std::size_t i = 0; i < _classFields.size(); ++i) _classFields[i]->setValue(values[i]);
}

void SedimentInput::onClassText(wxCommandEvent&) {
  // A field that holds no whole number counts 0; the sum stays within an int.
  long long total = 0;
  // Adds up all the fields afresh instead of tracking the one that changed, so the handler needs
  // no previous value. It only reports the total; nothing here forces it to 100.
  for (NumericControl* field : _classFields) {
    if (!field->isNumber()) continue;
    const int volume = ondal::truncatedOrUndefined(field->parseRealText());
    // The largest int stands for an undefined value here and is not added as a volume.
    if (volume != std::numeric_limits<int>::max()) total += volume;
  }
  // The sum is held in a long long because two fields of 2000000000 already pass an int; their
  // 4000000000 is shown as 2147483647.
  if (total > std::numeric_limits<int>::max()) total = std::numeric_limits<int>::max();
  _total->SetLabel(wxString::Format("%d%%", static_cast<int>(total)));
}
