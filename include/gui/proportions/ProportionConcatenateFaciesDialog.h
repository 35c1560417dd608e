#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxCheckBox;
class wxTextCtrl;

// Chooses keys of a proportion window and the name of the key that replaces them; the
// window checks and applies the choice.
class ProportionConcatenateFaciesDialog : public wxDialog {
 public:
  ProportionConcatenateFaciesDialog(const std::vector<std::string>& keys,
                                    const std::vector<std::string>& descriptions, wxWindow* parent);
  ~ProportionConcatenateFaciesDialog() override = default;

  // Each key's box state in list order, and the new name as typed.
  void getSelection(std::vector<bool>& checked, std::string& name) const;
  const std::vector<wxCheckBox*>& getChecks() const { return _checks; }
  wxTextCtrl* getNameField() const { return _newname; }

 private:
  std::vector<wxCheckBox*> _checks;
  wxTextCtrl* _newname = nullptr;
};
