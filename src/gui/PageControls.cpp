#include "gui/PageControls.h"

#include <wx/msgdlg.h>

#include "gui/NumericControl.h"

namespace ondal {

Project* projectOrWarn(Project* project) {
  if (project == nullptr)
    wxMessageBox("Warning: You must start an existing project before.", "Warning!",
                 wxOK | wxICON_EXCLAMATION);
  return project;
}

NumericControl* numericField(wxWindow* parent, wxWindowID id, int width, FieldKind kind) {
  auto* field = new NumericControl(parent, id, 0.0, wxDefaultPosition, wxSize(width, -1));
  field->setReal(kind.real);
  field->setPositive(kind.positive);
  field->setExponent(kind.exponent);
  return field;
}

}  // namespace ondal
