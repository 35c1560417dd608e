#pragma once

#include "gui/widgets/BasePanel.h"

class NumericControl;
class wxBoxSizer;
class wxButton;
class wxCommandEvent;
class wxRadioButton;
class wxStaticText;
struct DomainParams;

// The Domain page: the simulation grid's lags, its extent given as a size or as node
// counts (the other pair follows by the node-count rule), location, rotation, elevation
// and the flattening surface file.
class DomainInput : public BasePanel {
 public:
  explicit DomainInput(wxWindow* parent);

  // The system type is left as it is: the main window sets it.
  void getParams(DomainParams& params);
  void setParams(const DomainParams& params);
  void updateSummary(wxStaticText* label);
  void updateControls(bool sizeMode);

  void onModeChanged(wxCommandEvent& event);
  void onValueChanged(wxCommandEvent& event);
  void onFlatteningFile(wxCommandEvent& event);
  void onFlatteningReset(wxCommandEvent& event);

  NumericControl* getLongitudeField() const { return _longitude; }
  NumericControl* getLatitudeField() const { return _latitude; }
  NumericControl* getLengthField() const { return _length; }
  NumericControl* getWidthField() const { return _width; }
  NumericControl* getNxField() const { return _nx; }
  NumericControl* getNyField() const { return _ny; }
  NumericControl* getDxField() const { return _dx; }
  NumericControl* getDyField() const { return _dy; }
  NumericControl* getRotationField() const { return _rotation; }
  NumericControl* getElevationField() const { return _elevation; }
  wxButton* getFileButton() const { return _fileButton; }
  wxButton* getResetButton() const { return _resetButton; }
  wxStaticText* getFlatteningLabel() const { return _flatteningLabel; }
  wxRadioButton* getSizeButton() const { return _sizeButton; }
  wxRadioButton* getNodesButton() const { return _nodesButton; }

 private:
  // A node count shown in its field; empty where no count follows (a zero or undefined lag
  // or extent).
  static void showCount(NumericControl* field, int count);
  // (n - 1) * lag shown in its field; empty for an undefined count or lag.
  static void showExtent(NumericControl* field, int count, double lag);
  void announceFlattening();

  NumericControl* _longitude = nullptr;
  NumericControl* _latitude = nullptr;
  NumericControl* _length = nullptr;
  NumericControl* _width = nullptr;
  NumericControl* _nx = nullptr;
  NumericControl* _ny = nullptr;
  NumericControl* _dx = nullptr;
  NumericControl* _dy = nullptr;
  NumericControl* _rotation = nullptr;
  NumericControl* _elevation = nullptr;
  wxButton* _fileButton = nullptr;
  wxButton* _resetButton = nullptr;
  wxStaticText* _flatteningLabel = nullptr;
  wxRadioButton* _sizeButton = nullptr;
  wxRadioButton* _nodesButton = nullptr;
  wxBoxSizer* _sizer = nullptr;
};
