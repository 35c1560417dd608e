#pragma once

#include <wx/panel.h>

struct DistributionDescription;
class wxChoice;
class wxCommandEvent;

// The chooser of a random distribution on a parameter page: "Constant", "Uniform", "Normal"
// or "Lognormal" with their values, and an "Edit..." button for the values of the kind
// chosen. Its two flags restrict the fields of the Constant and Uniform dialogs.
class DistributionGeneratorInput : public wxPanel {
 public:
  DistributionGeneratorInput(wxWindow* parent, wxWindowID id = wxID_ANY,
                             const wxPoint& position = wxDefaultPosition,
                             const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                             const wxString& name = wxPanelNameStr);

  void setPositive(bool positive) { _positive = positive; }
  void setReal(bool real) { _real = real; }

  void getDescription(DistributionDescription& out) const;
  void setDescription(const DistributionDescription& description);
  // The Summary page's text.
  wxString toString() const;
  // The items again, the current kind's with its values, and that item selected.
  void refreshChoices();

  void onChoice(wxCommandEvent& event);
  void onEdit(wxCommandEvent& event);

  wxChoice* getChoice() const { return _choice; }

 private:
  // The values of a kind edited in its dialog; false when it ended without OK.
  bool editValues(int kind);

  wxChoice* _choice = nullptr;
  int _kind = 0;  // 0 constant, 1 uniform, 2 normal, 3 lognormal
  double _constant = 0.0;
  double _normalMean = 0.0;
  double _normalDeviation = 1.0;
  double _lognormalMean = 0.0;
  double _lognormalDeviation = 1.0;
  double _minimum = 0.0;
  double _maximum = 1.0;
  bool _positive = false;
  bool _real = true;
};
