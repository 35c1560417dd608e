#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxCheckBox;

// Chooses keys of a proportion window to take out of the display.
class ProportionRemoveDialog : public wxDialog {
 public:
  ProportionRemoveDialog(const std::vector<std::string>& keys,
                         const std::vector<std::string>& descriptions, wxWindow* parent);
  ~ProportionRemoveDialog() override = default;

  void getSelection(std::vector<bool>& checked) const;
  const std::vector<wxCheckBox*>& getChecks() const { return _checks; }

 private:
  std::vector<wxCheckBox*> _checks;
};
