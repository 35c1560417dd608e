#pragma once

#include <wx/panel.h>

struct TimeProcessDescription;
class wxButton;
class wxChoice;
class wxCommandEvent;

// The chooser of an event timing on a parameter page: "Never", "Periodic" with its period or
// "Poisson" with its mean interval, both in iterations, and an "Edit..." button for the
// numbers of the kind chosen.
class TimeProcessInput : public wxPanel {
 public:
  TimeProcessInput(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);

  // The Poisson mean is handed out truncated toward zero.
  void getDescription(TimeProcessDescription& out) const;
  void setDescription(const TimeProcessDescription& description);
  // The Summary page's text.
  wxString toString() const;
  // The items again, the current kind's with its number, and that item selected.
  void refreshChoices();

  void onChoice(wxCommandEvent& event);
  void onEdit(wxCommandEvent& event);

  wxChoice* getChoice() const { return _choice; }
  wxButton* getEditButton() const { return _editButton; }

 private:
  // The number of a kind edited in its dialog; false when the dialog ended without OK. A
  // number that no time process takes (an empty field, beyond the int range) is not stored.
  bool editPeriod();
  bool editMean();
  void finishChange();

  wxChoice* _choice = nullptr;
  wxButton* _editButton = nullptr;
  int _kind = 0;  // 0 never, 1 periodic, 2 Poisson
  unsigned int _period = 0;
  double _mean = 0.0;
};
