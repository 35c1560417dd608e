/*
 * Shows the splash picture above a ready-made reference text for citing the program. The reference
 * is put together from the build settings when the dialog is constructed, and the user can read it
 * but not change it.
 */
#include "gui/frame/HowToCiteDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/BuildSettings.h"
#include "gui/frame/ImagePanel.h"
#include "gui/project/Paths.h"
#include "gui/widgets/DialogLayout.h"

HowToCiteDialog::HowToCiteDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "How to Cite ONDAL?", wxDefaultPosition, wxDefaultSize,
               wxCAPTION) {
  using namespace ondal::build;
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(
      new ImagePanel(this, ondal::besideExecutable("/../doc/ondal_splash.png"), wxBITMAP_TYPE_PNG),
      0, wxFIXED_MINSIZE, 5);
  top->Add(new wxStaticText(this, wxID_ANY,
                            "Please, acknowledge ONDAL by using the following reference:"),
           0, wxALL | wxEXPAND, 5);
  // The registered sign makes the text UTF-8.
  const wxString reference = wxString::FromUTF8("ONDAL\xC2\xAE") + "\n" + kCitationModelsLine +
                             "\n" + kCitationOwnershipLine + "\n" + "Free download from " +
                             kWebAddress;
  // A read-only text control, unlike a static label, lets the user select and copy the reference.
  auto* text = new wxTextCtrl(this, wxID_ANY, reference, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY);
  // Reserves room for several lines, because a multiline control does not grow to fit its text.
  text->SetMinSize(wxSize(400, 80));
  top->Add(text, 0, wxALL | wxEXPAND, 5);
  ondal::finishOkDialog(*this, top);
}
