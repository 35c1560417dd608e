/*
 * Builds a page's number field in one call, starting at 0.0, with the given pixel width and
 * FieldKind switches.
 */
#include "gui/pages/PageControls.h"

#include "gui/widgets/NumericControl.h"

namespace ondal {

NumericControl* numericField(wxWindow* parent, wxWindowID id, int width, FieldKind kind) {
  auto* field = new NumericControl(parent, id, 0.0, wxDefaultPosition, wxSize(width, -1));
  field->setReal(kind.real);
  field->setPositive(kind.positive);
  field->setExponent(kind.exponent);
  return field;
}

}  // namespace ondal
