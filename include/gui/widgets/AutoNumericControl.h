#pragma once

#include <wx/panel.h>
#include <wx/textctrl.h>

class BasePanel;
class NumericControl;
class wxCommandEvent;
class wxToggleButton;

// A numeric field beside an "Auto" toggle: while the toggle is on, the field is disabled and
// shows the value that its owner page computes for the field's window id.
class AutoNumericControl : public wxPanel {
 public:
  // A child of the owner; the field takes the window id, value, size, style, validator and
  // name.
  AutoNumericControl(BasePanel* owner, wxWindowID id, const double& value,
                     const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0,
                     const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxTextCtrlNameStr);

  double getValue() const;
  bool isNumber() const;
  // Shows the value, switches Auto off without an event and enables the field.
  void setValue(const double& value);
  void setExponent(bool exponent);
  void setReal(bool real);
  void setPositive(bool positive);
  // Shows the owner's automatic value again while Auto is on.
  void refresh();
  bool isAuto() const;

  NumericControl* getControl() const { return _control; }
  wxToggleButton* getToggle() const { return _toggle; }

  void onToggle(wxCommandEvent& event);

 private:
  BasePanel* _owner = nullptr;
  NumericControl* _control = nullptr;
  wxToggleButton* _toggle = nullptr;
};
