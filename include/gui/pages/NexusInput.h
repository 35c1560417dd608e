#pragma once

#include "gui/widgets/BasePanel.h"

class NumericControl;
class wxButton;
class wxCheckBox;
class wxCommandEvent;

// The non-expert page: three targets (the channel's maximum depth, a sand-body extension
// index and a net-to-gross ratio) from which the main window derives the expert parameters.
// It has no group: its values live in its fields.
class NexusInput : public BasePanel {
 public:
  explicit NexusInput(wxWindow* parent);

  // The default depth, the standard presets and the preset buttons' labels of the current
  // system type.
  void refresh();
  // Once started the adapt-grid box is cleared and disabled; otherwise it shows the
  // remembered choice.
  void setStarted(bool started);

  void on_click(wxCommandEvent& event);
  void onApply(wxCommandEvent& event);

  NumericControl* getDepthField() const { return _depth; }
  NumericControl* getIndexField() const { return _index; }
  NumericControl* getRatioField() const { return _ratio; }
  wxCheckBox* getAdaptGridBox() const { return _adaptGrid; }
  wxButton* getApplyButton() const { return _apply; }

 private:
  NumericControl* _depth = nullptr;
  NumericControl* _index = nullptr;
  NumericControl* _ratio = nullptr;
  wxButton* _ribbon = nullptr;
  wxButton* _low = nullptr;
  wxButton* _stdIndex = nullptr;
  wxButton* _stdRatio = nullptr;
  wxButton* _sheet = nullptr;
  wxButton* _high = nullptr;
  wxCheckBox* _adaptGrid = nullptr;
  wxButton* _apply = nullptr;
  bool _adaptGridChoice = true;
};
