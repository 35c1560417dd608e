/*
 * Asks which keys to merge and what to call the result, then hands both back through getSelection
 * once the modal dialog has ended. It changes no key itself and accepts an empty name or no check
 * at all, leaving those cases to its caller.
 */
#include "gui/proportions/ProportionConcatenateFaciesDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/widgets/DialogLayout.h"

ProportionConcatenateFaciesDialog::ProportionConcatenateFaciesDialog(
    const std::vector<std::string>& keys, const std::vector<std::string>& descriptions,
    wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Concatenate Facies Dialog", wxDefaultPosition, wxDefaultSize,
               wxCAPTION, "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY,
                              "Resulting facies will be classified\nin the position of the "
                              "first of the chosen facies."),
             0, wxALL | wxALIGN_CENTER, 5);
  // The check boxes are kept for getSelection, whose flags the canvas matches to its keys by
  // position.
  _checks = ondal::addKeyChecks(*this, sizer, keys, descriptions);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "New facies"), 0, wxALL | wxALIGN_CENTER, 5);
  _newname = new wxTextCtrl(this, wxID_ANY, "");
  row->Add(_newname, 1, wxALL | wxALIGN_CENTER, 5);
  sizer->Add(row, 0, wxALIGN_CENTER);
  ondal::finishOkCancelDialog(*this, sizer);
}

// Overwrites both arguments with the current state of the controls, so it can be called again
// after each showing of the same dialog.
void ProportionConcatenateFaciesDialog::getSelection(std::vector<bool>& checked,
                                                     std::string& name) const {
  checked = ondal::checkStates(_checks);
  name = _newname->GetValue().ToStdString();
}
