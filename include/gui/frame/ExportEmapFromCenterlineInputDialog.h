#pragma once

#include <wx/dialog.h>

class NumericControl;
class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

// The options of the erodibility map built around the channel's centerline: format, cells
// order, the map's mean (the system type's default erodibility) and how far the map reaches
// from the channel points along X and Y, in channel widths.
class ExportEmapFromCenterlineInputDialog : public wxDialog {
 public:
  explicit ExportEmapFromCenterlineInputDialog(wxWindow* parent);

  int getFormat() const;
  wxString getCellsOrder() const;
  double getMean() const;
  double getExtensionX() const;
  double getExtensionY() const;
  void onFormatChanged(wxCommandEvent& event);

 private:
  wxChoice* _format = nullptr;
  wxTextCtrl* _cellsOrder = nullptr;
  NumericControl* _mean = nullptr;
  NumericControl* _extensionX = nullptr;
  NumericControl* _extensionY = nullptr;
};
