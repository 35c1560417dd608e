#pragma once

#include <wx/dialog.h>

class NumericControl;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

// The options of Export Topography: format, cells order, the present top or the top at an
// iteration, with or without the water depth.
class ExportTopoInputDialog : public wxDialog {
 public:
  ExportTopoInputDialog(unsigned int iteration, wxWindow* parent);

  int getFormat() const;
  wxString getCellsOrder() const;
  bool isAtIteration() const;
  // The whole iteration; 0, which the command refuses, for a field that holds none.
  unsigned int getTopoIteration() const;
  bool isWaterDepthIncluded() const;
  void onFormatChanged(wxCommandEvent& event);

 private:
  wxChoice* _format = nullptr;
  wxTextCtrl* _cellsOrder = nullptr;
  wxCheckBox* _atIteration = nullptr;
  NumericControl* _iteration = nullptr;
  wxCheckBox* _water = nullptr;
};
