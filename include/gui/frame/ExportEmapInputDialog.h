#pragma once

#include <wx/dialog.h>

class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

// The options of Export Erodibility Map: the grid format and the cells order.
class ExportEmapInputDialog : public wxDialog {
 public:
  explicit ExportEmapInputDialog(wxWindow* parent);

  int getFormat() const;
  wxString getCellsOrder() const;
  void onFormatChanged(wxCommandEvent& event);

 private:
  wxChoice* _format = nullptr;
  wxTextCtrl* _cellsOrder = nullptr;
};
