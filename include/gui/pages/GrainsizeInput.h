#pragma once

#include <vector>

#include "gui/widgets/BasePanel.h"

struct GrainsizeParams;
class MassBalanceInput;
class NumericControl;
class SedimentInput;
class wxCheckBox;
class wxCommandEvent;
class wxRadioButton;
class wxStaticText;

// The Grain size page: whether and how the grain size varies inside point-bar deposits, the
// Rouse threshold and the quick initial concentration. It switches the mass balance and the
// sediment classes of the pages it is given on and off.
class GrainsizeInput : public BasePanel {
 public:
  explicit GrainsizeInput(wxWindow* parent);

  // A class field that holds no whole number hands on the undefined int.
  void getParams(GrainsizeParams& group) const;
  // Leaves the enabling to updateControls.
  void setParams(const GrainsizeParams& group);
  void updateSummary(wxStaticText* label) const;
  void updateControls();
  void onVariableChoice(wxCommandEvent& event);

  void setMassBalancePage(MassBalanceInput* page) { _massBalance = page; }
  void setSedimentPage(SedimentInput* page) { _sediment = page; }

  wxRadioButton* getButton(int index) const { return _buttons[static_cast<std::size_t>(index)]; }
  NumericControl* getThreshold() const { return _threshold; }
  wxCheckBox* getQuick() const { return _quick; }
  NumericControl* getMinClass() const { return _minClass; }
  NumericControl* getMaxClass() const { return _maxClass; }
  NumericControl* getAlpha() const { return _alpha; }

 private:
  bool rouseCondition() const;

  std::vector<wxRadioButton*> _buttons;  // none, Rouse, proxy, optimized
  wxStaticText* _thresholdLabel = nullptr;
  NumericControl* _threshold = nullptr;
  wxCheckBox* _quick = nullptr;
  std::vector<wxStaticText*> _optimizedLabels;
  NumericControl* _minClass = nullptr;
  NumericControl* _maxClass = nullptr;
  NumericControl* _alpha = nullptr;
  MassBalanceInput* _massBalance = nullptr;
  SedimentInput* _sediment = nullptr;
};
