/*
 * Builds its check boxes from the keys and descriptions through addKeyChecks and returns their
 * states as a vector of flags.
 */
#include "gui/proportions/ProportionRemoveDialog.h"

#include <wx/sizer.h>

#include "gui/widgets/DialogLayout.h"

ProportionRemoveDialog::ProportionRemoveDialog(const std::vector<std::string>& keys,
                                               const std::vector<std::string>& descriptions,
                                               wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Remove Dialog", wxDefaultPosition, wxDefaultSize, wxCAPTION,
               "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  _checks = ondal::addKeyChecks(*this, sizer, keys, descriptions);
  ondal::finishOkCancelDialog(*this, sizer);
}

// The previous content of checked is replaced, not extended.
void ProportionRemoveDialog::getSelection(std::vector<bool>& checked) const {
  checked = ondal::checkStates(_checks);
}
