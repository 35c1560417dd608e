/*
 * Shows a label and a button whose background is the current colour, and edits the caller's
 * ColorRGB in place. The panel keeps a pointer to that object, which must therefore outlive it,
 * and a copy of the components it had at construction. onChange() writes a newly picked colour
 * through the pointer, and apply() writes the saved components back.
 */
#include "gui/pages/ObjectColorInput.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/pages/PageOwner.h"

ObjectColorInput::ObjectColorInput(wxWindow* parent, const wxString& label, ColorRGB& colour)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      _savedRed(colour.red()),
      _savedGreen(colour.green()),
      _savedBlue(colour.blue()),
      _colour(&colour) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(
      new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText"), 1,
      wxALL | wxALIGN_CENTER_VERTICAL, 5);
  _button = new wxButton(this, 0, "Change", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         "button");
  _button->SetBackgroundColour(toColour(colour));
  row->Add(_button, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  SetSizer(row);
  _button->Bind(wxEVT_BUTTON, &ObjectColorInput::onChange, this);
}

// Maps 0..1 to 0..255 by truncation, so 0.5 becomes 127.5 and then 127. The bounds are tested
// before the cast because converting an out-of-range double is undefined.
unsigned char ObjectColorInput::toByte(double component) {
  const double scaled = component * 255.0;
  // NaN compares false both ways and ends as 0.
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<unsigned char>(scaled);
}

wxColour ObjectColorInput::toColour(const ColorRGB& colour) {
  return wxColour(toByte(colour.red()), toByte(colour.green()), toByte(colour.blue()),
                  wxALPHA_OPAQUE);
}

ColorRGB ObjectColorInput::fromColour(const wxColour& colour) {
  return ColorRGB(colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
}

void ObjectColorInput::onChange(wxCommandEvent&) {
  PageOwner* owner = ondal::pageOwner();
  if (owner == nullptr) return;
  // The owner's colour data carries the custom colours from one dialog to the next.
  wxColourData& data = owner->getColourData();
  // The dialog opens on the colour the button shows; Cancel returns before either the button or
  // the caller's colour is touched.
  data.SetColour(_button->GetBackgroundColour());
  wxColourDialog dialog(this, &data);
  if (dialog.ShowModal() != wxID_OK) return;
  data = dialog.GetColourData();
  *_colour = fromColour(data.GetColour());
  _button->SetBackgroundColour(data.GetColour());
  _button->Refresh();
}

void ObjectColorInput::apply() {
  _colour->set(_savedRed, _savedGreen, _savedBlue);
  _button->SetBackgroundColour(toColour(*_colour));
  _button->Refresh();
}
