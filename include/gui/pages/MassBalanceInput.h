#pragma once

#include "gui/widgets/BasePanel.h"

struct MassBalanceParams;
class NumericControl;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;

// The Mass balance page: whether the sediment mass balance is on, and its intensity
// coefficient. The Grain size page decides whether it can be switched on at all.
class MassBalanceInput : public BasePanel {
 public:
  explicit MassBalanceInput(wxWindow* parent);

  void getParams(MassBalanceParams& group) const;
  void setParams(const MassBalanceParams& group);
  void updateSummary(wxStaticText* label) const;
  void onActivate(wxCommandEvent& event);
  // Not available: the box is unticked and disabled with the coefficient.
  void setAvailable(bool available);

  wxCheckBox* getCheck() const { return _check; }
  NumericControl* getCoefficient() const { return _coefficient; }
  wxStaticText* getCoefficientLabel() const { return _label; }

 private:
  void enableCoefficient(bool enabled);

  wxCheckBox* _check = nullptr;
  NumericControl* _coefficient = nullptr;
  wxStaticText* _label = nullptr;
};
