/*
 * Completes a dialog with an OK button that Enter also triggers, then sizes and centres it.
 */
#include "gui/DialogLayout.h"

#include <wx/accel.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

namespace ondal {

void finishOkDialog(wxDialog& dialog, wxBoxSizer* sizer) {
  sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK), 1, wxALL | wxALIGN_CENTER, 5);
  wxAcceleratorEntry enter(wxACCEL_NORMAL, WXK_RETURN, wxID_OK);
  dialog.SetAcceleratorTable(wxAcceleratorTable(1, &enter));
  // The button row is already in the sizer, so the fitted size includes it.
  dialog.SetSizerAndFit(sizer);
  sizer->SetSizeHints(&dialog);
  dialog.Centre(wxBOTH);
}

}  // namespace ondal
