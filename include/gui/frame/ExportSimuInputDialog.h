#pragma once

#include <wx/dialog.h>

class NumericControl;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxTextCtrl;

// The options of Export 3D Simulation Block: the format, the box of columns and rows (shown
// from 1, answered from 0) and of elevations, the vertical step, the cells order, the
// variables written and the text of undefined values.
class ExportSimuInputDialog : public wxDialog {
 public:
  // The last 0-based column and row indexes and the block's elevation range: the dialog
  // proposes the whole block.
  ExportSimuInputDialog(int lastXIndex, int lastYIndex, double lowestElevation,
                        double highestElevation, wxWindow* parent);

  int getFormat() const;
  // 0-based; -1 for a field that holds no index, which the command refuses.
  int getXIndexFrom() const;
  int getXIndexTo() const;
  int getYIndexFrom() const;
  int getYIndexTo() const;
  // 1e30 for an empty field.
  double getElevationFrom() const;
  double getElevationTo() const;
  double getVerticalStep() const;
  wxString getCellsOrder() const;
  bool isFaciesDumped() const;
  bool isGrainSizeDumped() const;
  bool isAgeDumped() const;
  wxString getNaValue() const;
  void onFormatChanged(wxCommandEvent& event);

 private:
  wxChoice* _format = nullptr;
  NumericControl* _xFrom = nullptr;
  NumericControl* _xTo = nullptr;
  NumericControl* _yFrom = nullptr;
  NumericControl* _yTo = nullptr;
  NumericControl* _zFrom = nullptr;
  NumericControl* _zTo = nullptr;
  NumericControl* _step = nullptr;
  wxTextCtrl* _cellsOrder = nullptr;
  wxCheckBox* _facies = nullptr;
  wxCheckBox* _grainSize = nullptr;
  wxCheckBox* _age = nullptr;
  wxTextCtrl* _naValue = nullptr;
};
