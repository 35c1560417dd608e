#pragma once

#include <wx/colour.h>
#include <wx/panel.h>

#include "kernel/foundations/ColorRGB.h"

class wxButton;
class wxCommandEvent;

// One line of a colour-editing dialog: the object's label and a "Change" button painted with
// the object's colour. A colour chosen in the colour dialog goes straight into the object's
// colour; apply puts back the colour the line was built with.
class ObjectColorInput : public wxPanel {
 public:
  // The colour is observed, not owned, and must outlive the line.
  ObjectColorInput(wxWindow* parent, const wxString& label, ColorRGB& colour);

  void onChange(wxCommandEvent& event);
  void apply();

  wxButton* getButton() const { return _button; }

  // A component of [0, 1] as a byte: times 255, truncated, and held to 0..255.
  static unsigned char toByte(double component);
  static wxColour toColour(const ColorRGB& colour);
  // Each byte / 255.
  static ColorRGB fromColour(const wxColour& colour);

 private:
  double _savedRed = 0.0;
  double _savedGreen = 0.0;
  double _savedBlue = 0.0;
  ColorRGB* _colour = nullptr;
  wxButton* _button = nullptr;
};
