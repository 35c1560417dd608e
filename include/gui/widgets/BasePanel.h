#pragma once

#include <wx/panel.h>

class Project;

// The common base of the parameter pages: the main window's current project (not owned,
// null while there is none), through which a page copies its imported files into the
// project's folder, and the automatic values that the page computes for its automatic
// numeric fields.
class BasePanel : public wxPanel {
 public:
  explicit BasePanel(wxWindow* parent);

  virtual void setProject(Project* project);
  // The automatic value of the field with that window id; 0 on a page without any.
  virtual double getAutoValue(int windowId);

  Project* getProject() const { return _project; }

 protected:
  Project* _project = nullptr;
};
