#pragma once

#include "gui/widgets/BasePanel.h"

struct NetworkParams;
class AutoNumericControl;
class DistributionGeneratorInput;
class NumericControl;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;

// The Channel page: the channel's width, maximum depth and wavelength (the width can follow
// the depth and the wavelength the width), its variable scale, the domain margin, the flow
// direction and slope, and how the first channel is laid out: along an imported centerline,
// tossed from a point, or automatically.
class NetworkInput : public BasePanel {
 public:
  explicit NetworkInput(wxWindow* parent);

  void getParams(NetworkParams& group) const;
  void setParams(const NetworkParams& group);
  void updateSummary(wxStaticText* label) const;
  // The wavelength for id 3, the width for id 4, 0 for any other id.
  double getAutoValue(int windowId) override;
  double getWavelength() const;

  void onImportCenterline(wxCommandEvent& event);
  void onTossCenterline(wxCommandEvent& event);
  void onCenterlineFile(wxCommandEvent& event);

  NumericControl* getMaxDepth() const { return _maxDepth; }
  AutoNumericControl* getWidth() const { return _width; }
  AutoNumericControl* getWavelengthField() const { return _wavelength; }
  DistributionGeneratorInput* getScale() const { return _scale; }
  wxCheckBox* getImport() const { return _import; }
  wxButton* getFileButton() const { return _fileButton; }
  wxStaticText* getFileLabel() const { return _fileLabel; }
  wxCheckBox* getToss() const { return _toss; }
  NumericControl* getTossX() const { return _tossX; }
  NumericControl* getTossY() const { return _tossY; }
  NumericControl* getMargin() const { return _margin; }
  NumericControl* getFlowDirection() const { return _flowDirection; }
  NumericControl* getSlope() const { return _slope; }

 private:
  void importChanged();
  void tossChanged();

  NumericControl* _maxDepth = nullptr;
  AutoNumericControl* _width = nullptr;
  AutoNumericControl* _wavelength = nullptr;
  DistributionGeneratorInput* _scale = nullptr;
  wxCheckBox* _import = nullptr;
  wxButton* _fileButton = nullptr;
  wxStaticText* _fileLabel = nullptr;
  wxCheckBox* _toss = nullptr;
  NumericControl* _tossX = nullptr;
  NumericControl* _tossY = nullptr;
  NumericControl* _margin = nullptr;
  NumericControl* _flowDirection = nullptr;
  NumericControl* _slope = nullptr;
};
