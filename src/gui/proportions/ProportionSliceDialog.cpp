/*
 * Asks for a lower and an upper bound in two labelled number fields, to be read by getMin and
 * getMax after the dialog closes.
 */
#include "gui/proportions/ProportionSliceDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/NumericControl.h"

namespace {

// Rows stack in the order of the calls. The field belongs to the dialog as its child, so the
// caller keeps the pointer only for reading.
NumericControl* addBoundRow(wxDialog& dialog, wxBoxSizer* sizer, const wxString& label) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxALL | wxALIGN_CENTER, 5);
  auto* field = new NumericControl(&dialog, wxID_ANY, 0.0, wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "NC");
  row->Add(field, 1, wxALL | wxALIGN_CENTER, 5);
  sizer->Add(row, 1, wxALL, 5);
  return field;
}

}  // namespace

ProportionSliceDialog::ProportionSliceDialog(const wxString& lowerLabel, const wxString& upperLabel,
                                             wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Proportion Slice Dialog", wxDefaultPosition, wxDefaultSize,
               wxCAPTION, "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  _minipt = addBoundRow(*this, sizer, lowerLabel);
  _maxipt = addBoundRow(*this, sizer, upperLabel);
  ondal::finishOkCancelDialog(*this, sizer);
}

// Parses the text as it stands; the two bounds are not compared with each other here.
double ProportionSliceDialog::getMin() const {
  return _minipt->parseRealText();
}

double ProportionSliceDialog::getMax() const {
  return _maxipt->parseRealText();
}
