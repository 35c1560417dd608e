#pragma once

#include <wx/defs.h>

class NumericControl;
class wxWindow;

namespace ondal {

// A page's numeric field of that width, showing 0, with its kind.
struct FieldKind {
  bool real = true;
  bool positive = false;
  bool exponent = false;
};
NumericControl* numericField(wxWindow* parent, wxWindowID id, int width, FieldKind kind);

}  // namespace ondal
