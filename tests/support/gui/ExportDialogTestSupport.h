#pragma once

// What the tests of the export option dialogs share: their fields as the user meets them,
// top to bottom, and the format chosen as the user chooses it.

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <vector>

#include "GuiHarness.h"
#include "gui/widgets/NumericControl.h"

namespace export_test {

// The numeric fields, top to bottom and left to right.
inline std::vector<NumericControl*> numbersOf(wxDialog& dialog) {
  return ondal::test::childrenOf<NumericControl>(dialog);
}

// The plain text fields (cells order, text for undefined values).
inline std::vector<wxTextCtrl*> textsOf(wxDialog& dialog) {
  std::vector<wxTextCtrl*> texts;
  for (wxTextCtrl* t : ondal::test::childrenOf<wxTextCtrl>(dialog))
    if (dynamic_cast<NumericControl*>(t) == nullptr) texts.push_back(t);
  return texts;
}

// The selection and its event.
inline void chooseFormat(wxDialog& dialog, int index) {
  wxChoice* choice = ondal::test::childrenOf<wxChoice>(dialog).at(0);
  choice->SetSelection(index);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetEventObject(choice);
  event.SetInt(index);
  choice->GetEventHandler()->ProcessEvent(event);
}

}  // namespace export_test
