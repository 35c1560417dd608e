/*
 * Keeps the Project pointer it is given and answers 0 as automatic value for any id.
 */
#include "gui/widgets/BasePanel.h"

BasePanel::BasePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel") {}

void BasePanel::setProject(Project* project) {
  _project = project;
}

double BasePanel::getAutoValue(int) {
  return 0.0;
}
