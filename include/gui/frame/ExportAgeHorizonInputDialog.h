#pragma once

#include <wx/dialog.h>

class NumericControl;

// The option of Export Age Horizon: the age (an iteration) whose surface is written.
class ExportAgeHorizonInputDialog : public wxDialog {
 public:
  ExportAgeHorizonInputDialog(unsigned int iteration, wxWindow* parent);

  // The whole age; 0, which the command refuses, for a field that holds none.
  unsigned int getAge() const;

 private:
  NumericControl* _age = nullptr;
};
