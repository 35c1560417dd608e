#pragma once

#include "gui/widgets/BasePanel.h"
#include "kernel/grids/Surfaces.h"

struct ErodibilityParams;
class AutoNumericControl;
class NumericControl;
class wxButton;
class wxChoice;
class wxCommandEvent;
class wxStaticText;

// The Erodibility page: how the erodibility of the columns is given (a constant, a map of
// absolute or of relative values, or a map built during the run up to the imported upper
// limit), the coefficient, which can follow the channel's wavelength, the offset of a map
// of relative values, and the map file, whose value range the page shows.
class ErodibilityInput : public BasePanel {
 public:
  explicit ErodibilityInput(wxWindow* parent);

  void getParams(ErodibilityParams& group) const;
  void setParams(const ErodibilityParams& group);
  void updateSummary(wxStaticText* label) const;
  void updateControls();
  // The coefficient that follows the channel's wavelength for id 2; 0 for any other id.
  double getAutoValue(int windowId) override;
  void refreshAutoValue();

  void fillModeChoice();
  // Reads the map of a file mode into the page, for its value range.
  void loadMap();
  void updateRangeDisplay();
  void onModeChoice(wxCommandEvent& event);
  void onFileButton(wxCommandEvent& event);
  void onValueText(wxCommandEvent& event);

  wxChoice* getModeChoice() const { return _modeChoice; }
  wxButton* getFileButton() const { return _fileButton; }
  wxStaticText* getFileLabel() const { return _fileLabel; }
  AutoNumericControl* getCoefficient() const { return _coefficient; }
  NumericControl* getOffset() const { return _offset; }
  wxStaticText* getFirstRange() const { return _firstRange; }
  wxStaticText* getSecondRange() const { return _secondRange; }
  bool isMapLoaded() const { return _mapLoaded; }

 private:
  int _mode = 0;
  wxChoice* _modeChoice = nullptr;
  wxButton* _fileButton = nullptr;
  wxStaticText* _fileLabel = nullptr;
  AutoNumericControl* _coefficient = nullptr;
  wxStaticText* _firstRange = nullptr;
  NumericControl* _offset = nullptr;
  wxStaticText* _secondRange = nullptr;
  EMap _map;
  bool _mapLoaded = false;
};
