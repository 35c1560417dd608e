/*
 * Builds the About box as one vertical stack of centred picture and text rows followed by
 * left-aligned link rows. Texts and addresses come from the build settings, pictures from a doc
 * folder located relative to the executable, and the banner and build date from the main frame's
 * parameters. The whole content is fixed in the constructor, so nothing is refreshed afterwards.
 */
#include "gui/frame/AboutDialog.h"

#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/BuildSettings.h"
#include "gui/frame/ImagePanel.h"
#include "gui/frame/MainFrame.h"
#include "gui/project/NarrowText.h"
#include "gui/project/Paths.h"
#include "gui/widgets/DialogLayout.h"
#include "interface/iParameters.h"

namespace {

// The label is what the user sees and the url is what opens, so the two can differ, as they do for
// the mail link. The control belongs to its parent window, which deletes it.
wxHyperlinkCtrl* link(wxWindow* parent, const wxString& label, const wxString& url) {
  return new wxHyperlinkCtrl(parent, wxID_ANY, label, url, wxDefaultPosition, wxDefaultSize,
                             wxHL_CONTEXTMENU | wxHL_ALIGN_LEFT | wxNO_BORDER);
}

}  // namespace

AboutDialog::AboutDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "About this software", wxDefaultPosition, wxDefaultSize,
               wxCAPTION) {
  using namespace ondal::build;
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* logos = new wxBoxSizer(wxHORIZONTAL);
  // A picture that cannot be loaded does not stop the dialog: ImagePanel then shows a blank 100 by
  // 100 panel in its place.
  logos->Add(new ImagePanel(this, ondal::besideExecutable("/../doc/logo_veldor_kvt.png"),
                            wxBITMAP_TYPE_PNG),
             0, wxFIXED_MINSIZE);
  // Blank text serves as the gap between the two logos.
  logos->Add(new wxStaticText(this, wxID_ANY, "      "));
  logos->Add(
      new ImagePanel(this, ondal::besideExecutable("/../doc/logo_ostrave.png"), wxBITMAP_TYPE_PNG),
      0, wxFIXED_MINSIZE);
  top->Add(logos, 0, wxALL | wxALIGN_CENTER, 5);

  auto* owners = new wxBoxSizer(wxHORIZONTAL);
  // Starting from a wxString makes each + a string concatenation; the lines become one label,
  // centred line by line.
  owners->Add(new wxStaticText(
      this, wxID_ANY,
      wxString(kOwnershipLine) + "\n" + kMakersLine + "\n" + kDescriptionLine + "\n",
      wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL));
  top->Add(owners, 0, wxALL | wxALIGN_CENTER, 5);

  // Both strings stay empty when there is no main frame, and the dialog still opens.
  wxString banner;
  wxString buildDate;
  if (MainFrame* frame = ondal::mainFrame()) {
    const iParameters* parameters = frame->getParameters();
    banner = ondal::fromNarrow(parameters->getBanner());
    // The table leaves its banner empty: the product name and the version stand for it.
    if (banner.empty()) banner = "Ondal " + ondal::fromNarrow(parameters->getVersion());
    buildDate = ondal::fromNarrow(parameters->getBuildDate());
  }
  auto* product = new wxBoxSizer(wxHORIZONTAL);
  // Proportion 1 gives this picture the spare width of its row, while the texts beside it keep
  // their own size.
  product->Add(
      new ImagePanel(this, ondal::besideExecutable("/../doc/logo_ondal.png"), wxBITMAP_TYPE_PNG), 1,
      wxFIXED_MINSIZE);
  product->Add(new wxStaticText(this, wxID_ANY, "           "));
  product->Add(new wxStaticText(this, wxID_ANY, banner + "\n" + "Released on " + buildDate + "\n"));
  top->Add(product, 0, wxALL | wxALIGN_CENTER, 5);

  auto* web = new wxBoxSizer(wxHORIZONTAL);
  web->Add(new wxStaticText(this, wxID_ANY, "More info: "));
  web->Add(link(this, kWebAddress, kWebAddress));
  top->Add(web, 0, wxLEFT | wxRIGHT | wxTOP, 5);

  auto* contact = new wxBoxSizer(wxHORIZONTAL);
  contact->Add(new wxStaticText(this, wxID_ANY, "Contact: "));
  // The mailto: prefix goes into the target only, so the label shows the bare address while a
  // click opens the mail program.
  contact->Add(link(this, kContactAddress, wxString("mailto:") + kContactAddress));
  top->Add(contact, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  auto* uses = new wxBoxSizer(wxHORIZONTAL);
  uses->Add(new wxStaticText(this, wxID_ANY, "This software uses:"));
  top->Add(uses, 0, wxLEFT | wxRIGHT | wxTOP, 5);

  auto* freeglut = new wxBoxSizer(wxHORIZONTAL);
  freeglut->Add(new wxStaticText(this, wxID_ANY, "  the Freeglut library: "));
  freeglut->Add(link(this, kFreeglutAddress, kFreeglutAddress));
  top->Add(freeglut, 0, wxLEFT | wxRIGHT, 5);

  auto* wx = new wxBoxSizer(wxHORIZONTAL);
  wx->Add(new wxStaticText(this, wxID_ANY, "  the wxWidgets library: "));
  wx->Add(link(this, kWxWidgetsAddress, kWxWidgetsAddress));
  top->Add(wx, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);

  // Comes last, once the stack holds all its rows.
  ondal::finishOkDialog(*this, top);
}
